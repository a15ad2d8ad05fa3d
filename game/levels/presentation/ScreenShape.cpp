/*
 * Compares the screen's shape with a fixed ratio and adjusts the camera's viewport and the canvas
 * scalers to it.
 */
#include "game/levels/presentation/ScreenShape.h"

#include "engine/render/Screen.h"

using namespace engine;

void SFAspectRatio::Apply() {
    const float w = float(Screen::Width()), h = float(Screen::Height());
    if (w <= 0 || h <= 0) return;
    // Height over width, like the designed ratio: a 1080 by 2400 screen gives 2.22, so the view
    // takes 1.78 / 2.22, about 0.8, of the height.
    const float a = h / w;
    const float r = _aspectRatio;
    if (Camera* cam = Cam.Get()) {
        Rect v{0, 0, 1, 1};
        if (r < a)
            v.h = r / a; // taller screen: bars above and below
        else if (r > a)
            v.w = a / r; // wider screen: bars left and right
        cam->SetViewport(v);
        cam->CenterViewport();
    }
    if (a < r)
        for (auto& s : Scalers)
            if (ui::CanvasScaler* sc = s.Get()) sc->matchWidthOrHeight = 1;
}

void CanvasDynamicRatio::Apply() {
    auto* sc = GetComponent<ui::CanvasScaler>();
    if (!sc || Screen::Height() <= 0) return;
    // Here the ratio is width over height: 1080 by 1920 gives 0.5625 and so 0, while 3:4 gives
    // 0.75 and so 1.
    sc->matchWidthOrHeight = float(Screen::Width()) / float(Screen::Height()) > 0.57f ? 1.0f : 0.0f;
}
