#pragma once
// The "Gallery" scene: every kind of widget, vector shapes, particles, lines, a trail, glows and text in
// several scripts, laid out as one of the game's own screens.
#include "engine/core/World.h"

namespace gallery {

constexpr const char* kSceneName = "Gallery";

// Registers the scene with the world (and the named operations its buttons call).
void RegisterGalleryScene(engine::World& world);

} // namespace gallery
