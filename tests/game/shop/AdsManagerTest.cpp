/*
 * Covers the advertisement manager at two levels. AdsTest queues fake wrappers and plays the
 * network's part by calling onWatchedAd or onErrorWatchedAd itself, which shows the order of
 * requests, rewards, events and saves. HouseAdsTest adds the game's own wrappers and replaces just
 * the screen, so loading takes stepped time and a video ends when the test calls its finished and
 * closed callbacks. The last tests check the ad-free limit and the reading of the settings.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/shop/AdFree.h"
#include "game/shop/AdWrappers.h"
#include "game/shop/AdsManager.h"
#include "game/shop/AdsSettings.h"
#include "game/shop/HouseAdNetwork.h"
#include "tests/game/state/StateTestEnv.h"

using namespace orlivane::ads;
using engine::Actor;
using engine::World;

namespace {

// A network wrapper under the test's control; it records what the manager asks of it.
struct FakeAds final : IAds {
    std::string name;
    int priority = 0;
    bool rewardedReady = false, interstitialReady = false;
    // Shared by both fakes, so one list shows the order of calls across wrappers. The two cache
    // queries are not noted, which leaves the manager free to ask as often as it likes.
    std::vector<std::string>* calls;

    FakeAds(std::string n, int p, std::vector<std::string>* log)
        : name(std::move(n))
        , priority(p)
        , calls(log) {}
    void Note(const char* what) { calls->push_back(name + " " + what); }
    void Init() override { Note("init"); }
    void LoadRewardedAdData() override { Note("load"); }
    void LoadInterstitialAdData() override { Note("load interstitial"); }
    bool HasCached() override { return rewardedReady; }
    bool HasCachedInterstitial() override { return interstitialReady; }
    void ShowRewardedVideo() override {
        Note("show");
        // Showing uses up the ad, so a test must set the flag again before a second showing. The
        // fake reports nothing back by itself, and the test sends the result.
        rewardedReady = false;
    }
    void ShowInterstitial() override {
        Note("show interstitial");
        interstitialReady = false;
    }
    std::string MediatorName() const override { return name; }
    std::int32_t Priority() const override { return priority; }
};

class AdsTest : public testfix::StateTest {
protected:
    std::unique_ptr<World> world = std::make_unique<World>();
    AdsManager* ads = nullptr;
    std::vector<std::string> calls;
    FakeAds first{"AdMob", 0, &calls}, second{"Appodeal", 1, &calls};
    int rewards = 0, errors = 0, watchedEvents = 0, errorEvents = 0, showing = 0;

    void SetUp() override {
        StateTest::SetUp();
        ads = world->CreateActor("Ads")->AddComponent<AdsManager>();
        ads->AdWatchedEvent.Add([this] { ++watchedEvents; });
        ads->AdWatchErrorEvent.Add([this] { ++errorEvents; });
        ads->ShowingAd.Add([this] { ++showing; });
    }
    void TearDown() override {
        // The manager holds plain pointers to the fakes. They are members of the fixture and so
        // outlive the world destroyed here.
        world.reset();
        StateTest::TearDown();
    }
    void Queue() {
        // registered out of order: the manager sorts by priority
        ads->SetMediatorToList(&second);
        ads->SetMediatorToList(&first);
        ads->Initialize();
        // Drops the calls made by Initialize, so the tests compare just what their own request
        // caused.
        calls.clear();
    }
    std::function<void()> Reward() {
        return [this] { ++rewards; };
    }
    bool Saved() {
        // Flushing first makes the answer reliable. It tells whether any save has been made in
        // this test, so it is useful up to the first one.
        SFSaveManager::FlushWrites();
        return std::filesystem::exists(SaveFile());
    }
};

TEST_F(AdsTest, NothingReadyGrantsTheRewardOnceAtOnceAndAsksEveryWrapperToLoad) {
    ads->ShowVideoAd(Reward());
    EXPECT_EQ(rewards, 1) << "an empty queue";

    Queue();
    ads->ShowVideoAd(Reward());
    EXPECT_EQ(rewards, 2);
    // The reward does not wait for these loads; they prepare for a later request.
    EXPECT_EQ(calls, (std::vector<std::string>{"AdMob load", "Appodeal load"}));
    EXPECT_EQ(showing + watchedEvents, 0) << "no event on this path";
    EXPECT_FALSE(ads->IsShowingAds());
    EXPECT_FALSE(Saved()) << "and no save";
}

TEST_F(AdsTest, TheNextWrapperShowsWhenTheFirstHasNothingAndTheRewardWaitsForItsReport) {
    Queue();
    EXPECT_EQ(ads->mediatorList.front(), &first);
    second.rewardedReady = true;
    EXPECT_TRUE(ads->HasAdReady());
    ads->ShowVideoAd(Reward());
    // The first wrapper is passed over but asked to load, so it may be ready next time.
    EXPECT_EQ(calls, (std::vector<std::string>{"AdMob load", "Appodeal show"}));
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(ads->IsShowingAds());
    EXPECT_EQ(showing, 1);

    // the save comes after the reward, so the file holds what the reward gave
    bool savedBeforeReward = true;
    // Puts a probe in place of the stored reward callback to look for the save file from inside
    // it. The flag starts as true, so the test also fails if the callback is not run.
    ads->watchedAdCallback = [&] {
        savedBeforeReward = Saved();
        ++rewards;
    };
    ads->onWatchedAd(second);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(savedBeforeReward);
    EXPECT_TRUE(Saved());
    EXPECT_EQ(watchedEvents, 1);
    EXPECT_FALSE(ads->IsShowingAds());
}

TEST_F(AdsTest, ALaterRequestReplacesTheCallbacksOfAnEarlierOne) {
    Queue();
    second.rewardedReady = true;
    int firstReward = 0, secondReward = 0, secondError = 0;
    ads->ShowVideoAd([&] { ++firstReward; });
    // The first showing cleared this flag. Without setting it again the second request would find
    // nothing ready and pay at once.
    second.rewardedReady = true;
    ads->ShowVideoAd([&] { ++secondReward; }, [&] { ++secondError; });
    // A report names the wrapper but not the request, so the late report runs the callbacks stored
    // last: the second reward is paid and the first is lost.
    ads->onWatchedAd(second); // the first advertisement reports late
    EXPECT_EQ(firstReward, 0);
    EXPECT_EQ(secondReward, 1);
    // callbacks stay until replaced: a failure report later still finds the last request's
    ads->onErrorWatchedAd(second);
    EXPECT_EQ(secondError, 1);
    EXPECT_EQ(errorEvents, 1);
    EXPECT_FALSE(ads->IsShowingAds());
}

TEST_F(AdsTest, InterstitialsShowTheFirstReadyAndNothingWhenNoneIs) {
    Queue();
    ads->ShowInterstitial();
    EXPECT_EQ(calls, (std::vector<std::string>{"AdMob load interstitial", "Appodeal load interstitial"}));
    EXPECT_EQ(showing, 0);
    // Unlike a rewarded video, an interstitial that is not ready gives no reward in its place.
    EXPECT_EQ(rewards, 0);
    calls.clear();
    // Both are ready, so the choice falls to priority, and the second wrapper gets no call at all.
    first.interstitialReady = second.interstitialReady = true;
    ads->ShowInterstitial();
    EXPECT_EQ(calls, std::vector<std::string>{"AdMob show interstitial"});
    EXPECT_TRUE(ads->IsShowingAds());
}

// The screen of the house network, under the test's control.
struct FakeScreen final : IHouseAdPresenter {
    // Keeps each showing with its callbacks, so the test decides when a video finishes or is
    // closed.
    std::vector<Showing> shown;
    bool Present(Showing s) override {
        shown.push_back(std::move(s));
        return true;
    }
};

class HouseAdsTest : public AdsTest {
protected:
    FakeScreen screen;
    AdMobAdsFramework* admob = nullptr;
    AppodealFramework* appodeal = nullptr;

    void SetUp() override {
        AdsTest::SetUp();
        IHouseAdPresenter::Set(&screen);
    }
    void TearDown() override {
        // The screen is a member of this fixture, so the shared pointer to it is cleared before
        // the fixture goes away.
        IHouseAdPresenter::Set(nullptr);
        AdsSettings::Reset();
        AdsTest::TearDown();
    }
    void Build(HouseAdSettings admobHouse, HouseAdSettings appodealHouse) {
        AdsSettings s;
        s.admob.adUnitId = "ca-app-pub-0000000000000000/0000000000";
        s.admob.house = admobHouse;
        s.appodeal.appkey = std::string(48, 'a');
        s.appodeal.house = appodealHouse;
        // The settings must be in place before the wrappers are added. The 0.1 s that follows lets
        // them register themselves, and Initialize then works on a filled queue. No key is given
        // for the third network, which therefore stays out of it.
        AdsSettings::Set(s);
        Actor* a = &ads->GetActor();
        admob = a->AddComponent<AdMobAdsFramework>();
        appodeal = a->AddComponent<AppodealFramework>();
        a->AddComponent<TapsellAdFramework>();
        Seconds(0.1);
        ads->Initialize();
    }
    void Seconds(double s) {
        for (int i = 0; i < int(s * 60 + 0.5); ++i)
            world->Step(1.0 / 60);
    }
};

TEST_F(HouseAdsTest, AnEmptyFirstNetworkPassesToTheMediationOnesPromotion) {
    HouseAdSettings none;
    // A fill rate of 0 means the first network's loads bring no ad, so requests fall to the second
    // one.
    none.fillRate = 0;
    Build(none, HouseAdSettings{});
    ASSERT_EQ(ads->mediatorList.size(), 2u) << "the inert network never registers";
    // Loading takes time, so the world runs for three seconds before the caches are checked.
    Seconds(3);
    EXPECT_FALSE(admob->HasCached());
    ASSERT_TRUE(appodeal->HasCached());

    ads->ShowVideoAd(Reward());
    ASSERT_EQ(screen.shown.size(), 1u);
    EXPECT_EQ(screen.shown[0].kind, IHouseAdPresenter::Kind::Rewarded);
    EXPECT_EQ(screen.shown[0].seconds, 15.0f);
    EXPECT_EQ(rewards, 0);
    // Finishing earns the reward and closing ends the showing. Both calls together must pay once.
    screen.shown[0].finished();
    screen.shown[0].closed();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(watchedEvents, 1);

    // the mediation network loads the next one by itself; a video closed early earns nothing
    Seconds(3);
    ASSERT_TRUE(appodeal->HasCached());
    ads->ShowVideoAd(Reward());
    ASSERT_EQ(screen.shown.size(), 2u);
    EXPECT_NE(screen.shown[1].promotion, screen.shown[0].promotion);
    // Closed without finished: the reward count stays at 1, and the manager still believes an ad
    // is showing.
    screen.shown[1].closed();
    Seconds(0.1);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(errorEvents, 0);
    EXPECT_TRUE(ads->IsShowingAds()) << "nothing reports an early close";
}

TEST_F(HouseAdsTest, FailedShowingsReachTheFailureCallbackOnlyThroughTheMediation) {
    HouseAdSettings failing;
    // Loads succeed and each showing fails, so both networks have an ad cached but the screen is
    // never reached.
    failing.showFailureRate = 1;
    Build(failing, failing);
    Seconds(3);
    ASSERT_TRUE(admob->HasCached());
    int failed = 0;
    ads->ShowVideoAd(Reward(), [&] { ++failed; });
    Seconds(0.1);
    EXPECT_EQ(failed, 0) << "the first network only logs its failures";
    EXPECT_TRUE(screen.shown.empty());

    ASSERT_FALSE(admob->HasCached()) << "a shown ad is used up; it loads again when asked";
    // The first network's ad is gone, so this request goes to the second one, whose failure does
    // reach the callback.
    ads->ShowVideoAd(Reward(), [&] { ++failed; });
    Seconds(0.1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(errorEvents, 1);
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(ads->IsShowingAds());
}

TEST_F(HouseAdsTest, InterstitialsEarnNothingAndFailedLoadsReachTheMediationsCallback) {
    HouseAdSettings failing;
    failing.loadFailureRate = 1;
    Build(HouseAdSettings{}, failing);
    int failed = 0;
    // The request is already settled by the immediate reward, yet its failure callback stays
    // stored. A load that fails later in the background runs it.
    ads->ShowVideoAd(Reward(), [&] { ++failed; }); // nothing ready yet: granted at once
    EXPECT_EQ(rewards, 1);
    Seconds(3);
    // At least one, not exactly one, because a load that fails may be tried again within the three
    // seconds.
    EXPECT_GE(failed, 1) << "a failed background load runs the last request's failure callback";

    ads->ShowInterstitial();
    ASSERT_EQ(screen.shown.size(), 1u);
    EXPECT_EQ(screen.shown[0].kind, IHouseAdPresenter::Kind::Interstitial);
    EXPECT_EQ(screen.shown[0].seconds, 5.0f);
    EXPECT_FALSE(screen.shown[0].finished) << "an interstitial earns nothing";
}

TEST_F(AdsTest, AdFreeUntilTheSubscriptionIsEarlierThanNow) {
    const engine::Ticks now = clock.Now();
    // The limit itself still counts as ad-free: an expiry equal to now gives true, one tick
    // earlier gives false. An expiry of 0 lies in the past and gives false.
    for (auto [expires, adFree] : {std::pair{engine::Ticks{0}, false},
                                   {now - 1, false},
                                   {now, true},
                                   {now + engine::kTicksPerDay, true}}) {
        SFGameData::NoAdSubscriptionExpirationTS = expires;
        EXPECT_EQ(IsAdFree(), adFree) << expires - now;
    }
}

TEST(AdsSettingsTest, KeysOfTheWrongFormAreNamed) {
    // Must exist before the parsing, so that it catches the lines written there.
    engine::LogCapture log;
    auto s = AdsSettings::FromJson(nlohmann::json::parse(R"({
        "admob": {"adUnitId": "ca-app-pub-123/456", "house": {"fillRate": 2}},
        "appodeal": {"appkey": "0123456789abcdef0123456789abcdef0123456789abcdef"},
        "tapsell": {"key": "short", "zone": "x"}
    })"),
                                   "Settings/Ads.json");
    EXPECT_EQ(s.admob.adUnitId, "ca-app-pub-123/456") << "kept: a phone build's SDK has the last word";
    // The 2 in the document is brought down to the upper limit of 1 and also reported in the log.
    EXPECT_EQ(s.admob.house.fillRate, 1.0f);
    for (const char* line : {"Settings/Ads.json: admob.adUnitId: expected \"ca-app-pub-\"",
                             "admob.house.fillRate: must be between 0 and 1, not 2",
                             "tapsell.key: expected 70 lower-case letters", "tapsell.zone: unknown member"})
        EXPECT_TRUE(log.Contains(line)) << line;
    // The key of 48 hexadecimal digits has the right form, so the log has no line about that
    // network.
    EXPECT_FALSE(log.Contains("appodeal"));
    EXPECT_TRUE(AdsSettings::IsAdMobUnitId("ca-app-pub-0000000000000000/0000000000"));
}

} // namespace
