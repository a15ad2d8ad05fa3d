#pragma once
// Daily quests: the live list, the reset at the first check after UTC midnight, the texts per quest kind and
// the progress hooks that play calls (a kill, a won level). The quest definitions are data (QuestList).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/progression/SFQuest.h"

struct QuestInfo {
    std::string title_key;
    std::string description_key;
};

// The quest definitions: kinds, targets and rewards, in the order the panel lists them.
struct QuestList {
    std::vector<SFQuest> Quests;

    static constexpr const char* kResource = "Quests/DailyQuests";
    // Reads a quest list, logging every fault under `source`; nothing when the document is unusable.
    static std::optional<QuestList> FromJson(const nlohmann::json& doc, std::string_view source);
    // The shipped list; an empty list (with a log line) when it is missing or broken.
    static std::shared_ptr<const QuestList> LoadShipped();
};

class SFQuestManager final : public engine::Component {
public:
    // The live manager; a second one destroys itself when it is created.
    static inline engine::Ref<SFQuestManager> Instance;

    // Set before the actor becomes active (the shipped list when left empty).
    std::shared_ptr<const QuestList> dailyQuests;
    SFQuestList dailyQuestsProgress;
    std::map<QuestType, QuestInfo> questInfos;

    // Resets every quest when the last reset was on an earlier UTC day (saving), then hands the live list to
    // the game record.
    void CheckDailyQuests();
    // The quest kind's title, and its description with "{0}" replaced by the target.
    QuestInfo GetQuestInfo(const SFQuest& quest) const;

    // Progress hooks: a destroyed enemy (not a rock) and a level that ended without being lost.
    static void EnemyKilled();
    static void FinishedLevel();

protected:
    void Created() override;
    void Start() override;
    void Destroyed() override;

private:
    void Advance(QuestType type);
};
