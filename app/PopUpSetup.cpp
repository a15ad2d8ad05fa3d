// The pop-up layer lives from the start of the run. Until the main menu asks for it itself, the consent
// dialog of a first start opens over the first scene.
#include "app/Setup.h"
#include "engine/core/Log.h"
#include "game/content/popups/PopUpLayer.h"

namespace {

void CreatePopUps(engine::World& world, const app::RunOptions& o) {
    popup_layer::Create(world);
    const bool ask = o.consent || (!o.headless && !o.noConsent);
    if (!ask) return;
    auto first = std::make_shared<bool>(true);
    world.SceneLoaded.Add([first](const std::string&) {
        if (!*first) return;
        *first = false;
        if (TPopUpManager* m = TPopUpManager::Instance.Get()) m->InitPopUpManager();
    });
}

SKYREND_SETUP(60, CreatePopUps);

} // namespace
