// The accessibility options: what the preference store holds reaches the camera shake, the flashes and the
// look of the enemy shots, and a change applies to what is already on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/World.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Drawables.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Canvas.h"
#include "game/combat/SFItemLibrary.h"
#include "game/combat/enemies/SFEnemyHP.h"
#include "game/content/combat/CombatContent.h"
#include "game/content/combat/Effects.h"
#include "game/content/combat/ShotLooks.h"
#include "game/levels/presentation/SFCamera.h"
#include "game/shell/AccessOptions.h"
#include "game/state/SFGameData.h"

using namespace engine;
using Option = AccessOptions::Option;

namespace {

// The preference store, the loaded options and SFCamera::CamShake are all static, so they outlast
// a test. The fixture therefore puts them back after the test body as well as preparing them
// before it.
struct AccessTest : ::testing::Test {
    void SetUp() override {
        Preferences::UseMemoryOnly();
        AccessOptions::Load();
    }
    // The wipe comes before Load, so that Load finds an empty store and turns the options off
    // again. A leftover CamShake would shake the next test's camera.
    void TearDown() override {
        Preferences::DeleteAll();
        AccessOptions::Load();
        SFCamera::CamShake = 0;
    }
    // Writes the raw value and then reloads, the path a saved setting takes, instead of going
    // through Set. Without the Load the options would keep their earlier values.
    static void Store(Option o, bool on) {
        Preferences::SetInt(AccessOptions::Key(o), on ? 1 : 0);
        AccessOptions::Load();
    }
};

// Only the integer 1 counts as on. A 7, the text "1" and the float 1.0 all read as off, and each
// of these is tried on all three keys.
TEST_F(AccessTest, StoredValuesReadAsOnOnlyWhenTheyAreOne) {
    struct Case {
        const char* name;
        void (*write)(const char* key);
        bool on;
    } cases[] = {
        {"missing", [](const char*) {}, false},
        {"one", [](const char* k) { Preferences::SetInt(k, 1); }, true},
        {"zero", [](const char* k) { Preferences::SetInt(k, 0); }, false},
        {"another number", [](const char* k) { Preferences::SetInt(k, 7); }, false},
        {"a text", [](const char* k) { Preferences::SetString(k, "1"); }, false},
        {"a float", [](const char* k) { Preferences::SetFloat(k, 1.0f); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Option o : {Option::HighContrastBullets, Option::ReduceShake, Option::ReduceFlash}) {
            // Clearing before each write keeps the previous case's value away. Otherwise "missing"
            // could find a key that is still there.
            Preferences::DeleteAll();
            c.write(AccessOptions::Key(o));
            AccessOptions::Load();
            EXPECT_EQ(AccessOptions::Get(o), c.on) << AccessOptions::Key(o);
        }
    }
    // With nothing stored both scales are 1, the factor that leaves a shake or a flash at full
    // strength.
    Preferences::DeleteAll();
    AccessOptions::Load();
    EXPECT_EQ(AccessOptions::ShakeScale(), 1.0f);
    EXPECT_EQ(AccessOptions::FlashScale(), 1.0f);
    EXPECT_FALSE(AccessOptions::HighContrastBullets());
}

TEST_F(AccessTest, SettingStoresAndTellsListenersOnlyOnAChange) {
    int told = 0;
    // The listener captures a local counter by reference, so it has to be removed before the test
    // returns. A later change would otherwise write to a dead variable.
    const auto id = AccessOptions::Changed().Add([&] { ++told; });
    AccessOptions::Set(Option::ReduceShake, true);
    EXPECT_EQ(Preferences::GetInt(AccessOptions::REDUCE_SHAKE_KEY), 1);
    EXPECT_EQ(AccessOptions::ShakeScale(), AccessOptions::REDUCED_SHAKE_SCALE);
    // Setting the same value again must not notify: the count stays at 1 and reaches 2 only when
    // the option is turned off.
    AccessOptions::Set(Option::ReduceShake, true);
    EXPECT_EQ(told, 1);
    AccessOptions::Set(Option::ReduceShake, false);
    // The default of -1 tells a stored 0 from a missing key, so this proves that turning the
    // option off writes a value.
    EXPECT_EQ(Preferences::GetInt(AccessOptions::REDUCE_SHAKE_KEY, -1), 0);
    EXPECT_EQ(told, 2);
    // a level start that finds another value in the store (a sign-out wiped it) tells them too
    Preferences::SetInt(AccessOptions::REDUCE_FLASH_KEY, 1);
    AccessOptions::Load();
    EXPECT_EQ(told, 3);
    AccessOptions::Changed().Remove(id);
}

// The largest camera offset over a second of a full-strength shake.
float ShakeReach(World& w) {
    // SFCamera sits on the rig and moves the child through Cam, so the child's local position
    // holds the shake apart from where the rig stands.
    Actor* rig = w.CreateActor("Rig");
    Actor* camA = w.CreateActor("Cam", &rig->GetTransform());
    auto* cam = rig->AddComponent<SFCamera>();
    cam->Cam = &camA->GetTransform();
    // One frame runs before the shake begins, so the rest position is read from a camera that has
    // already been updated once.
    w.Step(1.0 / 60);
    const Vec3 base = camA->GetTransform().LocalPosition();
    SFCamera::CamShake = 1;
    float reach = 0;
    for (int i = 0; i < 60; ++i) {
        w.Step(1.0 / 60);
        const Vec3 d = camA->GetTransform().LocalPosition() - base;
        // Reach is the largest offset on a single axis, not the length of the vector: an offset of
        // (0.3, -0.4, 0) counts as 0.4.
        reach = std::max({reach, std::abs(d.x), std::abs(d.y), std::abs(d.z)});
    }
    w.Destroy(rig);
    return reach;
}

TEST_F(AccessTest, ReducedShakeMovesTheCameraFarLess) {
    World w;
    const float full = ShakeReach(w);
    Store(Option::ReduceShake, true);
    const float reduced = ShakeReach(w);
    EXPECT_GT(full, 0.5f);
    EXPECT_GT(reduced, 0.0f); // still felt
    // The bound is the scale itself, not a share of the full reach: at strength 1 no axis may move
    // further than the scale, with a little room for rounding.
    EXPECT_LE(reduced, AccessOptions::REDUCED_SHAKE_SCALE + 1e-4f);
}

struct ContentAccessTest : AccessTest {
    World world;
    void SetUp() override {
        // This override replaces the base SetUp, so it has to call it. Doing so first means the
        // content is built with the options loaded from the memory store.
        AccessTest::SetUp();
        SFGameData::ResetGameData();
        auto* lib = world.CreateActor("ItemLibrary")->AddComponent<SFItemLibrary>();
        ASSERT_TRUE(lib->LoadCatalogue(std::filesystem::path(SKYREND_SOURCE_DIR) / "resources"));
        combat::content::DressCatalogue(world, *lib);
    }
    // Returns a reference, so the empty result must be a static string that outlives the call.
    // Only the first renderer found is looked at.
    static const std::string& Look(const Actor& shot) {
        static const std::string none;
        std::vector<SpriteRenderer*> rs;
        shot.GetComponentsInChildren<SpriteRenderer>(rs, true);
        return rs.empty() || !rs[0]->shape ? none : rs[0]->shape->Name();
    }
};

TEST_F(ContentAccessTest, HitAndBlastFlashesAreDimmedWhenReduced) {
    // an enemy whose body flashes; started
    auto enemy = [&](ShapeRenderer*& body) {
        Actor* e = world.CreateActor("Enemy");
        body = e->AddComponent<ShapeRenderer>();
        auto* hp = e->AddComponent<SFEnemyHP>();
        // Enough health to survive the test's hits of 1; an enemy that died partway would have no
        // flash left to measure.
        hp->HP = 1000;
        hp->Ren.push_back(body);
        world.Step(1.0 / 60);
        return hp;
    };
    auto flashOf = [&] {
        ShapeRenderer* body = nullptr;
        SFEnemyHP* hp = enemy(body);
        Actor* e = &hp->GetActor();
        hp->Damage(1);
        world.Step(1.0 / 60);
        const float r = body->GetColor("_Emission").r;
        world.Destroy(e);
        return r;
    };
    auto blastLight = [&] {
        Actor* b = world.Spawn(*combat::content::Effects::Of(world).BigExplosion.Get(), Vec3{0, 0, 0});
        world.Step(1.0 / 60);
        const float i = b->GetComponent<Glow>()->intensity;
        world.Destroy(b);
        return i;
    };
    // steady fire: a hit every tenth of a second for a second; the darkest and brightest frame after the first
    auto underFire = [&] {
        ShapeRenderer* body = nullptr;
        SFEnemyHP* hp = enemy(body);
        Actor* e = &hp->GetActor();
        float lo = 1e9f, hi = 0;
        for (int f = 0; f < 60; ++f) {
            // Hits land on frames 0, 6, 12 and so on up to 54, ten in all, and the colour is read
            // after every step, including the frames between hits.
            if (f % 6 == 0) hp->Damage(1);
            world.Step(1.0 / 60);
            const float r = body->GetColor("_Emission").r;
            lo = std::min(lo, r);
            hi = std::max(hi, r);
        }
        world.Destroy(e);
        return std::pair{lo, hi};
    };
    const auto blinking = underFire();
    EXPECT_EQ(blinking.first, 0.0f); // the full flash goes dark between hits
    // Both full-strength readings are taken before the option goes on, because the checks below
    // compare against them.
    const float hit = flashOf(), light = blastLight();
    Store(Option::ReduceFlash, true);
    EXPECT_NEAR(flashOf(), hit * AccessOptions::REDUCED_FLASH_SCALE, 1e-4f);
    const auto calm = underFire(); // a dim glow held by the hits, not a strobe
    // The lowest frame must stay above a quarter of the highest: a glow peaking at 0.4 may not
    // drop to 0.1.
    EXPECT_GT(calm.first, 0.25f * calm.second);
    EXPECT_LE(calm.second, blinking.second * AccessOptions::REDUCED_FLASH_SCALE + 1e-4f);
    // pooled blasts start again from the template, so the dimming does not pile up
    EXPECT_NEAR(blastLight(), light * AccessOptions::REDUCED_FLASH_SCALE, 1e-4f);
    // The second blast can reuse the first one's pooled copy. Dimming that copy again would give
    // light times the scale squared and fail here.
    EXPECT_NEAR(blastLight(), light * AccessOptions::REDUCED_FLASH_SCALE, 1e-4f);

    // a full-screen flash follows a change while it is on screen
    Actor* overlay = world.CreateActor("HitFlash");
    // Only the dimmer is added here, so the CanvasGroup checked below has to appear within one
    // frame without the test's help.
    overlay->AddComponent<FlashDimmer>();
    world.Step(1.0 / 60);
    ASSERT_NE(overlay->GetComponent<ui::CanvasGroup>(), nullptr);
    EXPECT_FLOAT_EQ(overlay->GetComponent<ui::CanvasGroup>()->alpha, AccessOptions::REDUCED_FLASH_SCALE);
    // No world step follows, so the new alpha has to arrive during Set itself and not on the next
    // frame.
    AccessOptions::Set(Option::ReduceFlash, false);
    EXPECT_FLOAT_EQ(overlay->GetComponent<ui::CanvasGroup>()->alpha, 1.0f);
}

TEST_F(ContentAccessTest, EnemyShotsWearTheChosenLookAndSwitchAtOnce) {
    auto& fx = combat::content::Effects::Of(world);
    // The order matters: the normal looks are stored by the same index, and the needle's is read
    // back as normal[3] at the end.
    const Ref<Actor> shots[] = {fx.EnemyShot, fx.EnemyShotBig, fx.EnemyAimed, fx.EnemyNeedle, fx.MortarShell};
    std::vector<std::string> normal;
    for (const auto& s : shots) {
        ASSERT_NE(s.Get(), nullptr);
        normal.push_back(Look(*s.Get()));
        EXPECT_EQ(normal.back().find("Contrast"), std::string::npos) << normal.back();
    }
    // The switch has to reach three kinds of actor: the templates, a shot in flight and a copy
    // waiting in its pool. These two spawns set up the last two.
    Actor* flying = world.Spawn(*fx.EnemyNeedle.Get(), Vec3{0, 10, 0});
    Actor* parked = world.Spawn(*fx.EnemyShot.Get(), Vec3{0, 12, 0});
    world.Step(1.0 / 60);
    world.Destroy(parked); // back in its pool
    world.Step(1.0 / 60);

    AccessOptions::Set(Option::HighContrastBullets, true);
    for (std::size_t i = 0; i < std::size(shots); ++i)
        EXPECT_NE(Look(*shots[i].Get()).find("Contrast"), std::string::npos) << normal[i];
    EXPECT_EQ(Look(*flying), "EnemyNeedleContrast");
    // Spawning from the same template can hand back the parked copy, which would show the old look
    // if the switch had skipped idle shots.
    EXPECT_EQ(Look(*world.Spawn(*fx.EnemyShot.Get(), Vec3{0, 12, 0})), "EnemyOrbContrast");

    AccessOptions::Set(Option::HighContrastBullets, false);
    for (std::size_t i = 0; i < std::size(shots); ++i) EXPECT_EQ(Look(*shots[i].Get()), normal[i]);
    EXPECT_EQ(Look(*flying), normal[3]);
}

TEST_F(AccessTest, AWorldBuiltWithTheOptionOnStartsInTheContrastLook) {
    // The option is stored before the world exists, so no change is announced while it is being
    // built and the look must be picked from the current value. The plain fixture is used because
    // ContentAccessTest dresses its world in SetUp, too early for this.
    Store(Option::HighContrastBullets, true);
    World w;
    SFGameData::ResetGameData();
    auto* lib = w.CreateActor("ItemLibrary")->AddComponent<SFItemLibrary>();
    ASSERT_TRUE(lib->LoadCatalogue(std::filesystem::path(SKYREND_SOURCE_DIR) / "resources"));
    combat::content::DressCatalogue(w, *lib);
    EXPECT_TRUE(combat::content::ShotLooks::Of(w).HighContrast());
    std::vector<SpriteRenderer*> rs;
    combat::content::Effects::Of(w).EnemyShot->GetComponentsInChildren<SpriteRenderer>(rs, true);
    ASSERT_FALSE(rs.empty());
    EXPECT_EQ(rs[0]->shape->Name(), "EnemyOrbContrast");
}

} // namespace
