/*
 * Keeps the energy count by catching up on elapsed time whenever it is read, added to or spent.
 * CalculateCurrentEnergy turns the time since LastEnergyTimestamp into points, and AddEnergy and
 * RemoveEnergy run it before applying their change. SetEnergy stores the value directly, without
 * catching up first.
 */
#include "game/state/SFEnergyManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Clock.h"
#include "game/state/SFGameData.h"
#include "game/state/SFSaveManager.h"
#include "engine/core/Math.h"

using engine::math::SaturateToInt32;

std::int32_t SFEnergyManager::GetEnergy() {
    CalculateCurrentEnergy();
    return SFGameData::Energy;
}

void SFEnergyManager::CalculateCurrentEnergy() {
    const engine::Ticks now = engine::UtcNow();
    if (SFGameData::LastEnergyTimestamp == 0) {
        // A new player starts full.
        SFGameData::LastEnergyTimestamp = now;
        SetEnergy(MAX_ENERGY);
        return;
    }
    if (SFGameData::Energy >= MAX_ENERGY) {
        // At or above the cap the clock does not accumulate.
        SFGameData::LastEnergyTimestamp = now;
        return;
    }
    const double elapsed = engine::calendar::TotalSeconds(now - SFGameData::LastEnergyTimestamp);
    if (elapsed <= 0) {
        // The clock went back (or no time passed): count again from now.
        SFGameData::LastEnergyTimestamp = now;
        return;
    }
    // The cap is applied as a double, before the cast, so a very long absence cannot overflow the
    // integer. At 95 energy, 1000 seconds give 6 whole cycles, of which 5 are added.
    const auto cycles = static_cast<std::int32_t>(
        std::trunc(std::min(elapsed / ENERGY_GAINED_CYCLE_SECONDS, static_cast<double>(MAX_ENERGY))));
    if (cycles < 1) return;
    // Stamped before AddEnergy, which calls back into this method: the second pass then finds no
    // whole cycle and returns, where the old stamp would recurse without end.
    SFGameData::LastEnergyTimestamp = now;
    AddEnergy(std::min(cycles, MAX_ENERGY - SFGameData::Energy));
}

void SFEnergyManager::SetEnergy(std::int32_t newEnergy) {
    SFGameData::Energy = std::max(0, newEnergy);
    if (SFSaveManager::ActiveSceneName && SFSaveManager::RefreshTopBar) {
        std::string scene = SFSaveManager::ActiveSceneName();
        if (scene == "MainMenuScene" || scene == "Garage") SFSaveManager::RefreshTopBar();
    }
}

void SFEnergyManager::AddEnergy(std::int32_t addEnergy) {
    CalculateCurrentEnergy();
    SetEnergy(SaturateToInt32(std::int64_t{SFGameData::Energy} + addEnergy));
}

void SFEnergyManager::RemoveEnergy(std::int32_t removeEnergy) {
    // Negated in 64 bits because the lowest 32-bit value has no positive counterpart.
    AddEnergy(SaturateToInt32(-std::int64_t{removeEnergy}));
}

double SFEnergyManager::GetNextEnergyGainedSeconds() {
    CalculateCurrentEnergy();
    if (SFGameData::Energy == MAX_ENERGY) return 0;
    const engine::Ticks next =
        SFGameData::LastEnergyTimestamp + ENERGY_GAINED_CYCLE_SECONDS * engine::kTicksPerSecond;
    return std::max(0.0, engine::calendar::TotalSeconds(next - engine::UtcNow()));
}
