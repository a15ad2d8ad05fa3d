/*
 * Offers a back press first to the pop-up manager and then to onBack. Separately, Open keeps the
 * active scene's name in a static string, from which Return picks the scene to load.
 */
#include "game/shell/ShellBack.h"

#include <utility>

#include "engine/ui/EventSystem.h"
#include "game/shell/TPopUpManager.h"

void ShellBack::Update() {
    auto* es = engine::ui::EventSystem::Current();
    if (!es || !es->TakeBack()) return;
    if (TPopUpManager* m = TPopUpManager::Instance.Get(); m && m->CloseOnBack()) return;
    if (onBack) onBack();
}

namespace shell_nav {

namespace {
std::string& ReturnScene() {
    static std::string scene;
    return scene;
}
} // namespace

void Open(engine::World& world, const std::string& page) {
    ReturnScene() = world.ActiveSceneName();
    world.LoadScene(page);
}

void Return(engine::World& world, const std::string& fallback) {
    // Taken out and cleared, so a later Return without an Open in between uses the fallback.
    std::string to = std::exchange(ReturnScene(), {});
    if (to.empty() || to == world.ActiveSceneName() || !world.HasScene(to)) to = fallback;
    world.LoadScene(to);
}

} // namespace shell_nav
