#include "game/content/levels/LevelHud.h"

#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "game/levels/SFLevel.h"
#include "game/localisation/TranslationManager.h"
#include "game/localisation/TranslationTextHandler.h"

namespace levelcontent {

using namespace engine;
using orlivane::translation::TranslationManager;

namespace {
const bool kOps = [] {
    Ops::Register<LevelEventRelay>("SpawnWave", &LevelEventRelay::SpawnWave);
    Ops::Register<LevelEventRelay>("GoToScene", &LevelEventRelay::GoToScene);
    return true;
}();
} // namespace

void LevelEventRelay::SpawnWave() {
    if (SFLevel* l = Level.Get()) l->SpawnWave();
}

void LevelEventRelay::GoToScene() {
    if (SFLevel* l = Level.Get()) l->GoToScene();
}

void LevelHud::Update() {
    SFLevel* level = Level.Get();
    if (!level) return;
    if (ui::Text* b = Banner.Get()) {
        const ui::Text* src = level->WaveNumberText.Get();
        if (src && src->text != _shownWave) {
            _shownWave = src->text;
            b->SetText(_shownWave);
        }
    }
    if (_resultsShown) return;
    const double now = GetWorld().Time().GameTime;
    if (level->HasEnded() && now >= level->EndTime() + kResultsDelay && !SFLevel::EndFlow.OpenDoubleProfitsCanvas)
        ShowResults(true);
    else if (level->IsLost() && !SFLevel::EndFlow.LoseScreen && !SFLevel::EndFlow.ReviveScreen)
        ShowResults(false);
}

void LevelHud::ShowResults(bool won) {
    _resultsShown = true;
    SFLevel* level = Level.Get();
    TranslationManager& tm = TranslationManager::Instance();
    if (auto* h = ResultTitle.Get() ? ResultTitle->GetComponent<orlivane::translation::TranslationTextHandler>() : nullptr)
        h->SetKey(won ? "level_clear" : "level_destroyed");
    if (ui::Text* t = ResultScore.Get()) t->SetText(tm.GetText("level_score", level->Score));
    if (ui::Text* t = ResultBonus.Get()) t->SetText(tm.GetText("level_time_bonus", level->EndTimeScore));
    if (ui::Text* t = ResultKills.Get()) t->SetText(tm.GetText("level_enemies_destroyed", level->EnemiesDestroyed));
    if (Actor* r = Results.Get()) r->SetActive(true);
    if (ui::Button* b = ResultFirst.Get())
        if (auto* es = ui::EventSystem::Current()) es->SetSelected(&b->GetActor());
}

} // namespace levelcontent
