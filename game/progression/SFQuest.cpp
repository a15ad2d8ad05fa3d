#include "game/progression/SFQuest.h"

#include <algorithm>
#include <limits>

#include "engine/core/Math.h"
#include "game/state/SFEnergyManager.h"
#include "game/state/SFGameData.h"
#include "game/state/SFSaveManager.h"

using engine::math::SaturatingAdd;

void SFQuest::Increment(std::int32_t amount) {
    if (completed) return;
    countCurrent = std::min(countNeeded, SaturatingAdd(countCurrent, amount));
    if (countCurrent == countNeeded) completed = true;
    // a kill quest saves on every kill: one debug line each, not a banner in the log
    SFSaveManager::WriteSaveFileQuietly();
    if (AfterIncrement) AfterIncrement();
}

void SFQuest::Claim() {
    if (claimed) return;
    claimed = true;
    if (AddTokens) {
        AddTokens(tokenReward);
    } else {
        SFGameData::Tokens = SaturatingAdd(SFGameData::Tokens, tokenReward);
        SFSaveManager::WriteSaveFile();
    }
    // Credits and energy reach the file with the next save.
    SFGameData::Credits = SaturatingAdd(SFGameData::Credits, creditReward);
    SFEnergyManager::AddEnergy(energyReward);
}

void SFQuest::Reset() {
    countCurrent = 0;
    completed = false;
    claimed = false;
}
