/*
 * Shows the daily quests as a list of entries, one copied from a template for each quest. The
 * manager builds the list when created and on refresh either updates the entries or rebuilds them
 * if the quests changed. Each entry draws its state from the quest it refers to, and claiming a
 * reward redraws that entry.
 */
#include "game/progression/QuestsPanel.h"

#include <algorithm>

#include "engine/core/Ops.h"
#include "engine/core/World.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "game/progression/SFQuestManager.h"

using namespace engine;

void QuestsPanelHandler::UpdateUI() {
    SFQuest* q = questRef.get();
    if (!q) return;
    SFQuestManager* manager = SFQuestManager::Instance.Get();
    // Without a quest manager the info is default-constructed, and the rest of the entry is still
    // drawn from the quest.
    const QuestInfo info = manager ? manager->GetQuestInfo(*q) : QuestInfo{};
    questTitle = info.title_key;
    questDescription = info.description_key;
    if (ui::Text* t = questTitleTxt.Get()) t->SetText(questTitle);
    if (ui::Text* t = questDescriptionTxt.Get()) t->SetText(questDescription);
    if (Actor* fill = sliderImage.Get()) {
        // A needed count of zero would divide by zero, so it shows an empty bar. 3 of 10 scales
        // the bar to 0.3, and 12 of 10 is clamped to 1 so it cannot outgrow its frame.
        const float progress = q->countNeeded > 0 ? float(q->countCurrent) / float(q->countNeeded) : 0.0f;
        fill->GetTransform().SetLocalScale({std::clamp(progress, 0.0f, 1.0f), 1, 1});
    }
    if (ui::Text* t = completionCounterTxt.Get()) {
        t->SetText(std::to_string(q->countCurrent) + "/" + std::to_string(q->countNeeded));
        // a one-step quest is done or not; a counter would only repeat the bar
        t->GetActor().SetActive(q->countNeeded > 1);
    }
    if (ui::Button* b = claimBtn.Get()) b->GetActor().SetActive(q->completed && !q->claimed);
    if (Actor* mark = claimedMark.Get()) mark->SetActive(q->claimed);
    auto reward = [](const Ref<ui::Text>& label, std::int32_t amount) {
        if (ui::Text* t = label.Get()) {
            std::string text = std::to_string(amount);
            text.insert(text.begin(), '+');
            t->SetText(std::move(text));
            // A reward of zero hides its label instead of showing "+0".
            t->GetActor().SetActive(amount != 0);
        }
    };
    reward(tokenRewardTxt, q->tokenReward);
    reward(creditRewardTxt, q->creditReward);
    reward(energyRewardTxt, q->energyReward);
    if (Actor* a = killIcon.Get()) a->SetActive(q->type == QuestType::KillEnemies);
    if (Actor* a = levelIcon.Get()) a->SetActive(q->type != QuestType::KillEnemies);
}

void QuestsPanelHandler::ClaimQuest() {
    SFQuest* q = questRef.get();
    // Tested again here because a call by name through Ops does not depend on the button being
    // visible.
    if (q && q->completed && !q->claimed) q->Claim();
    UpdateUI();
}

void QuestsPanelHandler::RegisterOps() {
    Ops::Register<QuestsPanelHandler>("UpdateUI", &QuestsPanelHandler::UpdateUI);
    Ops::Register<QuestsPanelHandler>("ClaimQuest", &QuestsPanelHandler::ClaimQuest);
}

void QuestsPanelManager::Created() {
    Instance = this;
    InitList();
}

void QuestsPanelManager::Destroyed() {
    // Clears the pointer only if it is still this panel, so a panel created later keeps its place.
    if (Instance.Get() == this) Instance = nullptr;
}

void QuestsPanelManager::InitList() {
    for (auto& entry : questButtons)
        if (QuestsPanelHandler* h = entry.Get()) GetWorld().Destroy(&h->GetActor());
    // Old entries go before the early return below, so a missing manager, template or parent
    // leaves an empty list.
    questButtons.clear();
    SFQuestManager* manager = SFQuestManager::Instance.Get();
    QuestsPanelHandler* original = entryTemplate.Get();
    Transform* parent = contentParent.Get();
    if (!manager || !original || !parent) return;
    for (const auto& quest : manager->dailyQuestsProgress) {
        if (!quest) continue;
        Actor* copy = GetWorld().Instantiate(original->GetActor(), parent, false);
        // The copy is switched on explicitly, so the template itself can stay hidden.
        copy->SetActive(true);
        auto* h = copy->GetComponent<QuestsPanelHandler>();
        // Must be set before UpdateUI, which does nothing without a quest.
        h->questRef = quest;
        h->UpdateUI();
        questButtons.emplace_back(h);
    }
}

void QuestsPanelManager::RefreshAll() {
    // the daily check may have replaced the list since the entries were made
    SFQuestManager* manager = SFQuestManager::Instance.Get();
    bool same = manager && manager->dailyQuestsProgress.size() == questButtons.size();
    for (std::size_t i = 0; same && i < questButtons.size(); ++i) {
        QuestsPanelHandler* h = questButtons[i].Get();
        // An entry that is gone, or one that refers to another quest than the list holds at its
        // index, forces a rebuild; a mere reordering does too.
        same = h && h->questRef == manager->dailyQuestsProgress[i];
    }
    if (!same) {
        // InitList already updates each entry it makes, so no second pass is needed.
        InitList();
        return;
    }
    for (auto& entry : questButtons)
        if (QuestsPanelHandler* h = entry.Get()) h->UpdateUI();
}
