/*
 * Follows daily quests from their definitions through the live progress to the panel where they
 * are claimed. A manager started in a World takes saved progress if there is any, otherwise the
 * definitions, and shares the live quest objects with SFGameData so that saving sees them. Static
 * calls such as EnemyKilled and FinishedLevel reach the running manager, which checks for a new
 * UTC day before it counts. The clock and the timestamp of the last reset decide whether progress
 * survives, so the tests set both deliberately. The panel tests add a canvas on top and claim
 * through a real click.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "game/content/quests/QuestsPanelView.h"
#include "game/progression/QuestsPanel.h"
#include "game/progression/SFQuestManager.h"
#include "game/progression/SFTokensManager.h"
#include "tests/game/shell/PopUpTestEnv.h"

using namespace engine;
using engine::calendar::FromCivil;

namespace {

// The manager holds its definitions as a shared list it cannot change; progress is kept apart from
// them in dailyQuestsProgress.
std::shared_ptr<const QuestList> Definitions(std::vector<SFQuest> quests) {
    auto list = std::make_shared<QuestList>();
    list->Quests = std::move(quests);
    return list;
}

class QuestManagerTest : public testfix::StateTest {
protected:
    std::unique_ptr<World> world = std::make_unique<World>();

    void TearDown() override {
        // The world goes first, so the manager is gone before the hook is cleared and the base
        // fixture takes down the rest. AfterIncrement is static and would otherwise carry over
        // into the next test.
        world.reset();
        SFQuest::AfterIncrement = nullptr;
        StateTest::TearDown();
    }
    SFQuestManager* Start(std::vector<SFQuest> quests) {
        Actor* a = world->CreateActor("QuestManager");
        // The actor is kept inactive while the component is added, so the definitions are in place
        // before the manager starts. The step after activation lets it finish starting before a
        // test uses it.
        a->SetActive(false);
        auto* m = a->AddComponent<SFQuestManager>();
        m->dailyQuests = Definitions(std::move(quests));
        a->SetActive(true);
        world->Step(1.0 / 60);
        return m;
    }
    // Flushes pending writes, then looks only at whether the file exists. To learn whether one
    // particular action saved, a test has to delete the file before it.
    bool Saved() {
        SFSaveManager::FlushWrites();
        return std::filesystem::exists(SaveFile());
    }
};

TEST_F(QuestManagerTest, ResetsAtTheFirstCheckAfterUtcMidnightAndNeverTwiceADay) {
    clock.Set(FromCivil(2026, 3, 10, 8, 0));
    SFQuestManager* m = Start({SFQuest(QuestType::KillEnemies, 5, 1, 2, 3, {})});
    // This is a reference to the manager's own quest object, so changes made here are what
    // CheckDailyQuests sees, and its reset shows up here.
    SFQuest& q = *m->dailyQuestsProgress.at(0);
    auto progress = [&] {
        q.countCurrent = 5;
        q.completed = q.claimed = true;
    };

    // What counts is the calendar day in UTC, not the time elapsed. From 23:00 to one second past
    // midnight is barely an hour and resets, while 00:00:01 to 23:59:59 on one day is almost 24
    // hours and does not.
    struct Step {
        const char* what;
        Ticks last, now;
        bool reset;
    } steps[] = {
        {"never reset before", 0, FromCivil(2026, 3, 10, 8, 0), true},
        {"yesterday 23:00", FromCivil(2026, 3, 9, 23, 0), FromCivil(2026, 3, 10, 0, 0, 1), true},
        {"earlier today", FromCivil(2026, 3, 10, 0, 0, 1), FromCivil(2026, 3, 10, 23, 59, 59), false},
        {"the day's last tick", FromCivil(2026, 3, 10, 0, 0), FromCivil(2026, 3, 11) - 1, false},
        {"the next day's first tick", FromCivil(2026, 3, 10, 12, 0), FromCivil(2026, 3, 11), true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Removing the file makes Saved() speak for this step alone; a check that resets nothing
        // must not write either.
        std::filesystem::remove(SaveFile());
        progress();
        SFGameData::LastDailyQuestsTimestamp = s.last;
        clock.Set(s.now);
        m->CheckDailyQuests();
        EXPECT_EQ(q.countCurrent, s.reset ? 0 : 5);
        EXPECT_EQ(q.completed || q.claimed, !s.reset);
        // The timestamp moves to the current time only when a reset happens. A check later the
        // same day leaves it as it was.
        EXPECT_EQ(SFGameData::LastDailyQuestsTimestamp, s.reset ? s.now : s.last);
        EXPECT_EQ(Saved(), s.reset);
        // the record carries the live quests from the first check on
        ASSERT_EQ(SFGameData::DailyQuestProgress.size(), 1u);
        // Comparing pointers shows that the record shares the quest instead of copying it, so
        // later progress is in the save data without another assignment.
        EXPECT_EQ(SFGameData::DailyQuestProgress[0].get(), &q);
    }
    // a second check on the day of a reset changes nothing
    progress();
    m->CheckDailyQuests();
    EXPECT_EQ(q.countCurrent, 5);
}

TEST_F(QuestManagerTest, KillsAndWonLevelsAdvanceTheQuestsOfTheirKind) {
    SFGameData::LastDailyQuestsTimestamp = clock.Now(); // today's quests are already out
    SFQuestManager* m = Start({SFQuest(QuestType::KillEnemies, 2, 0, 0, 0, {}),
                               SFQuest(QuestType::FinishLevels, 1, 0, 0, 0, {}),
                               SFQuest(QuestType::KillEnemies, 3, 0, 0, 0, {})});
    const SFQuestList& q = m->dailyQuestsProgress;
    // Three kills go to both kill quests: the first stops at its target of 2, the other reaches 3
    // of 3. The level quest is untouched until FinishedLevel, whose second call finds it already
    // complete.
    for (int i = 0; i < 3; ++i)
        SFQuestManager::EnemyKilled();
    EXPECT_EQ(q[0]->countCurrent, 2);
    EXPECT_TRUE(q[0]->completed);
    EXPECT_EQ(q[2]->countCurrent, 3);
    EXPECT_TRUE(q[2]->completed);
    EXPECT_EQ(q[1]->countCurrent, 0);
    SFQuestManager::FinishedLevel();
    SFQuestManager::FinishedLevel();
    EXPECT_EQ(q[1]->countCurrent, 1);
    EXPECT_TRUE(q[1]->completed);
    EXPECT_TRUE(Saved());
    EXPECT_EQ(SFGameData::DailyQuestProgress, q);

    // Texts per kind, the target in the description.
    const QuestInfo kill = m->GetQuestInfo(*q[0]);
    EXPECT_EQ(kill.title_key, "DESTROY ENEMIES");
    EXPECT_EQ(kill.description_key, "DESTROY A TOTAL OF 2 ENEMIES!");
    EXPECT_EQ(m->GetQuestInfo(*q[1]).description_key, "FINISH A TOTAL OF 1 LEVELS!");
    // A default quest gets the plain title "Quest".
    EXPECT_EQ(m->GetQuestInfo(SFQuest()).title_key, "Quest");
}

// The quests read in the player's language, as every other screen does.
TEST_F(QuestManagerTest, QuestTextsFollowTheLanguage) {
    SFQuestManager* m = Start({SFQuest(QuestType::KillEnemies, 30, 0, 0, 0, {}), SFQuest(QuestType::FinishLevels, 3, 0, 0, 0, {})});
    auto& tm = orlivane::translation::TranslationManager::Instance();
    tm.ChangeLanguage("RU");
    const QuestInfo kill = m->GetQuestInfo(*m->dailyQuestsProgress.at(0));
    // The title is compared with the table's own entry, so the Russian wording may change freely.
    // The check against the English title proves that a translation exists and was not replaced by
    // the fallback.
    EXPECT_EQ(kill.title_key, tm.GetText("quest_destroy_enemies_title"));
    EXPECT_NE(kill.title_key, "DESTROY ENEMIES");
    EXPECT_NE(kill.description_key.find("30"), std::string::npos) << kill.description_key;
    EXPECT_EQ(kill.description_key.find("{0}"), std::string::npos) << kill.description_key;
    // The manager was not restarted, so the text has to be looked up on each call rather than kept
    // from startup.
    tm.ChangeLanguage("EN");
    EXPECT_EQ(m->GetQuestInfo(*m->dailyQuestsProgress.at(1)).description_key, "FINISH A TOTAL OF 3 LEVELS!");
}

// The day check has to come before the count. With 3 kills left from yesterday, the reset gives 0
// and the new kill makes 1; counting first would give 4 and then lose the kill to the reset.
TEST_F(QuestManagerTest, TheFirstKillOfANewDayCountsForTheNewDay) {
    SFQuestManager* m = Start({SFQuest(QuestType::KillEnemies, 5, 0, 0, 0, {})});
    SFQuest& q = *m->dailyQuestsProgress.at(0);
    for (Ticks last : {Ticks{0}, clock.Now() - engine::kTicksPerDay}) {
        q.countCurrent = 3;
        q.completed = false;
        SFGameData::LastDailyQuestsTimestamp = last; // a fresh start, then yesterday
        SFQuestManager::EnemyKilled();
        EXPECT_EQ(q.countCurrent, 1) << last;
        EXPECT_EQ(SFGameData::LastDailyQuestsTimestamp, clock.Now());
    }
}

TEST_F(QuestManagerTest, SavedProgressReplacesTheDefinitionsAndAnotherManagerLeaves) {
    auto saved = std::make_shared<SFQuest>(QuestType::FinishLevels, 4, 1, 1, 1, std::vector<std::string>{});
    saved->countCurrent = 2;
    // The saved quest differs from the definition in kind and target, so the result shows which of
    // the two was used. Today's timestamp keeps the day check from clearing its count of 2.
    SFGameData::DailyQuestProgress = {saved};
    SFGameData::LastDailyQuestsTimestamp = clock.Now();
    SFQuestManager* m = Start({SFQuest(QuestType::KillEnemies, 9, 0, 0, 0, {})});
    ASSERT_EQ(m->dailyQuestsProgress.size(), 1u);
    EXPECT_EQ(m->dailyQuestsProgress[0], saved);
    EXPECT_EQ(saved->countCurrent, 2) << "same day: no reset";

    Actor* second = world->CreateActor("QuestManager2");
    // The second manager finds the instance taken and removes itself. After one step the first is
    // still the instance and the only one in the world.
    second->AddComponent<SFQuestManager>();
    world->Step(1.0 / 60);
    EXPECT_EQ(SFQuestManager::Instance.Get(), m);
    EXPECT_EQ(world->FindAll<SFQuestManager>().size(), 1u);
}

TEST(QuestListTest, ReadsKindsByNameAndLeavesOutBrokenQuests) {
    // The capture has to exist before the list is read, since the complaints are logged during
    // parsing.
    engine::LogCapture log;
    // Of the four entries two are kept. A kind without texts and a target of 0 drop the quest,
    // while a misspelt member costs only that member: the last quest stays, with an energy reward
    // of 0. The indexes in the messages count from 0 in the source list, not among the quests
    // kept.
    auto list = QuestList::FromJson(nlohmann::json::parse(R"({"Quests": [
        {"type": "KillEnemies", "countNeeded": 30, "tokenReward": 2, "creditReward": 150},
        {"type": "PlayLevels", "countNeeded": 3},
        {"type": "FinishLevels", "countNeeded": 0},
        {"type": "FinishLevels", "countNeeded": 2, "energyRewrad": 5}
    ]})"),
                                    "Quests/Test.json");
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->Quests.size(), 2u);
    // After the kind and target, the constructor takes the token, credit and energy rewards in
    // that order.
    EXPECT_EQ(list->Quests[0], SFQuest(QuestType::KillEnemies, 30, 2, 150, 0, {}));
    EXPECT_EQ(list->Quests[1], SFQuest(QuestType::FinishLevels, 2, 0, 0, 0, {}));
    for (const char* line : {"Quests/Test.json: Quests[1].type: has no texts",
                             "Quests/Test.json: Quests[2].countNeeded: must be at least 1, not 0",
                             "Quests[3].energyRewrad: unknown member (did you mean \"energyReward\"?)"})
        EXPECT_TRUE(log.Contains(line)) << line;

    // The shipped list reads without a single complaint.
    log.Clear();
    // LoadShipped reads from the current resource folder, so it is pointed at the real resources
    // for this one call and cleared again straight after.
    engine::Resources::SetFolder(std::string(SKYREND_SOURCE_DIR) + "/resources");
    auto shipped = QuestList::LoadShipped();
    engine::Resources::SetFolder({});
    EXPECT_FALSE(shipped->Quests.empty());
    for (const auto& l : log.Lines())
        EXPECT_LT(l.level, LogLevel::Warning) << l.text;
}

// Builds a manager with one level quest and one kill quest, then the panel that shows them. The
// manager gets a frame of its own before the panel is created, so its live quests exist by the
// time entries are made for them.
class QuestsPanelTest : public testfix::PopUpTest {
protected:
    SFQuestManager* manager = nullptr;
    QuestsPanelManager* panel = nullptr;

    void SetUp() override {
        PopUpTest::SetUp();
        // Sends token rewards through the token manager. The hook is static, so TearDown clears
        // it.
        SFQuest::AddTokens = [](std::int32_t n) { SFTokensManager::AddTokens(n); };
        // Both timestamps are set to now, so neither a daily reset nor energy regained over time
        // disturbs the values the test compares.
        SFGameData::LastDailyQuestsTimestamp = clock.Now();
        SFGameData::LastEnergyTimestamp = clock.Now();
        Actor* a = world->CreateActor("QuestManager");
        a->SetActive(false);
        manager = a->AddComponent<SFQuestManager>();
        manager->dailyQuests = Definitions({SFQuest(QuestType::FinishLevels, 1, 5, 100, 10, {}),
                                            SFQuest(QuestType::KillEnemies, 4, 0, 50, 0, {})});
        a->SetActive(true);
        Frames(1);
        ui::Canvas* canvas = ui::CreateCanvas(*world, "Canvas", nullptr, 100, 0.5f);
        canvas->renderMode = ui::RenderMode::ScreenSpaceOverlay;
        panel = quests_view::Create(*world, &canvas->GetActor(), {540, 960});
        world->CreateActor("EventSystem")->AddComponent<ui::EventSystem>();
        Frames(2);
    }
    void TearDown() override {
        SFQuest::AddTokens = nullptr;
        PopUpTest::TearDown();
    }
    QuestsPanelHandler& Entry(std::size_t i) { return *panel->questButtons.at(i); }
    // A text counts as shown only if it exists and every parent is active too, so a hidden group
    // hides its texts.
    static bool Shown(const Ref<ui::Text>& t) { return t.Get() && t->GetActor().ActiveInHierarchy(); }
    // The bar fills by horizontal scale, from 0 for empty to 1 for full.
    static float Bar(QuestsPanelHandler& h) { return h.sliderImage->GetTransform().LocalScale().x; }
};

TEST_F(QuestsPanelTest, EntriesShowProgressAndTheClaimGrantsTheThreeRewardsOnce) {
    ASSERT_EQ(panel->questButtons.size(), 2u);
    QuestsPanelHandler& level = Entry(0);
    QuestsPanelHandler& kills = Entry(1);
    EXPECT_EQ(level.questTitleTxt->text, "FINISH LEVELS");
    EXPECT_EQ(kills.questDescriptionTxt->text, "DESTROY A TOTAL OF 4 ENEMIES!");
    // a one-count quest has no counter: its bar is empty or full
    EXPECT_FALSE(Shown(level.completionCounterTxt));
    EXPECT_EQ(Bar(level), 0.0f);
    EXPECT_TRUE(Shown(kills.completionCounterTxt));
    EXPECT_EQ(kills.completionCounterTxt->text, "0/4");
    EXPECT_FALSE(Visible(level.claimBtn));
    EXPECT_FALSE(Shown(kills.tokenRewardTxt)) << "no tokens to win, no token amount";
    EXPECT_EQ(level.creditRewardTxt->text, "+100");

    SFQuestManager::EnemyKilled();
    SFQuestManager::FinishedLevel();
    // The quests have changed by now, but the entries are read after a refresh: 1 of 4 kills gives
    // the counter "1/4" and a bar of 0.25.
    panel->RefreshAll();
    EXPECT_EQ(kills.completionCounterTxt->text, "1/4");
    EXPECT_FLOAT_EQ(Bar(kills), 0.25f);
    EXPECT_EQ(Bar(level), 1.0f);
    ASSERT_TRUE(Visible(level.claimBtn));

    SFGameData::Tokens = 1;
    SFGameData::Credits = 20;
    SFGameData::Energy = 30;
    Frames(2);
    // The click claims 5 tokens, 100 credits and 10 energy, taking 1, 20 and 30 to 6, 120 and 40.
    Click(quests_view::kFirstClaimButton);
    EXPECT_EQ(SFGameData::Tokens, 6);
    EXPECT_EQ(SFGameData::Credits, 120);
    EXPECT_EQ(SFGameData::Energy, 40);
    EXPECT_TRUE(level.questRef->claimed);
    EXPECT_FALSE(Visible(level.claimBtn));
    EXPECT_TRUE(level.claimedMark->ActiveInHierarchy());
    // Calling the handler directly goes past the hidden button, so the refusal has to come from
    // the claim itself and not from the button being out of reach.
    level.ClaimQuest();
    kills.ClaimQuest(); // not completed: nothing
    EXPECT_EQ(SFGameData::Tokens, 6);
    EXPECT_EQ(SFGameData::Credits, 120);
}

} // namespace
