#pragma once
// Energy: spent to enter a level, regenerated on the UTC wall clock up to a cap, topped up by rewards beyond
// it. Every read brings it up to date first, so nothing runs in the background. Nothing here saves; the
// callers' next save stores the values.
#include <cstdint>

class SFEnergyManager {
public:
    SFEnergyManager() = delete;

    static constexpr std::int32_t MAX_ENERGY = 100;
    static constexpr std::int32_t ENERGY_GAINED_CYCLE_SECONDS = 150;
    static constexpr std::int32_t ENERGY_LEVEL_COST = 10;
    static constexpr std::int32_t AD_ENERGY = 10;
    static inline std::int32_t EnergyGainedPerCycle = 1;

    static std::int32_t CurrentEnergy() { return GetEnergy(); }
    static std::int32_t GetEnergy();
    // The regeneration step: whole cycles since the last step, up to the cap; a partial cycle is dropped.
    static void CalculateCurrentEnergy();
    // Never below 0; refreshes the top bar on the screens that show it.
    static void SetEnergy(std::int32_t newEnergy);
    // No upper cap: rewards may go past MAX_ENERGY.
    static void AddEnergy(std::int32_t addEnergy);
    static void RemoveEnergy(std::int32_t removeEnergy);
    // Seconds until the next point; 0 at exactly the cap.
    static double GetNextEnergyGainedSeconds();
};
