// Registers the widget gallery scene ("--scene Gallery").
#include "app/Setup.h"
#include "game/content/gallery/Gallery.h"

namespace {
void Setup(engine::World& world, const app::RunOptions&) {
    gallery::RegisterGalleryScene(world);
}
SKYREND_SETUP(50, Setup);
} // namespace
