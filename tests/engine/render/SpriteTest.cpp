// Shapes baked into the sprite atlas and drawn as quads: the picture keeps the shape's colours and soft edges,
// pictures are shared per scale step, and frames of sprites batch, clip and fall back like shapes do.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawables.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprites.h"

#include "tests/support/CountingAllocator.h"

using namespace engine;

namespace {

std::array<int, 4> Texel(const std::vector<std::uint8_t>& rgba, int w, int x, int y) {
    const std::size_t i = (std::size_t(y) * w + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

ShapeRef Orb() {
    auto s = std::make_shared<Shape>("Orb");
    s->Add(Shape::Part(Shape::Circle(0.5f, 32), Color(1, 0.5f, 0))); // opaque orange disc
    s->Add(Shape::Part(Shape::Circle(0.2f, 16), Color(1, 1, 1, 0.5f))).Hard(); // half-clear white core
    return s;
}

TEST(SpriteAtlasTest, BakedPictureKeepsColoursBlendingAndSoftEdges) {
    std::vector<std::uint8_t> px;
    const Rect local{-0.6f, -0.6f, 1.2f, 1.2f};
    SpriteAtlas::Bake(*Orb(), 20, local, 24, 24, px); // 20 texels per unit; the orb spans texels 2..22
    struct Case {
        const char* where;
        int x, y;
        std::array<int, 4> want;
        int tolerance;
    } cases[] = {
        {"core: white at half alpha over orange", 12, 12, {255, 191, 128, 255}, 2},
        {"ring: the disc's own orange", 12, 5, {255, 128, 0, 255}, 2},
        {"outside the disc: clear", 0, 0, {255, 128, 0, 0}, 255}, // colour bled in, alpha checked below
    };
    for (const auto& c : cases) {
        const auto got = Texel(px, 24, c.x, c.y);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(got[k], c.want[k], c.want[3] == 0 && k < 3 ? 255 : c.tolerance) << c.where << " " << k;
    }
    EXPECT_EQ(Texel(px, 24, 0, 0)[3], 0);
    // the one-pixel fade outside the edge (the disc starts at texel 2): half covered
    EXPECT_NEAR(Texel(px, 24, 1, 12)[3], 128, 40);
    EXPECT_EQ(Texel(px, 24, 2, 12)[3], 255);
    // clear texels next to the picture carry its colour, so filtering does not darken the rim
    EXPECT_EQ(Texel(px, 24, 0, 12)[3], 0);
    EXPECT_GT(Texel(px, 24, 0, 12)[0], 200);

    // a glow that only adds light: the alpha rises with the light so both blend modes show it
    auto glow = std::make_shared<Shape>("Glow");
    glow->Add(Shape::Part(Shape::Circle(0.5f, 32), Color(0.2f, 0.6f, 1.0f, 0.5f))).Additive();
    SpriteAtlas::Bake(*glow, 20, local, 24, 24, px);
    const auto c = Texel(px, 24, 12, 12);
    EXPECT_NEAR(c[3], 128, 2) << "alpha = strongest premultiplied channel (1.0 * 0.5)";
    EXPECT_NEAR(c[2] * c[3] / 255, 128, 2);
    EXPECT_NEAR(c[0] * c[3] / 255, 26, 2);
}

TEST(SpriteAtlasTest, PicturesAreSharedPerScaleStepAndLargeOnesAreNotBaked) {
    SpriteAtlas atlas;
    const ShapeRef orb = Orb();
    const SpriteImage* a = atlas.Find(orb, 35.0f);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(atlas.Find(orb, 36.0f), a) << "within one step: the same picture";
    const SpriteImage* big = atlas.Find(orb, 70.0f);
    ASSERT_NE(big, nullptr);
    EXPECT_NE(big, a);
    EXPECT_NEAR(float(big->width) / float(a->width), 2.0f, 0.25f);
    // the picture covers the shape plus its edge, centred on it
    EXPECT_GE(a->local.w, 1.0f);
    EXPECT_NEAR(a->local.x + a->local.w / 2, 0, 1e-4);
    EXPECT_NEAR(a->local.w * a->pixelsPerUnit, float(a->width), 1e-3);
    EXPECT_FALSE(a->additive);
    // its texels are on the page where the uvs say
    const auto& page = atlas.GetPage(a->page).rgba;
    const int cx = int((a->uv0.x + a->uv1.x) / 2 * SpriteAtlas::kPageSize);
    const int cy = int((a->uv0.y + a->uv1.y) / 2 * SpriteAtlas::kPageSize);
    EXPECT_EQ(Texel(page, SpriteAtlas::kPageSize, cx, cy)[3], 255);
    EXPECT_EQ(atlas.Find(orb, 2000.0f), nullptr) << "a picture this large stays a shape";
    EXPECT_EQ(atlas.Find(nullptr, 35.0f), nullptr);
    const std::uint64_t gen = atlas.Generation();
    atlas.Clear();
    EXPECT_NE(atlas.Generation(), gen);
    EXPECT_EQ(atlas.PageCount(), 0u);
}

// A staged quad is the picture's local corners through the map, clockwise from the top-left with their
// texture points, and one colour in bytes (clamped, rounded to nearest) on every corner.
TEST(DrawListTest, StagedQuadCornersTexturePointsAndColourBytes) {
    SpriteImage img;
    img.local = {-1, -2, 3, 5}; // x -1..2, y -2..3
    img.uv0 = {0.125f, 0.25f};
    img.uv1 = {0.5f, 0.75f};
    const Affine2D m{2, -3, 5, 7, 100, 200}; // turned and sheared, so every coefficient shows
    DrawList list;
    const std::uint32_t first = list.StageSprite(img, m, Color(0.5f, -0.2f, 1.7f, 0.25f));
    ASSERT_EQ(list.SpriteVertices().size(), first + 4u);
    const Vec2 local[4] = {{-1, 3}, {2, 3}, {2, -2}, {-1, -2}};
    const Vec2 uv[4] = {{0.125f, 0.25f}, {0.5f, 0.25f}, {0.5f, 0.75f}, {0.125f, 0.75f}};
    for (int k = 0; k < 4; ++k) {
        const SpriteVertex& v = list.SpriteVertices()[first + k];
        EXPECT_EQ(v.pos, m(local[k])) << k;
        EXPECT_EQ(v.uv, uv[k]) << k;
        EXPECT_EQ((std::array<int, 4>{v.color.r, v.color.g, v.color.b, v.color.a}),
                  (std::array<int, 4>{128, 0, 255, 64}))
            << k;
    }
    struct Case {
        float v;
        int byte;
    };
    for (const Case c : {Case{0, 0}, {1, 255}, {-3, 0}, {9, 255}, {0.2f, 51}, {0.998f, 254}, {0.999f, 255}}) {
        const Rgba8 b = Rgba8::From(Color(c.v, 0, 1, c.v));
        EXPECT_EQ(int(b.r), c.byte) << c.v;
        EXPECT_EQ(int(b.a), c.byte) << c.v;
        EXPECT_EQ(int(b.g), 0);
        EXPECT_EQ(int(b.b), 255);
    }
}

TEST(DrawListTest, SpritesClipToTheRegionWithTheirTexturePoints) {
    SpriteImage img;
    img.local = {-1, -1, 2, 2};
    img.uv0 = {0, 0};
    img.uv1 = {0.5f, 0.5f};
    DrawList list;
    list.PushClip(Rect{0, 0, 100, 100});
    // a 20-pixel quad centred on the clip's left edge
    list.AddSprite(img, {10, 0, 0, -10, 0, 50}, Color::White());
    list.AddSprite(img, {10, 0, 0, -10, -50, 50}, Color::White()); // wholly outside
    list.PopClip();
    ASSERT_EQ(list.SpriteCount(), 1u);
    ASSERT_EQ(list.Commands().size(), 1u);
    EXPECT_EQ(list.Commands()[0].kind, DrawCommand::Kind::Sprites);
    float minU = 1;
    for (const SpriteVertex& v : list.SpriteVertices()) {
        EXPECT_GE(v.pos.x, -1e-4f);
        minU = std::min(minU, v.uv.x);
    }
    EXPECT_NEAR(minU, 0.25f, 1e-4) << "the cut runs through the middle of the picture";
}

struct SpriteFrame : ::testing::Test {
    World world;
    ScopedScreenSize screen{1080, 1920};
    ShapeRef orb = Orb();
    void SetUp() override {
        Actor* a = world.CreateActor("Main Camera");
        a->GetTransform().SetPosition({0, 20, -10});
        a->AddComponent<Camera>()->orthographicSize = 25; // 38.4 pixels per unit
    }
    SpriteRenderer* Shot(Vec3 at) {
        Actor* a = world.CreateActor("Shot");
        a->GetTransform().SetPosition(at);
        auto* r = a->AddComponent<SpriteRenderer>();
        r->shape = orb;
        return r;
    }
    std::size_t SpriteCommands(const DrawList& l) {
        std::size_t n = 0;
        for (const DrawCommand& c : l.Commands())
            n += c.kind == DrawCommand::Kind::Sprites;
        return n;
    }
};

TEST_F(SpriteFrame, ManyShotsAreQuadsInOneBatchWhereTheirShapesWouldBe) {
    for (int i = 0; i < 50; ++i)
        Shot({float(i % 10) - 5, 10 + float(i / 10), 0});
    SpriteRenderer* turned = Shot({0, 20, 0});
    turned->GetTransform().SetEulerAngles({0, 0, 90});
    turned->GetTransform().SetLocalScale({2, 1, 1});
    DrawList list;
    RenderSystem::BuildFrame(world, list);
    EXPECT_EQ(list.SpriteCount(), 51u);
    EXPECT_EQ(SpriteCommands(list), 1u) << "one atlas page, one blend: one batch";
    const DrawRecord* rec = nullptr;
    for (const DrawRecord& r : list.Records())
        if (r.kind == "sprite" && r.bounds.Center().y < 961 && r.bounds.Center().y > 959) rec = &r;
    ASSERT_NE(rec, nullptr) << "the turned shot sits at the screen centre";
    EXPECT_EQ(rec->label, "Orb");
    EXPECT_EQ(rec->sprites, 1u);
    EXPECT_EQ(rec->triangles, 0u);
    // turned a quarter: stretched along the screen's y
    EXPECT_NEAR(rec->bounds.h / rec->bounds.w, 2.0f, 0.05f);
    EXPECT_NEAR(rec->bounds.Center().x, 540, 0.5f);
    EXPECT_GT(rec->bounds.w, 38.4f);
    EXPECT_LT(rec->bounds.w, 38.4f * 1.4f);
}

// Sprites place their corners while the frame is gathered, so their vertices are in the order found; what is
// drawn follows the sorted indices, with the other renderers between them.
TEST_F(SpriteFrame, SpritesDrawInSortedOrderAroundOtherRenderers) {
    SpriteRenderer* front = Shot({-5, 20, 0});
    front->sortingOrder = 3;
    Actor* rock = world.CreateActor("Rock");
    rock->GetTransform().SetPosition({0, 20, 0});
    auto* shape = rock->AddComponent<ShapeRenderer>();
    shape->shape = orb;
    shape->sortingOrder = 2;
    SpriteRenderer* back = Shot({5, 20, 0});
    back->sortingOrder = 1;
    DrawList list;
    RenderSystem::BuildFrame(world, list);

    std::vector<std::string> drawn;
    for (const DrawRecord& r : list.Records()) {
        const float x = r.bounds.Center().x;
        drawn.push_back(r.kind + (x < 500 ? " left" : x > 580 ? " right" : " middle"));
    }
    EXPECT_EQ(drawn,
              (std::vector<std::string>{"camera middle", "sprite right", "shape middle", "sprite left"}));
    // clear, back sprite, shape, front sprite: the shape between them splits the sprite batch
    ASSERT_EQ(list.Commands().size(), 4u);
    const auto& v = list.SpriteVertices();
    const auto& idx = list.SpriteIndices();
    auto quadX = [&](const DrawCommand& c) {
        return (v[idx[c.first]].pos.x + v[idx[c.first + 2]].pos.x) / 2;
    };
    EXPECT_EQ(list.Commands()[1].kind, DrawCommand::Kind::Sprites);
    EXPECT_EQ(list.Commands()[2].kind, DrawCommand::Kind::Triangles);
    EXPECT_EQ(list.Commands()[3].kind, DrawCommand::Kind::Sprites);
    EXPECT_NEAR(quadX(list.Commands()[1]), 540 + 5 * 38.4f, 0.01f);
    EXPECT_NEAR(quadX(list.Commands()[3]), 540 - 5 * 38.4f, 0.01f);
}

TEST_F(SpriteFrame, SpritesOfACameraThatCoversPartOfTheScreenAreCutToIt) {
    world.FindFirst<Camera>()->SetViewport({0, 0, 0.5f, 1}); // the left half, 540 pixels wide
    Shot({270 / 38.4f, 20, 0});                              // centred on the viewport's right edge
    Shot({-2, 20, 0});                                       // wholly inside
    DrawList list;
    RenderSystem::BuildFrame(world, list);
    ASSERT_EQ(list.SpriteCount(), 2u);
    const auto& v = list.SpriteVertices();
    float maxX = 0;
    std::size_t drawnIndices = 0;
    for (const DrawCommand& c : list.Commands()) {
        if (c.kind != DrawCommand::Kind::Sprites) continue;
        for (std::uint32_t k = c.first; k < c.first + c.count; ++k)
            maxX = std::max(maxX, v[list.SpriteIndices()[k]].pos.x);
        drawnIndices += c.count;
    }
    EXPECT_NEAR(maxX, 540, 0.01f) << "the cut quad ends at the viewport's edge";
    EXPECT_EQ(drawnIndices, 12u);
}

TEST_F(SpriteFrame, ALightLargerThanTheBiggestPictureIsStillOneQuad) {
    Actor* a = world.CreateActor("Blast light");
    a->GetTransform().SetPosition({0, 20, 0});
    auto* glow = a->AddComponent<Glow>();
    glow->range = 5; // 192 pixels: a 384-pixel disc, more than the atlas bakes
    glow->color = Color(1, 0.5f, 0.2f, 0.5f);
    DrawList list;
    RenderSystem::BuildFrame(world, list);
    EXPECT_EQ(list.SpriteCount(), 1u);
    EXPECT_EQ(list.TriangleCount(), 2u) << "only the camera's clear is tessellated";
    const DrawRecord& rec = list.Records().back();
    EXPECT_GT(rec.bounds.w, 384);
    EXPECT_LT(rec.bounds.w, 400) << "the disc and a few pixels of edge room";
    EXPECT_EQ(list.Commands().back().blend, BlendMode::Additive);
}

TEST_F(SpriteFrame, FlashMaterialAndAdditiveBlendAreKept) {
    SpriteRenderer* r = Shot({0, 20, 0});
    DrawList list;
    RenderSystem::BuildFrame(world, list);
    ASSERT_EQ(list.SpriteCount(), 1u);
    const std::size_t plainTriangles = list.TriangleCount(); // the camera's clear
    // a flash or a material swap draws the shape itself while it lasts
    r->emission = Color::White();
    RenderSystem::BuildFrame(world, list);
    EXPECT_EQ(list.SpriteCount(), 0u);
    EXPECT_GT(list.TriangleCount(), plainTriangles + 20);
    r->emission = Color::Clear();
    r->look = Renderer::Look::Hologram;
    RenderSystem::BuildFrame(world, list);
    EXPECT_EQ(list.SpriteCount(), 0u);
    r->look = Renderer::Look::Normal;
    // the renderer's colour tints the quad; an additive renderer adds it
    r->color = Color(1, 0, 0, 0.5f);
    r->blend = BlendMode::Additive;
    RenderSystem::BuildFrame(world, list);
    ASSERT_EQ(list.SpriteCount(), 1u);
    EXPECT_EQ(list.Commands().back().blend, BlendMode::Additive);
    const Rgba8 c = list.SpriteVertices()[0].color;
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.a, 128);
}

TEST_F(SpriteFrame, BatchInstancesTakeTheirOwnPlaceTurnScaleAndTint) {
    Actor* a = world.CreateActor("Sparks");
    a->GetTransform().SetPosition({0, 20, 0});
    auto* batch = a->AddComponent<SpriteBatch>();
    batch->shape = orb;
    batch->instances = {{{0, 0}, 0, 1, Color::White()},
                        {{2, 0}, 45, 2, Color(1, 1, 1, 0.25f)},
                        {{0, 0}, 0, 1, Color::Clear()}}; // faded out: not drawn
    DrawList list;
    RenderSystem::BuildFrame(world, list);
    ASSERT_EQ(list.SpriteCount(), 2u);
    const auto& v = list.SpriteVertices();
    auto centre = [&](std::size_t q) { return (v[q * 4].pos + v[q * 4 + 2].pos) * 0.5f; };
    EXPECT_NEAR(centre(0).x, 540, 0.01f);
    EXPECT_NEAR(centre(1).x, 540 + 2 * 38.4f, 0.01f);
    EXPECT_NEAR(centre(1).y, 960, 0.01f);
    // the second is twice the size and turned 45 degrees anticlockwise: its top-left corner is straight left
    // of its centre
    const float side0 = Distance(v[0].pos, v[1].pos), side1 = Distance(v[4].pos, v[5].pos);
    EXPECT_NEAR(side1 / side0, 2, 0.25f);
    const Vec2 corner = v[4].pos - centre(1);
    EXPECT_NEAR(corner.y, 0, 0.5f);
    EXPECT_LT(corner.x, -side1 / 2);
    EXPECT_EQ(v[4].color.a, 64);
}

// The frame walks the sprites' store itself: whatever turns a sprite off (its component, its actor, a parent,
// a destroy this frame, being a template or a pooled copy) keeps it out, and it comes back when turned on.
TEST_F(SpriteFrame, OnlyLiveSpritesAreDrawnWhateverTurnedTheOthersOff) {
    auto drawnNames = [&] {
        DrawList list;
        RenderSystem::BuildFrame(world, list);
        std::vector<std::string> names;
        for (const DrawRecord& r : list.Records())
            if (r.kind == "sprite") names.push_back(r.actor);
        return names;
    };
    auto named = [&](const char* name, Vec3 at) {
        SpriteRenderer* s = Shot(at);
        s->GetActor().SetName(name);
        return s;
    };
    named("A", {-2, 20, 0});
    SpriteRenderer* off = named("Off", {-1, 20, 0});
    SpriteRenderer* hidden = named("Hidden", {0, 20, 0});
    Actor* parent = world.CreateActor("Parent");
    SpriteRenderer* child = named("Child", {1, 20, 0});
    child->GetTransform().SetParent(&parent->GetTransform());
    SpriteRenderer* doomed = named("Doomed", {2, 20, 0});
    Actor* tpl = world.CreateTemplate("Template");
    tpl->AddComponent<SpriteRenderer>()->shape = orb;
    Actor* pooled = world.Spawn(*tpl, {3, 20, 0});
    pooled->SetName("Pooled");
    world.Destroy(pooled);
    world.Step(1.0 / 60); // the pooled copy is parked now
    EXPECT_EQ(drawnNames(), (std::vector<std::string>{"A", "Off", "Hidden", "Child", "Doomed"}));

    off->SetEnabled(false);
    hidden->GetActor().SetActive(false);
    parent->SetActive(false);
    world.Destroy(&doomed->GetActor()); // still there until the frame ends, but not drawn
    EXPECT_EQ(drawnNames(), (std::vector<std::string>{"A"}));

    off->SetEnabled(true);
    hidden->GetActor().SetActive(true);
    parent->SetActive(true);
    world.Step(1.0 / 60);
    EXPECT_EQ(drawnNames(), (std::vector<std::string>{"A", "Off", "Hidden", "Child"}));
}

TEST_F(SpriteFrame, SteadySpriteFramesDoNotAllocate) {
    if (!testsupport::kCountsAllocations) GTEST_SKIP() << "allocation counting is off in sanitizer builds";
    std::vector<SpriteRenderer*> shots;
    for (int i = 0; i < 500; ++i)
        shots.push_back(Shot({float(i % 20) - 10, float(i / 20), 0}));
    auto* batch = world.CreateActor("Sparks")->AddComponent<SpriteBatch>();
    batch->shape = orb;
    batch->instances.resize(300);
    DrawList list;
    list.SetRecording(false);
    for (int i = 0; i < 5; ++i)
        RenderSystem::BuildFrame(world, list);
    testsupport::AllocationCounter counter;
    for (int f = 0; f < 30; ++f) {
        for (SpriteRenderer* s : shots)
            s->GetTransform().SetPosition(s->GetTransform().Position() + Vec3{0, -0.05f, 0});
        for (std::size_t i = 0; i < batch->instances.size(); ++i)
            batch->instances[i] = {{float(i % 30) * 0.5f - 7, float(f) * 0.1f}, float(i + f), 1};
        RenderSystem::BuildFrame(world, list);
    }
    EXPECT_EQ(counter.Stop(), 0);
    EXPECT_EQ(list.SpriteCount(), 800u);
}

} // namespace
