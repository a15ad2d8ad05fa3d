#pragma once
// The way back on the menu screens: escape, a pad's east or start button. An open dialog of the pop-up layer
// answers the press first; otherwise the screen's own back runs. Pages opened over a screen (quests, ads)
// remember that screen and go back to it.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/World.h"

class ShellBack final : public engine::Component {
public:
    // After the screen's overlays, which take the press first when they are open.
    static constexpr int kExecutionOrder = 100;
    std::function<void()> onBack;

protected:
    void Update() override;
};

namespace shell_nav {

// Loads a page, remembering the screen it was opened from.
void Open(engine::World& world, const std::string& page);
// Leaves a page for the screen it was opened from, or for `fallback` when it was started on its own.
void Return(engine::World& world, const std::string& fallback);

} // namespace shell_nav
