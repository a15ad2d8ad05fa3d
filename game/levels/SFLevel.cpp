/*
 * Runs a level as a chain of delayed and animation-driven calls. LevelStart settles multipliers,
 * time limits and power-up budgets, then schedules NextWave, which prepares a wave while it is
 * still switched off. The announcement animation, or NextWave itself when there is no animator,
 * leads to SpawnWave, which switches the wave on and schedules drops and multipliers. Update
 * watches for the wave to be cleared, advances the counters and schedules the following NextWave,
 * or settles the win after the last campaign wave. The remaining code covers pause, leaving,
 * restart and buying energy.
 */
#include "game/levels/SFLevel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Clock.h"
#include "engine/core/Hash.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/combat/enemies/SFEnemyHP.h"
#include "game/combat/enemies/SFEnemyIntro.h"
#include "game/levels/SFLevelPlayer.h"
#include "game/localisation/TranslationManager.h"
#include "game/progression/SFLevelSelection.h"
#include "game/progression/SFTokensManager.h"
#include "game/shell/TPopUpManager.h"
#include "game/shop/AdsManager.h"
#include "game/state/SFEnergyManager.h"
#include "game/state/SFGameData.h"
#include "game/state/SFSaveManager.h"

using namespace engine;
using orlivane::translation::TranslationManager;

namespace {

// Makes these methods callable by name. Invoke("NextWave", ...), the two delayed calls in
// SpawnWave and the player's "EnablePause" use such names, so renaming an entry means changing its
// callers and the scene's animations too.
const bool kOps = [] {
    Ops::Register<SFLevel>("NextWave", &SFLevel::NextWave);
    Ops::Register<SFLevel>("SpawnWave", &SFLevel::SpawnWave);
    Ops::Register<SFLevel>("ApplyMultipliers", &SFLevel::ApplyMultipliers);
    Ops::Register<SFLevel>("DistributePowerUps", &SFLevel::DistributePowerUps);
    Ops::Register<SFLevel>("GoToScene", &SFLevel::GoToScene);
    Ops::Register<SFLevel>("GoToLevelSelection", &SFLevel::GoToLevelSelection);
    Ops::Register<SFLevel>("RestartLevel", &SFLevel::RestartLevel);
    Ops::Register<SFLevel>("UnPause", &SFLevel::UnPause);
    Ops::Register<SFLevel>("Pause", &SFLevel::Pause);
    Ops::Register<SFLevel>("PauseButton", &SFLevel::PauseButton);
    Ops::Register<SFLevel>("ShowEnergyVideo", &SFLevel::ShowEnergyVideo);
    Ops::Register<SFLevel>("OnChangeLanguage", &SFLevel::OnChangeLanguage);
    Ops::Register<SFLevelPlayer>("EnablePause", &SFLevelPlayer::EnablePause);
    return true;
}();

constexpr const char* kInfiniteScene = "InfiniteMode";

// Clamped because the result indexes the three-element Diff arrays; a Difficulty of 5 is treated
// as 2.
std::int32_t DifficultyIndex() {
    return std::clamp(SFLevel::Difficulty, 0, 2);
}

// An empty list means the scene sets no values, so the fallback applies.
float ListOr(const NumberList& list, std::int32_t level, float fallback) {
    return list.Numbers.empty() ? fallback : list.Clamped(level);
}

AudioSource* MusicSource(World& w) {
    Actor* a = w.FindActor("Music");
    return a ? a->GetComponent<AudioSource>() : nullptr;
}

void PlayMusic(World& w, const std::string& clip) {
    AudioSource* src = MusicSource(w);
    if (!src) return;
    src->SetClip(SoundBank::Get(clip));
    src->SetLoop(true);
    src->Play();
}

void Save() {
    SFSaveManager::WriteSaveFile();
}

} // namespace

SFLevel* SFLevel::Find(World& world) {
    return world.FindFirst<SFLevel>(true);
}

SFLevelPlayer* SFLevelPlayer::Find(World& world) {
    Actor* a = world.FindWithTag(kTag);
    return a ? a->GetComponent<SFLevelPlayer>() : nullptr;
}

double SFLevel::Now() const {
    return GetWorld().Time().GameTime;
}

// Callers must expect nullptr: in endless mode there is no wave between clearing one and the next
// NextWave, and in the campaign the index may be out of range or the entry empty.
SFWave* SFLevel::CurrentWaveActor() const {
    if (InfiniteMode) return _currentWave.Get();
    if (CurrentWave < 0 || static_cast<std::size_t>(CurrentWave) >= Waves.size()) return nullptr;
    return Waves[static_cast<std::size_t>(CurrentWave)].Get();
}

std::int32_t SFLevel::WaveCount() const {
    return InfiniteMode ? -1 : static_cast<std::int32_t>(Waves.size());
}

void SFLevel::Created() {
    // The handler holds a Ref and checks it on each call, and the returned handle is kept so that
    // Destroyed can remove the subscription.
    _languageSubscription = TranslationManager::Instance().LanguageChangedEvent.Add(
        [self = Ref<SFLevel>(this)] {
            if (SFLevel* l = self.Get()) l->OnChangeLanguage();
        });
}

void SFLevel::Destroyed() {
    TranslationManager::Instance().LanguageChangedEvent.Remove(_languageSubscription);
    if (auto* m = dynamic_cast<orlivane::ads::AdsManager*>(_adsManager.Get())) m->ShowingAd.Remove(_adsSubscription);
    // If the level goes away while an advertisement holds the clock, nothing else here would give
    // the world its earlier time scale back.
    if (_heldForAd) GetWorld().Time().TimeScale = _heldTimeScale;
}

// Looks the player up again only when the cached reference is empty, so it is cheap to call before
// every wave.
void SFLevel::FindPlayer() {
    if (!_player.Get()) _player = SFLevelPlayer::Find(GetWorld());
}

void SFLevel::PickSuperPowerups() {
    const float r = GameRandom().Value() + 1.0f;
    SuperPowerups = math::RoundToInt(r);
    SuperPowerups = std::min<std::int32_t>(SuperPowerups, static_cast<std::int32_t>(Waves.size()));
    int draws = 0;
    while (SuperPowerups > 0) {
        // Draws that hit an empty entry or an already marked wave are wasted; the limit ends the
        // loop when too few usable waves exist.
        if (draws++ >= 100) {
            SuperPowerups = 0;
            break;
        }
        // Keeps the index below the size even for a draw of 1: with five waves, 0.9999 * 5 floors
        // to 4.
        const float v = std::min(std::max(GameRandom().Value(), 0.0f), 0.9999f);
        const auto i = static_cast<std::size_t>(std::floor(v * static_cast<float>(Waves.size())));
        SFWave* w = Waves[i].Get();
        if (w && !w->SuperPowerup) {
            w->SuperPowerup = true;
            --SuperPowerups;
        }
    }
}

// Shifts the waves' power-up ranges until their sum matches the level's budget. Three waves with a
// range of 1 to 1 and a budget of 5 start at a sum of 3; the first walk raises the first and
// second wave to 2 to 2 and stops there. Minimum and maximum move together, so the width of a
// range is kept.
void SFLevel::BalancePowerUps() {
    const std::int32_t level = SFLevelSelection::CurrentLevel;
    if (!PowerUpAmountList.Has(level)) {
        log::Error("level ", level, ": no power-up budget in the number lists; the waves keep their own");
        return;
    }
    const std::int32_t target = math::TruncToInt(PowerUpAmountList.Numbers[static_cast<std::size_t>(level)]);
    // A wave counts as the midpoint of its range in whole numbers: 1 to 2 counts as 3 / 2 = 1, and
    // 2 to 3 as 5 / 2 = 2.
    auto guaranteed = [](const SFWave& w) {
        return (math::TruncToInt(w.MinPowerups) + math::TruncToInt(w.MaxPowerups)) / 2;
    };
    std::int32_t sum = 0;
    for (const auto& w : Waves)
        if (w.Get()) sum += guaranteed(*w);
    // One step per wave and walk, from the first wave, until the budget is met or nothing can change.
    while (sum != target) {
        bool changed = false;
        for (const auto& ref : Waves) {
            SFWave* w = ref.Get();
            if (!w) continue;
            const std::int32_t before = guaranteed(*w);
            if (sum < target) {
                w->MinPowerups += 1;
                w->MaxPowerups += 1;
            } else if (w->MinPowerups > 0) {
                w->MinPowerups -= 1;
                w->MaxPowerups -= 1;
            } else {
                continue;
            }
            changed = true;
            // Adds the measured difference instead of assuming one, because truncating fractional
            // ranges can leave a wave's count unchanged after a step.
            sum += guaranteed(*w) - before;
            if (sum == target) break;
        }
        // Reached when no wave can be lowered further, or no entry holds a wave; without this exit
        // the outer loop would not end.
        if (!changed) break;
    }
}

// Completes upgrades whose finishing time has passed, for the active ship and weapon only. A
// timestamp of 0 means nothing is pending, and it is reset together with raising the level, so a
// later call does not count the same upgrade twice. Set takes the value first, then the indices.
void SFLevel::FinishDueUpgrades() {
    const Ticks now = UtcNow();
    const std::int32_t ship = SFGameData::ActiveShip, weapon = SFGameData::ActiveWeapon;
    for (int s = 0; s < SFGameData::SHIP_UPGRADE_SLOTS; ++s) {
        const std::int64_t ts = SFGameData::ShipsUpgradesTimestamps.Get(ship, s);
        if (ts > 0 && ts <= now) {
            SFGameData::ShipsUpgradesTimestamps.Set(0, ship, s);
            SFGameData::ShipsUpgrades.Set(SFGameData::ShipsUpgrades.Get(ship, s) + 1, ship, s);
        }
    }
    for (int s = 0; s < SFGameData::WEAPON_UPGRADE_SLOTS; ++s) {
        const std::int64_t ts = SFGameData::WeaponsUpgradesTimestamps.Get(weapon, s);
        if (ts > 0 && ts <= now) {
            SFGameData::WeaponsUpgradesTimestamps.Set(0, weapon, s);
            SFGameData::WeaponsUpgrades.Set(SFGameData::WeaponsUpgrades.Get(weapon, s) + 1, weapon, s);
        }
    }
}

void SFLevel::Start() {
    LevelStart();
}

void SFLevel::LevelStart() {
    World& w = GetWorld();
    // Reference point for the wave timeline; _startTime, used for the time score, is set later by
    // the first NextWave.
    _levelClock = Now();
    if (Animator* a = Anim.Get(); a && InfiniteMode) a->SetBool("Infinite", true);
    if (InfiniteMode) {
        if (WavesTiers.empty() || WavesTiers.front().Waves.empty())
            log::Error("endless mode: no tier with a wave template; nothing will spawn");
    } else if (Waves.empty()) {
        log::Error("level ", SFLevelSelection::CurrentLevel, " has no waves");
    }

    PickSuperPowerups();
    // Endless mode takes its waves from the tiers, so there is no fixed list to balance.
    if (!InfiniteMode) BalancePowerUps();

    if (ui::Canvas* c = Canv.Get(); c && !c->worldCamera.Get()) c->worldCamera = Camera::Main(w);
    SFLevelSelection::TotalLevelsPlayed += 1;

    const std::int32_t L = SFLevelSelection::CurrentLevel;
    const std::int32_t d = DifficultyIndex();
    const bool boss = SFLevelSelection::CurrentLevelIsBoss;
    CreditMultiplier = ListOr(CreditMultiplierList, L, 1);
    HPMultiplier = ListOr(HPMultiplierList, L, 1);
    AttacksMultiplier = ListOr(AttacksMultiplierList, L, 1);
    const float df = static_cast<float>(d);
    float easy = ListOr(boss ? CompletionTimeEasyListBoss : CompletionTimeEasyList, L, 120);
    float hard = ListOr(boss ? CompletionTimeHardListBoss : CompletionTimeHardList, L, 40);
    // Boss limits grow with difficulty while ordinary ones shrink. With the fallbacks of 120 and
    // 40, difficulty 2 gives a boss 120 * 5 = 600 and 40 * 3.5 = 140 seconds, and an ordinary
    // level 120 - 30 = 90 and 40 - 15 = 25.
    if (boss) {
        easy *= 2 * df + 1;
        hard *= 1.25f * df + 1;
    } else {
        easy -= DiffTimeEasy[static_cast<std::size_t>(d)];
        hard -= DiffTimeHard[static_cast<std::size_t>(d)];
    }
    CompletionTimeEasy = easy;
    CompletionTimeHard = hard;

    if (!LevelMusic.empty()) {
        PlayMusic(w, LevelMusic);
        // LevelMusic is static and outlives the scene; left filled, it would start again in a
        // later level that was given no music.
        LevelMusic.clear();
    }
    // Snapshot of the stars held before this run, from the boss or the ordinary table at the
    // current difficulty.
    for (int s = 0; s < 8; ++s)
        _prevStars[static_cast<std::size_t>(s)] =
            boss ? SFGameData::BossStar.Get(L, s, d) : SFGameData::LevelStar.Get(L, s, d);

    FindPlayer();
    FinishDueUpgrades();
    MissedCoin = false;
    // The seven seconds before the first wave do not count against the completion time, since
    // _startTime is still -1 until NextWave runs.
    Invoke("NextWave", 7);

    if (ui::Text* t = ReviveCoinsTxt.Get())
        t->SetText(TranslationManager::Instance().GetText("mainmenu_shop_tokens", ReviveTokenCost));
    if (ui::Text* t = EnergyCostText.Get()) t->SetText(log::Cat("x", ENERGY_RESTART_COST));
    _lastEnergyCalcTime = 0;
    RefreshEnergyDisplay();
    OnChangeLanguage();
}

// Prepares the wave that CurrentWave already points to; Update has advanced the counter by the
// time this runs. The wave stays switched off until SpawnWave.
void SFLevel::NextWave() {
    World& w = GetWorld();
    FindPlayer();
    // Set once per level, so later waves keep measuring from the first one.
    if (_startTime == -1) _startTime = Now();
    if (ui::Text* t = WaveNumberText.Get())
        t->SetText(TranslationManager::Instance().GetText("level_wave_count", CurrentWave + 1));
    if (InfiniteMode) {
        // Update normally has destroyed the previous copy and emptied the reference; this covers a
        // call that arrives while a wave still exists.
        if (SFWave* prev = _currentWave.Get()) w.Destroy(&prev->GetActor());
        _currentWave = nullptr;
        const auto tier = static_cast<std::size_t>(std::max(_currentTier, 0));
        if (tier < WavesTiers.size() && !WavesTiers[tier].Waves.empty()) {
            const auto& list = WavesTiers[tier].Waves;
            const SFWave* tpl = list[static_cast<std::size_t>(GameRandom().Index(static_cast<int>(list.size())))].Get();
            if (tpl) {
                Actor* copy = w.Instantiate(tpl->GetActor());
                // The copy is switched off so that its enemies wait for SpawnWave, like the
                // campaign's waves.
                copy->SetActive(false);
                _currentWave = copy->GetComponent<SFWave>();
            }
        }
        if (SFWave* cw = _currentWave.Get()) cw->InitializeEnemies();
    } else if (SFWave* cw = CurrentWaveActor()) {
        cw->InitializeEnemies();
    }
    const auto index = static_cast<std::size_t>(std::max(CurrentWave, 0));
    if (_waveTimes.size() <= index) _waveTimes.resize(index + 1);
    _waveTimes[index].next = Now() - _levelClock;

    // With an animator, SpawnWave is left to the announcement, which reaches it as a registered
    // operation.
    if (Animator* a = Anim.Get()) a->SetTrigger("WaveAnnounce");
    else SpawnWave(); // no announcement to wait for
    if (SFLevelPlayer* p = _player.Get()) {
        p->UpdatePlayerInfiniteArrow();
        p->DisablePause();
        p->Invoke("EnablePause", 2);
    }
}

// Switches the prepared wave on. The two delayed calls look the current wave up again when they
// run, so they do nothing if it is gone by then.
void SFLevel::SpawnWave() {
    SFWave* cw = CurrentWaveActor();
    if (!cw) return;
    cw->GetActor().SetActive(true);
    Invoke("DistributePowerUps", 0.1f);
    Invoke("ApplyMultipliers", 0.1f);
    const auto index = static_cast<std::size_t>(std::max(CurrentWave, 0));
    if (_waveTimes.size() <= index) _waveTimes.resize(index + 1);
    // A repeated call keeps the first spawn time; negative means not yet recorded.
    if (_waveTimes[index].spawn < 0) _waveTimes[index].spawn = Now() - _levelClock;
}

// Scales the current wave's enemies in place, so it must run once per wave: a second call would
// multiply the already scaled health and speed again. For an ordinary campaign level at difficulty
// 1, with the wave and level factors at 1, health of 100 becomes 600.
void SFLevel::ApplyMultipliers() {
    SFWave* w = CurrentWaveActor();
    if (!w) return;
    float hp, atk, speed;
    if (InfiniteMode) {
        hp = _currentHPMultiplier;
        atk = _currentAttackMultiplier;
        speed = 1;
    } else {
        const auto d = static_cast<std::size_t>(DifficultyIndex());
        const bool boss = SFLevelSelection::CurrentLevelIsBoss;
        hp = w->HPMultiplier * (boss ? DiffBossHPMultiplier : DiffHPMultiplier)[d] * HPMultiplier;
        atk = w->AttacksMultiplier * (boss ? DiffBossAttackMultiplier : DiffAttackMultiplier)[d] * AttacksMultiplier;
        speed = w->SpeedMultiplier;
    }
    // Attack strength is not written to the enemies; the player takes correspondingly more damage
    // instead.
    if (SFLevelPlayer* p = _player.Get()) p->DamageReceivedMultiplier = atk;
    std::vector<SFEnemyHP*> hps;
    w->GetActor().GetComponentsInChildren<SFEnemyHP>(hps, !InfiniteMode);
    for (SFEnemyHP* e : hps) e->HP *= hp;
    std::vector<SFEnemyIntro*> intros;
    w->GetActor().GetComponentsInChildren<SFEnemyIntro>(intros, false);
    for (SFEnemyIntro* i : intros) i->MoveSpeed *= speed;
}

// Hands out drops by drawing enemies without replacement, so no enemy is chosen for two of them. A
// wave with a minimum of 2 and a maximum of 3 gets two enemies with a DropChance of 100 and one
// with 50, plus another for the super power-up if the wave is marked. Campaign boss waves are left
// out.
void SFLevel::DistributePowerUps() {
    SFWave* w = CurrentWaveActor();
    if (!w) return;
    if (!InfiniteMode && w->BossWave) return;
    std::vector<SFEnemyHP*> pool;
    w->GetActor().GetComponentsInChildren<SFEnemyHP>(pool, false);
    // A drop assigned to an enemy already being destroyed would be wasted.
    std::erase_if(pool, [](SFEnemyHP* e) { return e->IsDestroying(); });
    auto pick = [&]() -> SFEnemyHP* {
        if (pool.empty()) return nullptr;
        const auto i = static_cast<std::size_t>(GameRandom().Index(static_cast<int>(pool.size())));
        SFEnemyHP* e = pool[i];
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
        return e;
    };
    // An endless wave gets exactly one sure drop, as long as it has an enemy left.
    if (InfiniteMode) {
        if (SFEnemyHP* e = pick()) e->DropChance = 100;
        return;
    }
    // The comparison rounds a fractional minimum up: 1.5 gives two drops. When the pool runs out,
    // the method returns and the later kinds of drop are skipped as well.
    for (int made = 0; static_cast<float>(made) < w->MinPowerups; ++made) {
        SFEnemyHP* e = pick();
        if (!e) return;
        e->DropChance = 100;
    }
    if (w->SuperPowerup) {
        SFEnemyHP* e = pick();
        if (!e) return;
        e->MaxPwrDropChance = 100;
    }
    for (int made = 0; static_cast<float>(made) < w->MaxPowerups - w->MinPowerups; ++made) {
        SFEnemyHP* e = pick();
        if (!e) return;
        e->DropChance = 50;
    }
}

void SFLevel::WaveCleared(std::size_t index) {
    if (_waveTimes.size() <= index) _waveTimes.resize(index + 1);
    // Keeps the first clearing time if the same wave is reported again.
    if (_waveTimes[index].cleared < 0) _waveTimes[index].cleared = Now() - _levelClock;
}

void SFLevel::Update() {
    World& w = GetWorld();
    TickEndCounters();
    // Real time rather than game time, so the energy display keeps counting while the game is
    // paused.
    const double real = calendar::TotalSeconds(UtcNow());
    if (real > _lastEnergyCalcTime + 0.9) {
        RefreshEnergyDisplay();
        _lastEnergyCalcTime = real;
    }
    if (ui::Canvas* c = Canv.Get(); c && !c->worldCamera.Get()) c->worldCamera = Camera::Main(w);
    // The score label follows the score as it changes, not only when the language does.
    if (Score != _shownScore) OnChangeLanguage();

    if (InfiniteMode) {
        SFWave* cw = _currentWave.Get();
        if (cw && cw->IsCleared() && !cw->IsDestroying()) {
            WaveCleared(static_cast<std::size_t>(CurrentWave));
            w.Destroy(&cw->GetActor());
            // With the reference empty, the following frames skip this block until NextWave has
            // made a new copy; otherwise one cleared wave could be counted repeatedly.
            _currentWave = nullptr;
            Invoke("NextWave", 1.5f);
            CurrentWave += 1;
            _tierWave += 1;
            // Growth compounds: at 1.1 per wave, the third wave has 1.1 * 1.1 = 1.21 times the
            // base health.
            _currentHPMultiplier *= HPMultiplierPerWave;
            _currentAttackMultiplier *= AttackMultiplierPerWave;
            // On the last tier the tier stays put, while the multipliers go on growing with each
            // wave.
            if (_tierWave >= WavesPerTier && static_cast<std::size_t>(_currentTier) + 1 < WavesTiers.size()) {
                _currentTier += 1;
                _tierWave = 0;
            }
        }
        return;
    }
    if (Waves.empty()) return;
    const auto last = Waves.size() - 1;
    const auto cur = static_cast<std::size_t>(std::max(CurrentWave, 0));
    if (cur < last) {
        SFWave* cw = Waves[cur].Get();
        // An empty entry counts as cleared, so a gap in the list cannot stall the level. The
        // counter moves on at once, and NextWave follows 1.5 seconds later.
        if (!cw || cw->IsCleared()) {
            WaveCleared(cur);
            Invoke("NextWave", 1.5f);
            CurrentWave += 1;
        }
    } else if (cur == last && !_ended && !_lost) { // a dead player wins nothing until revived
        SFWave* cw = Waves[last].Get();
        if (!cw || cw->IsCleared()) {
            WaveCleared(last);
            if (SFLevelPlayer* p = _player.Get()) p->DisablePause();
            if (Component* m = MusicSystem.Get()) m->Invoke("FadeOutSlow", 3);
            const double elapsed = Now() - _startTime;
            // The seconds left under the easy limit become points: a limit of 120 and 85.4 seconds
            // played leave 34.6, which adds 35. A slower run adds nothing rather than losing
            // points.
            const auto t = math::RoundToInt(std::max(static_cast<double>(CompletionTimeEasy) - elapsed, 0.0));
            Score = math::SaturatingAdd(Score, t);
            EndTimeScore = t;
            _endTime = Now();
            Invoke("OpenDoubleProfitsCanvas", 5);
            // Closes this branch, so the time score is added and the payout scheduled a single
            // time.
            _ended = true;
        }
    }
}

void SFLevel::RefreshEnergyDisplay() {
    const std::int32_t energy = SFEnergyManager::CurrentEnergy();
    if (ui::Text* t = EnergyText.Get())
        t->SetText(std::to_string(energy) + "/" + std::to_string(SFEnergyManager::MAX_ENERGY));
    if (ui::Text* t = EnergyTimerText.Get()) {
        const auto s = static_cast<std::int64_t>(SFEnergyManager::GetNextEnergyGainedSeconds());
        char buf[32];
        // Minutes and seconds with two digits each: 125 seconds reads 02:05.
        std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(s / 60),
                      static_cast<long long>(s % 60));
        t->SetText(buf);
        // The countdown is hidden when energy equals the maximum, as there is no next unit to wait
        // for.
        t->SetEnabled(energy != SFEnergyManager::MAX_ENERGY);
    }
}

void SFLevel::OnChangeLanguage() {
    // Remembers what the label shows, so that Update calls this again only after the score has
    // changed. The initial -1 differs from a starting score of 0.
    _shownScore = Score;
    if (ui::Text* t = ScoreText.Get()) t->SetText(TranslationManager::Instance().GetText("level_score", Score));
}

// Shows the pause screen and the icon of the current difficulty; it does not stop the clock, which
// PauseButton or the player has to do.
void SFLevel::Pause() {
    const auto d = static_cast<std::size_t>(DifficultyIndex());
    for (std::size_t i = 0; i < DifficultyIcons.size(); ++i)
        if (Actor* a = DifficultyIcons[i].Get()) a->SetActive(i == d);
    if (Animator* a = Anim.Get()) {
        a->updateMode = AnimatorUpdateMode::UnscaledTime; // the pause screen animates while time stands still
        a->SetBool("Pause", true);
    }
}

void SFLevel::PauseButton() {
    if (SFLevelPlayer* p = _player.Get()) {
        p->Pause();
        return;
    }
    GetWorld().Time().TimeScale = 0;
    Pause();
}

void SFLevel::UnPause() {
    if (CloseOverlay && CloseOverlay()) return;
    if (SFLevelPlayer* p = _player.Get()) p->Unpause();
    else GetWorld().Time().TimeScale = 1;
    if (Animator* a = Anim.Get()) {
        // Undoes the switch to unscaled time made in Pause, so that the level's animations follow
        // the game clock again.
        a->updateMode = AnimatorUpdateMode::Normal;
        a->SetBool("Pause", false);
    }
}

void SFLevel::GoToScene() {
    World& w = GetWorld();
    // Leaving from the pause screen finds the clock stopped, so it is set running before the scene
    // change.
    w.Time().TimeScale = 1;
    if (!_gotoScene.empty()) w.LoadScene(_gotoScene);
}

// Stores the destination before triggering the fade, because GoToScene reads it when it is called
// later. Without an animator the change is requested immediately.
void SFLevel::GoToLevelSelection() {
    _gotoScene = GetWorld().ActiveSceneName() == kInfiniteScene ? "MainMenuScene" : "LevelSelection";
    if (Animator* a = Anim.Get()) a->SetTrigger("Fadeout");
    else GoToScene();
    Save();
}

// Charges energy for another try. The balance is checked before anything changes, so a player who
// is short gets the offer and keeps what they have; accepting it adds energy but does not restart
// the level by itself.
void SFLevel::RestartLevel() {
    if (SFEnergyManager::CurrentEnergy() < ENERGY_RESTART_COST) {
        ShowWatchEnergyPopUp();
        return;
    }
    SFEnergyManager::RemoveEnergy(ENERGY_RESTART_COST);
    RefreshEnergyDisplay();
    if (Component* m = MusicSystem.Get()) Ops::Call(*m, "FadeOut");
    // Saving after the deduction puts the reduced energy into the save file.
    Save();
    _gotoScene = GetWorld().ActiveSceneName();
    if (Animator* a = Anim.Get()) a->SetTrigger("Fadeout");
    else GoToScene();
}

namespace {
void ShowEnergyOffer(std::function<void()> yes) {
    // The text follows the token balance when the offer opens; BuyEnergy checks the balance again
    // once the player accepts, and that second check decides how it is paid.
    const char* key = SFGameData::Tokens >= 1 ? "token_energy" : "ad_energy";
    if (!SFLevel::ShowEnergyPopUp) {
        log::Warn("level: no dialog layer for the energy offer");
        return;
    }
    SFLevel::ShowEnergyPopUp(key, SFEnergyManager::AD_ENERGY, std::move(yes));
}
} // namespace

void SFLevel::ShowWatchEnergyPopUp() {
    // The player may answer after the level is gone, so the callback holds a Ref and then does
    // nothing.
    ShowEnergyOffer([self = Ref<SFLevel>(this)] {
        if (SFLevel* l = self.Get()) l->ShowEnergyVideo();
    });
}

void SFLevel::ShowEnergyVideo() {
    const Ref<SFLevel> self(this);
    BuyEnergy([self](std::function<void()> watched, std::function<void()> failed) {
        if (SFLevel* l = self.Get()) l->RewardedAd(std::move(watched), std::move(failed));
    }, [self] {
        if (SFLevel* l = self.Get()) l->RefreshEnergyDisplay();
    });
}

void SFLevel::OfferEnergy(std::function<void()> granted) {
    ShowEnergyOffer([granted = std::move(granted)] {
        BuyEnergy([](std::function<void()> watched, std::function<void()> failed) {
            // There is no level to show the advertisement here, so the shared ads manager is
            // looked up when it is needed.
            RewardedAdWith(orlivane::ads::AdsManager::Instance.Get(), std::move(watched), std::move(failed));
        }, granted);
    });
}

void SFLevel::BuyEnergy(const AdShow& ad, std::function<void()> granted) {
    // Both ways of paying end in this one step. The energy is added before the caller's callback
    // runs, so the callback already sees the new balance.
    auto grant = [granted = std::move(granted)] {
        SFEnergyManager::AddEnergy(SFEnergyManager::AD_ENERGY);
        if (CloseEnergyPopUp) CloseEnergyPopUp();
        if (granted) granted();
    };
    if (SFGameData::Tokens >= 1) {
        if (SpendTokens) SpendTokens(1, grant);
        else SFTokensManager::SpendTokens(1, grant);
    } else {
        // A failed advertisement grants nothing and leaves the energy pop-up open; the player is
        // told through the pop-up manager if there is one.
        ad(grant, [] {
            if (TPopUpManager* m = TPopUpManager::Instance.Get()) m->ShowNoAdGo();
        });
    }
}

// Covers the progress of play; clocks, labels and energy are left out, so differences in them do
// not alter the digest.
void SFLevel::Digest(Hasher& h) const {
    h.Add(CurrentWave).Add(Score).Add(EnemiesDestroyed).Add(EnemiesMissed).Add(_ended);
}
