/*
 * Checks the playable content that DressCatalogue adds to the item catalogue, by walking the
 * finished weapons, ships and enemy templates and by spawning the player. The fixture loads the
 * catalogue from the resource folder and then dresses it in a fresh world, and the tests read the
 * result through the library or the level templates. The chosen ship and weapon travel through
 * static game data, which has to be set before the player is spawned.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Drawables.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/SFEnemyAttacks.h"
#include "game/combat/SFItemLibrary.h"
#include "game/combat/SFPlayer.h"
#include "game/combat/SFPlayerBullet.h"
#include "game/combat/enemies/SFEnemyHP.h"
#include "game/content/combat/CombatContent.h"
#include "game/levels/LevelTemplates.h"
#include "game/state/SFGameData.h"

using namespace engine;

namespace {

struct ContentTest : ::testing::Test {
    World world;
    SFItemLibrary* lib = nullptr;
    void SetUp() override {
        // The active ship and weapon are static and one test changes them. There is no TearDown,
        // so this reset is what keeps them out of the next test.
        SFGameData::ResetGameData();
        lib = world.CreateActor("ItemLibrary")->AddComponent<SFItemLibrary>();
        ASSERT_TRUE(lib->LoadCatalogue(std::filesystem::path(SKYREND_SOURCE_DIR) / "resources"));
        combat::content::DressCatalogue(world, *lib);
    }
};

TEST_F(ContentTest, EveryWeaponHasTwentyOneLevelsThatNeverLoseGuns) {
    ASSERT_EQ(lib->Weapons.size(), 23u);
    for (auto& ref : lib->Weapons) {
        SFWeapon* w = ref.Get();
        ASSERT_EQ(w->WeaponLevels.size(), 21u) << w->Name;
        // Carries the previous level's muzzle count forward: 2, 2, 3 passes, while 3 followed by 2
        // fails at the lower level.
        std::size_t last = 0;
        for (std::size_t l = 0; l < w->WeaponLevels.size(); ++l) {
            const auto& muzzles = w->WeaponLevels[l].Muzzles;
            ASSERT_FALSE(muzzles.empty()) << w->Name << " level " << l;
            EXPECT_GE(muzzles.size(), last) << w->Name << " level " << l;
            last = muzzles.size();
            for (const WeaponMuzzle& m : muzzles) {
                ASSERT_NE(m.Bullet.Get(), nullptr) << w->Name;
                ASSERT_NE(m.Spawner.Get(), nullptr) << w->Name;
                ASSERT_NE(m.Object.Get(), nullptr) << w->Name;
                EXPECT_EQ(m.Bullet->Mask, LayerBit(combat::kEnemyLayer));
                // Holds both ways: a beam weapon may fire only laser or electro bullets, and any
                // other weapon may fire neither.
                EXPECT_EQ(m.Bullet->IsLaser || m.Bullet->IsElectro, w->IsBeam) << w->Name;
            }
        }
        // The loop above also accepts a count that never changes, so the last level is compared
        // with the first to prove that the weapon grows.
        EXPECT_GT(w->WeaponLevels[20].Muzzles.size(), w->WeaponLevels[0].Muzzles.size()) << w->Name;
        EXPECT_NE(w->GameVersion.Get(), nullptr);
        EXPECT_NE(w->ShootSound.Get(), nullptr) << w->Name;
    }
}

TEST_F(ContentTest, EveryShipHasItsOwnHullAMountAndBanking) {
    ASSERT_EQ(lib->Ships.size(), 13u);
    // Holds the shape pointers, so two ships sharing one hull collapse into a single entry and the
    // size falls below 13.
    std::set<const Shape*> hulls;
    for (auto& ref : lib->Ships) {
        SFPlayerShip* s = ref.Get();
        ASSERT_NE(s->Ren.Get(), nullptr) << s->Name;
        ASSERT_NE(s->WeaponParent.Get(), nullptr) << s->Name;
        ASSERT_NE(s->Anim.Get(), nullptr) << s->Name;
        EXPECT_TRUE(s->Anim->HasParameter("Hspeed") && s->Anim->HasParameter("Vspeed"));
        hulls.insert(static_cast<ShapeRenderer*>(s->Ren.Get())->shape.get());
    }
    EXPECT_EQ(hulls.size(), 13u);
}

TEST_F(ContentTest, EveryEnemyTemplateCanBeHitAndAttacks) {
    // Registration has to come first, because the lookups by name below depend on it.
    combat::content::RegisterTemplates();
    for (const std::string& name : combat::content::EnemyNames()) {
        ASSERT_TRUE(LevelTemplates::Has(name)) << name;
        Actor* t = LevelTemplates::Get(world, name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->Layer(), combat::kEnemyLayer) << name;
        EXPECT_NE(t->GetComponent<Collider2D>(), nullptr) << name;
        auto* hp = t->GetComponent<SFEnemyHP>();
        ASSERT_NE(hp, nullptr) << name;
        EXPECT_FALSE(hp->Ren.empty()) << name;
        EXPECT_NE(hp->Explosion.Get(), nullptr) << name;
        EXPECT_NE(hp->Credit.Get(), nullptr) << name;
        auto* shooter = t->GetComponent<SFEnemy2>();
        auto* diver = t->GetComponent<SFEnemy1>();
        ASSERT_TRUE(shooter || diver) << name;
        // A minimum delay of -1 exempts a shooter from needing guns; with any other value it must
        // have a bullet spawner or a parent for throwables.
        if (shooter && shooter->ShootDelayMin != -1) {
            EXPECT_TRUE(!shooter->BulletSpawners.empty() || shooter->ThrowableParent.Get()) << name;
        }
    }
    EXPECT_TRUE(LevelTemplates::Has("Player"));
}

TEST_F(ContentTest, ThePlayerFliesTheActiveShipAndWeapon) {
    // Both are indexes into the library's lists and are set before the spawn, so the names can be
    // compared with entries 9 and 5.
    SFGameData::ActiveShip = 9;
    SFGameData::ActiveWeapon = 5;
    Actor* a = combat::content::SpawnPlayer(world, {0, 2, 0});
    world.Step(1.0 / 60);
    auto* p = a->GetComponent<SFPlayer>();
    ASSERT_NE(p->CurrentShip(), nullptr);
    ASSERT_NE(p->CurrentWeapon(), nullptr);
    EXPECT_EQ(p->CurrentShip()->Name, lib->Ships[9]->Name);
    EXPECT_EQ(p->CurrentWeapon()->Name, lib->Weapons[5]->Name);
    EXPECT_EQ(p->HP, p->MaxHP());
    // The check before this would also pass if health and its maximum were both 0.
    EXPECT_GT(p->HP, 0);
    EXPECT_FALSE(p->PowerUpLineImgs.empty());
}

TEST_F(ContentTest, ThePlayerOfTheNextSceneStillHasItsPowerUpLines) {
    // a restart or the next level builds the player from the same template, which outlives the scene
    world.MakePersistent(&lib->GetActor());
    world.RegisterScene("Play", [](World& w) { combat::content::SpawnPlayer(w, {0, 2, 0}); });
    // The second pass is the one that matters: lines lost from the shared template along with the
    // first scene would be missing only then.
    for (int scene = 1; scene <= 2; ++scene) {
        ASSERT_TRUE(world.LoadSceneNow("Play"));
        world.Step(1.0 / 60);
        SFPlayer* p = world.FindFirst<SFPlayer>();
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(p->PowerUpLineImgs.empty()) << "scene " << scene;
    }
}

} // namespace
