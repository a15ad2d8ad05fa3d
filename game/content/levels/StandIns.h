#pragma once
// Small stand-ins the level scenes use until the combat content replaces them by name: a ship that flies by
// drag or keys and fires straight up, pickups that drift and are collected, and a timed removal for effects.
#include <cstdint>
#include <string>

#include "engine/core/Actor.h"
#include "engine/render/Drawables.h"
#include "game/levels/SFLevelPlayer.h"

namespace levelcontent {

class StandInShip final : public SFLevelPlayer {
public:
    engine::Ref<engine::Actor> Bolt; // shot template
    engine::Ref<engine::ShapeRenderer> Body;
    float Speed = 14;        // keys, units per second
    float FireInterval = 0.11f;
    std::int32_t CreditsCollected = 0;
    std::int32_t PowerLevel = 0;

    static constexpr float kMinX = -11, kMaxX = 11, kMinY = -5, kMaxY = 49;

    void DisablePause() override { _canPause = false; }
    void EnablePause() override { _canPause = true; }
    void Pause() override;
    void Unpause() override;
    std::int32_t GetCurrentWeaponLevel() const override { return PowerLevel; }
    bool IsPaused() const { return _paused; }

protected:
    void Update() override;

private:
    void Fire();
    double _nextShot = 0;
    float _flash = 0;
    bool _canPause = true;
    bool _paused = false;
};

// A shot of the stand-in ship: flies up and damages the first enemy it touches.
class StandInBolt final : public engine::Component {
public:
    float Speed = 42;
    float Damage = 1;

protected:
    void Update() override;
};

// Credits and power-ups: drift down, shine, and are collected by the player's ship.
class SamplePickup final : public engine::Component {
public:
    enum class Kind : std::uint8_t { Credit, PowerUp, MaxPowerUp };
    Kind kind = Kind::Credit;
    std::int32_t Credits = 1;
    float Fall = 3.5f;

protected:
    void Start() override;
    void Update() override;

private:
    engine::Vec3 _drift{};
    float _age = 0;
};

// Removes its actor after a while (explosions, debris).
class TimedRemove final : public engine::Component {
public:
    float Seconds = 1;
    std::string Sound; // played once when it appears

protected:
    void Start() override;
};

// An explosion's flash: the glow and scale fade out over its life.
class FlashFade final : public engine::Component {
public:
    engine::Ref<engine::Glow> Light;
    engine::Ref<engine::ShapeRenderer> Ring;
    float Life = 0.6f;

protected:
    void Update() override;

private:
    float _t = 0;
};

} // namespace levelcontent
