/*
 * Keeps the day's quests moving: definitions are read from JSON, copied into live quests, advanced
 * by kills and won levels, and reset when the UTC day changes. Created builds the list and hooks
 * the daily check into SFQuest; Start then swaps in the saved list if the record has one. From
 * then on the manager and SFGameData share the same quest objects, so progress made through one
 * shows in the other. The static hooks do nothing while no manager is live.
 */
#include "game/progression/SFQuestManager.h"

#include <map>
#include <span>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/JsonReader.h"
#include "engine/platform/Resources.h"
#include "game/localisation/TranslationManager.h"
#include "game/state/SFGameData.h"
#include "game/state/SFSaveManager.h"

namespace json = engine::json;

namespace {

constexpr json::EnumName<QuestType> kQuestTypes[] = {{"Generic", QuestType::Generic},
                                                     {"KillEnemies", QuestType::KillEnemies},
                                                     {"PlayLevels", QuestType::PlayLevels},
                                                     {"FinishLevels", QuestType::FinishLevels},
                                                     {"CollectCoins", QuestType::CollectCoins}};

} // namespace

// Stands in QuestType's own namespace, not the anonymous one, so that argument-dependent lookup on
// a QuestType can find it.
static std::span<const json::EnumName<QuestType>> JsonEnumNames(QuestType) { return kQuestTypes; }

namespace {

// The lower bounds matter to SFQuest: a target of 0 would complete on the first increment, and a
// negative reward would take currency away when claimed.
void ReadQuestDefinition(json::Reader& r, SFQuest& q) {
    r.Required("type", q.type);
    r.Required("countNeeded", q.countNeeded, json::AtLeast(1));
    r.Member("tokenReward", q.tokenReward, json::AtLeast(0));
    r.Member("creditReward", q.creditReward, json::AtLeast(0));
    r.Member("energyReward", q.energyReward, json::AtLeast(0));
    r.Member("additionalValues", q.additionalValues);
    // Nothing counts these kinds and they have no texts.
    if (q.type == QuestType::PlayLevels || q.type == QuestType::CollectCoins) {
        r.ErrorAt("type", "has no texts; use Generic, KillEnemies or FinishLevels");
        q.type = QuestType::Generic;
    }
}

} // namespace

// Faults are collected over the whole document and logged together, so one bad quest doesn't hide
// the faults of the next or stop the good ones from loading.
std::optional<QuestList> QuestList::FromJson(const nlohmann::json& doc, std::string_view source) {
    json::Faults faults;
    json::Reader r(doc, faults);
    QuestList list;
    if (!doc.is_object()) {
        r.Error("expected an object with \"Quests\"");
    } else {
        r.Known("comment");
        const nlohmann::json* quests = r.Raw("Quests");
        if (!quests || !quests->is_array()) {
            r.ErrorAt("Quests", "needs a list of quests");
        } else {
            json::Reader all = r.Child("Quests", *quests);
            for (std::size_t i = 0; i < quests->size(); ++i) {
                json::Reader e = all.Child(i, (*quests)[i]);
                if (!(*quests)[i].is_object()) {
                    e.Error("expected an object");
                    continue;
                }
                // Faults add up across quests, so each one is judged by the difference: with 2
                // errors before and 3 after, this quest is dropped, while the next one starts from
                // 3.
                const std::size_t before = faults.ErrorCount();
                SFQuest q;
                ReadQuestDefinition(e, q);
                e.CheckUnknown();
                // a quest with a broken target or reward is left out rather than offered wrong
                if (faults.ErrorCount() == before) list.Quests.push_back(std::move(q));
            }
        }
        r.CheckUnknown();
    }
    faults.Log(source);
    // Only a root that is no object gives nothing. An object without a proper "Quests" list still
    // returns an empty list, with the fault logged.
    if (!doc.is_object()) return std::nullopt;
    return list;
}

// The result is never null, so Created can walk the quests without a check.
std::shared_ptr<const QuestList> QuestList::LoadShipped() {
    auto doc = engine::Resources::LoadJson(kResource);
    std::optional<QuestList> list = doc ? FromJson(*doc, kResource) : std::nullopt;
    if (!list) {
        engine::log::Error("daily quests: no usable quest list; no quests today");
        return std::make_shared<const QuestList>();
    }
    return std::make_shared<const QuestList>(std::move(*list));
}

void SFQuestManager::Created() {
    // A duplicate leaves before it touches any shared state. Start and Destroyed compare against
    // Instance too, so its removal doesn't clear the live manager's hook.
    if (SFQuestManager* other = Instance.Get(); other && other != this) {
        GetWorld().Destroy(&GetActor());
        return;
    }
    Instance = this;
    GetWorld().MakePersistent(&GetActor());
    // These texts are shown as they are, in every language.
    questInfos[QuestType::Generic] = {"Quest", "Complete this quest!"};
    questInfos[QuestType::KillEnemies] = {"DESTROY ENEMIES", "DESTROY A TOTAL OF {0} ENEMIES!"};
    questInfos[QuestType::FinishLevels] = {"FINISH LEVELS", "FINISH A TOTAL OF {0} LEVELS!"};
    if (!dailyQuests) dailyQuests = QuestList::LoadShipped();
    // Each live quest is a copy, since play changes its counters and flags while the definitions
    // stay const.
    dailyQuestsProgress.clear();
    for (const SFQuest& q : dailyQuests->Quests)
        dailyQuestsProgress.push_back(std::make_shared<SFQuest>(q));
    // Looks the manager up on each call instead of capturing this, so the hook holds no pointer
    // that could outlive the component.
    SFQuest::AfterIncrement = [] {
        if (SFQuestManager* m = Instance.Get()) m->CheckDailyQuests();
    };
}

void SFQuestManager::Start() {
    if (Instance.Get() != this) return;
    // The saved list carries today's progress; it wins over the definitions.
    if (!SFGameData::DailyQuestProgress.empty()) {
        // Copies the pointers, not the quests. With an empty record the fresh copies from Created
        // stay, and reach the record at the next CheckDailyQuests.
        dailyQuestsProgress = SFGameData::DailyQuestProgress;
        CheckDailyQuests();
    }
}

void SFQuestManager::Destroyed() {
    if (Instance.Get() != this) return;
    Instance = nullptr;
    SFQuest::AfterIncrement = nullptr;
}

void SFQuestManager::CheckDailyQuests() {
    const engine::Ticks last = SFGameData::LastDailyQuestsTimestamp;
    // The last tick of the day of the last reset. A reset at 15:00 still holds at 23:59 that day
    // and lapses at 00:00 UTC; a clock set back to an earlier time resets nothing.
    const engine::Ticks endOfThatDay = engine::calendar::Date(last) + engine::kTicksPerDay - 1;
    const engine::Ticks now = engine::UtcNow();
    if (endOfThatDay < now) {
        // Resets in place, so whoever else holds these shared quests sees them start again.
        for (const auto& q : dailyQuestsProgress)
            if (q) q->Reset();
        SFGameData::LastDailyQuestsTimestamp = now;
        engine::log::Info("daily quests: a new day, every quest starts again");
        SFSaveManager::WriteSaveFile();
    }
    SFGameData::DailyQuestProgress = dailyQuestsProgress;
}

// A kind found in neither table comes back with empty texts.
QuestInfo SFQuestManager::GetQuestInfo(const SFQuest& quest) const {
    QuestInfo info;
    if (auto it = questInfos.find(quest.type); it != questInfos.end()) info = it->second;
    const std::string count = std::to_string(quest.countNeeded);
    // the player's language where the tables have the kind's texts; the built-in English otherwise
    static const std::map<QuestType, const char*> kKeys = {{QuestType::Generic, "quest_generic"},
                                                           {QuestType::KillEnemies, "quest_destroy_enemies"},
                                                           {QuestType::FinishLevels, "quest_finish_levels"}};
    if (auto k = kKeys.find(quest.type); k != kKeys.end()) {
        auto& tm = orlivane::translation::TranslationManager::Instance();
        const std::string title = std::string(k->second) + "_title", desc = std::string(k->second) + "_description";
        // GetText handing back the key itself is taken as "no translation", which keeps the
        // built-in text.
        if (std::string t = tm.GetText(title); t != title) info.title_key = std::move(t);
        if (std::string d = tm.GetText(desc); d != desc) info.description_key = std::move(d);
    }
    // Goes on searching behind the inserted number: for a target of 50, "{0}" at 16 becomes "50"
    // and the search resumes at 18. A text may hold the mark several times or not at all.
    for (std::size_t at = info.description_key.find("{0}"); at != std::string::npos;
         at = info.description_key.find("{0}", at + count.size()))
        info.description_key.replace(at, 3, count);
    return info;
}

void SFQuestManager::Advance(QuestType type) {
    // A new day starts before its first progress counts; checking only after the increment would wipe that
    // progress together with yesterday's.
    CheckDailyQuests();
    // Increment calls back into CheckDailyQuests through AfterIncrement; walking a copy keeps the
    // loop valid and the quests alive even if the member list changes meanwhile.
    const SFQuestList quests = dailyQuestsProgress;
    for (const auto& q : quests)
        if (q && q->type == type && !q->completed) q->Increment(1);
}

void SFQuestManager::EnemyKilled() {
    if (SFQuestManager* m = Instance.Get()) m->Advance(QuestType::KillEnemies);
}

void SFQuestManager::FinishedLevel() {
    if (SFQuestManager* m = Instance.Get()) m->Advance(QuestType::FinishLevels);
}
