#pragma once
// Screen-shape adaptation: bars around the camera on screens of another shape than designed, and canvases
// matching the side that fits.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

class SFAspectRatio : public engine::Component {
public:
    engine::Ref<engine::Camera> Cam;
    std::vector<engine::Ref<engine::ui::CanvasScaler>> Scalers;
    float _aspectRatio = 1.78f; // designed height / width

    void Apply();

protected:
    void Start() override { Apply(); }
};

class CanvasDynamicRatio : public engine::Component {
public:
    void Apply();

protected:
    void Start() override { Apply(); }
};
