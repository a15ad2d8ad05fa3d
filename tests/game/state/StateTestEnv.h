#pragma once
// A clean game-state environment per test: empty record, a fresh temporary data folder, in-memory
// preferences, no hooks wired and a manual UTC clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Network.h"
#include "engine/platform/Preferences.h"
#include "game/state/SFGameData.h"
#include "game/state/SFSaveManager.h"

namespace testfix {

class StateTest : public ::testing::Test {
protected:
    engine::ManualUtcClock clock{engine::calendar::FromCivil(2026, 1, 1)};
    std::filesystem::path folder;

    void SetUp() override {
        static int counter = 0;
        folder = std::filesystem::temp_directory_path() /
                 ("skyrend-state-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(folder);
        engine::Files::SetDataFolder(folder);
        engine::Preferences::UseMemoryOnly();
        engine::SetUtcClock(&clock);
        // Quiet unless a test captures the lines it checks.
        engine::log::SetLevel(engine::LogLevel::Off);
        Clean();
    }
    void TearDown() override {
        // Nothing of this test may still be on its way into the folder removed below.
        SFSaveManager::FlushWrites();
        Clean();
        engine::SetUtcClock(nullptr);
        engine::log::SetLevel(engine::LogLevel::Info);
        engine::Files::SetDataFolder({});
        std::filesystem::remove_all(folder);
    }
    static void Clean() {
        SFGameData::ResetGameData();
        SFGameData::userId.reset();
        SFSaveManager::currentData.reset();
        SFSaveManager::Catalogue = nullptr;
        SFSaveManager::IsSignedIn = nullptr;
        SFSaveManager::SaveGameToServer = nullptr;
        SFSaveManager::LoadGameFromServer = nullptr;
        SFSaveManager::ActiveSceneName = nullptr;
        SFSaveManager::RefreshTopBar = nullptr;
        engine::Network::SetServerConfigured(false);
        engine::Network::SetLastConnectionFailed(false);
    }
    std::filesystem::path SaveFile() const { return SFSaveManager::SaveFile(); }
};

} // namespace testfix
