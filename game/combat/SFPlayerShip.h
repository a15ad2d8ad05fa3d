#pragma once
// A ship of the catalogue: a template whose statistics, prices and upgrade economics are not stored but
// computed from its type, its place in the catalogue and the base-value table, and cached on first use.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/combat/SFShipBaseTypeValues.h"

class SFItemLibrary;
namespace engine {
class Animator;
class Renderer;
} // namespace engine

class SFPlayerShip : public engine::Component {
public:
    // Identity within the catalogue.
    std::string Name;
    // Hundreds: the ship type; last two digits: the variant.
    std::int32_t Type_Id = 0;
    // Copied into the weapon when the ship is flown.
    float DamageMultiplier = 1;
    float AttackSpeedMultiplier = 1;
    // Where the weapon is mounted, and what the garage shows around the ship.
    engine::Ref<engine::Transform> WeaponParent;
    std::vector<engine::Ref<engine::Actor>> Effects;
    // The ship's animations ("Hspeed", "Vspeed", "SkipIntro") and the renderer the hit flash lights.
    engine::Ref<engine::Animator> Anim;
    engine::Ref<engine::Renderer> Ren;
    std::shared_ptr<const SFShipBaseTypeValuesList> ShipBaseTypeValuesList;
    engine::Ref<SFItemLibrary> ItemLibrary;
    // Unlock level.
    std::int32_t minLvl = 0;

    // Values used when the base table has no entry for this ship's type.
    static constexpr SFShipBaseTypeValues kDefaultBase{0, 1, 10, 1, 1};
    // Last indices the Min...Upgrade searches look at.
    static constexpr std::int32_t kHPSearchLimit = 943;
    static constexpr std::int32_t kSpeedSearchLimit = 49;
    static constexpr std::int32_t kMagnetSearchLimit = 14;
    static constexpr std::int32_t kPowerUpSearchLimit = 20;

    // ---- cached read-only properties
    std::int32_t Base_Type_Id() const;
    // Index of the last catalogue ship with this Name (0 if none).
    std::int32_t Uid() const;
    std::int32_t HP() const;
    std::int32_t MinHPUpgrade() const;
    std::int32_t MaxHPUpgrade() const;
    std::int32_t Speed() const;
    std::int32_t MinSpeedUpgrade() const;
    std::int32_t MaxSpeedUpgrade() const;
    std::int32_t MagnetRadius() const;
    std::int32_t MinMagnetUpgrade() const;
    std::int32_t MaxMagnetUpgrade() const;
    // The power-up limit.
    std::int32_t WeaponUpgradeLimit() const;
    std::int32_t MinPowerUpUpgrade() const;
    std::int32_t MaxPowerUpUpgrade() const;
    std::int32_t Price() const;
    std::int32_t Tokens() const;
    std::int32_t Stars() const;

    // The base values of this ship's type, or the defaults.
    SFShipBaseTypeValues BaseValues() const;

    // ---- functions of an absolute upgrade index u (bought + the matching Min); u = 0 gives the base value
    std::int32_t GetTotalUpgradeHP(std::int32_t u) const;
    std::int32_t GetTotalUpgradeSpeed(std::int32_t u) const;
    std::int32_t GetTotalUpgradeMagnet(std::int32_t u) const;
    std::int32_t GetTotalUpgradePowerUp(std::int32_t u) const;

    // Price in credits and tokens and duration in seconds of buying upgrade index u.
    std::int32_t CalculateShipHPUpgradePrice(std::int32_t u) const;
    std::int32_t CalculateShipHPUpgradePriceTokens(std::int32_t u) const;
    std::int32_t CalculateShipHPUpgradeTime(std::int32_t u) const;
    std::int32_t CalculateShipSpeedUpgradePrice(std::int32_t u) const;
    std::int32_t CalculateShipSpeedUpgradePriceTokens(std::int32_t u) const;
    std::int32_t CalculateShipSpeedUpgradeTime(std::int32_t u) const;
    std::int32_t CalculateShipMagnetUpgradePrice(std::int32_t u) const;
    std::int32_t CalculateShipMagnetUpgradePriceTokens(std::int32_t u) const;
    std::int32_t CalculateShipMagnetUpgradeTime(std::int32_t u) const;
    std::int32_t CalculateShipWeapLimitUpgradePrice(std::int32_t u) const;
    std::int32_t CalculateShipWeapLimitUpgradePriceTokens(std::int32_t u) const;
    std::int32_t CalculateShipWeapLimitUpgradeTime(std::int32_t u) const;

    // Cost of the stars still missing for the purchase; nothing is charged for a shortfall of 0 or less.
    static std::int32_t CalculateShipCostCoins(std::int32_t remainingStars);
    static std::int32_t CalculateShipCostTokens(std::int32_t remainingStars);

    // Not yet offered: the player's unbroken run of finished levels has not reached minLvl.
    bool isLockedInShop() const;

    // Forgets every cached value; the next read computes it again.
    void ResetAll();

protected:
    // A ship entering a scene starts from fresh values (the catalogue or the game state may have changed).
    void Start() override { ResetAll(); }

private:
    // -1: not computed yet.
    mutable std::int32_t base_type_id = -1;
    mutable std::int32_t uid = -1;
    mutable std::int32_t hp = -1;
    mutable std::int32_t minHPUpgrade = -1;
    mutable std::int32_t maxHPUpgrade = -1;
    mutable std::int32_t speed = -1;
    mutable std::int32_t minSpeedUpgrade = -1;
    mutable std::int32_t maxSpeedUpgrade = -1;
    mutable std::int32_t magnetRadius = -1;
    mutable std::int32_t minMagnetUpgrade = -1;
    mutable std::int32_t maxMagnetUpgrade = -1;
    mutable std::int32_t weaponUpgradeLimit = -1;
    mutable std::int32_t minPowerUpUpgrade = -1;
    mutable std::int32_t maxPowerUpUpgrade = -1;
    mutable std::int32_t price = -1;
    mutable std::int32_t tokens = -1;
    mutable std::int32_t stars = -1;
};
