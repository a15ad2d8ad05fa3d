// The level's end on the level controller: the revive offer, the lose path, the payout of the run's
// credits with the offer to double them, the interstitial pacing after skipped offers, and the evaluation
// that awards objective stars and marks the level finished.
#include <algorithm>
#include <string>

#include "engine/audio/SoundBank.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "game/combat/SFPlayer.h"
#include "game/levels/SFLevel.h"
#include "game/levels/SFLevelPlayer.h"
#include "game/localisation/TranslationManager.h"
#include "game/progression/SFLevelSelection.h"
#include "game/progression/SFQuestManager.h"
#include "game/progression/SFTokensManager.h"
#include "game/shell/TPopUpManager.h"
#include "game/shop/AdsManager.h"
#include "game/state/SFGameData.h"
#include "game/state/SFSaveManager.h"

using namespace engine;
using orlivane::ads::AdsManager;
using orlivane::translation::TranslationManager;

namespace {

// Takes a run from the revive offer to its evaluation; the names registered here include those
// that Invoke and CancelInvoke use below. ReviveScreen leads either to Revive, which resumes the
// run, or through ReviveSkipped and LoseScreen to OpenDoubleProfitsCanvas. There the credits are
// paid once, and declining or doubling them leads through FinishLevel or LoseScreenAfterAd to
// EndLevelStats. Timers, buttons and advertisement rewards can arrive late or twice, so the steps
// check _lost, _paidOut, _declined and _evaluated before they act.
const bool kOps = [] {
    Ops::Register<SFLevel>("ReviveScreen", &SFLevel::ReviveScreen);
    Ops::Register<SFLevel>("ReviveAds", &SFLevel::ReviveAds);
    Ops::Register<SFLevel>("ReviveTokens", &SFLevel::ReviveTokens);
    Ops::Register<SFLevel>("ReviveAdOrToken", &SFLevel::ReviveAdOrToken);
    Ops::Register<SFLevel>("Revive", &SFLevel::Revive);
    Ops::Register<SFLevel>("ReviveSkipped", &SFLevel::ReviveSkipped);
    Ops::Register<SFLevel>("LoseScreen", &SFLevel::LoseScreen);
    Ops::Register<SFLevel>("OpenDoubleProfitsCanvas", &SFLevel::OpenDoubleProfitsCanvas);
    Ops::Register<SFLevel>("WatchAdOrSpendTokens", &SFLevel::WatchAdOrSpendTokens);
    Ops::Register<SFLevel>("DoubleCreditsAdCallback", &SFLevel::DoubleCreditsAdCallback);
    Ops::Register<SFLevel>("SkipButtonClickBeforeAd", &SFLevel::SkipButtonClickBeforeAd);
    Ops::Register<SFLevel>("CloseDoubleProfitsCanvas", &SFLevel::CloseDoubleProfitsCanvas);
    Ops::Register<SFLevel>("FinishLevel", &SFLevel::FinishLevel);
    Ops::Register<SFLevel>("LoseScreenAfterAd", &SFLevel::LoseScreenAfterAd);
    Ops::Register<SFLevel>("StarPlaySound", &SFLevel::StarPlaySound);
    Ops::Register<SFLevel>("PartsPlay", &SFLevel::PartsPlay);
    return true;
}();

void Show(const Ref<Actor>& a, bool on) {
    if (Actor* x = a.Get()) x->SetActive(on);
}

// Clamped because the result indexes the star grids: a Difficulty of -1 reads slot 0, and one past
// the end reads the last slot.
std::int32_t DifficultyIndex() {
    return std::clamp(SFLevel::Difficulty, 0, SFGameData::DIFFICULTIES - 1);
}

// Boss levels and normal levels keep separate grids, so boss 3 and level 3 do not share stars.
// Returned by reference, because EndLevelStats writes its awards through it.
Grid<bool>& StarGrid() {
    return SFLevelSelection::CurrentLevelIsBoss ? SFGameData::BossStar : SFGameData::LevelStar;
}

} // namespace

// A subscription still counts at the very moment it expires, since the comparison includes
// equality.
bool SFLevel::IsAdFree() {
    return SFGameData::NoAdSubscriptionExpirationTS >= UtcNow();
}

// All four conditions must hold. The even count halves the pace: with enough skips, 6 levels
// played allows an interstitial and 7 does not.
bool SFLevel::InterstitialDue(std::int32_t level, bool adFree) {
    return level >= INTERSTITIAL_MIN_LEVEL && SFLevelSelection::ConsecutiveAdsSkipped >= INTERSTITIAL_SKIPS &&
           SFLevelSelection::TotalLevelsPlayed % 2 == 0 && !adFree;
}

std::array<bool, 8> SFLevel::StarsNow() const {
    std::array<bool, 8> s{};
    const Grid<bool>& g = StarGrid();
    for (int i = 0; i < 8; ++i) s[static_cast<std::size_t>(i)] = g.Get(SFLevelSelection::CurrentLevel, i, DifficultyIndex());
    return s;
}

// Runs at the revive offer, at the payout and again at the evaluation, so one run can stop the
// same player several times. The player is looked up anew each time and may be absent.
void SFLevel::StopPlayer() {
    FindPlayer();
    if (SFLevelPlayer* p = _player.Get()) {
        p->DisableMovement();
        p->HideEgoMeter();
    }
}

// Adds to the stored total and to this run's _creditsPaid, which DoubleCreditsAdCallback later
// pays a second time. The save follows at once, so a payout is kept even if the app closes on the
// payout screen.
void SFLevel::PayCredits(std::int32_t credits) {
    SFGameData::Credits = math::SaturatingAdd(SFGameData::Credits, credits);
    _creditsPaid = math::SaturatingAdd(_creditsPaid, credits);
    SFSaveManager::WriteSaveFile();
}

// Subscribes only when the manager differs from the remembered one, so repeated calls do not count
// an advertisement twice. The callback holds a Ref and does nothing once the level is gone.
AdsManager* SFLevel::Ads() {
    AdsManager* m = AdsManager::Instance.Get();
    if (m && _adsManager.Get() != m) {
        // count every advertisement this level puts on screen
        _adsManager = m;
        _adsSubscription = m->ShowingAd.Add([self = Ref<SFLevel>(this)] {
            if (SFLevel* l = self.Get()) ++l->_adsShown;
        });
    }
    return m;
}

void SFLevel::RewardedAd(std::function<void()> watched, std::function<void()> failed) {
    RewardedAdWith(Ads(), std::move(watched), std::move(failed));
}

// Tries the manager first, then the ShowRewardedAd hook, then grants the reward directly. In that
// last case watched runs before this returns, so callers must have their state ready before they
// call. The failed callback goes only to the manager.
void SFLevel::RewardedAdWith(AdsManager* m, std::function<void()> watched, std::function<void()> failed) {
    if (m) {
        m->ShowVideoAd(std::move(watched), std::move(failed));
    } else if (ShowRewardedAd) {
        ShowRewardedAd(std::move(watched));
    } else if (watched) {
        watched(); // nothing can show an advertisement: the reward comes at once
    }
}

// The order of the candidates is their priority. Missing, hidden and non-interactable ones are
// passed over, and if none qualifies the current selection stays as it was.
void SFLevel::FocusFirst(std::initializer_list<Actor*> candidates) {
    ui::EventSystem* es = ui::EventSystem::Current();
    if (!es) return;
    for (Actor* a : candidates) {
        if (!a || !a->ActiveInHierarchy()) continue;
        auto* s = a->GetComponent<ui::Selectable>();
        if (s && !s->Interactable()) continue;
        es->SetSelected(a);
        return;
    }
}

// Moves only the bars: the offers themselves end through the calls scheduled with Invoke, so each
// counter must start from the same duration as its Invoke. With 10 seconds on offer and 4 left,
// the bar is filled to 0.4.
void SFLevel::TickEndCounters() {
    const auto dt = static_cast<float>(GetWorld().Time().DeltaTime);
    if (_lost && _reviveCounter > 0) {
        _reviveCounter -= dt;
        if (ui::Image* bar = ReviveCounter.Get()) bar->SetFillAmount(_reviveCounter / ReviveTimeSeconds);
    }
    // the bar also counts down a payout with nothing to double, until the screen moves on by itself
    const bool payoutCountdown = canShowDoubleProfit || (_paidOut && !_offeredDoubling && !_declined && !hasWatchedAd);
    if (payoutCountdown && _doubleProfitCounter > 0) {
        _doubleProfitCounter -= dt;
        if (ui::Image* bar = DoubleProfitCounter.Get()) bar->SetFillAmount(_doubleProfitCounter / doubleProfitCloseTime);
    }
    // an advertisement on screen holds the game, as a phone's advertisement takes the app's focus
    const bool covered = AdOnScreen && AdOnScreen();
    // The time scale is saved only on the change to covered. Saving it on every tick would store
    // the 0 set here, and the game would stay frozen after the advertisement.
    FrameTime& t = GetWorld().Time();
    if (covered && !_heldForAd) {
        _heldForAd = true;
        _heldTimeScale = t.TimeScale;
        t.TimeScale = 0;
    } else if (!covered && _heldForAd) {
        _heldForAd = false;
        t.TimeScale = _heldTimeScale;
    }
}

// ---- the revive offer

void SFLevel::ReviveScreen() {
    World& w = GetWorld();
    w.Time().TimeScale = 1;
    if (_ended && !_lost) return; // a death after the last wave was cleared does not undo the win
    const bool adFree = IsAdFree();
    if (!adFree) {
        Show(TokensButtonGo, true);
        Show(AdButtonGo, TimesRevived == 0);
        Show(SteamTokensButtonGo, false);
    } else {
        Show(AdButtonGo, false);
        if (TimesRevived == 0) {
            Show(FreeReviveButtonGo, true);
            Show(TokensButtonGo, false);
        }
    }
    const bool enough = SFGameData::Tokens >= ReviveTokenCost;
    // No offer has been opened on this path, so LoseScreen sets _lost itself and takes the present
    // moment as the end time.
    if (!enough && TimesRevived == 1) {
        LoseScreen();
        return;
    }
    if (Actor* t = TokensButtonGo.Get())
        if (auto* b = t->GetComponent<ui::Selectable>()) b->SetInteractable(enough);
    Show(reviveScreen, true);
    FocusFirst({FreeReviveButtonGo.Get(), AdButtonGo.Get(), TokensButtonGo.Get()});
    // The timeout and the skip button share ReviveSkipped; Revive cancels this call when the
    // player accepts.
    Invoke("ReviveSkipped", ReviveTimeSeconds);
    _reviveCounter = ReviveTimeSeconds;
    if (ui::Image* bar = ReviveCounter.Get()) bar->SetFillAmount(1);
    ++_reviveOffers;
    StopPlayer();
    _lost = true;
    // Keeps the first opening time if the screen is opened again before the offer is settled, so
    // the whole wait is left out of the completion time.
    if (_offerOpenedAt < 0) _offerOpenedAt = Now();
}

void SFLevel::ReviveAds() {
    RewardedAd([self = Ref<SFLevel>(this)] {
        if (SFLevel* l = self.Get()) l->Revive();
    });
}

// Revive is handed over as a callback and not called here. The SpendTokens hook, when set, takes
// the place of the tokens manager.
void SFLevel::ReviveTokens() {
    auto revive = [self = Ref<SFLevel>(this)] {
        if (SFLevel* l = self.Get()) l->Revive();
    };
    if (SpendTokens) SpendTokens(ReviveTokenCost, revive);
    else SFTokensManager::SpendTokens(ReviveTokenCost, revive);
}

void SFLevel::ReviveAdOrToken() {
    auto revive = [self = Ref<SFLevel>(this)] {
        if (SFLevel* l = self.Get()) l->Revive();
    };
    // The price here is a single token, not ReviveTokenCost; with no tokens the same button falls
    // back to an advertisement.
    if (SFGameData::Tokens >= 1) {
        if (SpendTokens) SpendTokens(1, revive);
        else SFTokensManager::SpendTokens(1, revive);
    } else {
        RewardedAd(revive);
    }
}

void SFLevel::Revive() {
    // a reward that arrives after the offer ran out revives nobody
    if (!_lost || _paidOut || _evaluated) return;
    CancelInvoke("LoseScreen");
    // Left pending, this timeout could fire during a second offer after another death and end it
    // early.
    CancelInvoke("ReviveSkipped");
    SFLevelSelection::ConsecutiveAdsSkipped = 0;
    _lost = false;
    _reviveCounter = 0;
    // Takes back the end-of-run time score and clears it, so that a second revive cannot subtract
    // the same amount again.
    Score -= EndTimeScore;
    EndTimeScore = 0;
    if (Animator* a = Anim.Get()) a->SetTrigger("Revive");
    FindPlayer();
    if (SFLevelPlayer* p = _player.Get()) p->Revive();
    TimesRevived += 1;
    Show(reviveScreen, false);
    // the time the offer stood open does not count against the completion times
    if (_offerOpenedAt >= 0 && _startTime >= 0) _startTime += Now() - _offerOpenedAt;
    // Marks that no offer is open, so the next death records its own opening time. With a start at
    // 10, an offer at 70 and a revive at 78, the start has just moved to 18, and a finish at 100
    // counts as 82.
    _offerOpenedAt = -1;
}

// Counts towards the interstitial pacing apart from the doubling offer, so one lost run that
// refuses both adds 2.
void SFLevel::ReviveSkipped() {
    if (!_lost || _paidOut) return;
    CancelInvoke("ReviveSkipped"); // a skip button ends the offer before its time
    _reviveCounter = 0;
    SFLevelSelection::ConsecutiveAdsSkipped += 1;
    LoseScreen();
}

void SFLevel::LoseScreen() {
    World& w = GetWorld();
    w.Time().TimeScale = 1;
    if (_ended && !_lost) return;
    _lost = true;
    // An offer opened at 70 that runs out at 80 gives an end time of 70. This must be read before
    // the next line clears the opening time.
    _endTime = _offerOpenedAt >= 0 ? _offerOpenedAt : Now(); // the clock stood still behind the offer
    _offerOpenedAt = -1;
    CancelInvoke("LoseScreen");
    if (!hasWatchedAd) OpenDoubleProfitsCanvas();
}

// ---- the payout and the doubling offer

void SFLevel::OpenDoubleProfitsCanvas() {
    if (_paidOut) return; // a run pays out once (a win followed by a death schedules both ways)
    _paidOut = true;
    StopPlayer();
    if (_lost) Show(reviveScreen, false);
    Show(doubleProfitCanvas, true);
    const std::int32_t credits = SFPlayer::creditsGained;
    if (ui::Text* t = creditsText.Get()) t->SetText(std::to_string(credits));
    // Paid before any doubling is offered, so declining, or a reward that never comes, costs the
    // player nothing already earned.
    PayCredits(credits);
    if (ui::Button* close = closeDoubleProfitsCanvasBtn.Get()) {
        close->onClick.ClearCalls();
        // While the offer is open, closing means declining; DoubleCreditsAdCallback rebinds the
        // same button to FinishLevel.
        close->onClick.SetOnly([self = Ref<SFLevel>(this)] {
            if (SFLevel* l = self.Get()) l->SkipButtonClickBeforeAd();
        });
    }
    if (!hasWatchedAd) {
        const bool adFree = IsAdFree();
        // no advertisement to double nothing: the screen only shows the payout and moves on
        _offeredDoubling = credits > 0;
        // canShowDoubleProfit is true only while the offer is open, whereas _offeredDoubling keeps
        // its value afterwards. SkipButtonClickBeforeAd needs the latter to tell a refused offer
        // from a payout of 0, which is not a skip.
        canShowDoubleProfit = _offeredDoubling;
        Show(watchAdBtn, _offeredDoubling && !adFree);
        Show(freeDoubleProfitBtn, _offeredDoubling && adFree);
        Show(tokenDoubleBtn, false);
        Show(doubleProfitsText, _offeredDoubling);
        // Scheduled even when there is nothing to double, so the screen moves on without a click.
        Invoke("SkipButtonClickBeforeAd", doubleProfitCloseTime);
        _doubleProfitCounter = doubleProfitCloseTime;
        if (ui::Image* bar = DoubleProfitCounter.Get()) bar->SetFillAmount(1);
    }
    FocusFirst({freeDoubleProfitBtn.Get(), watchAdBtn.Get(),
                closeDoubleProfitsCanvasBtn.Get() ? &closeDoubleProfitsCanvasBtn->GetActor() : nullptr});
}

// Leaves the offer open until the reward arrives, since DoubleCreditsAdCallback refuses to pay
// once canShowDoubleProfit is false. The advertisement button goes first, so it cannot be pressed
// again meanwhile.
void SFLevel::WatchAdOrSpendTokens() {
    if (!canShowDoubleProfit) return;
    Show(watchAdBtn, false);
    RewardedAd([self = Ref<SFLevel>(this)] {
        if (SFLevel* l = self.Get()) l->DoubleCreditsAdCallback();
    });
    // the close button is next in line while the advertisement button is gone
    FocusFirst({closeDoubleProfitsCanvasBtn.Get() ? &closeDoubleProfitsCanvasBtn->GetActor() : nullptr});
}

void SFLevel::DoubleCreditsAdCallback() {
    // only while the offer is open: a reward arriving after it was declined pays nothing
    if (!canShowDoubleProfit || hasWatchedAd) return;
    Show(doubleProfitsText, false);
    Show(tokenDoubleBtn, false);
    Show(freeDoubleProfitBtn, false);
    Show(watchAdBtn, false);
    SFLevelSelection::ConsecutiveAdsSkipped = 0;
    if (ui::Image* bar = DoubleProfitCounter.Get()) bar->SetFillAmount(1);
    hasWatchedAd = true;
    canShowDoubleProfit = false;
    // the payout again, not the count now: coins the magnet still pulls in behind the payout screen were not paid
    const std::int32_t credits = _creditsPaid;
    // With 120 paid at first, this adds another 120 to the stored credits and the text shows 240.
    PayCredits(credits);
    if (ui::Text* t = creditsText.Get()) t->SetText(std::to_string(math::SaturatingAdd(credits, credits)));
    if (ui::Button* close = closeDoubleProfitsCanvasBtn.Get()) {
        close->onClick.ClearCalls();
        close->onClick.SetOnly([self = Ref<SFLevel>(this)] {
            if (SFLevel* l = self.Get()) l->FinishLevel();
        });
    }
    // Without this the timeout would still run the decline path and could show an interstitial to
    // a player who has just watched an advertisement.
    CancelInvoke("SkipButtonClickBeforeAd");
    Invoke("CloseDoubleProfitsCanvas", 1);
    // Leaves the doubled amount on screen for a moment. The close button may call FinishLevel
    // sooner, which then cancels this call.
    Invoke("FinishLevel", 1);
}

void SFLevel::CloseDoubleProfitsCanvas() {
    Show(doubleProfitCanvas, false);
}

void SFLevel::SkipButtonClickBeforeAd() {
    // Button and timeout both land here; _declined lets only the first one through, so a skip is
    // counted once and the level ends once.
    if (!_paidOut || _declined || _evaluated) return;
    _declined = true;
    canShowDoubleProfit = false;
    CancelInvoke("SkipButtonClickBeforeAd");
    Show(doubleProfitCanvas, false);
    // Counted before the check below, so the present skip can be the one that makes an
    // interstitial due.
    if (!hasWatchedAd && _offeredDoubling) SFLevelSelection::ConsecutiveAdsSkipped += 1;
    if (InterstitialDue(SFLevelSelection::CurrentLevel, IsAdFree())) {
        if (AdsManager* m = Ads()) m->ShowInterstitial();
    }
    if (_lost) LoseScreenAfterAd();
    else FinishLevel();
}

// Serves wins and also lost runs whose credits were doubled; the latter turn to LoseScreenAfterAd
// for the lose animation. _evaluated, set in EndLevelStats, stops a second pass.
void SFLevel::FinishLevel() {
    if (_evaluated) return;
    CancelInvoke("FinishLevel");
    if (_lost) {
        if (ui::Button* b = unpauseBtn.Get()) b->GetActor().SetActive(false);
        Show(doubleProfitCanvas, false);
        LoseScreenAfterAd();
        return;
    }
    Show(doubleProfitCanvas, false);
    if (Animator* a = Anim.Get()) a->SetTrigger("LevelEnd");
    EndLevelStats();
    if (ui::Button* b = unpauseBtn.Get()) b->GetActor().SetActive(false);
}

void SFLevel::LoseScreenAfterAd() {
    if (_evaluated) return;
    // Called by name because MusicSystem is held as a plain Component.
    if (Component* m = MusicSystem.Get()) Ops::Call(*m, "FadeOut");
    GetWorld().Time().TimeScale = 1;
    if (Animator* a = Anim.Get()) a->SetTrigger("Lose");
    EndLevelStats();
}

// ---- the evaluation

void SFLevel::EndLevelStats() {
    // Must run once per run: a second pass would find the stars already held and replace
    // _starsGained with 0.
    if (_evaluated) return;
    _evaluated = true;
    CancelInvoke("ReviveScreen");
    StopPlayer();

    const std::int32_t L = SFLevelSelection::CurrentLevel;
    const std::int32_t d = DifficultyIndex();
    const bool boss = SFLevelSelection::CurrentLevelIsBoss;
    const bool won = !_lost;
    Grid<bool>& grid = StarGrid();
    auto has = [&](int s) { return grid.Get(L, s, d); };
    std::int32_t gained = 0;
    // Returns true only for a star newly earned at this difficulty, so replays add neither to the
    // star total nor to the score bonuses tied to it.
    auto award = [&](int s) {
        if (has(s)) return false;
        grid.Set(true, L, s, d);
        ++gained;
        return true;
    };

    if (!InfiniteMode)
        for (std::size_t i = 0; i < DifficultyIcons.size(); ++i)
            if (Actor* a = DifficultyIcons[i].Get()) a->SetActive(static_cast<std::int32_t>(i) == d);

    // Counts what is still in the waves. Children already being destroyed are left out, since they
    // remain attached for a while.
    std::int32_t left = 0;
    for (const auto& wave : Waves)
        if (const SFWave* wv = wave.Get())
            for (const Transform* c : wv->GetTransform().Children())
                if (!c->GetActor().IsDestroying()) ++left;

    const double elapsed = _endTime - _startTime;
    FindPlayer();
    const SFLevelPlayer* p = _player.Get();
    const bool gotHit = p ? p->WasHit() : false;

    if (won && award(0)) Score = math::SaturatingAdd(Score, TIME_STAR_SCORE);
    // The one star a lost run can earn too. The threshold is half of what is left, rounded down:
    // with 21 left it takes 11 destroyed, and with 20 left also 11.
    if (EnemiesDestroyed > left / 2) award(1);
    if (won) {
        if (EnemiesMissed == 0) award(2);
        // A revive forfeits the time stars on normal levels but not on boss levels. The limits are
        // strict, so finishing in exactly the limit earns nothing.
        const bool timeStars = boss || TimesRevived == 0;
        if (timeStars && CompletionTimeEasy > elapsed) award(3);
        if (timeStars && CompletionTimeHard > elapsed) award(4);
        if (!MissedCoin) award(5);
        // The test for a hit comes first, so award is not even tried after one; the score bonus
        // needs the star to be new.
        if (!gotHit && award(6)) Score = math::SaturatingAdd(Score, NO_HIT_STAR_SCORE);
    }
    OnChangeLanguage();
    SFGameData::Stars = math::SaturatingAdd(SFGameData::Stars, gained);
    _starsGained = gained;

    // Each objective shows one of three states: missing, held before this run, or earned in it. A
    // star beyond the end of _prevStars counts as not held before.
    for (std::size_t s = 0; s < ObjectivesIncomplete.size(); ++s) {
        const bool earned = has(static_cast<int>(s));
        const bool before = s < _prevStars.size() && _prevStars[s];
        Show(ObjectivesIncomplete[s], !earned);
        if (s < ObjectivesComplete.size()) Show(ObjectivesComplete[s], earned && before);
        if (s < ObjectivesCompleteNow.size()) Show(ObjectivesCompleteNow[s], earned && !before);
    }

    if (won) {
        (boss ? SFGameData::BossFinished : SFGameData::LevelFinished).Set(true, L);
        SFQuestManager::FinishedLevel();
    }
    // stars and the finished flag are progress: keep them even if the app closes on this screen
    SFSaveManager::WriteSaveFile();
}

void SFLevel::StarPlaySound(std::int32_t star) {
    // The index comes from the caller, so one outside StarAud is ignored.
    if (star < 0 || static_cast<std::size_t>(star) >= StarAud.size()) return;
    if (AudioSource* src = StarAud[static_cast<std::size_t>(star)].Get())
        src->PlayOneShot(SoundBank::Get(StarSound.empty() ? "Star" : StarSound));
}

void SFLevel::PartsPlay() {
    if (ParticleSystem* p = Parts.Get()) p->Play();
}
