#pragma once
// What the campaign map leaves behind for the level scene: the level chosen and whether it is a boss fight.
// These live for the whole run of the app.
#include <cstdint>

class SFLevelSelection {
public:
    static inline std::int32_t CurrentLevel = 0;
    static inline bool CurrentLevelIsBoss = false;
    // Levels entered since the app started (interstitial pacing reads it).
    static inline std::int32_t TotalLevelsPlayed = 0;
    // Doubling and revive offers let run out or declined in a row; a watched one starts the count again.
    static inline std::int32_t ConsecutiveAdsSkipped = 0;
};
