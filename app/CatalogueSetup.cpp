// The ship and weapon catalogue lives for the whole run; the cloud payload lists one entry per catalogue item,
// and the save manager asks which scene is showing.
#include "app/Setup.h"
#include "engine/core/Ref.h"
#include "engine/platform/Resources.h"
#include "game/combat/SFItemLibrary.h"
#include "game/state/SFSaveManager.h"

namespace {

engine::Ref<SFItemLibrary> g_library;

void LoadCatalogue(engine::World& world, const app::RunOptions&) {
    engine::Actor* holder = world.CreateActor("ItemLibrary");
    world.MakePersistent(holder);
    SFItemLibrary* library = holder->AddComponent<SFItemLibrary>();
    library->LoadCatalogue(engine::Resources::Folder());
    g_library = library;
    SFSaveManager::ActiveSceneName = [] {
        engine::World* w = engine::World::Current();
        return w ? w->ActiveSceneName() : std::string();
    };
    SFSaveManager::Catalogue = [] {
        SFItemLibrary* lib = g_library.Get();
        return SFSaveManager::CatalogueSizes{lib ? static_cast<int>(lib->Ships.size()) : 0,
                                             lib ? static_cast<int>(lib->Weapons.size()) : 0};
    };
}

SKYREND_SETUP(-500, LoadCatalogue);

} // namespace
