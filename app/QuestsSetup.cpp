// Daily quests live for the whole run: kills and won levels count toward them, claims go through the token
// manager. "--scene Quests" shows their panel on its own.
#include "app/Setup.h"
#include "game/combat/enemies/SFEnemyHP.h"
#include "game/content/quests/QuestsPanelView.h"
#include "game/progression/SFQuestManager.h"
#include "game/progression/SFTokensManager.h"

namespace {

void Setup(engine::World& world, const app::RunOptions&) {
    quests_view::RegisterScene(world);
    world.CreateActor("QuestManager")->AddComponent<SFQuestManager>();
    SFQuest::AddTokens = [](std::int32_t tokens) { SFTokensManager::AddTokens(tokens); };
    SFEnemyHP::EnemyKilled = [] { SFQuestManager::EnemyKilled(); };
}

SKYREND_SETUP(70, Setup);

} // namespace
