/*
 * Passes each ad request to the first registered wrapper with an ad ready and turns the wrappers'
 * reports into events and callbacks. Wrappers add themselves to the list, and Initialize sorts it
 * and starts them. ShowVideoAd stores its callbacks before the walk, because the outcome arrives
 * later through onWatchedAd or onErrorWatchedAd.
 */
#include "game/shop/AdsManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/state/SFSaveManager.h"

namespace orlivane::ads {

namespace elog = engine::log;

void AdsManager::Created() {
    // A duplicate leaves before touching Instance, and Destroyed clears Instance only for its
    // owner, so the live manager stays reachable.
    if (AdsManager* other = Instance.Get(); other && other != this) {
        GetWorld().Destroy(&GetActor());
        return;
    }
    Instance = this;
    GetWorld().MakePersistent(&GetActor());
}

void AdsManager::Destroyed() {
    if (Instance.Get() == this) Instance = nullptr;
}

void AdsManager::SetMediatorToList(IAds* mediator) {
    if (mediator) mediatorList.push_back(mediator);
}

void AdsManager::RemoveFromList(IAds* mediator) {
    mediatorList.erase(std::remove(mediatorList.begin(), mediatorList.end(), mediator), mediatorList.end());
}

void AdsManager::Initialize() {
    elog::Info("Adsmanager initialized");
    // Lower numbers come first, so AdMob (0) precedes Appodeal (1); equal priorities keep their
    // order of registration. A wrapper registered later waits at the end until the next call.
    std::stable_sort(mediatorList.begin(), mediatorList.end(),
                     [](IAds* a, IAds* b) { return a->Priority() < b->Priority(); });
    // a wrapper's Init may not change the queue under this walk
    const std::vector<IAds*> queue = mediatorList;
    for (IAds* m : queue) {
        elog::Info("mediator name : ", m->MediatorName());
        m->Init();
    }
}

void AdsManager::Started(IAds& mediator, const char* what) {
    // Runs before the wrapper shows its ad, so a report that arrives during the showing clears the
    // flag after it was set, not before.
    onShowingAd();
    if (AdStarted) AdStarted();
    elog::Info(what, mediator.MediatorName());
}

void AdsManager::ShowVideoAd(std::function<void()> watched, std::function<void()> error) {
    watchedAdCallback = std::move(watched);
    errorAdCallback = std::move(error);
    elog::Info("showing video ad");
    std::string names;
    for (IAds* m : mediatorList)
        names += (names.empty() ? "" : ", ") + m->MediatorName();
    elog::Info("mediators queue : ", names);
    const std::vector<IAds*> queue = mediatorList;
    // If AdMob has nothing and Appodeal is ready, AdMob is asked to load and Appodeal shows;
    // wrappers after it are not asked.
    for (IAds* m : queue) {
        if (m->HasCached()) {
            Started(*m, "AD PLAYED! : ");
            m->ShowRewardedVideo();
            return; // the reward follows with the wrapper's report
        }
        elog::Info("Not cached.Loading AD for : ", m->MediatorName());
        m->LoadRewardedAdData();
    }
    // Nothing to show: the player is not made to wait for an ad that is not there.
    elog::Info("Reward given without watching ad!");
    if (watchedAdCallback) watchedAdCallback();
}

void AdsManager::ShowInterstitial() {
    const std::vector<IAds*> queue = mediatorList;
    for (IAds* m : queue) {
        if (m->HasCachedInterstitial()) {
            Started(*m, "INTERSTITIAL AD PLAYED! : ");
            m->ShowInterstitial();
            return;
        }
        // When no wrapper is ready the request just ends: interstitials carry no callback to run.
        m->LoadInterstitialAdData();
    }
}

bool AdsManager::HasAdReady() {
    return std::any_of(mediatorList.begin(), mediatorList.end(), [](IAds* m) { return m->HasCached(); });
}

void AdsManager::onWatchedAd(IAds& mediator) {
    // Cleared before the event and the callback, since either may start another ad, whose flag
    // must remain set.
    isShowingAds_ = false;
    elog::Info("You earned a reward from : ", mediator.MediatorName());
    AdWatchedEvent();
    // a copy: the callback may ask for the next advertisement
    if (auto watched = watchedAdCallback) watched();
    // Written after the callback, so that what it granted is already in the game state.
    SFSaveManager::WriteSaveFile();
}

void AdsManager::onErrorWatchedAd(IAds&) {
    isShowingAds_ = false;
    AdWatchErrorEvent();
    if (auto error = errorAdCallback) error();
}

void AdsManager::onShowingAd() {
    isShowingAds_ = true;
    ShowingAd();
}

void AdsManager::OnNotAvailableAd() {
    NotAvailableAd();
}

} // namespace orlivane::ads
