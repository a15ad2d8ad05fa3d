#pragma once
// One advertising network as the ads manager sees it. Each network's wrapper implements it and registers
// itself with the manager.
#include <cstdint>
#include <string>

namespace orlivane::ads {

class IAds {
public:
    virtual ~IAds() = default;
    // Sets the network up and starts loading; safe to repeat.
    virtual void Init() = 0;
    virtual void LoadRewardedAdData() = 0;
    virtual void LoadInterstitialAdData() = 0;
    // A rewarded ad is ready to show.
    virtual bool HasCached() = 0;
    virtual bool HasCachedInterstitial() = 0;
    virtual void ShowRewardedVideo() = 0;
    virtual void ShowInterstitial() = 0;
    // The name in log lines.
    virtual std::string MediatorName() const = 0;
    // Place in the queue; lower comes first.
    virtual std::int32_t Priority() const = 0;
};

} // namespace orlivane::ads
