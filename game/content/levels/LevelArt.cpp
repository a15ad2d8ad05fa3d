/*
 * Builds the level scenes' vector shapes in code: each function stacks parts into a Shape in local
 * units, passes it through Share and returns the ShapeRef. Shapes that depend on a trim colour or
 * a rock variant sit in one map per function and are made under a lock when their key is first
 * asked for. Shapes without parameters live in a function static, while the plain white outlines
 * and discs are built anew on each call. White parts leave the colour to whoever shows them.
 */
#include "game/content/levels/LevelArt.h"

#include <cmath>
#include <map>
#include <mutex>

#include "game/content/style/ShapeKit.h"

namespace levelart {

using namespace engine;

namespace {
using shapekit::C;
using shapekit::MirrorX;
using shapekit::Offset;
using shapekit::Share;
// Scales red, green and blue by f and leaves alpha alone. With f = 0.35 a channel of 0.8 becomes
// 0.28.
Color Darker(Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}
// One shape per key, made on first use.
template <class K, class F>
ShapeRef Cached(std::map<K, ShapeRef>& cache, const K& key, F make) {
    // Each caller passes its own lambda type and so gets its own instantiation, with its own mutex
    // beside its own map. The lock is held while make runs: two threads asking for one key get one
    // shape, but make must not ask for a shape of its own kind, as a thread can't take this lock
    // twice.
    static std::mutex m;
    std::lock_guard lock(m);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    return cache[key] = make();
}
} // namespace

ShapeRef Dart(std::uint32_t trim) {
    static std::map<std::uint32_t, ShapeRef> cache;
    return Cached(cache, trim, [&] {
        Shape sh("Dart");
        const Color t = C(trim);
        // swept wings behind an arrowhead nose (the nose points down)
        const std::vector<Vec2> wing{{0.15f, 0.1f}, {1.05f, 0.75f}, {0.95f, 0.25f}, {0.3f, -0.45f}};
        for (const auto& w : {wing, MirrorX(wing)})
            sh.Add(Shape::Part(w, t)).Gradient({0, -1}, Darker(t, 0.35f), t).Outline(0.04f, C(0xFFD6F0, 0.8f));
        // Only the half with x of zero or more is listed, starting and ending on the centre line;
        // Mirrored supplies the other half.
        const std::vector<Vec2> hull = Shape::Mirrored(
            {{0, -1.1f}, {0.22f, -0.55f}, {0.32f, 0.2f}, {0.2f, 0.7f}, {0, 0.55f}});
        sh.Add(Shape::Part(hull, C(0x2A1038)))
            .Gradient({0, -1}, C(0x120818), C(0x5A2C6E))
            .Outline(0.035f, t);
        // hot spine and the eye
        sh.Add(Shape::Part({{0, -0.85f}, {0.06f, -0.4f}, {0.05f, 0.35f}, {0, 0.45f}, {-0.05f, 0.35f}, {-0.06f, -0.4f}},
                           t))
            .Additive();
        sh.Add(Shape::Part(Offset(Shape::Ellipse(0.1f, 0.16f, 20), {0, -0.35f}), C(0xFFFFFF)))
            .Radial(C(0xFFFFFF), t);
        return Share(std::move(sh));
    });
}

ShapeRef Hornet(std::uint32_t trim) {
    static std::map<std::uint32_t, ShapeRef> cache;
    return Cached(cache, trim, [&] {
        Shape sh("Hornet");
        const Color t = C(trim);
        // broad armoured body with two gun pods forward
        const std::vector<Vec2> body = Shape::Mirrored({{0, -0.9f},
                                                        {0.45f, -0.75f},
                                                        {1.25f, -0.2f},
                                                        {1.4f, 0.35f},
                                                        {0.9f, 0.7f},
                                                        {0.35f, 0.55f},
                                                        {0, 0.8f}});
        sh.Add(Shape::Part(body, C(0x3A2A18)))
            .Gradient({0, 1}, C(0x1C130A), C(0x7A5A36))
            .Outline(0.045f, t);
        // The same pod is placed at x = -0.85 and 0.85. Its port sits 0.4 below the pod's centre,
        // at -0.85 against -0.45, which is towards the nose.
        for (float x : {-0.85f, 0.85f}) {
            sh.Add(Shape::Part(Offset(Shape::Rounded(0.26f, 0.9f, 0.08f), {x, -0.45f}), C(0x1A1A22)))
                .Outline(0.03f, Darker(t, 0.9f));
            // gun ports glow where the shots will come from
            sh.Add(Shape::Part(Offset(Shape::Circle(0.09f, 14), {x, -0.85f}), t)).Radial(C(0xFFFFFF), t);
        }
        sh.Add(Shape::Part(Shape::Mirrored({{0, -0.5f}, {0.3f, -0.2f}, {0.3f, 0.35f}, {0, 0.5f}}), C(0x0E0E16)))
            .Outline(0.03f, t);
        sh.Add(Shape::Part(Offset(Shape::Circle(0.17f, 24), {0, 0}), t)).Radial(C(0xFFF6D8), t);
        sh.Add(Shape::Part(Offset(Shape::Circle(0.32f, 24), {0, 0}), t.WithAlpha(0.35f)))
            .Radial(t.WithAlpha(0.5f), t.WithAlpha(0))
            .Additive();
        return Share(std::move(sh));
    });
}

ShapeRef Warden(std::uint32_t trim) {
    static std::map<std::uint32_t, ShapeRef> cache;
    return Cached(cache, trim, [&] {
        Shape sh("Warden");
        const Color t = C(trim);
        sh.Add(Shape::Part(Shape::RegularPolygon(6, 1.35f, 0), C(0x1A1638)))
            .Gradient({0.3f, 1}, C(0x0C0A1E), C(0x3E3480))
            .Outline(0.06f, t);
        sh.Add(Shape::Part(Shape::RegularPolygon(6, 0.95f, 30), C(0x241E4A))).Outline(0.03f, Darker(t, 0.7f));
        for (int i = 0; i < 6; ++i) {
            // The lamps sit 60 degrees apart: i = 0 gives 30 and i = 5 gives 330, turned into
            // radians for cos and sin. Their distance of 1.12 lies between the two hexagons' sizes
            // of 0.95 and 1.35.
            const float a = (60.0f * float(i) + 30) * kDeg2Rad;
            sh.Add(Shape::Part(Offset(Shape::Circle(0.1f, 12), {std::cos(a) * 1.12f, std::sin(a) * 1.12f}), t))
                .Radial(C(0xFFFFFF), t);
        }
        sh.Add(Shape::Part(Shape::Circle(0.42f, 32), t)).Radial(C(0xFFFFFF), Darker(t, 0.6f));
        sh.Add(Shape::Part(Shape::Circle(0.75f, 32), t.WithAlpha(0.3f)))
            .Radial(t.WithAlpha(0.45f), t.WithAlpha(0))
            .Additive();
        return Share(std::move(sh));
    });
}

ShapeRef Rock(int variant, bool big) {
    static std::map<int, ShapeRef> cache;
    // Variant and size share one integer key: variant 1 gives 2 for the small rock and 3 for the
    // big one, so the sizes never take each other's entry.
    return Cached(cache, variant * 2 + (big ? 1 : 0), [&] {
        Shape sh(big ? "RockBig" : "Rock");
        // an irregular polygon from a fixed seed per variant
        std::uint32_t r = static_cast<std::uint32_t>(variant * 7919 + (big ? 104729 : 13));
        // A xorshift generator whose low 16 bits become a number from 0 to 1, both ends included.
        // A state of zero would stay zero for good, so the seed must not be zero; variant 0 starts
        // at 13 or 104729. The same seed gives the same rock on every run.
        auto next = [&] {
            r ^= r << 13;
            r ^= r >> 17;
            r ^= r << 5;
            return float(r & 0xffff) / 65535.0f;
        };
        const float radius = big ? 1.6f : 0.85f;
        const int n = big ? 11 : 8;
        std::vector<Vec2> pts;
        for (int i = 0; i < n; ++i) {
            const float a = 2 * kPi * float(i) / float(n);
            // A corner lies at 0.72 to 1.07 of the radius, so between 1.152 and 1.712 units from
            // the centre on a big rock. The angles only rise, so the outline goes round once
            // without crossing itself.
            const float d = radius * (0.72f + 0.35f * next());
            pts.push_back({std::cos(a) * d, std::sin(a) * d});
        }
        sh.Add(Shape::Part(pts, C(0x5A4A42)))
            .Gradient({-0.5f, 1}, C(0x2A201C), C(0x9C8474))
            .Outline(0.05f, C(0xC9B3A0, 0.7f));
        // craters
        for (int i = 0; i < (big ? 4 : 2); ++i) {
            // The braces fix the order of the two draws, x before y. They carry on where the
            // outline left the generator, so changing the corner count also moves the craters. A
            // centre lies at most half the radius off the middle on either axis.
            const Vec2 c{(next() - 0.5f) * radius, (next() - 0.5f) * radius};
            const float cr = radius * (0.12f + 0.12f * next());
            sh.Add(Shape::Part(Offset(Shape::Circle(cr, 14), c), C(0x2E2420, 0.85f)))
                .Outline(0.025f, C(0xB09A88, 0.5f));
        }
        return Share(std::move(sh));
    });
}

ShapeRef Credit() {
    // The lambda runs once, on the first call. C++ makes other threads wait until a local static
    // is ready, so this needs no mutex, and later calls return the same shape.
    static ShapeRef s = [] {
        Shape sh("Credit");
        sh.Add(Shape::Part(Shape::Circle(0.5f, 30), C(0xFFC542))).Gradient({0.3f, 1}, C(0xC46A0C), C(0xFFEE9A));
        sh.Add(Shape::Part(Shape::Circle(0.34f, 30), C(0xF0A52A))).NoFill().Outline(0.07f, C(0xFFF3C0, 0.9f));
        sh.Add(Shape::Part(Shape::Star(4, 0.22f, 0.07f), C(0xFFFBE6)));
        sh.Add(Shape::Part(Shape::Circle(0.85f, 24), C(0xFFC542, 0.3f)))
            .Radial(C(0xFFC542, 0.35f), C(0xFFC542, 0))
            .Additive();
        return Share(std::move(sh));
    }();
    return s;
}

ShapeRef PowerUp() {
    static ShapeRef s = [] {
        Shape sh("PowerUp");
        sh.Add(Shape::Part(Shape::Circle(1.0f, 30), C(0x35E0FF, 0.3f)))
            .Radial(C(0x35E0FF, 0.45f), C(0x35E0FF, 0))
            .Additive();
        sh.Add(Shape::Part(Shape::Beveled(0.9f, 0.9f, 0.25f), C(0x0B2A4A)))
            .Gradient({0, 1}, C(0x06162A), C(0x1D5FA0))
            .Outline(0.07f, C(0x9FF6FF));
        // an upward chevron: more fire power
        sh.Add(Shape::Part({{-0.26f, -0.12f}, {0, 0.16f}, {0.26f, -0.12f}, {0.26f, 0.04f}, {0, 0.32f}, {-0.26f, 0.04f}},
                           C(0xE8FFFF)));
        sh.Add(Shape::Part({{-0.26f, -0.3f}, {0, -0.02f}, {0.26f, -0.3f}, {0.26f, -0.16f}, {0, 0.12f}, {-0.26f, -0.16f}},
                           C(0x7FEFFF)));
        return Share(std::move(sh));
    }();
    return s;
}

ShapeRef MaxPowerUp() {
    static ShapeRef s = [] {
        Shape sh("MaxPowerUp");
        sh.Add(Shape::Part(Shape::Circle(1.2f, 30), C(0xFF4FD8, 0.3f)))
            .Radial(C(0xFF7BE8, 0.5f), C(0xFF4FD8, 0))
            .Additive();
        sh.Add(Shape::Part(Shape::Star(6, 0.7f, 0.36f), C(0xFF7BE8)))
            .Radial(C(0xFFFFFF), C(0xC01FA0))
            .Outline(0.05f, C(0xFFE0F8));
        sh.Add(Shape::Part(Shape::Circle(0.18f, 18), C(0xFFFFFF)));
        return Share(std::move(sh));
    }();
    return s;
}

ShapeRef Bolt() {
    static ShapeRef s = [] {
        Shape sh("StandInBolt");
        sh.Add(Shape::Part(Shape::Ellipse(0.16f, 0.7f, 16), C(0x35E0FF, 0.5f)))
            .Radial(C(0x9FF6FF, 0.8f), C(0x35E0FF, 0))
            .Additive();
        sh.Add(Shape::Part(Shape::Ellipse(0.06f, 0.45f, 12), C(0xFFFFFF)));
        return Share(std::move(sh));
    }();
    return s;
}

// There is no cache here, so a caller that needs the same frame repeatedly should keep the result.
// NoFill leaves just the outline.
ShapeRef Frame(float w, float h, float line) {
    Shape sh("Frame");
    sh.Add(Shape::Part(Shape::Box(w, h), Color::White())).NoFill().Outline(line, Color::White());
    return Share(std::move(sh));
}

ShapeRef Disc(float radius) {
    Shape sh("Disc");
    sh.Add(Shape::Part(Shape::Circle(radius, 24), Color::White()));
    return Share(std::move(sh));
}

ShapeRef WireCircle(float radius, float line) {
    Shape sh("WireCircle");
    sh.Add(Shape::Part(Shape::Circle(radius, 40), Color::White())).NoFill().Outline(line, Color::White());
    return Share(std::move(sh));
}

ShapeRef Skull() {
    static ShapeRef s = [] {
        // the difficulty mark: a horned skull
        Shape sh("Skull");
        // White lets the pause screen colour the icon by difficulty. The eyes and nose are
        // near-black parts laid on the head, not holes cut into it.
        sh.Add(Shape::Part(Shape::Mirrored({{0, 0.5f}, {0.32f, 0.42f}, {0.45f, 0.12f}, {0.38f, -0.2f}, {0.22f, -0.28f},
                                            {0.2f, -0.48f}, {0, -0.5f}}),
                           Color::White()));
        for (float x : {-0.18f, 0.18f})
            sh.Add(Shape::Part(Offset(Shape::Ellipse(0.11f, 0.13f, 16), {x, 0.04f}), C(0x0A0A14)));
        sh.Add(Shape::Part({{0, -0.1f}, {0.06f, -0.22f}, {-0.06f, -0.22f}}, C(0x0A0A14)));
        const std::vector<Vec2> horn{{0.3f, 0.35f}, {0.62f, 0.62f}, {0.55f, 0.3f}, {0.42f, 0.18f}};
        sh.Add(Shape::Part(horn, Color::White()));
        sh.Add(Shape::Part(MirrorX(horn), Color::White()));
        return Share(std::move(sh));
    }();
    return s;
}

ShapeRef StandInShip() {
    static ShapeRef s = [] {
        Shape sh("StandInShip");
        const std::vector<Vec2> wing{{0.25f, 0.3f}, {1.2f, -0.5f}, {1.25f, -0.9f}, {0.85f, -0.82f}, {0.32f, -0.58f}};
        for (const auto& w : {wing, MirrorX(wing)})
            sh.Add(Shape::Part(w, C(0x1F5FD0))).Gradient({0, 1}, C(0x0E2466), C(0x3A8CFF)).Outline(0.035f, C(0x5FE6FF, 0.9f));
        // This nose points up, at y = 1.5, while those of Dart and Hornet lie at negative y.
        const std::vector<Vec2> hull = Shape::Mirrored(
            {{0, 1.5f}, {0.14f, 1.15f}, {0.26f, 0.5f}, {0.34f, -0.2f}, {0.3f, -0.8f}, {0.16f, -1.05f}, {0, -0.95f}});
        sh.Add(Shape::Part(hull, C(0xC9D8F0))).Gradient({0, 1}, C(0x3C4C78), C(0xF4F9FF)).Outline(0.03f, C(0x9FEFFF, 0.9f));
        sh.Add(Shape::Part(Offset(Shape::Ellipse(0.11f, 0.3f, 24), {0, 0.55f}), C(0x2BC8FF))).Radial(C(0xE6FFFF), C(0x0B5FA8));
        return Share(std::move(sh));
    }();
    return s;
}

} // namespace levelart
