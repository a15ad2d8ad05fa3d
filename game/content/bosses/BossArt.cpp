/*
 * Builds the vector shapes the bosses are drawn with. Each builder starts a named shape, adds its
 * parts from the back layer to the front one, and passes the result through Share to get the
 * reference the caller keeps. Colours mostly come from the Palette handed in, so one outline can
 * serve several areas, while shots take their colours directly. Sizes are relative to the actor's
 * origin, and guns, beams and the drill point down (-y), so the code that places them can rely on
 * rotation alone.
 */
#include "game/content/bosses/BossArt.h"

#include <cmath>

#include "game/content/style/ShapeKit.h"

namespace bosses::art {

using namespace engine;

namespace {
using shapekit::Mix;
using shapekit::Offset;
using shapekit::Share;
using shapekit::Soft;
constexpr float kPi = 3.14159265f;
} // namespace

// The colours go in by position, so they have to follow the field order dark, hull, light, trim,
// glow. Swapping two still compiles but recolours every builder that takes the palette.
Palette Azure() {
    return {Color::Rgb(0x0E1A36), Color::Rgb(0x3A5C8C), Color::Rgb(0xB8D8F8), Color::Rgb(0x4FE0FF),
            Color::Rgb(0xFF3C6E)};
}
Palette Crimson() {
    return {Color::Rgb(0x1E0C24), Color::Rgb(0x5C3470), Color::Rgb(0xE8B8F0), Color::Rgb(0xFF5FC8),
            Color::Rgb(0xFFC040)};
}
Palette Ember() {
    return {Color::Rgb(0x1C0E0A), Color::Rgb(0x6A4030), Color::Rgb(0xF8D0A8), Color::Rgb(0xFF9A3A),
            Color::Rgb(0x40E8FF)};
}

// Needs at least one point in rightHalf, since the seams and lights are placed from its extremes.
// Mirroring supplies the left side, so the points should stay on the right of the centre line.
ShapeRef Hull(const char* name, const std::vector<Vec2>& rightHalf, const Palette& p) {
    Shape sh(name);
    const std::vector<Vec2> outline = Shape::Mirrored(rightHalf);
    sh.Add(Shape::Part(outline, p.hull))
        .Gradient({0, 1}, p.dark, Mix(p.hull, p.light, 0.35f))
        .Outline(0.09f, p.trim.WithAlpha(0.85f));
    // an inner plate, a little smaller, for depth
    std::vector<Vec2> inner;
    // The points shrink towards the origin and then move up a little, so the rim is thicker below
    // than above: a tip at y 5 lands at 4.2, one at -5 lands at -4.0.
    for (Vec2 v : outline)
        inner.push_back(v * 0.82f + Vec2{0, 0.1f});
    sh.Add(Shape::Part(inner, p.hull))
        .Gradient({0.2f, 1}, Mix(p.dark, p.hull, 0.5f), Mix(p.hull, p.light, 0.55f))
        .Hard();
    // panel seams
    float top = -1e9f, bottom = 1e9f, wide = 0;
    // The extremes start far outside any outline, so the first point replaces them. Here wide is
    // the half width, because only the right half is measured.
    for (Vec2 v : rightHalf) {
        top = std::max(top, v.y);
        bottom = std::min(bottom, v.y);
        wide = std::max(wide, v.x);
    }
    // Seams sit at a quarter, half and three quarters of the height, and the lights below use the
    // same fractions. For a hull from -4 to 4 both fall at y -2, 0 and 2.
    for (int i = 1; i < 4; ++i) {
        const float y = bottom + (top - bottom) * float(i) / 4;
        sh.Add(Shape::Part(Offset(Shape::Box(wide * 0.9f, 0.05f), {0, y}), p.dark.WithAlpha(0.5f))).Hard();
    }
    // trim lights along the spine
    for (int i = 0; i < 3; ++i)
        sh.Add(Soft(Offset(Shape::Circle(0.35f, 14),
                           {0, bottom + (top - bottom) * (0.25f + 0.25f * float(i))}),
                    p.trim.WithAlpha(0.7f)))
            .Additive();
    return Share(std::move(sh));
}

ShapeRef Plate(const char* name, const std::vector<Vec2>& outline, const Palette& p) {
    Shape sh(name);
    sh.Add(Shape::Part(outline, p.hull))
        .Gradient({0.3f, 1}, p.dark, Mix(p.hull, p.light, 0.3f))
        .Outline(0.07f, p.trim.WithAlpha(0.7f));
    // The light sits at the average of the corners, not at the centre of the area, so it leans
    // towards where points crowd together. Corners (0,0), (4,0), (4,2), (0,2) give (2,1). An empty
    // outline would divide by zero.
    Vec2 c{};
    for (Vec2 v : outline)
        c += v;
    c = c / float(outline.size());
    sh.Add(Soft(Offset(Shape::Circle(0.25f, 12), c), p.trim.WithAlpha(0.8f))).Additive();
    return Share(std::move(sh));
}

ShapeRef Core(const char* name, float r, const Palette& p) {
    Shape sh(name);
    // Turning the octagon by 22.5 degrees, half of its 45 degree step, makes flat sides face the
    // axes. At 1.45 r its flats are about 1.34 r out, which leaves room for the bright ring at
    // 1.15 r.
    sh.Add(Shape::Part(Shape::RegularPolygon(8, r * 1.45f, 22.5f), p.dark))
        .Outline(0.08f, p.trim.WithAlpha(0.9f));
    sh.Add(Soft(Shape::Circle(r * 1.9f, 32), p.glow.WithAlpha(0.35f))).Additive();
    sh.Add(Shape::Part(Shape::Circle(r, 32), p.glow)).Radial(Color::White(), p.glow);
    sh.Add(Shape::Part(Shape::Circle(r * 1.15f, 32), p.glow)).NoFill().Outline(0.07f, p.glow.WithAlpha(0.9f));
    sh.Add(Shape::Part(Offset(Shape::Ellipse(r * 0.35f, r * 0.2f, 12), {-r * 0.3f, r * 0.4f}),
                       Color::White().WithAlpha(0.7f)));
    return Share(std::move(sh));
}

ShapeRef Turret(const char* name, float s, const Palette& p) {
    Shape sh(name);
    // the barrel points down (-y), the way the turret aims
    sh.Add(Shape::Part(Offset(Shape::Box(s * 0.32f, s * 1.2f), {0, -s * 0.75f}), p.dark))
        .Gradient({1, 0}, p.dark, p.hull)
        .Outline(0.05f, p.trim.WithAlpha(0.8f));
    // The barrel reaches from -0.15 s to -1.35 s and this band ends at -1.39 s, so a muzzle point
    // for a turret of size s belongs about 1.4 s below its centre.
    sh.Add(Shape::Part(Offset(Shape::Box(s * 0.42f, s * 0.18f), {0, -s * 1.3f}), p.trim));
    // Added after the barrel so that the housing covers the barrel's upper end.
    sh.Add(Shape::Part(Shape::RegularPolygon(6, s * 0.6f, 0), p.hull))
        .Gradient({0.3f, 1}, p.dark, p.light)
        .Outline(0.06f, p.trim);
    sh.Add(Shape::Part(Shape::Circle(s * 0.22f, 16), p.glow)).Radial(Color::White(), p.glow);
    return Share(std::move(sh));
}

ShapeRef Cannon(const char* name, float length, float width, const Palette& p) {
    Shape sh(name);
    // The pivot lies inside the barrel near its back: a tenth of the length is above the origin
    // and nine tenths below. The muzzle light at -0.9 length therefore sits right on the lower
    // end.
    sh.Add(Shape::Part(Offset(Shape::Beveled(width, length, width * 0.3f), {0, -length * 0.4f}), p.hull))
        .Gradient({1, 0}, p.dark, p.light)
        .Outline(0.06f, p.trim.WithAlpha(0.8f));
    sh.Add(Shape::Part(Offset(Shape::Box(width * 1.25f, width * 0.35f), {0, -length * 0.85f}), p.dark))
        .Outline(0.04f, p.trim);
    sh.Add(Soft(Offset(Shape::Circle(width * 0.45f, 14), {0, -length * 0.9f}), p.glow.WithAlpha(0.9f)))
        .Additive();
    return Share(std::move(sh));
}

ShapeRef Pod(const char* name, float r, const Palette& p) {
    Shape sh(name);
    sh.Add(Shape::Part(Shape::RegularPolygon(6, r, 90), p.hull))
        .Gradient({0.2f, 1}, p.dark, p.light)
        .Outline(0.08f, p.trim);
    // The dark recess separates the bright rim from the eye, which fills just 0.38 r of it.
    sh.Add(Shape::Part(Shape::RegularPolygon(6, r * 0.62f, 90), p.dark)).Hard();
    sh.Add(Soft(Shape::Circle(r * 0.9f, 24), p.glow.WithAlpha(0.45f))).Additive();
    sh.Add(Shape::Part(Shape::Circle(r * 0.38f, 24), p.glow)).Radial(Color::White(), p.glow);
    return Share(std::move(sh));
}

ShapeRef Wreckage(const char* name, float s, const Palette& p) {
    Shape sh(name);
    sh.Add(Shape::Part({{-s, -s * 0.4f},
                        {-s * 0.5f, s * 0.5f},
                        {0, s * 0.2f},
                        {s * 0.6f, s * 0.6f},
                        {s, -s * 0.2f},
                        {s * 0.2f, -s * 0.6f}},
                       Mix(p.dark, Color::Black(), 0.3f)))
        .Outline(0.05f, Mix(p.trim, Color::Black(), 0.5f));
    // The embers use fixed colours instead of p.glow, so a destroyed part no longer shows the
    // colour that marks a weak point.
    sh.Add(Soft(Shape::Circle(s * 0.5f, 16), Color(1, 0.5f, 0.15f, 0.6f))).Additive();
    sh.Add(Soft(Offset(Shape::Circle(s * 0.25f, 10), {s * 0.4f, 0}), Color(1, 0.8f, 0.3f, 0.8f))).Additive();
    return Share(std::move(sh));
}

ShapeRef RingPanel(const char* name, const Palette& p) {
    Shape sh(name);
    // a curved armour segment facing down, with a gun port in the middle
    std::vector<Vec2> pts;
    // The origin is the centre of the whole ring, not of the panel, so panels go round a ring by
    // rotation alone. The arc covers half a radian to each side of straight down, about 57 degrees
    // in all.
    for (int i = 0; i <= 10; ++i) {
        const float a = -kPi / 2 - 0.5f + 1.0f * float(i) / 10;
        pts.push_back({std::cos(a) * 4.2f, std::sin(a) * 4.2f});
    }
    // The inner edge runs backwards so that the outline closes without crossing itself.
    for (int i = 10; i >= 0; --i) {
        const float a = -kPi / 2 - 0.5f + 1.0f * float(i) / 10;
        pts.push_back({std::cos(a) * 2.9f, std::sin(a) * 2.9f});
    }
    sh.Add(Shape::Part(pts, p.hull)).Gradient({0, 1}, p.light, p.dark).Outline(0.07f, p.trim);
    // The port is centred at 3.55, midway between the radii 2.9 and 4.2.
    sh.Add(Shape::Part(Offset(Shape::Box(0.9f, 0.9f), {0, -3.55f}), p.dark)).Outline(0.05f, p.trim);
    return Share(std::move(sh));
}

ShapeRef RingPanelWreck(const char* name, const Palette& p) {
    Shape sh(name);
    std::vector<Vec2> pts;
    for (int i = 0; i <= 10; ++i) {
        const float a = -kPi / 2 - 0.5f + 1.0f * float(i) / 10;
        // Points 1, 4, 7 and 10 are pulled in to 3.7, which makes the outer edge look bitten. The
        // inner edge and the pivot match RingPanel, so the wreck can take its place without being
        // moved.
        const float r = 4.2f - (i % 3 == 1 ? 0.5f : 0.0f);
        pts.push_back({std::cos(a) * r, std::sin(a) * r});
    }
    for (int i = 10; i >= 0; --i) {
        const float a = -kPi / 2 - 0.5f + 1.0f * float(i) / 10;
        pts.push_back({std::cos(a) * 2.9f, std::sin(a) * 2.9f});
    }
    sh.Add(Shape::Part(pts, p.dark)).Outline(0.05f, Mix(p.trim, Color::Black(), 0.6f));
    sh.Add(Soft(Offset(Shape::Circle(0.9f, 16), {0, -3.55f}), Color(1, 0.45f, 0.1f, 0.6f))).Additive();
    return Share(std::move(sh));
}

ShapeRef Drill(const char* name, const Palette& p) {
    Shape sh(name);
    // the point is down (-y): the drill thrusts along its downward axis
    sh.Add(Shape::Part({{-1.3f, 1.6f}, {1.3f, 1.6f}, {0, -3.2f}}, p.hull))
        .Gradient({1, 0}, p.dark, p.light)
        .Outline(0.07f, p.trim);
    for (int i = 0; i < 4; ++i) {
        const float y = 1.2f - 1.05f * float(i);
        // Half the cone's width at this height: it narrows from 1.3 at y 1.6 to nothing at -3.2, a
        // drop of 4.8. The grooves start at y 1.2, 0.15, -0.9 and -1.95, with half widths of about
        // 1.19, 0.91, 0.62 and 0.34. Changing the cone means changing these numbers too.
        const float hw = 1.3f * (y + 3.2f) / 4.8f;
        sh.Add(Shape::Part({{-hw, y}, {hw, y - 0.45f}, {hw * 0.9f, y - 0.7f}, {-hw * 0.95f, y - 0.25f}},
                           p.dark.WithAlpha(0.75f)))
            .Hard();
    }
    sh.Add(Shape::Part(Offset(Shape::Box(3.0f, 0.8f), {0, 1.9f}), p.dark)).Outline(0.06f, p.trim);
    sh.Add(Soft(Offset(Shape::Circle(0.6f, 16), {0, 1.9f}), p.glow.WithAlpha(0.8f))).Additive();
    return Share(std::move(sh));
}

ShapeRef Ring(const char* name, float r, float w, Color c) {
    Shape sh(name);
    sh.Add(Shape::Part(Shape::Circle(r, 64), c)).NoFill().Outline(w, c);
    return Share(std::move(sh));
}

ShapeRef Orb(const char* name, float r, Color body, Color core) {
    Shape sh(name);
    sh.Add(Soft(Shape::Circle(r * 1.8f, 20), body.WithAlpha(0.45f))).Additive();
    // A dark disc slightly larger than the body leaves a thin rim, which keeps the orb readable
    // over bright backgrounds where the additive halo washes out.
    sh.Add(Shape::Part(Shape::Circle(r * 1.1f, 24), Color::Rgb(0x22000C)));
    sh.Add(Shape::Part(Shape::Circle(r, 24), body)).Radial(Mix(body, Color::White(), 0.5f), body).Hard();
    sh.Add(Shape::Part(Shape::Circle(r * 0.45f, 16), core)).Hard();
    return Share(std::move(sh));
}

ShapeRef Bolt(const char* name, float length, Color body) {
    Shape sh(name);
    sh.Add(Soft(Shape::Ellipse(length * 0.4f, length * 0.9f, 20), body.WithAlpha(0.4f))).Additive();
    sh.Add(Shape::Part(Shape::Ellipse(length * 0.2f, length * 0.55f, 20), Color::Rgb(0x220400)));
    sh.Add(Shape::Part(Shape::Ellipse(length * 0.16f, length * 0.5f, 20), body))
        .Radial(Color::White(), body)
        .Hard();
    return Share(std::move(sh));
}

ShapeRef Beam(const char* name, float length, float width, Color body) {
    Shape sh(name);
    // from the muzzle (0, 0) downwards
    ShapePart outer = Shape::Part(Offset(Shape::Box(width * 2.2f, length), {0, -length / 2}), body);
    // Boxes are centred on their offset, so half the length down puts the upper edge at the
    // muzzle, and rotating the actor swings the beam about that point.
    outer.Gradient({1, 0}, body.WithAlpha(0), body.WithAlpha(0.5f));
    sh.Add(std::move(outer)).Additive();
    sh.Add(Shape::Part(Offset(Shape::Box(width, length), {0, -length / 2}), body)).Additive();
    sh.Add(Shape::Part(Offset(Shape::Box(width * 0.35f, length), {0, -length / 2}), Color::White())).Hard();
    sh.Add(Soft(Shape::Circle(width * 1.8f, 24), Mix(body, Color::White(), 0.5f))).Additive();
    return Share(std::move(sh));
}

ShapeRef WarningLine(const char* name, float length, Color c) {
    Shape sh(name);
    // Each dash fills half of its step. With length 54 the step is 2.25 and the dash 1.125; the
    // first is centred at -0.5 and the last at -52.25.
    for (int i = 0; i < 24; ++i) {
        const float y = -0.5f - float(i) * length / 24;
        sh.Add(Shape::Part(Offset(Shape::Box(0.12f, length / 48), {0, y}), c.WithAlpha(0.8f))).Additive();
    }
    return Share(std::move(sh));
}

} // namespace bosses::art
