/*
 * Derives a ship's stats, upgrade curves, caps and prices from Type_Id, its place in the library
 * and its base type's values. The results form a chain: base values and Uid feed the stats, the
 * Min searches find those stats on the upgrade curves, and the Max caps build on the Min results.
 * Stats, caps and purchase costs are kept in cache fields, so a change to their inputs needs
 * ResetAll. The curves and the per-level prices and times are worked out on each call.
 */
#include "game/combat/SFPlayerShip.h"

#include "game/combat/CatalogueMath.h"
#include "game/combat/SFItemLibrary.h"
#include "game/state/SFGameData.h"

using namespace catalogue_math;

// Integer division drops the last two digits: 1203 becomes 1200. Those digits are the variant that
// the stat formulas read with Mod.
std::int32_t SFPlayerShip::Base_Type_Id() const {
    return Cached(base_type_id, [&] { return Type_Id / 100 * 100; });
}

// The index of the library ship with the same Name; the last match wins, and no match or no
// library gives 0. Prices grow with it, so reordering Ships changes them.
std::int32_t SFPlayerShip::Uid() const {
    return Cached(uid, [&] {
        std::int32_t found = 0;
        if (const SFItemLibrary* lib = ItemLibrary.Get()) {
            for (std::size_t i = 0; i < lib->Ships.size(); ++i)
                if (const SFPlayerShip* s = lib->Ships[i].Get(); s && s->Name == Name)
                    found = static_cast<std::int32_t>(i);
        }
        return found;
    });
}

SFShipBaseTypeValues SFPlayerShip::BaseValues() const {
    // A type without an entry gets the default values under its own id.
    if (ShipBaseTypeValuesList)
        if (const SFShipBaseTypeValues* b = ShipBaseTypeValuesList->Find(Base_Type_Id())) return *b;
    SFShipBaseTypeValues d = kDefaultBase;
    d.TypeId = Base_Type_Id();
    return d;
}

std::int32_t SFPlayerShip::HP() const {
    return Cached(hp, [&] {
        const double v = static_cast<double>(Mod(Type_Id, 100));
        const double u1 = Uid() + 1.0;
        // With base HP 10, Type_Id 1203 and Uid 2: 30^1.75 + (9 + 3) * 0.666 rounds to 393, and
        // 393 + 9 - 60 = 342.
        const double x =
            Pow(BaseValues().HP * v, 1.75) + (v * v + static_cast<double>(Mod(Type_Id, 5))) * 0.666;
        return Trunc(Round(x) + u1 * u1 - 60);
    });
}

std::int32_t SFPlayerShip::Speed() const {
    return Cached(speed, [&] {
        const double v = static_cast<double>(Mod(Type_Id, 100));
        // Variants 1 to 5 give 0 to 4, then it starts again at 6. The sum is widened so that
        // adding 4 cannot overflow.
        const double m = static_cast<double>(Mod(std::int64_t{Type_Id} + 4, 5));
        const double x = (BaseValues().Speed + (m + 2 * v) * 0.3) * Pow(Uid() + 1.0, 0.15) - 3;
        return Trunc(Round(Min(100, x)));
    });
}

std::int32_t SFPlayerShip::MagnetRadius() const {
    return Cached(magnetRadius, [&] {
        const double v = static_cast<double>(Mod(Type_Id, 100));
        const double m = static_cast<double>(Mod(std::int64_t{Type_Id} + 4, 5));
        // Base 5, variant 3 and Uid 2 give 5 + 1 + 0.37 - 2, rounded to 4.
        const double x = BaseValues().Magnet + (v + m) * 0.2 + Pow(Uid() + 1.0, 0.1) * 0.333 - 2;
        return Trunc(Round(Min(14, x)));
    });
}

std::int32_t SFPlayerShip::WeaponUpgradeLimit() const {
    // The variant plays no part here: base 5 and Uid 3 give 5 + 2 * 3 - 2 = 9.
    return Cached(weaponUpgradeLimit,
                  [&] { return Trunc(Round(BaseValues().PowerUpLimit + Pow(Uid() + 1.0, 0.5) * 3) - 2); });
}

// ---- upgrade curves

std::int32_t SFPlayerShip::GetTotalUpgradeHP(std::int32_t u) const {
    // Level 0 stands for the ship's own stat, on this and the other three curves.
    if (u == 0) return HP();
    const double du = u;
    // The bracket grows by 9 a level, or by 4 where Mod wraps (70 at level 6, 74 at 7), so the
    // curve still rises. Level 10 gives 17 + 9 = 26.
    const double x =
        Pow(static_cast<double>(Mod(std::int64_t{u} + 3, 5)) + 8 * du + 18, 2.22) / Log(du + 10, 2) * 0.001 +
        du;
    return Trunc(Round(x) + 9);
}

std::int32_t SFPlayerShip::GetTotalUpgradeSpeed(std::int32_t u) const {
    if (u == 0) return Speed();
    // Level 8 has log 1.5, so 1.167^5 * 10 rounds to 22; by level 62 the cap of 100 holds.
    return Trunc(Round(Min(100, Pow(Log(u + 19.0, 9) - 0.333, 5) * 10)));
}

std::int32_t SFPlayerShip::GetTotalUpgradeMagnet(std::int32_t u) const {
    // Above 0 the level is itself the radius: level 7 means 7.
    return u == 0 ? MagnetRadius() : u;
}

std::int32_t SFPlayerShip::GetTotalUpgradePowerUp(std::int32_t u) const {
    return u == 0 ? WeaponUpgradeLimit() : u;
}

// ---- where the base sits on each curve; the cache holds 0 while searching, so a failed search leaves 0

std::int32_t SFPlayerShip::MinHPUpgrade() const {
    // Looks for the ship's HP on the HP curve, with the limit bounding the search. If it fails,
    // MaxHPUpgrade counts from 0.
    return CachedMinUpgrade(
        minHPUpgrade, [&](std::int32_t k) { return GetTotalUpgradeHP(k); }, HP(), kHPSearchLimit);
}

std::int32_t SFPlayerShip::MinSpeedUpgrade() const {
    return CachedMinUpgrade(
        minSpeedUpgrade, [&](std::int32_t k) { return GetTotalUpgradeSpeed(k); }, Speed(), kSpeedSearchLimit);
}

std::int32_t SFPlayerShip::MinMagnetUpgrade() const {
    return CachedMinUpgrade(
        minMagnetUpgrade, [&](std::int32_t k) { return GetTotalUpgradeMagnet(k); }, MagnetRadius(),
        kMagnetSearchLimit);
}

std::int32_t SFPlayerShip::MinPowerUpUpgrade() const {
    return CachedMinUpgrade(
        minPowerUpUpgrade, [&](std::int32_t k) { return GetTotalUpgradePowerUp(k); }, WeaponUpgradeLimit(),
        kPowerUpSearchLimit);
}

// ---- caps

std::int32_t SFPlayerShip::MaxHPUpgrade() const {
    // Uid 7 with a minimum of 5 gives 8 + 5 + 4 = 17.
    return Cached(maxHPUpgrade,
                  [&] { return Trunc(Round(2 * Pow(Uid() + 1.0, 0.666) + MinHPUpgrade() + 4)); });
}

std::int32_t SFPlayerShip::MaxSpeedUpgrade() const {
    return Cached(maxSpeedUpgrade,
                  [&] { return Trunc(Round(Min(36, 2 * Pow(Speed(), 0.5) + MinSpeedUpgrade()))); });
}

std::int32_t SFPlayerShip::MaxMagnetUpgrade() const {
    return Cached(maxMagnetUpgrade,
                  [&] { return Trunc(Round(Min(Pow(MagnetRadius(), 0.333) + MinMagnetUpgrade(), 14))); });
}

std::int32_t SFPlayerShip::MaxPowerUpUpgrade() const {
    // Not rounded, unlike the other caps: limit 7 found at level 7 gives 2.65 + 7 + 3, cut to 12.
    return Cached(maxPowerUpUpgrade,
                  [&] { return Trunc(Min(Pow(WeaponUpgradeLimit(), 0.5) + MinPowerUpUpgrade() + 3, 18)); });
}

// ---- purchase

std::int32_t SFPlayerShip::Price() const {
    // Uid 3 costs 64 * 250 + 1000 = 17000; the addition is done in 64 bits before narrowing.
    return Cached(price, [&] { return Sat(std::int64_t{Trunc(Pow(Uid() + 1.0, 3) * 250)} + 1000); });
}

std::int32_t SFPlayerShip::Tokens() const {
    return Cached(tokens, [&] { return Sat(std::int64_t{Trunc(Pow(Uid() + 1.0, 0.5) * 150)} * 10); });
}

std::int32_t SFPlayerShip::Stars() const {
    // Uid 5 gives 87 + 440 - 65 = 462, while Uid 0 gives 3 - 65 = -62.
    return Cached(stars, [&] {
        return Sat(std::int64_t{Trunc(Pow(Uid() + 1.0, 1.88) * 3)} + 88 * std::int64_t{Uid()} - 65);
    });
}

std::int32_t SFPlayerShip::CalculateShipCostCoins(std::int32_t remainingStars) {
    if (remainingStars <= 0) return 0;
    return Trunc(Pow(remainingStars, 1.888) * 15);
}

std::int32_t SFPlayerShip::CalculateShipCostTokens(std::int32_t remainingStars) {
    // Cutting before the factor 10 keeps costs in tens: 10 stars give 92 * 10 = 920.
    if (remainingStars <= 0) return 0;
    return Sat(std::int64_t{Trunc(2 * Pow(remainingStars, 1.666))} * 10);
}

bool SFPlayerShip::isLockedInShop() const {
    // Reaching exactly minLvl unlocks the ship.
    return SFGameData::LevelReached() < minLvl;
}

// ---- upgrade prices and durations (products left to right as the formulas are written)

std::int32_t SFPlayerShip::CalculateShipHPUpgradePrice(std::int32_t u) const {
    // The level sits inside a logarithm in the exponent, so the price grows as a power of u + 20,
    // not exponentially. At level 5 the exponent is 2: a base cost of 100 would give 1000.
    return Trunc(Round(Pow(SFGameData::BaseUpgradeCostHP, Log(u + 20.0, 5)) * 0.1));
}

std::int32_t SFPlayerShip::CalculateShipHPUpgradePriceTokens(std::int32_t u) const {
    return Trunc(Round(Pow(SFGameData::BaseUpgradeTokenCostHP, Log(u + 18.0, 20))) * 10);
}

std::int32_t SFPlayerShip::CalculateShipHPUpgradeTime(std::int32_t u) const {
    return Trunc(Round(Pow(SFGameData::BaseUpgradeTimeHP, Log(u + 4.0, 30)) * 20) - 117);
}

std::int32_t SFPlayerShip::CalculateShipSpeedUpgradePrice(std::int32_t u) const {
    // Unlike the HP price this also grows with Uid, and the fraction is cut, not rounded.
    return Trunc(Pow(Uid() + 1.0, 1.111) * Pow(SFGameData::BaseUpgradeCostSpeed, Log(u + 6.0, 8)));
}

std::int32_t SFPlayerShip::CalculateShipSpeedUpgradePriceTokens(std::int32_t u) const {
    return Trunc(Round(Pow(SFGameData::BaseUpgradeTokenCostSpeed, Log(u + 18.0, 20))) * 10);
}

std::int32_t SFPlayerShip::CalculateShipSpeedUpgradeTime(std::int32_t u) const {
    return Trunc(
        Round(Pow(Uid() + 1.0, 0.444) * Pow(SFGameData::BaseUpgradeTimeSpeed, Log(u + 3.0, 7)) * 0.5) - 8);
}

std::int32_t SFPlayerShip::CalculateShipMagnetUpgradePrice(std::int32_t u) const {
    return Trunc(Round((Uid() + 1.0) * Pow(SFGameData::BaseUpgradeCostMagnet, Log(u + 10.0, 5)) * 0.5));
}

std::int32_t SFPlayerShip::CalculateShipMagnetUpgradePriceTokens(std::int32_t u) const {
    return Trunc(
        Round(Pow(Uid() + 1.0, 0.666) * Pow(SFGameData::BaseUpgradeTokenCostMagnet, Log(u + 15.0, 7)) * 0.5) *
        10);
}

std::int32_t SFPlayerShip::CalculateShipMagnetUpgradeTime(std::int32_t u) const {
    // At level 0 the exponent is 1, so Uid 0 gets the base time minus 250.
    return Trunc(Round(Pow(Uid() + 1.0, 0.666) * Pow(SFGameData::BaseUpgradeTimeMagnet, Log(u + 5.0, 5))) -
                 250);
}

std::int32_t SFPlayerShip::CalculateShipWeapLimitUpgradePrice(std::int32_t u) const {
    // Uid 3 doubles the price of Uid 0, before rounding.
    return Trunc(
        Round(Pow(Uid() + 1.0, 0.5) * Pow(SFGameData::BaseUpgradeCostWeaponLimit, Log(u + 6.0, 4)) * 0.2));
}

std::int32_t SFPlayerShip::CalculateShipWeapLimitUpgradePriceTokens(std::int32_t u) const {
    return Trunc(Round(Pow(Uid() + 1.0, 0.25) *
                       Pow(SFGameData::BaseUpgradeTokenCostWeaponLimit, Log(u + 11.0, 6)) * 0.31) *
                 10);
}

std::int32_t SFPlayerShip::CalculateShipWeapLimitUpgradeTime(std::int32_t u) const {
    return Trunc(Round(Pow(Uid() + 1.0, 0.444) *
                       Pow(SFGameData::BaseUpgradeTimeWeaponLimit, Log(u + 3.0, 6)) * 0.666) -
                 30);
}

void SFPlayerShip::ResetAll() {
    // Here -1 marks an empty cache, as 0 can be a real result. A new cache field must join this
    // list, or it keeps a value built on old inputs.
    for (std::int32_t* c :
         {&base_type_id, &uid, &hp, &minHPUpgrade, &maxHPUpgrade, &speed, &minSpeedUpgrade, &maxSpeedUpgrade,
          &magnetRadius, &minMagnetUpgrade, &maxMagnetUpgrade, &weaponUpgradeLimit, &minPowerUpUpgrade,
          &maxPowerUpUpgrade, &price, &tokens, &stars})
        *c = -1;
}
