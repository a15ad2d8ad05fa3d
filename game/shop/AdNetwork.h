#pragma once
// What a wrapper needs of an advertising network's SDK, kept narrow so that a phone build implements it over
// the network's own SDK. On platforms without one, the house network (HouseAdNetwork.h) stands in.
#include <functional>
#include <string>
#include <vector>

namespace orlivane::ads {

class IAdNetwork {
public:
    // Reports of the SDK, delivered on the main thread. Unset entries are ignored.
    struct Listener {
        std::function<void()> rewardedLoaded;
        std::function<void(const std::string& why)> rewardedLoadFailed;
        std::function<void()> rewardedShown;
        std::function<void(const std::string& why)> rewardedShowFailed;
        std::function<void()> rewardedClicked;
        std::function<void()> rewardedExpired;
        // Closed by the player; after `rewardedFinished` when watched to the end, alone when closed early.
        std::function<void()> rewardedClosed;
        // Watched to the end: the reward is earned.
        std::function<void()> rewardedFinished;
        std::function<void()> interstitialLoaded;
        std::function<void(const std::string& why)> interstitialLoadFailed;
        std::function<void()> interstitialShown;
        std::function<void(const std::string& why)> interstitialShowFailed;
        std::function<void()> interstitialClosed;
    };

    // Set-up a mediation SDK takes; other networks ignore it.
    struct Options {
        bool autoLoad = false; // the SDK keeps an ad of each kind loaded by itself
        std::vector<std::string> disabledNetworks;
        bool locationCheck = true;
        bool logging = true;
        bool muteVideosInCall = false;
        bool personalized = false; // the player's choice; how it reaches a network is the binding's business
    };

    virtual ~IAdNetwork() = default;
    // Repeating it replaces the listener and options and keeps what is loaded.
    virtual void Initialize(const std::string& appKey, const Options& options, Listener listener) = 0;
    virtual void LoadRewarded(const std::string& unitId, const std::string& keyword) = 0;
    virtual void LoadInterstitial(const std::string& unitId, const std::string& keyword) = 0;
    virtual bool IsRewardedReady() const = 0;
    virtual bool IsInterstitialReady() const = 0;
    // Shows the loaded ad (consuming it); a failure comes back through the listener.
    virtual void ShowRewarded() = 0;
    virtual void ShowInterstitial() = 0;
    // Delivers what finished since the last call; `now` is real (unscaled) seconds.
    virtual void Poll(double now) = 0;
};

} // namespace orlivane::ads
