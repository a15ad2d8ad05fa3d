#pragma once
// The "Gallery" scene: every kind of widget, vector shapes, particles, lines, a trail, glows and text in
// several scripts, laid out as one of the game's own screens.
#include <functional>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace gallery {

constexpr const char* kSceneName = "Gallery";
// Every kind of dialog of the pop-up layer, one button each; reached from the gallery.
constexpr const char* kDialogsSceneName = "GalleryDialogs";
// Where the gallery's LAUNCH leads: the campaign's level list.
constexpr const char* kCampaignScene = "LevelSelection";

// Registers the scenes with the world (and the named operations their buttons call).
void RegisterGalleryScene(engine::World& world);
void RegisterDialogsScene(engine::World& world);

// The gallery's camera and its space background, for the gallery's pages.
engine::Camera* BuildSpace(engine::World& world);

// More link buttons for the gallery's canvas, from screens the gallery does not know.
inline std::vector<std::function<void(engine::World&, engine::Actor* canvas)>> AddLinks;

} // namespace gallery
