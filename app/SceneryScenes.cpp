// Registers the area backdrop scenes ("--scene BackdropAzure" and the others), the bosses, their cut-scene
// and the boss arenas.
#include "app/Setup.h"
#include "game/combat/bosses/BossProgress.h"
#include "game/content/bosses/BossArena.h"
#include "game/content/bosses/Bosses.h"
#include "game/content/scenery/BackdropScenes.h"

namespace {
void Setup(engine::World& world, const app::RunOptions&) {
    scenery::RegisterBackdropScenes(world);
    bosses::RegisterBossContent();
    bosses::RegisterBossArenas(world);
    // the report counts the bosses of the level now showing
    world.SceneLoaded.Add([](const std::string&) { BossProgress::Reset(); });
}
SKYREND_SETUP(55, Setup);
} // namespace
