/*
 * Feeds stored input files to the fuzz targets as ordinary tests, so that inputs kept from fuzzing
 * are run again with the unit tests. Inputs reads a folder into memory, and Replay hands each file
 * to a target, whole and optionally cut short. Replay checks no result itself: a broken invariant
 * has to show inside the target.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "fuzz/save/FuzzTargets.h"
#include "game/state/SFGameData.h"
#include "game/state/SFSaveManager.h"
#include "game/state/SaveData.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::pair<std::string, std::string>> Inputs(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : fs::directory_iterator(fs::path(SKYREND_SOURCE_DIR) / folder)) {
        std::ifstream f(e.path(), std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        out.emplace_back(e.path().filename().string(), s.str());
    }
    return out;
}

void Replay(const std::string& folder, void (*one)(const std::uint8_t*, std::size_t), std::size_t cuts = 0) {
    auto inputs = Inputs(folder);
    ASSERT_FALSE(inputs.empty()) << folder;
    for (const auto& [name, bytes] : inputs) {
        SCOPED_TRACE(name);
        one(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        // Cut short too: the quick way to most of a fuzzer's early finds.
        for (std::size_t cut = 0; cut < bytes.size() && cut < cuts; ++cut)
            one(reinterpret_cast<const std::uint8_t*>(bytes.data()), cut);
    }
}

class FuzzCorpus : public ::testing::Test {
protected:
    // The record, the hooks and the log level are global, so they are put back for the tests that
    // follow.
    void TearDown() override {
        SFGameData::ResetGameData();
        SFSaveManager::ActiveSceneName = nullptr;
        SFSaveManager::RefreshTopBar = nullptr;
        engine::log::SetLevel(engine::LogLevel::Info);
    }
};

TEST_F(FuzzCorpus, BinaryInputsKeepTheInvariants) {
    Replay("fuzz/corpus/nrbf", skyrend_fuzz::NrbfOneInput, 1024);
    Replay("tests/fixtures/nrbf", skyrend_fuzz::NrbfOneInput, 64);
    // The seeds are real saves, so the fuzzer starts inside the format.
    for (const auto& [name, bytes] : Inputs("fuzz/corpus/nrbf")) {
        if (name.ends_with(".sav")) {
            SaveData s;
            std::string error;
            EXPECT_TRUE(SaveData::FromNrbf(bytes, s, error)) << name << ": " << error;
        }
    }
}

TEST_F(FuzzCorpus, JsonInputsKeepTheInvariants) {
    // cuts stays at 0 here, so only whole files are run.
    Replay("fuzz/corpus/load_json", skyrend_fuzz::LoadJsonOneInput);
}

} // namespace
