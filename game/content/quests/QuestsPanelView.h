#pragma once
// The daily-quests panel as the game shows it: a bevelled panel with its heading, the reset note and one
// card per quest. The main menu will host it; until then the gallery opens it over its own screen.
#include <functional>

#include "engine/core/World.h"
#include "game/progression/QuestsPanel.h"

namespace quests_view {

constexpr const char* kSceneName = "Quests";
constexpr engine::Vec2 kPanelSize{980, 1240};
// Where the first card's claim button sits with the panel at the screen's centre (reference canvas units,
// origin bottom-left), for tests that click it.
constexpr engine::Vec2 kFirstClaimButton{860, 1232};

// Builds the panel under `parent` (an element of a canvas), centred on `centre`. `onClose` adds a close
// button that runs it.
QuestsPanelManager* Create(engine::World& world, engine::Actor* parent, engine::Vec2 centre,
                           std::function<void()> onClose = {});

// The panel on a backdrop of its own, as a scene ("--scene Quests").
void RegisterScene(engine::World& world);

} // namespace quests_view
