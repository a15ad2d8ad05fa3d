// Registers the widget gallery scene ("--scene Gallery").
#include "app/Setup.h"
#include "game/content/gallery/Gallery.h"

namespace {
void Setup(engine::World& world, const app::RunOptions&) {
    gallery::RegisterGalleryScene(world);
}
SKYREND_SETUP(50, Setup);
// Until the game's own menus exist, a window opens on the gallery.
SKYREND_WINDOW_SCENE(10, "Gallery");
} // namespace
