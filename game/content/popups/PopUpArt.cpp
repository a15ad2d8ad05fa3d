/*
 * Builds the dialog icons from coloured polygons in code, with no image files. Each function keeps
 * its result in a local static, so a shape is put together on the first call and later calls hand
 * out the same shared one. Coordinates are centred on the origin and stay within roughly half a
 * unit of it, which lets callers choose the size. Backing parts are added first and details after
 * them, so the order of the Add calls matters.
 */
#include "game/content/popups/PopUpArt.h"

#include <cmath>
#include <cstdint>

#include "game/content/style/ShapeKit.h"

namespace popup_art {

using namespace engine;

namespace {
using shapekit::C;
using shapekit::Offset;
using shapekit::Share;
} // namespace

// The facets share corners: the light top facet reuses the body's upper edge at y 0.36, and the
// lower facet hangs from the top facet's bottom edge at y 0.08. Move such a point in both lists or
// a gap opens.
ShapeRef Gem() {
    static ShapeRef s = [] {
        Shape sh("PopUpGem");
        sh.Add(Shape::Part({{0, -0.5f}, {0.45f, 0.08f}, {0.28f, 0.36f}, {-0.28f, 0.36f}, {-0.45f, 0.08f}},
                           C(0xA06BFF)))
            .Gradient({0, 1}, C(0x5A1FC0), C(0xD3B2FF))
            .Outline(0.03f, C(0xF1E4FF, 0.8f));
        sh.Add(Shape::Part({{-0.28f, 0.36f}, {0.28f, 0.36f}, {0.16f, 0.08f}, {-0.16f, 0.08f}}, C(0xF1E4FF)));
        sh.Add(Shape::Part({{-0.16f, 0.08f}, {0.16f, 0.08f}, {0, -0.42f}}, C(0xC49BFF, 0.8f)));
        return Share(std::move(sh));
    }();
    return s;
}

ShapeRef Star(bool lit) {
    static ShapeRef on = [] {
        Shape sh("PopUpStar");
        sh.Add(Shape::Part(Shape::Star(5, 0.5f, 0.22f), C(0xFFC542)))
            .Gradient({0.2f, 1}, C(0xFF8A1E), C(0xFFF1A0))
            .Outline(0.035f, C(0xFFF8D8, 0.9f));
        sh.Add(Shape::Part(Shape::Star(5, 0.2f, 0.09f), C(0xFFFBE8, 0.85f))).Additive();
        return Share(std::move(sh));
    }();
    static ShapeRef off = [] {
        Shape sh("PopUpStarEmpty");
        sh.Add(Shape::Part(Shape::Star(5, 0.5f, 0.22f), C(0x1A2A55))).Outline(0.035f, C(0xFFC542, 0.7f));
        return Share(std::move(sh));
    }();
    return lit ? on : off;
}

ShapeRef Play() {
    static ShapeRef s = [] {
        Shape sh("PopUpPlay");
        sh.Add(Shape::Part(Shape::Circle(0.5f, 40), C(0x0B1636))).Outline(0.05f, C(0x35E0FF));
        // The triangle reaches further right than left on purpose: its corners average to x of
        // about -0.007, so its visual weight sits in the middle of the disc.
        sh.Add(Shape::Part({{-0.14f, 0.24f}, {0.26f, 0}, {-0.14f, -0.24f}}, C(0xE8FBFF)))
            .Gradient({1, 0}, C(0x9FF6FF), C(0xFFFFFF));
        return Share(std::move(sh));
    }();
    return s;
}

ShapeRef Cross() {
    static ShapeRef s = [] {
        Shape sh("PopUpCross");
        const float w = 0.09f, l = 0.36f;
        // The same bar is turned by 45 and -45 degrees. Its corner (0.36, 0.09) lands at about
        // (0.19, 0.32), so the cross spans about 0.64 units and looks smaller than the other icons
        // at equal size.
        for (float deg : {45.0f, -45.0f}) {
            const float r = deg * kDeg2Rad, c = std::cos(r), sn = std::sin(r);
            std::vector<Vec2> bar{{-l, -w}, {l, -w}, {l, w}, {-l, w}};
            // The braces compute both new coordinates from the old point before it is overwritten;
            // assigning x first and then y would skew the bar.
            for (auto& p : bar)
                p = {p.x * c - p.y * sn, p.x * sn + p.y * c};
            sh.Add(Shape::Part(bar, C(0xE8FBFF)));
        }
        return Share(std::move(sh));
    }();
    return s;
}

ShapeRef Shield() {
    static ShapeRef s = [] {
        Shape sh("PopUpShield");
        // Only the right half is listed. It starts and ends on x = 0, so the mirrored half joins
        // it without a gap.
        const std::vector<Vec2> outline =
            Shape::Mirrored({{0, 0.55f}, {0.42f, 0.4f}, {0.42f, 0.02f}, {0.3f, -0.3f}, {0, -0.55f}});
        sh.Add(Shape::Part(outline, C(0x1268D0)))
            .Gradient({0, 1}, C(0x0B2A66), C(0x35B8FF))
            .Outline(0.04f, C(0x9FF6FF));
        // check mark on the shield
        sh.Add(Shape::Part({{-0.2f, 0.02f},
                            {-0.07f, -0.12f},
                            {0.2f, 0.2f},
                            {0.25f, 0.14f},
                            {-0.07f, -0.24f},
                            {-0.26f, -0.04f}},
                           C(0xE8FFFF)));
        return Share(std::move(sh));
    }();
    return s;
}

ShapeRef Warning() {
    static ShapeRef s = [] {
        Shape sh("PopUpWarning");
        sh.Add(Shape::Part(Shape::RegularPolygon(3, 0.55f), C(0xFFC542)))
            .Gradient({0, 1}, C(0xFF8A1E), C(0xFFE08A))
            .Outline(0.04f, C(0xFFF3C0));
        // The bar and the dot below it form the exclamation mark, in a dark colour that stands out
        // from the yellow sign.
        sh.Add(Shape::Part(Offset(Shape::Box(0.09f, 0.3f), {0, 0.02f}), C(0x2A1400)));
        sh.Add(Shape::Part(Offset(Shape::Circle(0.055f, 16), {0, -0.2f}), C(0x2A1400)));
        return Share(std::move(sh));
    }();
    return s;
}

ShapeRef Spinner() {
    static ShapeRef s = [] {
        Shape sh("PopUpSpinner");
        const int dots = 10;
        for (int i = 0; i < dots; ++i) {
            // The angle divides by 10, so the last dot stops at 324 degrees and does not land on
            // the first. Fade and radius divide by 9 instead, so they reach their full range:
            // alpha 0.15 to 1, radius 0.045 to 0.08.
            const float a = float(i) / float(dots) * 2 * kPi;
            const float fade = 0.15f + 0.85f * float(i) / float(dots - 1);
            const float r = 0.045f + 0.035f * float(i) / float(dots - 1);
            sh.Add(Shape::Part(Offset(Shape::Circle(r, 16), {0.4f * std::cos(a), 0.4f * std::sin(a)}),
                               C(0x9FF6FF, fade)));
        }
        return Share(std::move(sh));
    }();
    return s;
}

// The whole table is filled on the first call, so asking for one slot builds all four emblems.
ShapeRef GameEmblem(int slot) {
    static ShapeRef emblems[4] = {
        // a ringed planet
        [] {
            Shape sh("EmblemPlanet");
            sh.Add(Shape::Part(Shape::Circle(0.34f, 40), C(0x6A4CFF)))
                .Gradient({0.4f, 1}, C(0x2A1470), C(0xC7A8FF));
            // Without a fill only the ring's line is drawn, and the planet stays visible through
            // it.
            sh.Add(Shape::Part(Shape::Ellipse(0.52f, 0.12f, 40), C(0xFF77C8)))
                .NoFill()
                .Outline(0.045f, C(0xFF9AD8));
            return Share(std::move(sh));
        }(),
        // a racing chevron
        [] {
            Shape sh("EmblemChevron");
            sh
                .Add(Shape::Part(
                    {{-0.45f, -0.35f}, {0, 0.4f}, {0.45f, -0.35f}, {0.2f, -0.35f}, {0, 0}, {-0.2f, -0.35f}},
                    C(0x35E0FF)))
                .Gradient({0, 1}, C(0x1268D0), C(0xB8FBFF));
            return Share(std::move(sh));
        }(),
        // stacked hexagons
        [] {
            Shape sh("EmblemHex");
            // The three cell centres average to the origin and lie about 0.42 apart, which keeps
            // the cluster centred and evenly spaced.
            sh.Add(Shape::Part(Offset(Shape::RegularPolygon(6, 0.24f, 0), {-0.21f, -0.12f}), C(0x7CFF6B)))
                .Gradient({0, 1}, C(0x1E9E50), C(0xD8FFB0));
            sh.Add(Shape::Part(Offset(Shape::RegularPolygon(6, 0.24f, 0), {0.21f, -0.12f}), C(0x2FD06A)))
                .Gradient({0, 1}, C(0x137A3C), C(0x9CFF8C));
            sh.Add(Shape::Part(Offset(Shape::RegularPolygon(6, 0.24f, 0), {0, 0.24f}), C(0xB4FF7A)))
                .Gradient({0, 1}, C(0x4CC040), C(0xF0FFD0));
            return Share(std::move(sh));
        }(),
        // an orbit with its satellite
        [] {
            Shape sh("EmblemOrbit");
            sh.Add(Shape::Part(Shape::Circle(0.42f, 40), C(0xFFC542))).NoFill().Outline(0.05f, C(0xFFC542));
            sh.Add(Shape::Part(Shape::Circle(0.16f, 28), C(0xFF8A1E))).Radial(C(0xFFF1A0), C(0xFF6A1E));
            // (0.3, 0.3) is about 0.424 from the centre, so the satellite sits on the orbit's
            // radius of 0.42.
            sh.Add(Shape::Part(Offset(Shape::Circle(0.08f, 20), {0.3f, 0.3f}), C(0xFFFFFF)));
            return Share(std::move(sh));
        }(),
    };
    // Out-of-range slots wrap round. The remainder of a negative number is negative in C++, hence
    // the added 4: -1 becomes 3, and 5 becomes 1.
    return emblems[((slot % 4) + 4) % 4];
}

} // namespace popup_art
