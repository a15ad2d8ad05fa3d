#pragma once
// The player's ship in a level: built from the selected ship and weapon and their upgrades, steered by
// relative dragging (mouse or touch) or by a held direction (keys, game pad), firing while steered, slowing
// time while the pointer is lifted, taking damage, collecting pickups, and handing its death to the level.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Color.h"

#include "game/combat/SFPlayerShip.h"
#include "game/combat/SFWeapon.h"
#include "game/levels/SFLevelPlayer.h"

class SFItemLibrary;
namespace engine {
class Animator;
class Renderer;
namespace ui {
class Image;
class Canvas;
class Text;
} // namespace ui
} // namespace engine

// How the last run in a level went for the ship, for the run report (kept after the scene is gone).
struct SFPlayerRunRecord {
    std::int32_t hits = 0;         // damage events taken
    std::int32_t powerUpLevel = 0; // the weapon's level at the last power-up
    bool gotHit = false;
};

class SFPlayer final : public SFLevelPlayer, public engine::ContactListener2D {
public:
    static inline std::int32_t creditsGained = 0;
    static inline SFPlayerRunRecord LastRun;

    std::int32_t HP = 2;
    bool isInvulnerable = false;
    float PlayerSpeed = 10;
    engine::Ref<engine::CircleCollider2D> MagnetCollider;
    engine::Ref<engine::Actor> ReviveShieldGo;
    engine::Ref<SFItemLibrary> ItemLibrary;
    engine::Ref<SFWeapon> StartingWeapon;
    engine::Ref<SFPlayerShip> StartingShip;
    engine::Ref<engine::ui::Image> HPBar;
    engine::Ref<engine::Animator> UiAnim;
    engine::Ref<engine::ui::Canvas> Canv;
    engine::Ref<engine::Actor> EgoMeterParent;
    engine::Ref<engine::ui::Image> EgoMeter, EgoIcon;
    std::vector<engine::Color> EgoIcons; // one tint per ego level 0..4
    engine::Ref<engine::Actor> PowerUpLimitParent, PowerUpLinePrefab;
    engine::Color PowerUpActiveColor = engine::Color::White();
    engine::Ref<engine::ui::Text> CreditsText;
    engine::Ref<engine::Actor> SmallExplosion, Explosion;
    engine::Ref<engine::Actor> InfiniteUI, FirstInfiniteWave, InfiniteWave, InfiniteWaveCheckpoint,
        InfinitePlayerArrow;
    engine::Color HitColor = engine::Color(1, 0.25f, 0.2f, 1);
    bool GotHit = false;
    engine::Ref<engine::Animator> Anim;
    engine::Vec2 AnimVelo{};
    std::vector<engine::Ref<engine::ui::Image>> PowerUpLineImgs;
    std::vector<engine::Ref<engine::Actor>> _infiniteWaves;
    // Damage events taken in this level (for the run report).
    std::int32_t Hits = 0;

    static constexpr float kMinX = -11, kMaxX = 11, kMinY = -5, kMaxY = 49;
    static constexpr float kSemiPauseScale = 0.1f;
    static constexpr float kDeathScale = 0.2f;

    // ---- called by the level, the cut-scene and enemies
    void Revive() override;
    void Unpause() override;
    void Pause() override;
    void DisablePause() override;
    void EnablePause() override;
    void UpdatePlayerInfiniteArrow() override;
    void HideEgoMeter() override;
    void ShowEgoMeter();
    void EnableMovement() { _canMove = true; }
    void DisableMovement() override { _canMove = false; }
    bool WasHit() const override { return GotHit; }
    void SkipIntro() override;
    void AddEgo(float amount) override;
    std::int32_t GetCurrentWeaponLevel() const override;
    const SFWeapon* StartingWeaponRecord() const override { return StartingWeapon.Get(); }
    const SFPlayerShip* StartingShipRecord() const override { return StartingShip.Get(); }
    bool IsPaused() const { return _paused; }
    void Shoot();
    void EnablePlayer();
    void DisableInvulnerable();
    void Damage(float dmg);
    void Die();
    void EquipShip(SFPlayerShip& ship);
    // Mounts a copy of the catalogue weapon on the ship in place of the current one.
    void EquipWeapon(SFWeapon& weapon);

    SFWeapon* CurrentWeapon() const;
    SFPlayerShip* CurrentShip() const;
    std::int32_t MaxHP() const { return _maxHP; }
    bool IsSemiPaused() const { return _semiPaused; }
    bool CanMove() const { return _canMove; }
    bool CanPause() const { return _canPause; }
    engine::Vec3 GoTo() const { return _goTo; }
    float EgoValue() const { return _egoMeter; }
    std::int32_t EgoLevel() const { return _egoLevel; }
    float EgoFill() const;
    bool LowHP() const { return _lowHP; }
    // The power-up limit of the ship in use.
    std::int32_t PowerUpLimit() const;

    // ---- contacts, forwarded by the hit box on the ship's child
    void OnCollisionEnter2D(const engine::Collision2D& c) override;
    void OnTriggerStay2D(engine::Collider2D& other) override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

protected:
    void Created() override;
    void Start() override;
    void Update() override;
    void FocusChanged(bool hasFocus) override;

private:
    void UpdateBar();
    void ColorPowerUpLines();
    void SetUiFlag(const char* name, bool value);
    void SetUiTrigger(const char* name);
    void LeaveSemiPause();
    void PickUpItem(engine::Actor& item);
    void FlashShip();

    engine::Ref<SFWeapon> _currentWeapon;
    engine::Ref<SFPlayerShip> _currentShip;
    engine::Ref<engine::Component> _lvl;
    engine::Vec2 _velocity{};
    engine::Vec3 _startPosition{};
    engine::Vec3 _goTo{};
    engine::Plane _plane{{0, 0, 1}, {0, 0, 0}};
    bool _prevTouch = false;
    engine::Vec3 _prevTouchPos{};
    double _lastShot = -1e9;
    double _maxPowerUpPickedUp = -1e9;
    float _maxPowerUpDurationSeconds = 6;
    float _egoMeter = 0;
    std::int32_t _egoLevel = 0;
    double _egoFreeze = 0;
    std::int32_t _maxHP = 2;
    bool _canMove = false, _canPause = false;
    bool _semiPaused = false;
    double _unsemipausing = -1;
    bool _paused = false;
    float _hitCol = 0;
    bool _lowHP = false, _infinite = false;
    bool _dead = false;
    bool _steering = false;
};

// On the ship's hit box (a child of the player): hands its contacts to the player.
class SFPlayerHitbox final : public engine::Component, public engine::ContactListener2D {
public:
    void OnCollisionEnter2D(const engine::Collision2D& c) override;
    void OnTriggerStay2D(engine::Collider2D& other) override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

private:
    SFPlayer* Player() const;
};
