/*
 * Builds each picture as a stack of filled or outlined parts, where later parts cover earlier
 * ones. Pictures without parameters are built in a static local on the first call, and the same
 * shared shape is handed out from then on. Ring and StarTile take parameters and build a new shape
 * per call, so a caller that needs one often should hold on to it. Coordinates are in the shape's
 * own units, and the user scales or tiles them.
 */
#include "game/content/gallery/Art.h"

#include <cmath>
#include <cstdint>

#include "game/content/style/ShapeKit.h"

namespace gallery::art {

using namespace engine;

namespace {
using shapekit::C;
using shapekit::MirrorX;
using shapekit::Offset;
using shapekit::Share;
} // namespace

ShapeRef Interceptor() {
    static ShapeRef s = [] {
        Shape sh("Interceptor");
        // wings first so the hull sits on top
        const std::vector<Vec2> wing{
            {0.28f, 0.35f}, {1.3f, -0.5f}, {1.38f, -0.98f}, {0.95f, -0.9f}, {0.36f, -0.62f}};
        sh.Add(Shape::Part(wing, C(0x1F5FD0)))
            .Gradient({0, 1}, C(0x0E2466), C(0x3A8CFF))
            .Outline(0.035f, C(0x5FE6FF, 0.9f));
        // The left wing reuses the right wing's points, so an edit to wing keeps the ship
        // symmetric; fill, gradient and outline are repeated by hand and must be changed in both
        // places.
        sh.Add(Shape::Part(MirrorX(wing), C(0x1F5FD0)))
            .Gradient({0, 1}, C(0x0E2466), C(0x3A8CFF))
            .Outline(0.035f, C(0x5FE6FF, 0.9f));
        // wing-tip fins
        const std::vector<Vec2> fin{
            {1.18f, -0.35f}, {1.3f, 0.05f}, {1.4f, -0.3f}, {1.38f, -0.98f}, {1.26f, -0.9f}};
        // The fin shares the corner {1.38, -0.98} with the wing; moving one without the other
        // breaks the join at the tip.
        sh.Add(Shape::Part(fin, C(0xDDF6FF))).Gradient({0, 1}, C(0x6C86B8), C(0xF2FBFF));
        sh.Add(Shape::Part(MirrorX(fin), C(0xDDF6FF))).Gradient({0, 1}, C(0x6C86B8), C(0xF2FBFF));
        // engine pods
        for (float x : {-0.24f, 0.24f}) {
            sh.Add(Shape::Part(Offset(Shape::Rounded(0.22f, 0.5f, 0.06f), {x, -0.98f}), C(0x1A2033)))
                .Outline(0.025f, C(0x7FD9FF, 0.8f));
        }
        // hull
        const std::vector<Vec2> hull = Shape::Mirrored({{0, 1.65f},
                                                        {0.14f, 1.3f},
                                                        {0.27f, 0.55f},
                                                        {0.36f, -0.15f},
                                                        {0.33f, -0.85f},
                                                        {0.17f, -1.12f},
                                                        {0, -1.0f}});
        // The hull list runs down one side from the nose at y 1.65 to the tail at -1.0, and
        // Mirrored supplies the other side.
        sh.Add(Shape::Part(hull, C(0xC9D8F0)))
            .Gradient({0, 1}, C(0x3C4C78), C(0xF4F9FF))
            .Outline(0.03f, C(0x9FEFFF, 0.9f));
        // spine stripe
        sh.Add(Shape::Part(
                   {{0, 1.2f}, {0.05f, 0.9f}, {0.06f, -0.7f}, {0, -0.85f}, {-0.06f, -0.7f}, {-0.05f, 0.9f}},
                   C(0x2FD8FF)))
            .Additive();
        // cockpit
        sh.Add(Shape::Part(Offset(Shape::Ellipse(0.12f, 0.34f, 28), {0, 0.62f}), C(0x2BC8FF)))
            .Radial(C(0xE6FFFF), C(0x0B5FA8));
        return Share(std::move(sh));
    }();
    return s;
}

ShapeRef Drone() {
    static ShapeRef s = [] {
        Shape sh("Drone");
        sh.Add(Shape::Part({{0, 0.3f}, {0.22f, 0}, {0, -0.3f}, {-0.22f, 0}}, C(0x8FF3FF)))
            .Radial(C(0xFFFFFF), C(0x1C8FD0))
            .Outline(0.03f, C(0x0A2A4A));
        return Share(std::move(sh));
    }();
    return s;
}

ShapeRef EnemyBullet() {
    static ShapeRef s = [] {
        // dark rim, hot body, white core: the brightest thing on screen
        Shape sh("EnemyBullet");
        // Three circles of radius 0.2, 0.16 and 0.07 leave a dark ring 0.04 wide, which sets the
        // shot off from a bright background too.
        sh.Add(Shape::Part(Shape::Circle(0.2f, 24), C(0x2A0010)));
        sh.Add(Shape::Part(Shape::Circle(0.16f, 24), C(0xFF2F7A))).Radial(C(0xFF9AC0), C(0xFF1460)).Hard();
        sh.Add(Shape::Part(Shape::Circle(0.07f, 16), C(0xFFFFFF))).Hard();
        return Share(std::move(sh));
    }();
    return s;
}

ShapeRef Coin() {
    static ShapeRef s = [] {
        Shape sh("Coin");
        sh.Add(Shape::Part(Shape::Circle(0.5f, 36), C(0xFFC542)))
            .Gradient({0.3f, 1}, C(0xD07A12), C(0xFFE98A));
        sh.Add(Shape::Part(Shape::Circle(0.36f, 36), C(0xF0A52A))).NoFill().Outline(0.06f, C(0xFFF3C0, 0.9f));
        sh.Add(Shape::Part(Shape::Star(4, 0.22f, 0.07f), C(0xFFF8D8)));
        return Share(std::move(sh));
    }();
    return s;
}

ShapeRef Gem() {
    static ShapeRef s = [] {
        Shape sh("Gem");
        sh.Add(Shape::Part({{0, -0.5f}, {0.45f, 0.08f}, {0.28f, 0.36f}, {-0.28f, 0.36f}, {-0.45f, 0.08f}},
                           C(0xA06BFF)))
            .Gradient({0, 1}, C(0x5A1FC0), C(0xD3B2FF));
        // The pale facet shares the gem's upper corners and ends at y 0.08, where the next facet
        // takes over and runs down to -0.42, just above the point at -0.5.
        sh.Add(Shape::Part({{-0.28f, 0.36f}, {0.28f, 0.36f}, {0.16f, 0.08f}, {-0.16f, 0.08f}}, C(0xF1E4FF)));
        sh.Add(Shape::Part({{-0.16f, 0.08f}, {0.16f, 0.08f}, {0, -0.42f}}, C(0xC49BFF, 0.8f)));
        return Share(std::move(sh));
    }();
    return s;
}

ShapeRef Bolt() {
    static ShapeRef s = [] {
        Shape sh("Bolt");
        sh.Add(Shape::Part({{0.12f, 0.5f},
                            {-0.3f, -0.05f},
                            {-0.02f, -0.05f},
                            {-0.14f, -0.5f},
                            {0.3f, 0.08f},
                            {0.02f, 0.08f}},
                           C(0x7CFF6B)))
            .Gradient({0, 1}, C(0x2FD06A), C(0xE4FFB0));
        return Share(std::move(sh));
    }();
    return s;
}

ShapeRef Lock() {
    static ShapeRef s = [] {
        Shape sh("Lock");
        // The shackle comes first as a full oval ring; the body added after it covers the lower
        // part, leaving an arch.
        sh.Add(Shape::Part(Offset(Shape::Ellipse(0.24f, 0.28f, 24), {0, 0.12f}), C(0x8D96B3)))
            .NoFill()
            .Outline(0.09f, C(0x8D96B3));
        sh.Add(Shape::Part(Offset(Shape::Rounded(0.7f, 0.52f, 0.08f), {0, -0.2f}), C(0x8D96B3)))
            .Gradient({0, 1}, C(0x5B6482), C(0xB7C0DC));
        sh.Add(Shape::Part(Offset(Shape::Circle(0.07f, 12), {0, -0.18f}), C(0x2A3148)));
        return Share(std::move(sh));
    }();
    return s;
}

ShapeRef Check() {
    static ShapeRef s = [] {
        Shape sh("Check");
        sh.Add(Shape::Part({{-0.42f, 0.02f},
                            {-0.26f, 0.18f},
                            {-0.1f, 0.02f},
                            {0.28f, 0.42f},
                            {0.44f, 0.26f},
                            {-0.1f, -0.3f}},
                           C(0x04101F)));
        return Share(std::move(sh));
    }();
    return s;
}

ShapeRef Ring(float width) {
    Shape sh("Ring");
    sh.Add(Shape::Part(Shape::Circle(0.5f - width / 2, 64), Color::White()))
        .NoFill()
        .Outline(width, Color::White());
    return Share(std::move(sh));
}

ShapeRef Planet() {
    static ShapeRef s = [] {
        Shape sh("Planet");
        sh.Add(Shape::Part(Shape::Circle(1.0f, 80), C(0x3B2A8C)))
            .Gradient({0.6f, 1}, C(0x120A3A), C(0x7A5CFF));
        // bands
        for (int i = 0; i < 3; ++i) {
            const float y = 0.35f - 0.3f * float(i);
            sh.Add(Shape::Part(Offset(Shape::Ellipse(0.9f - 0.1f * float(i), 0.06f, 40), {0.05f, y}),
                               C(0xB59BFF, 0.18f)));
        }
        // lit rim on the side facing the star
        sh.Add(Shape::Part(Shape::Circle(0.985f, 80), C(0xC9B8FF)))
            .NoFill()
            .Outline(0.03f, C(0xCFC2FF, 0.55f));
        return Share(std::move(sh));
    }();
    return s;
}

ShapeRef Halo() {
    static ShapeRef s = [] {
        // a soft oval of light, for glows behind interface elements
        Shape sh("Halo");
        // Alpha falls from full at the centre to zero at the rim, so no edge shows. The picture
        // itself is round; an oval comes from stretching it where it is used.
        sh.Add(Shape::Part(Shape::Ellipse(0.5f, 0.5f, 48), Color::White()))
            .Radial(Color::White(), Color::White().WithAlpha(0));
        return Share(std::move(sh));
    }();
    return s;
}

ShapeRef NebulaTile() {
    static ShapeRef s = [] {
        // large soft clouds at low alpha; the tile is authored in [0, 1] and wraps vertically
        Shape sh("Nebula");
        struct Cloud {
            Vec2 c;
            float rx, ry;
            std::uint32_t rgb;
            float a;
        } clouds[] = {
            {{0.22f, 0.3f}, 0.34f, 0.2f, 0x5B2BC8, 0.22f},   {{0.8f, 0.62f}, 0.3f, 0.24f, 0x1F4FD8, 0.2f},
            {{0.45f, 0.85f}, 0.26f, 0.12f, 0xB0309C, 0.14f}, {{0.7f, 0.12f}, 0.22f, 0.1f, 0x2A80E0, 0.14f},
            {{0.15f, 0.72f}, 0.18f, 0.14f, 0x7A3BFF, 0.12f},
        };
        // Each cloud fades to zero at its rim, and vertically they lie between 0.02 and 0.97,
        // inside the tile. A cloud reaching over the top or bottom could show a seam where the
        // tile repeats.
        for (const Cloud& c : clouds)
            sh.Add(Shape::Part(Offset(Shape::Ellipse(c.rx, c.ry, 40), c.c), C(c.rgb, c.a)))
                .Radial(C(c.rgb, c.a), C(c.rgb, 0));
        return Share(std::move(sh));
    }();
    return s;
}

ShapeRef StarTile(unsigned seed, int count, float maxSize) {
    Shape sh("Stars");
    // The state must not be zero, as the shifts below would then return zero for ever; the + 1
    // covers seed 0. The same seed gives the same sky.
    std::uint32_t r = seed * 2654435761u + 1;
    auto next = [&] {
        r ^= r << 13;
        r ^= r >> 17;
        r ^= r << 5;
        // The low 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
        return float(r & 0xffffff) / float(0x1000000);
    };
    for (int i = 0; i < count; ++i) {
        // Braces fix the order of the two draws: x first, then y.
        const Vec2 c{next(), next()};
        // The product of two draws leans towards small values, so small stars are common and few
        // come close to maxSize.
        const float size = maxSize * (0.3f + 0.7f * next() * next());
        const float b = 0.45f + 0.55f * next();
        const Color tint = next() < 0.2f ? Color(0.75f, 0.85f, 1.0f, b) : Color(1, 1, 1, b);
        sh.Add(Shape::Part(Offset(Shape::Circle(size, 8), c), tint)).Radial(tint, tint.WithAlpha(0));
        // Stars above 0.8 of maxSize get a solid white core; the two draws must multiply to over
        // about 0.71 for that, roughly one star in twenty.
        if (size > maxSize * 0.8f)
            sh.Add(Shape::Part(Offset(Shape::Circle(size * 0.35f, 6), c), Color::White()));
    }
    return Share(std::move(sh));
}

} // namespace gallery::art
