/*
 * Checks spending and earning tokens and the dialogs shown when the balance falls short.
 * SpendTokens either deducts, saves and runs its callback, or leaves the balance alone and opens
 * the generic pop-up, whose confirm button leads to the shop. That route depends on the active
 * scene: the main menu opens the page in place, other screens load the menu first. The fixture
 * replaces the shop and return hooks with lambdas that record their arguments, so tests can tell
 * which route was taken.
 */
#include <gtest/gtest.h>

#include "game/localisation/TranslationManager.h"
#include "game/progression/SFTokensManager.h"
#include "tests/game/shell/PopUpTestEnv.h"

using orlivane::translation::TranslationManager;
using namespace engine;
namespace L = popup_layout;

namespace {

// The recording hooks are static and capture this fixture, so TearDown clears them before the
// fixture goes away.
class Tokens : public testfix::PopUpTest {
protected:
    int refreshes = 0;
    std::vector<std::string> shopTargets;
    std::vector<std::pair<std::string, std::string>> returns;

    void SetUp() override {
        PopUpTest::SetUp();
        SFTokensManager::OpenShopPage = [this](const std::string& target) { shopTargets.push_back(target); };
        SFTokensManager::RememberReturn = [this](const std::string& scene, const std::string& item) {
            returns.emplace_back(scene, item);
        };
    }
    void TearDown() override {
        SFTokensManager::OpenShopPage = nullptr;
        SFTokensManager::RememberReturn = nullptr;
        PopUpTest::TearDown();
    }
    bool Saved() {
        SFSaveManager::FlushWrites();
        return std::filesystem::exists(SaveFile());
    }
    TPopUp& Generic() { return *layer->genericPopUp; }
};

TEST_F(Tokens, SpendingNeedsTheWholeAmount) {
    struct Case {
        int balance, amount;
        bool spent;
    } cases[] = {{10, 10, true}, {9, 10, false}, {25, 10, true}};
    // A balance equal to the amount is enough: 10 minus 10 leaves 0. With 9 against 10 nothing is
    // deducted or saved and the callback does not run.
    for (const Case& c : cases) {
        // The save file and any open dialog are cleared first, so that what is found afterwards
        // belongs to this case.
        std::filesystem::remove(SaveFile());
        layer->CloseGenericPopUp();
        Settle();
        SFGameData::Tokens = c.balance;
        int ran = 0;
        SFTokensManager::SpendTokens(c.amount, [&] { ++ran; });
        Settle();
        SCOPED_TRACE(std::to_string(c.balance) + " tokens, spending " + std::to_string(c.amount));
        EXPECT_EQ(SFGameData::Tokens, c.spent ? c.balance - c.amount : c.balance);
        EXPECT_EQ(ran, c.spent ? 1 : 0);
        EXPECT_EQ(Saved(), c.spent);
        EXPECT_EQ(Generic().IsShown(), !c.spent) << "the not-enough dialog instead";
        if (!c.spent) {
            EXPECT_EQ(Generic().popUpTxt->text, TranslationManager::Instance().GetText("not_enough_tokens"));
            EXPECT_TRUE(Visible(Generic().confirmBtn));
            EXPECT_TRUE(Visible(Generic().declineBtn));
        }
    }
    // declining the dialog just closes it
    Click(L::kGenericDecline);
    EXPECT_FALSE(Generic().IsShown());
}

TEST_F(Tokens, AddingSavesWithOrWithoutATopBar) {
    SFGameData::Tokens = 5;
    SFTokensManager::AddTokens(50);
    EXPECT_EQ(SFGameData::Tokens, 55);
    EXPECT_TRUE(Saved()) << "no top bar exists, the save is still written";

    // Counts refreshes instead of drawing a top bar. The active scene decides whether the hook is
    // called: "Garage" raises the count to 1 and "Other" leaves it there.
    SFSaveManager::RefreshTopBar = [this] { ++refreshes; };
    world->LoadSceneNow("Garage");
    SFTokensManager::AddTokens(50);
    EXPECT_EQ(refreshes, 1) << "the counters follow the balance";
    world->LoadSceneNow("Other");
    SFTokensManager::AddTokens(50);
    EXPECT_EQ(refreshes, 1) << "a screen without the top bar is left alone";
    // All three additions count, refreshed or not: 5 + 3 × 50 = 155.
    EXPECT_EQ(SFGameData::Tokens, 155);
    // a huge reward on a huge balance stays the largest balance instead of wrapping negative
    SFTokensManager::AddTokens(INT32_MAX);
    EXPECT_EQ(SFGameData::Tokens, INT32_MAX);
}

TEST_F(Tokens, NotEnoughTokensLeadsToTheShop) {
    // in the main menu the shop page opens without a scene load
    world->LoadSceneNow("MainMenuScene");
    SFTokensManager::SpendTokens(10);
    Settle();
    Click(L::kGenericConfirm);
    // The page opens directly, so no return point is recorded and the scene stays the same.
    EXPECT_EQ(shopTargets, std::vector<std::string>{"iap"});
    EXPECT_TRUE(returns.empty());
    EXPECT_EQ(world->ActiveSceneName(), "MainMenuScene");

    // from the garage the menu is loaded and told where to come back to
    layer->CloseGenericPopUp();
    world->LoadSceneNow("Garage");
    SFTokensManager::SpendTokens(10);
    Settle();
    Click(L::kGenericConfirm);
    // The frame lets the requested scene load take place before the active scene is read.
    Frames(1);
    ASSERT_EQ(returns.size(), 1u);
    EXPECT_EQ(returns[0].first, "Garage");
    // The return record pairs the scene to come back to with the menu item to open on arrival.
    EXPECT_EQ(returns[0].second, "shopPage");
    EXPECT_EQ(world->ActiveSceneName(), "MainMenuScene");
}

TEST_F(Tokens, NotEnoughCreditsOnlyCloses) {
    SFTokensManager::YouDontHaveEnoughCredits();
    Settle();
    ASSERT_TRUE(Generic().IsShown());
    // The credits dialog uses the single middle button in place of the confirm and decline pair,
    // so closing it is the one thing the player can do.
    EXPECT_TRUE(Visible(Generic().midBtn));
    EXPECT_FALSE(Visible(Generic().confirmBtn)) << "no way to the shop for credits";
    EXPECT_EQ(Generic().popUpTxt->text, TranslationManager::Instance().GetText("not_enough_coins"));
    Click(L::kGenericMid);
    EXPECT_FALSE(Generic().IsShown());
}

} // namespace
