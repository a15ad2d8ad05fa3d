#pragma once
// The part of the player's ship that the level controller and the enemies talk to. The player controller
// derives from it; a level scene tags the player's actor "Player".
#include <cstdint>

#include "engine/core/Component.h"

class SFWeapon;
class SFPlayerShip;

class SFLevelPlayer : public engine::Component {
public:
    static constexpr const char* kTag = "Player";

    // Factor on every damage the player takes; the level sets it per wave.
    float DamageReceivedMultiplier = 1;

    virtual void DisablePause() {}
    // Also a named operation: the level schedules it 2 s after each wave announcement.
    virtual void EnablePause() {}
    // Game time scale 0, then the level's Pause().
    virtual void Pause() {}
    virtual void Unpause() {}
    virtual void UpdatePlayerInfiniteArrow() {}
    virtual void SkipIntro() {}
    // The end screens stop the ship; a revive brings it back at full health.
    virtual void DisableMovement() {}
    virtual void HideEgoMeter() {}
    virtual void Revive() {}
    // Took damage in this level.
    virtual bool WasHit() const { return false; }
    virtual void AddEgo(float /*points*/) {}
    virtual std::int32_t GetCurrentWeaponLevel() const { return 0; }
    // The catalogue records the ship was built from; nullptr while unknown.
    virtual const SFWeapon* StartingWeaponRecord() const { return nullptr; }
    virtual const SFPlayerShip* StartingShipRecord() const { return nullptr; }

    // The scene's player, found by its tag (also while it is switched off when includeInactive).
    static SFLevelPlayer* Find(engine::World& world);
};
