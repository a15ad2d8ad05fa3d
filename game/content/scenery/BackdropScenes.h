#pragma once
// "Backdrop<Name>" scenes: one area's background and music on their own, for looking at and listening to.
#include "engine/core/World.h"

namespace scenery {
void RegisterBackdropScenes(engine::World& world);
}
