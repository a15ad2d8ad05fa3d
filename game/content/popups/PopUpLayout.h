#pragma once
// Where the dialogs sit in the 1080 x 1920 reference (canvas units, origin bottom-left, the panels centred
// on the screen). Tests click and sample pixels at these places.
#include "engine/core/Math.h"

namespace popup_layout {

constexpr engine::Vec2 kCentre{540, 960};
constexpr engine::Vec2 kButtonSize{380, 140};
constexpr engine::Vec2 kMidButtonSize{440, 140};

constexpr engine::Vec2 kGenericSize{920, 720};
constexpr engine::Vec2 kConsentSize{920, 1180};
constexpr engine::Vec2 kRateSize{920, 820};
constexpr engine::Vec2 kExitSize{920, 1060};
constexpr engine::Vec2 kSkipSize{920, 900};

// Button centres inside a panel of `size` (the panel's own bottom-left origin).
constexpr engine::Vec2 kConfirmLocal{690, 120};
constexpr engine::Vec2 kDeclineLocal{230, 120};
constexpr engine::Vec2 kMidLocal{460, 120};

// A point inside a centred panel, on the screen.
constexpr engine::Vec2 OnScreen(engine::Vec2 panelSize, engine::Vec2 local) {
    return {kCentre.x - panelSize.x / 2 + local.x, kCentre.y - panelSize.y / 2 + local.y};
}

constexpr engine::Vec2 kConsentAccept = OnScreen(kConsentSize, kConfirmLocal);
constexpr engine::Vec2 kConsentDecline = OnScreen(kConsentSize, kDeclineLocal);
constexpr engine::Vec2 kGenericConfirm = OnScreen(kGenericSize, kConfirmLocal);
constexpr engine::Vec2 kGenericDecline = OnScreen(kGenericSize, kDeclineLocal);
constexpr engine::Vec2 kGenericMid = OnScreen(kGenericSize, kMidLocal);

} // namespace popup_layout
