#include "game/content/scenery/SceneryArt.h"

#include <cmath>

#include "game/content/style/ShapeKit.h"

namespace scenery::art {

using namespace engine;

namespace {
using shapekit::Mix;
using shapekit::Offset;
using shapekit::Share;
using shapekit::Soft;

constexpr float kPi = 3.14159265f;

// Small deterministic generator, so each piece looks the same on every run.
struct Hash {
    std::uint32_t s;
    explicit Hash(std::uint32_t seed)
        : s(seed * 2654435761u + 0x9e3779b9u) {}
    float Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return float(s & 0xffffff) / float(0x1000000);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

std::vector<Vec2> Scaled(std::vector<Vec2> pts, Vec2 k) {
    for (auto& p : pts)
        p = {p.x * k.x, p.y * k.y};
    return pts;
}

// An irregular closed outline around the origin.
std::vector<Vec2> Blob(Hash& h, Vec2 radius, int n, float roughness) {
    std::vector<Vec2> pts;
    pts.reserve(std::size_t(n));
    const float phase = h.Range(0, 2 * kPi);
    const float w1 = h.Range(0.5f, 1), w2 = h.Range(0.2f, 0.6f);
    for (int i = 0; i < n; ++i) {
        const float a = 2 * kPi * float(i) / float(n);
        const float k = 1 + roughness * (w1 * std::sin(2 * a + phase) * 0.5f +
                                         w2 * std::sin(5 * a + phase * 2) * 0.3f + (h.Next() - 0.5f) * 0.35f);
        pts.push_back({std::cos(a) * radius.x * k, std::sin(a) * radius.y * k});
    }
    return pts;
}

} // namespace

std::vector<Cloud> RandomClouds(std::uint32_t seed, int count, const std::vector<Color>& colors,
                                float minRadius, float maxRadius, float alpha) {
    std::vector<Cloud> out;
    if (colors.empty()) return out;
    Hash h(seed);
    for (int i = 0; i < count; ++i) {
        const float r = h.Range(minRadius, maxRadius);
        Cloud c;
        c.centre = {h.Range(0.05f, 0.95f), (float(i) + h.Next()) / float(count)};
        c.radius = {r * h.Range(0.9f, 1.6f), r * h.Range(0.5f, 1.0f)};
        c.color = colors[std::size_t(i) % colors.size()].WithAlpha(alpha * h.Range(0.6f, 1.0f));
        out.push_back(c);
    }
    return out;
}

ShapeRef NebulaTile(const char* name, const std::vector<Cloud>& clouds, float aspect) {
    Shape sh(name);
    Hash h(static_cast<std::uint32_t>(clouds.size()) * 31u + 7u);
    for (const Cloud& c : clouds) {
        // a wide faint veil with a brighter heart, so the edge fades smoothly
        const Vec2 r{c.radius.x / aspect, c.radius.y};
        const std::vector<Vec2> veil = Blob(h, r, 28, 0.45f);
        const std::vector<Vec2> heart = Blob(h, r * 0.55f, 22, 0.5f);
        for (float dy : {-1.0f, 0.0f, 1.0f}) {
            // copies one tile up and down make the seam invisible
            if (dy != 0 && (c.centre.y + dy + r.y * 1.6f < 0 || c.centre.y + dy - r.y * 1.6f > 1)) continue;
            const Vec2 at{c.centre.x, c.centre.y + dy};
            sh.Add(Soft(Offset(veil, at), c.color.WithAlpha(c.color.a * 0.55f)));
            sh.Add(Soft(Offset(heart, at + Vec2{r.x * 0.1f, -r.y * 0.08f}), c.color));
        }
    }
    return Share(std::move(sh));
}

ShapeRef StarTile(const char* name, std::uint32_t seed, int count, float maxSize, float aspect, Color tint,
                  const ShapeRef& under) {
    Shape sh(name);
    if (under)
        for (const ShapePart& p : under->Parts())
            sh.Add(p);
    Hash h(seed);
    for (int i = 0; i < count; ++i) {
        const Vec2 c{h.Next(), h.Next()};
        const float size = maxSize * (0.25f + 0.75f * h.Next() * h.Next() * h.Next());
        const float b = 0.4f + 0.6f * h.Next();
        const float pick = h.Next();
        const Color col = pick < 0.25f   ? Mix(Color::White(), tint, 0.6f).WithAlpha(b)
                          : pick < 0.35f ? Color(1.0f, 0.9f, 0.75f, b)
                                         : Color(1, 1, 1, b);
        const Vec2 k{1 / aspect, 1};
        for (float dy : {-1.0f, 0.0f, 1.0f}) {
            if (dy != 0 && (c.y + dy + size * 4 < 0 || c.y + dy - size * 4 > 1)) continue;
            const Vec2 at{c.x, c.y + dy};
            sh.Add(Soft(Offset(Scaled(Shape::Circle(size * 2.6f, 10), k), at), col.WithAlpha(b * 0.35f)))
                .Additive();
            sh.Add(Shape::Part(Offset(Scaled(Shape::Circle(size * 0.7f, 8), k), at), col)).Hard();
            if (size > maxSize * 0.7f) {
                // the brightest get a cross of light
                const float l = size * 7, t = size * 0.22f;
                sh.Add(Soft(Offset(Scaled(Shape::Ellipse(l, t, 12), k), at), col.WithAlpha(0.8f))).Additive();
                sh.Add(Soft(Offset(Scaled(Shape::Ellipse(t, l, 12), k), at), col.WithAlpha(0.8f))).Additive();
            }
        }
    }
    return Share(std::move(sh));
}

ShapeRef RingedPlanet(Color body, Color light, Color ring) {
    Shape sh("RingedPlanet");
    const Color dark = Mix(body, Color::Black(), 0.75f);
    // back half of the ring, behind the body
    auto ringBand = [&](bool front) {
        std::vector<Vec2> pts;
        const int n = 40;
        for (int i = 0; i <= n; ++i) {
            const float a = (front ? kPi : 0) + kPi * float(i) / float(n);
            pts.push_back({std::cos(a) * 2.1f, std::sin(a) * 0.42f});
        }
        for (int i = n; i >= 0; --i) {
            const float a = (front ? kPi : 0) + kPi * float(i) / float(n);
            pts.push_back({std::cos(a) * 1.45f, std::sin(a) * 0.27f});
        }
        std::vector<Vec2> rot;
        const float c = std::cos(-0.32f), s = std::sin(-0.32f);
        for (Vec2 p : pts)
            rot.push_back({p.x * c - p.y * s, p.x * s + p.y * c});
        return rot;
    };
    sh.Add(Shape::Part(ringBand(false), ring.WithAlpha(ring.a * 0.55f)))
        .Gradient({1, 0}, ring.WithAlpha(0.1f), ring);
    sh.Add(Soft(Shape::Circle(1.35f, 48), light.WithAlpha(0.25f))).Additive();
    sh.Add(Shape::Part(Shape::Circle(1.0f, 72), body)).Gradient({0.75f, 0.65f}, dark, body);
    // cloud bands, clipped by eye to the disc
    Hash h(11);
    for (int i = 0; i < 6; ++i) {
        const float y = 0.72f - 0.27f * float(i);
        const float hw = std::sqrt(std::max(0.0f, 1 - y * y)) * 0.96f;
        sh.Add(Soft(Offset(Shape::Ellipse(hw, 0.05f + 0.04f * h.Next(), 40), {0, y}),
                    Mix(body, light, 0.4f).WithAlpha(0.35f)));
    }
    // the night side: a dark veil thickening away from the light
    sh.Add(Shape::Part(Shape::Circle(1.0f, 72), Color::Black()))
        .Gradient({0.8f, 0.6f}, Color::Black().WithAlpha(0.7f), Color::Black().WithAlpha(0));
    // lit rim on the side facing the light
    std::vector<Vec2> rim;
    for (int i = 0; i <= 30; ++i) {
        const float a = -0.35f + 2.1f * float(i) / 30.0f;
        rim.push_back({std::cos(a), std::sin(a)});
    }
    for (int i = 30; i >= 0; --i) {
        const float a = -0.35f + 2.1f * float(i) / 30.0f;
        rim.push_back({std::cos(a) * 0.94f + 0.03f, std::sin(a) * 0.94f + 0.02f});
    }
    sh.Add(Shape::Part(rim, light.WithAlpha(0.55f))).Additive();
    sh.Add(Shape::Part(ringBand(true), ring)).Gradient({1, 0}, ring.WithAlpha(0.3f), ring);
    return Share(std::move(sh));
}

ShapeRef Moon(Color body, Color light) {
    Shape sh("Moon");
    sh.Add(Soft(Shape::Circle(1.3f, 40), light.WithAlpha(0.18f))).Additive();
    sh.Add(Shape::Part(Shape::Circle(1.0f, 56), body))
        .Gradient({0.6f, 0.8f}, Mix(body, Color::Black(), 0.8f), body);
    Hash h(5);
    for (int i = 0; i < 7; ++i) {
        const float a = h.Range(0, 2 * kPi), d = h.Range(0.1f, 0.7f);
        const float r = h.Range(0.07f, 0.2f);
        sh.Add(Soft(Offset(Shape::Ellipse(r, r * 0.85f, 16), {std::cos(a) * d, std::sin(a) * d}),
                    Mix(body, Color::Black(), 0.6f).WithAlpha(0.7f)));
    }
    sh.Add(Shape::Part(Shape::Circle(1.0f, 56), Color::Black()))
        .Gradient({0.7f, 0.7f}, Color::Black().WithAlpha(0.6f), Color::Black().WithAlpha(0));
    sh.Add(Shape::Part(Shape::Circle(0.99f, 56), light)).NoFill().Outline(0.02f, light.WithAlpha(0.35f));
    return Share(std::move(sh));
}

ShapeRef Station(Color hull, Color trim, Color lights) {
    Shape sh("Station");
    const Color dark = Mix(hull, Color::Black(), 0.6f);
    // outer ring with spokes
    sh.Add(Shape::Part(Shape::Circle(1.55f, 64), hull)).NoFill().Outline(0.22f, dark);
    sh.Add(Shape::Part(Shape::Circle(1.55f, 64), hull)).NoFill().Outline(0.08f, hull);
    for (int i = 0; i < 6; ++i) {
        const float a = kPi / 3 * float(i) + 0.26f;
        const Vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
        sh.Add(Shape::Part(
                   {d * 0.45f + n * 0.06f, d * 1.5f + n * 0.05f, d * 1.5f - n * 0.05f, d * 0.45f - n * 0.06f},
                   dark))
            .Outline(0.02f, trim.WithAlpha(0.5f));
        // habitat pods on the ring
        sh.Add(Shape::Part(Offset(Shape::Rounded(0.34f, 0.22f, 0.05f), d * 1.55f), hull))
            .Gradient({0, 1}, dark, hull)
            .Outline(0.02f, trim);
        sh.Add(Soft(Offset(Shape::Circle(0.12f, 10), d * 1.55f), lights)).Additive();
    }
    // hub and docking spire
    sh.Add(Shape::Part(Shape::RegularPolygon(8, 0.55f, 22.5f), hull))
        .Gradient({0.3f, 1}, dark, hull)
        .Outline(0.03f, trim);
    sh.Add(Shape::Part(Shape::Box(0.18f, 2.2f), dark)).Outline(0.02f, trim.WithAlpha(0.6f));
    sh.Add(Shape::Part(Offset(Shape::Box(0.7f, 0.08f), {0, 0.9f}), trim.WithAlpha(0.8f)));
    sh.Add(Shape::Part(Offset(Shape::Box(0.5f, 0.08f), {0, -0.9f}), trim.WithAlpha(0.8f)));
    sh.Add(Shape::Part(Shape::Circle(0.22f, 20), lights)).Radial(Color::White(), lights);
    sh.Add(Soft(Shape::Circle(0.7f, 24), lights.WithAlpha(0.45f))).Additive();
    for (float y : {1.1f, -1.1f})
        sh.Add(Soft(Offset(Shape::Circle(0.1f, 10), {0, y}), Color(1, 0.3f, 0.3f, 0.9f))).Additive();
    return Share(std::move(sh));
}

ShapeRef Wreck(std::uint32_t seed, Color hull, Color trim) {
    Shape sh("Wreck");
    Hash h(seed);
    const Color dark = Mix(hull, Color::Black(), 0.65f);
    // a broken hull: a long tapered body torn open at one end
    std::vector<Vec2> body = {{-1.8f, 0.1f},  {-1.2f, 0.42f}, {0.6f, 0.5f},   {0.9f, 0.25f}, {1.15f, 0.4f},
                              {1.05f, 0.05f}, {1.3f, -0.15f}, {0.85f, -0.3f}, {0.7f, -0.5f}, {-1.2f, -0.45f}};
    sh.Add(Shape::Part(body, hull)).Gradient({0.2f, 1}, dark, hull).Outline(0.03f, trim.WithAlpha(0.5f));
    for (int i = 0; i < 5; ++i) {
        const float x = -1.3f + 0.45f * float(i);
        sh.Add(Shape::Part(Offset(Shape::Box(0.06f, 0.8f), {x, 0}), dark.WithAlpha(0.8f)));
    }
    for (int i = 0; i < 4; ++i)
        sh.Add(Soft(Offset(Shape::Circle(0.07f, 8), {-1.2f + 0.5f * float(i), 0.2f}),
                    trim.WithAlpha(0.5f * h.Next())))
            .Additive();
    // embers where it broke
    sh.Add(Soft(Offset(Shape::Circle(0.45f, 18), {1.05f, 0.05f}), Color(1, 0.55f, 0.2f, 0.55f))).Additive();
    return Share(std::move(sh));
}

ShapeRef Star(Color core, Color corona) {
    Shape sh("Sun");
    sh.Add(Soft(Shape::Circle(3.2f, 48), corona.WithAlpha(0.22f))).Additive();
    sh.Add(Soft(Shape::Circle(1.9f, 48), corona.WithAlpha(0.45f))).Additive();
    Hash h(3);
    for (int i = 0; i < 20; ++i) {
        const float a = 2 * kPi * float(i) / 20 + h.Range(-0.12f, 0.12f);
        const Vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
        const float l = h.Range(1.4f, 2.3f);
        ShapePart ray =
            Shape::Part({d * 0.85f + n * 0.09f, d * l, d * 0.85f - n * 0.09f}, corona.WithAlpha(0.2f));
        ray.colors = {corona.WithAlpha(0.18f), corona.WithAlpha(0), corona.WithAlpha(0.18f)};
        sh.Add(std::move(ray)).Additive();
    }
    sh.Add(Shape::Part(Shape::Circle(1.0f, 48), core)).Radial(Color(1, 0.95f, 0.85f), core);
    sh.Add(Soft(Shape::Circle(1.15f, 48), corona.WithAlpha(0.5f))).Additive();
    return Share(std::move(sh));
}

ShapeRef Rock(std::uint32_t seed, Color dark, Color light) {
    Shape sh("Rock");
    Hash h(seed);
    const std::vector<Vec2> outline = Blob(h, {0.2f, 0.16f}, 9, 0.6f);
    sh.Add(Shape::Part(outline, dark)).Gradient({0.5f, 1}, Mix(dark, Color::Black(), 0.5f), light);
    sh.Add(Shape::Part(Offset(Blob(h, {0.05f, 0.04f}, 7, 0.4f), {0.03f, 0.02f}),
                       Mix(dark, Color::Black(), 0.4f)));
    sh.Add(Shape::Part(outline, light)).NoFill().Outline(0.008f, light.WithAlpha(0.5f));
    return Share(std::move(sh));
}

ShapeRef Shard(std::uint32_t seed, Color color) {
    Shape sh("Shard");
    Hash h(seed);
    const float l = h.Range(0.14f, 0.24f), w = h.Range(0.035f, 0.06f);
    sh.Add(Soft(Shape::Ellipse(l * 1.4f, w * 3, 16), color.WithAlpha(0.25f))).Additive();
    sh.Add(Shape::Part({{0, l}, {w, 0.02f}, {0.01f, -l * 0.8f}, {-w, -0.01f}}, color))
        .Gradient({1, 0.3f}, Mix(color, Color::Black(), 0.5f), Mix(color, Color::White(), 0.6f));
    return Share(std::move(sh));
}

ShapeRef Plate(std::uint32_t seed, Color hull, Color trim) {
    Shape sh("Plate");
    Hash h(seed);
    std::vector<Vec2> pts = {{-0.2f, -0.12f}, {0.18f, -0.14f}, {0.22f, 0.02f},
                             {0.12f, 0.05f},  {0.15f, 0.13f},  {-0.16f, 0.11f}};
    for (auto& p : pts)
        p += Vec2{h.Range(-0.03f, 0.03f), h.Range(-0.03f, 0.03f)};
    sh.Add(Shape::Part(pts, hull))
        .Gradient({0.3f, 1}, Mix(hull, Color::Black(), 0.6f), hull)
        .Outline(0.008f, trim);
    sh.Add(Shape::Part(Shape::Box(0.28f, 0.02f), trim.WithAlpha(0.6f)));
    return Share(std::move(sh));
}

ShapeRef Girder(Color color) {
    Shape sh("Girder");
    sh.Add(Shape::Part(Shape::Box(0.5f, 0.05f), color)).Outline(0.006f, Mix(color, Color::White(), 0.3f));
    sh.Add(Shape::Part(Offset(Shape::Box(0.5f, 0.05f), {0, 0.12f}), color));
    for (int i = 0; i < 5; ++i) {
        const float x = -0.22f + 0.11f * float(i);
        sh.Add(Shape::Part({{x, 0}, {x + 0.015f, 0}, {x + 0.11f, 0.12f}, {x + 0.095f, 0.12f}},
                           Mix(color, Color::Black(), 0.3f)));
    }
    return Share(std::move(sh));
}

ShapeRef Comet(Color head, Color tail) {
    Shape sh("Comet");
    ShapePart t = Shape::Part({{-0.04f, 0}, {0, 0.6f}, {0.04f, 0}}, tail);
    t.colors = {tail.WithAlpha(0.6f), tail.WithAlpha(0), tail.WithAlpha(0.6f)};
    sh.Add(std::move(t)).Additive();
    sh.Add(Soft(Shape::Circle(0.09f, 14), head.WithAlpha(0.7f))).Additive();
    sh.Add(Shape::Part(Shape::Circle(0.025f, 10), Color::White()));
    return Share(std::move(sh));
}

} // namespace scenery::art
