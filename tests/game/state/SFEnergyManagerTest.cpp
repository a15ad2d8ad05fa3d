/*
 * Checks how energy grows with time, how it is spent and rewarded, and which scenes redraw the top
 * bar for it. The rows write Energy and LastEnergyTimestamp straight into the global game record
 * and then call the manager, which works out the growth from the test clock when asked. Exact
 * comparison with clock.Now() relies on that clock standing still within a row.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/state/SFEnergyManager.h"
#include "tests/game/state/StateTestEnv.h"

using engine::kTicksPerSecond;

namespace {

class EnergyTest : public testfix::StateTest {};

TEST_F(EnergyTest, RegenerationRows) {
    struct Row {
        const char* name;
        std::int32_t energy;
        std::int64_t secondsAgo; // of the last step; 0 with `never` means never set
        bool never;
        std::int32_t wantEnergy;
        bool wantTimestampNow;
        double wantNextSeconds;
    };
    for (const Row& r : {
             // The rows fit one point per 150 s and a cap of 100. 600 s add 4 to 50. 3600 s would
             // add 24 to 98 but stop at 100. After 200 s one point is added and the other 50 s are
             // lost, because the timestamp moves to now. After 100 s nothing is added and the
             // timestamp stays, which leaves 50 s to wait.
             Row{"fresh record starts full", 0, 0, true, 100, true, 0},
             Row{"ten minutes give four points", 50, 600, false, 54, true, 150},
             Row{"an hour from 98 stops at the cap", 98, 3600, false, 100, true, 0},
             Row{"above the cap does not regenerate", 105, 3600, false, 105, true, 150},
             Row{"clock set back resets the timestamp only", 40, -3600, false, 40, true, 150},
             Row{"no time passed", 40, 0, false, 40, true, 150},
             Row{"partial cycle keeps counting", 40, 100, false, 40, false, 50},
             Row{"the remainder of a cycle is dropped", 40, 200, false, 41, true, 150},
             Row{"a day is at most 100 cycles", 0, 86400, false, 100, true, 0},
         }) {
        SCOPED_TRACE(r.name);
        SFGameData::Energy = r.energy;
        SFGameData::LastEnergyTimestamp = r.never ? 0 : clock.Now() - r.secondsAgo * kTicksPerSecond;
        // Taken before CurrentEnergy, which may move the timestamp.
        const std::int64_t before = SFGameData::LastEnergyTimestamp;
        EXPECT_EQ(SFEnergyManager::CurrentEnergy(), r.wantEnergy);
        EXPECT_EQ(SFGameData::LastEnergyTimestamp, r.wantTimestampNow ? clock.Now() : before);
        EXPECT_DOUBLE_EQ(SFEnergyManager::GetNextEnergyGainedSeconds(), r.wantNextSeconds);
    }
}

TEST_F(EnergyTest, SpendingAndRewards) {
    struct Row {
        std::int32_t energy;
        std::int32_t add;
        std::int32_t want;
    };
    // Rewards may pass the cap of 100, as 95 + 10 = 105 shows. The sum is held between 0 and the
    // largest 32-bit value, so neither extreme row wraps around.
    for (const Row& r :
         {Row{5, -10, 0}, Row{100, 10, 110}, Row{95, 10, 105}, Row{0, 0, 0},
          Row{std::numeric_limits<std::int32_t>::max() - 1, 10, std::numeric_limits<std::int32_t>::max()},
          Row{10, std::numeric_limits<std::int32_t>::min(), 0}}) {
        SFGameData::Energy = r.energy;
        SFGameData::LastEnergyTimestamp = clock.Now();
        SFEnergyManager::AddEnergy(r.add);
        EXPECT_EQ(SFGameData::Energy, r.want) << r.energy << " + " << r.add;
    }
    SFGameData::Energy = 5;
    SFEnergyManager::RemoveEnergy(SFEnergyManager::ENERGY_LEVEL_COST);
    EXPECT_EQ(SFGameData::Energy, 0);
    // A reward at a partly regenerated moment first banks the regenerated points.
    SFGameData::Energy = 50;
    // 300 s are worth 2 points, so 50 + 2 and a reward of 10 make 62.
    SFGameData::LastEnergyTimestamp = clock.Now() - 300 * kTicksPerSecond;
    SFEnergyManager::AddEnergy(SFEnergyManager::AD_ENERGY);
    EXPECT_EQ(SFGameData::Energy, 62);
}

TEST_F(EnergyTest, TopBarRefreshesOnTheScreensThatShowEnergy) {
    for (auto [scene, want] :
         {std::pair{"MainMenuScene", 1}, std::pair{"Garage", 1}, std::pair{"LevelSelection", 0}}) {
        int refreshes = 0;
        SFSaveManager::ActiveSceneName = [s = std::string(scene)] { return s; };
        SFSaveManager::RefreshTopBar = [&] { ++refreshes; };
        SFEnergyManager::SetEnergy(-3);
        EXPECT_EQ(SFGameData::Energy, 0);
        EXPECT_EQ(refreshes, want) << scene;
    }
}

} // namespace
