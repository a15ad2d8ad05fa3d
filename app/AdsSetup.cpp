// Advertisements live for the whole run: the manager with its network wrappers, and the house screen that
// shows our own promotions where no phone SDK exists. The main menu (until it exists, the gallery)
// initialises the queue each time it starts.
#include "app/Setup.h"
#include "engine/core/Log.h"
#include "game/content/ads/HouseAdScreen.h"
#include "game/content/ads/HouseAdsPage.h"
#include "game/content/gallery/Gallery.h"
#include "game/levels/SFLevel.h"
#include "game/shop/AdFree.h"
#include "game/shop/AdWrappers.h"
#include "game/shop/AdsManager.h"
#include "game/shop/AdsSettings.h"

namespace {

using namespace orlivane::ads;

void Setup(engine::World& world, const app::RunOptions& o) {
    if (!o.adsSettings.empty()) {
        if (auto s = AdsSettings::FromFile(o.adsSettings)) AdsSettings::Set(std::move(*s));
    }
    house_ads::Create(world);
    house_ads::RegisterPage(world);
    gallery::AddLinks.push_back(house_ads::AddGalleryLinks);
    engine::Actor* a = world.CreateActor("Ads");
    a->AddComponent<AdsManager>();
    a->AddComponent<AdMobAdsFramework>();
    a->AddComponent<AppodealFramework>();
    a->AddComponent<TapsellAdFramework>();
    world.SceneLoaded.Add([](const std::string& scene) {
        if (scene != "MainMenuScene" && scene != "Gallery") return;
        if (AdsManager* m = AdsManager::Instance.Get()) m->Initialize();
    });
    SFLevel::ShowRewardedAd = [](std::function<void()> done) {
        AdsManager* m = AdsManager::Instance.Get();
        if (m && !IsAdFree())
            m->ShowVideoAd(std::move(done));
        else if (done)
            done(); // ad-free players get the reward without an advertisement
    };
    SFLevel::AdOnScreen = [] {
        const house_ads::HouseAdScreen* h = house_ads::HouseAdScreen::Instance.Get();
        return h && h->IsShowing();
    };
}

SKYREND_SETUP(65, Setup);

} // namespace
