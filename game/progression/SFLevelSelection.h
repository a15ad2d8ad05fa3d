#pragma once
// What the campaign map leaves behind for the level scene: the level chosen and whether it is a boss fight.
// These live for the whole run of the app. Also the map's rules: which icons are open, which difficulties.
#include <cstdint>
#include <span>

class SFLevelSelection {
public:
    static inline std::int32_t CurrentLevel = 0;
    static inline bool CurrentLevelIsBoss = false;
    // Map position of the icon last entered (-1: none this run); the map opens there again.
    static inline std::int32_t newLevelIndex = -1;
    // Levels entered since the app started (interstitial pacing reads it).
    static inline std::int32_t TotalLevelsPlayed = 0;
    // Doubling and revive offers let run out or declined in a row; a watched one starts the count again.
    static inline std::int32_t ConsecutiveAdsSkipped = 0;

    // One icon of the map, in map order.
    struct MapIcon {
        std::int32_t LevelId = 0;
        bool IsBossLevel = false;
        std::int32_t BossIdBeatenNeeded = -1; // boss that must be beaten first; -1 none
        std::int32_t StarsNeeded = 0;         // area gate: total stars needed; 0 none
    };

    enum class Lock {
        Open,
        Previous,  // the icon before it is not done
        Boss,      // a boss must be beaten first
        Stars,     // an area gate: too few stars
    };

    // Why the icon at `position` is closed, from the progress in SFGameData (Open when it can be played).
    static Lock LockOf(std::span<const MapIcon> map, std::size_t position);
    static bool IsUnlocked(std::span<const MapIcon> map, std::size_t position) {
        return LockOf(map, position) == Lock::Open;
    }
    // What a closed icon waits for, to name it: the level or boss to finish first (Previous, Boss).
    static MapIcon Blocker(std::span<const MapIcon> map, std::size_t position);

    // Difficulty d opens once all seven objectives of d - 1 are earned; 0 is always open.
    static bool DifficultyUnlocked(std::int32_t id, bool boss, std::int32_t d);
    static std::int32_t HighestDifficulty(std::int32_t id, bool boss);

    // The icon the map shows first: the one after the last entered if it is open, else that one; with
    // nothing entered this run, the furthest open icon. 0 for an empty map.
    static std::size_t FocusPosition(std::span<const MapIcon> map);
};
