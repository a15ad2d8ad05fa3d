#pragma once
// The wrappers of the two advertising networks and the inert third one. Each sits over an IAdNetwork: the
// network's SDK in a phone build, the house network elsewhere (the default when none is given).
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "game/shop/AdNetwork.h"
#include "game/shop/IAds.h"

namespace orlivane::ads {

// The mobile-ads network: loads on request, one ad-unit for rewarded and interstitial ads.
class AdMobAdsFramework final : public engine::Component, public IAds {
public:
    std::string adUnitId;
    std::string keyword;
    // Whether a load brought an ad of each kind (the SDK's ad handles).
    bool rewardedAd = false, interstitialAd = false;
    std::function<void()> OnAdErrorCallback;
    // Set before the actor becomes active to use another network than the house one.
    std::shared_ptr<IAdNetwork> network;

    void Init() override;
    void LoadRewardedAdData() override;
    void LoadInterstitialAdData() override;
    bool HasCached() override;
    bool HasCachedInterstitial() override;
    void ShowRewardedVideo() override;
    void ShowInterstitial() override;
    std::string MediatorName() const override { return "AdMob"; }
    std::int32_t Priority() const override { return 0; }

protected:
    void Created() override;
    void Start() override;
    void Update() override;
    void Destroyed() override;

private:
    IAdNetwork::Listener MakeListener();
};

// The mediation service: loads by itself and reports through its listener.
class AppodealFramework final : public engine::Component, public IAds {
public:
    std::string appkey;
    std::function<void()> OnAdErrorCallback;
    std::shared_ptr<IAdNetwork> network;

    void Init() override;
    void LoadRewardedAdData() override {}
    void LoadInterstitialAdData() override {}
    bool HasCached() override;
    bool HasCachedInterstitial() override;
    void ShowRewardedVideo() override;
    void ShowInterstitial() override;
    std::string MediatorName() const override { return "Appodeal"; }
    std::int32_t Priority() const override { return 1; }

    // Set by the services hub: an analytics event of an advertisement (kind, network, placement).
    static inline std::function<void(const std::string&, const std::string&, const std::string&)>
        SubmitAdAnalytic;

protected:
    void Created() override;
    void Start() override;
    void Update() override;
    void Destroyed() override;

private:
    IAdNetwork::Listener MakeListener();
};

// A third network kept for its settings: it never registers and never has an ad.
class TapsellAdFramework final : public engine::Component, public IAds {
public:
    std::string TAPSELL_KEY;
    std::string ZONE_ID;
    std::string responseID;

    void Init() override {}
    void LoadRewardedAdData() override {}
    void LoadInterstitialAdData() override {}
    bool HasCached() override { return false; }
    bool HasCachedInterstitial() override { return false; }
    void ShowRewardedVideo() override {}
    void ShowInterstitial() override {}
    // Its own showing with a loading overlay to hide: shows nothing.
    bool ShowAd(const std::function<void()>& hideLoading, const std::function<void()>& watched,
                const std::function<void()>& failed);
    std::string MediatorName() const override { return "Tapsell"; }
    std::int32_t Priority() const override { return 2; }

protected:
    void Created() override;
};

} // namespace orlivane::ads
