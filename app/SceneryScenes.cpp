// Registers the area backdrop scenes ("--scene BackdropAzure" and the others).
#include "app/Setup.h"
#include "game/content/scenery/BackdropScenes.h"

namespace {
void Setup(engine::World& world, const app::RunOptions&) {
    scenery::RegisterBackdropScenes(world);
}
SKYREND_SETUP(55, Setup);
} // namespace
