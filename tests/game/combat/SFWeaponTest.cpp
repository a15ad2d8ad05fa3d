/*
 * Checks the numbers a weapon derives from its type, place, base table and power-up level, and
 * when the shop unlocks it. As with ships, a test fills the base table if it needs one, places a
 * weapon and reads its values, which stay cached until ResetAll or the first frame in a scene. The
 * radii are the exception and survive ResetAll. Power-up multipliers are not cached: they follow
 * the current level, or the temporary maximum while that is switched on.
 */
#include <gtest/gtest.h>

#include "tests/game/combat/CatalogueFixture.h"

namespace {

using WeaponTest = CatalogueTest;

TEST_F(WeaponTest, UpgradeCurvesFollowTheirTables) {
    const SFWeapon& w = *WeaponAt(0, 101);
    const int damage[] = {1, 2, 3, 5, 6, 8, 9, 11, 13, 15};
    for (int u = 1; u <= 10; ++u)
        EXPECT_EQ(w.GetTotalUpgradeDamage(u), damage[u - 1]) << "u " << u;
    EXPECT_NEAR(w.GetTotalUpgradeAttackSpeed(10), 1.087f, 5e-4f);
    // The attack speed cap of 100 is first reached at 132.
    EXPECT_LT(w.GetTotalUpgradeAttackSpeed(131), 100.0f);
    EXPECT_EQ(w.GetTotalUpgradeAttackSpeed(132), 100.0f);
    const float coins[] = {1.1f, 1.2f, 1.3f, 1.4f, 1.5f};
    for (int u = 1; u <= 5; ++u)
        EXPECT_EQ(w.GetTotalUpgradeCoins(u), coins[u - 1]) << "u " << u;
    // Steady steps of 0.1 would only give 4.8 at 38, but the curve has already reached its cap of
    // 5 there.
    EXPECT_EQ(w.GetTotalUpgradeCoins(38), 5.0f);
    EXPECT_EQ(w.GetTotalUpgradeCoins(60), 5.0f);
    EXPECT_EQ(w.GetTotalUpgradeDamage(0), w.Damage());
    EXPECT_EQ(w.GetTotalUpgradeAttackSpeed(0), w.AttackSpeed());
    EXPECT_EQ(w.GetTotalUpgradeCoins(0), w.CoinMultiplier());
}

TEST_F(WeaponTest, PurchaseValuesDependOnTheCataloguePlace) {
    struct Case {
        int uid, price, tokens, stars;
    };
    // Places 0 and 1 both have 25 stars but differ in price and tokens, so the stars alone do not
    // decide the cost.
    for (const Case& c : {Case{0, 466, 1000, 25}, Case{1, 1000, 1580, 25}, Case{2, 2236, 2070, 73},
                          Case{3, 4394, 2510, 128}}) {
        lib->Clear();
        const SFWeapon& w = *WeaponAt(c.uid, 101);
        EXPECT_EQ(w.Price(), c.price) << "uid " << c.uid;
        EXPECT_EQ(w.Tokens(), c.tokens) << "uid " << c.uid;
        EXPECT_EQ(w.Stars(), c.stars) << "uid " << c.uid;
    }
    struct Cost {
        int r, coins, tokens;
    };
    for (const Cost& c : {Cost{10, 281, 310}, Cost{1, 5, 10}, Cost{0, 0, 0}, Cost{-3, 0, 0}}) {
        EXPECT_EQ(SFWeapon::CalculateWeaponCostCoins(c.r), c.coins) << "r " << c.r;
        EXPECT_EQ(SFWeapon::CalculateWeaponCostTokens(c.r), c.tokens) << "r " << c.r;
    }
}

TEST_F(WeaponTest, UidIsTheLastPlaceOfTheName) {
    SFWeapon* a = lib->AddWeapon("Twin", 101);
    SFWeapon* b = lib->AddWeapon("Solo", 101);
    SFWeapon* c = lib->AddWeapon("Twin", 101);
    EXPECT_EQ(a->Uid(), 2);
    EXPECT_EQ(b->Uid(), 1);
    EXPECT_EQ(c->Uid(), 2);
    SFWeapon loose;
    loose.Name = "Solo";
    // The library has "Solo" at place 1, but a weapon without a library counts as place 0.
    EXPECT_EQ(loose.Uid(), 0);
}

TEST_F(WeaponTest, TypeMissingFromTheBaseTableUsesTheDefaults) {
    // Type 100 needs row 100, which this table lacks, so each base value falls back to 1.
    WeaponBase({{200, 9, 9, 9}});
    const SFWeapon& w = *WeaponAt(0, 100);
    const SFWeaponBaseTypeValues b = w.BaseValues();
    EXPECT_EQ(b.Damage, 1);
    EXPECT_EQ(b.AttackSpeed, 1);
    EXPECT_EQ(b.Coins, 1.0f);
    EXPECT_EQ(w.Damage(), 2);
    EXPECT_NEAR(w.AttackSpeed(), 0.8567f, 1e-4f);
    EXPECT_EQ(w.CoinMultiplier(), 0.87f);
}

TEST_F(WeaponTest, FloatMinimaCompareTheStoredFloats) {
    // Coin multipliers of exactly 1.1 sit on the curve at 1; 1.15 lies between 1.1 and 1.2.
    struct Case {
        float coins;
        float want;
        int wantMin, wantMax;
    };
    // 1.1 matches curve point 1 and 1.15 rounds down to it, so both may be upgraded to 2. 0.87
    // lies below the curve and gets minimum 0. The float 1.1f is not the double 1.1, so mixing the
    // two could put the first case on the wrong side of its point.
    for (const Case& c : {Case{24, 1.1f, 1, 2}, Case{29, 1.15f, 1, 2}, Case{1, 0.87f, 0, 1}}) {
        lib->Clear();
        WeaponBase({{100, 1, 1, c.coins}});
        const SFWeapon& w = *WeaponAt(0, 100);
        EXPECT_EQ(w.CoinMultiplier(), c.want);
        EXPECT_EQ(w.MinCoinMultiplierUpgrade(), c.wantMin) << "coins " << c.want;
        EXPECT_EQ(w.MaxCoinMultiplierUpgrade(), c.wantMax) << "coins " << c.want;
    }
}

TEST_F(WeaponTest, PowerUpMultipliersFollowTheEffectiveLevel) {
    SFWeapon& w = *WeaponAt(0, 101, 0);
    struct Case {
        int level;
        float damage, attackSpeed;
    };
    // Level 0 gives exactly 1 for both multipliers instead of a value from the curve.
    for (const Case& c : {Case{0, 1.0f, 1.0f}, Case{1, 1.0222f, 1.18f}, Case{20, 1.2989f, 2.7023f}}) {
        w.CurrentLevel = c.level;
        EXPECT_NEAR(w.GetWeaponPowerUpDamageMultiplier(), c.damage, 5e-5f) << "level " << c.level;
        EXPECT_NEAR(w.GetWeaponPowerUpAttackSpeedMultiplier(), c.attackSpeed, 5e-5f) << "level " << c.level;
    }
    // The temporary maximum replaces the current level, and level 0 is then not special.
    w.CurrentLevel = 0;
    // The flag decides which level counts, so CurrentLevel can stay at 0 while the multiplier is
    // that of level 20.
    w.HasTempMaxLevel = true;
    w.TempMaxLevel = 20;
    EXPECT_NEAR(w.GetWeaponPowerUpAttackSpeedMultiplier(), 2.7023f, 5e-5f);
    // A temporary level of 0 goes through the formula and gives 1.00152, unlike an ordinary level
    // 0, which gives exactly 1.
    w.TempMaxLevel = 0;
    EXPECT_NEAR(w.GetWeaponPowerUpDamageMultiplier(), 1.00152f, 5e-6f);
    // The type trades fire rate for damage.
    w.HasTempMaxLevel = false;
    w.CurrentLevel = 20;
    // Type 6 gives up the whole fire rate bonus and takes seven times the damage bonus: 1 + 7 *
    // 0.2989 is about 3.092, against 1.2989 for the weapon's earlier type.
    w.PowerUp_Type_Id = 6;
    EXPECT_EQ(w.GetWeaponPowerUpAttackSpeedMultiplier(), 1.0f);
    EXPECT_NEAR(w.GetWeaponPowerUpDamageMultiplier(), 1 + 7 * 0.2989f, 5e-4f);
}

TEST_F(WeaponTest, UpgradePricesAndDurations) {
    const SFWeapon& w0 = *WeaponAt(0, 101);
    struct Case {
        int n, damageCredits, damageTokens, damageTime, attackCredits;
    };
    for (const Case& c : {Case{1, 452, 50, 8, 141}, Case{2, 491, 50, 10, 164}, Case{5, 617, 60, 16, 244},
                          Case{10, 853, 60, 28, 407}}) {
        EXPECT_EQ(w0.CalculateWeaponDamageUpgradePrice(c.n), c.damageCredits) << "n " << c.n;
        EXPECT_EQ(w0.CalculateWeaponDamageUpgradePriceTokens(c.n), c.damageTokens) << "n " << c.n;
        EXPECT_EQ(w0.CalculateWeaponDamageUpgradeTime(c.n), c.damageTime) << "n " << c.n;
        EXPECT_EQ(w0.CalculateWeaponAttackSpeedUpgradePrice(c.n), c.attackCredits) << "n " << c.n;
    }
    // The table above covers place 0 only; this takes one coin upgrade price from place 3.
    EXPECT_EQ(WeaponAt(3, 101)->CalculateWeaponCoinUpgradePrice(10), 2246);
}

TEST_F(WeaponTest, ResetAllKeepsOnlyTheRadii) {
    SFWeapon& w = *WeaponAt(0, 101);
    ASSERT_EQ(w.Price(), 466);
    // Reading both radii here stores them while the weapon is still at place 0.
    const float radius = w.Radius(), maxRadius = w.MaxRadius();
    // 5.8192 is 10 to the power 0.22, times 2, plus 2.5. The last check of this test uses the same
    // form with 12 for a weapon at place 2.
    EXPECT_NEAR(radius, 5.8192f, 1e-4f);
    EXPECT_EQ(maxRadius, 9.0f);
    InsertWeaponFront("front");
    // The weapon has moved to place 1, but the cached price stays until ResetAll. Only then does
    // it become that place's 1000.
    EXPECT_EQ(w.Price(), 466);
    w.ResetAll();
    EXPECT_EQ(w.Uid(), 1);
    EXPECT_EQ(w.Price(), 1000);
    EXPECT_EQ(w.Radius(), radius);
    EXPECT_EQ(w.MaxRadius(), maxRadius);
    // A weapon that never read its radii gets them from its own place.
    EXPECT_NEAR(WeaponAt(2, 101)->Radius(), static_cast<float>(std::pow(12.0, 0.22) * 2 + 2.5), 1e-6f);
}

TEST_F(WeaponTest, FirstFrameInASceneStartsFromFreshValues) {
    SFWeapon& tmpl = *WeaponAt(0, 101);
    // This read fills the template's cache, which the copy takes along. The new type therefore
    // changes nothing until the copy's first frame.
    const int damage = tmpl.Damage();
    SFWeapon* copy = world.Instantiate(tmpl);
    ASSERT_NE(copy, nullptr);
    copy->Type_Id = 106;
    EXPECT_EQ(copy->Damage(), damage);
    world.Step(1.0 / 60);
    EXPECT_GT(copy->Damage(), damage);
}

TEST_F(WeaponTest, LockedInShopUntilTheFinishedRunReachesMinLvl) {
    SFWeapon& w = *WeaponAt(0, 101);
    w.minLvl = 2;
    EXPECT_TRUE(w.isLockedInShop());
    for (int l : {0, 1})
        SFGameData::LevelFinished.Set(true, l);
    // Finishing the levels before minLvl is not enough; level 2 itself has to be done as well.
    EXPECT_TRUE(w.isLockedInShop());
    SFGameData::LevelFinished.Set(true, 2);
    EXPECT_FALSE(w.isLockedInShop());
}

} // namespace
