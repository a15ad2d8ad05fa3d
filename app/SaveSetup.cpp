// The player's save is read before any scene starts, so a run adds to what the player owns instead of
// starting from the initial state and overwriting the file at its first save.
#include "app/Setup.h"
#include "game/state/SFGameData.h"
#include "game/state/SFSaveManager.h"

namespace {

void LoadSave(engine::World&, const app::RunOptions&) {
    SFSaveManager::LoadSaveFile();
    // The first ship and weapon are always the player's, whatever the file says.
    SFGameData::ShipsOwned.Set(true, 0);
    SFGameData::WeaponsOwned.Set(true, 0);
}

// After the catalogue (the save's sizes come from it), before every scene and the loadout options.
SKYREND_SETUP(-400, LoadSave);

} // namespace
