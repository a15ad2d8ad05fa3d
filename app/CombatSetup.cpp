// Play content: the catalogue's ships and weapons get their models, and the level data can name the enemies,
// pickups, effects and the player. The keyboard and pad reader lives for the whole run, so keys steer,
// fire and pause in every level.
#include "app/Setup.h"
#include "engine/core/Log.h"
#include "game/combat/SFItemLibrary.h"
#include "game/combat/input/InputCtrl.h"
#include "game/content/combat/CombatContent.h"

namespace {

void Setup(engine::World& world, const app::RunOptions&) {
    if (SFItemLibrary* lib = world.FindFirst<SFItemLibrary>(true)) combat::content::DressCatalogue(world, *lib);
    else engine::log::Warn("combat: no catalogue to dress; ships and weapons will have no models");
    combat::content::RegisterTemplates();
    combat::content::RegisterRangeScene(world);
    engine::Actor* input = world.CreateActor("InputCtrl");
    world.MakePersistent(input);
    input->AddComponent<InputCtrl>();
}

// after the catalogue is loaded (-500)
SKYREND_SETUP(-450, Setup);

} // namespace
