#pragma once
// "Backdrop<Name>" scenes: one area's background and music on their own, for looking at and listening to;
// "Backdrop<Name>Level<N>" and "Backdrop<Name>Boss<N>" the same with one of its level looks.
#include "engine/core/World.h"

namespace scenery {
void RegisterBackdropScenes(engine::World& world);
}
