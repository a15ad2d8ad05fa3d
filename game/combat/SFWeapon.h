#pragma once
// A weapon of the catalogue: statistics, prices and upgrade economics computed from its type, its place in
// the catalogue and the base-value table, cached on first use; and the power-up multipliers of the level it
// is at.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"
#include "game/combat/SFWeaponBaseTypeValues.h"

class SFItemLibrary;
class SFPlayerBullet;
namespace engine {
class Animator;
class AudioClip;
class AudioSource;
} // namespace engine

// One gun of a power-up level: the model part shown while the level is active, the bullet it fires and where
// the shots leave from.
struct WeaponMuzzle {
    engine::Ref<engine::Actor> Object;
    engine::Ref<SFPlayerBullet> Bullet; // template
    engine::Ref<engine::Transform> Spawner;
    engine::Ref<SFPlayerBullet> Beam; // the live beam, beam weapons only
    // Rest local position of Object; (0, 0, 0) means not recorded yet.
    engine::Vec3 BasePos{};
};

struct WeaponLevel {
    std::vector<WeaponMuzzle> Muzzles;
};

class SFWeapon : public engine::Component {
public:
    // Identity within the catalogue.
    std::string Name;
    // Hundreds: the weapon type; last two digits: the variant.
    std::int32_t Type_Id = 0;
    // Shapes the power-up multipliers: low values favour fire rate, high values damage.
    std::int32_t PowerUp_Type_Id = 0;
    // Power-up level, and the level used while the temporary maximum is active.
    std::int32_t CurrentLevel = 0;
    std::int32_t TempMaxLevel = 0;
    bool HasTempMaxLevel = false;
    std::shared_ptr<const SFWeaponBaseTypeValuesList> WeaponBaseTypeValuesList;
    engine::Ref<SFItemLibrary> ItemLibrary;
    // Set from the ship the weapon is mounted on.
    float DamageMultiplier = 1;
    float AttackSpeedMultiplier = 1;
    // Unlock level.
    std::int32_t minLvl = 0;

    // ---- the live weapon (the copy mounted on the ship in a level)
    bool IsBeam = false;
    engine::Ref<engine::Transform> RotateObject;
    float RotateSpeed = 0; // degrees per second
    bool ShootReverseRot = false;
    float ExplosionRadiusMin = 0, ExplosionRadiusMax = 0;
    engine::Gradient LevelColorGradient;
    engine::Ref<engine::AudioClip> ShootSound;
    engine::Ref<engine::AudioSource> Aud;
    engine::Ref<engine::Animator> Anim;
    std::vector<WeaponLevel> WeaponLevels;
    std::vector<engine::Ref<engine::Actor>> AllMuzzles;
    engine::Ref<engine::Actor> GameVersion, ShopVersion;
    // Volley counter 0..100.
    std::int32_t bulletRow = 0;

    static constexpr std::int32_t kMaxBulletRow = 100;

    void Shoot();
    void StopShooting();
    void ChangeLevel(std::int32_t lvl);
    void EnableTempMaxLevel();
    void DisableTempMaxLevel();
    void ReverseRotate();
    bool IsShooting() const { return _shooting; }
    // The absolute damage upgrade index of the weapon in use, and the damage it gives.
    std::int32_t TotalDamage() const;

    static constexpr SFWeaponBaseTypeValues kDefaultBase{0, 1, 1, 1.0f};
    static constexpr std::int32_t kDamageSearchLimit = 943;
    static constexpr std::int32_t kAttackSpeedSearchLimit = 132;
    static constexpr std::int32_t kCoinSearchLimit = 38;

    // ---- cached read-only properties
    std::int32_t Base_Type_Id() const;
    // Index of the last catalogue weapon with this Name (0 if none).
    std::int32_t Uid() const;
    std::int32_t Damage() const;
    std::int32_t MinDamageUpgrade() const;
    std::int32_t MaxDamageUpgrade() const;
    float AttackSpeed() const;
    std::int32_t MinAttackSpeedUpgrade() const;
    std::int32_t MaxAttackSpeedUpgrade() const;
    float CoinMultiplier() const;
    std::int32_t MinCoinMultiplierUpgrade() const;
    std::int32_t MaxCoinMultiplierUpgrade() const;
    float Radius() const;
    float MaxRadius() const;
    std::int32_t Price() const;
    std::int32_t Tokens() const;
    std::int32_t Stars() const;

    // The base values of this weapon's type, or the defaults.
    SFWeaponBaseTypeValues BaseValues() const;

    // ---- functions of an absolute upgrade index u (bought + the matching Min); u = 0 gives the base value
    std::int32_t GetTotalUpgradeDamage(std::int32_t u) const;
    float GetTotalUpgradeAttackSpeed(std::int32_t u) const;
    float GetTotalUpgradeCoins(std::int32_t u) const;

    // Price in credits and tokens and duration in seconds of buying upgrade index u.
    std::int32_t CalculateWeaponDamageUpgradePrice(std::int32_t u) const;
    std::int32_t CalculateWeaponDamageUpgradePriceTokens(std::int32_t u) const;
    std::int32_t CalculateWeaponDamageUpgradeTime(std::int32_t u) const;
    std::int32_t CalculateWeaponAttackSpeedUpgradePrice(std::int32_t u) const;
    std::int32_t CalculateWeaponAttackSpeedUpgradePriceTokens(std::int32_t u) const;
    std::int32_t CalculateWeaponAttackSpeedUpgradeTime(std::int32_t u) const;
    std::int32_t CalculateWeaponCoinUpgradePrice(std::int32_t u) const;
    std::int32_t CalculateWeaponCoinUpgradePriceTokens(std::int32_t u) const;
    std::int32_t CalculateWeaponCoinUpgradeTime(std::int32_t u) const;

    // Cost of the stars still missing for the purchase; nothing is charged for a shortfall of 0 or less.
    static std::int32_t CalculateWeaponCostCoins(std::int32_t remainingStars);
    static std::int32_t CalculateWeaponCostTokens(std::int32_t remainingStars);

    bool isLockedInShop() const;

    // ---- power-up multipliers
    // The level firing uses: TempMaxLevel while the temporary maximum is active, else CurrentLevel.
    std::int32_t EffectiveLevel() const { return HasTempMaxLevel ? TempMaxLevel : CurrentLevel; }
    float GetWeaponPowerUpDamageMultiplier() const;
    float GetWeaponPowerUpAttackSpeedMultiplier() const;
    // The same at a given level; without the temporary maximum, level 0 gives 1.
    float PowerUpDamageMultiplierAt(std::int32_t level, bool tempMaxActive) const;
    float PowerUpAttackSpeedMultiplierAt(std::int32_t level, bool tempMaxActive) const;

    // Forgets the cached values except the two radii, which never change.
    void ResetAll();

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void RestMuzzles(std::int32_t level);
    void ShowMuzzles(std::int32_t level);
    float LevelFraction() const;

    bool _shooting = false;

    // -1: not computed yet.
    mutable std::int32_t base_type_id = -1;
    mutable std::int32_t uid = -1;
    mutable std::int32_t damage = -1;
    mutable std::int32_t minDamageUpgrade = -1;
    mutable std::int32_t maxDamageUpgrade = -1;
    mutable float attackSpeed = -1;
    mutable std::int32_t minAttackSpeedUpgrade = -1;
    mutable std::int32_t maxAttackSpeedUpgrade = -1;
    mutable float coinMultiplier = -1;
    mutable std::int32_t minCoinMultiplierUpgrade = -1;
    mutable std::int32_t maxCoinMultiplierUpgrade = -1;
    mutable float radius = -1;
    mutable float maxRadius = -1;
    mutable std::int32_t price = -1;
    mutable std::int32_t tokens = -1;
    mutable std::int32_t stars = -1;
};
