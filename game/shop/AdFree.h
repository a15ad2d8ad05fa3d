#pragma once
// The ad-free rule every caller of the ads manager applies itself: while the subscription has not run out,
// rewards come without an advertisement and interstitials are skipped.
#include "engine/core/Clock.h"
#include "game/state/SFGameData.h"

namespace orlivane::ads {

inline bool IsAdFree() {
    return SFGameData::NoAdSubscriptionExpirationTS >= engine::UtcNow();
}

} // namespace orlivane::ads
