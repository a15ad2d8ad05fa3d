#pragma once
// The level interface's own behaviour: the wave banner repeats the wave label (before a boss it warns of the
// boss and names it), and the result screen shows the score, the stars earned and the objectives' times once
// the level has been evaluated.
#include <cstdint>
#include <vector>

#include "engine/core/Actor.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"

class SFLevel;

namespace levelcontent {

class LevelHud final : public engine::Component {
public:
    engine::Ref<SFLevel> Level;
    engine::Ref<engine::ui::Text> Banner, BannerSubtitle;
    engine::Ref<engine::ui::Text> EndScore, EndStars, EndCredits;
    std::vector<engine::Ref<engine::ui::Text>> ObjectiveTexts;
    engine::Ref<engine::ui::Button> EndFirst, PauseFirst;

protected:
    void Update() override;

private:
    void ShowBanner(const SFLevel& level, engine::ui::Text& title);
    void ShowResults();
    std::string _shownWave;
    std::string _subtitle; // what the subtitle says between boss waves
    bool _subtitleKept = false;
    bool _resultsShown = false;
    std::int32_t _shownCredits = -1;
};

// On the interface's animator: its clips' events reach the level's operations through it.
class LevelEventRelay final : public engine::Component {
public:
    engine::Ref<SFLevel> Level;
    void SpawnWave();
    void GoToScene();
    // Only earned objectives ring as their markers land; sparks only for stars new in this run.
    void StarPlaySound(std::int32_t star);
    void PartsPlay();
};

} // namespace levelcontent
