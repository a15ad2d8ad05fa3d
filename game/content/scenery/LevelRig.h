#pragma once
// The presentation pieces every level scene has: the camera rig with its background layers, and the music
// player. The camera frames the whole play field: y -5..49 top to bottom, x about -15..15 at 9:16.
#include "engine/core/World.h"
#include "game/levels/presentation/SFBackground.h"
#include "game/levels/presentation/SFCamera.h"
#include "game/levels/presentation/SFMusicSystem.h"
#include "game/levels/presentation/ScreenShape.h"

namespace scenery::rig {

constexpr float kViewCentreY = 22;
constexpr float kViewHalfHeight = 27;
constexpr float kBackgroundWidth = 31.5f; // a little wider than a 9:16 view, for the shake
constexpr float kBackgroundHeight = 56;
// The main layer's units: decorations at local x -2.2..2.2 span the view.
constexpr float kLayerScale = 6.5f;
// How fast the layers scroll in level scenes (the camera's own default is slower).
constexpr float kLevelScrollSpeed = 20;

// Sorting orders of the background, all below anything that plays.
constexpr int kOrderSky = -1000;
constexpr int kOrderDeepNebula = -900;
constexpr int kOrderReflection = -850;
constexpr int kOrderMainLayer = -800;
constexpr int kOrderScenery = -580;
constexpr int kOrderElements = -560;
constexpr int kOrderSecondLayer = -600;
constexpr int kOrderHaze = -550;

// "CameraRig" with the camera tagged "MainCamera", the sky, both layers, the decoration template and the
// screen-shape bars. `own` is the scene's background when the level map hands none over.
SFCamera* BuildCameraRig(engine::World& world, SFBackground* own);
// "Music": the looping music source (mixer group "music") with its fades.
SFMusicSystem* BuildMusicSystem(engine::World& world);

} // namespace scenery::rig
