#pragma once
// The interface's shared look: how controls answer focus, hover and presses on every screen.
#include "engine/ui/Graphics.h"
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

// The face of a button: bright cyan for the main action of a screen, dark with a neon edge for the others.
inline void ButtonFace(engine::ui::Image& face, bool primary) {
    face.bevel = 30;
    face.gradient = true;
    face.outlineWidth = 4;
    if (primary) {
        face.color = engine::Color::Rgb(0x5CF0FF);
        face.color2 = engine::Color::Rgb(0x1268D0);
        face.outlineColor = engine::Color::Rgb(0xE6FFFF, 0.85f);
    } else {
        face.color = engine::Color::Rgb(0x173066, 0.95f);
        face.color2 = engine::Color::Rgb(0x0B1636, 0.95f);
        face.outlineColor = engine::Color::Rgb(0x35E0FF);
    }
}

} // namespace ui_style
