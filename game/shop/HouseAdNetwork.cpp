/*
 * Simulates an ad network in memory: each of the two slots goes from Empty to Loading to Ready and
 * back to Empty, and random draws against the settings decide how a load or a showing ends.
 * StartLoad only stamps a due time; Poll carries the clock, settles the loads that are due and
 * delivers the queued reports. Load results and show failures wait in reports_ for a Poll, while
 * the shown callback runs inside Show.
 */
#include "game/shop/HouseAdNetwork.h"

#include <utility>

namespace orlivane::ads {

namespace {
IHouseAdPresenter* g_presenter = nullptr;
// shared by every house network, so the next advertisement promotes the next item whichever shows it
int g_promotions = 0;

void Call(const std::function<void()>& f) {
    if (f) f();
}
void Call(const std::function<void(const std::string&)>& f, const std::string& why) {
    if (f) f(why);
}
} // namespace

void IHouseAdPresenter::Set(IHouseAdPresenter* presenter) {
    g_presenter = presenter;
}
IHouseAdPresenter* IHouseAdPresenter::Get() {
    return g_presenter;
}

HouseAdNetwork::HouseAdNetwork(HouseAdSettings settings)
    : settings_(settings)
    , random_(settings.seed) {}

void HouseAdNetwork::Initialize(const std::string&, const Options& options, Listener listener) {
    listener_ = std::move(listener);
    autoLoad_ = options.autoLoad;
    initialized_ = true;
    if (autoLoad_) {
        StartLoad(rewarded_);
        StartLoad(interstitial_);
    }
}

// Draws from 0 up to 1, so a chance of 0 never passes and 0.25 passes about one time in four. The
// generator is seeded once, in the constructor; SetSettings does not reseed it.
bool HouseAdNetwork::Roll(float chance) {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_) < chance;
}

void HouseAdNetwork::StartLoad(Slot& slot) {
    // a load in flight or an ad waiting is not asked for twice
    if (slot.state != Slot::Empty) return;
    slot.state = Slot::Loading;
    // The load is timed from the last Poll, not from this call: with now_ at 10 and one second to
    // load, it settles at the first Poll from 11 on.
    slot.readyAt = now_ + settings_.loadSeconds;
}

void HouseAdNetwork::LoadRewarded(const std::string&, const std::string&) {
    StartLoad(rewarded_);
}
void HouseAdNetwork::LoadInterstitial(const std::string&, const std::string&) {
    StartLoad(interstitial_);
}

void HouseAdNetwork::Poll(double now) {
    now_ = now;
    auto finish = [&](Slot& slot, const std::function<void()>& loaded,
                      const std::function<void(const std::string&)>& failed) {
        if (slot.state != Slot::Loading || now_ < slot.readyAt) return;
        // Two draws in a fixed order: with a failure rate of 0.2 and a fill rate of 0.5, 20% fail,
        // half of the other 80% report no fill, and 40% become ready.
        if (Roll(settings_.loadFailureRate)) {
            slot.state = Slot::Empty;
            reports_.push_back([failed] { Call(failed, "the request failed"); });
        } else if (!Roll(settings_.fillRate)) {
            slot.state = Slot::Empty;
            reports_.push_back([failed] { Call(failed, "no fill"); });
        } else {
            slot.state = Slot::Ready;
            reports_.push_back([loaded] { Call(loaded); });
        }
    };
    finish(rewarded_, listener_.rewardedLoaded, listener_.rewardedLoadFailed);
    finish(interstitial_, listener_.interstitialLoaded, listener_.interstitialLoadFailed);
    // a report may show or load again; those reports wait for the next poll
    std::vector<std::function<void()>> due;
    due.swap(reports_);
    for (auto& r : due)
        r();
}

void HouseAdNetwork::ShowRewarded() {
    Show(rewarded_, IHouseAdPresenter::Kind::Rewarded);
}
void HouseAdNetwork::ShowInterstitial() {
    Show(interstitial_, IHouseAdPresenter::Kind::Interstitial);
}

void HouseAdNetwork::Show(Slot& slot, IHouseAdPresenter::Kind kind) {
    const bool rewarded = kind == IHouseAdPresenter::Kind::Rewarded;
    auto fail = [&](std::string why) {
        auto f = rewarded ? listener_.rewardedShowFailed : listener_.interstitialShowFailed;
        reports_.push_back([f, why = std::move(why)] { Call(f, why); });
    };
    if (slot.state != Slot::Ready) return fail("no ad is loaded");
    slot.state = Slot::Empty; // an ad is shown once
    Slot* which = &slot;
    // the screen may hold the callbacks longer than this network lives
    auto reload = [this, which, life = std::weak_ptr<int>(life_)] {
        // Locking fails once the network is gone, and that test comes first so that autoLoad_ is
        // not read from a dead object.
        if (life.lock() && autoLoad_) StartLoad(*which);
    };
    if (Roll(settings_.showFailureRate)) {
        reload();
        return fail("the promotion could not be shown");
    }
    IHouseAdPresenter* presenter = IHouseAdPresenter::Get();
    IHouseAdPresenter::Showing s;
    s.kind = kind;
    s.seconds = rewarded ? settings_.rewardedSeconds : settings_.interstitialCloseSeconds;
    s.promotion = g_promotions++;
    if (rewarded) s.finished = listener_.rewardedFinished;
    auto closed = rewarded ? listener_.rewardedClosed : listener_.interstitialClosed;
    s.closed = [closed, reload] {
        Call(closed);
        reload();
    };
    // Without a presenter, or when it refuses, the loaded ad and its promotion number are used up
    // all the same.
    if (!presenter || !presenter->Present(std::move(s))) {
        reload();
        return fail("there is no screen to show it on");
    }
    Call(rewarded ? listener_.rewardedShown : listener_.interstitialShown);
}

} // namespace orlivane::ads
