#pragma once
// The language picker's look: a scrolling list of cards (native name above, English name below), one per
// offered language, filled and run by LanguagesPanelManager. The main menu and the gallery both place one.
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/render/Color.h"
#include "game/localisation/LanguagesPanelManager.h"

namespace language_picker {

struct PickerStyle {
    engine::Vec2 centre{540, 88}; // in the parent element, bottom-left origin
    engine::Vec2 size{1000, 140};
    bool horizontal = true;
    engine::Vec2 cardSize{232, 128}; // the cross size follows the list
    float spacing = 18;
    engine::Color highlighted = engine::Color::Rgb(0x1D4FA0);
    engine::Color normal = engine::Color::Rgb(0x0E1838);
    engine::Color edge = engine::Color::Rgb(0x35E0FF);
    engine::Color muted = engine::Color::Rgb(0x8FA3CC);
    bool focusOnStart = true;
};

// Builds the picker under `parent` (a canvas or element) and returns its manager, already filled.
orlivane::translation::LanguagesPanelManager* BuildLanguagePicker(engine::World& w, engine::Actor* parent,
                                                                  const PickerStyle& style = {});

} // namespace language_picker
