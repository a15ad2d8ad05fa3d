#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include "engine/anim/Animator.h"
#include "engine/core/Clock.h"
#include "engine/core/World.h"
#include "engine/render/Particles.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Files.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/EventSystem.h"
#include "game/content/gallery/Gallery.h"
#include "game/content/levels/LevelContent.h"
#include "game/content/levels/OptionsPanel.h"
#include "game/content/quests/QuestsPanelView.h"
#include "game/content/popups/PopUpLayer.h"
#include "game/progression/SFLevelSelection.h"
#include "game/state/SFEnergyManager.h"
#include "game/state/SFSaveManager.h"
#include "game/levels/SFLevel.h"
#include "game/levels/LevelFiles.h"
#include "game/state/SFGameData.h"

using namespace engine;

namespace {

// An endless level scene, built as the game builds it and stepped `frames` times.
void BuildLevel(World& w, int frames) {
    levelcontent::RegisterTemplates();
    w.LoadSceneNow("Test");
    levelcontent::BuildLevelScene(w, nullptr, "");
    for (int i = 0; i < frames; ++i) w.Step(1.0 / 60);
}

SFLevel* LevelOf(World& w) {
    SFLevel* level = nullptr;
    w.ForEach<SFLevel>([&](SFLevel& l) { level = &l; });
    return level;
}

// The win's sparks are drawn over the field and the player's bars: if they fired when the scene was built, the first seconds
// of every level would sprinkle them over the HUD and the pause screen.
TEST(LevelScene, EndSparksWaitForTheEnd) {
    World w;
    BuildLevel(w, 30);
    SFLevel* level = LevelOf(w);
    ASSERT_NE(level, nullptr);
    ParticleSystem* sparks = level->Parts.Get();
    ASSERT_NE(sparks, nullptr);
    EXPECT_FALSE(sparks->IsPlaying());
    EXPECT_EQ(sparks->ParticleCount(), 0u);
}

// The level list shows the stars earned on each level over all its difficulties, boss fights by their own count.
TEST(LevelScene, TheLevelListShowsTheStarsEarned) {
    SFGameData::ResetGameData();
    for (int slot = 0; slot < 3; ++slot) SFGameData::LevelStar.Set(true, 0, slot, 0);
    SFGameData::LevelStar.Set(true, 0, 0, 2);
    SFGameData::BossStar.Set(true, 0, 1, 1);
    World w;
    levelcontent::RegisterScenes(w);
    ASSERT_TRUE(w.LoadSceneNow("LevelSelection"));
    w.Step(1.0 / 60);
    std::vector<std::string> shown;
    w.ForEach<ui::Text>([&](ui::Text& t) {
        if (t.GetActor().Name() == "Stars") shown.push_back(t.text);
    });
    ASSERT_EQ(shown.size(), levels::CampaignList().levels.size()) << "a count on every level and boss row";
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "4"), 1) << "level 1: three on easy, one on hard";
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "1"), 1) << "boss 1 counts its own stars";
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "0"), static_cast<long>(shown.size()) - 2);
    SFGameData::ResetGameData();
}

// The level list as a player meets it: a save folder of its own, full energy, the list built and shown.
class LevelList : public ::testing::Test {
protected:
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("skyrend-level-list-" + std::to_string(::getpid()));
    World w;

    void SetUp() override {
        std::filesystem::remove_all(folder);
        Files::SetDataFolder(folder);
        Preferences::UseMemoryOnly();
        SFGameData::ResetGameData();
        SFGameData::Energy = SFEnergyManager::MAX_ENERGY;
        SFLevelSelection::newLevelIndex = -1;
        levelcontent::RegisterScenes(w);
    }
    void TearDown() override {
        SFSaveManager::FlushWrites();
        SFGameData::ResetGameData();
        SFLevelSelection::newLevelIndex = -1;
        Files::SetDataFolder({});
        std::filesystem::remove_all(folder);
    }
    void Open() {
        ASSERT_TRUE(w.LoadSceneNow("LevelSelection"));
        for (int i = 0; i < 3; ++i) {
            w.Step(1.0 / 60);
            w.ForEach<ui::Canvas>([](ui::Canvas& c) { c.UpdateLayout(); }); // as drawing a frame does
        }
    }
    std::vector<Actor*> Named(const char* name) {
        std::vector<Actor*> out;
        w.ForEach<ui::RectTransform>([&](ui::RectTransform& rt) {
            if (rt.GetActor().Name() == name) out.push_back(&rt.GetActor());
        });
        return out;
    }
    std::string Status() {
        std::string s;
        w.ForEach<ui::Text>([&](ui::Text& t) {
            if (t.GetActor().Name() == "Status") s = t.text;
        });
        return s;
    }
    // The row's title, "LEVEL 8", for a row or anything on it.
    std::string RowTitle(const Actor* a) {
        for (; a; a = a->GetTransform().Parent() ? &a->GetTransform().Parent()->GetActor() : nullptr)
            for (const Transform* c : a->GetTransform().Children())
                if (c->GetActor().Name() == "Name")
                    if (auto* t = c->GetActor().GetComponent<ui::Text>()) return t->text;
        return {};
    }
};

// A new player can start only the first level; closed rows and difficulties say why and spend nothing.
TEST_F(LevelList, ClosedLevelsAndDifficultiesCannotBeStarted) {
    Open();
    const auto closed = Named("LockedLevel");
    ASSERT_EQ(closed.size(), levels::CampaignList().levels.size() - 1) << "every row but the first";
    ASSERT_EQ(RowTitle(closed.front()), "LEVEL 2");
    // a tap anywhere on the row, as a player gives it
    Vec2 c[4];
    closed.front()->GetComponent<ui::RectTransform>()->CanvasCorners(c);
    InputSystem& in = InputSystem::Of(w);
    in.QueueMousePosition(Screen::ToRender({c[0].x + 60, (c[0].y + c[2].y) / 2}));
    in.QueueMouseButton(MouseButton::Left, true);
    w.Step(1.0 / 60);
    in.QueueMouseButton(MouseButton::Left, false);
    w.Step(1.0 / 60);
    EXPECT_EQ(w.ActiveSceneName(), "LevelSelection");
    EXPECT_EQ(SFEnergyManager::CurrentEnergy(), SFEnergyManager::MAX_ENERGY);
    EXPECT_EQ(Status(), "FINISH LEVEL 1 FIRST");

    const auto hard = Named("LockedDifficulty");
    ASSERT_EQ(hard.size(), 2u) << "normal and hard of level 1";
    hard.front()->GetComponent<ui::Button>()->Press();
    w.Step(1.0 / 60);
    EXPECT_EQ(w.ActiveSceneName(), "LevelSelection");
    EXPECT_EQ(Status(), "Earn all seven stars on EASY to open this difficulty.");

    const auto open = Named("Difficulty");
    ASSERT_EQ(open.size(), 1u);
    open.front()->GetComponent<ui::Button>()->Press();
    w.Step(1.0 / 60);
    EXPECT_EQ(w.ActiveSceneName(), "Level1");
    EXPECT_EQ(SFEnergyManager::CurrentEnergy(), SFEnergyManager::MAX_ENERGY - SFEnergyManager::ENERGY_LEVEL_COST);
}

// Without the energy to enter, the list offers energy for a token; the player then enters by choosing again.
TEST_F(LevelList, ShortOfEnergyItOffersEnergyForAToken) {
    SFGameData::Energy = 5;
    SFGameData::LastEnergyTimestamp = UtcNow(); // none regenerates meanwhile
    SFGameData::Tokens = 3;
    std::string offered;
    std::function<void()> yes;
    SFLevel::ShowEnergyPopUp = [&](const std::string& key, std::int32_t, std::function<void()> confirm) {
        offered = key;
        yes = std::move(confirm);
    };
    Open();
    ui::Button* easy = Named("Difficulty").front()->GetComponent<ui::Button>();
    easy->Press();
    w.Step(1.0 / 60);
    SFLevel::ShowEnergyPopUp = nullptr;
    EXPECT_EQ(w.ActiveSceneName(), "LevelSelection");
    EXPECT_EQ(offered, "token_energy");
    ASSERT_TRUE(yes);
    yes();
    EXPECT_EQ(SFGameData::Tokens, 2);
    EXPECT_EQ(SFEnergyManager::CurrentEnergy(), 15);
    w.Step(1.0 / 60);
    EXPECT_EQ(w.ActiveSceneName(), "LevelSelection") << "the offer does not start the level by itself";
    easy->Press();
    w.Step(1.0 / 60);
    EXPECT_EQ(w.ActiveSceneName(), "Level1");
    EXPECT_EQ(SFEnergyManager::CurrentEnergy(), 5);
}

// Every sixth finished level, opening the list brings up the rating prompt once.
TEST_F(LevelList, EverySixthFinishedLevelAsksForARating) {
    ASSERT_NE(popup_layer::Create(w), nullptr);
    const struct {
        int finished, rateUs;
    } cases[] = {{5, 0}, {6, 6}, {7, 6}, {12, 12}};
    for (const auto& c : cases) {
        for (int id = 0; id < c.finished; ++id) SFGameData::LevelFinished.Set(true, id);
        Open();
        EXPECT_EQ(Preferences::GetInt(TPopUpManager::RATE_US_KEY), c.rateUs) << c.finished << " finished";
    }
}

// Coming back from level 7 the list shows level 8, the next one, in view and chosen, not the top of the list.
TEST_F(LevelList, ComesBackAfterTheLevelPlayed) {
    for (int id = 0; id < 7; ++id) SFGameData::LevelFinished.Set(true, id);
    SFGameData::BossFinished.Set(true, 0);
    SFLevelSelection::newLevelIndex = 7; // level 7: five levels and a boss come before it
    Open();
    auto* es = ui::EventSystem::Current();
    ASSERT_NE(es, nullptr);
    EXPECT_EQ(RowTitle(es->firstSelected.Get()), "LEVEL 8") << "the first key press lands on it";
    Vec2 view[4];
    Named("List").front()->GetComponent<ui::RectTransform>()->CanvasCorners(view);
    auto inView = [&](const char* title) {
        for (Actor* row : Named("Level")) {
            if (RowTitle(row) != title) continue;
            Vec2 c[4];
            row->GetComponent<ui::RectTransform>()->CanvasCorners(c);
            return c[0].y >= view[0].y - 0.5f && c[2].y <= view[2].y + 0.5f;
        }
        return false;
    };
    EXPECT_TRUE(inView("LEVEL 8"));
    EXPECT_TRUE(inView("LEVEL 7")) << "the level just played shows above it";
    EXPECT_FALSE(inView("LEVEL 1"));
}

// The revive offer shows the tokens the player holds beside the option's price, warning red when short of it.
TEST(LevelScene, TheReviveOfferShowsTheTokensHeld) {
    World w;
    BuildLevel(w, 1);
    SFLevel* level = LevelOf(w);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->ReviveCoinsTxt.Get(), nullptr);
    EXPECT_EQ(level->ReviveCoinsTxt->text, "2 TOKENS");
    ui::Text* balance = nullptr;
    w.ForEach<ui::Text>([&](ui::Text& t) {
        if (t.GetActor().Name() == "Balance") balance = &t;
    }, true);
    ASSERT_NE(balance, nullptr);
    Actor* option = level->TokensButtonGo.Get();
    ASSERT_NE(option, nullptr);
    Actor* padlock = option->GetTransform().Find("Lock") ? &option->GetTransform().Find("Lock")->GetActor() : nullptr;
    ASSERT_NE(padlock, nullptr);
    struct Case {
        int tokens;
        const char* shown;
        bool warns; // and the token option looks closed
    } cases[] = {{5, "Your tokens: 5", false}, {1, "Your tokens: 1", true}, {2, "Your tokens: 2", false}};
    for (const Case& c : cases) {
        SFGameData::Tokens = c.tokens;
        level->reviveScreen->SetActive(false);
        level->ReviveScreen();
        w.Step(1.0 / 60);
        EXPECT_EQ(balance->text, c.shown);
        EXPECT_EQ(balance->color.r > balance->color.g + 0.3f, c.warns) << c.tokens << " tokens for a price of 2";
        EXPECT_EQ(padlock->ActiveSelf(), c.warns) << c.tokens << " tokens";
        const Color face = option->GetComponent<ui::Image>()->color;
        EXPECT_EQ(face.b < 0.2f, c.warns) << "a closed option has the closed rows' grey plate, not the blue one";
        EXPECT_EQ(option->GetComponent<ui::Button>()->Interactable(), !c.warns);
    }
    SFGameData::ResetGameData();
}

// The shell's screens lead to each other and back: the gallery's OPTIONS panel closes on DONE or back before the
// gallery sees the press, LAUNCH opens the level list, whose back and HANGAR lead to the gallery, and the
// quests go back to the screen they were opened from (the gallery when started on their own).
TEST(LevelScene, TheShellScreensLeadToEachOtherAndBack) {
    const auto links = gallery::AddLinks;
    gallery::AddLinks = {levelcontent::AddGalleryOptions};
    World w;
    gallery::RegisterGalleryScene(w);
    quests_view::RegisterScene(w);
    levelcontent::RegisterScenes(w);
    ASSERT_TRUE(w.LoadSceneNow(gallery::kSceneName));
    w.Step(1.0 / 60);
    auto find = [&](const char* name) {
        Actor* found = nullptr;
        w.ForEach<ui::RectTransform>([&](ui::RectTransform& rt) {
            if (rt.GetActor().Name() == name) found = &rt.GetActor();
        }, true);
        return found;
    };
    auto press = [&](const char* name) {
        Actor* a = find(name);
        ASSERT_NE(a, nullptr) << name;
        a->GetComponent<ui::Button>()->Press();
        w.Step(1.0 / 60);
        w.Step(1.0 / 60);
    };
    auto back = [&] {
        InputSystem& in = InputSystem::Of(w);
        in.QueueKey(Key::Escape, true);
        w.Step(1.0 / 60);
        in.QueueKey(Key::Escape, false);
        w.Step(1.0 / 60);
    };
    Actor* panel = find("Options");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->ActiveSelf());
    press("OptionsButton");
    EXPECT_TRUE(panel->ActiveInHierarchy());
    const Transform& host = *panel->GetTransform().Parent();
    EXPECT_EQ(host.SiblingIndex(), host.Parent()->ChildCount() - 1) << "drawn over every part of the gallery";
    press("Done");
    EXPECT_FALSE(panel->ActiveSelf());
    press("OptionsButton");
    back();
    EXPECT_FALSE(panel->ActiveSelf()) << "back closes the panel";
    EXPECT_EQ(w.ActiveSceneName(), gallery::kSceneName);

    const struct Step {
        const char* button; // nullptr: back
        const char* lands;
    } steps[] = {
        {"LaunchButton", "LevelSelection"}, {nullptr, gallery::kSceneName},   {"LaunchButton", "LevelSelection"},
        {"HangarLink", gallery::kSceneName}, {"LaunchButton", "LevelSelection"}, {"QuestsLink", quests_view::kSceneName},
        {"CloseBtn", "LevelSelection"},      {"QuestsLink", quests_view::kSceneName}, {nullptr, "LevelSelection"},
    };
    for (const Step& step : steps) {
        const std::string from = w.ActiveSceneName();
        if (step.button) press(step.button);
        else back();
        EXPECT_EQ(w.ActiveSceneName(), step.lands) << (step.button ? step.button : "back") << " from " << from;
    }
    // started on their own, the quests close to the gallery
    ASSERT_TRUE(w.LoadSceneNow(quests_view::kSceneName));
    w.Step(1.0 / 60);
    press("CloseBtn");
    EXPECT_EQ(w.ActiveSceneName(), gallery::kSceneName);
    gallery::AddLinks = links;
}

// Back on the pause screen goes one step at a time: with the options open, escape or a pad's east button
// closes them and the game stays paused; the next press resumes.
TEST(LevelScene, BackClosesThePauseScreensOptionsBeforeResuming) {
    World w;
    BuildLevel(w, 30);
    SFLevel* level = LevelOf(w);
    ASSERT_NE(level, nullptr);
    auto* options = w.FindFirst<levelcontent::OptionsPanel>(true);
    ASSERT_NE(options, nullptr);
    Actor* panel = options->Panel.Get();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(options->Opener.Get(), nullptr);
    Actor* optionsButton = &options->Opener->GetActor();
    InputSystem& in = InputSystem::Of(w);
    in.QueueGamepadConnected(0, true);
    auto step = [&](int n = 2) {
        for (int i = 0; i < n; ++i) w.Step(1.0 / 60);
    };
    auto paused = [&] { return level->Anim->GetBool("Pause"); };
    const struct {
        const char* how;
        std::function<void(bool)> press;
    } ways[] = {{"escape", [&](bool down) { in.QueueKey(Key::Escape, down); }},
                {"pad east", [&](bool down) { in.QueueGamepadButton(0, GamepadButton::East, down); }}};
    for (const auto& way : ways) {
        auto back = [&] {
            way.press(true);
            step(1);
            way.press(false);
            step(1);
        };
        level->PauseButton();
        step(20);
        ASSERT_TRUE(paused()) << way.how;
        optionsButton->GetComponent<ui::Button>()->Press();
        step();
        ASSERT_TRUE(panel->ActiveInHierarchy()) << way.how;
        back();
        EXPECT_FALSE(panel->ActiveSelf()) << way.how << " closes the options";
        EXPECT_TRUE(paused()) << way.how << " leaves the game paused";
        EXPECT_EQ(w.Time().TimeScale, 0) << way.how;
        step(20);
        back();
        EXPECT_FALSE(paused()) << "a second " << way.how << " resumes";
        EXPECT_GT(w.Time().TimeScale, 0) << way.how;
        step(20);
    }
}

// The restart buttons of the pause and end screens carry their energy cost inside their own edge.
TEST(LevelScene, RestartCostsStayInsideTheirButtons) {
    World w;
    BuildLevel(w, 1);
    int checked = 0;
    w.ForEach<ui::Button>([&](ui::Button& button) {
        if (button.GetActor().Name() != "Restart") return;
        const float width = button.GetActor().GetComponent<ui::RectTransform>()->sizeDelta.x;
        for (const Transform* c : button.GetTransform().Children()) {
            const auto* rt = c->GetActor().GetComponent<ui::RectTransform>();
            if (c->GetActor().Name() != "Cost" && c->GetActor().Name() != "CostIcon") continue;
            const float right = rt->anchoredPosition.x + rt->sizeDelta.x * (1 - rt->pivot.x);
            EXPECT_LE(right, width - 8) << c->GetActor().Name() << " of a restart button " << width << " wide";
            ++checked;
        }
    }, true);
    EXPECT_GE(checked, 4) << "the pause screen's and the end screen's cost and icon";
}

// The result panel is read while the sparks fly: they belong behind it, yet above the field's sprites.
TEST(LevelScene, EndSparksDrawBehindTheResultPanel) {
    World w;
    BuildLevel(w, 1);
    SFLevel* level = LevelOf(w);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->Parts.Get(), nullptr);
    ASSERT_NE(level->Canv.Get(), nullptr);
    EXPECT_LT(level->Parts->sortingOrder, level->Canv->sortingOrder);
    EXPECT_GT(level->Parts->sortingOrder, 70); // the enemy shots
}

} // namespace
