/*
 * Drives the boss bar from the level's current wave. Update notices a new wave and lets
 * WaveChanged hide the bar and find the boss; it then waits until BossHealth reports the boss
 * active, shows the bar and copies the remaining share of hit points into the fill each time it
 * changes. The bar stays up until the wave changes, even if the boss stops being active.
 */
#include "game/content/levels/BossBar.h"

#include <algorithm>

#include "game/combat/bosses/SFBoss.h"
#include "game/combat/bosses/SFModularBoss.h"
#include "game/combat/enemies/SFEnemyHP.h"
#include "game/levels/SFLevel.h"
#include "game/levels/SFWave.h"
#include "game/localisation/TranslationManager.h"
#include "game/localisation/TranslationTextHandler.h"

namespace levelcontent {

using namespace engine;

void BossHealth::Track(SFBoss* classic, SFModularBoss* phased) {
    _classic = classic;
    _phased = phased;
    _parts.clear();
    if (classic) {
        if (SFEnemyHP* hp = classic->_hpScr.Get()) _parts.push_back({hp, 0});
        else if (auto* own = classic->GetComponent<SFEnemyHP>()) _parts.push_back({own, 0});
    }
    if (phased)
        for (const BossPhase& p : phased->Phase)
            for (const auto& ref : p.HpComponents) {
                // Phases may list the same hit point component, so it is added once. Counted
                // twice, a destroyed part A beside an intact part B of equal strength would leave
                // the bar at 1/3 instead of 1/2.
                SFEnemyHP* hp = ref.Get();
                if (!hp) continue;
                const bool known = std::any_of(_parts.begin(), _parts.end(), [&](const Part& k) { return k.hp.Get() == hp; });
                if (!known) _parts.push_back({hp, 0});
            }
}

bool BossHealth::Active() const {
    if (const SFBoss* b = _classic.Get()) return b->_active;
    if (const SFModularBoss* m = _phased.Get()) return m->Active;
    return false;
}

// Not const, because it raises the strength remembered for each part. With parts of 300 and 100,
// the second destroyed and the first down to 150, it gives 150 / 400 = 0.375: a lost part keeps
// its share of the total. A dying classic boss reads 0 whatever is left, and so does a boss
// without parts.
float BossHealth::Fraction() {
    if (const SFBoss* b = _classic.Get(); b && b->IsDying()) return 0;
    float left = 0, full = 0;
    for (Part& p : _parts) {
        if (const SFEnemyHP* hp = p.hp.Get(); hp && !hp->IsExploded()) {
            p.full = std::max({p.full, hp->HP, hp->MaxHP()});
            left += std::max(0.0f, hp->HP);
        }
        full += p.full;
    }
    return full > 0 ? std::clamp(left / full, 0.0f, 1.0f) : 0.0f;
}

void BossBar::Update() {
    SFLevel* level = Level.Get();
    if (!level) return;
    SFWave* wave = level->CurrentWaveActor();
    // On the first frame a null wave would equal the still empty _wave, so _waveSeen makes
    // WaveChanged run once anyway and put the bar away.
    if (!_waveSeen || wave != _wave.Get()) WaveChanged(wave);
    if (!_shown) {
        if (!_health.Active()) return;
        Show(true);
    }
    if (const SFModularBoss* m = _phased.Get(); m && m->_phase != _stagePhase) ShowStage();
    ui::Image* fill = Fill.Get();
    if (!fill) return;
    const float f = _health.Fraction();
    if (f != fill->fillAmount) fill->SetFillAmount(f);
}

void BossBar::WaveChanged(SFWave* wave) {
    _waveSeen = true;
    _wave = wave;
    Show(false);
    SFBoss* classic = nullptr;
    SFModularBoss* phased = nullptr;
    if (wave && wave->BossWave) {
        classic = wave->GetActor().GetComponentInChildren<SFBoss>(true);
        if (!classic) phased = wave->GetActor().GetComponentInChildren<SFModularBoss>(true);
    }
    _health.Track(classic, phased);
    _phased = phased;
    _stagePhase = -1;
    if (!classic && !phased) return;
    if (ui::Text* t = Name.Get()) {
        // a proper name without a translation shows as written, as on the intro's name plate
        const std::string key = wave->BossName.empty() ? std::string("boss_name") : wave->BossName;
        t->SetText(orlivane::translation::TranslationManager::Instance().GetText(key));
        if (auto* h = t->GetComponent<orlivane::translation::TranslationTextHandler>()) h->SetKey(key);
    }
    if (ui::Image* fill = Fill.Get()) fill->SetFillAmount(1);
}

void BossBar::Show(bool on) {
    _shown = on;
    if (Actor* r = Root.Get(); r && r->ActiveSelf() != on) r->SetActive(on);
    if (on) ShowStage();
}

void BossBar::ShowStage() {
    ui::Text* t = Stage.Get();
    if (!t) return;
    auto& tm = orlivane::translation::TranslationManager::Instance();
    const SFModularBoss* m = _phased.Get();
    if (!m || m->Phase.empty()) return t->SetText(tm.GetText("level_boss_fight"));
    // _phase is the next phase to start: the running one, counted from 1
    _stagePhase = m->_phase;
    const auto phases = static_cast<std::int32_t>(m->Phase.size());
    t->SetText(tm.GetText("level_boss_phase", std::clamp(_stagePhase, 1, phases), phases));
}

} // namespace levelcontent
