#pragma once
// The level data under resources/Levels/: level definitions, the enemy catalogue, the per-level number lists,
// the campaign list and the endless mode's tiers; their readers, and the checks content must pass.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/JsonReader.h"
#include "game/levels/NumberList.h"
#include "game/levels/SFE_LevelEditorData.h"
#include "game/levels/SFE_LevelEditorLevelInstance.h"

class SFLevel;

// Readers of the definition records (found by the JSON layer through the records' own namespace).
void ReadJson(engine::json::Reader& r, SFE_LevelEditorEnemyGroup& g);
void ReadJson(engine::json::Reader& r, SFE_LevelEditorLevelInstance::Wave& w);
void ReadJson(engine::json::Reader& r, SFE_LevelEditorLevelInstance& l);
void ReadJson(engine::json::Reader& r, SFE_LevelEditorData& d);
void ReadJson(engine::json::Reader& r, SFE_LevelEditorData::EnemyType& t);
void ReadJson(engine::json::Reader& r, SFE_LevelEditorData::EnemyData& e);
void ReadJson(engine::json::Reader& r, SFE_LevelEditorData::NameObjectPair& p);
std::span<const engine::json::EnumName<SFE_LevelEditorEnemyGroup::SpawnStyle>>
    JsonEnumNames(SFE_LevelEditorEnemyGroup::SpawnStyle);

namespace levels {

constexpr const char* kFolder = "Levels";
constexpr const char* kCatalogueFile = "Levels/Enemies";
constexpr const char* kNumberListsFile = "Levels/NumberLists";
constexpr const char* kCampaignFile = "Levels/Campaign";
constexpr const char* kEndlessFile = "Levels/Endless";

struct NumberLists {
    NumberList CreditMultiplierList, HPMultiplierList, AttacksMultiplierList, PowerUpAmountList;
    NumberList CompletionTimeEasyList, CompletionTimeEasyListBoss, CompletionTimeHardList,
        CompletionTimeHardListBoss;
    void ApplyTo(SFLevel& level) const;
};

// One entry of the campaign: which definition plays under which scene name.
struct CampaignLevel {
    std::int32_t id = 0;    // level id (boss id for a boss fight)
    bool boss = false;
    std::string scene;      // the scene the map loads, "Level1"
    std::string name;       // shown in lists
    std::string file;       // definition, relative to the Levels folder ("Level1.json")
    std::string music;      // sound name; empty: the definition's first wave decides
    std::string background; // background name for the scene's presentation
    std::int32_t bossBeatenNeeded = -1; // the map opens it only after this boss id is beaten; -1 none
    std::int32_t starsNeeded = 0;       // area gate: total stars the map asks for; 0 none
};

struct Campaign {
    std::vector<CampaignLevel> levels;
    const CampaignLevel* Find(std::int32_t id, bool boss) const;
    const CampaignLevel* FindScene(std::string_view scene) const;
};

struct EndlessTier {
    std::vector<SFE_LevelEditorLevelInstance::Wave> waves; // wave templates
};
struct Endless {
    std::int32_t WavesPerTier = 10;
    std::string music;
    std::vector<EndlessTier> tiers;
};

void ReadJson(engine::json::Reader& r, NumberLists& n);
void ReadJson(engine::json::Reader& r, CampaignLevel& c);
void ReadJson(engine::json::Reader& r, EndlessTier& t);
void ReadJson(engine::json::Reader& r, Campaign& c);
void ReadJson(engine::json::Reader& r, Endless& e);

// For the game: read with every fault logged; nothing when the file is missing or not JSON.
std::shared_ptr<const SFE_LevelEditorLevelInstance> LoadLevelFile(const std::filesystem::path& file);
// A definition of the Levels folder ("Level1.json").
std::shared_ptr<const SFE_LevelEditorLevelInstance> LoadLevelResource(std::string_view file);
const SFE_LevelEditorData& Catalogue();
const NumberLists& Lists();
const Campaign& CampaignList();
const Endless& EndlessTiers();
// Reads the shared files again (a new resource folder, tests).
void ReloadShared();

// ---- checks

struct Problem {
    std::string file;
    std::string path; // member path, empty for the file as a whole
    std::string message;
    bool error = true;
    std::string Text() const;
};

// What the checks consult besides the file: which enemy and template names exist, and which clips.
struct CheckContext {
    const SFE_LevelEditorData* catalogue = nullptr;
    std::function<bool(std::string_view)> templateExists;   // a registered template name
    std::function<bool(std::string_view)> templateIsPath;   // it carries an enemy intro
    std::function<bool(std::string_view)> clipExists;       // a sound name
    std::vector<std::int32_t> campaignLevelIds;             // ids the number lists must cover
};

// Checks one data file of any of the kinds above (told apart by their members); appends what it finds.
void CheckFile(const std::filesystem::path& file, const CheckContext& ctx, std::vector<Problem>& out);
// The rules a definition must hold, given as parsed; `where` names it in problems.
void CheckLevel(const SFE_LevelEditorLevelInstance& level, const std::string& where, const CheckContext& ctx,
                std::vector<Problem>& out, std::string_view prefix = {});
// Every shipped file of the Levels folder, the campaign's definitions included.
void CheckShipped(const CheckContext& ctx, std::vector<Problem>& out);

} // namespace levels
