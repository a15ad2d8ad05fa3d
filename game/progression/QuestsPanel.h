#pragma once
// The daily-quests panel of the main menu: one entry per live quest, each with its title, description,
// progress bar, counter and claim button.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/progression/SFQuest.h"

namespace engine {
class Actor;
class Transform;
namespace ui {
class Text;
class Button;
} // namespace ui
} // namespace engine

class QuestsPanelHandler final : public engine::Component {
public:
    std::shared_ptr<SFQuest> questRef;
    engine::Ref<engine::ui::Text> questTitleTxt, questDescriptionTxt, completionCounterTxt;
    engine::Ref<engine::ui::Button> claimBtn;
    // The bar's fill; its horizontal scale is the progress.
    engine::Ref<engine::Actor> sliderImage;
    // Shown when the reward was taken (the claim button's place); optional.
    engine::Ref<engine::Actor> claimedMark;
    // Optional: the reward amounts (an amount of 0 hides its label, and the icon under it) and the icons of
    // the two kinds play counts.
    engine::Ref<engine::ui::Text> tokenRewardTxt, creditRewardTxt, energyRewardTxt;
    engine::Ref<engine::Actor> killIcon, levelIcon;
    std::string questTitle, questDescription;

    void UpdateUI();
    // The claim button: claims a completed quest once.
    void ClaimQuest();

    static void RegisterOps();
};

class QuestsPanelManager final : public engine::Component {
public:
    static inline engine::Ref<QuestsPanelManager> Instance;

    // An inactive entry, copied once per quest.
    engine::Ref<QuestsPanelHandler> entryTemplate;
    engine::Ref<engine::Transform> contentParent;
    engine::Ref<engine::Actor> mainMenu;
    std::vector<engine::Ref<QuestsPanelHandler>> questButtons;

    // Makes the entries again from the quest manager's live list.
    void InitList();
    // Every entry shows its quest as it is now (after play, on opening the panel).
    void RefreshAll();

protected:
    void Created() override;
    void Destroyed() override;
};
