#pragma once
// The boss health bar under the top bar: hidden in ordinary waves, shown with the boss's name once the boss
// of a boss wave comes to life, and following what is left of it (for a phased boss, the hit points left in
// all its parts) until it is empty at the boss's death. While it shows, the top bar's wave label names the
// fight (a phased boss: its running phase) instead of a wave number.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphics.h"

class SFBoss;
class SFEnemyHP;
class SFLevel;
class SFModularBoss;
class SFWave;

namespace levelcontent {

// What is left of one boss, 0..1. A part's full strength is the most it was ever seen with, so parts whose
// strength is set after the fight starts still count in full; a destroyed part counts as empty.
class BossHealth {
public:
    void Track(SFBoss* classic, SFModularBoss* phased);
    bool Active() const;
    float Fraction();

private:
    struct Part {
        engine::Ref<SFEnemyHP> hp;
        float full = 0;
    };
    void CollectParts();
    engine::Ref<SFBoss> _classic;
    engine::Ref<SFModularBoss> _phased;
    std::vector<Part> _parts;
};

class BossBar final : public engine::Component {
public:
    engine::Ref<SFLevel> Level;
    engine::Ref<engine::Actor> Root; // the bar with its name, inactive while hidden
    engine::Ref<engine::ui::Image> Fill;
    engine::Ref<engine::ui::Text> Name;
    engine::Ref<engine::ui::Text> Stage; // the top bar's wave label

protected:
    void Update() override;

private:
    void WaveChanged(SFWave* wave);
    void Show(bool on);
    void ShowStage();
    engine::Ref<SFWave> _wave;
    bool _waveSeen = false;
    BossHealth _health;
    bool _shown = false;
    engine::Ref<SFModularBoss> _phased;
    std::int32_t _stagePhase = -1;
};

} // namespace levelcontent
