/*
 * Checks the numbers a ship derives from its type, its place in the catalogue and the base table,
 * together with its shop lock. A test fills the base table, puts a ship at a chosen place through
 * the fixture and reads the derived values. Those are cached on first reading, so a later change
 * to type or place shows only after ResetAll or the ship's first frame in a scene. Tests that try
 * several bases or places therefore clear the library and build a new ship for each case.
 */
#include <gtest/gtest.h>

#include "tests/game/combat/CatalogueFixture.h"

namespace {

using ShipTest = CatalogueTest;

TEST_F(ShipTest, UpgradeCurvesFollowTheirTables) {
    const SFPlayerShip& s = *ShipAt(0, 101);
    // The curve starts at 1, so entry u - 1 holds the value for upgrade u.
    const int hp[] = {11, 12, 13, 15, 16, 18, 19, 21};
    for (int u = 1; u <= 8; ++u)
        EXPECT_EQ(s.GetTotalUpgradeHP(u), hp[u - 1]) << "u " << u;
    const int speed[] = {12, 13, 14, 16, 17};
    for (int u = 1; u <= 5; ++u)
        EXPECT_EQ(s.GetTotalUpgradeSpeed(u), speed[u - 1]) << "u " << u;
    // The speed cap of 100 is first reached at 49, and any further upgrade stays there.
    EXPECT_LT(s.GetTotalUpgradeSpeed(48), 100);
    EXPECT_EQ(s.GetTotalUpgradeSpeed(49), 100);
    EXPECT_EQ(s.GetTotalUpgradeSpeed(200), 100);
    for (int u : {1, 7, 14}) {
        EXPECT_EQ(s.GetTotalUpgradeMagnet(u), u);
        EXPECT_EQ(s.GetTotalUpgradePowerUp(u), u);
    }
    // Index 0 is the ship's own base statistic.
    EXPECT_EQ(s.GetTotalUpgradeHP(0), s.HP());
    EXPECT_EQ(s.GetTotalUpgradeSpeed(0), s.Speed());
    EXPECT_EQ(s.GetTotalUpgradeMagnet(0), s.MagnetRadius());
    EXPECT_EQ(s.GetTotalUpgradePowerUp(0), s.WeaponUpgradeLimit());
}

TEST_F(ShipTest, MinUpgradeIsWhereTheBaseSitsOnTheCurve) {
    // Base hit points 13 lie on the curve at 3; 14 lies between 13 (3) and 15 (4) and rounds down to 3.
    struct Case {
        int baseHP, typeId, uid, wantHP, wantMin;
    };
    for (const Case& c : {Case{1, 107, 2, 13, 3}, Case{2, 105, 0, 14, 3}}) {
        // Clearing first removes the previous case's ship, so the new one gets the place asked for
        // and starts with no cached values.
        lib->Clear();
        ShipBase({{100, c.baseHP, 10, 1, 1}});
        const SFPlayerShip& s = *ShipAt(c.uid, c.typeId);
        EXPECT_EQ(s.HP(), c.wantHP);
        EXPECT_EQ(s.MinHPUpgrade(), c.wantMin) << "base " << c.wantHP;
    }
    // Magnet and power-up limit: Min is the base value inside the searched range, 0 outside it.
    struct Lim {
        int magnet, powerUps, wantMagnet, wantMinMagnet, wantLimit, wantMinPowerUp;
    };
    // A magnet of 14 is still found in its range and a limit of 20 in its own. A limit of 31 and a
    // magnet of -1 are outside, so their minimum is 0 although the value itself is kept.
    for (const Lim& c : {Lim{3, 1, 2, 2, 2, 2}, Lim{0, 1, -1, 0, 2, 2}, Lim{20, 30, 14, 14, 31, 0},
                         Lim{1, 19, 0, 0, 20, 20}}) {
        lib->Clear();
        ShipBase({{100, 1, 10, c.magnet, c.powerUps}});
        const SFPlayerShip& s = *ShipAt(0, 100);
        EXPECT_EQ(s.MagnetRadius(), c.wantMagnet);
        EXPECT_EQ(s.MinMagnetUpgrade(), c.wantMinMagnet) << "magnet " << c.wantMagnet;
        EXPECT_EQ(s.WeaponUpgradeLimit(), c.wantLimit);
        EXPECT_EQ(s.MinPowerUpUpgrade(), c.wantMinPowerUp) << "limit " << c.wantLimit;
    }
}

TEST_F(ShipTest, PurchaseValuesDependOnTheCataloguePlace) {
    struct Case {
        int uid, price, tokens, stars;
    };
    // The type stays at 101, so only the place can move these numbers. Stars may be negative, as
    // -62 at place 0 shows.
    for (const Case& c : {Case{0, 1250, 1500, -62}, Case{1, 3000, 2120, 34}, Case{2, 7750, 2590, 134},
                          Case{3, 17000, 3000, 239}}) {
        lib->Clear();
        const SFPlayerShip& s = *ShipAt(c.uid, 101);
        EXPECT_EQ(s.Uid(), c.uid);
        EXPECT_EQ(s.Price(), c.price) << "uid " << c.uid;
        EXPECT_EQ(s.Tokens(), c.tokens) << "uid " << c.uid;
        EXPECT_EQ(s.Stars(), c.stars) << "uid " << c.uid;
    }
}

TEST_F(ShipTest, UidIsTheLastPlaceOfTheName) {
    SFPlayerShip* a = lib->AddShip("Twin", 101);
    SFPlayerShip* b = lib->AddShip("Solo", 101);
    SFPlayerShip* c = lib->AddShip("Twin", 101);
    // The first ship stands at 0 but shares its name with the one at 2. Both report 2, and since
    // the price follows the place, both cost the same.
    EXPECT_EQ(a->Uid(), 2);
    EXPECT_EQ(b->Uid(), 1);
    EXPECT_EQ(c->Uid(), 2);
    EXPECT_EQ(a->Price(), c->Price());
    // A ship outside any catalogue, or whose name its catalogue lacks, counts as place 0.
    SFPlayerShip loose;
    loose.Name = "Twin";
    // "Twin" is in the library, but this ship has no link to it, so the name cannot be looked up.
    EXPECT_EQ(loose.Uid(), 0);
    SFPlayerShip outsider;
    outsider.Name = "Nobody";
    outsider.ItemLibrary = lib;
    EXPECT_EQ(outsider.Uid(), 0);
}

TEST_F(ShipTest, TypeMissingFromTheBaseTableUsesTheDefaults) {
    // Type 101 belongs to base row 100, and this table holds only 200.
    ShipBase({{200, 9, 9, 9, 9}});
    const SFPlayerShip& s = *ShipAt(0, 101);
    const SFShipBaseTypeValues b = s.BaseValues();
    EXPECT_EQ(b.HP, 1);
    EXPECT_EQ(b.Speed, 10);
    EXPECT_EQ(b.Magnet, 1);
    EXPECT_EQ(b.PowerUpLimit, 1);
    // Derived values are not held at zero: the default base of 1 hit point gives -57 for this type
    // and place.
    EXPECT_EQ(s.HP(), -57);
    EXPECT_EQ(s.Speed(), 8);
    // The first entry of a type wins.
    ShipBase({{100, 5, 20, 4, 2}, {100, 1, 1, 1, 1}});
    // The same ship sees the new row without a ResetAll, so BaseValues itself is not cached.
    EXPECT_EQ(s.BaseValues().HP, 5);
}

TEST_F(ShipTest, ValuesAreCachedUntilResetAll) {
    ShipBase({{100, 12, 23, 4, 2}, {200, 3, 14, 2, 3}});
    SFPlayerShip& s = *ShipAt(0, 101);
    ASSERT_EQ(s.HP(), 20);
    // Read before the changes below, so that the minimum is cached along with the hit points.
    const int minHp = s.MinHPUpgrade();
    s.Type_Id = 204;
    // The insertion pushes the ship from place 0 to place 1.
    InsertShipFront("front");
    EXPECT_EQ(s.HP(), 20);
    EXPECT_EQ(s.MinHPUpgrade(), minHp);
    // The test reads the price here for the first time, after the insertion, and still gets 1250,
    // the price of place 0. The place itself is remembered until ResetAll, after which the price
    // is the 3000 of place 1.
    EXPECT_EQ(s.Price(), 1250);
    s.ResetAll();
    EXPECT_EQ(s.Base_Type_Id(), 200);
    EXPECT_EQ(s.Uid(), 1);
    EXPECT_EQ(s.HP(), 35);
    EXPECT_EQ(s.Price(), 3000);
}

TEST_F(ShipTest, ACachedMinusOneIsComputedAgain) {
    // These base values give exactly -1 hit points, which reads as "not computed".
    ShipBase({{100, 10, 10, 1, 1}});
    SFPlayerShip& s = *ShipAt(0, 101);
    ASSERT_EQ(s.HP(), -1);
    ASSERT_EQ(s.Speed(), 8);
    // There is no ResetAll after this change. The stored -1 alone makes the next read of HP
    // compute the value for the new type.
    s.Type_Id = 105;
    EXPECT_EQ(s.HP(), 898);
    EXPECT_EQ(s.Speed(), 8); // an ordinary cached value stays
}

TEST_F(ShipTest, UpgradePricesAndDurations) {
    const SFPlayerShip& s0 = *ShipAt(0, 101);
    struct Case {
        int n, hpCredits, hpTokens, hpTime, magnetCredits, magnetTime;
    };
    for (const Case& c : {Case{1, 164, 100, 10, 873, 15}, Case{2, 183, 100, 40, 1145, 178},
                          Case{5, 250, 110, 133, 2293, 1048}, Case{10, 389, 130, 299, 5616, 4337}}) {
        EXPECT_EQ(s0.CalculateShipHPUpgradePrice(c.n), c.hpCredits) << "n " << c.n;
        EXPECT_EQ(s0.CalculateShipHPUpgradePriceTokens(c.n), c.hpTokens) << "n " << c.n;
        EXPECT_EQ(s0.CalculateShipHPUpgradeTime(c.n), c.hpTime) << "n " << c.n;
        EXPECT_EQ(s0.CalculateShipMagnetUpgradePrice(c.n), c.magnetCredits) << "n " << c.n;
        EXPECT_EQ(s0.CalculateShipMagnetUpgradeTime(c.n), c.magnetTime) << "n " << c.n;
    }
    EXPECT_EQ(ShipAt(3, 101)->CalculateShipSpeedUpgradePrice(10), 859);
}

// The cost functions are static, so no fixture is needed. Stars can be negative, hence the cases
// at and below zero.
TEST(ShipCost, MissingStarsCostNothingAtOrBelowZero) {
    struct Case {
        int r, coins, tokens;
    };
    for (const Case& c : {Case{10, 1159, 920}, Case{1, 15, 20}, Case{0, 0, 0}, Case{-7, 0, 0}}) {
        EXPECT_EQ(SFPlayerShip::CalculateShipCostCoins(c.r), c.coins) << "r " << c.r;
        EXPECT_EQ(SFPlayerShip::CalculateShipCostTokens(c.r), c.tokens) << "r " << c.r;
    }
}

TEST_F(ShipTest, LockedInShopUntilTheFinishedRunReachesMinLvl) {
    SFPlayerShip& s = *ShipAt(0, 101);
    s.minLvl = 3;
    struct Case {
        std::vector<int> finished;
        bool locked;
    };
    // Finished levels count only as an unbroken run from level 0. With {1, 2, 3, 4} level 3 is
    // done, yet the ship stays locked because level 0 is missing.
    for (const Case& c : {Case{{}, true}, Case{{0, 1, 2}, true}, Case{{1, 2, 3, 4}, true},
                          Case{{0, 1, 2, 3}, false}, Case{{0, 1, 2, 3, 4, 5}, false}}) {
        // A new grid for each case keeps the levels finished in one from unlocking the next.
        SFGameData::LevelFinished = Grid<bool>{SFGameData::MAX_LEVELS};
        for (int l : c.finished)
            SFGameData::LevelFinished.Set(true, l);
        EXPECT_EQ(s.isLockedInShop(), c.locked) << c.finished.size() << " finished";
    }
    // A requirement of 0 is open at once, even with level 0 itself unfinished.
    s.minLvl = 0;
    SFGameData::LevelFinished = Grid<bool>{SFGameData::MAX_LEVELS};
    EXPECT_FALSE(s.isLockedInShop());
}

TEST_F(ShipTest, FirstFrameInASceneStartsFromFreshValues) {
    ShipBase({{100, 12, 23, 4, 2}, {200, 3, 14, 2, 3}});
    SFPlayerShip& tmpl = *ShipAt(0, 101);
    // Reading the value fills the template's cache before the copy is made; otherwise the copy
    // would have nothing stale to carry.
    const int hp = tmpl.HP();
    SFPlayerShip* copy = world.Instantiate(tmpl);
    ASSERT_NE(copy, nullptr);
    copy->Type_Id = 204;
    EXPECT_EQ(copy->HP(), hp); // the copy carries the template's cache
    world.Step(1.0 / 60);
    EXPECT_NE(copy->HP(), hp);
    EXPECT_EQ(copy->Uid(), 0); // a copy keeps its catalogue and its place by name
}

} // namespace
