/*
 * Checks the gallery's counter head and loadout panel against process-wide state. SFGameData is
 * static, and so are the RefreshTopBar hook and the installed UTC clock, so the fixtures put back
 * what they touch before and after a test. Components are built by hand in a bare World and their
 * text and image pointers are wired in code. A test then writes the statics, steps the world and
 * reads the labels back, so wiring and values must be in place before the first step.
 */
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Graphics.h"
#include "game/combat/SFItemLibrary.h"
#include "game/content/gallery/Loadout.h"
#include "game/content/gallery/Wallet.h"
#include "game/localisation/TranslationTextHandler.h"
#include "game/state/SFEnergyManager.h"
#include "game/state/SFGameData.h"
#include "game/state/SFSaveManager.h"

using namespace engine;

namespace {

TEST(EnergyCountdown, WholeMinutesAndSeconds) {
    // Fractions are cut off, not rounded, so 89.99 still reads 01:29. Minutes do not roll over
    // into hours: 6000 / 60 gives 100:00. Negative and NaN input both read 00:00.
    const struct {
        double seconds;
        const char* shown;
    } cases[] = {{150, "02:30"}, {89, "01:29"}, {89.99, "01:29"}, {0, "00:00"},
                 {-4, "00:00"}, {6000, "100:00"}, {NAN, "00:00"}};
    for (const auto& c : cases) EXPECT_EQ(gallery::EnergyCountdown(c.seconds), c.shown) << c.seconds;
}

// A head of counters on its own, over a fresh game state and a clock the test moves.
struct WalletTest : ::testing::Test {
    // SetUp installs a pointer to this member, so TearDown has to uninstall it before the fixture
    // is destroyed.
    ManualUtcClock clock;
    World w;
    gallery::Wallet* wallet = nullptr;
    ui::Text *credits = nullptr, *tokens = nullptr, *energy = nullptr, *timer = nullptr;
    ui::Image* fill = nullptr;

    void SetUp() override {
        SetUtcClock(&clock);
        SFGameData::ResetGameData();
        SFGameData::Energy = 100;
        SFGameData::LastEnergyTimestamp = clock.Now();
        // A callback left by an earlier test would survive here and make the later checks that a
        // wallet installed its own pass for nothing.
        SFSaveManager::RefreshTopBar = nullptr;
        Actor* head = w.CreateActor("Head");
        // Each label gets its own child actor, so the wallet can switch the timer off at the cap
        // without hiding the other counters.
        auto label = [&](const char* name) { return w.CreateActor(name, &head->GetTransform())->AddComponent<ui::Text>(); };
        credits = label("Credits");
        tokens = label("Tokens");
        energy = label("Energy");
        timer = label("Timer");
        fill = w.CreateActor("Fill", &head->GetTransform())->AddComponent<ui::Image>();
        wallet = head->AddComponent<gallery::Wallet>();
        wallet->Credits = credits;
        wallet->Tokens = tokens;
        wallet->Energy = energy;
        wallet->EnergyTimer = timer;
        wallet->EnergyFill = fill;
    }
    void TearDown() override {
        // The world outlives TearDown by a moment, so the hook is dropped while the wallet it may
        // reach still exists.
        SFSaveManager::RefreshTopBar = nullptr;
        SFGameData::ResetGameData();
        SetUtcClock(nullptr);
    }
    // Stepping moves only the world's time. The UTC clock stays put until a test calls
    // AdvanceSeconds.
    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) w.Step(dt);
    }
};

TEST_F(WalletTest, ShowsTheSavedBalanceAndFollowsItsChanges) {
    SFGameData::Credits = 12450;
    SFGameData::Tokens = 85;
    Frames(1);
    EXPECT_EQ(credits->text, "12450");
    EXPECT_EQ(tokens->text, "85");
    EXPECT_EQ(energy->text, "100/100");
    EXPECT_FLOAT_EQ(fill->fillAmount, 1);
    EXPECT_FALSE(timer->GetActor().ActiveSelf()) << "no countdown at the cap";

    // a reward refreshes the counters at once through the top bar's hook
    SFGameData::Tokens = 86;
    ASSERT_TRUE(SFSaveManager::RefreshTopBar);
    SFSaveManager::RefreshTopBar();
    EXPECT_EQ(tokens->text, "86");

    // a level entry spent energy: the next tick of the clock shows it with the time to the next point
    SFEnergyManager::RemoveEnergy(10);
    Frames(1);
    EXPECT_EQ(energy->text, "100/100") << "read on the clock, not every frame";
    // A point takes 150 seconds, so 61 seconds leave 89, shown as 01:29, and energy stays at 90.
    // The 60 frames that follow add up to the one second the wallet needs to read the clock again.
    clock.AdvanceSeconds(61);
    Frames(60);
    EXPECT_EQ(energy->text, "90/100");
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.9f);
    EXPECT_TRUE(timer->GetActor().ActiveSelf());
    EXPECT_EQ(timer->text, "01:29");
}

TEST_F(WalletTest, TheHookFollowsTheCountersOnScreen) {
    Frames(1);
    Actor* next = w.CreateActor("NextHead");
    // This wallet takes over the hook on its first step, while the older one is still alive. Only
    // Tokens is wired, so it also has to run with its other labels unset.
    auto* later = next->AddComponent<gallery::Wallet>();
    later->Tokens = next->AddComponent<ui::Text>();
    Frames(1);
    // the screen that was left goes last: the new one keeps the refresh
    w.Destroy(&wallet->GetActor());
    Frames(1);
    SFGameData::Tokens = 7;
    ASSERT_TRUE(SFSaveManager::RefreshTopBar);
    SFSaveManager::RefreshTopBar();
    EXPECT_EQ(later->Tokens->text, "7");
    // The last wallet must release the hook as it goes, or a later refresh would call into a
    // destroyed component.
    w.Destroy(next);
    Frames(1);
    EXPECT_FALSE(SFSaveManager::RefreshTopBar) << "nothing on screen to refresh";
}

struct LoadoutTest : ::testing::Test {
    World w;
    SFItemLibrary* lib = nullptr;
    void SetUp() override {
        SFGameData::ResetGameData();
        lib = w.CreateActor("Library")->AddComponent<SFItemLibrary>();
        lib->AddShip("First", 101);
        lib->AddShip("Second", 305);
        lib->AddWeapon("Blaster", 101, 1);
    }
    void TearDown() override { SFGameData::ResetGameData(); }
};

TEST_F(LoadoutTest, SlotLevelsAreBoughtUpgradesAboveTheMinimumWithinTheMaximum) {
    SFPlayerShip& ship = *lib->Ships[1].Get();
    ASSERT_LT(ship.MinHPUpgrade(), ship.MaxHPUpgrade());
    // The arguments are the value, the ship's index in the library and the slot. Slot 0 is HP, 1
    // is speed and 2 is magnet.
    SFGameData::ShipsUpgrades.Set(2, 1, 0);
    SFGameData::ShipsUpgrades.Set(999, 1, 1); // a save from a catalogue with more upgrades
    SFGameData::ShipsUpgrades.Set(-5, 1, 2);  // damaged
    // A level is the slot's minimum plus the bought upgrades, held within its range: 2 gives the
    // HP minimum + 2, 999 stops at the speed maximum, and -5 falls back to the magnet minimum.
    const auto slots = gallery::ShipSlotLevels(ship, 1);
    EXPECT_EQ(slots[0].level, ship.MinHPUpgrade() + 2);
    EXPECT_FALSE(slots[0].AtMax());
    EXPECT_GT(slots[0].Progress(), 0);
    EXPECT_EQ(slots[1].level, ship.MaxSpeedUpgrade());
    EXPECT_TRUE(slots[1].AtMax());
    EXPECT_FLOAT_EQ(slots[1].Progress(), 1);
    EXPECT_EQ(slots[2].level, ship.MinMagnetUpgrade());
    EXPECT_FLOAT_EQ(slots[2].Progress(), 0);
    // another ship's upgrades are not this one's
    EXPECT_EQ(gallery::ShipSlotLevels(ship, 0)[0].level, ship.MinHPUpgrade());
}

TEST_F(LoadoutTest, AnActiveShipTheCatalogueLacksShowsTheFirst) {
    Actor* panel = w.CreateActor("Panel");
    auto* loadout = panel->AddComponent<gallery::Loadout>();
    loadout->ShipName = w.CreateActor("Ship", &panel->GetTransform())->AddComponent<ui::Text>();
    loadout->WeaponName = w.CreateActor("Weapon", &panel->GetTransform())->AddComponent<ui::Text>();
    for (int i = 0; i < 7; ++i) {
        Actor* a = w.CreateActor("Level", &panel->GetTransform());
        loadout->Levels.push_back(a->AddComponent<ui::Text>());
        a->AddComponent<orlivane::translation::TranslationTextHandler>("", std::vector<std::string>{}, true);
        loadout->Bars.push_back(w.CreateActor("Bar", &panel->GetTransform())->AddComponent<ui::Image>());
    }
    // The library holds two ships, so index 57 matches none and the panel falls back to index 0.
    SFGameData::ActiveShip = 57;
    SFGameData::ActiveWeapon = 0;
    SFGameData::WeaponsUpgrades.Set(999, 0, 0);
    // Logging is off only for the step that meets the unknown ship. The level is global, so it
    // goes back up straight afterwards for the tests that follow.
    log::SetLevel(LogLevel::Off);
    w.Step(1.0 / 60);
    log::SetLevel(LogLevel::Info);
    EXPECT_EQ(loadout->ShipName->text, "First");
    EXPECT_EQ(loadout->WeaponName->text, "Blaster");
    // The weapon's first slot sits at index 4, after the ship's slots, and its 999 upgrades are
    // capped at the maximum.
    EXPECT_EQ(loadout->Levels[4]->text, "MAX");
    EXPECT_EQ(loadout->Levels[0]->text, "LV " + std::to_string(lib->Ships[0]->MinHPUpgrade()));
}

} // namespace
