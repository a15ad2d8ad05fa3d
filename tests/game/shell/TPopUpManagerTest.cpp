/*
 * Runs the dialogs as a player would: a show method fills a dialog, Settle lets it fade in, and a
 * click or key at its on-screen position runs the callback. Many dialogs share one generic panel,
 * so tests tell them apart by their texts and must close one before judging the next. What has to
 * outlast a dialog, such as consent, the last rating prompt and the reward state, is kept in
 * preferences, and the tests read those keys directly.
 */
#include <gtest/gtest.h>

#include "engine/platform/Preferences.h"
#include "game/localisation/TranslationManager.h"
#include "game/progression/SFTokensManager.h"
#include "game/shell/WaitBGTimer.h"
#include "tests/game/shell/PopUpTestEnv.h"
#include "tests/support/CountingAllocator.h"

using orlivane::translation::TranslationManager;
using namespace engine;
namespace L = popup_layout;

namespace {

class PopUps : public testfix::PopUpTest {
protected:
    TPopUp& Generic() { return *layer->genericPopUp; }
    void FinishLevels(int n) {
        // Writes every level, not just the first n, so a call can also lower the number finished
        // by an earlier one. FinishLevels(6) marks levels 0 to 5.
        for (int i = 0; i < SFGameData::MAX_LEVELS; ++i)
            SFGameData::LevelFinished.Set(i < n, i);
    }
    void OpenLevelSelection() {
        world->LoadSceneNow("LevelSelection");
        // The handler is called by hand after the load, and it decides by the current scene and
        // the number of finished levels whether to prompt.
        layer->ShowRateUsPopUpHandler();
        Settle();
    }
};

TEST_F(PopUps, OneButtonRecordShowsOnlyTheMiddleButtonAndItsClickIsHeardAfterThePanelCloses) {
    int confirms = 0, declines = 0;
    PopUpProps p;
    p.titleTxt = "Notice";
    p.descTxt = "Something happened";
    p.midBtnTxt = "Close";
    // hasTwoBtns is left alone, so the panel takes the one-button layout. The middle button then
    // uses midBtnTxt for its label but runs confirmAction, and this text is not shown.
    p.confirmBtnTxt = "unused";
    p.confirmAction = [&] {
        ++confirms;
        // The callback has to close the panel itself, as pressing a button does not.
        layer->CloseGenericPopUp();
    };
    p.declineAction = [&] { ++declines; };
    layer->ShowGenericPopUp(p);
    Settle();
    EXPECT_TRUE(Generic().IsShown());
    EXPECT_TRUE(BgShown());
    EXPECT_TRUE(Visible(Generic().midBtn));
    EXPECT_FALSE(Visible(Generic().confirmBtn));
    EXPECT_FALSE(Visible(Generic().declineBtn));
    EXPECT_EQ(Generic().midBtnTxt->text, "Close");
    EXPECT_EQ(Generic().title->text, "Notice");
    EXPECT_EQ(Selected(), "MidBtn") << "pad and keyboard start on the dialog's button";

    Click(L::kGenericMid);
    EXPECT_EQ(confirms, 1);
    // Closed is not the same as switched off: IsShown turns false as soon as the close begins,
    // while the actor stays active until the fade is over.
    EXPECT_FALSE(Generic().IsShown());
    EXPECT_FALSE(BgShown());
    EXPECT_EQ(Clicks(), 1u) << "the sound plays from the layer, not from the hidden panel";
    Settle();
    EXPECT_FALSE(Generic().GetActor().ActiveSelf()) << "switched off once it has faded out";
    // where the decline button sits in the two-button layout nothing answers now
    Click(L::kGenericDecline);
    // The record did carry a decline callback, so a count of 0 shows that the hidden button cannot
    // be reached.
    EXPECT_EQ(declines, 0);
}

TEST_F(PopUps, ASecondRecordReplacesTheFirstAndEmptyCallbacksAreSilent) {
    int first = 0, second = 0;
    PopUpProps a;
    a.hasTwoBtns = true;
    a.confirmAction = [&] { ++first; };
    // Both callbacks of the first record raise the same counter, so if either one survived the
    // replacement, it would show up in first.
    a.declineAction = [&] { ++first; };
    layer->ShowGenericPopUp(a);
    PopUpProps b;
    b.hasTwoBtns = true;
    b.confirmBtnTxt = "Yes";
    b.declineBtnTxt = "No";
    b.confirmAction = [&] { ++second; };
    // Shown while the first record is still up. The new record replaces it as a whole: the missing
    // decline callback is not filled in from the old one.
    layer->ShowGenericPopUp(b);
    Settle();
    EXPECT_EQ(Generic().confirmBtnTxt->text, "Yes");
    Click(L::kGenericConfirm);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(Clicks(), 1u);
    EXPECT_TRUE(Generic().IsShown()) << "buttons never close their dialog by themselves";
    // the second record has no decline callback: nothing runs and nothing is heard
    Click(L::kGenericDecline);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(Clicks(), 1u);
}

TEST_F(PopUps, KeyboardNavigationStaysInsideTheDialog) {
    // a control of the screen behind holds the selection when the dialog opens
    world->CreateActor("EventSystem")->AddComponent<ui::EventSystem>();
    // even a screen drawn as an overlay of its own stays under the dialogs
    ui::Canvas* screen = ui::CreateCanvas(*world, "Screen", nullptr, 500);
    screen->renderMode = ui::RenderMode::ScreenSpaceOverlay;
    Actor* behind = ui::CreateElement(*world, "ScreenButton", &screen->GetActor());
    // The clicks at (540, 1700) below aim at this button, well away from the dialog's own buttons.
    behind->GetComponent<ui::RectTransform>()->Place({0, 0}, {540, 1700}, {400, 200});
    behind->AddComponent<ui::Image>();
    int behindPresses = 0;
    behind->AddComponent<ui::Button>()->onClick.AddListener([&] { ++behindPresses; });
    Frames(1);
    Click({540, 1700});
    ASSERT_EQ(behindPresses, 1) << "the screen's own button answers while no dialog is open";
    // Selected by hand so that the dialog has a selection to take over and, at the end, to give
    // back.
    ui::EventSystem::Current()->SetSelected(behind);
    PopUpProps p;
    p.hasTwoBtns = true;
    int confirms = 0, declines = 0;
    p.confirmAction = [&] { ++confirms; };
    p.declineAction = [&] { ++declines; };
    layer->ShowGenericPopUp(p);
    Settle();
    EXPECT_EQ(Selected(), "ConfirmBtn");
    Key(Key::LeftArrow);
    EXPECT_EQ(Selected(), "DeclineBtn");
    Key(Key::LeftArrow);
    EXPECT_EQ(Selected(), "DeclineBtn") << "no way out to the left";
    // Enter presses whatever is selected, here the decline button. The callback just counts, so
    // the dialog stays open for the backdrop check.
    Key(Key::Enter);
    EXPECT_EQ(declines, 1);
    EXPECT_EQ(confirms, 0);
    // a click on the backdrop reaches nothing behind it
    Click({540, 1700});
    EXPECT_EQ(behindPresses, 1);
    EXPECT_EQ(declines + confirms, 1);
    layer->CloseGenericPopUp();
    Settle();
    EXPECT_EQ(Selected(), "ScreenButton") << "closing hands the selection back";
}

TEST_F(PopUps, ConsentAtFirstStartDeclineLeadsOnlyBackOrOut) {
    // A value left from before consent. The first start overwrites it, so 0.3 becomes 1 below.
    Preferences::SetFloat("music", 0.3f);
    layer->InitPopUpManager();
    Settle();
    TPopUp& consent = *layer->gdprPopUp;
    EXPECT_TRUE(consent.IsShown());
    EXPECT_TRUE(BgShown());
    EXPECT_FLOAT_EQ(Preferences::GetFloat("music"), 1.0f);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("sounds"), 1.0f);
    EXPECT_EQ(Preferences::GetInt("personalized_ads"), 1);
    EXPECT_TRUE(Preferences::HasKey("rateus"));
    // Showing the dialog stores no consent. The value stays 0 until the accept button is pressed.
    EXPECT_EQ(Preferences::GetInt("gdpr"), 0);

    // Declining swaps the consent dialog for the generic one, where the confirm button means exit
    // and the decline button means back.
    Click(L::kConsentDecline);
    Settle();
    EXPECT_FALSE(consent.IsShown());
    ASSERT_TRUE(Generic().IsShown());
    EXPECT_EQ(Generic().popUpTxt->text, TranslationManager::Instance().GetText("have_to_accept"));
    EXPECT_EQ(Generic().confirmBtnTxt->text, TranslationManager::Instance().GetText("exit"));
    EXPECT_EQ(Generic().declineBtnTxt->text, TranslationManager::Instance().GetText("back_popup"));
    Click(L::kGenericDecline);
    Settle();
    EXPECT_TRUE(consent.IsShown()) << "back to the consent dialog";
    EXPECT_FALSE(Generic().IsShown());
    EXPECT_FALSE(App::QuitRequested());

    // A second round is needed because going back returned the player to the consent dialog. This
    // time the exit button is taken.
    Click(L::kConsentDecline);
    Settle();
    Click(L::kGenericConfirm);
    EXPECT_TRUE(App::QuitRequested()) << "the other way out quits";
    EXPECT_EQ(Preferences::GetInt("gdpr"), 0);
}

TEST_F(PopUps, AcceptedConsentIsAskedOnceAndLeavesTheSettingsAlone) {
    layer->InitPopUpManager();
    Settle();
    Click(L::kConsentAccept);
    // This stored 1 is what keeps the second InitPopUpManager from asking again and from setting
    // the volumes back to 1.
    EXPECT_EQ(Preferences::GetInt("gdpr"), 1);
    EXPECT_FALSE(layer->gdprPopUp->IsShown());
    EXPECT_FALSE(BgShown());
    // Differs from the 1 written at first start, so a repeated reset would be noticed.
    Preferences::SetFloat("music", 0.25f);
    layer->InitPopUpManager();
    Settle();
    EXPECT_FALSE(layer->gdprPopUp->IsShown());
    EXPECT_FLOAT_EQ(Preferences::GetFloat("music"), 0.25f);
}

TEST_F(PopUps, RatePromptShowsOncePerSixFinishedLevelsAndOnlyOnTheMap) {
    struct Step {
        int finished;
        const char* scene;
        bool shows;
        // The "rateus" key holds the number of finished levels at the last prompt. At 6 the prompt
        // shows and stores 6; a second visit at 6 shows nothing. At 12 in another scene the key
        // stays 6, so the next visit to the map still prompts and stores 12.
        int rateusAfter;
    } steps[] = {
        {6, "LevelSelection", true, 6},   {6, "LevelSelection", false, 6},
        {12, "Other", false, 6}, // considered only from the level selection screen
        {12, "LevelSelection", true, 12}, {12, "LevelSelection", false, 12},
    };
    for (const Step& s : steps) {
        FinishLevels(s.finished);
        world->LoadSceneNow(s.scene);
        layer->ShowRateUsPopUpHandler();
        Settle();
        EXPECT_EQ(layer->rateUsPopUp->IsShown(), s.shows) << s.finished << " in " << s.scene;
        EXPECT_EQ(Preferences::GetInt("rateus"), s.rateusAfter) << s.finished << " in " << s.scene;
        if (s.shows) {
            EXPECT_EQ(layer->rateUsPopUp->popUpTxt->text,
                      TranslationManager::Instance().GetText("popup_rate_description"));
            // Answering "no" does not end the prompts: the row with 12 levels still expects one.
            // The answer opens the generic dialog, which must be closed before the next row.
            layer->DontLikeGamePopUp();
            Settle();
            EXPECT_FALSE(layer->rateUsPopUp->IsShown());
            EXPECT_EQ(Generic().title->text,
                      TranslationManager::Instance().GetText("popup_rate_answer_no_title"));
            Click(L::kGenericMid);
            EXPECT_FALSE(Generic().IsShown());
        }
    }
}

TEST_F(PopUps, RatingRewardIsCollectedOnceAfterTheStorePage) {
    FinishLevels(6);
    OpenLevelSelection();
    ASSERT_TRUE(layer->rateUsPopUp->IsShown());
    layer->LikeGamePopUp();
    Settle();
    EXPECT_EQ(Generic().popUpTxt->text,
              TranslationManager::Instance().GetText("popup_rate_answer_yes_description", 50));
    Click(L::kGenericConfirm);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://store.test/skyrend");
    // "hasrated" goes through states: 2 once the store page has been opened and the reward is
    // waiting, 1 once the reward has been collected.
    EXPECT_EQ(Preferences::GetInt("hasrated"), 2);

    // coming back from the store
    const int before = SFGameData::Tokens;
    // Losing focus is already enough to put up the collect dialog while the reward is waiting. The
    // later report of gained focus must leave a single dialog, not add a second reward.
    App::ReportFocus(world.get(), false);
    Settle();
    ASSERT_TRUE(Generic().IsShown());
    EXPECT_EQ(Generic().midBtnTxt->text,
              TranslationManager::Instance().GetText("popup_rate_answer_yes_thanks_collect"));
    App::ReportFocus(world.get(), true); // shown again, not stacked
    Settle();
    // There is no Settle between the two clicks, so the second lands while the panel is still
    // fading. The total must rise by 50, not 100.
    Click(L::kGenericMid);
    Click(L::kGenericMid); // a second tap while it fades out pays nothing
    Settle();
    EXPECT_EQ(SFGameData::Tokens, before + 50);
    EXPECT_EQ(Preferences::GetInt("hasrated"), 1);
    // Saves are written in the background, so they are flushed before looking for the file.
    SFSaveManager::FlushWrites();
    EXPECT_TRUE(std::filesystem::exists(SaveFile())) << "the reward is saved";

    // With the state at 1, a change of focus no longer offers the reward.
    App::ReportFocus(world.get(), false);
    Settle();
    EXPECT_FALSE(Generic().IsShown());
    // The last prompt was stored at 6 levels, so 18 would be due for another one. The collected
    // reward is what holds it back.
    FinishLevels(18);
    OpenLevelSelection();
    EXPECT_FALSE(layer->rateUsPopUp->IsShown()) << "never again after the reward";
}

TEST_F(PopUps, ExitUpdateAndSignInDialogs) {
    layer->ShowOtherGamesPopUp_Exit();
    Settle();
    TPopUp& exit = *layer->otherGamesPopUp;
    ASSERT_TRUE(exit.IsShown());
    EXPECT_EQ(exit.popUpTxt->text, TranslationManager::Instance().GetText("sure_exit"));
    layer->OpenOtherGame("hexfall");
    // An unknown nickname opens nothing, so the list below holds one address.
    layer->OpenOtherGame("nosuchgame");
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.test/hexfall"});
    // OnScreen turns a position inside a dialog of the given size into the screen point that Click
    // expects.
    Click(L::OnScreen(L::kExitSize, L::kDeclineLocal));
    EXPECT_FALSE(exit.IsShown());
    EXPECT_FALSE(BgShown());
    EXPECT_FALSE(App::QuitRequested());

    // The text is a field of the layer and must be set before the dialog is shown.
    layer->authPopUpText = "You Signed Out successfully!";
    layer->ShowAuthPopUp();
    Settle();
    EXPECT_EQ(Generic().popUpTxt->text, "You Signed Out successfully!");
    EXPECT_EQ(Generic().midBtnTxt->text, "Ok");
    EXPECT_EQ(Generic().title->text, "");
    Click(L::kGenericMid);
    EXPECT_FALSE(Generic().IsShown());

    layer->PleaseUpdateGamePopUp();
    Settle();
    EXPECT_EQ(Generic().title->text, "Update Required");
    EXPECT_EQ(Generic().popUpTxt->text, "Your version of the game is out of date.Please update the game.");
    Click(L::kGenericMid);
    // The quit flag was checked as false earlier in this test, so it can only come from this last
    // click.
    EXPECT_TRUE(App::QuitRequested());
}

TEST_F(PopUps, NoAdNoticePlaysFromItsStartEachTime) {
    Actor* notice = layer->noAdGo.Get();
    layer->ShowNoAdGo();
    Frames(60);
    EXPECT_TRUE(notice->ActiveSelf());
    layer->ShowNoAdGo();
    // 60 + 140 = 200 frames since the first showing but 140 since the second. The notice is still
    // up here and gone 200 frames after the restart, so without a restart it would already have
    // vanished at this point.
    Frames(140); // a restarted notice has its whole time again
    EXPECT_TRUE(notice->ActiveSelf());
    Frames(60);
    EXPECT_FALSE(notice->ActiveSelf()) << "gone once it has played";
}

TEST_F(PopUps, WaitOverlayOffersItsCloseButtonAfterEightSecondsOfWaiting) {
    WaitBGTimer* wait = popup_layer::CreateWaitOverlay(*world, &layer->GetActor());
    Actor& overlay = wait->GetActor();
    auto seconds = [&](double s) {
        // Adding 0.5 rounds to the nearest frame, so a product just under a whole number loses no
        // frame: 7.9 s is 474 frames and 0.2 s is 12.
        for (int i = 0; i < int(s * 60 + 0.5); ++i)
            world->Step(1.0 / 60);
    };
    auto closeShown = [&] { return wait->closeBtn->GetActor().ActiveSelf(); };
    overlay.SetActive(true);
    EXPECT_EQ(wait->text->text, WaitBGTimer::LOADING_TEXT);
    seconds(7.9);
    // 7.9 s is just short of the limit, and the next 0.2 s brings the total to 8.1 s.
    EXPECT_FALSE(closeShown());
    seconds(0.2);
    EXPECT_TRUE(closeShown());
    EXPECT_EQ(wait->text->text, WaitBGTimer::LONG_WAIT_TEXT);

    // shown again: loading, and a fresh count of eight seconds
    overlay.SetActive(false);
    overlay.SetActive(true);
    EXPECT_EQ(wait->text->text, WaitBGTimer::LOADING_TEXT);
    EXPECT_FALSE(closeShown());
    seconds(5);
    // hidden early, the count goes on where it stopped
    overlay.SetActive(false);
    seconds(20);
    overlay.SetActive(true);
    // 5 s before hiding plus 2.9 s now makes 7.9 s of waiting. The 20 s spent hidden do not count,
    // or the button would be there already. Only a wait that reached its end starts from zero when
    // shown again.
    seconds(2.9);
    EXPECT_FALSE(closeShown());
    seconds(0.2);
    EXPECT_TRUE(closeShown());

    // Pressing the button switches the overlay off and clears its text.
    wait->closeBtn->Press();
    EXPECT_FALSE(overlay.ActiveSelf());
    EXPECT_EQ(wait->text->text, "");
}

TEST_F(PopUps, AnOpenDialogCostsNothingPerFrame) {
    if (!testsupport::kCountsAllocations) GTEST_SKIP() << "the sanitizer owns the allocator";
    world->CreateActor("EventSystem")->AddComponent<ui::EventSystem>();
    PopUpProps p;
    p.hasTwoBtns = true;
    p.descTxt = "Steady";
    p.confirmAction = [] {};
    layer->ShowGenericPopUp(p);
    // The fade-in has to be over before counting starts, since the claim covers a dialog that is
    // simply open.
    Settle();
    // Counting begins here and ends at Stop, so the 120 frames between them, two seconds, must
    // make no allocation at all.
    testsupport::AllocationCounter counter;
    Frames(120);
    EXPECT_EQ(counter.Stop(), 0) << "keeping the selection and the open pose allocate nothing";
}

TEST_F(PopUps, ASecondLayerDestroysItselfAndTheFirstOutlivesSceneLoads) {
    TPopUpManager* first = TPopUpManager::Instance.Get();
    ASSERT_EQ(first, layer);
    // Create hands back the layer that already exists, so a caller never holds the extra one.
    TPopUpManager* returned = popup_layer::Create(*world);
    EXPECT_EQ(returned, first);
    // The extra layer is counted after a frame has passed, by which time it must be gone.
    Frames(1);
    EXPECT_EQ(TPopUpManager::Instance.Get(), first);
    std::vector<TPopUpManager*> all = world->FindAll<TPopUpManager>(true);
    EXPECT_EQ(all.size(), 1u);

    // This scene brings nothing but a camera, so both the dialog and its input handling must come
    // from the layer that was carried over.
    world->LoadSceneNow("MainMenuScene");
    Frames(1);
    ASSERT_EQ(TPopUpManager::Instance.Get(), first);
    // and it still works there, with no event system of the scene's own
    int presses = 0;
    PopUpProps p;
    p.confirmAction = [&] { ++presses; };
    first->ShowGenericPopUp(p);
    Settle();
    Click(L::kGenericMid);
    EXPECT_EQ(presses, 1);
}

} // namespace
