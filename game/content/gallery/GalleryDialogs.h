#pragma once
// The gallery's link to its dialogs page.
#include "engine/core/World.h"
#include "engine/ui/Selectable.h"

namespace gallery {

engine::ui::Button* AddDialogsLink(engine::World& world, engine::Actor* canvas);

} // namespace gallery
