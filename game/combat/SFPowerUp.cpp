#include "game/combat/SFPowerUp.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/CombatHooks.h"

using namespace engine;

void SFPowerUp::InitializeCredits() {
    _size = math::Clamp(static_cast<float>(std::log10(static_cast<double>(Credits)) + 0.5), 0.75f, 10.0f);
    if (Transform* g = CreditsGFX.Get()) g->SetLocalScale({_size, _size, _size});
}

void SFPowerUp::PickUp() {
    if (Actor* fx = Effect.Get()) {
        fx->GetTransform().SetParent(nullptr, true);
        fx->SetActive(true);
        GetWorld().Destroy(fx, 2.0f);
    }
}

void SFPowerUp::Attract(Actor& player) {
    if (!_player.Get()) _player = &player;
}

void SFPowerUp::OnTriggerEnter2D(Collider2D& other) {
    if (other.GetActor().Layer() != combat::kMagnetLayer || _player.Get()) return;
    // the magnet sits on the player's actor or on a child of it
    Actor* player = &other.GetActor();
    for (Transform* t = &player->GetTransform(); t; t = t->Parent())
        if (t->GetActor().CompareTag("Player")) {
            player = &t->GetActor();
            break;
        }
    _player = player;
}

void SFPowerUp::Update() {
    World& w = GetWorld();
    const float dt = static_cast<float>(w.Time().DeltaTime);
    Transform& t = GetTransform();
    Actor* target = _player.Get();
    if (!target) t.SetPosition(t.Position() + Vec3(0, -MoveSpeed * dt, 0));
    if (t.Position().y < kBottomEdge) {
        if (GetActor().CompareTag("Credit")) combat::hooks::MissedCoin();
        w.Destroy(&GetActor());
        return;
    }
    const Vec3 p = t.Position();
    if (p.x > kSideEdge) t.SetPosition(p + Vec3(-5 * dt, 0, 0));
    else if (p.x < -kSideEdge) t.SetPosition(p + Vec3(5 * dt, 0, 0));
    if (!target) return;
    if (!target->ActiveInHierarchy()) {
        _player = nullptr;
        return;
    }
    const Vec3 dir = (target->GetTransform().Position() - t.Position()).Normalized();
    t.SetPosition(t.Position() + dir * (_speed * dt * 10));
    _speed += dt * 10 / _size;
}
