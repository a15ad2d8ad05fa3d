/*
 * Checks the drawing side of the engine without a window: colours, camera mapping, draw lists,
 * particles, scrolling layers and text layout. Many tests build a small World, let
 * RenderSystem::BuildFrame turn it into a DrawList, and then read the list's records, vertices,
 * indices and commands. Others call the list, the triangulation or the text layout directly. The
 * camera tests share a fixture whose numbers give 38.4 pixels per world unit, and many expected
 * values follow from that. RenderSettings is shared by the whole process, so tests that change it
 * reset it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/Drawables.h"
#include "engine/render/Particles.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Text.h"

using namespace engine;

namespace {

// Short forms double each digit: F80 becomes FF8800, so green is 0x88 = 136 and not the 128 of the
// long form. The leading # is optional, and a fourth digit or pair is alpha, which is 1 when left
// out.
TEST(ColorTest, HexParsing) {
    struct Case {
        const char* hex;
        bool ok;
        Color want;
    } cases[] = {
        {"#FF8000", true, {1, 128 / 255.0f, 0, 1}},
        {"ff8000", true, {1, 128 / 255.0f, 0, 1}},
        {"#F80", true, {1, 136 / 255.0f, 0, 1}},
        {"#00FF0080", true, {0, 1, 0, 128 / 255.0f}},
        {"#0F08", true, {0, 1, 0, 136 / 255.0f}},
        {"#12", false, {}},
        {"#GG0000", false, {}},
        {"", false, {}},
        {"#1234567", false, {}},
    };
    for (const auto& c : cases) {
        auto got = Color::FromHex(c.hex);
        // Stops the test on a mismatch, since the lines below dereference the result.
        ASSERT_EQ(got.has_value(), c.ok) << c.hex;
        if (!c.ok) continue;
        EXPECT_NEAR(got->r, c.want.r, 1e-6) << c.hex;
        EXPECT_NEAR(got->g, c.want.g, 1e-6) << c.hex;
        EXPECT_NEAR(got->b, c.want.b, 1e-6) << c.hex;
        EXPECT_NEAR(got->a, c.want.a, 1e-6) << c.hex;
    }
    // ToHex writes capitals and no #, so the text differs from the input by that sign alone.
    EXPECT_EQ(Color::FromHex("#1A2B3C4D")->ToHex(), "1A2B3C4D");
}

TEST(ColorTest, GradientBlendsColourAndAlphaKeysSeparately) {
    // Three colour keys but two alpha keys, so the two tracks must be searched separately. At 0.25
    // the colour is halfway from red to green, (0.5, 0.5, 0), while alpha has gone a quarter of
    // the way from 1 to 0, which is 0.75. Times before 0 or after 1 take the end keys.
    Gradient g({{0, Color(1, 0, 0)}, {0.5f, Color(0, 1, 0)}, {1, Color(0, 0, 1)}}, {{0, 1}, {1, 0}});
    struct Case {
        float t;
        Color want;
    } cases[] = {
        {-1, {1, 0, 0, 1}},
        {0, {1, 0, 0, 1}},
        {0.25f, {0.5f, 0.5f, 0, 0.75f}},
        {0.5f, {0, 1, 0, 0.5f}},
        {0.75f, {0, 0.5f, 0.5f, 0.25f}},
        {1, {0, 0, 1, 0}},
        {2, {0, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        const Color got = g.Evaluate(c.t);
        EXPECT_NEAR(got.r, c.want.r, 1e-5) << c.t;
        EXPECT_NEAR(got.g, c.want.g, 1e-5) << c.t;
        EXPECT_NEAR(got.b, c.want.b, 1e-5) << c.t;
        EXPECT_NEAR(got.a, c.want.a, 1e-5) << c.t;
    }
}

// A portrait screen of 1080 x 1920 with an orthographic camera at height 20, looking along +z from
// z = -10. The orthographic size 25 is half the visible height: 50 units over 1920 pixels give
// 38.4 pixels per unit and a visible width of 28.125 units.
struct CameraFixture : ::testing::Test {
    World world;
    ScopedScreenSize screen{1080, 1920};
    Camera* cam = nullptr;
    void SetUp() override {
        Actor* a = world.CreateActor("Main Camera");
        a->SetTag("MainCamera");
        a->GetTransform().SetPosition({0, 20, -10});
        cam = a->AddComponent<Camera>();
        cam->orthographicSize = 25;
    }
};

TEST_F(CameraFixture, OrthographicMappingAndRoundTrip) {
    struct Case {
        Vec3 world;
        Vec2 screen;
    } cases[] = {
        {{0, 20, 0}, {540, 960}},       // centre
        {{0, 45, 0}, {540, 1920}},      // top edge: size above the centre
        {{0, -5, 0}, {540, 0}},         // bottom edge
        {{-14.0625f, 20, 0}, {0, 960}}, // left edge: size * aspect
    };
    for (const auto& c : cases) {
        // Screen y grows upwards here, so world height 45 maps to 1920 and -5 to 0. The z of the
        // result is the distance in front of the camera: from -10 to 0 is 10.
        const Vec3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-2) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(s.y, c.screen.y, 1e-2) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(s.z, 10, 1e-4);
        // The way back needs that distance, since a screen point alone describes a whole line in
        // the world.
        const Vec3 back = cam->ScreenToWorldPoint({s.x, s.y, 10});
        EXPECT_NEAR(back.x, c.world.x, 1e-3);
        EXPECT_NEAR(back.y, c.world.y, 1e-3);
        EXPECT_NEAR(back.z, 0, 1e-3);
    }
    EXPECT_EQ(Camera::Main(world), cam);
}

TEST_F(CameraFixture, CentredViewportLetterboxes) {
    // a band of 82 % of the height, centred: bars above and below
    cam->SetViewport({0, 0, 1, 0.82f});
    cam->CenterViewport();
    const Rect px = cam->PixelRect();
    // The space left over is 18 % of the height, half of it on each side: the band starts at 172.8
    // px and is 1574.4 px high.
    EXPECT_NEAR(px.y, 1920 * 0.09f, 1e-2);
    EXPECT_NEAR(px.h, 1920 * 0.82f, 1e-2);
    EXPECT_NEAR(cam->Aspect(), 1080 / (1920 * 0.82f), 1e-4);
    // the centre of the play field stays in the centre of the screen
    const Vec3 s = cam->WorldToScreenPoint({0, 20, 0});
    EXPECT_NEAR(s.x, 540, 1e-2);
    // The middle of the band is 172.8 + 787.2 = 960, the middle of the screen, so centring the
    // viewport leaves the picture centred too.
    EXPECT_NEAR(s.y, 960, 1e-2);
}

TEST_F(CameraFixture, ScreenRayMeetsPlanesInFrontOnly) {
    // A quarter of the way across and up the screen, which on the plane z = 0 is about (-7.03,
    // 7.5). Being off centre in both axes, it would show a swapped or mirrored axis.
    const Vec2 point{270, 480};
    auto hit = cam->ScreenPointToPlane(point, Plane({0, 0, -1}, {0, 0, 0}));
    ASSERT_TRUE(hit.has_value());
    const Vec3 s = cam->WorldToScreenPoint(*hit);
    EXPECT_NEAR(s.x, point.x, 1e-2);
    EXPECT_NEAR(s.y, point.y, 1e-2);
    EXPECT_NEAR(hit->z, 0, 1e-4);
    // The view rays run along z, so a plane whose normal is x is never crossed.
    EXPECT_FALSE(cam->ScreenPointToPlane(point, Plane({1, 0, 0}, {0, 0, 0})).has_value()) << "parallel";
    // This plane lies at z = -20 and the camera at z = -10, so the line meets it only at a
    // negative distance, which must not count as a hit.
    EXPECT_FALSE(cam->ScreenPointToPlane(point, Plane({0, 0, -1}, {0, 0, -20})).has_value()) << "behind";

    // a shake moves the camera through its local position; the picture follows
    Actor* rig = world.CreateActor("Rig");
    cam->GetTransform().SetParent(&rig->GetTransform(), true);
    const Vec3 before = cam->WorldToScreenPoint({0, 20, 0});
    cam->GetTransform().SetLocalPosition(cam->GetTransform().LocalPosition() + Vec3{0.5f, 0, 0});
    const Vec3 after = cam->WorldToScreenPoint({0, 20, 0});
    // Moving the camera half a unit to the right moves the picture left by 0.5 * 38.4 = 19.2
    // pixels, hence before minus after.
    EXPECT_NEAR(before.x - after.x, 0.5f * cam->PixelsPerUnit(), 1e-2);
}

ShapeRef Square(const char* name) {
    auto s = std::make_shared<Shape>(name);
    s->Add(Shape::Part(Shape::Box(1, 1), Color::White()));
    return s;
}

// Returns the actor so that a test can still hide it, change its layer or adjust its renderer
// before the frame is built.
Actor* AddSprite(World& w, const char* name, int order, Vec3 pos) {
    Actor* a = w.CreateActor(name);
    a->GetTransform().SetPosition(pos);
    auto* r = a->AddComponent<ShapeRenderer>();
    r->shape = Square(name);
    r->sortingOrder = order;
    return a;
}

TEST_F(CameraFixture, FrameOrderFollowsSortingOrderThenDistance) {
    AddSprite(world, "late", 5, {0, 20, 0});
    AddSprite(world, "early", -1, {0, 20, 0});
    AddSprite(world, "near", 2, {1, 20, -1});
    AddSprite(world, "far", 2, {1, 20, 3});
    Actor* hidden = AddSprite(world, "hidden", 0, {0, 20, 0});
    // The hidden and the culled sprite must both be missing from the names below: one because its
    // actor is inactive, the other because the camera's mask lacks its layer.
    hidden->SetActive(false);
    Actor* culled = AddSprite(world, "culled", 0, {0, 20, 0});
    culled->SetLayer(5);
    // Layer 5 corresponds to bit 5 of the mask; the other layers stay visible.
    cam->cullingMask &= ~(1u << 5);
    // sorting layers come before orders, in either sign; equal ones keep the order they were made in
    AddSprite(world, "late too", 5, {0, 20, 0});
    AddSprite(world, "front", -100, {0, 20, 0})->GetComponent<ShapeRenderer>()->sortingLayer = 3;
    AddSprite(world, "back", 50, {0, 20, 0})->GetComponent<ShapeRenderer>()->sortingLayer = -2;

    DrawList list;
    RenderSystem::BuildFrame(world, list);
    std::vector<std::string> names;
    for (const auto& r : list.Records())
        names.push_back(r.actor);
    // The camera's background comes first. Layer -2 then puts "back" before everything despite its
    // order 50, and layer 3 puts "front" last despite its order -100. Within order 2, "far" is 13
    // units from the camera and "near" 9, so the farther one is drawn first and the nearer one
    // covers it.
    EXPECT_EQ(names, (std::vector<std::string>{"Main Camera", "back", "early", "far", "near", "late", "late too",
                                               "front"}));
    // a 1-unit square at 38.4 px per unit
    const auto& early = list.Records()[2];
    EXPECT_NEAR(early.bounds.w, 1080 / (2 * 25 * 1080 / 1920.0f) + 2, 0.5); // plus the 1 px fade each side
    EXPECT_NEAR(early.bounds.Center().x, 540, 0.5);
}

// A simple polygon of n points splits into n - 2 triangles. The areas are added without sign, so a
// triangle that fills the notch of the L or overlaps another makes the sum too large. The L has 6
// points, hence 4 triangles and 12 indices, and an area of 4 + 3 = 7.
TEST(DrawListTest, TriangulationCoversConcavePolygons) {
    const std::vector<std::vector<Vec2>> polys = {
        Shape::Box(2, 3),
        {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}, // L
        Shape::Star(5, 2, 0.8f),
        Shape::Beveled(4, 2, 0.5f),
    };
    for (const auto& p : polys) {
        auto idx = Triangulate(p);
        ASSERT_EQ(idx.size(), (p.size() - 2) * 3);
        float area = 0;
        for (std::size_t i = 0; i < idx.size(); i += 3) {
            const Vec2 a = p[idx[i]], b = p[idx[i + 1]], c = p[idx[i + 2]];
            area += std::abs(Cross(b - a, c - a)) / 2;
        }
        EXPECT_NEAR(area, std::abs(SignedArea(p.data(), p.size())), 1e-3);
    }
}

TEST(DrawListTest, ClipCutsGeometryAndDropsHiddenText) {
    DrawList list;
    // The bounds checked below belong to a record, so the geometry has to be added between
    // BeginRecord and EndRecord.
    list.BeginRecord("t", "a", 0, Color::White());
    list.PushClip({0, 0, 100, 100});
    list.AddQuad({50, 50, 100, 100}, Color::White());
    list.AddText({1, 20, "hidden", {200, 200}, {50, 20}, Color::White(), 1, {}});
    list.AddText({1, 20, "shown", {10, 10}, {50, 20}, Color::White(), 1, {}});
    list.PopClip();
    list.EndRecord();
    const Rect b = list.Records()[0].bounds;
    EXPECT_NEAR(b.XMax(), 100, 1e-4);
    EXPECT_NEAR(b.YMax(), 100, 1e-4);
    float area = 0;
    const auto& v = list.Vertices();
    const auto& ix = list.Indices();
    for (std::size_t i = 0; i < ix.size(); i += 3)
        area += std::abs(Cross(v[ix[i + 1]].pos - v[ix[i]].pos, v[ix[i + 2]].pos - v[ix[i]].pos)) / 2;
    // The quad spans 50 to 150 on both axes and the clip ends at 100, which leaves 50 x 50.
    // Summing triangle areas also shows that the geometry itself was cut, not just the bounds.
    EXPECT_NEAR(area, 50 * 50, 1e-2);
    ASSERT_EQ(list.Texts().size(), 1u);
    EXPECT_EQ(list.Texts()[0].text, "shown");
    // A text that survives keeps the clip with it, since its glyphs are not cut into triangles
    // here.
    ASSERT_TRUE(list.Texts()[0].clip.has_value());
    // the next frame reuses the runs' storage: only its own texts, with nothing left of the last frame's
    list.Clear();
    list.AddText(2, 30, "next", {5, 5}, {40, 30}, Color::Black());
    ASSERT_EQ(list.Texts().size(), 1u);
    EXPECT_EQ(list.Texts()[0].text, "next");
    EXPECT_EQ(list.Texts()[0].font, 2u);
    // The reused storage held a text with a clip, so an old clip left in place would show here.
    EXPECT_FALSE(list.Texts()[0].clip.has_value());
}

// A clip that leaves nothing visible hides everything, whether it is empty itself or the nested clips miss.
TEST(DrawListTest, EmptyClipHidesAllGeometry) {
    // The first clip has no size at all, the second has height but no width, and the last two
    // squares end at 40 and begin at 60, so their intersection is empty.
    const std::vector<std::vector<Rect>> cases = {
        {{10, 10, 0, 0}},
        {{10, 10, 0, 50}},
        {{0, 0, 40, 40}, {60, 60, 40, 40}},
    };
    for (const auto& clips : cases) {
        DrawList list;
        for (const Rect& r : clips)
            list.PushClip(r);
        // The quad covers every clip in the table, so a count of zero cannot come from the quad
        // lying elsewhere. An empty intersection must not be mistaken for having no clip.
        list.AddQuad({0, 0, 200, 200}, Color::White());
        list.AddRadial({20, 20}, 30, Color::White(), Color::Clear());
        EXPECT_EQ(list.TriangleCount(), 0u) << clips.size() << " clips";
    }
}

TEST_F(CameraFixture, ScrollingLayerMovesDownAndWraps) {
    auto dot = std::make_shared<Shape>("dot");
    // The small square is shifted to (0.5, 0.5), the middle of a tile that spans 0 to 1 and is
    // scaled to tileSize. With no offset it therefore appears at the layer's own centre.
    auto pts = Shape::Box(0.05f, 0.05f);
    for (auto& p : pts)
        p += Vec2{0.5f, 0.5f};
    dot->Add(Shape::Part(pts, Color::White()));
    Actor* a = world.CreateActor("Layer");
    a->GetTransform().SetPosition({0, 20, 5});
    auto* layer = a->AddComponent<ScrollingLayer>();
    layer->tile = dot;
    layer->tileSize = {20, 20};
    // The area is as large as one tile, so one dot is in view at these offsets and the record's
    // bounds can be read as the dot's position.
    layer->areaSize = {20, 20};
    const float ppu = cam->PixelsPerUnit();
    struct Case {
        float offset;
        float dy; // render-space shift of the dot, in world units (down is positive)
    } cases[] = {{0, 0}, {0.25f, 5}, {1.25f, 5}, {-0.75f, 5}};
    for (const auto& c : cases) {
        // Offsets count in tiles: 0.25 of a 20-unit tile is 5 units, or 192 pixels. 1.25 and -0.75
        // differ from 0.25 by a whole tile, so they must give the same picture.
        layer->SetTextureOffset("_MainTex", {0, c.offset});
        DrawList list;
        RenderSystem::BuildFrame(world, list);
        // The layer is the only thing drawn after the camera's background, so its record is the
        // last. Bounds are in render space, where y grows downwards, unlike the camera's screen
        // points.
        const Rect b = list.Records().back().bounds;
        EXPECT_NEAR(b.Center().y, 960 + c.dy * ppu, 1.0) << c.offset;
    }
}

TEST(ParticleTest, RateBurstsLifetimeAndStop) {
    World world;
    Actor* a = world.CreateActor("Sparks");
    auto* ps = a->AddComponent<ParticleSystem>();
    ps->startLifetime = 1.0f;
    ps->rateOverTime = 20;
    ps->duration = 5;
    // A burst is a time in seconds and a count. This one falls due at the very end of the ten
    // steps below, so it must be counted in the step that reaches its time.
    ps->bursts = {{0.5f, 15}};
    ASSERT_TRUE(ps->IsPlaying()) << "plays on awake";
    for (int i = 0; i < 10; ++i)
        ps->Simulate(0.05f); // 0.5 s: 10 from the rate, 15 from the burst
    EXPECT_EQ(ps->ParticleCount(), 25u);
    // Without new particles, 11 steps of 0.1 s pass the one-second lifetime of even the youngest.
    ps->SetEmissionEnabled(false);
    for (int i = 0; i < 11; ++i)
        ps->Simulate(0.1f);
    EXPECT_EQ(ps->ParticleCount(), 0u) << "all lived out their second";
    ps->SetEmissionEnabled(true);
    ps->maxParticles = 8;
    // Asking for 20 with a limit of 8 fills up to the limit and drops the rest.
    ps->Emit(20);
    EXPECT_EQ(ps->ParticleCount(), 8u);
    ps->Stop(true);
    // Half a second is less than the lifetime, so an empty system here shows that Stop(true)
    // removed the particles and did not just let them age.
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->ParticleCount(), 0u);
    EXPECT_FALSE(ps->IsPlaying());
}

TEST(ParticleTest, OneShotBurstEndsPlaying) {
    World world;
    Actor* a = world.CreateActor("Boom");
    auto* ps = a->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->duration = 0.2f;
    ps->rateOverTime = 0;
    ps->startLifetime = 0.3f;
    ps->bursts = {{0, 30}};
    // A burst set at time 0 must fire in the very first step, however short.
    ps->Simulate(0.01f);
    EXPECT_EQ(ps->ParticleCount(), 30u);
    // 40 steps of 0.02 s make 0.8 s, more than the 0.2 s of emission plus the 0.3 s that the
    // particles live. Playing ends once both are over.
    for (int i = 0; i < 40; ++i)
        ps->Simulate(0.02f);
    EXPECT_EQ(ps->ParticleCount(), 0u);
    EXPECT_FALSE(ps->IsPlaying());
    // Playing again must also restart the system's clock, otherwise the burst at time 0 would
    // already lie in the past.
    ps->Play();
    ps->Simulate(0.01f);
    EXPECT_EQ(ps->ParticleCount(), 30u) << "playing again repeats the burst";
}

} // namespace

namespace {

TEST_F(CameraFixture, ParticlesDrawAsOneSoftQuadEachAlongTheirFlight) {
    Actor* a = world.CreateActor("Sparks");
    a->GetTransform().SetPosition({0, 20, 0});
    auto* ps = a->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->shape = ParticleSystem::EmitShape::Point;
    ps->angle = 0;
    ps->startSpeed = 20; // straight up the screen
    ps->startSize = 1;
    // No Simulate follows, so the five particles stay at the point they were emitted from and the
    // record's bounds show the outline of a single sprite.
    ps->Emit(5);
    struct Case {
        ParticleSystem::Look look;
        bool tall;    // drawn longer along the flight than across it
        bool centred; // on the particles' column (a shard points to one side)
    } cases[] = {{ParticleSystem::Look::Dot, false, true}, {ParticleSystem::Look::Spark, true, true},
                 {ParticleSystem::Look::Shard, false, false}};
    for (const Case& c : cases) {
        ps->look = c.look;
        DrawList list;
        RenderSystem::BuildFrame(world, list);
        const DrawRecord* rec = nullptr;
        for (const DrawRecord& r : list.Records())
            if (r.kind == "particles") rec = &r;
        ASSERT_NE(rec, nullptr) << int(c.look);
        // Particles are counted as sprites and leave the triangle count at zero, so they do not go
        // through the tessellation that shapes use.
        EXPECT_EQ(rec->sprites, 5u) << int(c.look);
        EXPECT_EQ(rec->triangles, 0u) << int(c.look);
        // The flight goes straight up, so a look stretched along it is higher than wide; 1.5 is
        // the ratio that separates the spark from the other two.
        EXPECT_EQ(rec->bounds.h > 1.5f * rec->bounds.w, c.tall) << int(c.look);
        if (c.centred) {
            EXPECT_NEAR(rec->bounds.Center().x, 540, 1) << int(c.look);
        }
    }
}

TEST_F(CameraFixture, EmissionFlashAndMaterialLooksRecolourTheSprite) {
    auto shape = std::make_shared<Shape>("hull");
    shape->Add(Shape::Part(Shape::Box(1, 1), Color(0.2f, 0.4f, 0.8f)));
    Actor* a = world.CreateActor("Ship");
    a->GetTransform().SetPosition({0, 20, 0});
    auto* r = a->AddComponent<ShapeRenderer>();
    r->shape = shape;
    struct Case {
        const char* name;
        Color emission;
        Renderer::Look look;
        // A plain function pointer is enough because none of the lambdas below captures anything.
        bool (*check)(const Color&);
    } cases[] = {
        {"plain", Color::Clear(), Renderer::Look::Normal,
         [](const Color& c) { return std::abs(c.b - 0.8f) < 1e-4f && std::abs(c.r - 0.2f) < 1e-4f; }},
        {"flash", Color::White(), Renderer::Look::Normal,
         [](const Color& c) { return c.r >= 1 && c.g >= 1 && c.b >= 1; }},
        {"locked", Color::Clear(), Renderer::Look::Locked,
         [](const Color& c) { return c.r + c.g + c.b < 0.6f && c.a > 0.99f; }},
        {"hologram", Color::Clear(), Renderer::Look::Hologram,
         [](const Color& c) { return c.b > c.r && c.g > c.r && c.a < 0.8f; }},
    };
    for (const auto& c : cases) {
        // The same renderer serves all the cases, so both settings are written each time and a
        // flash cannot leak into the next one.
        r->SetColor("_Emission", c.emission);
        r->look = c.look;
        DrawList list;
        RenderSystem::BuildFrame(world, list);
        // the first vertex of the sprite is a fill vertex (fringe vertices come after)
        ASSERT_GT(list.Vertices().size(), 4u);
        // Vertices 0 to 3 are the camera's background quad, so index 4 is the first one of the
        // sprite.
        const Color got = list.Vertices()[4].color;
        EXPECT_TRUE(c.check(got)) << c.name << ": " << got.r << " " << got.g << " " << got.b << " " << got.a;
    }
    EXPECT_EQ(r->GetColor("_Emission"), Color::Clear());
}

} // namespace

namespace {

TEST_F(CameraFixture, AmbientTintsLitSpritesAndTheSkyClearsCameras) {
    auto shape = std::make_shared<Shape>("rock");
    shape->Add(Shape::Part(Shape::Box(1, 1), Color::White()));
    Actor* a = world.CreateActor("Rock");
    a->GetTransform().SetPosition({0, 20, 0});
    a->AddComponent<ShapeRenderer>()->shape = shape;
    Actor* g = world.CreateActor("Light");
    g->GetTransform().SetPosition({0, 20, 0});
    g->AddComponent<Glow>()->color = Color::White();
    RenderSettings::SetAmbient(Color(0.5f, 0.25f, 1));
    RenderSettings::SetSky(Color(0.1f, 0.2f, 0.3f));
    cam->useSceneSky = true;
    DrawList list;
    RenderSystem::BuildFrame(world, list);
    // The list already holds finished colours, so the shared settings can go back before the
    // checks and later tests are unaffected.
    RenderSettings::Reset();
    EXPECT_EQ(list.Records()[0].color, Color(0.1f, 0.2f, 0.3f));
    const Color rock = list.Vertices()[4].color; // the first after the camera background
    // The rock is white, so its vertex colour is the ambient colour itself.
    EXPECT_NEAR(rock.r, 0.5f, 1e-5);
    EXPECT_NEAR(rock.g, 0.25f, 1e-5);
    bool glowUntinted = false;
    // A glow may arrive as ordinary vertices with channels from 0 to 1 or as sprite vertices with
    // channels from 0 to 255, so both lists are searched. The rock cannot match by mistake, since
    // the ambient has brought its red down to 0.5.
    for (const auto& v : list.Vertices())
        if (v.color.r > 0.99f && v.color.g > 0.99f && v.color.a > 0.1f) glowUntinted = true;
    for (const auto& v : list.SpriteVertices()) // a light drawn from its baked picture
        if (v.color.r == 255 && v.color.g == 255 && v.color.a > 25) glowUntinted = true;
    EXPECT_TRUE(glowUntinted) << "glows are not dimmed by the ambient";
}

} // namespace

namespace {

// At size 20 a Latin letter is 10 wide, a space 5 and a Hangul syllable 20. "ALPHA BETA" takes 50
// + 5 + 40 = 95 and the full text 150, so it fits into 200 but breaks at 120. Aligned right in 60,
// ALPHA starts at 60 - 50 = 10 and BETA at 60 - 40 = 20; centred in 200, ONE starts at (200 - 30)
// / 2 = 85. Four Hangul syllables fill 80 exactly and still fit, while the fifth moves to the next
// line even without a space.
TEST(TextLayoutTest, WrapsAlignsAndBreaksWideScripts) {
    ApproxFontService fonts; // half an em for Latin, a full em for Hangul and Han, a quarter for spaces
    TextSettings s;
    s.font = fonts.Resolve("Fonts/NotoSansDisplay-CondensedBlack");
    s.size = 20;
    struct Case {
        const char* text;
        float width;
        HAlign align;
        std::vector<std::string> lines;
        std::vector<float> xs;
    } cases[] = {
        {"ALPHA BETA GAMMA", 200, HAlign::Left, {"ALPHA BETA GAMMA"}, {0}},
        {"ALPHA BETA GAMMA", 120, HAlign::Left, {"ALPHA BETA", "GAMMA"}, {0, 0}},
        {"ALPHA BETA GAMMA", 60, HAlign::Right, {"ALPHA", "BETA", "GAMMA"}, {10, 20, 10}},
        {"ONE\nTWO", 200, HAlign::Center, {"ONE", "TWO"}, {85, 85}},
        {"조종사님 안녕하세요", 80, HAlign::Left, {"조종사님", "안녕하세", "요"}, {0, 0, 0}},
        {"TOOLONGWORD", 40, HAlign::Left, {"TOOLONGWORD"}, {0}}, // a word longer than the line stays whole
    };
    for (const auto& c : cases) {
        s.hAlign = c.align;
        const TextLayout l = LayoutText(fonts, c.text, s, {c.width, 500});
        ASSERT_EQ(l.lines.size(), c.lines.size()) << c.text << " in " << c.width;
        for (std::size_t i = 0; i < l.lines.size(); ++i) {
            // A line is stored as runs, so they are joined before comparing. The expected lines
            // also show that the space at a break is dropped.
            std::string joined;
            for (const auto& r : l.lines[i].runs)
                joined += r.text;
            EXPECT_EQ(joined, c.lines[i]) << c.text;
            EXPECT_NEAR(l.lines[i].x, c.xs[i], 1e-3) << c.text << " line " << i;
        }
    }
    // vertical alignment places the block in the box
    s.hAlign = HAlign::Left;
    s.vAlign = VAlign::Bottom;
    const TextLayout bottom = LayoutText(fonts, "A", s, {100, 100});
    // The line's y is measured from the top of the box, so for a single line, y plus the block's
    // height reaches the bottom edge at 100.
    EXPECT_NEAR(bottom.lines[0].y + bottom.height, 100, 1e-3);
    s.vAlign = VAlign::Middle;
    const TextLayout middle = LayoutText(fonts, "A", s, {100, 100});
    EXPECT_NEAR(middle.lines[0].y, (100 - middle.height) / 2, 1e-3);
}

} // namespace

// Shapes wholly inside a clip come out exactly as unclipped ones, shapes wholly outside leave nothing, and only
// those across an edge are cut; a turned (diamond) clip shows that its box is not taken for the region.
TEST(DrawListTest, ClipKeepsInsideShapesWholeAndDropsOutsideOnes) {
    // A point is inside when its distances from 50 in x and y add up to at most 50. The square
    // from 0 to 15 lies within the bounding box, but its nearest corner (15, 15) gives 35 + 35 =
    // 70 and is outside.
    const std::vector<Vec2> diamond = {{50, 0}, {100, 50}, {50, 100}, {0, 50}};
    enum class Shows { Whole, Nothing, Part };
    struct Case {
        const char* what;
        Rect quad;
        Shows shows;
    } cases[] = {
        {"inside", {40, 40, 20, 20}, Shows::Whole},
        {"in the clip's box, outside the diamond", {0, 0, 15, 15}, Shows::Nothing},
        {"far outside", {300, 300, 20, 20}, Shows::Nothing},
        {"across an edge", {50, 40, 60, 20}, Shows::Part},
    };
    auto area = [](const DrawList& l) {
        float a = 0;
        const auto& v = l.Vertices();
        const auto& ix = l.Indices();
        for (std::size_t i = 0; i < ix.size(); i += 3)
            a += std::abs(Cross(v[ix[i + 1]].pos - v[ix[i]].pos, v[ix[i + 2]].pos - v[ix[i]].pos)) / 2;
        return a;
    };
    for (const Case& c : cases) {
        DrawList plain, clipped;
        plain.AddQuad(c.quad, Color::White());
        // A radial is added beside the quad, so both kinds of geometry pass through the clip. Its
        // centre is 5 in from the quad's corner and its radius is 4, which keeps it inside the
        // quad.
        plain.AddRadial({c.quad.x + 5, c.quad.y + 5}, 4, Color::White(), Color::Clear());
        clipped.PushClip(diamond);
        clipped.AddQuad(c.quad, Color::White());
        clipped.AddRadial({c.quad.x + 5, c.quad.y + 5}, 4, Color::White(), Color::Clear());
        clipped.PopClip();
        if (c.shows == Shows::Whole) {
            ASSERT_EQ(clipped.Indices().size(), plain.Indices().size()) << c.what;
            // Equal indices, not just equal area, show that an inside shape is passed on
            // untouched; cutting it into other triangles would keep the area but change the list.
            EXPECT_EQ(clipped.Indices(), plain.Indices()) << c.what;
            EXPECT_NEAR(area(clipped), area(plain), 1e-3) << c.what;
        } else if (c.shows == Shows::Nothing) {
            EXPECT_EQ(clipped.TriangleCount(), 0u) << c.what;
            // Shapes that are dropped must not leave unused vertices behind either.
            EXPECT_TRUE(clipped.Vertices().empty()) << c.what;
        } else {
            EXPECT_GT(clipped.TriangleCount(), 0u) << c.what;
            // Here the radial is wholly inside, so the loss comes from the quad: of its 60 x 20 =
            // 1200, the diamond keeps 900.
            EXPECT_LT(area(clipped), area(plain)) << c.what;
        }
    }
}

namespace {

// An unchanged shape adds last frame's triangles again instead of tessellating; whatever changes its map or
// its colours must tessellate afresh. Each frame is checked against the same frame built with records on,
// which never replays.
TEST_F(CameraFixture, AShapeThatDidNotChangeAddsTheSameTrianglesAndAnyChangeRedoesThem) {
    auto ship = std::make_shared<Shape>("Ship");
    // One part blends normally and one adds, so the sprite touches more than one blend mode and
    // the command comparison has something to tell apart.
    ship->Add(Shape::Part(Shape::Star(5, 1, 0.5f), Color(0.2f, 0.6f, 1))).Outline(0.1f, Color(1, 1, 1));
    ship->Add(Shape::Part(Shape::Circle(0.3f, 12), Color(1, 0.8f, 0.2f))).Additive();
    Actor* parent = world.CreateActor("Wing");
    Actor* a = world.CreateActor("Ship", &parent->GetTransform());
    a->GetTransform().SetLocalPosition({1, 18, 0});
    auto* r = a->AddComponent<ShapeRenderer>();
    r->shape = ship;
    auto* front = world.CreateActor("Front")->AddComponent<ShapeRenderer>(); // shares the batch after it
    front->shape = ship;
    front->sortingOrder = 1;

    DrawList replayed, fresh;
    // Recording off is what permits replaying; the other list keeps it on and serves as the
    // reference.
    replayed.SetRecording(false);
    // Builds the same world into both lists and compares positions, colours, indices and commands
    // exactly, without tolerance, since a replay has to be identical. The sizes are asserted
    // before the loops index both lists. A failed assertion leaves only this lambda, so the test
    // carries on with the next change.
    auto same = [&](const char* what) {
        RenderSystem::BuildFrame(world, replayed);
        RenderSystem::BuildFrame(world, fresh);
        ASSERT_EQ(replayed.Vertices().size(), fresh.Vertices().size()) << what;
        for (std::size_t i = 0; i < fresh.Vertices().size(); ++i) {
            ASSERT_EQ(replayed.Vertices()[i].pos, fresh.Vertices()[i].pos) << what << " vertex " << i;
            ASSERT_EQ(replayed.Vertices()[i].color, fresh.Vertices()[i].color) << what << " vertex " << i;
        }
        EXPECT_EQ(replayed.Indices(), fresh.Indices()) << what;
        ASSERT_EQ(replayed.Commands().size(), fresh.Commands().size()) << what;
        for (std::size_t i = 0; i < fresh.Commands().size(); ++i) {
            EXPECT_EQ(replayed.Commands()[i].blend, fresh.Commands()[i].blend) << what << " command " << i;
            EXPECT_EQ(replayed.Commands()[i].count, fresh.Commands()[i].count) << what << " command " << i;
        }
    };
    // The first frame has nothing to replay; the next two must reproduce it.
    same("first frame");
    same("unchanged");
    same("unchanged again");
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes pile up and are not undone, apart from the flash, so each one is compared
    // against the state the previous one left. Moving the parent leaves the ship's own local
    // values as they were, so these alone cannot decide whether a replay is valid. The copied ship
    // looks the same but is a different object, and the zoom alters the mapping without touching
    // any actor.
    const Change changes[] = {
        {"parent moved", [&] { parent->GetTransform().SetPosition({0.5f, 0, 0}); }},
        {"turned", [&] { a->GetTransform().SetLocalEulerAngles({0, 0, 30}); }},
        {"scaled", [&] { a->GetTransform().SetLocalScale({1.5f, 1.5f, 1}); }},
        {"recoloured", [&] { r->color = Color(1, 0.5f, 0.5f, 0.8f); }},
        {"flashed", [&] { r->emission = Color(1, 1, 1, 0.6f); }},
        {"flash over", [&] { r->emission = Color::Clear(); }},
        {"additive", [&] { r->blend = BlendMode::Additive; }},
        {"locked look", [&] { r->look = Renderer::Look::Locked; }},
        {"ambient", [&] { RenderSettings::SetAmbient(Color(0.5f, 0.6f, 0.7f)); }},
        {"other ship", [&] { r->shape = std::make_shared<Shape>(*ship); }},
        {"camera zoom", [&] { cam->orthographicSize = 20; }},
    };
    for (const Change& c : changes) {
        c.apply();
        // The first comparison catches old triangles being replayed after the change, the second
        // checks the replay of the newly made ones.
        same(c.what);
        same(c.what);
    }
    // The ambient change above is shared by the whole process and would tint sprites in later
    // tests.
    RenderSettings::Reset();
}

} // namespace
