#pragma once
// The player's whole progress and possessions: process-wide state, never instantiated. Screens read and write
// the fields directly; SFSaveManager keeps them across runs and SFEnergyManager owns the two energy fields.
#include <cstdint>
#include <optional>
#include <string>

#include "game/progression/SFQuest.h"
#include "game/state/Grid.h"

class SFGameData {
public:
    SFGameData() = delete;

    // Sizes of the arrays of a fresh record.
    static constexpr int MAX_SHIPS = 200;
    static constexpr int MAX_WEAPONS = 200;
    static constexpr int MAX_LEVELS = 500;
    static constexpr int SHIP_UPGRADE_SLOTS = 4;
    static constexpr int WEAPON_UPGRADE_SLOTS = 3;
    static constexpr int OBJECTIVE_SLOTS = 8;
    static constexpr int DIFFICULTIES = 3;

    // Upgrade price and time bases, stat by stat. Never saved; they always hold these values.
    static constexpr std::int32_t BaseUpgradeCostHP = 50;
    static constexpr std::int32_t BaseUpgradeTokenCostHP = 10;
    static constexpr std::int32_t BaseUpgradeTimeHP = 50;
    static constexpr float UpgradeCostPercentageHP = 1.15f;
    static constexpr std::int32_t BaseUpgradeCostSpeed = 50;
    static constexpr std::int32_t BaseUpgradeTokenCostSpeed = 10;
    static constexpr std::int32_t BaseUpgradeTimeSpeed = 100;
    static constexpr float UpgradeCostPercentageSpeed = 1.25f;
    static constexpr std::int32_t BaseUpgradeCostMagnet = 150;
    static constexpr std::int32_t BaseUpgradeTokenCostMagnet = 24;
    static constexpr std::int32_t BaseUpgradeTimeMagnet = 150;
    static constexpr float UpgradeCostPercentageMagnet = 1.6f;
    static constexpr std::int32_t BaseUpgradeCostWeaponLimit = 200;
    static constexpr std::int32_t BaseUpgradeTokenCostWeaponLimit = 20;
    static constexpr std::int32_t BaseUpgradeTimeWeaponLimit = 200;
    static constexpr float UpgradeCostPercentageWeaponLimit = 1.5f;
    static constexpr std::int32_t BaseUpgradeCostDamage = 50;
    static constexpr std::int32_t BaseUpgradeTokenCostDamage = 10;
    static constexpr std::int32_t BaseUpgradeTimeDamage = 50;
    static constexpr float UpgradeCostPercentageDamage = 1.15f;
    static constexpr std::int32_t BaseUpgradeCostAtkSpeed = 100;
    static constexpr std::int32_t BaseUpgradeTokenCostAtkSpeed = 10;
    static constexpr std::int32_t BaseUpgradeTimeAtkSpeed = 100;
    static constexpr float UpgradeCostPercentageAtkSpeed = 1.15f;
    static constexpr std::int32_t BaseUpgradeCostCoin = 150;
    static constexpr std::int32_t BaseUpgradeTokenCostCoin = 15;
    static constexpr std::int32_t BaseUpgradeTimeCoin = 150;
    static constexpr float UpgradeCostPercentageCoin = 1.15f;

    // The game server's id of the signed-in player; none before sign-in. Not in the local file.
    static inline std::optional<std::string> userId;
    // Times are UTC ticks (100 ns since 0001-01-01); 0 means never.
    static inline std::int64_t NoAdSubscriptionExpirationTS = 0;
    static inline std::int64_t LastFreeTokensClaimTS = 0;
    static inline std::int32_t Credits = 0;
    static inline std::int32_t Energy = 0;
    static inline std::int32_t Tokens = 0;
    static inline std::int64_t LastEnergyTimestamp = 0;
    static inline std::int32_t Stars = 0;
    static inline std::int32_t ActiveShip = 0;
    static inline std::int32_t ActiveWeapon = 0;
    static inline Grid<bool> ShipsOwned{MAX_SHIPS};
    // [ship, slot]: completed upgrades; slots 0 HP, 1 speed, 2 magnet, 3 power-up limit.
    static inline Grid<std::int32_t> ShipsUpgrades{MAX_SHIPS, SHIP_UPGRADE_SLOTS};
    // [ship, slot]: when the pending upgrade completes; 0 = none pending.
    static inline Grid<std::int64_t> ShipsUpgradesTimestamps{MAX_SHIPS, SHIP_UPGRADE_SLOTS};
    static inline Grid<bool> WeaponsOwned{MAX_WEAPONS};
    // [weapon, slot]: slots 0 damage, 1 attack speed, 2 coin multiplier.
    static inline Grid<std::int32_t> WeaponsUpgrades{MAX_WEAPONS, WEAPON_UPGRADE_SLOTS};
    static inline Grid<std::int64_t> WeaponsUpgradesTimestamps{MAX_WEAPONS, WEAPON_UPGRADE_SLOTS};
    static inline Grid<bool> LevelFinished{MAX_LEVELS};
    // [level, objective slot, difficulty]; slot 7 is never earned.
    static inline Grid<bool> LevelStar{MAX_LEVELS, OBJECTIVE_SLOTS, DIFFICULTIES};
    static inline Grid<bool> BossFinished{MAX_LEVELS};
    static inline Grid<bool> BossStar{MAX_LEVELS, OBJECTIVE_SLOTS, DIFFICULTIES};
    static inline SFQuestList DailyQuestProgress;
    static inline std::int64_t LastDailyQuestsTimestamp = 0;

    // Every field except userId back to its initial value, with fresh arrays and an empty quest list.
    static void ResetGameData();
    // Id of the last level of the unbroken finished run from level 0; 0 when level 0 is not finished.
    static std::int32_t LevelReached();
};
