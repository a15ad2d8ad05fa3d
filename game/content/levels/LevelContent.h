#pragma once
// The level scenes' content: the templates level data names (sample enemies, rocks and fields, pickups,
// effects, path presets, the carrier and wave templates, the stand-in ship) and the scenes themselves.
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "game/levels/SFE_LevelEditorLevelInstance.h"

namespace levelcontent {

// Template names the scenes use.
constexpr const char* kCarrier = "Level/Carrier";
constexpr const char* kWave = "Level/Wave";
constexpr const char* kPlayer = "Player";
// Registered by the scene presentation when it has a boss cut-scene; without it bosses come straight in.
constexpr const char* kBossCutscene = "Level/BossCutscene";
constexpr const char* kPreviewScene = "LevelPreview";

// Registers every template builder with LevelTemplates (once).
void RegisterTemplates();
// The entry and exit path presets beyond the four basic ones (once; RegisterTemplates calls it).
void RegisterPathPresets();

// The scenes: "LevelInstance_Procedural" (plays SFLevel::LevelInstance), one per campaign level under its
// scene name, "InfiniteMode", and the plain level list under "LevelSelection" and "MainMenuScene".
void RegisterScenes(engine::World& world);

// Builds a level scene in the world's active scene: the campaign definition `level` (nullptr: the endless
// mode's tiers).
void BuildLevelScene(engine::World& world, std::shared_ptr<const SFE_LevelEditorLevelInstance> level,
                     const std::string& music, const std::string& background = {});

} // namespace levelcontent
