#pragma once
// "--scene HouseAds": a page for looking at the advertisements as a player meets them: a rewarded video
// (a token when watched, or at once when none is ready) and an interstitial. The gallery links to it.
#include "engine/core/World.h"

namespace engine::ui {
class Button;
}

namespace house_ads {

constexpr const char* kPageScene = "HouseAds";
// Reference canvas units (origin bottom-left), for tests that click them.
constexpr engine::Vec2 kRewardedButton{540, 1100};
constexpr engine::Vec2 kInterstitialButton{540, 900};

void RegisterPage(engine::World& world);

// Link buttons of the gallery to this page and to the daily-quests panel, on its left edge.
void AddGalleryLinks(engine::World& world, engine::Actor* canvas);

} // namespace house_ads
