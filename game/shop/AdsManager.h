#pragma once
// The one place advertisements are asked for. Wrappers of the advertising networks register here; every
// request walks them in priority order: the first with an ad ready shows it, each one without is asked to
// load one for next time. A rewarded request with nothing ready grants its reward at once. Whether the
// player is ad-free is the callers' business.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/shop/IAds.h"

namespace orlivane::ads {

class AdsManager final : public engine::Component {
public:
    // The live manager; a second one destroys itself when it is created.
    static inline engine::Ref<AdsManager> Instance;

    // True from the start of an advertisement until the next watched or failed report.
    bool IsShowingAds() const { return isShowingAds_; }
    engine::Event<> AdWatchedEvent, AdWatchErrorEvent, ShowingAd, NotAvailableAd;
    // The callbacks of the latest rewarded request; the next request replaces them.
    std::function<void()> watchedAdCallback, errorAdCallback;
    std::vector<IAds*> mediatorList;

    void SetMediatorToList(IAds* mediator);
    // A wrapper going away leaves the queue.
    void RemoveFromList(IAds* mediator);
    // Sorts the queue and initialises every wrapper; the main menu calls it whenever it starts.
    void Initialize();
    void ShowVideoAd(std::function<void()> watched, std::function<void()> error = {});
    void ShowInterstitial();
    bool HasAdReady();

    // Reports of the wrappers.
    void onWatchedAd(IAds& mediator);
    void onErrorWatchedAd(IAds& mediator);
    void onShowingAd();
    void OnNotAvailableAd();

    // Set by the services hub: an advertisement takes the screen, so losing the focus must not pause play.
    static inline std::function<void()> AdStarted;

protected:
    void Created() override;
    void Destroyed() override;

private:
    void Started(IAds& mediator, const char* what);
    bool isShowingAds_ = false;
};

} // namespace orlivane::ads
