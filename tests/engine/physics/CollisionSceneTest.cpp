/*
 * Checks 2D shapes and the collision scene built on them. Two tables cover single overlaps and
 * casts with known answers; the random tests then hold the scene's grid against a test of every
 * shape, or against a second scene that is rebuilt from scratch. A scene keeps shapes with a
 * layer, a trigger flag and a user number. Each FindContacts call is one step: it compares the
 * overlaps with those of the call before and reports Enter, Stay or Exit, so an extra call changes
 * what the next one returns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/CollisionScene2D.h"

using namespace engine;

namespace {

std::string Describe(const Shape2D& s) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%s(%.2f,%.2f r%.2f h%.2f,%.2f a%.2f,%.2f)",
                  s.kind == ShapeKind::Circle ? "circle" : "box", s.center.x, s.center.y, s.radius, s.half.x,
                  s.half.y, s.axis.x, s.axis.y);
    return buf;
}

} // namespace

TEST(Shape2D, OverlapTable) {
    struct Case {
        Shape2D a, b;
        bool overlap;
    };
    // From (1.5, 1.5) to the corner (1, 1) is 0.707, more than the radius of 0.6, while from (1.3,
    // 1.3) it is 0.424. The diamond's edge lies 1 from its center along the diagonal; the point
    // (1.6, 0.6) lies 2.2 / 1.414 = 1.556 along it, so it is 0.556 from the edge and a radius of
    // 0.2 falls short. In the last row neither box holds a corner of the other, so looking at
    // corners alone would miss the cross.
    const Case cases[] = {
        {Shape2D::Circle({0, 0}, 1), Shape2D::Circle({1.9f, 0}, 1), true},
        {Shape2D::Circle({0, 0}, 1), Shape2D::Circle({2.1f, 0}, 1), false},
        {Shape2D::Circle({0, 0}, 0.5f), Shape2D::Box({1.4f, 0}, {1, 1}), true},
        // near a corner: inside the bounds of the box but outside its rounded reach
        {Shape2D::Circle({1.5f, 1.5f}, 0.6f), Shape2D::Box({0, 0}, {1, 1}), false},
        {Shape2D::Circle({1.3f, 1.3f}, 0.6f), Shape2D::Box({0, 0}, {1, 1}), true},
        // a diamond: its bounds reach (1.41, 0) but its edge is nearer the center
        {Shape2D::Circle({1.6f, 0.6f}, 0.2f), Shape2D::Box({0, 0}, {1, 1}, 45), false},
        {Shape2D::Circle({1.2f, 0}, 0.2f), Shape2D::Box({0, 0}, {1, 1}, 45), true},
        // two boxes whose bounds overlap but whose sides are apart
        {Shape2D::Box({0, 0}, {1, 1}, 45), Shape2D::Box({2.0f, 2.0f}, {1, 1}, 0), false},
        {Shape2D::Box({0, 0}, {1, 1}, 45), Shape2D::Box({1.5f, 0}, {0.2f, 2}, 0), true},
        {Shape2D::Box({0, 0}, {3, 0.05f}, 0), Shape2D::Box({0, 0}, {0.05f, 3}, 0), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Overlaps(c.a, c.b), c.overlap) << Describe(c.a) << " vs " << Describe(c.b);
        EXPECT_EQ(Overlaps(c.b, c.a), c.overlap) << "swapped " << Describe(c.a) << " vs " << Describe(c.b);
    }
}

TEST(Shape2D, CastTable) {
    // A radius of 0 makes the cast a ray, a larger one sweeps a circle. An expected normal of zero
    // means the normal is not compared, which works as a marker because a real normal has length
    // one.
    struct Case {
        const char* what;
        Shape2D target;
        Vec2 origin, dir;
        float distance, radius;
        bool hit;
        float expectDistance;
        Vec2 expectNormal;
    };
    // Distances are how far the center travels. Into the face it is 5 - 1 - 0.5 = 3.5; grazing a
    // circle 1.5 to the side with a reach of 1 + 0.6 it is 5 - sqrt(2.56 - 2.25) = 4.44; on the
    // corner 0.3 below the path it is 4 - sqrt(0.25 - 0.09) = 3.6. A cast that starts in contact
    // hits at distance 0 with the normal against the cast direction, whatever side is near: {-1,
    // 0} for a box that lies above the start.
    const Case cases[] = {
        {"ray into circle", Shape2D::Circle({0, 5}, 1), {0, 0}, {0, 1}, 10, 0, true, 4, {0, -1}},
        {"ray stops short", Shape2D::Circle({0, 5}, 1), {0, 0}, {0, 1}, 3.9f, 0, false, 0, {}},
        {"ray passes beside", Shape2D::Circle({1.5f, 5}, 1), {0, 0}, {0, 1}, 10, 0, false, 0, {}},
        {"circle cast grazes beside",
         Shape2D::Circle({1.5f, 5}, 1),
         {0, 0},
         {0, 1},
         10,
         0.6f,
         true,
         5 - std::sqrt(1.6f * 1.6f - 1.5f * 1.5f),
         {}},
        {"ray behind start", Shape2D::Circle({0, -5}, 1), {0, 0}, {0, 1}, 10, 0, false, 0, {}},
        {"start inside", Shape2D::Circle({0, 0}, 1), {0.2f, 0}, {0, 1}, 10, 0, true, 0, {0, -1}},
        {"circle cast starts touching",
         Shape2D::Box({0, 1}, {1, 0.2f}),
         {0, 0},
         {1, 0},
         10,
         0.85f,
         true,
         0,
         {-1, 0}},
        {"ray into box face", Shape2D::Box({5, 0}, {1, 2}), {0, 0}, {1, 0}, 10, 0, true, 4, {-1, 0}},
        {"circle cast into box face",
         Shape2D::Box({5, 0}, {1, 2}),
         {0, 0},
         {1, 0},
         10,
         0.5f,
         true,
         3.5f,
         {-1, 0}},
        // passes above the box's top-left corner (4, 2) at height 2.3: only the rounded corner stops it
        {"circle cast on a box corner",
         Shape2D::Box({5, 0}, {1, 2}),
         {0, 2.3f},
         {1, 0},
         10,
         0.5f,
         true,
         4 - std::sqrt(0.25f - 0.09f),
         {}},
        {"circle cast misses a box corner",
         Shape2D::Box({5, 0}, {1, 2}),
         {0, 2.6f},
         {1, 0},
         10,
         0.5f,
         false,
         0,
         {}},
        {"ray into a turned box",
         Shape2D::Box({0, 5}, {1, 1}, 45),
         {0, 0},
         {0, 1},
         10,
         0,
         true,
         5 - std::sqrt(2.0f),
         {}},
        {"thin target crossed in one sweep",
         Shape2D::Box({0, 5}, {2, 0.02f}),
         {0, 0},
         {0, 1},
         10,
         0,
         true,
         4.98f,
         {0, -1}},
    };
    for (const Case& c : cases) {
        CastHit2D h;
        bool got = CastAgainst(c.target, c.origin, c.dir.Normalized(), c.distance, c.radius, h);
        EXPECT_EQ(got, c.hit) << c.what;
        if (!got || !c.hit) continue;
        EXPECT_NEAR(h.distance, c.expectDistance, 1e-4f) << c.what;
        if (c.expectNormal != Vec2{}) {
            EXPECT_NEAR(h.normal.x, c.expectNormal.x, 1e-4f) << c.what;
            EXPECT_NEAR(h.normal.y, c.expectNormal.y, 1e-4f) << c.what;
        }
        if (h.distance > 0 && c.radius > 0) {
            // the reported point lies on the target's surface
            EXPECT_TRUE(OverlapsCircle(c.target, h.point, 1e-3f)) << c.what;
            // The centroid is the circle's center where it stops. A circle there that is a
            // thousandth smaller must not touch the target, so the sweep ended at first contact
            // and not deeper in. Casts that start in contact are left out, as they overlap from
            // the beginning.
            EXPECT_FALSE(OverlapsCircle(c.target, h.centroid, c.radius - 1e-3f)) << c.what;
        }
    }
}

namespace {

using EventList = std::vector<std::pair<ContactPhase, std::pair<std::uint64_t, std::uint64_t>>>;

// Runs one step of the scene and returns its events in a comparable form. The smaller user number
// goes first, so it does not matter which shape the scene calls A; the order of the events still
// counts.
EventList Events(CollisionScene2D& s) {
    EventList out;
    for (const ContactEvent2D& e : s.FindContacts())
        out.push_back({e.phase, {std::min(e.userA, e.userB), std::max(e.userA, e.userB)}});
    return out;
}

} // namespace

// At x = -1.2 the mover's center is 0.2 from the side of the box, less than its radius of 0.5, so
// contact starts; at x = 3 the gap is 2 and it ends. The first step of a contact gives Enter and
// Stay together, the step after the last overlap gives Exit alone.
TEST(CollisionScene2D, EnterStayExitAcrossSteps) {
    CollisionScene2D scene;
    ProxyId mover = scene.Add(Shape2D::Circle({-10, 0}, 0.5f), 11, true, 1);
    scene.Add(Shape2D::Box({0, 0}, {1, 1}), 10, false, 2);
    using P = ContactPhase;
    const std::pair<Vec2, EventList> steps[] = {
        {{-10, 0}, {}},
        {{-1.2f, 0}, {{P::Enter, {1, 2}}, {P::Stay, {1, 2}}}},
        {{0, 0}, {{P::Stay, {1, 2}}}},
        {{1.2f, 0.3f}, {{P::Stay, {1, 2}}}},
        {{3, 0}, {{P::Exit, {1, 2}}}},
        {{3, 0}, {}},
        // a jump straight through is no overlap at either step (sweeps exist for that)
        {{-3, 0}, {}},
    };
    int n = 0;
    for (const auto& [pos, expected] : steps) {
        scene.SetShape(mover, Shape2D::Circle(pos, 0.5f));
        EXPECT_EQ(Events(scene), expected) << "step " << n;
        ++n;
    }
    // removing a shape ends its contacts on the next step
    scene.SetShape(mover, Shape2D::Circle({0, 0}, 0.5f));
    // The result is dropped but the call is needed: it makes the overlap a known contact, without
    // which the removal below would have nothing to end.
    Events(scene);
    scene.Remove(mover);
    EXPECT_EQ(Events(scene), (EventList{{P::Exit, {1, 2}}}));
    // its slot is reused by a new shape: that is a new contact, not a continued one
    ProxyId again = scene.Add(Shape2D::Circle({0, 0}, 0.5f), 11, true, 3);
    EXPECT_EQ(again, mover);
    EXPECT_EQ(Events(scene), (EventList{{P::Enter, {2, 3}}, {P::Stay, {2, 3}}}));
}

// The matrix decides which layers make contacts, whereas queries go by their mask. All four
// circles overlap, but with 11 ignoring both itself and 10, the pairs left are the three with user
// 4 on layer 0.
TEST(CollisionScene2D, LayerMatrixFiltersContactsAndMasksFilterQueries) {
    CollisionScene2D scene;
    scene.Matrix().Ignore(11, 11); // enemy bullets never meet each other
    scene.Matrix().Ignore(11, 10); // nor enemies
    scene.Add(Shape2D::Circle({0, 0}, 1), 11, true, 1);
    scene.Add(Shape2D::Circle({0.5f, 0}, 1), 11, true, 2);
    scene.Add(Shape2D::Circle({-0.5f, 0}, 1), 10, false, 3);
    scene.Add(Shape2D::Circle({0, 0.5f}, 1), 0, false, 4);
    std::set<std::pair<std::uint64_t, std::uint64_t>> pairs;
    for (auto& [phase, users] : Events(scene))
        if (phase == ContactPhase::Enter) pairs.insert(users);
    EXPECT_EQ(pairs, (std::set<std::pair<std::uint64_t, std::uint64_t>>{{1, 4}, {2, 4}, {3, 4}}));

    std::vector<ProxyId> found;
    scene.OverlapCircle({0, 0}, 0.1f, LayerBit(10) | LayerBit(0), found);
    std::set<std::uint64_t> users;
    for (ProxyId p : found)
        users.insert(scene.User(p));
    EXPECT_EQ(users, (std::set<std::uint64_t>{3, 4}));
    QueryHit2D hit;
    EXPECT_FALSE(scene.Cast({-5, 5}, {0, -1}, 3, 0, kAllLayers, hit));
    // User 3 would be hit first at 3.5, but its layer 10 is not in the mask. On layer 11, user 1
    // is met at 5 - 1 = 4 and user 2 at 4.5.
    ASSERT_TRUE(scene.Cast({-5, 0}, {1, 0}, 10, 0, LayerBit(11), hit));
    EXPECT_EQ(hit.user, 1u) << "nearest on the masked layer";
    EXPECT_NEAR(hit.hit.distance, 4, 1e-4f);
}

TEST(CollisionScene2D, QueriesSeeChangesBeforeTheNextRebuild) {
    CollisionScene2D scene;
    ProxyId a = scene.Add(Shape2D::Circle({0, 10}, 1), 10, false, 1);
    scene.Rebuild();
    QueryHit2D hit;
    ASSERT_TRUE(scene.Cast({0, 0}, {0, 1}, 20, 0, kAllLayers, hit));
    // No Rebuild is called from here on, yet the queries must answer for the shapes as they now
    // are: the new circle at (0, 6) with radius 1 is met at 5, and once it is removed the upward
    // cast finds nothing.
    scene.SetShape(a, Shape2D::Circle({8, 10}, 1)); // moved away
    ProxyId b = scene.Add(Shape2D::Circle({0, 6}, 1), 10, false, 2);
    ASSERT_TRUE(scene.Cast({0, 0}, {0, 1}, 20, 0, kAllLayers, hit));
    EXPECT_EQ(hit.user, 2u);
    EXPECT_NEAR(hit.hit.distance, 5, 1e-4f);
    scene.Remove(b);
    EXPECT_FALSE(scene.Cast({0, 0}, {0, 1}, 20, 0, kAllLayers, hit));
    std::vector<QueryHit2D> all;
    scene.CastAll({0, 10}, {1, 0}, 20, 0, kAllLayers, all);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].user, 1u);
}

// The grid must find exactly what testing every shape against every other finds, for shapes of every size,
// inside and outside the area it covers, for casts in every direction and of every length.
TEST(CollisionScene2D, GridAgreesWithBruteForce) {
    // The seed is fixed, but the order in which function arguments are evaluated and the numbers a
    // distribution yields can differ between compilers and libraries, so the scene can too. That
    // does not matter, as the expected results are worked out from whatever shapes were made.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> ux(-30, 30), uy(-30, 70), usize(0.05f, 1.5f), uangle(0, 360),
        u01(0, 1);
    GridSpec spec;
    spec.cellSize = 1.5f;
    CollisionScene2D scene(spec);
    scene.Matrix().Ignore(3, 3);
    std::vector<Shape2D> shapes;
    std::vector<int> layers;
    for (int i = 0; i < 600; ++i) {
        float big = u01(rng) < 0.03f ? 8.0f : 1.0f;
        Shape2D s = u01(rng) < 0.5f
                        ? Shape2D::Circle({ux(rng), uy(rng)}, usize(rng) * big)
                        : Shape2D::Box({ux(rng), uy(rng)}, {usize(rng) * big, usize(rng)}, uangle(rng));
        if (i % 40 == 0) s = Shape2D::Circle({ux(rng), uy(rng)}, 6); // a boss
        if (i % 40 == 1) s = Shape2D::Box({ux(rng), uy(rng)}, {0.3f, 40}, uangle(rng)); // a laser
        if (i % 40 == 2) s = Shape2D::Circle({ux(rng) * 8, uy(rng) + 150}, usize(rng)); // far off the area
        if (i % 40 == 3) s = Shape2D::Box({-24, uy(rng)}, {usize(rng), usize(rng)}, 0); // across its edge
        // Layers 0 to 3 are spread at random. Layer 5 then takes 12 shapes (7, 57, 107 and so on),
        // six of them lasers, and layer 6 takes shapes 11 and 311. None of these indices is among
        // the special shapes above.
        int layer = static_cast<int>(u01(rng) * 4);
        // two layers of a few shapes, some of them lasers across the area: tested shape by shape, not in cells
        if (i % 50 == 7) layer = 5;
        if (i % 100 == 7) s = Shape2D::Box({ux(rng), uy(rng)}, {0.3f, 30}, uangle(rng));
        if (i % 300 == 11) layer = 6;
        shapes.push_back(s);
        layers.push_back(layer);
        // The user number is the index into shapes, so events and query hits can be held against
        // brute-force indices.
        scene.Add(s, layer, u01(rng) < 0.5f, static_cast<std::uint64_t>(i));
    }
    std::set<std::pair<std::uint64_t, std::uint64_t>> expected, got;
    for (std::size_t i = 0; i < shapes.size(); ++i)
        for (std::size_t j = i + 1; j < shapes.size(); ++j)
            if (!(layers[i] == 3 && layers[j] == 3) && Overlaps(shapes[i], shapes[j]))
                expected.insert({i, j});
    for (const ContactEvent2D& e : scene.FindContacts()) {
        // An overlapping pair gives one Stay per step, also on the step it enters, so looking at
        // Stay alone counts each pair once.
        if (e.phase != ContactPhase::Stay) continue;
        auto key = std::make_pair(std::min(e.userA, e.userB), std::max(e.userA, e.userB));
        EXPECT_TRUE(got.insert(key).second) << "pair reported twice: " << key.first << "," << key.second;
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(scene.PairCount(), expected.size());

    std::vector<QueryHit2D> all;
    std::vector<ProxyId> overlap;
    // The remainders of q mix the cases: every seventh cast goes straight up, every fifth is 200
    // long, odd ones are rays and every third uses the narrow mask. As 7, 5, 2 and 3 share no
    // factor, each combination turns up within 210 queries.
    for (int q = 0; q < 300; ++q) {
        Vec2 o{ux(rng), uy(rng)};
        float a = uangle(rng) * kDeg2Rad;
        Vec2 d{std::cos(a), std::sin(a)};
        if (q % 7 == 0) d = {0, 1};
        float len = q % 5 == 0 ? 200.0f : usize(rng) * 10;
        float r = q % 2 ? 0.0f : usize(rng);
        std::uint32_t mask = q % 3 ? kAllLayers : (LayerBit(0) | LayerBit(2) | LayerBit(5));
        std::vector<std::pair<float, std::uint64_t>> brute;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            CastHit2D h;
            if ((mask & LayerBit(layers[i])) && CastAgainst(shapes[i], o, d, len, r, h))
                brute.push_back({h.distance, i});
        }
        std::sort(brute.begin(), brute.end());
        scene.CastAll(o, d, len, r, mask, all);
        ASSERT_EQ(all.size(), brute.size()) << "query " << q;
        // Distances are compared and not shapes, since shapes at equal distance, such as several
        // that hold the start point and report 0, may come in either order. The tolerance is 1e-4
        // up to a distance of 1 and grows with it beyond, to 0.01 at 100.
        for (std::size_t k = 0; k < all.size(); ++k)
            EXPECT_NEAR(all[k].hit.distance, brute[k].first, 1e-4f * std::max(1.0f, brute[k].first));
        QueryHit2D first;
        EXPECT_EQ(scene.Cast(o, d, len, r, mask, first), !brute.empty()) << "query " << q;
        if (!brute.empty()) {
            EXPECT_NEAR(first.hit.distance, brute[0].first, 1e-4f * std::max(1.0f, brute[0].first))
                << "query " << q;
        }

        float orad = usize(rng) * 3;
        std::set<std::uint64_t> want, have;
        for (std::size_t i = 0; i < shapes.size(); ++i)
            if ((mask & LayerBit(layers[i])) && OverlapsCircle(shapes[i], o, orad)) want.insert(i);
        scene.OverlapCircle(o, orad, mask, overlap);
        for (ProxyId p : overlap)
            EXPECT_TRUE(have.insert(scene.User(p)).second);
        EXPECT_EQ(have, want) << "overlap " << q;
    }
}

TEST(CollisionScene2D, LargeAndFarShapesStayOutOfTheCells) {
    // a crowd in the area, then the shapes that used to fill cells: a boss, lasers, the magnet, and shots far
    // outside the area that used to pile into its border cells
    CollisionScene2D scene;
    // The integer division makes i / 20 a row number, so the crowd stands in 20 columns and 20
    // rows. Shape 310 is in column 10 and row 15, which is x = 0 and y = 30, the center of the
    // boss added below.
    for (int i = 0; i < 400; ++i)
        scene.Add(Shape2D::Circle({-10.0f + float(i % 20), float(i / 20) * 2}, 0.2f), 1, true, 1000u + i);
    scene.Rebuild();
    const std::size_t crowdEntries = scene.CellEntryCount();
    EXPECT_EQ(scene.LooseCount(), 0u);
    const ProxyId boss = scene.Add(Shape2D::Circle({0, 30}, 6), 2, false, 1);
    scene.Add(Shape2D::Box({3, 24}, {0.25f, 24}), 3, true, 2);
    scene.Add(Shape2D::Box({-3, 24}, {0.25f, 24}), 3, true, 3);
    scene.Add(Shape2D::Circle({0, 2}, 3), 4, true, 4);
    for (int i = 0; i < 300; ++i)
        scene.Add(Shape2D::Circle({-100.0f + float(i), 500}, 0.2f), 1, true, 2000u + i);
    scene.Rebuild();
    EXPECT_EQ(scene.CellEntryCount(), crowdEntries) << "none of them is listed in a cell";
    EXPECT_EQ(scene.LooseCount(), 304u);
    // and they still meet what they overlap
    std::set<std::uint64_t> met;
    // XOR with both user numbers and 1 leaves the partner of user 1: for the pair 1 and 2, 1 ^ 2 ^
    // 1 = 2.
    for (const ContactEvent2D& e : scene.FindContacts())
        if (e.phase == ContactPhase::Enter && (e.userA == 1 || e.userB == 1)) met.insert(e.userA ^ e.userB ^ 1);
    EXPECT_TRUE(met.count(2) && met.count(3)) << "the boss meets both lasers";
    EXPECT_TRUE(met.count(1000u + 310u)) << "and the shot at (0, 30)";
    QueryHit2D hit;
    ASSERT_TRUE(scene.Cast({0, 10}, {0, 1}, 50, 0, LayerBit(2), hit));
    EXPECT_EQ(hit.proxy, boss);
    EXPECT_NEAR(hit.hit.distance, 14, 1e-3);
    std::vector<ProxyId> far;
    scene.OverlapCircle({0, 500}, 1.5f, kAllLayers, far);
    // The shots stand 1 apart with radius 0.2, so a circle of radius 1.5 reaches those at x = -1,
    // 0 and 1, while the ones at 2 and -2 begin 1.8 away.
    EXPECT_EQ(far.size(), 3u) << "shots far outside are still found there";
}

namespace {

// Two scenes that get the same changes in the same order, so they are expected to hand out the
// same proxies and can be compared proxy by proxy.
struct Mirror {
    CollisionScene2D kept;  // left to itself
    CollisionScene2D fresh; // rebuilt from scratch before every answer
    Mirror() {
        for (CollisionScene2D* s : {&kept, &fresh}) {
            s->Matrix().Ignore(3, 3);
            s->Matrix().Ignore(1, 2);
        }
    }
    // The callable runs twice, so it must not draw random numbers itself, or the scenes would
    // drift apart; callers draw first and capture the value.
    template <class Fn> void Both(Fn&& fn) {
        fn(kept);
        fn(fresh);
    }
};

std::vector<ContactEvent2D> Contacts(CollisionScene2D& s) {
    return s.FindContacts();
}

// The order of the events must match too. A failed ASSERT returns from this helper but not from
// the test, which is why the round loop asks HasFailure.
void ExpectSameEvents(const std::vector<ContactEvent2D>& a, const std::vector<ContactEvent2D>& b, int round) {
    ASSERT_EQ(a.size(), b.size()) << "round " << round;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_TRUE(a[i].phase == b[i].phase && a[i].trigger == b[i].trigger && a[i].a == b[i].a &&
                    a[i].b == b[i].b && a[i].userA == b[i].userA && a[i].userB == b[i].userB)
            << "round " << round << " event " << i;
    }
}

} // namespace

// Whatever the history (and queries between steps, which check recent changes one by one), the contacts in
// their order and the query answers must be those of a grid laid out from scratch.
TEST(CollisionScene2D, KeptGridAnswersAsAFreshOne) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> ux(-23, 23), uy(-23, 71), u01(0, 1), ustep(-0.6f, 0.6f);
    Mirror m;
    std::vector<ProxyId> ids;
    std::vector<Shape2D> shapes;
    std::uint64_t nextUser = 1;
    auto randomShape = [&]() {
        const float r = u01(rng);
        if (r < 0.03f) return Shape2D::Circle({ux(rng), uy(rng)}, 5);              // loose: too large
        if (r < 0.05f) return Shape2D::Circle({ux(rng) * 3, uy(rng) + 120}, 0.3f); // loose: outside
        if (r < 0.35f) return Shape2D::Box({ux(rng), uy(rng)}, {0.2f + u01(rng), 0.3f}, 360 * u01(rng));
        return Shape2D::Circle({ux(rng), uy(rng)}, 0.1f + 0.5f * u01(rng));
    };
    auto add = [&]() {
        const Shape2D s = randomShape();
        // layer 5 hovers about the size where a layer gets a grid
        const int layer = u01(rng) < 0.04f ? 5 : static_cast<int>(u01(rng) * 5);
        const bool trigger = u01(rng) < 0.5f;
        ProxyId a = 0, b = 0;
        a = m.kept.Add(s, layer, trigger, nextUser);
        b = m.fresh.Add(s, layer, trigger, nextUser);
        ++nextUser;
        // One proxy is stored and later passed to both scenes, so they must agree on it here.
        ASSERT_EQ(a, b);
        ids.push_back(a);
        shapes.push_back(s);
    };
    for (int i = 0; i < 400; ++i)
        add();

    std::vector<QueryHit2D> allKept, allFresh;
    std::vector<ProxyId> overKept, overFresh;
    // Puts the same random queries to both scenes. The fresh one is rebuilt before each query,
    // while the test never rebuilds the kept one. With sameOrder false the overlap lists are
    // compared as sorted lists; the CastAll order must match either way.
    auto compareQueries = [&](int round, bool sameOrder) {
        for (int q = 0; q < 12; ++q) {
            const Vec2 o{ux(rng), uy(rng)};
            const float angle = 6.2831853f * u01(rng);
            const Vec2 d{std::cos(angle), std::sin(angle)};
            const float len = q % 4 == 0 ? 80.0f : 6 * u01(rng);
            const float r = q % 2 ? 0.0f : 0.6f * u01(rng);
            const std::uint32_t mask = q % 3 ? kAllLayers : (LayerBit(0) | LayerBit(2));
            m.fresh.Rebuild();
            QueryHit2D hk, hf;
            const bool fk = m.kept.Cast(o, d, len, r, mask, hk), ff = m.fresh.Cast(o, d, len, r, mask, hf);
            ASSERT_EQ(fk, ff) << "round " << round << " cast " << q << " met "
                              << Describe(m.kept.GetShape(hk.proxy));
            if (fk) {
                EXPECT_TRUE(hk.proxy == hf.proxy && hk.hit.distance == hf.hit.distance) << "round " << round;
            }
            m.kept.CastAll(o, d, len, r, mask, allKept);
            m.fresh.CastAll(o, d, len, r, mask, allFresh);
            ASSERT_EQ(allKept.size(), allFresh.size()) << "round " << round << " cast " << q;
            for (std::size_t k = 0; k < allKept.size(); ++k)
                EXPECT_EQ(allKept[k].proxy, allFresh[k].proxy) << "round " << round << " cast " << q;
            const float orad = 3 * u01(rng);
            m.kept.OverlapCircle(o, orad, mask, overKept);
            m.fresh.OverlapCircle(o, orad, mask, overFresh);
            if (!sameOrder) {
                // shapes changed since the last step come first there, as they always did
                std::sort(overKept.begin(), overKept.end());
                std::sort(overFresh.begin(), overFresh.end());
            }
            EXPECT_EQ(overKept, overFresh) << "round " << round << " overlap " << q;
        }
    };

    for (int round = 0; round < 160; ++round) {
        // how much changes: a few shapes, a good part, or nearly all of them
        const float share = round % 3 == 0 ? 0.03f : (round % 3 == 1 ? 0.3f : 0.95f);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (u01(rng) >= share) continue;
            Shape2D s = shapes[i];
            const float r = u01(rng);
            // Of the changed shapes about 80 in 100 take a step, 15 are replaced and 5 get a
            // center that is not a number. NaN plus a step is still NaN, so such a shape stays
            // lost until it is replaced, pulled into the crowd below or removed.
            if (r < 0.8f)
                s.center += Vec2{ustep(rng), ustep(rng)}; // a step, often into another cell
            else if (r < 0.95f)
                s = randomShape();
            else
                s.center = {NAN, 0};
            shapes[i] = s;
            m.Both([&](CollisionScene2D& sc) { sc.SetShape(ids[i], s); });
        }
        if (round % 10 == 5) {
            // a crowd of one layer into one cell, first more than it ever held, later into the room it
            // kept, last shape first
            for (std::size_t n = std::min<std::size_t>(60, ids.size()), i = n; i-- > 0;) {
                // The centers span at most 0.059, less than the 0.1 of two radii, so these circles
                // all overlap one another. The loop tests i and then lowers it, so it runs from n
                // - 1 down to 0 and does nothing for an empty list.
                shapes[i] = Shape2D::Circle({0.7f + 0.001f * float(i), 30.7f}, 0.05f);
                m.Both([&](CollisionScene2D& sc) {
                    sc.SetShape(ids[i], shapes[i]);
                    sc.SetLayer(ids[i], 0);
                });
            }
        }
        for (int k = 0; k < 6; ++k) {
            // The remainder catches a draw that rounds up to the list size, and it needs a list
            // that is not empty. Removing and adding each have a chance of 0.2, so the count tends
            // to stay near the 400 it began with.
            const std::size_t i = static_cast<std::size_t>(u01(rng) * float(ids.size())) % ids.size();
            const float r = u01(rng);
            if (r < 0.3f) {
                const int layer = u01(rng) < 0.2f ? 5 : static_cast<int>(u01(rng) * 5);
                m.Both([&](CollisionScene2D& sc) { sc.SetLayer(ids[i], layer); });
            } else if (r < 0.5f) {
                const std::uint32_t group = static_cast<std::uint32_t>(u01(rng) * 3);
                m.Both([&](CollisionScene2D& sc) { sc.SetGroup(ids[i], group); });
            } else if (r < 0.6f) {
                const bool t = u01(rng) < 0.5f;
                m.Both([&](CollisionScene2D& sc) { sc.SetTrigger(ids[i], t); });
            } else if (r < 0.8f) {
                m.Both([&](CollisionScene2D& sc) { sc.Remove(ids[i]); });
                // Erased after both scenes have dropped the proxy, since the lambda reads ids[i]
                // by reference. The shapes list loses the same index, as the two lists are matched
                // by position.
                ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
                shapes.erase(shapes.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                add(); // often into a removed shape's slot
            }
        }
        compareQueries(round, false);
        m.fresh.Rebuild();
        ExpectSameEvents(Contacts(m.kept), Contacts(m.fresh), round);
        EXPECT_EQ(m.kept.CellEntryCount(), m.fresh.CellEntryCount()) << "round " << round;
        EXPECT_EQ(m.kept.LooseCount(), m.fresh.LooseCount()) << "round " << round;
        compareQueries(round, true);
        // Stops after the first bad round, because a difference between the scenes can carry into
        // later rounds and flood the output.
        if (HasFailure()) return;
    }
}
