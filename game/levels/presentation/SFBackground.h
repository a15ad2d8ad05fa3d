#pragma once
// The look of a level: two scrolling layers, the sky, the ambient tint, drifting decorations and the scenery
// spawned with it. Lives on a template; the level map hands one over, otherwise the scene keeps its own.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"
#include "engine/render/Shape.h"

// Our renderer has no sky box material: the sky is a vertical gradient behind everything, whose bottom colour
// is also what the camera clears to.
struct SkyGradient {
    engine::Color Top = engine::Color::Rgb(0x0A0F2E);
    engine::Color Bottom = engine::Color::Rgb(0x03040C);
};

class SFBackground : public engine::Component {
public:
    engine::ShapeRef MainLayer;   // tile of the slow layer
    engine::ShapeRef SecondLayer; // tile of the layer scrolling three times as fast
    engine::Vec2 MainTileSize{31, 40};
    engine::Vec2 SecondTileSize{31, 28};
    engine::Color AmbientColor = engine::Color::White();
    SkyGradient SkyBox;
    // Stands in for the reflection cube map: the colour of the soft light washing in from the top.
    engine::Color ReflectionMap = engine::Color::Rgb(0x3050A0, 0.35f);
    // Where that light comes from, relative to the view's centre: the time of day of the level.
    engine::Vec2 ReflectionAt{4, 31};
    std::vector<engine::ShapeRef> Elements;
    engine::Ref<engine::Actor> ObjectsToSpawn;
};
