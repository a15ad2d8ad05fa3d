/*
 * Runs the house advertisement screen through simulated frames, clicks and key presses, and checks
 * when it lets the player out and when it pays. SetUp loads the item catalogue before it creates
 * the screen. A test then calls Show, lets time pass with Seconds and reads the widgets and two
 * counters: finished for earned rewards, closed for closings.
 */
#include <gtest/gtest.h>

#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "game/combat/SFItemLibrary.h"
#include "game/content/ads/HouseAdScreen.h"
#include "tests/game/shell/PopUpTestEnv.h"

using namespace engine;
using house_ads::HouseAdScreen;
using Kind = orlivane::ads::IHouseAdPresenter::Kind;

namespace {

class HouseAdScreenTest : public testfix::PopUpTest {
protected:
    HouseAdScreen* screen = nullptr;
    int finished = 0, closed = 0;

    void SetUp() override {
        PopUpTest::SetUp();
        Actor* lib = world->CreateActor("ItemLibrary");
        world->MakePersistent(lib);
        ASSERT_TRUE(lib->AddComponent<SFItemLibrary>()->LoadCatalogue(std::string(SKYREND_SOURCE_DIR) +
                                                                      "/resources"));
        screen = house_ads::Create(*world);
        Frames(1);
    }
    // Hooks up the finished callback for Rewarded only, and closed whatever the kind. Returns
    // Present's answer, which is false while another showing is on.
    bool Show(Kind kind, float seconds, int promotion = 0) {
        orlivane::ads::IHouseAdPresenter::Showing s;
        s.kind = kind;
        s.seconds = seconds;
        s.promotion = promotion;
        if (kind == Kind::Rewarded) s.finished = [this] { ++finished; };
        s.closed = [this] { ++closed; };
        return screen->Present(std::move(s));
    }
    // Runs 60 frames a second. The 0.5 rounds to the nearest frame before the cast cuts the
    // fraction: 3.2 s gives 192 frames.
    void Seconds(double s) { Frames(int(s * 60 + 0.5)); }
    void CloseByClick() { Click(house_ads::kCloseButton); }
};

TEST_F(HouseAdScreenTest, AnInterstitialHoldsTheScreenForItsDelayThenCloses) {
    ASSERT_EQ(orlivane::ads::IHouseAdPresenter::Get(), screen);
    ASSERT_TRUE(Show(Kind::Interstitial, 5));
    EXPECT_TRUE(screen->root->ActiveInHierarchy());
    EXPECT_FALSE(Show(Kind::Rewarded, 15)) << "one advertisement at a time";
    Seconds(2);
    EXPECT_FALSE(screen->closeBtn->Interactable());
    EXPECT_EQ(screen->closeCount->text, "3");
    CloseByClick();
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(screen->IsShowing());
    Key(Key::Enter);
    EXPECT_EQ(closed, 0) << "not by key either";
    // 2 s and 3.2 s make 5.2 s, just past the delay of 5, so the check does not hang on the exact
    // frame that opens the button.
    Seconds(3.2);
    EXPECT_TRUE(screen->closeBtn->Interactable());
    EXPECT_EQ(Selected(), "CloseBtn") << "keys and pads can close it";
    Key(Key::Enter);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(screen->root->ActiveInHierarchy());
    EXPECT_TRUE(Show(Kind::Interstitial, 0));
    CloseByClick(); // by pointer once open
    EXPECT_EQ(closed, 2);
}

TEST_F(HouseAdScreenTest, ARewardedVideoEarnsOnlyWhenWatchedToTheEnd) {
    ASSERT_TRUE(Show(Kind::Rewarded, 15));
    Seconds(6);
    CloseByClick(); // closed early: nothing earned
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(finished, 0);

    // The new showing counts from a full 15 s; the 6 s watched before are not carried over.
    ASSERT_TRUE(Show(Kind::Rewarded, 15, 1));
    EXPECT_EQ(screen->countdown->text, "Reward in 15 s");
    Seconds(14);
    EXPECT_EQ(finished, 0);
    Seconds(1.2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(screen->countdown->text, "REWARD EARNED!");
    Seconds(3);
    EXPECT_EQ(finished, 1) << "once";
    EXPECT_EQ(closed, 1) << "the screen stays until the player closes it";
    CloseByClick();
    EXPECT_EQ(closed, 2);
}

TEST_F(HouseAdScreenTest, PromotionsTakeTurnsBetweenShipsAndWeaponsOfTheCatalogue) {
    SFItemLibrary* lib = world->FindFirst<SFItemLibrary>(true);
    std::vector<std::string> names;
    for (int p = 0; p < 4; ++p) {
        ASSERT_TRUE(Show(Kind::Rewarded, 1, p));
        // In the four rounds an even p shows a ship and an odd p a weapon, both at index p / 2: p
        // = 3 gives Weapons[1].
        names.push_back(screen->itemName->text);
        EXPECT_TRUE(screen->art->sprite) << names.back();
        // Without this the next Show would be refused, since one showing is still on.
        screen->Close();
    }
    EXPECT_EQ(names, (std::vector<std::string>{lib->Ships[0]->Name, lib->Weapons[0]->Name,
                                               lib->Ships[1]->Name, lib->Weapons[1]->Name}));
}

} // namespace
