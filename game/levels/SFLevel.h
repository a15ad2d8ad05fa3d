#pragma once
// The controller of a level scene, the main loop of play: prepares the level from the choices made on the
// map, runs the waves one after another (campaign) or draws them from tiers of growing strength (endless),
// scales each wave's enemies, hands out power-up drops, shows score, wave and energy, handles pause, restart
// and leaving, and detects the win. Enemies, spawners and the player report to it.
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Actor.h"
#include "engine/ui/Canvas.h"
#include "engine/render/Particles.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "game/levels/NumberList.h"
#include "game/levels/SFE_LevelEditorLevelInstance.h"
#include "game/levels/SFWave.h"

class SFLevelPlayer;
namespace orlivane::ads {
class AdsManager;
}

struct WaveTier {
    std::vector<engine::Ref<SFWave>> Waves; // templates
};

class SFLevel final : public engine::Component {
public:
    // ---- the hand-over from the level map; lives for the whole run
    static inline std::shared_ptr<const SFE_LevelEditorLevelInstance> LevelInstance;
    static inline bool MissedCoin = false;
    static inline std::int32_t Difficulty = 0;
    // A background template (its actor carries the scene presentation's background description).
    static inline engine::Ref<engine::Actor> LevelBackground;
    // Sound name; consumed at level start.
    static inline std::string LevelMusic;

    static constexpr std::int32_t ENERGY_RESTART_COST = 10;

    // ---- set up in the scene
    NumberList CreditMultiplierList, HPMultiplierList, AttacksMultiplierList, PowerUpAmountList;
    NumberList CompletionTimeEasyList, CompletionTimeEasyListBoss;
    NumberList CompletionTimeHardList, CompletionTimeHardListBoss;
    std::vector<engine::Ref<SFWave>> Waves;
    bool InfiniteMode = false;
    std::vector<WaveTier> WavesTiers;
    engine::Ref<engine::Animator> Anim;
    engine::Ref<engine::ui::Canvas> Canv;
    engine::Ref<engine::ui::Text> ScoreText, WaveNumberText;
    engine::Ref<engine::ui::Text> EnergyText, EnergyTimerText, EnergyCostText;
    engine::Ref<engine::ui::Text> ReviveCoinsTxt;
    // The scene's music player (named operations "FadeOut", "FadeOutSlow", "FadeOutFast").
    engine::Ref<engine::Component> MusicSystem;
    std::vector<engine::Ref<engine::Actor>> DifficultyIcons;

    // ---- run-time values and tuning
    float CreditMultiplier = 1, HPMultiplier = 1, AttacksMultiplier = 1;
    float CompletionTimeEasy = 120, CompletionTimeHard = 40;
    std::int32_t CurrentWave = 0;
    std::int32_t Score = 0;
    std::int32_t EndTimeScore = 0;
    std::int32_t TimesRevived = 0, MaxRevives = 2, ReviveTokenCost = 2;
    std::int32_t EnemiesDestroyed = 0, EnemiesMissed = 0;
    float HPMultiplierPerWave = 1.1f, AttackMultiplierPerWave = 1.1f;
    std::int32_t WavesPerTier = 10;
    std::array<float, 3> DiffHPMultiplier{1, 6, 24};
    std::array<float, 3> DiffAttackMultiplier{1, 6, 12};
    std::array<float, 3> DiffBossHPMultiplier{1, 2, 4};
    std::array<float, 3> DiffBossAttackMultiplier{1, 2, 4};
    std::array<float, 3> DiffTimeEasy{0, 10, 30};
    std::array<float, 3> DiffTimeHard{0, 5, 15};
    std::int32_t SuperPowerups = 1;
    engine::Ref<SFLevelPlayer> _player;
    std::string _gotoScene;
    std::array<bool, 8> _prevStars{};

    // Prepares the level from the map's choices and schedules the first wave; runs on the first frame.
    void LevelStart();

    // ---- operations bound to animations, buttons and delayed calls
    void NextWave();
    void SpawnWave();
    void ApplyMultipliers();
    void DistributePowerUps();
    void GoToScene();
    void GoToLevelSelection();
    void RestartLevel();
    void UnPause();
    void Pause();
    // A panel opened over the pause screen (the options): the pause key closes it, and returns true, before
    // a second press resumes play.
    std::function<bool()> CloseOverlay;
    void ShowWatchEnergyPopUp();
    void ShowEnergyVideo();
    // The same offer from a screen without a level (the level list): `granted` runs once the energy is in.
    static void OfferEnergy(std::function<void()> granted);
    void OnChangeLanguage();
    std::int32_t GetCurrentTier() const { return _currentTier; }
    void RefreshEnergyDisplay();
    // The interface's pause button: the player pauses the game (or, without one, the level itself).
    void PauseButton();

    // ---- the level's end: revive offer, payout with the doubling offer, interstitial pacing and stars
    engine::Ref<engine::Actor> reviveScreen;
    engine::Ref<engine::ui::Image> ReviveCounter;
    float ReviveTimeSeconds = 7;
    engine::Ref<engine::Actor> AdButtonGo, TokensButtonGo, FreeReviveButtonGo, SteamTokensButtonGo;
    engine::Ref<engine::Actor> doubleProfitCanvas;
    engine::Ref<engine::ui::Text> creditsText;
    engine::Ref<engine::Actor> watchAdBtn, tokenDoubleBtn, freeDoubleProfitBtn;
    engine::Ref<engine::Actor> doubleProfitsText;
    engine::Ref<engine::ui::Button> closeDoubleProfitsCanvasBtn;
    engine::Ref<engine::ui::Image> DoubleProfitCounter;
    float doubleProfitCloseTime = 7;
    bool canShowDoubleProfit = false;
    bool hasWatchedAd = false;
    engine::Ref<engine::ui::Button> unpauseBtn;
    std::vector<engine::Ref<engine::Actor>> ObjectivesIncomplete, ObjectivesComplete, ObjectivesCompleteNow;
    std::vector<engine::Ref<engine::AudioSource>> StarAud;
    std::string StarSound;
    engine::Ref<engine::ParticleSystem> Parts;

    static constexpr std::int32_t TIME_STAR_SCORE = 1000, NO_HIT_STAR_SCORE = 5000;
    static constexpr std::int32_t INTERSTITIAL_MIN_LEVEL = 4, INTERSTITIAL_SKIPS = 5;

    void ReviveScreen();
    void ReviveAds();
    void ReviveTokens();
    void ReviveAdOrToken();
    void Revive();
    void ReviveSkipped();
    void LoseScreen();
    void OpenDoubleProfitsCanvas();
    void WatchAdOrSpendTokens();
    void DoubleCreditsAdCallback();
    void SkipButtonClickBeforeAd();
    void CloseDoubleProfitsCanvas();
    void FinishLevel();
    void LoseScreenAfterAd();
    void EndLevelStats();
    void StarPlaySound(std::int32_t star);
    void PartsPlay();

    // The player may skip advertisements (a running no-ads subscription).
    static bool IsAdFree();
    // The interstitial rule after a declined doubling offer.
    static bool InterstitialDue(std::int32_t level, bool adFree);

    // What the end flow has done in this scene, for the report and the interface.
    bool ReviveOfferOpen() const { return _lost && _reviveCounter > 0 && IsInvoking("ReviveSkipped"); }
    bool DoublingOfferOpen() const { return canShowDoubleProfit; }
    bool Evaluated() const { return _evaluated; }
    std::int32_t StarsGained() const { return _starsGained; }
    std::int32_t CreditsPaid() const { return _creditsPaid; }
    std::int32_t AdsShown() const { return _adsShown; }
    float ReviveSecondsLeft() const { return _reviveCounter; }
    float DoubleProfitSecondsLeft() const { return _doubleProfitCounter; }
    std::int32_t ReviveOffers() const { return _reviveOffers; }
    bool PayoutOpened() const { return _paidOut; }
    // The star grid of this level and difficulty after the run.
    std::array<bool, 8> StarsNow() const;

    // The energy pop-up of a restart without energy; the dialog layer supplies it (description text key
    // and amount, and what "yes" does).
    static inline std::function<void(const std::string& textKey, std::int32_t amount, std::function<void()> yes)>
        ShowEnergyPopUp;
    static inline std::function<void()> CloseEnergyPopUp;
    // An advertisement covers the screen; the level holds its clock meanwhile.
    static inline std::function<bool()> AdOnScreen;
    // A rewarded advertisement when there is no ads manager; runs `done` once watched.
    static inline std::function<void(std::function<void()> done)> ShowRewardedAd;
    // Spends tokens through the token manager and runs `spent` when that succeeded.
    static inline std::function<void(std::int32_t tokens, std::function<void()> spent)> SpendTokens;

    // ---- what the runtime has done, for the report and the interface
    bool HasEnded() const { return _ended; }
    bool IsLost() const { return _lost; }
    void SetLost(bool lost) { _lost = lost; }
    double StartTime() const { return _startTime; }
    double EndTime() const { return _endTime; }
    double LevelClockStart() const { return _levelClock; }
    SFWave* CurrentWaveActor() const;
    std::int32_t WaveCount() const;
    std::int32_t TierWave() const { return _tierWave; }
    float CurrentHPMultiplier() const { return _currentHPMultiplier; }
    float CurrentAttackMultiplier() const { return _currentAttackMultiplier; }
    // Game time (seconds since the level's first frame) of each wave's "NextWave", SpawnWave and clearing.
    struct WaveTimes {
        double next = -1, spawn = -1, cleared = -1;
    };
    const std::vector<WaveTimes>& WaveTimeline() const { return _waveTimes; }

    // The level of the active scene, or nullptr.
    static SFLevel* Find(engine::World& world);

    void Digest(engine::Hasher& h) const override;

protected:
    void Created() override;
    void Start() override;
    void Update() override;
    void Destroyed() override;

private:
    void FindPlayer();
    void PickSuperPowerups();
    void BalancePowerUps();
    void FinishDueUpgrades();
    void WaveCleared(std::size_t index);
    double Now() const;
    void StopPlayer();
    void PayCredits(std::int32_t credits);
    orlivane::ads::AdsManager* Ads();
    void RewardedAd(std::function<void()> watched, std::function<void()> failed = {});
    static void RewardedAdWith(orlivane::ads::AdsManager* m, std::function<void()> watched, std::function<void()> failed);
    // One token for the energy, or without tokens a rewarded advertisement shown by `ad`.
    using AdShow = std::function<void(std::function<void()> watched, std::function<void()> failed)>;
    static void BuyEnergy(const AdShow& ad, std::function<void()> granted);
    void FocusFirst(std::initializer_list<engine::Actor*> candidates);
    void TickEndCounters();

    double _startTime = -1, _endTime = -1;
    double _levelClock = -1;
    bool _ended = false, _lost = false;
    double _lastEnergyCalcTime = 0;
    engine::Ref<SFWave> _currentWave;
    std::int32_t _currentTier = 0, _tierWave = 0;
    float _currentHPMultiplier = 1, _currentAttackMultiplier = 1;
    std::vector<WaveTimes> _waveTimes;
    std::uint32_t _languageSubscription = 0;
    std::int32_t _shownScore = -1;
    float _reviveCounter = 0, _doubleProfitCounter = 0;
    bool _evaluated = false, _paidOut = false, _declined = false;
    bool _heldForAd = false;
    // game time the revive offer opened at; the level's clock stands still until the player is back
    double _offerOpenedAt = -1;
    // the payout came with a doubling offer (there was something to double)
    bool _offeredDoubling = false;
    double _heldTimeScale = 1;
    std::int32_t _reviveOffers = 0;
    std::int32_t _starsGained = 0, _creditsPaid = 0, _adsShown = 0;
    std::uint32_t _adsSubscription = 0;
    engine::Ref<engine::Component> _adsManager;
};
