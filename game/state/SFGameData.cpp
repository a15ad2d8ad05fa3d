/*
 * Puts the shared player state back to its starting values and finds how far the unbroken run of
 * finished levels goes.
 */
#include "game/state/SFGameData.h"

void SFGameData::ResetGameData() {
    NoAdSubscriptionExpirationTS = 0;
    LastFreeTokensClaimTS = 0;
    Credits = 0;
    Energy = 0;
    Tokens = 0;
    // Zero makes the next energy read treat the player as new and fill up the energy set to 0
    // above.
    LastEnergyTimestamp = 0;
    Stars = 0;
    ActiveShip = 0;
    ActiveWeapon = 0;
    ShipsOwned = Grid<bool>{MAX_SHIPS};
    ShipsUpgrades = Grid<std::int32_t>{MAX_SHIPS, SHIP_UPGRADE_SLOTS};
    ShipsUpgradesTimestamps = Grid<std::int64_t>{MAX_SHIPS, SHIP_UPGRADE_SLOTS};
    WeaponsOwned = Grid<bool>{MAX_WEAPONS};
    WeaponsUpgrades = Grid<std::int32_t>{MAX_WEAPONS, WEAPON_UPGRADE_SLOTS};
    WeaponsUpgradesTimestamps = Grid<std::int64_t>{MAX_WEAPONS, WEAPON_UPGRADE_SLOTS};
    LevelFinished = Grid<bool>{MAX_LEVELS};
    LevelStar = Grid<bool>{MAX_LEVELS, OBJECTIVE_SLOTS, DIFFICULTIES};
    BossFinished = Grid<bool>{MAX_LEVELS};
    BossStar = Grid<bool>{MAX_LEVELS, OBJECTIVE_SLOTS, DIFFICULTIES};
    // A new list: whoever still holds the old one (the quest manager) keeps its quests.
    DailyQuestProgress = SFQuestList{};
    LastDailyQuestsTimestamp = 0;
}

std::int32_t SFGameData::LevelReached() {
    std::int32_t k = 0;
    // Get returns false past the last level, which ends the loop. With levels 0 to 2 finished, k
    // stops at 3 and the result is 2.
    while (LevelFinished.Get(k))
        ++k;
    return k == 0 ? 0 : k - 1;
}
