/*
 * Computes a catalogue weapon's statistics, upgrade limits, costs and power-up multipliers from
 * its type, its name and the shared base table. Getters pull in what they need: the damage cap
 * asks for the minimum upgrade index, that asks for the base damage, and that asks for Uid() and
 * BaseValues(). Statistics and purchase prices are kept in mutable members, so ResetAll() has to
 * follow a change of Name, Type_Id, library or table before damage, prices and caps pick it up.
 * Upgrade prices and power-up multipliers are worked out on each call.
 */
#include "game/combat/SFWeapon.h"

#include "game/combat/CatalogueMath.h"
#include "game/combat/SFItemLibrary.h"
#include "game/state/SFGameData.h"

using namespace catalogue_math;

std::int32_t SFWeapon::Base_Type_Id() const {
    // Integer division drops the variant: 305 becomes 300, the key used in the base table.
    return Cached(base_type_id, [&] { return Type_Id / 100 * 100; });
}

std::int32_t SFWeapon::Uid() const {
    return Cached(uid, [&] {
        std::int32_t found = 0;
        if (const SFItemLibrary* lib = ItemLibrary.Get()) {
            // There is no early exit, so a later duplicate of the name wins. A result of 0 can
            // mean the first place, an unknown name or no library.
            for (std::size_t i = 0; i < lib->Weapons.size(); ++i)
                if (const SFWeapon* w = lib->Weapons[i].Get(); w && w->Name == Name)
                    found = static_cast<std::int32_t>(i);
        }
        return found;
    });
}

SFWeaponBaseTypeValues SFWeapon::BaseValues() const {
    if (WeaponBaseTypeValuesList)
        if (const SFWeaponBaseTypeValues* b = WeaponBaseTypeValuesList->Find(Base_Type_Id())) return *b;
    // The defaults are copied so that the result can carry this weapon's own type.
    SFWeaponBaseTypeValues d = kDefaultBase;
    d.TypeId = Base_Type_Id();
    return d;
}

// ---- base statistics

std::int32_t SFWeapon::Damage() const {
    return Cached(damage, [&] {
        const double v = static_cast<double>(Mod(Type_Id, 100));
        const double u1 = Uid() + 1.0;
        // With Uid 0, Type_Id 100 and base damage 1, the logarithm is 0 and inner is 2; the
        // rounded part is then 0 and the damage is 2.
        const double inner = Pow(u1, 1.5) + Pow(BaseValues().Damage * Pow(u1, 0.5), 2.4) +
                             0.6 * (Pow(v, 1.5) * 150 + static_cast<double>(Mod(Type_Id, 5)));
        return Trunc(Round(1.333 * (5 * Log(u1, 2) + 0.012 * inner)) + 2);
    });
}

float SFWeapon::AttackSpeed() const {
    return Cached(attackSpeed, [&] {
        const double v = static_cast<double>(Mod(Type_Id, 100));
        // Variants 0 to 4 give m = 4, 0, 1, 2, 3, so speed does not rise evenly with the variant.
        // Widening first keeps the + 4 from overflowing.
        const double m = static_cast<double>(Mod(std::int64_t{Type_Id} + 4, 5));
        const double b = BaseValues().AttackSpeed;
        const double x =
            b * 0.1 + (((m + 2 * v) * 0.2 + b) * Pow(b * (Uid() + 10.0) + 1, 1.11) + 1 + 3000) / 4000;
        return static_cast<float>(Min(100, x));
    });
}

float SFWeapon::CoinMultiplier() const {
    return Cached(coinMultiplier, [&] {
        const double v = static_cast<double>(Mod(Type_Id, 100));
        // Works in hundredths: Coins 1, Uid 0 and variant 0 give 87, returned as 0.87. The cap of
        // 500 is a multiplier of 5.
        const double x = static_cast<double>(BaseValues().Coins) * Pow(Uid() + v + 1, 0.5) + 86;
        return static_cast<float>(Round(Min(500, x)) / 100);
    });
}

float SFWeapon::Radius() const {
    return Cached(radius, [&] { return static_cast<float>(Pow(Uid() + 10.0, 0.22) * 2 + 2.5); });
}

float SFWeapon::MaxRadius() const {
    return Cached(maxRadius, [&] { return static_cast<float>(Pow(Uid() + 1.0, 0.15) * 2 + 7); });
}

// ---- upgrade curves

std::int32_t SFWeapon::GetTotalUpgradeDamage(std::int32_t u) const {
    if (u == 0) return Damage();
    const double du = u;
    // Past u = 0 the curve is the same for all weapons; only the Min index differs. Index 1 gives
    // about 1.15, rounded to 1, which can lie below a weapon's base damage.
    const double x =
        Pow(3 * du + static_cast<double>(Mod(std::int64_t{u} + 1, 3)) + 5, 2.666) * 0.000333 + du;
    return Trunc(Round(x));
}

float SFWeapon::GetTotalUpgradeAttackSpeed(std::int32_t u) const {
    if (u == 0) return AttackSpeed();
    const double du = u;
    // Index 10 gives about 1.087. Index 132 is the first to reach the cap of 100, which is why the
    // search limit and the upgrade cap stop there.
    return static_cast<float>(Min((du * du * du + 100 * du) / 23000 + 1, 100));
}

float SFWeapon::GetTotalUpgradeCoins(std::int32_t u) const {
    if (u == 0) return CoinMultiplier();
    // Rounded in tenths: index 1 gives 1.1, and index 38 is the first to reach 5, the same ceiling
    // as CoinMultiplier().
    return static_cast<float>(Round(Min(50, Pow(Log(u + 35.0, 12) - 0.3666, 5) * 12 - 6)) / 10);
}

// ---- where the base sits on each curve; the cache holds 0 while searching, so a failed search leaves 0.
// Attack speed and coins compare the float values exactly.

std::int32_t SFWeapon::MinDamageUpgrade() const {
    // Damage() is an argument, so it is evaluated even when the minimum is already cached; its own
    // cache keeps that cheap.
    return CachedMinUpgrade(
        minDamageUpgrade, [&](std::int32_t k) { return GetTotalUpgradeDamage(k); }, Damage(),
        kDamageSearchLimit);
}

std::int32_t SFWeapon::MinAttackSpeedUpgrade() const {
    return CachedMinUpgrade(
        minAttackSpeedUpgrade, [&](std::int32_t k) { return GetTotalUpgradeAttackSpeed(k); }, AttackSpeed(),
        kAttackSpeedSearchLimit);
}

std::int32_t SFWeapon::MinCoinMultiplierUpgrade() const {
    return CachedMinUpgrade(
        minCoinMultiplierUpgrade, [&](std::int32_t k) { return GetTotalUpgradeCoins(k); }, CoinMultiplier(),
        kCoinSearchLimit);
}

// ---- caps

std::int32_t SFWeapon::MaxDamageUpgrade() const {
    return Cached(maxDamageUpgrade, [&] {
        const double mi = MinDamageUpgrade();
        // Leaves at least 20 steps above the minimum, more for later weapons: Uid 3 with minimum
        // 10 gives 32.
        return Trunc(Round(Pow(Uid() * mi + 1, 0.4) * 0.5 + mi + 20));
    });
}

std::int32_t SFWeapon::MaxAttackSpeedUpgrade() const {
    // A minimum of 20 gives a cap of 27.
    return Cached(maxAttackSpeedUpgrade,
                  [&] { return Trunc(Round(Min(132, MinAttackSpeedUpgrade() * 1.1 + 5))); });
}

std::int32_t SFWeapon::MaxCoinMultiplierUpgrade() const {
    return Cached(maxCoinMultiplierUpgrade, [&] {
        const double mi = MinCoinMultiplierUpgrade();
        // Truncated, not rounded: Uid 3 with minimum 10 gives 14.1, so 14. Uid 0 leaves a single
        // step.
        return Trunc(Min(Pow(Uid() * mi, 0.333) + mi + 1, 38));
    });
}

// ---- purchase

std::int32_t SFWeapon::Price() const {
    // Uid 0 costs 466 and Uid 1 costs 1000. The sum is made in 64 bits so that it cannot wrap
    // before Sat narrows it.
    return Cached(price, [&] { return Sat(std::int64_t{Trunc(Pow(Uid() + 1.0, 2.666) * 100)} + 366); });
}

std::int32_t SFWeapon::Tokens() const {
    // Truncating before the factor 10 keeps prices in steps of ten: Uid 1 gives 158, then 1580.
    return Cached(tokens, [&] { return Sat(std::int64_t{Trunc(Pow(Uid() + 1.0, 0.666) * 100)} * 10); });
}

std::int32_t SFWeapon::Stars() const {
    return Cached(stars, [&] {
        // The first catalogue weapon has nothing to raise to the power: its term counts as 0.
        const std::int32_t id = Uid();
        // Uid 0 would raise -1 to a fractional power, which has no real result. Uid 0 and 1 both
        // end at 25 stars, Uid 2 at 73.
        const double product = id < 1 ? 0.0 : Pow(id - 1.0, 0.88) * 87 * Log(id + 2.0, 12);
        return Sat(std::int64_t{Trunc(product)} + 25);
    });
}

std::int32_t SFWeapon::CalculateWeaponCostCoins(std::int32_t remainingStars) {
    if (remainingStars <= 0) return 0;
    // Ten missing stars cost 281 credits.
    return Trunc(Pow(remainingStars, 1.75) * 5);
}

std::int32_t SFWeapon::CalculateWeaponCostTokens(std::int32_t remainingStars) {
    if (remainingStars <= 0) return 0;
    return Sat(std::int64_t{Trunc(Pow(remainingStars, 1.5))} * 10);
}

bool SFWeapon::isLockedInShop() const {
    // Reaching exactly minLvl unlocks the weapon.
    return SFGameData::LevelReached() < minLvl;
}

// ---- upgrade prices and durations (products left to right as the formulas are written)

std::int32_t SFWeapon::CalculateWeaponDamageUpgradePrice(std::int32_t u) const {
    // The index sits in the exponent only through a logarithm, so the price grows like a power of
    // u + 20, not exponentially. At u = 61 the exponent is 2.
    return Trunc(Round(2 * Pow(SFGameData::BaseUpgradeCostDamage, Log(u + 20.0, 9))));
}

std::int32_t SFWeapon::CalculateWeaponDamageUpgradePriceTokens(std::int32_t u) const {
    // Rounding comes before the factor 10, so the price moves in tens.
    return Trunc(Round(Pow(SFGameData::BaseUpgradeTokenCostDamage, Log(u + 18.0, 20)) * 0.5) * 10);
}

std::int32_t SFWeapon::CalculateWeaponDamageUpgradeTime(std::int32_t u) const {
    return Trunc(Round(Pow(SFGameData::BaseUpgradeTimeDamage, Log(u + 10.0, 10)) * 0.2) - 4);
}

std::int32_t SFWeapon::CalculateWeaponAttackSpeedUpgradePrice(std::int32_t u) const {
    // The square root makes later weapons dearer: Uid 3 pays twice what Uid 0 pays for the same
    // index.
    return Trunc(2 * Pow(Uid() + 1.0, 0.5) *
                 Pow(SFGameData::BaseUpgradeCostAtkSpeed, Log(u + 10.0, 7) * 0.75));
}

std::int32_t SFWeapon::CalculateWeaponAttackSpeedUpgradePriceTokens(std::int32_t u) const {
    return Trunc(Round(Pow(Uid() + 1.0, 0.25) *
                       Pow(SFGameData::BaseUpgradeTokenCostAtkSpeed, Log(u + 10.0, 11)) * 0.5) *
                 10);
}

std::int32_t SFWeapon::CalculateWeaponAttackSpeedUpgradeTime(std::int32_t u) const {
    // Adding 0.2 instead of 1 gives Uid 0 a factor of about 0.45, so its upgrades are much
    // shorter.
    return Trunc(
        Round(Pow(Uid() + 0.2, 0.5) * Pow(SFGameData::BaseUpgradeTimeAtkSpeed, Log(u + 6.0, 9)) * 0.3) + 2);
}

std::int32_t SFWeapon::CalculateWeaponCoinUpgradePrice(std::int32_t u) const {
    return Trunc(Round(Pow(Uid() + 1.0, 0.5) * Pow(SFGameData::BaseUpgradeCostCoin, Log(u + 10.0, 5)) * 0.1));
}

std::int32_t SFWeapon::CalculateWeaponCoinUpgradePriceTokens(std::int32_t u) const {
    // The fourth root softens the effect of the catalogue place: only Uid 15 doubles the price of
    // Uid 0.
    return Trunc(
        Round(Pow(Uid() + 1.0, 0.25) * Pow(SFGameData::BaseUpgradeTokenCostCoin, Log(u + 15.0, 7)) * 0.15) *
        10);
}

std::int32_t SFWeapon::CalculateWeaponCoinUpgradeTime(std::int32_t u) const {
    return Trunc(Round(Pow(Uid() + 1.0, 0.25) * Pow(SFGameData::BaseUpgradeTimeCoin, Log(u + 5.0, 8)) * 0.2) -
                 8);
}

// ---- power-up multipliers

float SFWeapon::PowerUpDamageMultiplierAt(std::int32_t level, bool tempMaxActive) const {
    if (!tempMaxActive && level == 0) return 1.0f;
    const std::int64_t l = level;
    const std::int64_t r = Mod(l - 1, 3);
    // The weight r * r + 1 runs 1, 2, 5 over levels 1 to 3 and then repeats. Level 1 with
    // PowerUp_Type_Id 0 gives inner 211 and a multiplier of about 1.022.
    const double inner = static_cast<double>((r * r + 1) * l + 200 * l + 10);
    return static_cast<float>(1 + (PowerUp_Type_Id + 1.0) * 0.0002 * Pow(inner, 0.88));
}

float SFWeapon::PowerUpAttackSpeedMultiplierAt(std::int32_t level, bool tempMaxActive) const {
    if (!tempMaxActive && level == 0) return 1.0f;
    // PowerUp_Type_Id 0 gives 1.18 at level 1, while 6 cancels the bonus and stays at 1.
    return static_cast<float>(1 + (6.0 - PowerUp_Type_Id) * 0.03 * Pow(level, 0.75));
}

float SFWeapon::GetWeaponPowerUpDamageMultiplier() const {
    // Level and flag are read together, because the flag also decides whether level 0 skips the
    // formula.
    return PowerUpDamageMultiplierAt(EffectiveLevel(), HasTempMaxLevel);
}

float SFWeapon::GetWeaponPowerUpAttackSpeedMultiplier() const {
    return PowerUpAttackSpeedMultiplierAt(EffectiveLevel(), HasTempMaxLevel);
}

void SFWeapon::ResetAll() {
    // These values derive from one another, so they are cleared as a set; a kept uid would feed
    // the old place into new prices.
    for (std::int32_t* c : {&base_type_id, &uid, &damage, &minDamageUpgrade, &maxDamageUpgrade,
                            &minAttackSpeedUpgrade, &maxAttackSpeedUpgrade, &minCoinMultiplierUpgrade,
                            &maxCoinMultiplierUpgrade, &price, &tokens, &stars})
        *c = -1;
    attackSpeed = -1;
    coinMultiplier = -1;
}
