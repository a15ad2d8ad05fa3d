// Registers the area backdrop scenes ("--scene BackdropAzure" and the others), the bosses and their cut-scene,
// and sends explosion shakes to the level camera.
#include "app/Setup.h"
#include "game/combat/SFExplosion.h"
#include "game/content/bosses/BossArena.h"
#include "game/content/bosses/Bosses.h"
#include "game/content/scenery/BackdropScenes.h"
#include "game/levels/presentation/SFCamera.h"

namespace {
void Setup(engine::World& world, const app::RunOptions&) {
    scenery::RegisterBackdropScenes(world);
    bosses::RegisterBossContent();
    bosses::RegisterBossArenas(world);
    SFExplosion::ShakeCamera = [](float amount) { SFCamera::CamShake = amount; };
}
SKYREND_SETUP(55, Setup);
} // namespace
