/*
 * Draws the combat pictures in code, as vector shapes put together from gradient, outline and
 * additive parts. Each function adds its parts from the back to the front and returns a shared
 * shape. Shapes with parameters go through a cache keyed by those parameters, while fixed ones
 * live in a local static, so asking again is cheap and gives the same object. The ship functions
 * all read one table of looks, and the engine and mount positions they report must be kept in step
 * with the hull outlines by hand.
 */
#include "game/content/combat/CombatArt.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "game/content/style/ShapeKit.h"

namespace combat::art {

using namespace engine;

Color C(std::uint32_t rgb, float a) {
    return Color::Rgb(rgb, a);
}

namespace {
using shapekit::MirrorX;
using shapekit::Share;

// Works on its own copy of the points, so an outline can be reused at several places.
std::vector<Vec2> Move(std::vector<Vec2> pts, Vec2 d) {
    for (auto& p : pts) p += d;
    return pts;
}
std::vector<Vec2> Rotated(std::vector<Vec2> pts, float deg) {
    const float c = std::cos(deg * kDeg2Rad), s = std::sin(deg * kDeg2Rad);
    // Both coordinates are computed from the old p before it is assigned. Positive angles turn
    // counter-clockwise: (1, 0) turned by 90 becomes (0, 1).
    for (auto& p : pts) p = {p.x * c - p.y * s, p.x * s + p.y * c};
    return pts;
}
// Blends each channel in a straight line, with t = 0 giving a and t = 1 giving b. The alpha is set
// separately and is not blended.
Color Mix(std::uint32_t a, std::uint32_t b, float t, float alpha = 1) {
    const Color x = C(a), y = C(b);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, alpha};
}

// Shapes keyed by a name and a number, made once.
template <class F> ShapeRef Cached(const std::string& key, F make) {
    // Being inside a template, this map exists once for each type of F. Every lambda has its own
    // type, so each calling function gets its own map, and the name prefix in a key is not what
    // keeps them apart.
    static std::map<std::string, ShapeRef> cache;
    // The key alone decides a hit. It must therefore include every value that changes the drawing;
    // otherwise the first shape made would be returned for the others too.
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    ShapeRef s = make();
    cache.emplace(key, s);
    return s;
}

// Adds a part and its mirror image with the same colours, so callers describe the right side only.
// An outline of 0 skips the edge, and the edge colour passed along is then ignored.
void Pair(Shape& sh, const std::vector<Vec2>& right, Color fill, Color a, Color b, float outline, Color edge) {
    for (const auto& pts : {right, MirrorX(right)}) {
        auto& p = sh.Add(Shape::Part(pts, fill)).Gradient({0, 1}, a, b);
        if (outline > 0) p.Outline(outline, edge);
    }
}

const std::vector<ShipLook>& Looks() {
    // The order of the rows is part of the contract: a ship's index in the library selects its
    // row, so inserting one in the middle changes the look of the ships after it. Names must be
    // unique, because ShipHull uses them as cache keys. The number after the name is the family
    // that chooses the drawing function.
    static const std::vector<ShipLook> looks = {
        // interceptors: swept wings, blue hulls
        {"Kestrel", 0, 0xC9D8F0, 0x3C4C78, 0x5FE6FF, 0x2BC8FF, 0x1F5FD0, 1.35f, 1.65f, 0.6f, 0},
        {"Wisp", 2, 0xD8F5EA, 0x2A5A50, 0x6BFFC8, 0x7CFFE0, 0x1C9A7A, 0.9f, 1.9f, 0.2f, 0},
        {"Goshawk", 0, 0xD6E2F8, 0x33406E, 0x8FB8FF, 0x6FD0FF, 0x3446C8, 1.5f, 1.55f, 0.85f, 1},
        {"Bulwark", 1, 0xC8B8A0, 0x4A3A2A, 0xFFB347, 0xFFD27A, 0x9A5A22, 1.55f, 1.3f, 0.15f, 0},
        {"Needle", 2, 0xE8F0F0, 0x3A4A50, 0x9CF6FF, 0xB8FFFF, 0x3A8A9A, 0.75f, 2.1f, 0.0f, 1},
        {"Peregrine", 0, 0xE0E8FF, 0x2A3460, 0x7FA0FF, 0x9FD8FF, 0x2A3AA0, 1.6f, 1.75f, 1.0f, 2},
        {"Rampart", 1, 0xB8C0C8, 0x30363E, 0xFF7A3A, 0xFFC08A, 0x6A3A20, 1.7f, 1.25f, 0.3f, 1},
        {"Quicksilver", 2, 0xF0F4FF, 0x4A5070, 0xDDE6FF, 0xFFFFFF, 0x7A86B0, 1.0f, 2.0f, -0.25f, 2},
        {"Citadel", 1, 0xA8B4C0, 0x262C34, 0xFFD24A, 0xFFF0A0, 0x5A4A20, 1.85f, 1.35f, 0.05f, 2},
        {"XR-1 Aurora", 3, 0xE6D8FF, 0x3A2A6A, 0xC77CFF, 0xF0C8FF, 0x6A2AC8, 1.45f, 1.7f, 0.5f, 0},
        {"XR-2 Zenith", 3, 0xFFE8C8, 0x5A3A1A, 0xFFC857, 0xFFF2C0, 0xB0701A, 1.55f, 1.8f, 0.3f, 1},
        {"XR-3 Equinox", 3, 0xD8FFF4, 0x1A4A44, 0x55FFD0, 0xCFFFF4, 0x1A9A84, 1.6f, 1.75f, 0.7f, 2},
        {"XR-4 Eclipse", 3, 0xFFD8E8, 0x4A1A3A, 0xFF5AA8, 0xFFC8E0, 0x9A1A60, 1.7f, 1.9f, 0.45f, 3},
    };
    return looks;
}

// Swept-wing hull, nose up at y = length. Wings come first and the fuselage later, so the body
// covers the wing roots.
void Interceptor(Shape& sh, const ShipLook& k) {
    const float s = k.span, L = k.length, sw = k.sweep;
    // More sweep pulls the wing tips back. For the first row, with span 1.35 and sweep 0.6, the
    // leading tip lies at y -0.35 - 0.3 = -0.65 and the trailing one at -0.75 - 0.24 = -0.99.
    const std::vector<Vec2> wing{{0.26f, 0.4f}, {s, -0.35f - sw * 0.5f}, {s * 1.04f, -0.75f - sw * 0.4f},
                                 {s * 0.7f, -0.85f - sw * 0.2f}, {0.34f, -0.6f}};
    Pair(sh, wing, C(k.wing), C(k.hullDark), C(k.wing), 0.035f, C(k.trim, 0.9f));
    const std::vector<Vec2> fin{{s * 0.9f, -0.3f - sw * 0.45f}, {s * 0.98f, 0.1f - sw * 0.3f},
                                {s * 1.06f, -0.3f - sw * 0.4f}, {s * 1.04f, -0.75f - sw * 0.4f}};
    Pair(sh, fin, C(0xDDF6FF), C(0x6C86B8), C(0xF2FBFF), 0, Color::White());
    // Higher variants gain small fore wings, which are tucked under the hull like the main ones.
    if (k.variant >= 1) {
        const std::vector<Vec2> canard{{0.18f, 0.95f}, {0.55f, 0.6f}, {0.5f, 0.5f}, {0.2f, 0.62f}};
        Pair(sh, canard, C(k.wing), C(k.hullDark), C(k.trim), 0.025f, C(k.trim, 0.8f));
    }
    // The nozzles are at x -0.24 and 0.24, the same values EnginePosition returns for this family;
    // move both together or the flames will leave the nozzles.
    for (float x : {-0.24f, 0.24f})
        sh.Add(Shape::Part(Move(Shape::Rounded(0.22f, 0.5f, 0.06f), {x, -0.98f}), C(0x1A2033)))
            .Outline(0.025f, C(k.trim, 0.8f));
    // The right half from nose to tail, starting and ending on the centre line so that the
    // mirrored outline closes. The length scales the front points alone; the tail is fixed, which
    // is why engine positions need no length.
    const auto hull = Shape::Mirrored(
        {{0, L}, {0.14f, L * 0.79f}, {0.27f, 0.55f}, {0.36f, -0.15f}, {0.33f, -0.85f}, {0.17f, -1.12f}, {0, -1.0f}});
    sh.Add(Shape::Part(hull, C(k.hull))).Gradient({0, 1}, C(k.hullDark), C(k.hull)).Outline(0.03f, C(k.trim, 0.9f));
    sh.Add(Shape::Part({{0, L * 0.73f}, {0.05f, 0.9f}, {0.06f, -0.7f}, {0, -0.85f}, {-0.06f, -0.7f}, {-0.05f, 0.9f}},
                       C(k.trim)))
        .Additive();
}

// Broad, heavy hull. Wings and sponsons are measured in fractions of the span, while the fuselage
// has a fixed width.
void Gunship(Shape& sh, const ShipLook& k) {
    const float s = k.span, L = k.length;
    // broad shoulders with gun sponsons and a stepped tail
    const std::vector<Vec2> wing{{0.4f, 0.5f},  {s * 0.85f, 0.3f},  {s, -0.1f},   {s, -0.7f},
                                 {s * 0.7f, -0.95f}, {0.5f, -0.8f}};
    Pair(sh, wing, C(k.wing), C(k.hullDark), C(k.wing), 0.04f, C(k.trim, 0.85f));
    const std::vector<Vec2> sponson{{s * 0.62f, 0.75f}, {s * 0.78f, 0.75f}, {s * 0.8f, -0.2f}, {s * 0.6f, -0.2f}};
    Pair(sh, sponson, C(0x2A2E36), C(0x1A1C22), C(0x4A505C), 0.03f, C(k.trim, 0.8f));
    // A light on each sponson, at 0.7 of the span: the middle between its front edges at 0.62 and
    // 0.78.
    for (float side : {-1.0f, 1.0f})
        sh.Add(Shape::Part(Move(Shape::Circle(0.07f, 12), {side * s * 0.7f, 0.7f}), C(k.trim))).Additive();
    if (k.variant >= 1) {
        const std::vector<Vec2> armour{{0.42f, 0.2f}, {s * 0.6f, 0.1f}, {s * 0.6f, -0.4f}, {0.45f, -0.5f}};
        Pair(sh, armour, C(k.hull), C(k.hullDark), C(k.hull), 0.025f, C(k.trim, 0.6f));
    }
    for (float x : {-0.55f, -0.2f, 0.2f, 0.55f}) {
        // The basic variant drops the outer pair and keeps two nozzles. EngineCount makes the same
        // choice, 2 for variant 0 and 4 above it, so the two conditions must change together.
        if (k.variant == 0 && std::abs(x) > 0.5f) continue;
        sh.Add(Shape::Part(Move(Shape::Rounded(0.28f, 0.45f, 0.05f), {x, -1.0f}), C(0x1A1C22)))
            .Outline(0.03f, C(k.trim, 0.8f));
    }
    const auto hull = Shape::Mirrored({{0, L}, {0.22f, L * 0.85f}, {0.45f, 0.6f}, {0.52f, -0.2f}, {0.46f, -0.95f},
                                       {0.25f, -1.15f}, {0, -1.05f}});
    sh.Add(Shape::Part(hull, C(k.hull))).Gradient({0, 1}, C(k.hullDark), C(k.hull)).Outline(0.035f, C(k.trim, 0.9f));
    sh.Add(Shape::Part(Move(Shape::Beveled(0.5f, 0.7f, 0.12f), {0, -0.3f}), C(k.hullDark, 0.7f)))
        .Outline(0.02f, C(k.trim, 0.6f));
}

// Narrow hull with short blades, a tail pair and a single nozzle on the centre line.
void Dart(Shape& sh, const ShipLook& k) {
    const float s = k.span, L = k.length, sw = k.sweep;
    // a needle with small forward- or back-swept blades and a long tail fin
    const std::vector<Vec2> blade{{0.14f, 0.1f}, {s, -0.2f + sw}, {s * 0.95f, -0.45f + sw}, {0.16f, -0.5f}};
    Pair(sh, blade, C(k.wing), C(k.hullDark), C(k.wing), 0.03f, C(k.trim, 0.9f));
    const std::vector<Vec2> tail{{0.1f, -0.7f}, {0.55f, -1.25f}, {0.45f, -1.35f}, {0.1f, -1.1f}};
    Pair(sh, tail, C(k.wing), C(k.hullDark), C(k.trim), 0.025f, C(k.trim, 0.8f));
    if (k.variant >= 1) {
        const std::vector<Vec2> winglet{{0.12f, 0.9f}, {0.38f, 0.55f}, {0.14f, 0.6f}};
        Pair(sh, winglet, C(k.trim), C(k.wing), C(k.trim), 0, Color::White());
    }
    // The one nozzle matches the single engine that EngineCount and EnginePosition give for family
    // 2.
    sh.Add(Shape::Part(Move(Shape::Rounded(0.2f, 0.45f, 0.07f), {0, -1.1f}), C(0x141A22))).Outline(0.025f, C(k.trim));
    const auto hull =
        Shape::Mirrored({{0, L}, {0.08f, L * 0.7f}, {0.17f, 0.3f}, {0.19f, -0.5f}, {0.12f, -1.25f}, {0, -1.2f}});
    sh.Add(Shape::Part(hull, C(k.hull))).Gradient({0, 1}, C(k.hullDark), C(k.hull)).Outline(0.025f, C(k.trim, 0.9f));
    sh.Add(Shape::Part({{0, L * 0.9f}, {0.03f, 0.2f}, {0, -1.0f}, {-0.03f, 0.2f}}, C(k.trim))).Additive();
}

// Two slim pods inside a ring. The ring goes in first, so vanes, pods and the joining block cover
// parts of it.
void Prototype(Shape& sh, const ShipLook& k) {
    const float s = k.span, L = k.length;
    // a split hull joined by a ring wing, glowing energy vanes
    const auto ring = Move(Shape::Ellipse(s * 0.85f, 0.55f, 48), {0, -0.35f});
    // The ring is drawn twice without a fill: a wide band in the wing colour, then a thin additive
    // line in the trim colour along its middle.
    sh.Add(Shape::Part(ring, C(k.wing))).NoFill().Outline(0.12f, C(k.wing));
    sh.Add(Shape::Part(ring, C(k.trim))).NoFill().Outline(0.035f, C(k.trim, 0.9f)).Additive();
    const std::vector<Vec2> vane{{0.3f, 0.3f}, {s, -0.1f - k.sweep * 0.5f}, {s * 1.05f, -0.45f - k.sweep * 0.4f},
                                 {0.35f, -0.4f}};
    Pair(sh, vane, C(k.wing), C(k.hullDark), C(k.wing), 0.03f, C(k.trim, 0.9f));
    // Spikes appear from variant 2, so variants 0 and 1 have the same set of parts and differ by
    // measures and colours.
    if (k.variant >= 2) {
        const std::vector<Vec2> spike{{s * 0.8f, -0.2f}, {s * 1.2f, 0.5f}, {s * 0.9f, -0.35f}};
        Pair(sh, spike, C(k.trim), C(k.wing), C(k.trim), 0, Color::White());
    }
    for (float side : {-1.0f, 1.0f}) {
        const auto pod = Shape::Mirrored({{0, L * 0.9f}, {0.12f, 0.5f}, {0.14f, -0.9f}, {0, -1.15f}});
        // The pods stand at 0.24 either side of the centre, where EnginePosition also puts this
        // family's flames.
        sh.Add(Shape::Part(Move(pod, {side * 0.24f, 0}), C(k.hull)))
            .Gradient({0, 1}, C(k.hullDark), C(k.hull))
            .Outline(0.028f, C(k.trim, 0.9f));
    }
    sh.Add(Shape::Part(Move(Shape::Beveled(0.3f, 0.9f, 0.1f), {0, 0.1f}), C(k.hullDark))).Outline(0.025f, C(k.trim));
    sh.Add(Shape::Part(Move(Shape::Circle(0.13f, 20), {0, -0.3f}), C(k.trim))).Radial(Color::White(), C(k.trim)).Additive();
}

} // namespace

int ShipLookCount() {
    return static_cast<int>(Looks().size());
}

// Wraps around the table in both directions. In C++ the remainder of a negative number is
// negative, hence the added count: with 13 rows, 13 gives 0 and -1 gives 12.
const ShipLook& ShipLookOf(int i) {
    const auto& l = Looks();
    return l[static_cast<std::size_t>(((i % ShipLookCount()) + ShipLookCount()) % ShipLookCount())];
}

// Picks the drawing function by family, then adds a cockpit common to all of them. Two indices
// that wrap to the same row get the same cached shape.
ShapeRef ShipHull(int index) {
    const ShipLook& k = ShipLookOf(index);
    return Cached("ship" + k.name, [&] {
        Shape sh(k.name);
        switch (k.family) {
        case 0: Interceptor(sh, k); break;
        case 1: Gunship(sh, k); break;
        case 2: Dart(sh, k); break;
        // Family 3 lands here, as would a value the switch doesn't know.
        default: Prototype(sh, k); break;
        }
        // The height of the cockpit depends on the family because the hulls widen at different
        // places. It is added after the hull so that it lies on top.
        const float cy = k.family == 1 ? 0.55f : (k.family == 2 ? 0.75f : 0.62f);
        sh.Add(Shape::Part(Move(Shape::Ellipse(k.family == 1 ? 0.16f : 0.11f, 0.32f, 28), {0, cy}), C(k.cockpit)))
            .Radial(C(0xF2FFFF), Mix(k.cockpit, 0x000000, 0.55f));
        // A small pale highlight, shifted left and up from the cockpit's centre to make it look
        // like curved glass.
        sh.Add(Shape::Part(Move(Shape::Ellipse(0.04f, 0.12f, 12), {-0.03f, cy + 0.1f}), C(0xFFFFFF, 0.8f)));
        return Share(std::move(sh));
    });
}

// Must agree with the nozzles drawn by the hull functions, since DressShip creates one flame for
// each engine counted here.
int EngineCount(int index) {
    const ShipLook& k = ShipLookOf(index);
    if (k.family == 1) return k.variant == 0 ? 2 : 4;
    return k.family == 2 ? 1 : 2;
}

// Gives the place of a flame in hull space. The caller keeps i from 0 to EngineCount - 1; family 1
// indexes an array with it, and the others treat everything but 0 as the right engine.
Vec2 EnginePosition(int index, int i) {
    const ShipLook& k = ShipLookOf(index);
    switch (k.family) {
    case 1: {
        const float xs4[] = {-0.55f, -0.2f, 0.2f, 0.55f};
        const float xs2[] = {-0.2f, 0.2f};
        // The count chooses the table, so a two-engine gunship uses the inner pair, the ones left
        // when Gunship skips its outer nozzles.
        return {EngineCount(index) == 4 ? xs4[i] : xs2[i], -1.25f};
    }
    case 2: return {0, -1.35f};
    case 3: return {i == 0 ? -0.24f : 0.24f, -1.2f};
    default: return {i == 0 ? -0.24f : 0.24f, -1.25f};
    }
}

// On the centre line near the nose, a little further back for gunships. The point is in hull
// space, before DressShip's scale of the body.
Vec2 WeaponMount(int index) {
    const ShipLook& k = ShipLookOf(index);
    return {0, k.family == 1 ? 0.9f : 1.0f};
}

// ---- weapons

ShapeRef WeaponBody(int family, std::uint32_t tint) {
    // The colour is drawn into the shape, so the key needs the tint as well as the family.
    return Cached("wbody" + std::to_string(family) + "_" + std::to_string(tint), [&] {
        Shape sh("WeaponBody");
        const Color dark = C(0x1C2230), edge = C(tint, 0.9f);
        switch (family) {
        case 2: // fan: a wide flared emitter
            sh.Add(Shape::Part({{-0.45f, 0.15f}, {0.45f, 0.15f}, {0.25f, -0.2f}, {-0.25f, -0.2f}}, dark))
                .Outline(0.03f, edge);
            break;
        case 3: // arc: twin coils
            for (float x : {-0.16f, 0.16f})
                sh.Add(Shape::Part(Move(Shape::Circle(0.12f, 18), {x, 0}), dark)).Outline(0.035f, edge);
            break;
        case 4: // rockets: two side pods
            for (float x : {-0.42f, 0.42f})
                sh.Add(Shape::Part(Move(Shape::Rounded(0.2f, 0.5f, 0.06f), {x, -0.1f}), dark)).Outline(0.03f, edge);
            break;
        case 5: // beam: a lens housing
            sh.Add(Shape::Part(Shape::RegularPolygon(6, 0.22f), dark)).Outline(0.035f, edge);
            break;
        case 6: // spinner: a hub for the orbiting drones
            sh.Add(Shape::Part(Shape::Circle(0.16f, 20), dark)).Outline(0.03f, edge);
            sh.Add(Shape::Part(Shape::Circle(1.05f, 48), edge)).NoFill().Outline(0.02f, C(tint, 0.25f)).Additive();
            break;
        case 7: // lance: a long focusing rail
            sh.Add(Shape::Part(Shape::Beveled(0.18f, 0.7f, 0.06f), dark)).Outline(0.03f, edge);
            break;
        // Family 1 has no case of its own and is drawn here.
        default: // pulse: a compact twin-rail gun
            sh.Add(Shape::Part(Shape::Beveled(0.34f, 0.3f, 0.08f), dark)).Outline(0.03f, edge);
            break;
        }
        // Added after the switch, so every gun body carries the same glowing dot at its centre.
        sh.Add(Shape::Part(Shape::Circle(0.06f, 12), C(tint))).Additive();
        return Share(std::move(sh));
    });
}

ShapeRef Barrel(int family, std::uint32_t tint) {
    return Cached("barrel" + std::to_string(family) + "_" + std::to_string(tint), [&] {
        Shape sh("Barrel");
        // Lances have the longest barrel at 0.5, and rockets the widest at 0.14.
        const float h = family == 7 ? 0.5f : (family == 4 ? 0.34f : 0.3f);
        const float w = family == 4 ? 0.14f : 0.08f;
        // The barrel is centred 0.3 of its height below the origin, so its front end is at -0.3h +
        // 0.5h = 0.2h. The glowing dot further down uses that same 0.2h and marks the muzzle.
        sh.Add(Shape::Part(Move(Shape::Rounded(w, h, 0.03f), {0, -h * 0.3f}), C(0x2A3040)))
            .Gradient({1, 0}, C(0x151A24), C(0x5A6478))
            .Outline(0.02f, C(tint, 0.8f));
        sh.Add(Shape::Part(Move(Shape::Circle(w * 0.55f, 10), {0, h * 0.2f}), C(tint))).Additive();
        return Share(std::move(sh));
    });
}

// A drone: a soft halo, a dark square with a bright rim, and a white core on top.
ShapeRef Orb(std::uint32_t tint) {
    return Cached("orb" + std::to_string(tint), [&] {
        Shape sh("Orb");
        sh.Add(Shape::Part(Shape::Circle(0.32f, 20), C(tint, 0.35f))).Radial(C(tint, 0.4f), C(tint, 0)).Additive();
        sh.Add(Shape::Part(Shape::RegularPolygon(4, 0.16f, 45), C(0x1C2230))).Outline(0.03f, C(tint));
        sh.Add(Shape::Part(Shape::Circle(0.06f, 10), Color::White())).Additive();
        return Share(std::move(sh));
    });
}

// ---- player shots: white cores so the level tint colours them

ShapeRef PlayerBolt() {
    // With no parameters to tell apart, a local static does the caching; the shape is drawn on the
    // first call.
    static ShapeRef s = [] {
        Shape sh("PlayerBolt");
        // The halo fades to nothing at its rim, so the additive picture shows no hard border
        // around the core.
        sh.Add(Shape::Part(Shape::Ellipse(0.16f, 0.55f, 20), Color::White().WithAlpha(0.35f)))
            .Radial(Color::White().WithAlpha(0.5f), Color::White().WithAlpha(0))
            .Additive();
        sh.Add(Shape::Part(Shape::Mirrored({{0, 0.45f}, {0.06f, 0.1f}, {0.05f, -0.35f}, {0, -0.42f}}), Color::White()))
            .Additive();
        return Share(std::move(sh));
    }();
    return s;
}

ShapeRef PlayerPellet() {
    static ShapeRef s = [] {
        Shape sh("PlayerPellet");
        sh.Add(Shape::Part(Shape::Circle(0.22f, 18), Color::White().WithAlpha(0.3f))).Radial(Color::White().WithAlpha(0.45f), Color::White().WithAlpha(0)).Additive();
        // The tip reaches 0.22 ahead and the tail 0.16 behind, so even this small shot shows its
        // direction.
        sh.Add(Shape::Part(Shape::Mirrored({{0, 0.22f}, {0.08f, 0.0f}, {0, -0.16f}}), Color::White())).Additive();
        return Share(std::move(sh));
    }();
    return s;
}

ShapeRef PlayerRocket() {
    static ShapeRef s = [] {
        Shape sh("PlayerRocket");
        // Unlike the other player shots, the body has its own grey-blue colours and a dark
        // outline, with fins that flare to 0.14 at the tail. The white flame below is the additive
        // part.
        sh.Add(Shape::Part(Shape::Mirrored({{0, 0.38f}, {0.08f, 0.2f}, {0.08f, -0.25f}, {0.14f, -0.36f}, {0, -0.3f}}),
                           C(0xE8F4FF)))
            .Gradient({1, 0}, C(0x7A8CA8), C(0xFFFFFF))
            .Outline(0.02f, C(0x0A1020));
        sh.Add(Shape::Part(Move(Shape::Ellipse(0.07f, 0.16f, 12), {0, -0.42f}), Color::White())).Additive();
        return Share(std::move(sh));
    }();
    return s;
}

ShapeRef PlayerDisc() {
    static ShapeRef s = [] {
        Shape sh("PlayerDisc");
        sh.Add(Shape::Part(Shape::Circle(0.3f, 20), Color::White().WithAlpha(0.3f))).Radial(Color::White().WithAlpha(0.4f), Color::White().WithAlpha(0)).Additive();
        // A six-pointed star rather than a plain circle, so that a turn of the disc can be seen.
        sh.Add(Shape::Part(Shape::Star(6, 0.2f, 0.11f), Color::White())).Additive();
        return Share(std::move(sh));
    }();
    return s;
}

// The flash at the end of a beam. Families 5 and 7 share it, and Bullets gives each its own size.
ShapeRef LaserEnd() {
    static ShapeRef s = [] {
        Shape sh("LaserEnd");
        sh.Add(Shape::Part(Shape::Circle(0.6f, 24), Color::White().WithAlpha(0.5f))).Radial(Color::White().WithAlpha(0.7f), Color::White().WithAlpha(0)).Additive();
        sh.Add(Shape::Part(Shape::Star(4, 0.5f, 0.08f, 45), Color::White().WithAlpha(0.9f))).Additive();
        return Share(std::move(sh));
    }();
    return s;
}

// ---- enemy shots

ShapeRef EnemyOrb(std::uint32_t body, float radius) {
    // Every layer is a multiple of the radius. For 0.2 the glow reaches 0.38, the dark rim 0.23,
    // the body 0.2 and the white core 0.09. The rim is larger than the body so that the shot
    // stands out against bright backgrounds.
    return Cached("eorb" + std::to_string(body) + "_" + std::to_string(radius), [&] {
        Shape sh("EnemyOrb");
        sh.Add(Shape::Part(Shape::Circle(radius * 1.9f, 24), C(body, 0.35f))).Radial(C(body, 0.45f), C(body, 0)).Additive();
        sh.Add(Shape::Part(Shape::Circle(radius * 1.15f, 24), C(0x1A0008)));
        sh.Add(Shape::Part(Shape::Circle(radius, 24), C(body))).Radial(Mix(body, 0xFFFFFF, 0.55f), C(body)).Hard();
        sh.Add(Shape::Part(Shape::Circle(radius * 0.45f, 16), Color::White())).Hard();
        return Share(std::move(sh));
    });
}

// The same four layers as the orb, stretched along y and at a fixed size, so the colour is the
// whole key.
ShapeRef EnemyNeedle(std::uint32_t body) {
    return Cached("eneedle" + std::to_string(body), [&] {
        Shape sh("EnemyNeedle");
        sh.Add(Shape::Part(Shape::Ellipse(0.3f, 0.6f, 24), C(body, 0.3f))).Radial(C(body, 0.4f), C(body, 0)).Additive();
        // The dark rim's half-length of 0.42 is the figure ContrastNeedle divides by; change it
        // there too.
        sh.Add(Shape::Part(Shape::Ellipse(0.17f, 0.42f, 20), C(0x1A0008)));
        sh.Add(Shape::Part(Shape::Ellipse(0.13f, 0.36f, 20), C(body))).Radial(Mix(body, 0xFFFFFF, 0.6f), C(body)).Hard();
        sh.Add(Shape::Part(Shape::Ellipse(0.05f, 0.2f, 12), Color::White())).Hard();
        return Share(std::move(sh));
    });
}

// The diamond comes from a four-sided polygon turned by 90 degrees, which puts a corner at the
// top. It has fixed orange colours, and with them no key.
ShapeRef MortarShell() {
    static ShapeRef s = [] {
        Shape sh("MortarShell");
        sh.Add(Shape::Part(Shape::Circle(0.7f, 24), C(0xFF8A1A, 0.3f))).Radial(C(0xFF8A1A, 0.4f), C(0xFF8A1A, 0)).Additive();
        sh.Add(Shape::Part(Shape::RegularPolygon(4, 0.42f, 90), C(0x1A0A00)));
        sh.Add(Shape::Part(Shape::RegularPolygon(4, 0.34f, 90), C(0xFF9A2A))).Radial(C(0xFFE0A0), C(0xFF7A00)).Hard();
        sh.Add(Shape::Part(Shape::RegularPolygon(4, 0.12f, 90), Color::White())).Hard();
        return Share(std::move(sh));
    }();
    return s;
}

namespace {
// One palette for the three high-contrast shots: black rim, yellow body, white core.
constexpr std::uint32_t kContrastRim = 0x000000, kContrastBody = 0xFFE21A, kContrastCore = 0xFFFFFF;
} // namespace

// A version without glow and in fixed colours, so only the radius is in the key. At 0.2 the rim
// reaches 0.29, the body 0.21 and the core 0.124. The rim is far thicker than that of the normal
// orb.
ShapeRef ContrastOrb(float radius) {
    return Cached("corb" + std::to_string(radius), [&] {
        Shape sh("EnemyOrbContrast");
        sh.Add(Shape::Part(Shape::Circle(radius * 1.45f, 28), C(kContrastRim))); // the outer edge keeps its soft pixel
        sh.Add(Shape::Part(Shape::Circle(radius * 1.05f, 24), C(kContrastBody))).Hard();
        sh.Add(Shape::Part(Shape::Circle(radius * 0.62f, 20), C(kContrastCore))).Hard();
        return Share(std::move(sh));
    });
}

ShapeRef ContrastNeedle(float halfLength) {
    return Cached("cneedle" + std::to_string(halfLength), [&] {
        // Scales width and length together: a half-length of 0.42 gives k = 1, and 0.84 doubles
        // every layer. The rim extends past the requested length, to 0.52 at k = 1.
        const float k = halfLength / 0.42f; // in the proportions of the normal needle
        Shape sh("EnemyNeedleContrast");
        sh.Add(Shape::Part(Shape::Ellipse(0.27f * k, 0.52f * k, 24), C(kContrastRim))); // the outer edge keeps its soft pixel
        sh.Add(Shape::Part(Shape::Ellipse(0.16f * k, 0.41f * k, 20), C(kContrastBody))).Hard();
        sh.Add(Shape::Part(Shape::Ellipse(0.08f * k, 0.27f * k, 14), C(kContrastCore))).Hard();
        return Share(std::move(sh));
    });
}

// Built like the contrast orb with the same rim and body factors, but from turned squares and with
// a smaller core of half the radius.
ShapeRef ContrastDiamond(float radius) {
    return Cached("cdiamond" + std::to_string(radius), [&] {
        Shape sh("MortarShellContrast");
        sh.Add(Shape::Part(Shape::RegularPolygon(4, radius * 1.45f, 90), C(kContrastRim))); // the outer edge keeps its soft pixel
        sh.Add(Shape::Part(Shape::RegularPolygon(4, radius * 1.05f, 90), C(kContrastBody))).Hard();
        sh.Add(Shape::Part(Shape::RegularPolygon(4, radius * 0.5f, 90), C(kContrastCore))).Hard();
        return Share(std::move(sh));
    });
}

// Drawn with a radius of 1, so the scale it is shown at is also its radius. The fill is fainter in
// the middle than at the edge, which leaves what lies under it visible.
ShapeRef TargetMarker() {
    static ShapeRef s = [] {
        Shape sh("TargetMarker");
        sh.Add(Shape::Part(Shape::Circle(1.0f, 48), C(0xFF3A1A, 0.12f))).Radial(C(0xFF3A1A, 0.05f), C(0xFF3A1A, 0.25f));
        sh.Add(Shape::Part(Shape::Circle(0.96f, 48), C(0xFF5A2A))).NoFill().Outline(0.06f, C(0xFF6A3A, 0.9f));
        // Each tick is first moved out to 0.6 and then turned about the centre, which spreads the
        // four around the circle. Turning first would leave them stacked at the top.
        for (int i = 0; i < 4; ++i)
            sh.Add(Shape::Part(Rotated(Move(Shape::Box(0.08f, 0.35f), {0, 0.6f}), 90.0f * i), C(0xFFB080)));
        sh.Add(Shape::Part(Shape::Circle(0.08f, 12), C(0xFFE0C0)));
        return Share(std::move(sh));
    }();
    return s;
}

// ---- pickups

ShapeRef Credit() {
    // A halo, a gold disc, a lighter inner ring and a star, stacked so the coin still reads at a
    // small size.
    static ShapeRef s = [] {
        Shape sh("Credit");
        sh.Add(Shape::Part(Shape::Circle(0.55f, 24), C(0xFFC542, 0.3f))).Radial(C(0xFFD86A, 0.45f), C(0xFFC542, 0)).Additive();
        sh.Add(Shape::Part(Shape::Circle(0.32f, 28), C(0xFFC542))).Gradient({0.3f, 1}, C(0xC06A10), C(0xFFEA8A)).Outline(0.03f, C(0x5A3000));
        sh.Add(Shape::Part(Shape::Circle(0.22f, 24), C(0xF0A52A))).NoFill().Outline(0.04f, C(0xFFF3C0, 0.9f));
        sh.Add(Shape::Part(Shape::Star(4, 0.14f, 0.045f), C(0xFFFBE0)));
        return Share(std::move(sh));
    }();
    return s;
}

ShapeRef PowerUp() {
    static ShapeRef s = [] {
        Shape sh("PowerUp");
        sh.Add(Shape::Part(Shape::Circle(0.85f, 28), C(0x3AFF8A, 0.3f))).Radial(C(0x3AFF8A, 0.45f), C(0x3AFF8A, 0)).Additive();
        sh.Add(Shape::Part(Shape::RegularPolygon(6, 0.5f), C(0x0A3A20))).Outline(0.05f, C(0x7CFFB0));
        // Two identical upward chevrons, 0.22 apart.
        for (float y : {-0.12f, 0.1f})
            sh.Add(Shape::Part(Move({{0, 0.14f}, {0.24f, -0.06f}, {0.16f, -0.12f}, {0, 0.02f}, {-0.16f, -0.12f}, {-0.24f, -0.06f}},
                                    {0, y}),
                               C(0xC8FFD8)));
        return Share(std::move(sh));
    }();
    return s;
}

// Set apart from the ordinary power-up by outline as well as colour: an eight-pointed star instead
// of a hexagon, with a larger halo.
ShapeRef PowerUpMax() {
    static ShapeRef s = [] {
        Shape sh("PowerUpMax");
        sh.Add(Shape::Part(Shape::Circle(1.0f, 32), C(0xFF5AF0, 0.3f))).Radial(C(0xFFA0FF, 0.5f), C(0xFF5AF0, 0)).Additive();
        sh.Add(Shape::Part(Shape::Star(8, 0.62f, 0.34f), C(0x3A0A40))).Outline(0.05f, C(0xFFB8FF));
        sh.Add(Shape::Part(Shape::Star(5, 0.34f, 0.15f), C(0xFFF0FF))).Radial(Color::White(), C(0xFF7AF0));
        return Share(std::move(sh));
    }();
    return s;
}

ShapeRef Sparkle() {
    static ShapeRef s = [] {
        Shape sh("Sparkle");
        sh.Add(Shape::Part(Shape::Star(4, 0.5f, 0.07f), Color::White())).Additive();
        return Share(std::move(sh));
    }();
    return s;
}

// ---- effects

ShapeRef SoftGlow(std::uint32_t rgb) {
    // The circle has radius 0.5, so it is one unit wide and the scale it is drawn at is its
    // diameter. The colour stays the same to the rim while the opacity falls to 0.
    return Cached("glow" + std::to_string(rgb), [&] {
        Shape sh("SoftGlow");
        sh.Add(Shape::Part(Shape::Circle(0.5f, 32), C(rgb))).Radial(C(rgb), C(rgb, 0)).Additive();
        return Share(std::move(sh));
    });
}

ShapeRef RingShape(std::uint32_t rgb, float width) {
    return Cached("ring" + std::to_string(rgb) + "_" + std::to_string(width), [&] {
        Shape sh("Ring");
        // The radius is reduced by half the line width, so the outer edge stays at 0.5 for every
        // width. With a width of 0.1 the line is centred on 0.45 and covers 0.4 to 0.5.
        sh.Add(Shape::Part(Shape::Circle(0.5f - width / 2, 48), C(rgb))).NoFill().Outline(width, C(rgb)).Additive();
        return Share(std::move(sh));
    });
}

ShapeRef Shard(std::uint32_t rgb, int seed) {
    return Cached("shard" + std::to_string(rgb) + "_" + std::to_string(seed), [&] {
        Shape sh("Shard");
        // The seed changes the proportions in steps, not at random. Seed 0 gives 0.15 and 0.08,
        // seed 5 gives 0.25 and 0.11, and seed 6 repeats the shape of seed 0. There are six forms
        // for seeds from 0 up.
        const float a = 0.15f + 0.05f * (seed % 3), b = 0.08f + 0.03f * (seed % 2);
        sh.Add(Shape::Part({{0, a}, {b, -a * 0.3f}, {-b * 0.6f, -a}}, C(rgb))).Gradient({1, 1}, Mix(rgb, 0x000000, 0.5f), C(rgb));
        return Share(std::move(sh));
    });
}

ShapeRef Shield() {
    static ShapeRef s = [] {
        Shape sh("Shield");
        // Nearly clear at the centre, 0.02, and strongest at the edge, 0.3, so the ship inside
        // stays visible.
        sh.Add(Shape::Part(Shape::Circle(1.9f, 48), C(0x5FE6FF, 0.12f))).Radial(C(0x5FE6FF, 0.02f), C(0x5FE6FF, 0.3f)).Additive();
        sh.Add(Shape::Part(Shape::RegularPolygon(6, 1.85f), C(0x9FF4FF))).NoFill().Outline(0.05f, C(0x9FF4FF, 0.6f)).Additive();
        return Share(std::move(sh));
    }();
    return s;
}

// ---- enemies. Kinds: 0 diver, 1 gunship, 2 skimmer, 3 shield carrier, 4 hauler, 5 charger, 6 mortar, 7 turret

ShapeRef EnemyBody(int kind, std::uint32_t trim) {
    // Kind and trim both go into the key. TurretBase calls this with kind 7, so a platform asked
    // for either way is the same shape.
    return Cached("enemy" + std::to_string(kind) + "_" + std::to_string(trim), [&] {
        Shape sh("Enemy");
        // Shared colours for all kinds: near-black and violet for the plating, the trim for
        // outlines, and the trim mixed halfway to white for the lights.
        const Color edge = C(trim), dark = C(0x140A1E), plate = C(0x3A2A4A), hot = Mix(trim, 0xFFFFFF, 0.5f);
        // enemies point down (their down axis is their heading)
        switch (kind) {
        case 0: { // diver: a small arrowhead
            // The nose is at negative y, because enemies head down. The notch at the rear, where
            // the outline rises from 0.35 to 0.6, gives the arrowhead its shape.
            const auto body = Shape::Mirrored({{0, -1.0f}, {0.7f, 0.55f}, {0.3f, 0.35f}, {0, 0.6f}});
            sh.Add(Shape::Part(body, plate)).Gradient({0, -1}, dark, C(trim, 1)).Outline(0.05f, edge);
            sh.Add(Shape::Part(Shape::Mirrored({{0, -0.6f}, {0.18f, 0.1f}, {0, 0.25f}}), hot)).Additive();
            break;
        }
        case 1: { // gunship: broad, with gun ports
            const auto body = Shape::Mirrored({{0, -1.2f}, {0.6f, -0.9f}, {1.5f, -0.3f}, {1.6f, 0.4f}, {0.9f, 0.8f}, {0, 0.7f}});
            sh.Add(Shape::Part(body, plate)).Gradient({0, 1}, dark, Mix(trim, 0x3A2A4A, 0.6f)).Outline(0.06f, edge);
            sh.Add(Shape::Part(Shape::Mirrored({{0, -0.9f}, {0.45f, -0.5f}, {0.4f, 0.3f}, {0, 0.45f}}), dark)).Outline(0.03f, C(trim, 0.7f));
            // Four ports, two on each side, on the forward edge of the hull.
            for (float x : {-1.1f, -0.55f, 0.55f, 1.1f})
                sh.Add(Shape::Part(Move(Shape::Circle(0.13f, 14), {x, -0.45f}), hot)).Additive();
            sh.Add(Shape::Part(Move(Shape::Circle(0.2f, 18), {0, -0.2f}), C(trim))).Radial(Color::White(), C(trim)).Additive();
            break;
        }
        case 2: { // skimmer: a light shooter, crescent wings
            // The outline dips to y 0 between wing and body, which makes the wings read as a
            // crescent.
            const auto body = Shape::Mirrored({{0, -0.8f}, {0.5f, -0.6f}, {1.15f, 0.1f}, {0.9f, 0.3f}, {0.4f, 0.0f}, {0, 0.45f}});
            sh.Add(Shape::Part(body, plate)).Gradient({0, -1}, dark, C(trim)).Outline(0.05f, edge);
            sh.Add(Shape::Part(Move(Shape::Circle(0.18f, 16), {0, -0.2f}), hot)).Additive();
            break;
        }
        case 3: { // shield carrier: a core pod between its emitters
            // The hexagonal pod alone; the emitters are a separate shape from ShieldEmitter, so
            // they can be placed as objects of their own.
            sh.Add(Shape::Part(Shape::RegularPolygon(6, 0.75f), plate)).Gradient({0, 1}, dark, Mix(trim, 0x3A2A4A, 0.5f)).Outline(0.06f, edge);
            sh.Add(Shape::Part(Shape::RegularPolygon(6, 0.4f), dark)).Outline(0.04f, C(trim, 0.8f));
            sh.Add(Shape::Part(Shape::Circle(0.18f, 16), hot)).Additive();
            break;
        }
        case 4: { // hauler: a claw frame holding a rock below
            // The outline runs down the outside of the claw to y -0.9 and back up the inside,
            // leaving an open space in the middle for the load.
            const auto body = Shape::Mirrored({{0, 0.9f}, {0.9f, 0.7f}, {1.0f, 0.1f}, {0.75f, -0.9f}, {0.55f, -0.5f}, {0.5f, 0.15f}, {0, 0.25f}});
            sh.Add(Shape::Part(body, plate)).Gradient({0, 1}, dark, C(trim)).Outline(0.05f, edge);
            for (float x : {-0.6f, 0.6f}) sh.Add(Shape::Part(Move(Shape::Circle(0.1f, 12), {x, 0.45f}), hot)).Additive();
            break;
        }
        case 5: { // charger: a ram with a heavy prow
            const auto body = Shape::Mirrored({{0, -1.3f}, {0.35f, -1.1f}, {0.8f, -0.2f}, {0.95f, 0.6f}, {0.4f, 0.9f}, {0, 0.7f}});
            sh.Add(Shape::Part(body, plate)).Gradient({0, -1}, dark, Mix(trim, 0x3A2A4A, 0.4f)).Outline(0.06f, edge);
            // A pale plate over the nose, added after the body so that it covers the tip and shows
            // which end rams.
            sh.Add(Shape::Part(Shape::Mirrored({{0, -1.25f}, {0.3f, -0.95f}, {0, -0.7f}}), C(0xD8D0E0))).Outline(0.03f, edge);
            sh.Add(Shape::Part(Move(Shape::Ellipse(0.2f, 0.3f, 16), {0, 0.1f}), hot)).Additive();
            break;
        }
        case 6: { // mortar carrier: a round hull with a tube on top
            sh.Add(Shape::Part(Shape::Ellipse(1.1f, 0.8f, 36), plate)).Gradient({0, 1}, dark, Mix(trim, 0x3A2A4A, 0.5f)).Outline(0.06f, edge);
            // The tube is added over the round hull and rises above its upper edge; the light near
            // its top marks the mouth.
            sh.Add(Shape::Part(Move(Shape::Rounded(0.45f, 0.9f, 0.1f), {0, 0.35f}), dark)).Outline(0.04f, edge);
            sh.Add(Shape::Part(Move(Shape::Circle(0.15f, 14), {0, 0.75f}), hot)).Additive();
            for (float x : {-0.7f, 0.7f}) sh.Add(Shape::Part(Move(Shape::Circle(0.12f, 12), {x, -0.2f}), C(trim))).Additive();
            break;
        }
        default: { // turret platform
            // Turned by 22.5 degrees, half the step between corners, so the octagon rests on a
            // flat side. Kind 7 and unknown kinds are drawn here, without a gun: TurretGun
            // supplies that separately.
            sh.Add(Shape::Part(Shape::RegularPolygon(8, 1.0f, 22.5f), plate)).Gradient({0, 1}, dark, Mix(trim, 0x3A2A4A, 0.6f)).Outline(0.06f, edge);
            break;
        }
        }
        return Share(std::move(sh));
    });
}

ShapeRef ShieldEmitter(std::uint32_t trim) {
    return Cached("emitter" + std::to_string(trim), [&] {
        Shape sh("ShieldEmitter");
        // The turn of -90 degrees points one corner of the triangle down, the way enemies face.
        sh.Add(Shape::Part(Shape::RegularPolygon(3, 0.45f, -90), C(0x2A1A3A))).Outline(0.05f, C(trim));
        sh.Add(Shape::Part(Shape::Circle(0.14f, 14), Mix(trim, 0xFFFFFF, 0.5f))).Additive();
        return Share(std::move(sh));
    });
}

ShapeRef TurretBase(std::uint32_t trim) {
    return EnemyBody(7, trim);
}

ShapeRef TurretGun(std::uint32_t trim) {
    return Cached("turretgun" + std::to_string(trim), [&] {
        Shape sh("TurretGun");
        // The round mount is centred on the origin, so the gun can turn on its base without
        // shifting.
        sh.Add(Shape::Part(Shape::Circle(0.5f, 28), C(0x2A1A3A))).Outline(0.05f, C(trim));
        // The twin barrels extend towards negative y, so an unturned gun aims down like the enemy
        // hulls.
        for (float x : {-0.18f, 0.18f})
            sh.Add(Shape::Part(Move(Shape::Box(0.14f, 0.8f), {x, -0.6f}), C(0x4A3A5A))).Outline(0.03f, C(trim, 0.8f));
        sh.Add(Shape::Part(Shape::Circle(0.2f, 16), Mix(trim, 0xFFFFFF, 0.5f))).Additive();
        return Share(std::move(sh));
    });
}

} // namespace combat::art
