/*
 * Plays a level through its endings. A death opens the revive offer; if that runs out, or the wave
 * is cleared, the payout adds the run's credits and may offer to double them, and closing it
 * evaluates the run and awards stars. Build() creates the level, one wave, the screens and a
 * player, Win() and Die() lead to the two endings, and the tests then press buttons through the
 * level's methods or let time run. Credits, stars and skip counts are static and outlive a scene,
 * so the fixture resets them around each test and the looping tests set them again for each case.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/Selectable.h"
#include "game/combat/SFPlayer.h"
#include "game/shop/AdsManager.h"
#include "tests/game/levels/LevelFixture.h"

using namespace engine;
using orlivane::ads::AdsManager;
using orlivane::ads::IAds;

namespace {

// A player that records what the end screens do to it.
struct EndPlayer : SFLevelPlayer {
    // moving and egoShown start true, so a call that takes them away can be seen; hit is set by
    // the test and read back through WasHit().
    bool hit = false, moving = true, egoShown = true;
    int revives = 0;
    void DisableMovement() override { moving = false; }
    void HideEgoMeter() override { egoShown = false; }
    void Revive() override {
        ++revives;
        // Undoes DisableMovement(), as the player goes on playing after a revive.
        moving = true;
    }
    bool WasHit() const override { return hit; }
};

// An advertising network whose readiness the test sets; a shown rewarded ad reports when the test says so.
struct StubAds final : IAds {
    bool rewardedReady = false, interstitialReady = false;
    int rewardedShown = 0, interstitialsShown = 0;
    void Init() override {}
    void LoadRewardedAdData() override {}
    void LoadInterstitialAdData() override {}
    bool HasCached() override { return rewardedReady; }
    bool HasCachedInterstitial() override { return interstitialReady; }
    // Counts the request and reports no reward; a test delivers that itself through
    // AdsManager::onWatchedAd.
    void ShowRewardedVideo() override { ++rewardedShown; }
    void ShowInterstitial() override { ++interstitialsShown; }
    std::string MediatorName() const override { return "Stub"; }
    std::int32_t Priority() const override { return 0; }
};

class LevelEndTest : public levelfix::LevelTest {
protected:
    SFLevel* level = nullptr;
    EndPlayer* player = nullptr;
    SFWave* wave = nullptr;

    void SetUp() override {
        LevelTest::SetUp();
        // These three statics are not touched by the base fixture's ResetStatics(), so they are
        // cleared here and again in TearDown.
        SFLevelSelection::ConsecutiveAdsSkipped = 0;
        SFLevelSelection::TotalLevelsPlayed = 0;
        SFPlayer::creditsGained = 0;
        // Comes last because Build() also runs the level's first frame, which must find the
        // statics already reset.
        Build();
    }
    void TearDown() override {
        SFLevelSelection::ConsecutiveAdsSkipped = 0;
        SFLevelSelection::TotalLevelsPlayed = 0;
        SFPlayer::creditsGained = 0;
        LevelTest::TearDown();
    }

    Actor* Screen(const char* name) {
        Actor* a = world.CreateActor(name);
        a->SetActive(false);
        return a;
    }
    Actor* ButtonGo(const char* name, bool active) {
        Actor* a = world.CreateActor(name);
        a->AddComponent<ui::Button>();
        a->SetActive(active);
        return a;
    }
    // A level with one wave of `enemies` children, its end screens, and a player.
    void Build(int enemies = 4) {
        // Build() overwrites player, wave and level. They point into the loaded scene, so a test
        // that loads the scene again must call Build() before using them.
        Actor* pa = world.CreateActor("Player");
        // The level is not handed the player directly; the tag is in place before the level runs
        // its first frame.
        pa->SetTag(SFLevelPlayer::kTag);
        player = pa->AddComponent<EndPlayer>();
        Actor* wa = world.CreateActor("Wave");
        // Off until the level starts the wave, which happens about seven seconds in.
        wa->SetActive(false);
        wave = wa->AddComponent<SFWave>();
        // Bare actors are enough, because clearing the wave means that its children are gone.
        for (int i = 0; i < enemies; ++i) world.CreateActor("Enemy", &wa->GetTransform());
        level = world.CreateActor("Level")->AddComponent<SFLevel>();
        level->Waves.push_back(wave);
        level->reviveScreen = Screen("Revive");
        level->ReviveCounter = world.CreateActor("ReviveBar")->AddComponent<ui::Image>();
        // The buttons start in the layout for players who see advertisements, so an ad-free run
        // has to switch them over by itself.
        level->AdButtonGo = ButtonGo("Ad", true);
        level->TokensButtonGo = ButtonGo("Tokens", true);
        level->FreeReviveButtonGo = ButtonGo("Free", false);
        level->SteamTokensButtonGo = ButtonGo("Steam", false);
        level->doubleProfitCanvas = Screen("Payout");
        level->creditsText = world.CreateActor("Credits")->AddComponent<ui::Text>();
        level->watchAdBtn = ButtonGo("WatchAd", true);
        level->tokenDoubleBtn = ButtonGo("TokenDouble", true);
        level->freeDoubleProfitBtn = ButtonGo("FreeDouble", false);
        level->doubleProfitsText = world.CreateActor("Offer");
        level->closeDoubleProfitsCanvasBtn = world.CreateActor("Close")->AddComponent<ui::Button>();
        level->DoubleProfitCounter = world.CreateActor("DoubleBar")->AddComponent<ui::Image>();
        // Seven star slots with three pictures each: not earned, earned before, and earned in this
        // run.
        for (int s = 0; s < 7; ++s) {
            level->ObjectivesIncomplete.push_back(Screen("Off"));
            level->ObjectivesComplete.push_back(Screen("Before"));
            level->ObjectivesCompleteNow.push_back(Screen("Now"));
        }
        Frames(1); // the level starts
    }
    // Runs to the first wave and clears it; the win is detected on the next frame.
    void Win(double playSeconds = 10) {
        // Gets past the wait before the first wave, so playSeconds counts from about the start of
        // the level clock.
        Run(7.1);
        Run(playSeconds);
        for (Transform* c : wave->GetTransform().Children()) world.Destroy(&c->GetActor());
        Frames(2);
        // A failing ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(level->HasEnded());
    }
    // Dies and lets the revive offer run out.
    void Die() {
        level->ReviveScreen();
        Run(level->ReviveTimeSeconds + 0.1);
    }
    // An unset or destroyed actor counts as off.
    static bool On(const Ref<Actor>& a) { return a.Get() && a->ActiveSelf(); }
    // StarsNow() has eight entries where the screens have seven slots; the eighth is false in the
    // cases below. The result depends on the current level and on SFLevel::Difficulty.
    std::array<bool, 8> Grid() const { return level->StarsNow(); }
};

TEST_F(LevelEndTest, ReviveOfferShowsOptionsByAdFreeStateReviveCountAndTokens) {
    struct Case {
        // tokensBtn says whether the button is shown, tokensUsable whether it can be pressed. A
        // revive costs 2 tokens, so holding 1 is as good as none. On the first death the
        // advertisement still keeps the offer open, while on the second it is gone and no usable
        // choice would be left.
        const char* name;
        bool adFree;
        std::int32_t revived, tokens;
        bool ad, tokensBtn, free, tokensUsable, offerOpen;
    } cases[] = {
        {"first death", false, 0, 5, true, true, false, true, true},
        {"second death", false, 1, 5, false, true, false, true, true},
        {"first death without tokens", false, 0, 0, true, true, false, false, true},
        {"second death without tokens", false, 1, 1, false, true, false, false, false}, // straight to the loss
        {"ad-free first death", true, 0, 5, false, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a level that has not been lost yet, so the scene is emptied and built
        // again.
        world.LoadSceneNow("Test");
        Build();
        // The subscription is stored as its end time in ticks: an hour ahead means ad-free, 0
        // means no subscription.
        SFGameData::NoAdSubscriptionExpirationTS = c.adFree ? UtcNow() + kTicksPerSecond * 3600 : 0;
        SFGameData::Tokens = c.tokens;
        level->TimesRevived = c.revived;
        level->ReviveScreen();
        EXPECT_EQ(On(level->AdButtonGo), c.ad);
        EXPECT_EQ(On(level->TokensButtonGo), c.tokensBtn);
        EXPECT_EQ(On(level->FreeReviveButtonGo), c.free);
        EXPECT_FALSE(On(level->SteamTokensButtonGo));
        if (c.offerOpen) {
            EXPECT_EQ(level->TokensButtonGo->GetComponent<ui::Button>()->Interactable(), c.tokensUsable);
        }
        EXPECT_EQ(level->ReviveOfferOpen(), c.offerOpen);
        EXPECT_EQ(On(level->reviveScreen), c.offerOpen);
        // short of tokens on the second death goes straight to the payout of a lost run
        EXPECT_EQ(level->PayoutOpened(), !c.offerOpen);
        // The run counts as lost from the moment of death, even while the offer is open; a revive
        // takes that back.
        EXPECT_TRUE(level->IsLost());
        EXPECT_FALSE(player->moving);
    }
}

TEST_F(LevelEndTest, ReviveCancelsTheOfferTakesBackTheTimeBonusAndResumes) {
    SFGameData::Tokens = 5;
    SFLevelSelection::ConsecutiveAdsSkipped = 3;
    // The score is meant to include the time bonus already, so a revive has to leave 500 - 40 =
    // 460; otherwise the bonus would be counted again at the real end.
    level->Score = 500;
    level->EndTimeScore = 40;
    level->ReviveScreen();
    Run(2);
    // The bar shows the share of time left: 2 of 7 seconds have passed, so 5/7 remain. The
    // tolerance allows for a few frames.
    EXPECT_NEAR(level->ReviveCounter->fillAmount, 5.0f / 7.0f, 0.02f);
    level->ReviveTokens();
    // The price of a revive is 2 tokens, 5 - 2 = 3.
    EXPECT_EQ(SFGameData::Tokens, 3);
    EXPECT_FALSE(level->IsLost());
    EXPECT_EQ(level->Score, 460);
    EXPECT_EQ(level->EndTimeScore, 0);
    EXPECT_EQ(level->TimesRevived, 1);
    EXPECT_EQ(player->revives, 1);
    EXPECT_EQ(SFLevelSelection::ConsecutiveAdsSkipped, 0);
    EXPECT_FALSE(On(level->reviveScreen));
    Run(10); // the offer's time-out was cancelled
    EXPECT_FALSE(level->PayoutOpened());
    EXPECT_FALSE(level->IsLost());
    // a reward arriving after the run was lost revives nobody
    Die();
    ASSERT_TRUE(level->PayoutOpened());
    level->Revive();
    EXPECT_EQ(player->revives, 1);
}

TEST_F(LevelEndTest, AnOfferRunningOutCountsAsSkippedAndPaysTheRunsCredits) {
    SFPlayer::creditsGained = 37;
    SFGameData::Credits = 100;
    Die();
    // The first skip is the revive offer; the doubling offer further down adds the second.
    EXPECT_EQ(SFLevelSelection::ConsecutiveAdsSkipped, 1);
    ASSERT_TRUE(level->PayoutOpened());
    EXPECT_EQ(SFGameData::Credits, 137);
    EXPECT_EQ(level->creditsText->text, "37");
    EXPECT_TRUE(On(level->doubleProfitCanvas));
    EXPECT_TRUE(On(level->watchAdBtn));
    // Players who see advertisements are offered the advertisement for doubling, not the token
    // button, although Build() left that one on.
    EXPECT_FALSE(On(level->tokenDoubleBtn));
    // the payout is in the save file at once
    SFSaveManager::FlushWrites();
    // Zeroed before loading, so the 137 below can only come from the file.
    SFGameData::Credits = 0;
    SFSaveManager::LoadSaveFile();
    EXPECT_EQ(SFGameData::Credits, 137);
    // the doubling offer runs out as well: declined, and the lost run is evaluated
    Run(level->doubleProfitCloseTime + 0.1);
    EXPECT_EQ(SFLevelSelection::ConsecutiveAdsSkipped, 2);
    EXPECT_FALSE(On(level->doubleProfitCanvas));
    EXPECT_TRUE(level->Evaluated());
    // Declining to double leaves the credits as they were paid, 100 + 37.
    EXPECT_EQ(SFGameData::Credits, 137);
}

TEST_F(LevelEndTest, DoublingPaysTheCreditsASecondTimeOnceAndFinishesTheLevel) {
    SFPlayer::creditsGained = 25;
    SFLevelSelection::ConsecutiveAdsSkipped = 4;
    Win();
    // The payout opens about five seconds after the win, so the tests that win wait a little
    // longer than that.
    Run(5.1);
    ASSERT_TRUE(level->PayoutOpened());
    EXPECT_EQ(SFGameData::Credits, 25);
    level->WatchAdOrSpendTokens(); // no advertisement can be shown: the reward comes at once
    // The payout has already added 25, so doubling adds the same 25 once more and does not
    // multiply the balance.
    EXPECT_EQ(SFGameData::Credits, 50);
    EXPECT_EQ(level->creditsText->text, "50");
    EXPECT_TRUE(level->hasWatchedAd);
    EXPECT_FALSE(On(level->doubleProfitsText));
    EXPECT_EQ(SFLevelSelection::ConsecutiveAdsSkipped, 0);
    level->DoubleCreditsAdCallback(); // a second report pays nothing more
    EXPECT_EQ(SFGameData::Credits, 50);
    // the close button now finishes the level; without it the level finishes after a second
    EXPECT_FALSE(level->Evaluated());
    Run(1.1);
    EXPECT_FALSE(On(level->doubleProfitCanvas));
    EXPECT_TRUE(level->Evaluated());
    EXPECT_TRUE(SFGameData::LevelFinished.Get(0));
    SFSaveManager::FlushWrites();
    // As above, clearing the value shows that the second 25 reached the save file too.
    SFGameData::Credits = 0;
    SFSaveManager::LoadSaveFile();
    EXPECT_EQ(SFGameData::Credits, 50);
}

// Runs once with advertisements and once ad-free, because the two use different doubling buttons
// and both must stay hidden when there is nothing to double.
TEST_F(LevelEndTest, APayoutOfNothingOffersNoDoublingAndMovesOnByItself) {
    for (const bool adFree : {false, true}) {
        SCOPED_TRACE(adFree ? "ad-free" : "with ads");
        world.LoadSceneNow("Test");
        Build();
        SFGameData::NoAdSubscriptionExpirationTS = adFree ? UtcNow() + kTicksPerSecond * 60 : 0;
        SFLevelSelection::ConsecutiveAdsSkipped = 2;
        SFPlayer::creditsGained = 0;
        Win();
        Run(5.1);
        ASSERT_TRUE(level->PayoutOpened());
        EXPECT_EQ(level->creditsText->text, "0");
        EXPECT_FALSE(level->DoublingOfferOpen());
        EXPECT_FALSE(On(level->watchAdBtn));
        EXPECT_FALSE(On(level->freeDoubleProfitBtn));
        EXPECT_FALSE(On(level->doubleProfitsText));
        level->WatchAdOrSpendTokens(); // a stray press shows nothing
        EXPECT_EQ(level->AdsShown(), 0);
        Run(2);
        EXPECT_NEAR(level->DoubleProfitCounter->fillAmount, 5.0f / 7.0f, 0.02f); // the screen still moves on
        // Together with the 2 seconds already run this goes just past the closing time.
        Run(level->doubleProfitCloseTime - 2 + 0.1);
        EXPECT_TRUE(level->Evaluated());
        EXPECT_FALSE(level->hasWatchedAd);
        EXPECT_EQ(SFLevelSelection::ConsecutiveAdsSkipped, 2); // nothing was offered, so nothing was skipped
    }
}

TEST_F(LevelEndTest, TheLevelClockStandsStillBehindTheReviveOffer) {
    SFGameData::Tokens = 5;
    Run(7.1); // the first wave starts the clock
    const double started = level->StartTime();
    ASSERT_GE(started, 0);
    Run(10);
    level->ReviveScreen();
    // These 5 seconds must not count: 10 before the death and 10 after the revive make 20, where a
    // clock that kept running would show 25.
    Run(5); // deciding
    level->ReviveTokens();
    Run(10);
    for (Transform* c : wave->GetTransform().Children()) world.Destroy(&c->GetActor());
    Frames(2);
    ASSERT_TRUE(level->HasEnded());
    EXPECT_NEAR(level->EndTime() - level->StartTime(), 20, 0.2);
    // the time bonus counts the same 20 s of play
    EXPECT_NEAR(level->EndTimeScore, level->CompletionTimeEasy - 20, 1);

    // a lost run's clock ends where the offer opened
    world.LoadSceneNow("Test");
    Build();
    Run(7.1 + 10);
    level->ReviveScreen();
    // Noted before the offer runs out, so an end time taken at the payout would be about seven
    // seconds too late.
    const double opened = world.Time().GameTime;
    Run(level->ReviveTimeSeconds + 0.1);
    ASSERT_TRUE(level->PayoutOpened());
    EXPECT_NEAR(level->EndTime(), opened, 1e-6);
}

TEST_F(LevelEndTest, AdFreePlayersDoubleForFreeAndSeeNoInterstitial) {
    SFGameData::NoAdSubscriptionExpirationTS = UtcNow() + kTicksPerSecond * 60;
    SFPlayer::creditsGained = 10;
    Win();
    Run(5.1);
    EXPECT_FALSE(On(level->watchAdBtn));
    EXPECT_TRUE(On(level->freeDoubleProfitBtn));
    // Build() adds no listener to this button, so the click works only because the level has
    // hooked itself to it.
    level->closeDoubleProfitsCanvasBtn->onClick.Invoke(); // declined
    EXPECT_EQ(SFGameData::Credits, 10);
    EXPECT_TRUE(level->Evaluated());
}

// The cases change one condition at a time around the first row: the parity of the played count,
// the number of skips, the level and the subscription. The row with 7 earlier skips shows an
// advertisement on the eighth, so it is not tied to the fifth alone.
TEST_F(LevelEndTest, InterstitialOnTheFifthSkipOnlyWhenThePlayedCountIsEven) {
    auto* ads = world.CreateActor("Ads")->AddComponent<AdsManager>();
    // A local object that the manager holds by pointer, so it has to be removed from the list
    // before the test returns.
    StubAds stub;
    stub.interstitialReady = true;
    ads->SetMediatorToList(&stub);
    struct Case {
        std::int32_t level, skippedBefore, played;
        bool adFree, shown;
    } cases[] = {
        {4, 4, 2, false, true},  // the fifth skip in a row
        {4, 4, 3, false, false}, // odd count of levels played
        {4, 3, 2, false, false}, // only the fourth
        {3, 4, 2, false, false}, // too early a level
        {9, 7, 6, false, true},
        {4, 4, 2, true, false},  // ad-free
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " skipped " << c.skippedBefore << " played " << c.played);
        world.LoadSceneNow("Test");
        // Set before Build(), which already runs the level's first frame.
        SFLevelSelection::CurrentLevel = c.level;
        Build();
        SFLevelSelection::TotalLevelsPlayed = c.played; // the level start counted one
        SFLevelSelection::ConsecutiveAdsSkipped = c.skippedBefore;
        SFGameData::NoAdSubscriptionExpirationTS = c.adFree ? UtcNow() + kTicksPerSecond * 60 : 0;
        // The stub counts over all the cases, so each one compares against its own starting count;
        // AdsShown() starts afresh with each new level.
        const int before = stub.interstitialsShown;
        SFPlayer::creditsGained = 5; // something to double, so there is an offer to skip
        Die();
        SFLevelSelection::ConsecutiveAdsSkipped = c.skippedBefore; // the revive offer was not part of it
        level->SkipButtonClickBeforeAd();
        EXPECT_EQ(stub.interstitialsShown - before, c.shown ? 1 : 0);
        EXPECT_EQ(level->AdsShown(), c.shown ? 1 : 0);
        // The skip is counted whether or not an interstitial followed, and showing one does not
        // reset the count.
        EXPECT_EQ(SFLevelSelection::ConsecutiveAdsSkipped, c.skippedBefore + 1);
    }
    ads->RemoveFromList(&stub);
}

TEST_F(LevelEndTest, AWatchedRevivalAdvertisementRevivesOnlyWhenItReportsAndResetsTheSkips) {
    auto* ads = world.CreateActor("Ads")->AddComponent<AdsManager>();
    StubAds stub;
    // With a rewarded advertisement ready the revive has to wait for its report, unlike the
    // doubling test above, where nothing could be shown and the reward came at once.
    stub.rewardedReady = true;
    ads->SetMediatorToList(&stub);
    SFLevelSelection::ConsecutiveAdsSkipped = 4;
    level->ReviveScreen();
    level->ReviveAds();
    EXPECT_EQ(stub.rewardedShown, 1);
    EXPECT_EQ(level->AdsShown(), 1);
    EXPECT_EQ(player->revives, 0); // not before the advertisement has been watched
    ads->onWatchedAd(stub);
    EXPECT_EQ(player->revives, 1);
    EXPECT_EQ(SFLevelSelection::ConsecutiveAdsSkipped, 0);
    ads->RemoveFromList(&stub);
}

// Comparing the rows shows the rules. Star 0 stands for the win and star 1 for more than half of
// the enemies destroyed. Stars 3 and 4 are lost by a revive, except in a boss level, and star 6 is
// missing where the player was hit and revived. The flawless row and the boss row differ in star 6
// alone and by 5000 in bonus; the other 1000 goes with star 0.
TEST_F(LevelEndTest, StarsAwardedByHowTheRunEnded) {
    struct Case {
        const char* name;
        bool boss, lose, hit, missedCoin;
        std::int32_t revived, destroyed, missed;
        std::array<bool, 8> stars;
        std::int32_t bonus;
    } cases[] = {
        {"flawless win", false, false, false, false, 0, 3, 0, {1, 1, 1, 1, 1, 1, 1, 0}, 6000},
        {"won after a revive", false, false, true, false, 1, 3, 0, {1, 1, 1, 0, 0, 1, 0, 0}, 1000},
        {"boss won after a revive", true, false, true, false, 1, 3, 0, {1, 1, 1, 1, 1, 1, 0, 0}, 1000},
        {"won, none destroyed, one escaped, a credit missed", false, false, false, true, 0, 0, 1, {1, 0, 0, 1, 1, 0, 1, 0}, 6000},
        {"lost with more than half destroyed", false, true, true, false, 0, 3, 0, {0, 1, 0, 0, 0, 0, 0, 0}, 0},
        {"lost with half destroyed", false, true, false, false, 0, 2, 0, {0, 0, 0, 0, 0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.LoadSceneNow("Test");
        // Stars saved by the previous case would count as earned before and bring neither bonus
        // nor gain.
        SFGameData::ResetGameData();
        SFLevelSelection::CurrentLevel = 2;
        SFLevelSelection::CurrentLevelIsBoss = c.boss;
        SFLevel::Difficulty = 1;
        Build(4);
        player->hit = c.hit;
        // These belong to the level, so they are set after Build() has created a new one.
        level->TimesRevived = c.revived;
        level->EnemiesMissed = c.missed;
        if (c.lose) {
            // four enemies left in the level: more than half is three
            level->EnemiesDestroyed = c.destroyed;
            Die();
            level->SkipButtonClickBeforeAd();
        } else {
            SFLevel::MissedCoin = c.missedCoin;
            level->EnemiesDestroyed = c.destroyed; // nothing is left in a won level
            Win();
            // Set again so that the evaluation sees this case's value, whatever the played seconds
            // wrote to the static.
            SFLevel::MissedCoin = c.missedCoin;
            // Read after the win, when the time bonus is already in the score, so the difference
            // below holds the star bonuses alone.
            const std::int32_t before = level->Score;
            Run(5.1);
            level->SkipButtonClickBeforeAd();
            EXPECT_EQ(level->Score - before, c.bonus);
        }
        ASSERT_TRUE(level->Evaluated());
        EXPECT_EQ(Grid(), c.stars);
        int count = 0;
        for (bool s : c.stars) count += s ? 1 : 0;
        // The saved total started at 0 for this case, so it must equal both the number of stars in
        // the grid and the number gained in this run.
        EXPECT_EQ(SFGameData::Stars, count);
        EXPECT_EQ(level->StarsGained(), count);
        // Boss levels and normal levels keep separate finished flags under the same index, so the
        // win must set one and leave the other alone.
        EXPECT_EQ((c.boss ? SFGameData::BossFinished : SFGameData::LevelFinished).Get(2), !c.lose);
        EXPECT_FALSE((c.boss ? SFGameData::LevelFinished : SFGameData::BossFinished).Get(2));
        // the other difficulties are untouched
        SFLevel::Difficulty = 0;
        EXPECT_EQ(Grid(), (std::array<bool, 8>{}));
        SFLevel::Difficulty = 1;
    }
}

TEST_F(LevelEndTest, ReWinningAddsNoBonusesNoStarsAndMarksOldAndNewStars) {
    // The value comes first, then level, star and difficulty. Star 2 is left out as the one star
    // this win can still add.
    for (int s = 0; s < 7; ++s)
        if (s != 2) SFGameData::LevelStar.Set(true, 0, s, 0);
    // The total is kept apart from the single stars, so it is set to match the six above; the win
    // then raises it to 7.
    SFGameData::Stars = 6;
    world.LoadSceneNow("Test");
    Build();
    Win();
    const std::int32_t before = level->Score;
    Run(5.1);
    level->SkipButtonClickBeforeAd();
    EXPECT_EQ(level->Score, before); // stars 0 and 6 were earned before
    EXPECT_EQ(SFGameData::Stars, 7);
    EXPECT_EQ(level->StarsGained(), 1);
    for (std::size_t s = 0; s < 7; ++s) {
        SCOPED_TRACE(s);
        EXPECT_FALSE(On(level->ObjectivesIncomplete[s]));
        EXPECT_EQ(On(level->ObjectivesComplete[s]), s != 2);
        EXPECT_EQ(On(level->ObjectivesCompleteNow[s]), s == 2);
    }
    // a finished level that missed everything shows the unearned slots as such
    world.LoadSceneNow("Test");
    // Clears the stars just earned, so that the lost run starts with no slot filled.
    SFGameData::ResetGameData();
    Build();
    Die();
    level->SkipButtonClickBeforeAd();
    for (std::size_t s = 0; s < 7; ++s) EXPECT_TRUE(On(level->ObjectivesIncomplete[s]));
}

TEST_F(LevelEndTest, EndlessLossEarnsStarOneOfTheLevelLastChosenOnTheMap) {
    world.LoadSceneNow("Test");
    SFLevelSelection::CurrentLevel = 5;
    SFLevel::Difficulty = 2;
    // Put together by hand instead of with Build(): there is no wave and no end screen, so the
    // endings must also work with those references unset. The player member still refers to the
    // actor of the scene that was unloaded, so it is not used here.
    Actor* pa = world.CreateActor("Player");
    pa->SetTag(SFLevelPlayer::kTag);
    pa->AddComponent<EndPlayer>();
    level = world.CreateActor("Level")->AddComponent<SFLevel>();
    level->InfiniteMode = true;
    Frames(1);
    level->EnemiesDestroyed = 1;
    Die();
    level->SkipButtonClickBeforeAd();
    ASSERT_TRUE(level->Evaluated());
    // The indices are level 5, star 1 and difficulty 2, which are the static selections made
    // above, since an endless run has no map level of its own.
    EXPECT_TRUE(SFGameData::LevelStar.Get(5, 1, 2));
    EXPECT_FALSE(SFGameData::LevelStar.Get(5, 0, 2));
    // A lost endless run may earn a star, but it does not mark the chosen level as finished.
    EXPECT_FALSE(SFGameData::LevelFinished.Get(5));
    EXPECT_EQ(SFGameData::Stars, 1);
}

TEST_F(LevelEndTest, ADeathAfterTheWinKeepsTheWinAndPaysOnce) {
    SFPlayer::creditsGained = 8;
    Win();
    level->ReviveScreen(); // the player's death schedules it
    EXPECT_FALSE(level->IsLost());
    // An ignored death must not stop or slow the game, or the payout of the win would not arrive
    // in time.
    EXPECT_EQ(world.Time().TimeScale, 1);
    level->LoseScreen();
    Run(5.1);
    level->SkipButtonClickBeforeAd();
    // Still 8 and not 16: neither the late death nor the call to LoseScreen() started a second
    // payout.
    EXPECT_EQ(SFGameData::Credits, 8);
    EXPECT_TRUE(SFGameData::LevelFinished.Get(0));
}

} // namespace
