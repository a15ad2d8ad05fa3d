/*
 * Connects the advertising networks to the ads manager. The AdMob and Appodeal wrappers fill unset
 * keys from the ads settings, fall back on the house network, register with the manager when they
 * start and poll their network at every update. Requests go from the manager through a wrapper to
 * its network; results return through the listener that MakeListener builds, which logs them or
 * passes them on to the manager. AdMob loads on request, while Appodeal leaves loading to the
 * network. The Tapsell wrapper just reads its settings.
 */
#include "game/shop/AdWrappers.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/platform/Preferences.h"
#include "game/shop/AdsManager.h"
#include "game/shop/AdsSettings.h"
#include "game/shop/HouseAdNetwork.h"

namespace orlivane::ads {

namespace elog = engine::log;
using engine::Ref;

namespace {

// Null when no manager lives, for example while the world is torn down, so callers test the result
// before use.
AdsManager* Manager() {
    return AdsManager::Instance.Get();
}

// Runs `f` on the wrapper if it still lives; SDK reports may come after it went away.
template <class W, class F> auto On(W* self, F f) {
    // The variadic lambda lets one helper serve both the reports without data and those that carry
    // a failure text.
    return [ref = Ref<W>(self), f](auto&&... args) {
        if (W* w = ref.Get()) f(*w, args...);
    };
}

} // namespace

// ---------------------------------------------------------------- AdMob

void AdMobAdsFramework::Created() {
    const AdsSettings& s = AdsSettings::Get();
    // A value set on the component before this point wins; the settings only fill what is still
    // empty.
    if (adUnitId.empty()) adUnitId = s.admob.adUnitId;
    if (keyword.empty()) keyword = s.admob.keyword;
    if (!network) network = std::make_shared<HouseAdNetwork>(s.admob.house);
    // loads may be asked for before the first Init; their reports must find this wrapper
    network->Initialize({}, {}, MakeListener());
}

void AdMobAdsFramework::Start() {
    // Nothing here retries: with no manager alive at this moment the wrapper stays out of the
    // queue.
    if (AdsManager* m = Manager()) m->SetMediatorToList(this);
}

void AdMobAdsFramework::Update() {
    // Finished loads and showings are delivered from inside this call. Real time keeps them moving
    // even when game time is slowed or stopped.
    network->Poll(GetWorld().Time().RealTime);
}

void AdMobAdsFramework::Destroyed() {
    // The manager's list holds plain pointers, so the wrapper has to leave it before it is gone.
    if (AdsManager* m = Manager()) m->RemoveFromList(this);
}

IAdNetwork::Listener AdMobAdsFramework::MakeListener() {
    IAdNetwork::Listener l;
    l.rewardedLoaded = On(this, [](AdMobAdsFramework& w) {
        elog::Info("AdMob rewarded ad loaded for ", w.adUnitId);
        w.rewardedAd = true;
    });
    l.rewardedLoadFailed = On(this, [](AdMobAdsFramework&, const std::string& why) {
        elog::Error("AdMob rewarded ad failed to load: ", why); // the ad held before stays
    });
    l.interstitialLoaded = On(this, [](AdMobAdsFramework& w) {
        elog::Info("AdMob interstitial loaded for ", w.adUnitId);
        w.interstitialAd = true;
    });
    l.interstitialLoadFailed = On(this, [](AdMobAdsFramework&, const std::string& why) {
        elog::Error("AdMob interstitial failed to load: ", why);
    });
    l.rewardedFinished = On(this, [](AdMobAdsFramework& w) {
        elog::Error("Ad has been seen");
        if (AdsManager* m = Manager()) m->onWatchedAd(w);
    });
    // showing failures are only logged by this network's wrapper
    l.rewardedShowFailed = On(this, [](AdMobAdsFramework&, const std::string& why) {
        elog::Error("AdMob rewarded ad failed to show: ", why);
    });
    l.interstitialShowFailed = On(this, [](AdMobAdsFramework&, const std::string& why) {
        elog::Error("AdMob interstitial failed to show: ", why);
    });
    return l;
}

void AdMobAdsFramework::Init() {
    elog::Info("AdMob initialized");
    network->Initialize({}, {}, MakeListener());
    // The first ads of both kinds are requested here; later loads come from the manager when it
    // finds nothing cached.
    LoadRewardedAdData();
    LoadInterstitialAdData();
}

void AdMobAdsFramework::LoadRewardedAdData() {
    network->LoadRewarded(adUnitId, keyword);
}
void AdMobAdsFramework::LoadInterstitialAdData() {
    network->LoadInterstitial(adUnitId, keyword);
}
bool AdMobAdsFramework::HasCached() {
    // The flag stays true after the first successful load, so it is the network's answer that
    // tells whether an unshown ad is still there.
    return rewardedAd && network->IsRewardedReady();
}
bool AdMobAdsFramework::HasCachedInterstitial() {
    return interstitialAd && network->IsInterstitialReady();
}
void AdMobAdsFramework::ShowRewardedVideo() {
    network->ShowRewarded();
}
void AdMobAdsFramework::ShowInterstitial() {
    network->ShowInterstitial();
}

// ---------------------------------------------------------------- Appodeal

void AppodealFramework::Created() {
    const AdsSettings& s = AdsSettings::Get();
    if (appkey.empty()) appkey = s.appodeal.appkey;
    if (!network) network = std::make_shared<HouseAdNetwork>(s.appodeal.house);
}

void AppodealFramework::Start() {
    if (AdsManager* m = Manager()) m->SetMediatorToList(this);
    // Starts the network without waiting for the manager, whose Initialize runs Init again. That
    // is harmless to loaded ads, because the interface keeps them when initialisation is repeated.
    Init();
}

void AppodealFramework::Update() {
    network->Poll(GetWorld().Time().RealTime);
}

void AppodealFramework::Destroyed() {
    if (AdsManager* m = Manager()) m->RemoveFromList(this);
}

IAdNetwork::Listener AppodealFramework::MakeListener() {
    IAdNetwork::Listener l;
    // Shared by the failure reports below: the manager then ends its showing state, raises its
    // error event and runs the error callback of the latest rewarded request.
    auto failed = [](AppodealFramework& w) {
        if (AdsManager* m = Manager()) m->onErrorWatchedAd(w);
    };
    l.rewardedLoaded = [](auto&&...) { elog::Info("Appodeal Video LOADED"); };
    l.rewardedLoadFailed = On(this, [failed](AppodealFramework& w, const std::string&) {
        elog::Info("Appodeal video failed to load!");
        failed(w);
        // Calls a copy, so the callback may replace or clear the member while it runs.
        if (auto cb = w.OnAdErrorCallback) cb();
    });
    l.rewardedShown = [](auto&&...) { elog::Info("Appodeal video SHOWN!"); };
    l.rewardedClicked = [](auto&&...) { elog::Info("Appodeal cideo CLICKED!"); };
    l.rewardedExpired = [](auto&&...) { elog::Info("Appodeal video EXPIRED!"); };
    l.rewardedShowFailed = On(this, [failed](AppodealFramework& w, const std::string&) {
        elog::Info("Appodeal video show FAILED!!!");
        failed(w);
    });
    l.rewardedClosed = [](auto&&...) { elog::Info("Appodeal video CLOSED!"); };
    l.rewardedFinished = On(this, [](AppodealFramework& w) {
        if (AdsManager* m = Manager()) m->onWatchedAd(w);
    });
    l.interstitialLoaded = [](auto&&...) { elog::Info("Appodeal interstitial LOADED!!!"); };
    // Only logged: unlike a failed rewarded load, this reaches neither the manager nor the error
    // callback.
    l.interstitialLoadFailed = [](auto&&...) { elog::Info("Appodeal interstitial FAILED TO LOAD!!!"); };
    l.interstitialShown = [](auto&&...) {
        // The hook is static and optional, so this report needs no living wrapper and does nothing
        // more while the hook is unset.
        if (SubmitAdAnalytic) SubmitAdAnalytic("inter", "appodeal", "test");
    };
    l.interstitialShowFailed = On(this, [failed](AppodealFramework& w, const std::string&) {
        elog::Info("Appodeal interstitial FAILED!!!");
        failed(w);
        if (auto cb = w.OnAdErrorCallback) cb();
    });
    return l;
}

void AppodealFramework::Init() {
    elog::Info("Appodeal initialized");
    IAdNetwork::Options o;
    // The reason both load methods of this wrapper are empty: the network keeps an ad of each kind
    // loaded by itself.
    o.autoLoad = true;
    o.disabledNetworks = {"amazon_ads", "adcolony"};
    o.locationCheck = false;
    o.logging = false;
    o.muteVideosInCall = true;
    // Only a stored 1 turns personalisation on; a missing preference reads as 0 and leaves it off.
    // The value is read afresh at every Init.
    o.personalized = engine::Preferences::GetInt("personalized_ads", 0) == 1;
    network->Initialize(appkey, o, MakeListener());
}

bool AppodealFramework::HasCached() {
    const bool ready = network->IsRewardedReady();
    elog::Info("Has Appodeal cached any ads? ", ready);
    return ready;
}
bool AppodealFramework::HasCachedInterstitial() {
    return network->IsInterstitialReady();
}
void AppodealFramework::ShowRewardedVideo() {
    network->ShowRewarded();
}
void AppodealFramework::ShowInterstitial() {
    // With no ad ready the call does nothing, and no failure is reported.
    if (network->IsInterstitialReady()) network->ShowInterstitial();
}

// ---------------------------------------------------------------- Tapsell

void TapsellAdFramework::Created() {
    const AdsSettings& s = AdsSettings::Get();
    if (TAPSELL_KEY.empty()) TAPSELL_KEY = s.tapsell.key;
    if (ZONE_ID.empty()) ZONE_ID = s.tapsell.zoneId;
}

// Runs none of the three callbacks, so a caller that put up a loading overlay has to hide it
// itself on the false result.
bool TapsellAdFramework::ShowAd(const std::function<void()>&, const std::function<void()>&,
                                const std::function<void()>&) {
    return false;
}

} // namespace orlivane::ads
