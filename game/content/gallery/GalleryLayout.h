#pragma once
// Where the gallery places its widgets, in the 1080 x 1920 reference (canvas units, origin bottom-left). The
// end-to-end tests click and sample pixels at these places.
#include "engine/core/Math.h"
#include "engine/render/Screen.h"

namespace gallery {

constexpr engine::Vec2 kLaunchButton{540, 1005};
constexpr engine::Vec2 kButtonSize{640, 140};
constexpr engine::Vec2 kStatusLine{540, 878};
constexpr engine::Vec2 kMusicToggle{95, 718};
constexpr engine::Vec2 kVolumeSlider{670, 718};
constexpr engine::Vec2 kVolumeSize{600, 56};
// The top bar's energy gauge, filled from the left to the player's energy.
constexpr engine::Vec2 kEnergyBar{800, 1862};
constexpr engine::Vec2 kEnergyBarSize{250, 34};
constexpr engine::Vec2 kLanguageList{540, 88};
constexpr engine::Vec2 kLanguageListSize{1000, 140};
constexpr engine::Vec2 kTitle{540, 1735};
// The way to the dialogs page, and its buttons: two columns from the top.
constexpr engine::Vec2 kDialogsLink{960, 1575};
constexpr engine::Vec2 kDialogsLinkSize{200, 120};
constexpr engine::Vec2 kDialogButtonSize{460, 136};
constexpr engine::Vec2 DialogButton(int i) {
    return {i % 2 == 0 ? 290.0f : 790.0f, 1480.0f - 165.0f * float(i / 2)};
}
// English, Korean, Russian, left to right.
constexpr engine::Vec2 DialogsLanguage(int i) {
    return {200.0f + 340.0f * float(i), 600};
}

// A screen point as fractions of the frame (x right, y down), for clicking a window of any size.
struct Vec2Fraction {
    float x, y;
};
constexpr Vec2Fraction ToWindowFraction(engine::Vec2 p) {
    return {p.x / float(engine::Screen::kReferenceWidth),
            1.0f - p.y / float(engine::Screen::kReferenceHeight)};
}

} // namespace gallery
