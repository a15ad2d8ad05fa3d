#pragma once
// The game's own advertising network: full-screen promotions of our ships and weapons, shown where no phone
// SDK exists. It never leaves the machine. How often a load fills, fails or a showing fails are settings, so
// every path of the ads manager can be reached in tests and by hand.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/shop/AdNetwork.h"

namespace orlivane::ads {

struct HouseAdSettings {
    float fillRate = 1.0f;        // share of loads that bring an ad; the rest report "no fill"
    float loadFailureRate = 0.0f; // share of loads that fail outright (checked first)
    float showFailureRate = 0.0f; // share of showings that fail
    float loadSeconds = 1.0f;     // how long a load takes, real seconds
    float interstitialCloseSeconds = 5.0f;
    float rewardedSeconds = 15.0f;
    std::uint32_t seed = 1;
};

// Draws the promotions; the screen that shows them registers itself.
class IHouseAdPresenter {
public:
    enum class Kind { Interstitial, Rewarded };
    struct Showing {
        Kind kind = Kind::Interstitial;
        // Interstitial: seconds before it can be closed. Rewarded: length of the video.
        float seconds = 0;
        // Counts up with every showing, so successive ads promote different items.
        int promotion = 0;
        std::function<void()> finished; // rewarded, watched to the end
        std::function<void()> closed;   // the player closed it
    };
    virtual ~IHouseAdPresenter() = default;
    // False when nothing can be shown now.
    virtual bool Present(Showing showing) = 0;

    static void Set(IHouseAdPresenter* presenter);
    static IHouseAdPresenter* Get();
};

class HouseAdNetwork final : public IAdNetwork {
public:
    explicit HouseAdNetwork(HouseAdSettings settings = {});

    void Initialize(const std::string& appKey, const Options& options, Listener listener) override;
    void LoadRewarded(const std::string& unitId, const std::string& keyword) override;
    void LoadInterstitial(const std::string& unitId, const std::string& keyword) override;
    bool IsRewardedReady() const override { return rewarded_.state == Slot::Ready; }
    bool IsInterstitialReady() const override { return interstitial_.state == Slot::Ready; }
    void ShowRewarded() override;
    void ShowInterstitial() override;
    void Poll(double now) override;

    const HouseAdSettings& Settings() const { return settings_; }
    void SetSettings(const HouseAdSettings& s) { settings_ = s; }
    bool Initialized() const { return initialized_; }

private:
    struct Slot {
        enum State { Empty, Loading, Ready } state = Empty;
        double readyAt = 0;
    };
    void StartLoad(Slot& slot);
    void Show(Slot& slot, IHouseAdPresenter::Kind kind);
    bool Roll(float chance);

    HouseAdSettings settings_;
    Listener listener_;
    bool autoLoad_ = false;
    bool initialized_ = false;
    Slot rewarded_, interstitial_;
    double now_ = 0;
    std::mt19937 random_;
    std::vector<std::function<void()>> reports_; // delivered at the next Poll, as an SDK would
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

} // namespace orlivane::ads
