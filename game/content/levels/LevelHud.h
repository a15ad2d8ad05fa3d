#pragma once
// The level interface's own behaviour: the wave banner repeats the wave label, and until the end screens
// exist a results panel shows how the level ended.
#include "engine/core/Actor.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"

class SFLevel;

namespace levelcontent {

class LevelHud final : public engine::Component {
public:
    engine::Ref<SFLevel> Level;
    engine::Ref<engine::ui::Text> Banner, BannerSubtitle;
    engine::Ref<engine::Actor> Results;
    engine::Ref<engine::ui::Text> ResultTitle, ResultScore, ResultBonus, ResultKills;
    engine::Ref<engine::ui::Button> ResultFirst, PauseFirst;

    // Seconds after the win before the results show (the end screens' own delay).
    static constexpr double kResultsDelay = 5;

protected:
    void Update() override;

private:
    void ShowResults(bool won);
    std::string _shownWave;
    bool _resultsShown = false;
};

// On the interface's animator: its clips' events reach the level's operations through it.
class LevelEventRelay final : public engine::Component {
public:
    engine::Ref<SFLevel> Level;
    void SpawnWave();
    void GoToScene();
};

} // namespace levelcontent
