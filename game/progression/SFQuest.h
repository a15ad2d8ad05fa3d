#pragma once
// One daily quest and its progress. Plain data: it travels in the save file and the cloud payload.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class QuestType : std::int32_t {
    Generic = 0,
    KillEnemies = 1,
    PlayLevels = 2,
    FinishLevels = 3,
    CollectCoins = 4,
};

class SFQuest {
public:
    QuestType type = QuestType::Generic;
    std::int32_t countCurrent = 0;
    std::int32_t countNeeded = 10;
    bool completed = false;
    bool claimed = false;
    std::int32_t tokenReward = 0;
    std::int32_t creditReward = 0;
    std::int32_t energyReward = 0;
    std::vector<std::string> additionalValues;

    SFQuest() = default;
    SFQuest(QuestType type_, std::int32_t countNeeded_, std::int32_t tokenReward_, std::int32_t creditReward_,
            std::int32_t energyReward_, std::vector<std::string> additionalValues_)
        : type(type_)
        , countNeeded(countNeeded_)
        , tokenReward(tokenReward_)
        , creditReward(creditReward_)
        , energyReward(energyReward_)
        , additionalValues(std::move(additionalValues_)) {}
    SFQuest(const SFQuest&) = default;
    SFQuest& operator=(const SFQuest&) = default;

    // Adds progress up to the target, then saves and runs the daily check. Nothing once completed.
    void Increment(std::int32_t amount);
    // Grants the rewards once; nothing when already claimed.
    void Claim();
    // Back to open: no progress, neither flag.
    void Reset();

    friend bool operator==(const SFQuest&, const SFQuest&) = default;

    // Set by the quest manager: its daily check, run after every increment.
    static inline std::function<void()> AfterIncrement;
    // Set to the token manager's AddTokens; until then tokens are added to the record and saved.
    static inline std::function<void(std::int32_t)> AddTokens;
};

// Quests are shared: the quest manager, the record and the quest panel's entries hold the same objects.
using SFQuestList = std::vector<std::shared_ptr<SFQuest>>;
