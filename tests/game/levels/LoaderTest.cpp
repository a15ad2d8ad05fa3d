/*
 * Checks how SFE_LevelEditorLoader turns a level definition into waves, enemy carriers, directly
 * placed objects and boss cut-scenes. The fixture registers small templates, creates a level, and
 * gives the loader the wave, carrier and cut-scene templates it copies from. Load() stores the
 * definition and then switches the loader's actor on, which starts the loading; two tests call
 * LoadLevel() themselves so that they can load repeatedly. Results are read back from level->Waves
 * and from the children of each wave. The cut-scene hook is static, so SetUp installs it and
 * TearDown has to take it away again.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "game/levels/LevelTemplates.h"
#include "game/levels/SFE_LevelEditorLoader.h"
#include "tests/game/levels/LevelFixture.h"

using namespace engine;
using Style = SFE_LevelEditorEnemyGroup::SpawnStyle;

namespace {

class LoaderTest : public levelfix::LevelTest {
protected:
    SFLevel* level = nullptr;
    SFE_LevelEditorLoader* loader = nullptr;
    Actor* loaderA = nullptr;
    // Written by the SetUpCutscene hook below, so a test can check how many cut-scenes were set up
    // and with which name and music.
    int cutscenes = 0;
    std::vector<std::string> cutsceneNames, cutsceneMusic;

    void SetUp() override {
        // The base goes first because it loads the empty scene in which the actors below are
        // created.
        LevelTest::SetUp();
        // Registration happens once per process, while the factories receive the World as an
        // argument, so they still build in the world of whichever test is running.
        static const bool templates = [] {
            // three path-following kinds, a boss and a plain object
            for (const char* n : {"T0", "T1", "T2"})
                LevelTemplates::Register(std::string("LoaderTest/") + n, [n](World& w) {
                    // n is captured by value; it points to a string literal, so it is still valid
                    // when the factory runs long after the loop has ended.
                    Actor* t = w.CreateTemplate(std::string("LoaderTest/") + n);
                    t->AddComponent<SFEnemyIntro>();
                    t->AddComponent<SFEnemyHP>();
                    return t;
                });
            LevelTemplates::Register("LoaderTest/Boss", [](World& w) {
                Actor* t = w.CreateTemplate("LoaderTest/Boss");
                // This tag is what separates the boss from the turret below; neither has an
                // SFEnemyIntro.
                t->SetTag(SFE_LevelEditorLoader::kBossTag);
                t->AddComponent<SFEnemyHP>();
                return t;
            });
            LevelTemplates::Register("LoaderTest/Turret", [](World& w) {
                Actor* t = w.CreateTemplate("LoaderTest/Turret");
                t->AddComponent<SFEnemyHP>();
                return t;
            });
            LevelTemplates::Register("LoaderTest/Preset", [](World& w) {
                Actor* t = w.CreateTemplate("LoaderTest/Preset");
                auto* i = t->AddComponent<SFEnemyIntro>();
                // The handles are relative to their points and the loader is expected to add the
                // two: (0, 5, 0) with handle (0, -1, 0) becomes (0, 4, 0).
                i->Points = {{0, 10, 0}, {0, 5, 0}, {0, 0, 0}};
                i->Handles = {{1, 0, 0}, {0, -1, 0}, {0, -1, 0}};
                return t;
            });
            return true;
        }();
        (void)templates;
        level = world.CreateActor("Level")->AddComponent<SFLevel>();
        Actor* music = world.CreateActor("Music");
        music->AddComponent<AudioSource>();
        Actor* waveTpl = world.CreateTemplate("Wave", false);
        waveTpl->AddComponent<SFWave>();
        Actor* carrierTpl = world.CreateTemplate("Carrier", false);
        // A place that no test uses as a spawn point, so a carrier that was not moved can be
        // recognised.
        carrierTpl->GetTransform().SetPosition({7, 7, 0});
        carrierTpl->AddComponent<SFEnemyIntro>();
        Actor* cutsceneTpl = world.CreateTemplate("Cutscene", false);
        // The lambda captures this fixture but is kept in a static, so it must be cleared before
        // the fixture is destroyed.
        SFE_LevelEditorLoader::SetUpCutscene = [this](Actor&, Component*, Component*, const std::string& name,
                                                      const std::string& m) {
            ++cutscenes;
            cutsceneNames.push_back(name);
            cutsceneMusic.push_back(m);
        };
        loaderA = world.CreateActor("Loader");
        // Switched off before the component is added, so that loading does not start until the
        // references below and a definition are in place.
        loaderA->SetActive(false);
        loader = loaderA->AddComponent<SFE_LevelEditorLoader>();
        loader->sfLevel = level;
        loader->sfWave_Base = waveTpl->GetComponent<SFWave>();
        loader->sfEnIntro_Base = carrierTpl->GetComponent<SFEnemyIntro>();
        loader->sfBossIntro_Base = cutsceneTpl;
    }
    void TearDown() override {
        SFE_LevelEditorLoader::SetUpCutscene = nullptr;
        LevelTest::TearDown();
    }
    void Load(std::shared_ptr<SFE_LevelEditorLevelInstance> def) {
        // The definition must be set before the actor is switched on, since switching on is what
        // loads it.
        loader->level = def;
        loaderA->SetActive(true);
    }
    static std::shared_ptr<SFE_LevelEditorLevelInstance> OneGroup(SFE_LevelEditorEnemyGroup g) {
        auto def = std::make_shared<SFE_LevelEditorLevelInstance>();
        def->waves.emplace_back().enemyGroups.push_back(std::move(g));
        return def;
    }
    // Children without an SFEnemyIntro, such as turrets, bosses and cut-scenes, are left out. A
    // wave index that does not exist throws from at() and so fails the test.
    std::vector<SFEnemyIntro*> Carriers(std::size_t wave = 0) {
        std::vector<SFEnemyIntro*> out;
        for (Transform* t : level->Waves.at(wave)->GetTransform().Children())
            if (auto* i = t->GetActor().GetComponent<SFEnemyIntro>()) out.push_back(i);
        return out;
    }
};

TEST_F(LoaderTest, WavesAreSwitchedOffChildrenWithTheDefinitionsFactors) {
    auto def = std::make_shared<SFE_LevelEditorLevelInstance>();
    for (int i = 0; i < 2; ++i) {
        auto& w = def->waves.emplace_back();
        // Differs per wave, 2 and then 3, so waves in the wrong order or sharing one set of values
        // would show.
        w.MinPowerups = 2 + i;
        w.MaxPowerups = 4;
        w.HpMultiplier = 1.5f;
        w.AttacksMultiplier = 0.5f;
        w.SpeedMultiplier = 2;
        w.BossName = "Name";
        SFE_LevelEditorEnemyGroup g;
        g.EnemiesToSpawn = {"LoaderTest/T0"};
        w.enemyGroups.push_back(g);
    }
    Load(def);
    ASSERT_EQ(level->Waves.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        SFWave* w = level->Waves[k].Get();
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->GetActor().ActiveSelf());
        EXPECT_EQ(w->GetTransform().Parent(), &loaderA->GetTransform());
        EXPECT_FLOAT_EQ(w->MinPowerups, 2.0f + float(k));
        EXPECT_FLOAT_EQ(w->MaxPowerups, 4);
        EXPECT_FLOAT_EQ(w->HPMultiplier, 1.5f);
        EXPECT_FLOAT_EQ(w->AttacksMultiplier, 0.5f);
        EXPECT_FLOAT_EQ(w->SpeedMultiplier, 2);
        EXPECT_EQ(w->BossName, "Name");
        EXPECT_FALSE(w->SuperPowerup);
    }
}

// Five spawns over three templates and three points wrap around in step: templates T0, T1, T2, T0,
// T1 and x values -5, 0, 5, -5, 0. The delay grows by 0.5 from an offset of 1, giving 1, 1.5, 2,
// 2.5 and 3.
TEST_F(LoaderTest, SpawnDelaysPicksAndCountsPerSpawn) {
    SFE_LevelEditorEnemyGroup g;
    g.EnemiesToSpawn = {"LoaderTest/T0", "LoaderTest/T1", "LoaderTest/T2"};
    g.enemyPickStyle = Style::Iterative;
    g.spawnPoints = {{-5, 30, 0}, {0, 30, 0}, {5, 30, 0}};
    g.pointPickStyle = Style::Iterative;
    g.NumberOfSpawns = 5;
    g.DelayOffset = 1;
    g.DelayAddPerSpawn = 0.5f;
    g.MoveSpeed = 0.75f;
    g.DestroyOutsideForce = true;
    Load(OneGroup(g));
    auto carriers = Carriers();
    ASSERT_EQ(carriers.size(), 5u);
    const char* expectTemplates[] = {"LoaderTest/T0", "LoaderTest/T1", "LoaderTest/T2", "LoaderTest/T0", "LoaderTest/T1"};
    const float expectX[] = {-5, 0, 5, -5, 0};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(carriers[i]->DelayOffset, 1 + 0.5f * float(i));
        EXPECT_EQ(carriers[i]->EnemyToSpawn->Name(), expectTemplates[i]);
        EXPECT_FLOAT_EQ(carriers[i]->GetTransform().Position().x, expectX[i]);
        EXPECT_FLOAT_EQ(carriers[i]->MoveSpeed, 0.75f);
        EXPECT_TRUE(carriers[i]->DestroyOutsideForce);
        // Carriers are on in themselves although their wave is off, so it is the wave's switch
        // that holds them back.
        EXPECT_TRUE(carriers[i]->GetActor().ActiveSelf());
    }
}

TEST_F(LoaderTest, SpawnCountsBelowOneSpawnOnce) {
    for (std::int32_t n : {0, -3}) {
        SFE_LevelEditorEnemyGroup g;
        g.EnemiesToSpawn = {"LoaderTest/T0"};
        g.NumberOfSpawns = n;
        auto def = OneGroup(g);
        // The actor stays off, so each pass loads through the direct call below and not through
        // activation.
        loaderA->SetActive(false);
        loader->level = def;
        loader->LoadLevel();
        EXPECT_EQ(Carriers().size(), 1u) << n;
    }
}

TEST_F(LoaderTest, HandlesBecomeAbsoluteAndPresetsReplaceThePath) {
    SFE_LevelEditorEnemyGroup own;
    own.EnemiesToSpawn = {"LoaderTest/T0"};
    own.bezierPoints = {{0, 40, 0}, {2, 0, 0}};
    // Added to the points these give (0, 40) + (0, -5) = (0, 35) and (2, 0) + (1, 1) = (3, 1).
    own.bezierCurves = {{0, -5, 0}, {1, 1, 0}};
    // The copy keeps its own two-point path, so a carrier ending up with three points shows that
    // the preset replaced the path and was not appended to it.
    SFE_LevelEditorEnemyGroup preset = own;
    preset.PresetReference = "LoaderTest/Preset";
    preset.pointPickStyle = Style::Length;
    auto def = OneGroup(own);
    def->waves[0].enemyGroups.push_back(preset);
    Load(def);
    auto carriers = Carriers();
    ASSERT_EQ(carriers.size(), 2u);
    EXPECT_EQ(carriers[0]->Handles, (std::vector<Vec3>{{0, 35, 0}, {3, 1, 0}}));
    EXPECT_EQ(carriers[0]->Points, own.bezierPoints);
    EXPECT_EQ(carriers[1]->Points.size(), 3u);
    EXPECT_EQ(carriers[1]->Handles, (std::vector<Vec3>{{1, 10, 0}, {0, 4, 0}, {0, -1, 0}}));
    EXPECT_EQ(carriers[1]->GetTransform().Position(), (Vec3{7, 7, 0})) << "Length keeps the carrier template's place";
}

TEST_F(LoaderTest, BossGroupsGetOneCutsceneEachAndTheWaveDropsNothing) {
    auto def = std::make_shared<SFE_LevelEditorLevelInstance>();
    auto& w = def->waves.emplace_back();
    w.music = "Boss";
    w.BossName = "Drillship";
    // A range other than zero, so the zeros expected on the wave below must come from the boss
    // rule.
    w.MinPowerups = 3;
    w.MaxPowerups = 5;
    SFE_LevelEditorEnemyGroup bosses;
    bosses.EnemiesToSpawn = {"LoaderTest/Boss"};
    bosses.NumberOfSpawns = 2; // two bosses share the group's cut-scene
    w.enemyGroups.push_back(bosses);
    SFE_LevelEditorEnemyGroup another = bosses;
    another.NumberOfSpawns = 1;
    w.enemyGroups.push_back(another);
    Load(def);
    SFWave* wave = level->Waves[0].Get();
    EXPECT_TRUE(wave->BossWave);
    EXPECT_FLOAT_EQ(wave->MinPowerups, 0);
    EXPECT_FLOAT_EQ(wave->MaxPowerups, 0);
    EXPECT_EQ(cutscenes, 2);
    EXPECT_EQ(cutsceneNames, (std::vector<std::string>{"Drillship", "Drillship"}));
    EXPECT_EQ(cutsceneMusic, (std::vector<std::string>{"Boss", "Boss"}));
    // the first wave's music goes to the cut-scene, not to the level
    EXPECT_FALSE(world.FindActor("Music")->GetComponent<AudioSource>()->IsPlaying());
    // Three bosses, 2 from the first group and 1 from the second, plus one cut-scene for each of
    // the two groups.
    EXPECT_EQ(wave->GetTransform().ChildCount(), 3 + 2);
}

TEST_F(LoaderTest, ObjectsWithoutAnIntroAreSpawnedDirectlyAtASpawnPoint) {
    SFE_LevelEditorEnemyGroup g;
    g.EnemiesToSpawn = {"LoaderTest/Turret"};
    g.spawnPoints = {{-3, 30, 0}, {3, 30, 0}};
    // Three spawns over two points wrap back to the first one: -3, 3, -3.
    g.pointPickStyle = Style::Iterative;
    g.NumberOfSpawns = 3;
    Load(OneGroup(g));
    SFWave* wave = level->Waves[0].Get();
    ASSERT_EQ(wave->GetTransform().ChildCount(), 3);
    const float xs[] = {-3, 3, -3};
    for (int i = 0; i < 3; ++i) {
        const Actor& a = wave->GetTransform().GetChild(i)->GetActor();
        EXPECT_EQ(a.Name(), "LoaderTest/Turret");
        EXPECT_FLOAT_EQ(a.GetTransform().Position().x, xs[i]);
        EXPECT_FALSE(a.HasComponent<SFEnemyIntro>());
    }
    // Lacking an intro does not make a boss wave; the turret has no boss tag.
    EXPECT_FALSE(wave->BossWave);
}

TEST_F(LoaderTest, AHandedOverDefinitionWinsUnlessItHasNoWaves) {
    SFE_LevelEditorEnemyGroup g;
    g.EnemiesToSpawn = {"LoaderTest/T0"};
    auto own = OneGroup(g);
    auto handed = OneGroup(g);
    // A second wave makes the two definitions distinguishable by wave count alone: 1 for the
    // loader's own, 2 for the one handed over.
    handed->waves.push_back(handed->waves[0]);
    SFLevel::LevelInstance = std::make_shared<SFE_LevelEditorLevelInstance>(); // empty: ignored
    loader->level = own;
    loader->LoadLevel();
    EXPECT_EQ(level->Waves.size(), 1u);
    SFLevel::LevelInstance = handed;
    loader->LoadLevel();
    // The count is 2 and not 3, so loading again replaces the earlier waves.
    EXPECT_EQ(level->Waves.size(), 2u);
}

} // namespace
