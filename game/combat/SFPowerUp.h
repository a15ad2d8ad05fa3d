#pragma once
// A pickup enemies drop: a credit ("Credit"), a power-up ("PowerUp") or a maximum power-up ("PowerUpMax"),
// told apart by the actor's tag. It drifts down, stays inside the field and, once inside the player's
// magnet, flies to the player ever faster.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider2D.h"

class SFPowerUp final : public engine::Component, public engine::ContactListener2D {
public:
    float MoveSpeed = 5;
    std::int32_t Credits = 1;
    engine::Ref<engine::Transform> CreditsGFX;
    engine::Ref<engine::Actor> Effect; // played on pickup: a template to spawn, or a switched-off child to leave behind

    static constexpr float kBottomEdge = -15;
    static constexpr float kSideEdge = 11;

    void InitializeCredits();
    void PickUp();
    float Size() const { return _size; }
    bool HasTarget() const { return _player.Get() != nullptr; }
    // The magnet's target; the magnet's contact sets it.
    void Attract(engine::Actor& player);

    void OnTriggerEnter2D(engine::Collider2D& other) override;

protected:
    void Update() override;

private:
    engine::Ref<engine::Actor> _player;
    float _speed = 0.1f;
    float _size = 1;
};
