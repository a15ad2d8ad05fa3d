#pragma once
// Turns a level definition into the level's waves when its actor is created: one switched-off wave actor per
// wave, every enemy group spawned into it (path-following enemies as carriers, bosses and asteroid fields
// directly), a boss cut-scene per boss group, the level's music, and the waves handed to the level.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Actor.h"
#include "game/levels/SFE_LevelEditorData.h"
#include "game/levels/SFE_LevelEditorLevelInstance.h"

class SFLevel;
class SFWave;
class SFEnemyIntro;

class SFE_LevelEditorLoader final : public engine::Component {
public:
    std::shared_ptr<const SFE_LevelEditorLevelInstance> level;
    std::shared_ptr<const SFE_LevelEditorData> catalogue;
    engine::Ref<SFLevel> sfLevel;
    engine::Ref<SFWave> sfWave_Base;
    engine::Ref<SFEnemyIntro> sfEnIntro_Base;
    engine::Ref<engine::Actor> sfBossIntro_Base; // the boss cut-scene template; none: bosses come straight in
    bool bossCutsceneSpawned = false;

    void LoadLevel();
    void LoadGroup(const SFE_LevelEditorEnemyGroup& g, SFWave& wave, const SFE_LevelEditorLevelInstance::Wave& def);
    // A wave's boss, power-up share, multipliers and enemy groups, from its definition.
    void FillWave(const SFE_LevelEditorLevelInstance::Wave& def, SFWave& wave);

    // The template an enemy name stands for: a catalogue entry, else a template of that name.
    engine::Actor* ResolveTemplate(const std::string& name) const;
    // A path preset: a template carrying an enemy intro.
    SFEnemyIntro* ResolvePreset(const std::string& name) const;

    // ---- hooks of the bosses and the cut-scene
    // The boss controller (and the modular boss controller) of a spawned object, or nullptr.
    static inline std::function<engine::Component*(engine::Actor&)> BossOf, ModularBossOf;
    // Fills a new cut-scene in: its boss, modular boss, the name to show and the boss music.
    static inline std::function<void(engine::Actor& cutscene, engine::Component* boss, engine::Component* bossMod,
                                     const std::string& bossName, const std::string& music)>
        SetUpCutscene;
    // Without the boss hook, an object tagged this way counts as a boss.
    static constexpr const char* kBossTag = "Boss";

protected:
    void Created() override;
};
