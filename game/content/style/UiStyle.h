#pragma once
// The interface's shared look: how controls answer focus, hover and presses on every screen.
#include "engine/ui/Selectable.h"

namespace ui_style {

// Controls rest a little dimmed so the focused one (pad and keyboard players follow it) stands out at full
// light.
inline engine::ui::ColorBlock FocusColors() {
    engine::ui::ColorBlock c;
    c.normal = engine::Color(0.8f, 0.84f, 0.9f);
    c.highlighted = engine::Color(0.93f, 0.96f, 1.0f);
    c.selected = engine::Color::White();
    c.pressed = engine::Color(0.62f, 0.68f, 0.78f);
    c.disabled = engine::Color(0.42f, 0.45f, 0.55f, 0.7f);
    c.fadeDuration = 0.08f;
    return c;
}

} // namespace ui_style
