#pragma once
// Scene-wide look: the ambient colour that tints every lit (non-additive) world sprite, and the sky that
// cameras asking for it clear to. Backgrounds set them per level.
#include "engine/render/Color.h"

namespace engine {

class RenderSettings {
public:
    static Color Ambient() { return ambient_; }
    static void SetAmbient(Color c) { ambient_ = c; }
    static Color Sky() { return sky_; }
    static void SetSky(Color c) { sky_ = c; }
    static void Reset() {
        ambient_ = Color::White();
        sky_ = Color::Rgb(0x060818);
    }

private:
    static inline Color ambient_ = Color::White();
    static inline Color sky_ = Color::Rgb(0x060818);
};

} // namespace engine
