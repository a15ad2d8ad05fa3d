#pragma once
// A world with an empty scene, a clean game state, a temporary data folder, a manual UTC clock and a seeded
// random source, plus small builders for enemies and probes that record the messages an enemy receives.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/Preferences.h"
#include "game/combat/enemies/SFEnemyHP.h"
#include "game/combat/enemies/SFEnemyIntro.h"
#include "game/levels/SFLevel.h"
#include "game/levels/SFLevelPlayer.h"
#include "game/progression/SFLevelSelection.h"
#include "game/state/SFGameData.h"
#include "game/state/SFSaveManager.h"

namespace levelfix {

// Counts the named messages of an enemy.
struct MessageProbe : engine::Component {
    int activates = 0, dies = 0;
    void Activate() { ++activates; }
    void Die() { ++dies; }
};

// A stand-in player whose weapon level the test sets.
struct FakePlayer : SFLevelPlayer {
    std::int32_t weaponLevel = 0;
    float ego = 0;
    int pauseDisabled = 0, pauseEnabled = 0;
    const SFPlayerShip* ship = nullptr;
    void DisablePause() override { ++pauseDisabled; }
    void EnablePause() override { ++pauseEnabled; }
    void AddEgo(float p) override { ego += p; }
    std::int32_t GetCurrentWeaponLevel() const override { return weaponLevel; }
    const SFPlayerShip* StartingShipRecord() const override { return ship; }
};

inline void RegisterProbeOps() {
    static const bool once = [] {
        engine::Ops::Register<MessageProbe>("Activate", &MessageProbe::Activate);
        engine::Ops::Register<MessageProbe>("Die", &MessageProbe::Die);
        return true;
    }();
    (void)once;
}

class LevelTest : public ::testing::Test {
protected:
    engine::World world;
    engine::ManualUtcClock clock{engine::calendar::FromCivil(2026, 6, 1)};
    std::filesystem::path folder;

    void SetUp() override {
        static int counter = 0;
        folder = std::filesystem::temp_directory_path() /
                 ("skyrend-levels-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(folder);
        engine::Files::SetDataFolder(folder);
        engine::Preferences::UseMemoryOnly();
        engine::SetUtcClock(&clock);
        engine::log::SetLevel(engine::LogLevel::Off);
        engine::GameRandom().Seed(1234);
        ResetStatics();
        RegisterProbeOps();
        world.RegisterScene("Test", [](engine::World&) {});
        world.LoadSceneNow("Test");
    }
    void TearDown() override {
        SFSaveManager::FlushWrites();
        ResetStatics();
        engine::SetUtcClock(nullptr);
        engine::log::SetLevel(engine::LogLevel::Info);
        engine::Files::SetDataFolder({});
        std::filesystem::remove_all(folder);
    }
    static void ResetStatics() {
        SFGameData::ResetGameData();
        SFSaveManager::currentData.reset();
        SFLevel::LevelInstance.reset();
        SFLevel::Difficulty = 0;
        SFLevel::MissedCoin = false;
        SFLevel::LevelMusic.clear();
        SFLevel::ShowEnergyPopUp = nullptr;
        SFLevel::ShowRewardedAd = nullptr;
        SFLevel::SpendTokens = nullptr;
        SFLevel::CloseEnergyPopUp = nullptr;
        SFLevelSelection::CurrentLevel = 0;
        SFLevelSelection::CurrentLevelIsBoss = false;
        SFEnemyHP::InitializeCredits = nullptr;
        SFEnemyHP::EnemyKilled = nullptr;
    }

    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
    // Steps whole frames until `seconds` of game time have passed.
    void Run(double seconds, double dt = 1.0 / 60) { Frames(static_cast<int>(std::ceil(seconds / dt - 1e-9)), dt); }

    // An enemy template: intro, health and a message probe. A flat path down unless the test sets one.
    engine::Actor* EnemyTemplate(const char* name = "Enemy", float hp = 5) {
        engine::Actor* t = world.CreateTemplate(name, false);
        t->AddComponent<SFEnemyIntro>();
        t->AddComponent<SFEnemyHP>()->HP = hp;
        t->AddComponent<MessageProbe>();
        return t;
    }
    // A live enemy with a path, placed at `slot`, initialised now.
    SFEnemyIntro* Enemy(std::vector<engine::Vec3> points, std::vector<engine::Vec3> handles, engine::Vec3 slot,
                        engine::Transform* parent = nullptr) {
        engine::Actor* a = world.CreateActor("Enemy", parent);
        a->GetTransform().SetPosition(slot);
        auto* intro = a->AddComponent<SFEnemyIntro>();
        a->AddComponent<SFEnemyHP>();
        a->AddComponent<MessageProbe>();
        intro->Points = std::move(points);
        intro->Handles = std::move(handles);
        intro->Initialize();
        return intro;
    }
};

} // namespace levelfix
