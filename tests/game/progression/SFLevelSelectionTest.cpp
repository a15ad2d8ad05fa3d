/*
 * Checks which icons of a campaign map a player may enter, what a closed icon waits for, which
 * difficulties are open and where the map is focused. Apply writes a Progress into the static
 * SFGameData, and the SFLevelSelection functions then work out their answers from that data and a
 * map passed in. Positions in the map and level or boss ids are different numbers: position 3
 * holds level 2. Because the data is static, Apply starts from a reset and the fixture resets
 * again after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/progression/SFLevelSelection.h"
#include "game/state/SFGameData.h"

namespace {

using Icon = SFLevelSelection::MapIcon;
using Lock = SFLevelSelection::Lock;

// A small map in the campaign's shape: levels, a boss, the level after it waits for that boss, an area
// gate, then two bosses around a level.
const std::vector<Icon> kMap{
    {0, false}, {1, false}, {0, true}, {2, false, 0}, {3, false, -1, 5}, {1, true}, {4, false}, {2, true},
};

// Holds the ids of finished levels and beaten bosses, not map positions. Bosses have their own
// numbering, so level 0 and boss 0 are separate entries.
struct Progress {
    std::vector<int> levels, bosses;
    int stars = 0;
};

void Apply(const Progress& p) {
    // Without the reset, progress from the previous case would stay set and hold icons open.
    SFGameData::ResetGameData();
    for (int id : p.levels) SFGameData::LevelFinished.Set(true, id);
    for (int id : p.bosses) SFGameData::BossFinished.Set(true, id);
    SFGameData::Stars = p.stars;
}

// Gives one character per map position, '1' for open, so a whole map compares as one string and a
// failure shows which icon differs.
std::string OpenIcons() {
    std::string s;
    for (std::size_t i = 0; i < kMap.size(); ++i) s += SFLevelSelection::IsUnlocked(kMap, i) ? '1' : '0';
    return s;
}

// newLevelIndex is static as well, and -1 stands for no level played yet, so it is put back along
// with the game data.
class LevelSelectionRule : public ::testing::Test {
protected:
    void TearDown() override {
        SFGameData::ResetGameData();
        SFLevelSelection::newLevelIndex = -1;
    }
};

TEST_F(LevelSelectionRule, WhichIconsAreOpen) {
    struct Case {
        const char* what;
        Progress progress;
        const char* open; // per map position: L0 L1 B0 L2 L3 B1 L4 B2
    };
    // In the row with levels 0 to 4 finished and boss 0 beaten, L4 is open because it is finished,
    // while B2 stays closed until boss 1 is beaten. In the old save with just level 3 finished, L3
    // itself, B1 and L4 are open: L4 follows from L3 although the boss between them is unbeaten.
    const Case cases[] = {
        {"a new player has only the first level", {}, "10000000"},
        {"each finished level opens the next", {{0}}, "11000000"},
        {"a boss after a finished level opens before any boss is beaten", {{0, 1}}, "11100000"},
        {"the level after a boss waits for it", {{0, 1}, {}, 99}, "11100000"},
        {"beating it opens that level", {{0, 1}, {0}}, "11110000"},
        {"an area gate waits for its stars", {{0, 1, 2}, {0}, 4}, "11110000"},
        {"and opens when they are there", {{0, 1, 2}, {0}, 5}, "11111000"},
        {"with one boss beaten, boss 2 waits for boss 1", {{0, 1, 2, 3, 4}, {0}, 5}, "11111110"},
        {"then opens", {{0, 1, 2, 3, 4}, {0, 1}, 5}, "11111111"},
        // a save from the days without locks: what was finished stays open, whatever the stars
        {"an old save's finished level keeps its place and opens what follows", {{3}, {}, 0}, "10001110"},
        {"an old save's beaten boss keeps its place", {{}, {2}}, "10000001"},
    };
    for (const Case& c : cases) {
        Apply(c.progress);
        EXPECT_EQ(OpenIcons(), c.open) << c.what;
    }
}

TEST_F(LevelSelectionRule, AClosedIconNamesWhatItWaitsFor) {
    // L2 is finished, so it counts as open although boss 0, which it waits for, is unbeaten.
    // Without level 2 in the next Apply, the same icon reports the boss lock.
    Apply({{0, 1, 2}, {}, 0});
    EXPECT_EQ(SFLevelSelection::LockOf(kMap, 3), Lock::Open);
    Apply({{0, 1}, {}, 0});
    EXPECT_EQ(SFLevelSelection::LockOf(kMap, 3), Lock::Boss);
    const Icon boss = SFLevelSelection::Blocker(kMap, 3);
    EXPECT_TRUE(boss.IsBossLevel);
    EXPECT_EQ(boss.LevelId, 0);
    const Icon level = SFLevelSelection::Blocker(kMap, 4); // L3 waits for L2
    // There are 0 of the 5 stars here too, but the unfinished level before the gate is reported
    // first. The star lock shows once level 2 is done and 4 stars are held.
    EXPECT_EQ(SFLevelSelection::LockOf(kMap, 4), Lock::Previous);
    EXPECT_FALSE(level.IsBossLevel);
    EXPECT_EQ(level.LevelId, 2);
    Apply({{0, 1, 2}, {0}, 4});
    EXPECT_EQ(SFLevelSelection::LockOf(kMap, 4), Lock::Stars);
    // a boss names the icon before it
    Apply({{0}});
    const Icon before = SFLevelSelection::Blocker(kMap, 2);
    EXPECT_FALSE(before.IsBossLevel);
    EXPECT_EQ(before.LevelId, 1);
    // a boss first on its map is open
    const std::vector<Icon> bossFirst{{0, true}, {0, false}};
    Apply({});
    EXPECT_TRUE(SFLevelSelection::IsUnlocked(bossFirst, 0));
}

TEST_F(LevelSelectionRule, DifficultiesOpenWithEveryObjectiveOfTheOneBelow) {
    Apply({});
    EXPECT_TRUE(SFLevelSelection::DifficultyUnlocked(3, false, 0));
    // The arguments are value, level id, objective slot and difficulty. Slots 0 to 5 plus slot 7
    // make seven stars, yet only six of them are objectives, so difficulty 1 stays closed until
    // slot 6 is set.
    for (int slot = 0; slot < 6; ++slot) SFGameData::LevelStar.Set(true, 3, slot, 0);
    SFGameData::LevelStar.Set(true, 3, 7, 0); // the slot no objective fills counts for nothing
    EXPECT_FALSE(SFLevelSelection::DifficultyUnlocked(3, false, 1)) << "six of seven";
    SFGameData::LevelStar.Set(true, 3, 6, 0);
    EXPECT_TRUE(SFLevelSelection::DifficultyUnlocked(3, false, 1));
    EXPECT_FALSE(SFLevelSelection::DifficultyUnlocked(3, false, 2));
    EXPECT_EQ(SFLevelSelection::HighestDifficulty(3, false), 1);
    EXPECT_EQ(SFLevelSelection::HighestDifficulty(3, true), 0) << "bosses keep their own stars";
    // Each difficulty looks at the stars of the one directly below: slots 0 to 6 at difficulty 1
    // open difficulty 2.
    for (int slot = 0; slot < 7; ++slot) SFGameData::LevelStar.Set(true, 3, slot, 1);
    EXPECT_EQ(SFLevelSelection::HighestDifficulty(3, false), 2);
}

TEST_F(LevelSelectionRule, TheMapOpensAfterTheLevelLastPlayed) {
    Apply({{0, 1}});
    // With levels 0 and 1 finished the open icons are "11100000", so the furthest is position 2.
    // newLevelIndex is a map position: after 0 the focus moves to 1, while after 2 it stays,
    // because position 3 waits for boss 0.
    SFLevelSelection::newLevelIndex = -1;
    EXPECT_EQ(SFLevelSelection::FocusPosition(kMap), 2u) << "nothing played yet: the furthest open icon";
    SFLevelSelection::newLevelIndex = 0;
    EXPECT_EQ(SFLevelSelection::FocusPosition(kMap), 1u) << "the next one, open";
    SFLevelSelection::newLevelIndex = 2;
    EXPECT_EQ(SFLevelSelection::FocusPosition(kMap), 2u) << "the next one is closed: the one played";
    SFLevelSelection::newLevelIndex = 7;
    Apply({{0, 1, 2, 3, 4}, {0, 1, 2}, 5});
    EXPECT_EQ(SFLevelSelection::FocusPosition(kMap), 7u) << "the last icon has no next";
}

} // namespace
