#pragma once
// How the bosses of the running level are doing, for the run report: phases cleared (a classic boss counts
// its one phase when it dies) and whether every boss that appeared has been defeated.
#include <cstdint>

struct BossProgress {
    static inline std::int32_t Bosses = 0;
    static inline std::int32_t Defeated = 0;
    static inline std::int32_t PhasesCleared = 0;

    static bool AllDefeated() { return Bosses > 0 && Defeated >= Bosses; }
    static void Reset() { Bosses = Defeated = PhasesCleared = 0; }
};
