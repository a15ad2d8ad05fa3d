#pragma once
// Scene-wide look: the ambient colour that tints every lit (non-additive) world sprite, and the sky that
// cameras asking for it clear to. Backgrounds set them per level.
#include <cstdint>

#include "engine/render/Color.h"

namespace engine {

class RenderSettings {
public:
    static Color Ambient() { return ambient_; }
    static void SetAmbient(Color c) {
        ambient_ = c;
        if (++ambientVersion_ == 0) ambientVersion_ = 1;
    }
    // Moves whenever the ambient colour is set (never 0), so a sprite can keep the tint it made from it.
    static std::uint32_t AmbientVersion() { return ambientVersion_; }
    static Color Sky() { return sky_; }
    static void SetSky(Color c) { sky_ = c; }
    static void Reset() {
        SetAmbient(Color::White());
        sky_ = Color::Rgb(0x060818);
    }

private:
    static inline Color ambient_ = Color::White();
    static inline std::uint32_t ambientVersion_ = 1;
    static inline Color sky_ = Color::Rgb(0x060818);
};

} // namespace engine
