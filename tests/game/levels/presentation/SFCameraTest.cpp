/*
 * Puts a level camera into a small world and checks its shake, its two scrolling layers, its
 * drifting decorations and the change from one background to another. SetUp clears the shared
 * static state and makes a default background, Build creates the actors and wires the camera by
 * hand, and Frames advances the world. The camera picks its background up during the first frame,
 * so a test prepares LevelBackground before that frame and reads the results after it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/RenderSettings.h"
#include "game/levels/SFLevel.h"
#include "game/levels/presentation/SFCamera.h"
#include "game/levels/presentation/SFSceneHelpers.h"

namespace {

using namespace engine;

// Each call allocates a new shape, so tests can tell backgrounds apart by comparing the
// references, even though the drawings are alike.
ShapeRef Dot(const char* name) {
    Shape s(name);
    s.Add(Shape::Part(Shape::Circle(0.1f, 8), Color::White()));
    return std::make_shared<const Shape>(std::move(s));
}

// A camera rig as the level scenes build it, with a background of two decorations.
struct Rig : ::testing::Test {
    World world;
    SFCamera* cam = nullptr;
    Actor* camActor = nullptr;
    SFBackground* background = nullptr;

    // CamShake, LevelBackground and RenderSettings are static and outlive a test, so they are
    // reset here and again in TearDown. The fixed seed makes the random start positions, depths
    // and arrival times repeat from run to run.
    void SetUp() override {
        RegisterPresentationOps();
        GameRandom().Seed(42);
        SFCamera::CamShake = 0;
        SFLevel::LevelBackground = nullptr;
        RenderSettings::Reset();
        background = MakeBackground("Own", Color::Rgb(0x102040));
    }
    void TearDown() override {
        SFCamera::CamShake = 0;
        SFLevel::LevelBackground = nullptr;
        RenderSettings::Reset();
    }
    // The background lives on a template actor, owned by the world. Its two decorations are
    // separate shapes, so a test can check that a spawned one uses either of them.
    SFBackground* MakeBackground(const char* name, Color ambient) {
        auto* bg = world.CreateTemplate(name)->AddComponent<SFBackground>();
        bg->MainLayer = Dot("main");
        bg->SecondLayer = Dot("second");
        bg->AmbientColor = ambient;
        bg->Elements = {Dot("a"), Dot("b")};
        return bg;
    }
    // The camera gets its references after AddComponent, so it can't use them before the first
    // Frames call. Reflection stays unset here, which means the camera has to work without one.
    void Build() {
        Actor* rig = world.CreateActor("CameraRig");
        camActor = world.CreateActor("Main Camera", &rig->GetTransform());
        camActor->GetTransform().SetLocalPosition({1, 2, -10});
        Actor* main = world.CreateActor("MainLayer", &rig->GetTransform());
        Actor* second = world.CreateActor("SecondLayer", &rig->GetTransform());
        Actor* dummy = world.CreateActor("Element", &rig->GetTransform());
        auto* dr = dummy->AddComponent<ShapeRenderer>();
        // The dummy is inactive, yet the decorations made from it must be active; the drift test
        // checks that.
        dummy->SetActive(false);
        cam = rig->AddComponent<SFCamera>();
        cam->Background = background;
        cam->Cam = &camActor->GetTransform();
        cam->Ren = main->AddComponent<ScrollingLayer>();
        cam->Ren2 = second->AddComponent<ScrollingLayer>();
        cam->DummyElement = dr;
    }
    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i)
            world.Step(dt);
    }
};

// CamShake is both the amplitude and the time left, falling by one per second. From 0.5, 29 frames
// of 1/60 s use up 0.483, and two more bring the total to 0.517, past the end.
TEST_F(Rig, ShakeStaysWithinItsAmplitudeThenReturnsExactly) {
    Build();
    Frames(1);
    const Vec3 base = camActor->GetTransform().LocalPosition();
    SFCamera::CamShake = 0.5f;
    float largest = 0;
    for (int i = 0; i < 29; ++i) { // 0.483 s: still shaking
        Frames(1);
        const Vec3 d = camActor->GetTransform().LocalPosition() - base;
        for (float v : {d.x, d.y, d.z}) {
            EXPECT_LE(std::abs(v), 0.5f + 1e-5f) << "frame " << i;
            largest = std::max(largest, std::abs(v));
        }
    }
    EXPECT_GT(largest, 0.2f); // it really shook
    EXPECT_GT(SFCamera::CamShake, 0);
    Frames(2);
    EXPECT_EQ(SFCamera::CamShake, 0);
    const Vec3 p = camActor->GetTransform().LocalPosition();
    // Exact comparison is intended: the rest position has to be put back as it was, since leftover
    // offsets would add up over many shakes.
    EXPECT_EQ(p.x, base.x);
    EXPECT_EQ(p.y, base.y);
    EXPECT_EQ(p.z, base.z);
}

TEST_F(Rig, SecondLayerScrollsThreeTimesAsFastAsTheMain) {
    Build();
    cam->BackgroundSpeed = 5;
    Frames(1);
    const float main0 = cam->Ren->GetTextureOffset("_MainTex").y;
    Frames(120, 0.025); // 3 s
    const float main = cam->Ren->GetTextureOffset("_MainTex").y - main0;
    // Speed 5 gives 5 / 1000 = 0.005 per second, so 0.015 over the 120 steps of 0.025 s.
    // Subtracting main0 leaves out the movement of the first frame.
    EXPECT_NEAR(main, 5.0f / 1000 * 3, 1e-5f);
    EXPECT_NEAR(cam->Ren2->GetTextureOffset("_MainTex").y, 3 * cam->Ren->GetTextureOffset("_MainTex").y,
                1e-6f);
    EXPECT_EQ(cam->Ren->GetTextureOffset("_MainTex").x, 0);
}

TEST_F(Rig, DecorationsDriftDownDeeperFasterAndLeaveBelowTheScreen) {
    Build();
    Frames(1);
    ASSERT_EQ(cam->Element.size(), 1u);
    ShapeRenderer* first = cam->Element[0].Get();
    // The raw pointer is good only while the decoration lives. The Ref turns null once it is
    // destroyed, which is how the end of the test detects its removal.
    const Ref<ShapeRenderer> firstRef = first;
    const Vec3 start = first->GetTransform().LocalPosition();
    EXPECT_NEAR(start.y, 6.5f, 0.01f); // created, then moved by its first frame
    EXPECT_GE(start.x, -2.2f);
    EXPECT_LE(start.x, 2.2f);
    EXPECT_LE(start.z, -0.5f);
    EXPECT_GE(start.z, -0.8f);
    EXPECT_TRUE(first->GetActor().ActiveSelf());
    EXPECT_EQ(&first->GetTransform().Parent()->GetActor(), &cam->Ren->GetActor());
    EXPECT_TRUE(first->shape == background->Elements[0] || first->shape == background->Elements[1]);

    Frames(60); // 1 s at speed 5: moves by z / 4
    // The depth z is negative and sets the drift: z = -0.6 at speed 5 gives -0.6 * 5 / 20 = -0.15
    // per second, and a deeper one falls faster.
    EXPECT_NEAR(first->GetTransform().LocalPosition().y, start.y + start.z * 5 / 20, 1e-3f);
    // a new decoration arrives every 2 to 8 s
    Frames(60 * 8);
    EXPECT_GE(cam->Element.size(), 2u);
    // and one that passes -7 is gone
    cam->BackgroundSpeed = 200;
    // By the same formula speed 200 moves a decoration by z * 10 per second, so one at z = -0.7
    // drops 14 in these two seconds.
    Frames(60 * 2);
    EXPECT_EQ(firstRef.Get(), nullptr);
    for (auto& e : cam->Element)
        if (ShapeRenderer* r = e.Get()) {
            EXPECT_GE(r->GetTransform().LocalPosition().y, -7.0f);
        }
}

TEST_F(Rig, LevelMapChoiceReplacesTheScenesBackground) {
    SFBackground* chosen = MakeBackground("Chosen", Color::Rgb(0x804020));
    chosen->SkyBox.Bottom = Color::Rgb(0x200010);
    Actor* spawnT = world.CreateTemplate("Planet");
    chosen->ObjectsToSpawn = spawnT;
    // Must be set before the first frame, where it wins over the Background that Build assigns.
    SFLevel::LevelBackground = &chosen->GetActor();
    world.CreateActor("MainLight");
    Build();
    Frames(1);
    EXPECT_EQ(cam->Background.Get(), chosen);
    EXPECT_EQ(cam->Ren->tile, chosen->MainLayer);
    EXPECT_EQ(cam->Ren2->tile, chosen->SecondLayer);
    EXPECT_EQ(RenderSettings::Ambient(), chosen->AmbientColor);
    EXPECT_EQ(RenderSettings::Sky(), chosen->SkyBox.Bottom);
    EXPECT_EQ(world.FindActor("MainLight"), nullptr);
    Actor* planet = world.FindActor("Planet");
    ASSERT_NE(planet, nullptr);
    EXPECT_EQ(planet->GetTransform().Position().y, 0);
    // the boss intro applies the background again: the scenery is not doubled
    cam->LoadBackgrounds();
    Frames(1);
    // Copies carry their template's name, so templates are left out of the count. Only root actors
    // are looked at, so the spawned scenery has to stay at the root to be found.
    const auto count = [&](const char* name) {
        int n = 0;
        for (Actor* r : world.Roots())
            n += r->Name() == name && !r->IsTemplate();
        return n;
    };
    EXPECT_EQ(count("Planet"), 1);
    // another background (the endless mode's next tier) takes the old scenery away with it
    SFBackground* next = MakeBackground("Next", Color::Rgb(0x204080));
    next->ObjectsToSpawn = world.CreateTemplate("Comet");
    next->ReflectionAt = {-9, 12};
    // While this is set it takes the place of the camera's own Background, so it is cleared to let
    // the next one through.
    SFLevel::LevelBackground = nullptr;
    cam->Background = next;
    cam->Reflection = world.CreateActor("Reflection", &cam->GetTransform())->AddComponent<Glow>();
    cam->LoadBackgrounds();
    Frames(1);
    EXPECT_EQ(count("Planet"), 0);
    EXPECT_EQ(count("Comet"), 1);
    EXPECT_EQ(cam->Ren->tile, next->MainLayer);
    EXPECT_EQ(cam->Reflection->GetTransform().LocalPosition().x, -9);
    EXPECT_EQ(cam->Reflection->GetTransform().LocalPosition().y, 12);
}

} // namespace
