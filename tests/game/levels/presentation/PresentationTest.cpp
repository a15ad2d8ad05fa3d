/*
 * Checks the parts of a level that are seen and heard: music fades, screen shape, lights, timed
 * removal, sounds, and the backgrounds read from JSON. The component tests set up actors by hand,
 * step the world and read the result off the component. The background tests point the resource
 * folder at the shipped files or at a temporary folder, ask the world's BackgroundLibrary for
 * backgrounds and looks, and use captured log lines to tell a clean read from a repaired one.
 * Audio, random numbers and the resource folder are shared state, so they are reset or put back
 * around the tests that touch them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/Resources.h"
#include "engine/render/Screen.h"
#include "game/content/scenery/Backgrounds.h"
#include "game/content/scenery/LevelRig.h"
#include "game/levels/LevelFiles.h"
#include "game/levels/presentation/SFLights.h"
#include "game/levels/presentation/SFMusicSystem.h"
#include "game/levels/presentation/SFSceneHelpers.h"
#include "game/levels/presentation/ScreenShape.h"

namespace {

using namespace engine;

// Makes a clip of constant level with 44100 samples per second, so 5 seconds take 220500 samples.
// No sound file is needed.
std::shared_ptr<AudioClip> Tone(std::string name, double seconds) {
    ClipData d;
    d.samples.assign(std::size_t(seconds * 44100), 0.25f);
    return AudioClip::Make(std::move(name), std::move(d));
}

// Audio is reset before and after each test, so no playing source carries over into the next. The
// fixed seed makes random choices repeat from run to run, and RegisterPresentationOps has to come
// before Ops::Call can find a fade by its name.
struct Scene : ::testing::Test {
    World world;
    void SetUp() override {
        Audio::Get().Reset();
        RegisterPresentationOps();
        GameRandom().Seed(7);
    }
    void TearDown() override { Audio::Get().Reset(); }
    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i)
            world.Step(dt);
    }
};

TEST_F(Scene, MusicFadesStepByStepToSilence) {
    struct Case {
        const char* fade;
        float afterFirstStep; // volume right after the call
        double silentBy;      // seconds
    } cases[] = {{"FadeOut", 0.9f, 1.0}, {"FadeOutSlow", 0.95f, 1.1}, {"FadeOutFast", 0.9f, 0.92}};
    auto clip = Tone("Loop", 5);
    for (const Case& c : cases) {
        Actor* a = world.CreateActor("Music");
        auto* src = a->AddComponent<AudioSource>();
        src->SetClip(clip.get());
        // A looping source doesn't stop by itself, so a stop can only come from the fade.
        src->SetLoop(true);
        auto* music = a->AddComponent<SFMusicSystem>();
        music->Aud = src;
        src->Play();
        Ops::Call(*music, c.fade);
        EXPECT_NEAR(src->Volume(), c.afterFirstStep, 1e-5f) << c.fade;
        double t = 0;
        while (t < c.silentBy - 0.06) {
            world.Step(0.01);
            t += 0.01;
        }
        EXPECT_TRUE(src->IsPlaying()) << c.fade << " stopped early, at " << t;
        EXPECT_GT(src->Volume(), 0) << c.fade;
        while (t < c.silentBy + 0.03) {
            world.Step(0.01);
            t += 0.01;
        }
        EXPECT_EQ(src->Volume(), 0) << c.fade;
        EXPECT_FALSE(src->IsPlaying()) << c.fade;
        // The repeating step must be cancelled too, or it would go on running on a silent source.
        EXPECT_FALSE(music->IsInvoking()) << c.fade;
        world.Destroy(a);
        Frames(1);
    }
}

// Aud stays null here. FadeOut must return before it schedules its repeating step, so nothing is
// left to run on a missing source.
TEST_F(Scene, MusicFadeWithoutASourceDoesNothing) {
    auto* music = world.CreateActor("Music")->AddComponent<SFMusicSystem>();
    music->FadeOut();
    EXPECT_FALSE(music->IsInvoking());
}

// The designed shape is 1.78 times as high as wide. A taller screen keeps its full width and gets
// a centred band: for 2340 / 1080 that is 0.82 of the height, with 0.09 free above and below. A
// wider one keeps its full height and gets side bars, 0.125 each on the 3:4 tablet.
// SFAspectRatio's scalers go to 1 only when the screen is wider than designed, while
// CanvasDynamicRatio still gives 0 at 16:9 and turns to 1 on the tablet.
TEST_F(Scene, AspectBarsAndCanvasMatchingFollowTheScreenShape) {
    struct Case {
        int w, h;
        Rect viewport;
        float scalerMatch;  // SFAspectRatio's scalers (start at 0.5)
        float dynamicMatch; // CanvasDynamicRatio
    } cases[] = {
        // 9:19.5 phone: a centred band of 1.78 / 2.1667 = 82 % of the height
        {1080, 2340, {0, (1 - 1.78f / 2.16667f) / 2, 1, 1.78f / 2.16667f}, 0.5f, 0},
        // 16:9 is a hair wider than the designed 1.78: thin bars at the sides
        {1080, 1920, {(1 - 1.77778f / 1.78f) / 2, 0, 1.77778f / 1.78f, 1}, 1, 0},
        // 3:4 tablet: bars left and right, canvases match the height
        {1536, 2048, {(1 - 1.3333f / 1.78f) / 2, 0, 1.3333f / 1.78f, 1}, 1, 1},
    };
    for (const Case& c : cases) {
        // The size holds until the end of the loop body, so it covers the frame in which the
        // components read it and is gone before the next case.
        ScopedScreenSize screen(c.w, c.h);
        Actor* camA = world.CreateActor("Camera");
        auto* cam = camA->AddComponent<Camera>();
        Actor* canvasA = world.CreateActor("Canvas");
        auto* scaler = canvasA->AddComponent<ui::CanvasScaler>();
        scaler->matchWidthOrHeight = 0.5f;
        auto* aspect = camA->AddComponent<SFAspectRatio>();
        aspect->Cam = cam;
        aspect->Scalers = {scaler};
        Actor* dynA = world.CreateActor("Dynamic");
        auto* dynScaler = dynA->AddComponent<ui::CanvasScaler>();
        dynScaler->matchWidthOrHeight = 0.5f;
        // Gets no reference to a scaler, so it works on the one that sits on the same actor.
        dynA->AddComponent<CanvasDynamicRatio>();
        Frames(1);
        const Rect v = cam->Viewport();
        EXPECT_NEAR(v.x, c.viewport.x, 1e-3f) << c.w << "x" << c.h;
        EXPECT_NEAR(v.y, c.viewport.y, 1e-3f) << c.w << "x" << c.h;
        EXPECT_NEAR(v.w, c.viewport.w, 1e-3f) << c.w << "x" << c.h;
        EXPECT_NEAR(v.h, c.viewport.h, 1e-3f) << c.w << "x" << c.h;
        // At 16:9 the side bars are only about 0.0006 wide, so the match of 1 is the clearer sign
        // that the screen was taken as wider than designed.
        EXPECT_EQ(scaler->matchWidthOrHeight, c.scalerMatch) << c.w << "x" << c.h;
        EXPECT_EQ(dynScaler->matchWidthOrHeight, c.dynamicMatch) << c.w << "x" << c.h;
        for (Actor* a : {camA, canvasA, dynA})
            world.Destroy(a);
        Frames(1);
    }
}

// The flicker moves between half and twice the light's own intensity, so a lamp of 2 stays within
// 1 and 4. Ten seconds of frames are sampled, and the spread must pass 0.5 so that a light
// standing still doesn't count.
TEST_F(Scene, FlickerStaysBetweenItsBoundsAndMoves) {
    Actor* a = world.CreateActor("Lamp");
    auto* glow = a->AddComponent<Glow>();
    glow->intensity = 2;
    auto* f = a->AddComponent<SFLightFlicker>();
    f->Ligh = glow;
    f->FlickerSpeed = 3;
    // Both start outside the possible range, so the first sample replaces them.
    float lo = 100, hi = -100;
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        lo = std::min(lo, glow->intensity);
        hi = std::max(hi, glow->intensity);
    }
    EXPECT_GE(lo, 2 * 0.5f - 1e-5f);
    EXPECT_LE(hi, 2 * 2.0f + 1e-5f);
    EXPECT_GT(hi - lo, 0.5f); // smooth noise, but it does flicker
}

TEST_F(Scene, FadingLightRemovesItselfOnceDark) {
    Actor* a = world.CreateActor("Flash");
    auto* glow = a->AddComponent<Glow>();
    glow->intensity = 1;
    auto* f = a->AddComponent<SFLightFadeout>();
    f->Ligh = glow;
    f->Fadeout = 10;
    // A Ref reads as null once its object is destroyed, so it can be asked afterwards where a
    // plain pointer could not.
    const Ref<Actor> ref = a;
    Frames(5, 0.02); // 0.1 s: 1 - 10 * 0.1 = 0
    // One more short frame for the light to be found dark and the actor to be removed.
    Frames(1, 0.001);
    EXPECT_EQ(ref.Get(), nullptr);
}

// Without CompToDestroy the whole actor goes when the timer runs out; with it only that component
// goes and its actor stays. Both are checked just before 0.5 seconds, at about 0.45, and just
// after, at about 0.55.
TEST_F(Scene, DestroyAfterRemovesTheComponentOrTheActor) {
    Actor* a = world.CreateActor("Spark");
    a->AddComponent<SFDestroyAfter>()->DestroyTimer = 0.5f;
    Actor* b = world.CreateActor("Holder");
    auto* glow = b->AddComponent<Glow>();
    auto* d = b->AddComponent<SFDestroyAfter>();
    d->DestroyTimer = 0.5f;
    d->CompToDestroy = glow;
    const Ref<Actor> ra = a, rb = b;
    const Ref<Glow> rg = glow;
    Frames(25, 0.0181); // 0.45 s
    EXPECT_NE(ra.Get(), nullptr);
    EXPECT_NE(rg.Get(), nullptr);
    Frames(5, 0.02);
    EXPECT_EQ(ra.Get(), nullptr);
    EXPECT_EQ(rg.Get(), nullptr);
    EXPECT_NE(rb.Get(), nullptr);
}

// SFPlaySound plays when called and must put up with an empty list or a null clip. SFRandomSound
// needs no call: it plays once in its first frame, which is why its clip and pitch range are
// filled in before that frame runs.
TEST_F(Scene, SoundHelpersPlayWhatTheyHaveAndIgnoreWhatTheyLack) {
    auto clip = Tone("Blip", 0.3);
    Actor* a = world.CreateActor("Speaker");
    auto* src = a->AddComponent<AudioSource>();
    auto* ps = a->AddComponent<SFPlaySound>();
    ps->Aud = src;
    ps->PlayRandomSound(); // empty list
    ps->PlaySound(nullptr);
    Frames(1);
    EXPECT_EQ(src->OneShotsPlaying(), 0);
    ps->RandomSound = {clip.get()};
    ps->PlayRandomSound();
    EXPECT_EQ(src->OneShotsPlaying(), 1);

    Actor* b = world.CreateActor("Boom");
    auto* src2 = b->AddComponent<AudioSource>();
    auto* rs = b->AddComponent<SFRandomSound>();
    rs->Aud = src2;
    rs->Sounds = {clip.get()};
    rs->MinPitch = 0.8f;
    rs->MaxPitch = 1.2f;
    Frames(1);
    EXPECT_GE(src2->Pitch(), 0.8f);
    EXPECT_LE(src2->Pitch(), 1.2f);
    EXPECT_EQ(src2->OneShotsPlaying(), 1);
}

// What tells two looks apart at a glance: the sky and where which scenery stands.
std::string Signature(const SFBackground& bg) {
    std::string s = std::to_string(bg.SkyBox.Top.r) + "," + std::to_string(bg.SkyBox.Top.g) + "," +
                    std::to_string(bg.SkyBox.Top.b);
    for (const Transform* c : bg.ObjectsToSpawn->GetTransform().Children()) {
        const Vec3 p = c->LocalPosition();
        s += "|" + c->GetActor().Name() + "@" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
    }
    return s;
}

// A failed ASSERT leaves only this function and not the test that called it, so callers that go on
// to use bg must check it for null themselves.
void ExpectComplete(const SFBackground* bg, const std::string& name) {
    ASSERT_NE(bg, nullptr) << name;
    EXPECT_TRUE(bg->MainLayer && bg->SecondLayer) << name;
    EXPECT_FALSE(bg->Elements.empty()) << name;
    ASSERT_TRUE(bg->ObjectsToSpawn) << name;
    EXPECT_GE(bg->ObjectsToSpawn->GetTransform().ChildCount(), 2) << name;
}

// The shipped area backgrounds and every level's look of them: each reads cleanly and brings what a level
// needs; the areas differ in hue, and no two campaign levels look the same.
TEST_F(Scene, EveryAreaBackgroundAndLevelLookIsCompleteAndDistinct) {
    Resources::SetFolder(std::string(SKYREND_SOURCE_DIR) + "/resources");
    // Drops the shared level data, so that the campaign list is read from the folder just set. The
    // same call at the end keeps the shipped data out of later tests.
    levels::ReloadShared();
    LogCapture logs;
    auto& lib = scenery::BackgroundLibrary::Of(world);
    const auto names = lib.Names();
    ASSERT_GE(names.size(), 3u);
    std::vector<int> areas;
    std::vector<Color> skies;
    for (const auto& n : names) {
        SFBackground* bg = lib.Get(n);
        ExpectComplete(bg, n);
        if (!bg) continue;
        const auto* info = lib.Info(n);
        ASSERT_NE(info, nullptr);
        areas.push_back(info->area);
        skies.push_back(bg->SkyBox.Top);
        for (bool boss : {false, true})
            for (int i = 0; i < lib.LookCount(n, boss); ++i)
                ExpectComplete(lib.ForLevel(n, i, boss), n + (boss ? " boss look " : " look ") + std::to_string(i));
    }
    for (std::size_t i = 0; i < skies.size(); ++i)
        for (std::size_t j = i + 1; j < skies.size(); ++j) {
            EXPECT_NE(areas[i], areas[j]);
            const Color a = skies[i], b = skies[j];
            // Adds up the differences in red, green and blue. Skies of (0.1, 0.1, 0.3) and (0.2,
            // 0.1, 0.35) differ by 0.15 and would be too close.
            EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 0.2f)
                << names[i] << " " << names[j];
        }
    std::map<std::string, std::string> seen; // signature -> the level that has it
    const auto& campaign = levels::CampaignList();
    ASSERT_FALSE(campaign.levels.empty());
    for (const auto& l : campaign.levels) {
        const std::string level = (l.boss ? "boss " : "level ") + std::to_string(l.id);
        SFBackground* bg = lib.ForLevel(l.background, l.id, l.boss);
        ExpectComplete(bg, level);
        if (!bg) continue;
        // ForLevel falls back to the area's own background when a look can't be used, so getting
        // that same object means the level has no working look.
        EXPECT_NE(bg, lib.Get(l.background)) << level << " has no look of its own";
        // emplace leaves an existing entry alone and returns it, so the message can name the level
        // that had this look first.
        const auto [it, fresh] = seen.emplace(Signature(*bg), level);
        EXPECT_TRUE(fresh) << level << " looks like " << it->second;
    }
    // Any captured line counts as a failure, warnings included, since a repaired background would
    // otherwise pass the checks above.
    for (const auto& l : logs.Lines())
        ADD_FAILURE() << l.text;
    Resources::SetFolder({});
    levels::ReloadShared();
}

// A level's look is merged over its area's description; a broken look is reported and the plain area shows.
TEST_F(Scene, LevelLooksMergeOverTheAreaAndFallBackWhenBroken) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("skyrend-looks-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Backgrounds");
    std::ofstream(dir / "Backgrounds" / "Test.json") << R"({
        "sky": {"top": "#102030"},
        "mainLayer": {"seed": 1, "stars": 10},
        "elements": [{"kind": "rock"}],
        "objects": [{"kind": "moon"}, {"kind": "sun"}],
        "levelLooks": [
            {"sky": {"top": "#405060"}, "objects": [{"kind": "belt", "count": 12}, {"kind": "gate"}, {"kind": "planet"}]},
            {"objects": [{"kind": "teapot"}, {"kind": "blackHole"}]},
            7
        ],
        "bossLooks": [{"mainLayer": {"stars": 50}}]
    })";
    Resources::SetFolder(dir.string());
    LogCapture logs;
    auto& lib = scenery::BackgroundLibrary::Of(world);
    SFBackground* plain = lib.Get("Test");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->ObjectsToSpawn->GetTransform().ChildCount(), 2);

    SFBackground* first = lib.ForLevel("Test", 0, false);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, plain);
    EXPECT_EQ(first->SkyBox.Top, Color::Rgb(0x405060));
    // Three children, not the area's two plus three. The belt counts as one child whatever its own
    // count is.
    EXPECT_EQ(first->ObjectsToSpawn->GetTransform().ChildCount(), 3); // lists are replaced, not appended
    EXPECT_TRUE(first->MainLayer);                                    // what the look leaves out stays
    // With three looks, id 3 gives 3 % 3 = 0. The same pointer comes back, so a look is built once
    // and then reused.
    EXPECT_EQ(lib.ForLevel("Test", 3, false), first);                 // ids wrap round the looks
    // The broken looks are in the same file but have not been asked for yet: a look is read, and
    // its mistakes reported, only on first use.
    EXPECT_TRUE(logs.Lines().empty());

    SFBackground* second = lib.ForLevel("Test", 1, false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->SkyBox.Top, Color::Rgb(0x102030));
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "objects[0].kind"));
    EXPECT_EQ(lib.ForLevel("Test", 2, false), plain);
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "levelLooks[2]"));

    // Boss levels choose from bossLooks with a count of their own; as there is just one, id 4
    // wraps to it.
    SFBackground* boss = lib.ForLevel("Test", 4, true);
    ASSERT_NE(boss, nullptr);
    EXPECT_NE(boss, plain);
    EXPECT_NE(boss, first);
    // a missing background gives nothing here: the level then takes its area's
    EXPECT_EQ(lib.ForLevel("NoSuchArea", 0, false), nullptr);
    Resources::SetFolder({});
    fs::remove_all(dir);
}

// The endless mode starts in the last area's colours and changes its whole backdrop with each tier.
TEST_F(Scene, EndlessTiersEachBringTheirOwnBackdrop) {
    Resources::SetFolder(std::string(SKYREND_SOURCE_DIR) + "/resources");
    auto& lib = scenery::BackgroundLibrary::Of(world);
    const std::vector<SFBackground*> looks = lib.ForTiers(5);
    ASSERT_EQ(looks.size(), 5u);
    std::string last;
    // Area numbers decide which area is last, so the order in which Names lists them doesn't
    // matter.
    for (const auto& n : lib.Names())
        if (last.empty() || lib.Info(n)->area > lib.Info(last)->area) last = n;
    EXPECT_EQ(looks[0], lib.ForLevel(last, 2, false));
    for (std::size_t i = 0; i < looks.size(); ++i)
        for (std::size_t j = i + 1; j < looks.size(); ++j)
            EXPECT_NE(looks[i], looks[j]) << i << " " << j;

    SFCamera* cam = scenery::rig::BuildCameraRig(world, looks[0]);
    auto* tiers = cam->GetActor().AddComponent<scenery::TierBackdrop>();
    tiers->Camera = cam;
    for (SFBackground* bg : looks)
        tiers->Looks.push_back(bg);
    Frames(1);
    // Counts root actors whose name begins with Scenery_. Templates are left out because they are
    // only the source of the copies that stand in the world.
    const auto sceneryCount = [&] {
        int n = 0;
        for (Actor* r : world.Roots())
            n += r->Name().rfind("Scenery_", 0) == 0 && !r->IsTemplate();
        return n;
    };
    EXPECT_EQ(sceneryCount(), 1);
    // Showing tier 1 twice must not leave a second set of scenery, and tier 9 lies past the five
    // looks, so it stays with the last one, index 4.
    for (int tier : {1, 1, 4, 9}) {
        tiers->Show(tier);
        Frames(1);
        EXPECT_EQ(cam->Background.Get(), looks[std::size_t(std::min(tier, 4))]) << tier;
        EXPECT_EQ(cam->Ren->tile, cam->Background->MainLayer) << tier;
        EXPECT_EQ(sceneryCount(), 1) << tier;
    }
    Resources::SetFolder({});
}

// Mistakes in single values don't stop a build: each is reported by its path in the JSON and the
// background still comes back. Only a description that isn't an object gives null and fills error.
// Here the one element has an unknown kind, so the list ends up empty, which brings the further
// warning about needing a decoration.
TEST_F(Scene, BrokenBackgroundDescriptionsAreReportedAndFallBack) {
    auto& lib = scenery::BackgroundLibrary::Of(world);
    LogCapture logs;
    std::string error;
    const nlohmann::json bad =
        nlohmann::json::parse(R"({"sky": {"top": "blue"}, "mainLayer": {"stars": "many"},
        "elements": [{"kind": "teapot"}]})");
    SFBackground* bg = lib.Build("Odd", bad, &error);
    ASSERT_NE(bg, nullptr);
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "sky.top"));
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "mainLayer.stars"));
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "elements[0].kind"));
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "at least one decoration"));
    EXPECT_EQ(lib.Build("NotAnObject", nlohmann::json::array(), &error), nullptr);
    EXPECT_FALSE(error.empty());
    // A name that steps out of its folder gives null, just as an unknown name does.
    EXPECT_EQ(lib.Get("../Secrets"), nullptr);
    EXPECT_EQ(lib.Get("NoSuchArea"), nullptr);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "NoSuchArea"));
    // No area has this number, yet ForArea still returns a background with decorations, so a level
    // isn't left without one.
    SFBackground* fallback = lib.ForArea(99);
    ASSERT_NE(fallback, nullptr);
    EXPECT_FALSE(fallback->Elements.empty());
}

} // namespace
