/*
 * Checks the global game record: its sizes and values after a reset, how the highest level reached
 * is worked out, and what a reset keeps. It also covers Grid, the array type behind the record's
 * tables, with its index order and its handling of bad indices. The record is static, so the
 * fixture resets it before and after a test.
 */
#include <gtest/gtest.h>

#include <array>

#include "game/state/SFGameData.h"

namespace {

struct GameDataTest : ::testing::Test {
    // ResetGameData keeps userId, so it is cleared separately here.
    void SetUp() override {
        SFGameData::ResetGameData();
        SFGameData::userId.reset();
    }
    void TearDown() override { SetUp(); }
};

TEST_F(GameDataTest, FreshRecordIsEmptyWithTheStatedSizes) {
    EXPECT_EQ(SFGameData::Credits + SFGameData::Tokens + SFGameData::Stars + SFGameData::Energy, 0);
    struct Dims {
        const std::vector<int>& got;
        std::vector<int> want;
    };
    // Star tables are indexed by level, slot and difficulty, hence 500, 8 and 3. Ships have 4
    // upgrade slots and weapons 3.
    for (const Dims& d :
         {Dims{SFGameData::ShipsOwned.Lengths(), {200}}, Dims{SFGameData::ShipsUpgrades.Lengths(), {200, 4}},
          Dims{SFGameData::ShipsUpgradesTimestamps.Lengths(), {200, 4}},
          Dims{SFGameData::WeaponsOwned.Lengths(), {200}},
          Dims{SFGameData::WeaponsUpgrades.Lengths(), {200, 3}},
          Dims{SFGameData::WeaponsUpgradesTimestamps.Lengths(), {200, 3}},
          Dims{SFGameData::LevelFinished.Lengths(), {500}},
          Dims{SFGameData::LevelStar.Lengths(), {500, 8, 3}}, Dims{SFGameData::BossFinished.Lengths(), {500}},
          Dims{SFGameData::BossStar.Lengths(), {500, 8, 3}}})
        EXPECT_EQ(d.got, d.want);
    EXPECT_FALSE(SFGameData::ShipsOwned.Get(0));
    EXPECT_FALSE(SFGameData::WeaponsOwned.Get(0));
}

TEST_F(GameDataTest, LevelReachedCountsTheUnbrokenRunFromLevelZero) {
    struct Case {
        std::vector<int> finished;
        int want;
    };
    // The result is the index of the last level in the run, not a count, so no level finished and
    // only level 0 finished both give 0. In {0, 1, 2, 4, 5} the gap at 3 ends the run at 2.
    for (const Case& c : {Case{{}, 0}, Case{{0}, 0}, Case{{0, 1, 2}, 2}, Case{{1, 2, 3}, 0},
                          Case{{0, 1, 2, 4, 5}, 2}, Case{{0, 499}, 0}}) {
        // A new grid for each case, or flags from the case before would lengthen the run.
        SFGameData::LevelFinished = Grid<bool>{500};
        for (int l : c.finished)
            SFGameData::LevelFinished.Set(true, l);
        EXPECT_EQ(SFGameData::LevelReached(), c.want) << ::testing::PrintToString(c.finished);
    }
    // Every level finished, and a shorter array loaded from a file, stop at the array's end.
    SFGameData::LevelFinished = Grid<bool>{3};
    for (int l = 0; l < 3; ++l)
        SFGameData::LevelFinished.Set(true, l);
    EXPECT_EQ(SFGameData::LevelReached(), 2);
}

TEST_F(GameDataTest, ResetKeepsOnlyTheUserId) {
    SFGameData::userId = "player-7";
    SFGameData::NoAdSubscriptionExpirationTS = 99;
    SFGameData::Credits = 5;
    SFGameData::LastEnergyTimestamp = 3;
    // An odd size, to show that a reset restores the dimensions as well as the contents.
    SFGameData::ShipsOwned = Grid<bool>{7};
    SFGameData::LevelStar.Set(true, 4, 6, 2);
    auto quest = std::make_shared<SFQuest>(QuestType::KillEnemies, 30, 1, 2, 3, std::vector<std::string>{});
    // A second list sharing the same quest object, so the end of the test can tell emptying the
    // record's list from changing the quests in it.
    SFQuestList held{quest};
    SFGameData::DailyQuestProgress = held;
    SFGameData::LastDailyQuestsTimestamp = 8;

    SFGameData::ResetGameData();

    EXPECT_EQ(SFGameData::userId, "player-7");
    EXPECT_EQ(SFGameData::NoAdSubscriptionExpirationTS, 0);
    EXPECT_EQ(SFGameData::Credits, 0);
    EXPECT_EQ(SFGameData::LastEnergyTimestamp, 0);
    EXPECT_EQ(SFGameData::ShipsOwned.Lengths(), std::vector<int>{200});
    EXPECT_FALSE(SFGameData::LevelStar.Get(4, 6, 2));
    EXPECT_TRUE(SFGameData::DailyQuestProgress.empty());
    EXPECT_EQ(SFGameData::LastDailyQuestsTimestamp, 0);
    // A list held elsewhere is not cleared.
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0]->countNeeded, 30);
}

TEST(GridTest, RowMajorAndBoundsSafe) {
    Grid<std::int64_t> g{2, 3, 4};
    EXPECT_EQ(g.Size(), 24u);
    ASSERT_TRUE(g.Set(7, 1, 2, 3));
    // The last index varies fastest: (1 * 3 + 2) * 4 + 3 = 23, the last of the 24 cells.
    EXPECT_EQ(g.Cells()[(1 * 3 + 2) * 4 + 3], 7);
    EXPECT_EQ(g.Get(1, 2, 3), 7);
    // Outside, negative or with the wrong number of indices: reads zero, writes nothing.
    for (auto bad : {std::array<long long, 3>{2, 0, 0}, {0, 3, 0}, {0, 0, 4}, {-1, 0, 0}, {0, 0, -1}}) {
        EXPECT_FALSE(g.Contains(bad[0], bad[1], bad[2]));
        EXPECT_EQ(g.Get(bad[0], bad[1], bad[2]), 0);
        EXPECT_FALSE(g.Set(1, bad[0], bad[1], bad[2]));
    }
    EXPECT_FALSE(g.Set(1, 0, 0));
    EXPECT_EQ(g.Get(1), 0);
    EXPECT_EQ(g.Length(2), 4);
    // Dimensions count from 0, so 3 is past the last one and has length 0.
    EXPECT_EQ(g.Length(3), 0);
    // The lengths 2 by 2 call for four cells but three are given; a negative length is refused
    // with the same exception.
    EXPECT_THROW((Grid<int>{std::vector<int>{2, 2}, std::vector<int>{1, 2, 3}}), std::length_error);
    EXPECT_THROW((Grid<int>{-1}), std::length_error);
}

} // namespace
