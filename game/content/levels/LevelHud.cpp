/*
 * Turns the level's state into interface text and passes animation events on to the level. Update
 * polls the wave label, the evaluated flag and the paid credits, and writes to the interface only
 * when one of them has changed. The relay goes the other way: a clip's event name finds its method
 * here, which calls the level if it still exists.
 */
#include "game/content/levels/LevelHud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "game/levels/SFLevel.h"
#include "game/levels/SFWave.h"
#include "game/localisation/TranslationManager.h"
#include "game/localisation/TranslationTextHandler.h"

namespace levelcontent {

using namespace engine;
using orlivane::translation::TranslationManager;

namespace {
// The constant exists to run these registrations before main. The names must match the event names
// in the clips, such as "SpawnWave" in the wave banner's clip.
const bool kOps = [] {
    Ops::Register<LevelEventRelay>("SpawnWave", &LevelEventRelay::SpawnWave);
    Ops::Register<LevelEventRelay>("GoToScene", &LevelEventRelay::GoToScene);
    Ops::Register<LevelEventRelay>("StarPlaySound", &LevelEventRelay::StarPlaySound);
    Ops::Register<LevelEventRelay>("PartsPlay", &LevelEventRelay::PartsPlay);
    return true;
}();

// "1:30" for 90 s; whole seconds, rounded down.
std::string Clock(float seconds) {
    // Negative times count as zero. 59.9 gives "0:59" and 605 gives "10:05".
    const auto s = static_cast<long>(std::max(0.0f, std::floor(seconds)));
    char buf[24];
    std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
    return buf;
}
} // namespace

void LevelEventRelay::SpawnWave() {
    if (SFLevel* l = Level.Get()) l->SpawnWave();
}

void LevelEventRelay::GoToScene() {
    if (SFLevel* l = Level.Get()) l->GoToScene();
}

void LevelEventRelay::StarPlaySound(std::int32_t star) {
    SFLevel* l = Level.Get();
    if (!l || star < 0 || static_cast<std::size_t>(star) >= l->ObjectivesIncomplete.size()) return;
    // An objective counts as earned when its "incomplete" marker exists and is switched off; a
    // missing marker stays silent.
    const Actor* off = l->ObjectivesIncomplete[static_cast<std::size_t>(star)].Get();
    if (off && !off->ActiveSelf()) l->StarPlaySound(star);
}

void LevelEventRelay::PartsPlay() {
    // sparks celebrate stars earned in this run
    if (SFLevel* l = Level.Get(); l && l->StarsGained() > 0) l->PartsPlay();
}

void LevelHud::Update() {
    SFLevel* level = Level.Get();
    if (!level) return;
    if (ui::Text* b = Banner.Get()) {
        const ui::Text* src = level->WaveNumberText.Get();
        if (src && src->text != _shownWave) {
            // Stored first, because ShowBanner takes the title from _shownWave.
            _shownWave = src->text;
            ShowBanner(*level, *b);
        }
    }
    // filled once the end animation has brought the screen in, so labels and focus take on live widgets
    const ui::Text* score = EndScore.Get();
    if (!_resultsShown && level->Evaluated() && score && score->GetActor().ActiveInHierarchy()) ShowResults();
    // a doubling watched after the panel came up pays again
    if (_resultsShown && level->CreditsPaid() != _shownCredits) {
        // The field starts at -1, so even a payout of 0 is written once.
        _shownCredits = level->CreditsPaid();
        if (ui::Text* t = EndCredits.Get()) t->SetText(TranslationManager::Instance().GetText("level_credits_earned", _shownCredits));
    }
}

void LevelHud::ShowBanner(const SFLevel& level, ui::Text& title) {
    TranslationManager& tm = TranslationManager::Instance();
    const SFWave* wave = level.CurrentWaveActor();
    // a boss wave is announced as the boss it brings, not as one more wave
    const bool boss = wave && wave->BossWave;
    title.SetText(boss ? tm.GetText("level_boss_incoming") : _shownWave);
    ui::Text* sub = BannerSubtitle.Get();
    if (!sub) return;
    // The subtitle is saved before its first overwrite, so the wave after a boss gets the original
    // line back.
    if (!_subtitleKept) {
        _subtitle = sub->text;
        _subtitleKept = true;
    }
    // a proper name without a translation shows as written, as on the boss bar
    sub->SetText(boss ? tm.GetText(wave->BossName.empty() ? std::string("boss_name") : wave->BossName) : _subtitle);
}

void LevelHud::ShowResults() {
    _resultsShown = true;
    // Not checked here: Update calls this only with a live level.
    SFLevel* level = Level.Get();
    TranslationManager& tm = TranslationManager::Instance();
    if (ui::Text* t = EndScore.Get()) t->SetText(tm.GetText("level_score", level->Score));
    if (ui::Text* t = EndStars.Get()) t->SetText(tm.GetText("level_stars_gained", level->StarsGained()));
    const float times[] = {level->CompletionTimeEasy, level->CompletionTimeHard};
    // The two times belong to the objectives at index 3 and 4; a shorter list is skipped.
    for (std::size_t i = 0; i < 2; ++i)
        if (i + 3 < ObjectiveTexts.size())
            if (ui::Text* t = ObjectiveTexts[i + 3].Get())
                if (auto* h = t->GetComponent<orlivane::translation::TranslationTextHandler>())
                    h->SetValues({Clock(times[i])});
    if (ui::Button* b = EndFirst.Get())
        if (auto* es = ui::EventSystem::Current()) es->SetSelected(&b->GetActor());
}

} // namespace levelcontent
