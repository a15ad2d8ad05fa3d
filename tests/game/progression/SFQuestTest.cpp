/*
 * Checks a single SFQuest on its own, without a manager or a world: counting up, saving, claiming,
 * resetting and copying. Increment and Claim change the quest and the static SFGameData and ask
 * for a save, whose writes are flushed before a test looks for the file. The two static hooks,
 * AfterIncrement and AddTokens, start out empty, and a test sets them to see what the quest
 * reports outward.
 */
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Preferences.h"
#include "game/progression/SFQuest.h"
#include "game/state/SFGameData.h"
#include "game/state/SFSaveManager.h"

#include <filesystem>
#include <unistd.h>

namespace {

// Gives each test an empty data folder, named after the process id so that parallel runs do not
// share one, with preferences in memory and a clock set by hand.
class QuestTest : public ::testing::Test {
protected:
    engine::ManualUtcClock clock;
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("skyrend-quest-" + std::to_string(::getpid()));

    void SetUp() override {
        std::filesystem::remove_all(folder);
        engine::Files::SetDataFolder(folder);
        engine::Preferences::UseMemoryOnly();
        engine::SetUtcClock(&clock);
        engine::log::SetLevel(engine::LogLevel::Off);
        SFGameData::ResetGameData();
        SFGameData::LastEnergyTimestamp = clock.Now();
        SFQuest::AfterIncrement = nullptr;
        SFQuest::AddTokens = nullptr;
    }
    void TearDown() override {
        // Pending writes have to finish while the data folder still points at the temporary one;
        // it is redirected and deleted further down.
        SFSaveManager::FlushWrites();
        SFQuest::AfterIncrement = nullptr;
        SFQuest::AddTokens = nullptr;
        SFGameData::ResetGameData();
        // The engine holds a pointer to this fixture's clock, so it has to let go before the
        // fixture is destroyed.
        engine::SetUtcClock(nullptr);
        engine::log::SetLevel(engine::LogLevel::Info);
        engine::Files::SetDataFolder({});
        std::filesystem::remove_all(folder);
    }
};

TEST_F(QuestTest, ProgressStopsAtTheTargetAndSavesEachStep) {
    struct Row {
        int needed, current, amount;
        bool wasCompleted;
        int want;
        bool wantCompleted;
        bool wantSaved;
    };
    // Going from 3 by 4 would give 7 and stops at the target of 5. A quest already completed
    // ignores the call: no hook and no save. The last row adds the largest 32-bit value to 3,
    // which must end at the target and not overflow into a negative count.
    for (const Row& r : {Row{5, 3, 4, false, 5, true, true}, Row{5, 5, 1, true, 5, true, false},
                         Row{5, 1, 2, false, 3, false, true}, Row{10, 9, 1, false, 10, true, true},
                         Row{5, 3, std::numeric_limits<std::int32_t>::max(), false, 5, true, true}}) {
        // The previous row's save would otherwise still be there and count for this one. It also
        // shows that saving copes with a missing folder.
        std::filesystem::remove_all(folder);
        SFQuest q(QuestType::KillEnemies, r.needed, 0, 0, 0, {});
        q.countCurrent = r.current;
        q.completed = r.wasCompleted;
        int checks = 0;
        SFQuest::AfterIncrement = [&] { ++checks; };
        q.Increment(r.amount);
        EXPECT_EQ(q.countCurrent, r.want);
        EXPECT_EQ(q.completed, r.wantCompleted);
        // The hook runs once per call that makes progress, however large the amount.
        EXPECT_EQ(checks, r.wantSaved ? 1 : 0);
        SFSaveManager::FlushWrites();
        EXPECT_EQ(engine::Files::Exists(SFSaveManager::SaveFile()), r.wantSaved);
    }
}

// A kill quest saves on every kill; the log keeps quiet about it unless debug lines are asked for.
TEST_F(QuestTest, EachKillSavesWithOneDebugLine) {
    SFQuest q(QuestType::KillEnemies, 30, 0, 0, 0, {});
    SFSaveManager::WriteSaveFile(); // a first save's one-off notes stay out of the count
    SFSaveManager::FlushWrites();
    engine::LogCapture log;
    // Three kills at each level make the final count of 6, well short of 30, so no kill is skipped
    // as already complete. At Info nothing is logged, at Debug one line per kill, and the file is
    // written in both cases.
    for (const engine::LogLevel level : {engine::LogLevel::Info, engine::LogLevel::Debug}) {
        log.Clear();
        engine::log::SetLevel(level);
        std::filesystem::remove(SFSaveManager::SaveFile());
        for (int kill = 0; kill < 3; ++kill) q.Increment(1);
        SFSaveManager::FlushWrites();
        EXPECT_TRUE(engine::Files::Exists(SFSaveManager::SaveFile()));
        ASSERT_EQ(log.Lines().size(), level == engine::LogLevel::Debug ? 3u : 0u) << (log.Lines().empty() ? "" : log.Lines()[0].text);
        for (const engine::LogLine& l : log.Lines()) EXPECT_EQ(l.level, engine::LogLevel::Debug) << l.text;
    }
    EXPECT_EQ(q.countCurrent, 6);
}

TEST_F(QuestTest, ClaimGrantsTheRewardsOnce) {
    SFGameData::Tokens = 1;
    SFGameData::Credits = 2;
    SFGameData::Energy = 30;
    SFQuest q(QuestType::FinishLevels, 3, 5, 100, 10, {});
    q.countCurrent = 3;
    q.completed = true;
    // The second call must change nothing: 1 + 5 tokens, 2 + 100 credits and 30 + 10 energy are
    // each added once. With no AddTokens hook the tokens go straight into SFGameData.
    q.Claim();
    q.Claim();
    EXPECT_TRUE(q.claimed);
    EXPECT_EQ(SFGameData::Tokens, 6);
    EXPECT_EQ(SFGameData::Credits, 102);
    EXPECT_EQ(SFGameData::Energy, 40);
    SFSaveManager::FlushWrites();
    EXPECT_TRUE(engine::Files::Exists(SFSaveManager::SaveFile()));

    // With the token manager wired, tokens go through it alone.
    std::vector<int> granted;
    SFQuest::AddTokens = [&](std::int32_t n) { granted.push_back(n); };
    SFQuest other(QuestType::KillEnemies, 1, 7, 0, 0, {});
    // The hook receives the 7 and the balance stays at 6, because adding to SFGameData as well
    // would pay the reward twice. The quest is claimed without having been completed; Claim itself
    // does not ask for that.
    other.Claim();
    EXPECT_EQ(granted, std::vector<int>{7});
    EXPECT_EQ(SFGameData::Tokens, 6);
}

TEST_F(QuestTest, ResetAndCopy) {
    SFQuest q(QuestType::CollectCoins, 4, 1, 2, 3, {"p", "q"});
    q.countCurrent = 4;
    q.completed = q.claimed = true;
    SFQuest copy(q);
    EXPECT_EQ(copy, q);
    // Reset clears the count and both flags and keeps what defines the quest, so the same object
    // can serve the next day.
    q.Reset();
    EXPECT_EQ(q.countCurrent, 0);
    EXPECT_FALSE(q.completed || q.claimed);
    EXPECT_EQ(q.countNeeded, 4);
    EXPECT_EQ(q.additionalValues, (std::vector<std::string>{"p", "q"}));
    EXPECT_EQ(SFQuest().countNeeded, 10);
}

} // namespace
