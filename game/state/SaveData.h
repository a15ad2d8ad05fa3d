#pragma once
// The snapshot held by the local save file: the saved fields of SFGameData in declaration order.
// Stored as a .NET binary-formatter object graph; the same members also have a JSON form (the save
// dump, the developer import).
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/progression/SFQuest.h"
#include "game/state/Grid.h"
#include "game/state/SFGameData.h"

namespace engine::json {
class Faults;
}

class SaveData {
public:
    std::int64_t NoAdSubscriptionExpirationTS = 0;
    std::int64_t LastFreeTokensClaimTS = 0;
    std::int32_t Credits = 0;
    std::int32_t Energy = 0;
    std::int32_t Tokens = 0;
    std::int64_t LastEnergyTimestamp = 0;
    std::int32_t Stars = 0;
    std::int32_t ActiveShip = 0;
    std::int32_t ActiveWeapon = 0;
    Grid<bool> ShipsOwned{SFGameData::MAX_SHIPS};
    Grid<std::int32_t> ShipsUpgrades{SFGameData::MAX_SHIPS, SFGameData::SHIP_UPGRADE_SLOTS};
    Grid<std::int64_t> ShipsUpgradesTimestamps{SFGameData::MAX_SHIPS, SFGameData::SHIP_UPGRADE_SLOTS};
    Grid<bool> WeaponsOwned{SFGameData::MAX_WEAPONS};
    Grid<std::int32_t> WeaponsUpgrades{SFGameData::MAX_WEAPONS, SFGameData::WEAPON_UPGRADE_SLOTS};
    Grid<std::int64_t> WeaponsUpgradesTimestamps{SFGameData::MAX_WEAPONS, SFGameData::WEAPON_UPGRADE_SLOTS};
    Grid<bool> LevelFinished{SFGameData::MAX_LEVELS};
    Grid<bool> LevelStar{SFGameData::MAX_LEVELS, SFGameData::OBJECTIVE_SLOTS, SFGameData::DIFFICULTIES};
    Grid<bool> BossFinished{SFGameData::MAX_LEVELS};
    Grid<bool> BossStar{SFGameData::MAX_LEVELS, SFGameData::OBJECTIVE_SLOTS, SFGameData::DIFFICULTIES};
    SFQuestList DailyQuestProgress;
    std::int64_t LastDailyQuestsTimestamp = 0;

    // The library (assembly) named in the file for the game's classes: what the .NET formatter writes for
    // classes of an unsigned, unversioned assembly named after the game, so .NET tools with such an assembly
    // read our files without a binder. Our reader goes by class and member names and takes any library.
    static constexpr const char* kLibrary = "Skyrend, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

    // A snapshot of the record (the quest objects are shared with it, not copied).
    static SaveData FromGameData();
    // Puts the snapshot into the record: the arrays become the record's, except weapon grids of an older
    // layout with more than three slots, whose first three columns are copied into the record's grids.
    void CopyToGameData() &&;

    std::string ToNrbf() const;
    // Decodes a save file. Files from before boss levels get empty boss progress; members missing for any
    // other reason keep their defaults and are named in a warning. False with a reason when undecodable.
    static bool FromNrbf(std::string_view bytes, SaveData& out, std::string& error);

    // Members as above; grids as nested arrays, quests as objects.
    nlohmann::ordered_json ToJson() const;
    // Members missing or null keep their defaults (named in a warning); unknown ones are warnings too. False
    // with the faults' texts when a member is unusable.
    static bool FromJson(const nlohmann::json& json, SaveData& out, std::string& error);
    // The same, collecting every fault. `checked` also refuses what the game never holds, for JSON written by
    // hand: negative amounts or times, arrays of other sizes, a selected ship or weapon that is not owned,
    // quests of unknown kinds or with more progress than needed.
    static bool FromJson(const nlohmann::json& json, SaveData& out, engine::json::Faults& faults,
                         bool checked = false);

    // Equal content, quests compared by value.
    bool SameAs(const SaveData& other) const;
};

// A JSON integer that fits in T; false (out untouched) for anything else.
template <class T> bool IntFromJson(const nlohmann::json& j, T& out) {
    if (!j.is_number_integer()) return false;
    if (j.is_number_unsigned()) {
        if (j.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<T>::max())) return false;
    } else if (j.get<std::int64_t>() < std::numeric_limits<T>::min() ||
               j.get<std::int64_t>() > std::numeric_limits<T>::max()) {
        return false;
    }
    out = static_cast<T>(j.get<std::int64_t>());
    return true;
}

// Quest members in declaration order, shared by the file, the dump and the cloud payload.
nlohmann::ordered_json QuestToJson(const SFQuest& quest);
// Missing members keep the quest's defaults; false with a reason on members of the wrong type.
bool QuestFromJson(const nlohmann::json& json, SFQuest& out, std::string& error);
