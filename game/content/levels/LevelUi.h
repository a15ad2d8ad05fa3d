#pragma once
// Interface pieces of the level scenes in the game's look: bevelled neon panels, buttons and labels whose
// texts come from the translation tables.
#include <string>

#include "engine/core/World.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"

namespace levelcontent::ui {

constexpr const char* kDisplayFont = "Fonts/EN/Audiowide-Regular";
constexpr const char* kBodyFont = "Fonts/NotoSansDisplay-CondensedBlack";

struct Builder {
    engine::World& w;
    engine::Actor* root;

    engine::Actor* El(const char* name, engine::Vec2 centre, engine::Vec2 size, engine::Actor* parent = nullptr,
                      engine::Vec2 anchor = {0, 0});
    engine::ui::Image* Panel(const char* name, engine::Vec2 centre, engine::Vec2 size, engine::Actor* parent = nullptr,
                             engine::Color edge = engine::Color::Rgb(0x2FD8FF, 0.55f));
    // A label showing `key` from the tables (empty key: set by code), in the language's font.
    engine::ui::Text* Label(const char* name, const std::string& key, engine::Vec2 centre, engine::Vec2 size,
                            int fontSize, engine::Color color, engine::HAlign h = engine::HAlign::Center,
                            const char* font = kBodyFont, engine::Actor* parent = nullptr, engine::Vec2 anchor = {0, 0});
    engine::ui::Button* MakeButton(const char* name, const std::string& key, engine::Vec2 centre, engine::Vec2 size,
                               bool primary, engine::Actor* parent = nullptr, int fontSize = 52);
    engine::ui::Image* Icon(const char* name, engine::ShapeRef sprite, engine::Vec2 centre, float size,
                            engine::Actor* parent = nullptr, engine::Vec2 anchor = {0, 0});
};

} // namespace levelcontent::ui
