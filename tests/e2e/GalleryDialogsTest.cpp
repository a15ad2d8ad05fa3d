// The gallery's dialogs page, in process: every button opens its dialog over the page.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/headless/RecordingBackend.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Resources.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/AnimBindings.h"
#include "game/content/gallery/Gallery.h"
#include "game/content/gallery/GalleryLayout.h"
#include "game/content/popups/PopUpLayer.h"
#include "game/content/popups/PopUpLayout.h"
#include "game/localisation/TranslationManager.h"
#include "game/state/SFGameData.h"
#include "tests/e2e/HeadlessPage.h"

using namespace engine;

namespace {

// Runs the gallery's dialogs page in process, with drawing captured by a recording backend. SetUp
// creates the popup layer before loading the scene, and the tests then click the page's buttons
// and check both the layer's panels and the recorded text. The layer pointer is used after the
// load, so the layer has to outlive that scene change.
struct DialogsPage : e2e::HeadlessPage {
    TPopUpManager* layer = nullptr;
    void SetUp() override {
        settleFrames = 30;
        FreshSettings();
        ui::RegisterAnimProperties();
        render = std::make_unique<RenderSystem>(world, &recording);
        gallery::RegisterGalleryScene(world);
        layer = popup_layer::Create(world);
        ASSERT_TRUE(world.LoadSceneNow(gallery::kDialogsSceneName));
        Frames(5);
    }
    // The translation manager is a process-wide singleton, so a language picked in one test would
    // otherwise carry over into the next.
    void TearDown() override { orlivane::translation::TranslationManager::ResetInstance(); }
};

TEST_F(DialogsPage, EachButtonOpensItsDialogAndChangesNothingThePlayerOwns) {
    // Buttons 0, 1 and 6 share the generic panel, so IsShown alone can't tell them apart; the
    // expected text proves which dialog was opened.
    struct Case {
        int button;
        TPopUp* panel;
        const char* shows;
    } cases[] = {
        {0, &*layer->genericPopUp, "You don't have enough credits."},
        {1, &*layer->genericPopUp, "Buy this ship for 250 tokens?"},
        {2, &*layer->gdprPopUp, "YOUR PRIVACY"},
        {3, &*layer->otherGamesPopUp, "Are you sure you want to quit the game?"},
        {4, &*layer->skipUpgradeTimePopUp, "00:12:34"},
        {5, &*layer->rateUsPopUp, "Are you enjoying Skyrend?"},
        {6, &*layer->genericPopUp, "Update Required"},
    };
    // Copied before the first click, so that opening the purchase dialog for 250 tokens is shown
    // to spend nothing.
    const int tokens = SFGameData::Tokens;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Click(gallery::DialogButton(c.button));
        EXPECT_TRUE(c.panel->IsShown());
        EXPECT_TRUE(recording.ShowsText(c.shows));
        // closed from here: the exit, update and consent dialogs would quit the game from their buttons
        c.panel->Hide();
        // The fader is a separate component on the layer's background, so hiding the panel
        // directly is paired with hiding it here.
        layer->bg->GetComponent<TPopUpFader>()->Hide();
        Frames(30);
    }
    EXPECT_EQ(SFGameData::Tokens, tokens);

    Click(gallery::DialogButton(7));
    EXPECT_TRUE(layer->noAdGo->ActiveSelf());
    Click(gallery::DialogButton(8));
    EXPECT_TRUE(recording.ShowsText("Loading..."));
    // Runs 540 frames, because the overlay offers its close button only after a wait.
    Frames(60 * 9);
    EXPECT_TRUE(recording.ShowsText("CLOSE")) << "the wait overlay offers its close button";
    Click({540, 790});
    EXPECT_FALSE(recording.ShowsText("Loading..."));

    // Comes last because this button leaves the dialogs page for the main gallery scene.
    Click(gallery::DialogButton(9));
    Frames(1);
    EXPECT_EQ(world.ActiveSceneName(), gallery::kSceneName);
}

TEST_F(DialogsPage, LanguageButtonsChangeTheDialogsToo) {
    Click(gallery::DialogsLanguage(1)); // Korean
    Click(gallery::DialogButton(1));
    EXPECT_TRUE(layer->genericPopUp->IsShown());
    EXPECT_TRUE(recording.ShowsText("구매 확인"));
    EXPECT_TRUE(recording.ShowsText("질문")) << "the page's own buttons follow the language";
}

} // namespace
