/*
 * Draws the background pictures as vector shapes: tiles that repeat vertically, large scenery such
 * as planets and stations, and small debris. Each builder adds parts to a local Shape from back to
 * front and passes it to Share, so the order of the Add calls decides what covers what. Random
 * detail comes from a Hash local to the call, so the builders share no state and equal arguments
 * give equal pictures. One extra or missing draw from a Hash changes the detail drawn after it.
 */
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

// Float precision is enough here, as the angles only place outline points.
constexpr float kPi = 3.14159265f;

// Small deterministic generator, so each piece looks the same on every run.
struct Hash {
    // The state of a xorshift generator. A state of zero would stay zero, which is why the
    // constructor adds a constant: seed 0 starts at 0x9e3779b9.
    std::uint32_t s;
    explicit Hash(std::uint32_t seed)
        : s(seed * 2654435761u + 0x9e3779b9u) {}
    // Keeps the low 24 bits, which a float holds exactly, and divides by 2^24. The result runs
    // from 0 up to but not including 1, so int(Next() * 5) gives 0 to 4.
    float Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return float(s & 0xffffff) / float(0x1000000);
    }
    // Takes one number from the stream, even when a equals b.
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// Works on its own copy of the points. The star tile uses it to squash round shapes horizontally
// by the tile's aspect.
std::vector<Vec2> Scaled(std::vector<Vec2> pts, Vec2 k) {
    for (auto& p : pts)
        p = {p.x * k.x, p.y * k.y};
    return pts;
}

// An irregular closed outline around the origin.
std::vector<Vec2> Blob(Hash& h, Vec2 radius, int n, float roughness) {
    // Walks once round an ellipse and scales each point by k, made of a two-lobed wave, a
    // five-lobed wave and a jitter of its own. Whole lobe counts let both waves meet where the
    // outline closes. At full swing k differs from 1 by 0.855 times the roughness, so at 0.6, the
    // highest used here, it stays above 0.48 and the outline keeps clear of the origin.
    std::vector<Vec2> pts;
    pts.reserve(std::size_t(n));
    const float phase = h.Range(0, 2 * kPi);
    const float w1 = h.Range(0.5f, 1), w2 = h.Range(0.2f, 0.6f);
    for (int i = 0; i < n; ++i) {
        // Stops one step short of a full turn, so the first point is not repeated at the end.
        const float a = 2 * kPi * float(i) / float(n);
        const float k = 1 + roughness * (w1 * std::sin(2 * a + phase) * 0.5f +
                                         w2 * std::sin(5 * a + phase * 2) * 0.3f + (h.Next() - 0.5f) * 0.35f);
        pts.push_back({std::cos(a) * radius.x * k, std::sin(a) * radius.y * k});
    }
    return pts;
}

} // namespace

// Spreads clouds over a unit tile. Each gets its own horizontal slice, so they cannot all gather
// at one height: with four clouds, number 2 lies between y 0.5 and 0.75. No colours gives an empty
// list, which also keeps the modulo below from dividing by zero.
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
        // Colours are dealt in turn: with three of them, cloud 4 gets colour 1.
        c.color = colors[std::size_t(i) % colors.size()].WithAlpha(alpha * h.Range(0.6f, 1.0f));
        out.push_back(c);
    }
    return out;
}

// Paints the clouds into a tile of 1 by 1 that repeats vertically. Horizontal radii are divided by
// aspect, so a cloud with equal radii looks round when the tile is drawn aspect times as wide as
// it is high. The aspect must not be zero.
ShapeRef NebulaTile(const char* name, const std::vector<Cloud>& clouds, float aspect) {
    Shape sh(name);
    // The wobble is seeded by the number of clouds alone, so two lists of equal length get the
    // same outline irregularities, whatever their colours.
    Hash h(static_cast<std::uint32_t>(clouds.size()) * 31u + 7u);
    for (const Cloud& c : clouds) {
        // a wide faint veil with a brighter heart, so the edge fades smoothly
        const Vec2 r{c.radius.x / aspect, c.radius.y};
        // Both outlines are made before the copies. Drawing new ones inside the loop would give
        // each copy another shape, and the halves would not meet at the seam.
        const std::vector<Vec2> veil = Blob(h, r, 28, 0.45f);
        const std::vector<Vec2> heart = Blob(h, r * 0.55f, 22, 0.5f);
        // Copies that cannot reach the tile are skipped. With centre y 0.9 and radius 0.1, the
        // copy at -0.1 reaches up to 0.06 and stays, while the one at 1.9 starts at 1.74 and is
        // dropped. The factor 1.6 leaves room for the veil, whose wobble can stretch it to about
        // 1.39 radii.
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

// Scatters stars over a unit tile, with the same vertical wrapping and aspect correction as the
// nebula tile, so the two can share one shape.
ShapeRef StarTile(const char* name, std::uint32_t seed, int count, float maxSize, float aspect, Color tint,
                  const ShapeRef& under) {
    Shape sh(name);
    // The parts of the other tile go in first, so the stars lie over it. Without one the tile
    // holds stars alone.
    if (under)
        for (const ShapePart& p : under->Parts())
            sh.Add(p);
    Hash h(seed);
    for (int i = 0; i < count; ++i) {
        // Braces evaluate from left to right, so x takes the first number and y the second.
        const Vec2 c{h.Next(), h.Next()};
        // Multiplying three numbers favours small stars: three draws of 0.5 give 0.125 and a size
        // of about 0.34 of the maximum. The smallest is a quarter of it.
        const float size = maxSize * (0.25f + 0.75f * h.Next() * h.Next() * h.Next());
        const float b = 0.4f + 0.6f * h.Next();
        // One draw picks the colour: below 0.25 tinted, up to 0.35 warm, otherwise white. A draw
        // of 0.3 gives a warm star.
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
            // Passing 0.7 of the maximum takes a product above 0.6 from the three draws, which
            // about three stars in two hundred reach.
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

namespace {
// Half of a tilted elliptic ring band (the far or the near half), for planet rings and accretion discs.
std::vector<Vec2> RingBand(bool front, float outer, float inner, float flatten, float tilt) {
    // Follows the outer edge through half a turn and returns along the inner one, so the band
    // closes without crossing itself. The front half starts at pi, where the sine is negative, and
    // so is the lower half before tilting.
    std::vector<Vec2> pts;
    const int n = 40;
    for (int i = 0; i <= n; ++i) {
        const float a = (front ? kPi : 0) + kPi * float(i) / float(n);
        pts.push_back({std::cos(a) * outer, std::sin(a) * outer * flatten});
    }
    for (int i = n; i >= 0; --i) {
        const float a = (front ? kPi : 0) + kPi * float(i) / float(n);
        pts.push_back({std::cos(a) * inner, std::sin(a) * inner * flatten});
    }
    // The tilt comes after the flattening. The other way round, the ellipse would be squashed
    // along the screen's axis and not along its own.
    const float c = std::cos(tilt), s = std::sin(tilt);
    for (Vec2& p : pts)
        p = {p.x * c - p.y * s, p.x * s + p.y * c};
    return pts;
}

// A thin quad from a to b, for cracks, struts and tails.
std::vector<Vec2> Strip(Vec2 a, Vec2 b, float halfWidth) {
    Vec2 d = b - a;
    const float l = std::sqrt(d.x * d.x + d.y * d.y);
    // Two equal points have no direction, and dividing by their distance would fail. The result is
    // then a triangle without area.
    if (l <= 0) return {a, a, a};
    // The normal, scaled to half the width. From (0,0) to (1,0) with 0.04 it is (0,0.04), so the
    // quad spans y -0.04 to 0.04.
    const Vec2 n{-d.y / l * halfWidth, d.x / l * halfWidth};
    return {a + n, b + n, b - n, a - n};
}
} // namespace

// Paints a planet of radius 1 in layers: far half of the ring, glow, body, surface detail, night,
// city lights, lit rim, near half of the ring. All detail draws from one stream, so changing the
// number of bands also moves the craters and everything after them.
ShapeRef Planet(const PlanetLook& k) {
    Shape sh("Planet");
    Hash h(k.seed);
    const Vec2 lightDir{0.75f, 0.65f}; // the light comes from the upper right; the actor's angle turns it
    const Color dark = Mix(k.body, Color::Black(), 0.75f);
    const bool ringed = k.ring.a > 0;
    if (ringed)
        sh.Add(Shape::Part(RingBand(false, 2.1f, 1.45f, 0.2f, k.ringTilt), k.ring.WithAlpha(k.ring.a * 0.55f)))
            .Gradient({1, 0}, k.ring.WithAlpha(0.1f), k.ring);
    if (k.glow > 0) sh.Add(Soft(Shape::Circle(1.35f, 48), k.light.WithAlpha(k.glow))).Additive();
    sh.Add(Shape::Part(Shape::Circle(1.0f, 72), k.body)).Gradient(lightDir, dark, Mix(k.body, k.light, 0.2f));
    // cloud bands, kept inside the disc by their half widths
    for (int i = 0; i < k.bands; ++i) {
        // Places the bands evenly from top to bottom, with a small shift. Four bands lie near y
        // 0.615, 0.205, -0.205 and -0.615.
        const float y = 0.82f - 1.64f * (float(i) + 0.5f) / float(k.bands) + h.Range(-0.04f, 0.04f);
        // Half the disc's width at this height, slightly reduced: about 0.76 at y 0.615.
        const float hw = std::sqrt(std::max(0.0f, 1 - y * y)) * 0.96f;
        const Color c = i % 2 ? Mix(k.body, Color::Black(), 0.45f) : Mix(k.body, k.light, 0.5f);
        sh.Add(Soft(Offset(Shape::Ellipse(hw, 0.05f + 0.05f * h.Next(), 40), {0, y}), c.WithAlpha(0.55f)));
    }
    // An odd seed adds one bright oval spot to a banded planet. An even seed draws none and takes
    // no numbers for it.
    if (k.bands > 0 && k.seed % 2) {
        const Vec2 at{h.Range(-0.4f, 0.3f), h.Range(-0.45f, -0.1f)};
        sh.Add(Soft(Offset(Shape::Ellipse(0.2f, 0.09f, 20), at), Mix(k.body, k.light, 0.7f).WithAlpha(0.6f)));
    }
    for (int i = 0; i < k.craters; ++i) {
        const float a = h.Range(0, 2 * kPi), d = h.Range(0.05f, 0.75f);
        // Craters shrink towards the edge. The outermost, at 0.75, has a radius of at most 0.133,
        // so it ends inside the disc.
        const float r = h.Range(0.06f, 0.19f) * (1 - d * 0.4f);
        const Vec2 at{std::cos(a) * d, std::sin(a) * d};
        sh.Add(Soft(Offset(Shape::Ellipse(r, r * 0.85f, 16), at), Mix(k.body, Color::Black(), 0.55f).WithAlpha(0.75f)));
        sh.Add(Soft(Offset(Shape::Ellipse(r * 0.6f, r * 0.35f, 12), at + lightDir * (r * 0.55f)),
                    Mix(k.body, k.light, 0.6f).WithAlpha(0.45f)));
    }
    // weather: soft white swirls, stretched along the rotation
    for (int i = 0; i < k.clouds; ++i) {
        // The square root spreads the swirls evenly over the area; a plain draw would crowd the
        // middle. A draw of 0.25 gives 0.4, half of the greatest distance.
        const float a = h.Range(0, 2 * kPi), d = std::sqrt(h.Next()) * 0.8f;
        const Vec2 at{std::cos(a) * d, std::sin(a) * d};
        const float r = h.Range(0.08f, 0.22f) * (1 - d * 0.5f);
        sh.Add(Soft(Offset(Blob(h, {r * 2.2f, r * 0.6f}, 16, 0.5f), at), Color(1, 1, 1, h.Range(0.3f, 0.55f))));
    }
    // glowing cracks: short random walks across the surface
    for (int i = 0; i < k.cracks; ++i) {
        Vec2 p{h.Range(-0.6f, 0.6f), h.Range(-0.6f, 0.6f)};
        float dir = h.Range(0, 2 * kPi);
        // Each step turns a little and starts where the last one ended. A crack stops early when
        // its next point would pass radius 0.94, and its start, at most 0.85 from the centre, is
        // always within that.
        for (int step = 0; step < 5; ++step) {
            dir += h.Range(-0.8f, 0.8f);
            Vec2 q = p + Vec2{std::cos(dir), std::sin(dir)} * h.Range(0.1f, 0.22f);
            if (q.x * q.x + q.y * q.y > 0.88f) break;
            // A thin bright core, with a wider faint strip over it as its glow.
            sh.Add(Shape::Part(Strip(p, q, 0.008f), k.glowColor.WithAlpha(0.85f))).Additive();
            sh.Add(Soft(Strip(p, q, 0.04f), k.glowColor.WithAlpha(0.25f))).Additive();
            p = q;
        }
    }
    // the night side: a dark veil thickening away from the light, twice over for a thin crescent
    sh.Add(Shape::Part(Shape::Circle(1.0f, 72), Color::Black()))
        .Gradient(lightDir, Color::Black().WithAlpha(std::min(k.night, 0.8f)), Color::Black().WithAlpha(0));
    // The first veil stops at 0.8, and darker nights add a second. At 0.9 the veils have 0.8 and
    // 0.6 at the dark edge, leaving 0.2 * 0.4, or 8 percent, of the surface showing.
    if (k.night > 0.8f)
        sh.Add(Shape::Part(Shape::Circle(1.0f, 72), Color::Black()))
            .Gradient(lightDir, Color::Black().WithAlpha(k.night - 0.3f), Color::Black().WithAlpha(0));
    // city lights, only where it is night
    for (int i = 0; i < k.cities; ++i) {
        Vec2 c;
        // Draws until a point lies far enough from the light: (-0.5, -0.2) gives about -0.5 and is
        // taken. Eight tries bound the work, and the last draw stands if none fits.
        for (int tries = 0; tries < 8; ++tries) {
            const float a = h.Range(0, 2 * kPi), d = std::sqrt(h.Next()) * 0.9f;
            c = {std::cos(a) * d, std::sin(a) * d};
            if (c.x * lightDir.x + c.y * lightDir.y < -0.15f) break;
        }
        const float s = k.citySize;
        sh.Add(Soft(Offset(Shape::Ellipse(0.045f * s, 0.032f * s, 14), c), k.cityColor.WithAlpha(0.2f))).Additive();
        // Three to seven dots for each city.
        const int dots = 3 + int(h.Next() * 5);
        for (int j = 0; j < dots; ++j) {
            const Vec2 at = c + Vec2{h.Range(-0.04f, 0.04f), h.Range(-0.03f, 0.03f)} * s;
            // Dots beyond radius 0.97 are left out, so no light hangs over the planet's edge.
            if (at.x * at.x + at.y * at.y > 0.94f) continue;
            sh.Add(Shape::Part(Offset(Shape::Circle(h.Range(0.004f, 0.009f) * s, 6), at),
                               k.cityColor.WithAlpha(h.Range(0.5f, 0.9f))))
                .Additive();
        }
    }
    // lit rim on the side facing the light
    std::vector<Vec2> rim;
    // The rim runs from about -20 to 100 degrees, centred near the light's 41 degrees. It goes out
    // along radius 1 and back along a smaller arc shifted towards the light.
    for (int i = 0; i <= 30; ++i) {
        const float a = -0.35f + 2.1f * float(i) / 30.0f;
        rim.push_back({std::cos(a), std::sin(a)});
    }
    for (int i = 30; i >= 0; --i) {
        const float a = -0.35f + 2.1f * float(i) / 30.0f;
        rim.push_back({std::cos(a) * 0.94f + 0.03f, std::sin(a) * 0.94f + 0.02f});
    }
    sh.Add(Shape::Part(rim, k.light.WithAlpha(0.55f))).Additive();
    // Radii, flattening and tilt must equal those of the far half, or the ring breaks where the
    // halves meet. Being drawn last, this half passes in front of the disc.
    if (ringed)
        sh.Add(Shape::Part(RingBand(true, 2.1f, 1.45f, 0.2f, k.ringTilt), k.ring))
            .Gradient({1, 0}, k.ring.WithAlpha(0.3f), k.ring);
    return Share(std::move(sh));
}

// Builds a long belt of rocks or of wreckage, both on the same curved line and over the same dust.
// The length must not be zero, as the curve divides by half of it.
ShapeRef Field(const FieldLook& k) {
    Shape sh(k.wreckage ? "WreckField" : "AsteroidBelt");
    Hash h(k.seed);
    const float half = k.length / 2;
    // The height of the belt's middle line, a parabola: zero at the centre, a quarter of the curve
    // value halfway out and all of it at the ends.
    auto along = [&](float x) { return k.curve * (x / half) * (x / half); };
    // the dust the pieces sit in
    for (int i = 0; i < 6; ++i) {
        // Six ovals stand in the middle of six equal slots. Each reaches a seventh of the length
        // to either side, more than half a slot, so neighbours overlap into one haze.
        const float x = -half + k.length * (float(i) + 0.5f) / 6;
        sh.Add(Soft(Offset(Shape::Ellipse(k.length / 7, k.width * 0.9f, 24), {x, along(x)}),
                    k.dust.WithAlpha(k.dust.a * h.Range(0.6f, 1.0f))))
            .Additive();
    }
    const Color shadow = Mix(k.dark, Color::Black(), 0.5f);
    for (int i = 0; i < k.count; ++i) {
        const float x = h.Range(-half, half);
        // Two draws added together are densest in the middle, so the belt thins out towards its
        // edges at plus and minus the width.
        const float spread = (h.Next() + h.Next() - 1) * k.width;
        const Vec2 at{x, along(x) + spread};
        // mostly small, a few big ones up front
        // far away: small enough never to pass for a rock in play
        const float r = 0.02f + 0.11f * h.Next() * h.Next() * h.Next();
        if (k.wreckage) {
            std::vector<Vec2> pts;
            const int n = 4 + int(h.Next() * 3);
            const float a0 = h.Range(0, 2 * kPi);
            // Each corner may stray 0.3 radians. Even with six corners, about 1.05 apart,
            // neighbours keep their order, so the outline does not cross itself.
            for (int j = 0; j < n; ++j) {
                const float a = a0 + 2 * kPi * float(j) / float(n) + h.Range(-0.3f, 0.3f);
                const float rr = r * h.Range(0.5f, 1.3f);
                pts.push_back(at + Vec2{std::cos(a) * rr * 1.6f, std::sin(a) * rr * 0.8f});
            }
            sh.Add(Shape::Part(pts, k.dark)).Gradient({0.3f, 1}, shadow, k.dark).Outline(r * 0.08f, k.light.WithAlpha(0.6f));
            if (h.Next() < 0.3f)
                sh.Add(Soft(Offset(Shape::Circle(r * 0.5f, 8), at), k.light.WithAlpha(0.6f))).Additive();
        } else {
            const std::vector<Vec2> outline = Offset(Blob(h, {r, r * 0.8f}, 8, 0.6f), at);
            sh.Add(Shape::Part(outline, k.dark)).Gradient({0.6f, 0.8f}, shadow, k.light);
            // Only the larger rocks get a lit edge, about one in twenty. It reuses the outline, so
            // it fits the body exactly.
            if (r > 0.07f) sh.Add(Shape::Part(outline, k.light)).NoFill().Outline(r * 0.06f, k.light.WithAlpha(0.45f));
        }
    }
    return Share(std::move(sh));
}

// Layers glowing puffs, a bright core, dark lanes and stars along a horizontal band. The lanes are
// not additive, so they darken the glow beneath them, and the stars come last to stay bright.
ShapeRef NebulaBand(std::uint32_t seed, Color a, Color b, float length, float width) {
    Shape sh("NebulaBand");
    Hash h(seed);
    const int n = 9;
    for (int i = 0; i < n; ++i) {
        const float x = -length / 2 + length * (float(i) + h.Next()) / float(n);
        // The seed shifts the phase of the wave. The stars below repeat this formula and have to
        // change with it, or they leave the band.
        const float y = std::sin(x * 1.3f + float(seed)) * width * 0.4f;
        const Color c = (i % 2 ? a : b).WithAlpha(h.Range(0.22f, 0.36f));
        sh.Add(Soft(Offset(Blob(h, {length / 6, width * h.Range(0.6f, 1.0f)}, 24, 0.5f), {x, y}), c)).Additive();
    }
    sh.Add(Soft(Shape::Ellipse(length * 0.42f, width * 0.16f, 40), Mix(a, Color::White(), 0.5f).WithAlpha(0.32f)))
        .Additive();
    // dark lanes of dust across the glow
    for (int i = 0; i < 3; ++i) {
        const Vec2 at{h.Range(-length * 0.35f, length * 0.35f), h.Range(-width * 0.2f, width * 0.2f)};
        sh.Add(Soft(Offset(Blob(h, {length / 9, width * 0.18f}, 18, 0.6f), at), Color(0, 0, 0, 0.45f)));
    }
    for (int i = 0; i < 46; ++i) {
        const float x = h.Range(-length / 2, length / 2);
        const Vec2 at{x, std::sin(x * 1.3f + float(seed)) * width * 0.4f + (h.Next() + h.Next() - 1) * width * 0.7f};
        const float r = h.Range(0.006f, 0.018f);
        sh.Add(Shape::Part(Offset(Shape::Circle(r, 6), at), Mix(Color::White(), a, 0.3f).WithAlpha(h.Range(0.5f, 1))))
            .Additive();
    }
    return Share(std::move(sh));
}

// Draws a comet with its head at the origin and its tails towards positive y.
ShapeRef GreatComet(Color head, Color tail) {
    Shape sh("GreatComet");
    // the dust tail curves and fans out; the ion tail stays straight and thin
    auto wedge = [&](float len, float spread, float bend, Color c) {
        // Goes out along one edge and back along the other. The bend shifts both edges alike, so
        // it curves the tail without widening it: with spread 0.55 and bend 0.6 the tip runs from
        // x -0.01 to 1.21.
        std::vector<Vec2> pts;
        std::vector<Color> cols;
        const int n = 14;
        for (int i = 0; i <= n; ++i) {
            const float t = float(i) / float(n);
            pts.push_back({-0.06f - spread * t + bend * t * t, len * t});
            cols.push_back(c.WithAlpha(c.a * (1 - t)));
        }
        for (int i = n; i >= 0; --i) {
            const float t = float(i) / float(n);
            pts.push_back({0.06f + spread * t + bend * t * t, len * t});
            cols.push_back(c.WithAlpha(c.a * (1 - t)));
        }
        ShapePart p = Shape::Part(std::move(pts), c);
        // One colour for each point, in the same order, fading from full strength at the head to
        // nothing at the tip.
        p.colors = std::move(cols);
        sh.Add(std::move(p)).Additive();
    };
    wedge(3.4f, 0.55f, 0.6f, tail.WithAlpha(0.3f));
    wedge(2.6f, 0.22f, 0.35f, Mix(tail, Color::White(), 0.3f).WithAlpha(0.35f));
    wedge(4.2f, 0.04f, 0.0f, Mix(head, Color::White(), 0.2f).WithAlpha(0.4f));
    sh.Add(Soft(Shape::Circle(0.45f, 24), head.WithAlpha(0.45f))).Additive();
    sh.Add(Soft(Shape::Circle(0.16f, 16), Mix(head, Color::White(), 0.6f))).Additive();
    sh.Add(Shape::Part(Shape::Circle(0.05f, 12), Color::White()));
    return Share(std::move(sh));
}

// Draws a ring gate of radius 1.2: a wide dark stroke with a thin trim line on it, then eight
// blocks 45 degrees apart.
ShapeRef Gate(Color hull, Color trim, Color field) {
    Shape sh("Gate");
    const Color dark = Mix(hull, Color::Black(), 0.6f);
    sh.Add(Soft(Shape::Circle(1.05f, 56), field.WithAlpha(0.22f))).Additive();
    sh.Add(Soft(Shape::Ellipse(0.7f, 0.18f, 32), field.WithAlpha(0.2f))).Additive();
    sh.Add(Shape::Part(Shape::Circle(1.2f, 72), hull)).NoFill().Outline(0.2f, dark);
    sh.Add(Shape::Part(Shape::Circle(1.2f, 72), hull)).NoFill().Outline(0.05f, trim.WithAlpha(0.7f));
    for (int i = 0; i < 8; ++i) {
        const float a = kPi / 4 * float(i);
        const Vec2 d{std::cos(a), std::sin(a)};
        std::vector<Vec2> block = Shape::Box(0.34f, 0.2f);
        // Turns the block so that its height points outwards. For the first one, d is (1,0) and
        // (x,y) becomes (y,-x), so the 0.34 side runs along the ring.
        for (Vec2& p : block)
            p = Vec2{p.x * d.y + p.y * d.x, -p.x * d.x + p.y * d.y} + d * 1.2f;
        sh.Add(Shape::Part(block, hull)).Gradient(d, dark, hull).Outline(0.02f, trim);
        sh.Add(Soft(Offset(Shape::Circle(0.1f, 10), d * 1.2f), trim)).Additive();
    }
    return Share(std::move(sh));
}

// The black disc goes between the two halves of the glowing one, covering the far half's middle
// while the near half passes over it. Both halves need the same radii, flattening and tilt.
ShapeRef BlackHole(Color hot, Color cool) {
    Shape sh("BlackHole");
    sh.Add(Soft(Shape::Circle(2.0f, 48), cool.WithAlpha(0.25f))).Additive();
    sh.Add(Shape::Part(RingBand(false, 2.3f, 0.8f, 0.24f, 0.18f), hot)).Gradient({1, 0}, cool.WithAlpha(0.5f), hot).Additive();
    // light bent over the top of the hole
    std::vector<Vec2> arc;
    // The arc's inner edge tops out at 0.67, just above the black disc's 0.62, so the arc stays
    // visible.
    for (int i = 0; i <= 30; ++i) {
        const float a = kPi * float(i) / 30;
        arc.push_back({std::cos(a) * 0.95f, std::sin(a) * 0.8f + 0.05f});
    }
    for (int i = 30; i >= 0; --i) {
        const float a = kPi * float(i) / 30;
        arc.push_back({std::cos(a) * 0.72f, std::sin(a) * 0.62f + 0.05f});
    }
    sh.Add(Shape::Part(arc, hot.WithAlpha(0.6f))).Additive();
    sh.Add(Shape::Part(Shape::Circle(0.62f, 56), Color::Black())).Hard();
    sh.Add(Shape::Part(Shape::Circle(0.64f, 56), hot)).NoFill().Outline(0.035f, Mix(hot, Color::White(), 0.5f));
    sh.Add(Shape::Part(RingBand(true, 2.3f, 0.8f, 0.24f, 0.18f), hot)).Gradient({1, 0}, cool.WithAlpha(0.6f), hot).Additive();
    return Share(std::move(sh));
}

// The seed moves only the welding sparks; trusses, hull and lamps are the same in every yard.
ShapeRef Shipyard(std::uint32_t seed, Color hull, Color trim, Color lights) {
    Shape sh("Shipyard");
    Hash h(seed);
    const Color dark = Mix(hull, Color::Black(), 0.6f);
    // two long trusses with the hull of a ship between them
    for (float y : {0.55f, -0.55f}) {
        sh.Add(Shape::Part(Offset(Shape::Box(4.2f, 0.1f), {0, y}), dark)).Outline(0.015f, trim.WithAlpha(0.5f));
        sh.Add(Shape::Part(Offset(Shape::Box(4.2f, 0.1f), {0, y + (y > 0 ? 0.22f : -0.22f)}), dark));
        // The struts run from the inner beam to the outer one, and every third carries a lamp,
        // five to a truss.
        for (int i = 0; i < 14; ++i) {
            const float x = -2.05f + 0.3f * float(i);
            const float y2 = y + (y > 0 ? 0.22f : -0.22f);
            sh.Add(Shape::Part(Strip({x, y}, {x + 0.3f, y2}, 0.012f), dark));
            if (i % 3 == 0) sh.Add(Soft(Offset(Shape::Circle(0.05f, 8), {x, y}), lights)).Additive();
        }
    }
    std::vector<Vec2> ship = {{-1.6f, 0},     {-1.2f, 0.3f}, {0.9f, 0.34f},  {1.5f, 0.12f},
                              {1.7f, 0},      {1.5f, -0.12f}, {0.9f, -0.34f}, {-1.2f, -0.3f}};
    sh.Add(Shape::Part(ship, hull)).Gradient({0.2f, 1}, dark, hull).Outline(0.02f, trim.WithAlpha(0.6f));
    for (int i = 0; i < 6; ++i) {
        // Ribs and clamps share this x. The clamps span 0.3 to 0.5, from the hull to the near edge
        // of the truss.
        const float x = -1.1f + 0.42f * float(i);
        sh.Add(Shape::Part(Offset(Shape::Box(0.05f, 0.5f), {x, 0}), dark.WithAlpha(0.7f)));
        // clamps from the trusses to the hull
        sh.Add(Shape::Part(Strip({x, 0.3f}, {x, 0.5f}, 0.02f), trim.WithAlpha(0.5f)));
        sh.Add(Shape::Part(Strip({x, -0.3f}, {x, -0.5f}, 0.02f), trim.WithAlpha(0.5f)));
    }
    // welding sparks
    for (int i = 0; i < 3; ++i)
        sh.Add(Soft(Offset(Shape::Circle(0.12f, 10), {h.Range(-1, 1), h.Range(-0.25f, 0.25f)}), Color(1, 0.95f, 0.8f, 0.8f)))
            .Additive();
    return Share(std::move(sh));
}
// Uses no random numbers, so equal colours give the same station.
ShapeRef Station(Color hull, Color trim, Color lights) {
    Shape sh("Station");
    const Color dark = Mix(hull, Color::Black(), 0.6f);
    // outer ring with spokes
    sh.Add(Shape::Part(Shape::Circle(1.55f, 64), hull)).NoFill().Outline(0.22f, dark);
    sh.Add(Shape::Part(Shape::Circle(1.55f, 64), hull)).NoFill().Outline(0.08f, hull);
    for (int i = 0; i < 6; ++i) {
        // The offset of about 15 degrees keeps the spokes clear of the upright spire. The pods are
        // moved but not turned, so all stay level.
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
    // Comes after the hub, which covers the inner ends of the spokes, and before the lamp, which
    // has to lie over the spire.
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
    // The seed affects only how bright the four lights along the hull are; the hull itself is
    // fixed.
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

// Layers two halos, rays, a body of radius 1 and a last glow over its edge.
ShapeRef Star(Color core, Color corona) {
    Shape sh("Sun");
    sh.Add(Soft(Shape::Circle(3.2f, 48), corona.WithAlpha(0.22f))).Additive();
    sh.Add(Soft(Shape::Circle(1.9f, 48), corona.WithAlpha(0.45f))).Additive();
    // A fixed seed, so every star has the same rays and only the colours differ.
    Hash h(3);
    for (int i = 0; i < 20; ++i) {
        const float a = 2 * kPi * float(i) / 20 + h.Range(-0.12f, 0.12f);
        const Vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
        const float l = h.Range(1.4f, 2.3f);
        ShapePart ray =
            Shape::Part({d * 0.85f + n * 0.09f, d * l, d * 0.85f - n * 0.09f}, corona.WithAlpha(0.2f));
        // The colours follow the ray's three points: faint at both base corners, clear at the tip.
        // The base lies at 0.85, where the body drawn later covers it.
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
    // Kept for the lit edge added last; a second Blob call would give another outline that did not
    // fit.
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
    // The length and width also size the glow, so it fits the shard for each seed.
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
    // Each corner moves by up to 0.03 on both axes, so plates differ while keeping the notch on
    // their right side.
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
        // Braces are 0.11 apart and lean by as much, so the top of one meets the foot of the next
        // in a zigzag line.
        const float x = -0.22f + 0.11f * float(i);
        sh.Add(Shape::Part({{x, 0}, {x + 0.015f, 0}, {x + 0.11f, 0.12f}, {x + 0.095f, 0.12f}},
                           Mix(color, Color::Black(), 0.3f)));
    }
    return Share(std::move(sh));
}

ShapeRef Comet(Color head, Color tail) {
    Shape sh("Comet");
    ShapePart t = Shape::Part({{-0.04f, 0}, {0, 0.6f}, {0.04f, 0}}, tail);
    // In the order of the points: the tail starts at 0.6 on both sides of the head and fades out
    // at the tip.
    t.colors = {tail.WithAlpha(0.6f), tail.WithAlpha(0), tail.WithAlpha(0.6f)};
    sh.Add(std::move(t)).Additive();
    sh.Add(Soft(Shape::Circle(0.09f, 14), head.WithAlpha(0.7f))).Additive();
    sh.Add(Shape::Part(Shape::Circle(0.025f, 10), Color::White()));
    return Share(std::move(sh));
}

} // namespace scenery::art
