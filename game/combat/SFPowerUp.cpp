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
    Actor* fx = Effect.Get();
    if (!fx) return;
    World& w = GetWorld();
    if (fx->IsTemplate()) {
        // a pooled copy where the pickup was
        const Transform& t = GetTransform();
        fx = w.Spawn(*fx, t.Position(), t.Rotation());
    } else {
        // an effect carried below the pickup is left behind
        fx->GetTransform().SetParent(nullptr, true);
        fx->SetActive(true);
    }
    if (fx) w.Destroy(fx, 2.0f);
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
    // at the root the world position is the local one: worked out here and written once, as the pickup
    // carries its picture and effect below it
    const bool root = !t.Parent();
    Vec3 p = root ? t.LocalPosition() : t.Position();
    bool moved = false;
    auto move = [&](Vec3 to) {
        p = to;
        moved = true;
        if (!root) {
            t.SetPosition(to);
            p = t.Position();
        }
    };
    auto write = [&] {
        if (root && moved) t.SetLocalPosition(p);
    };
    if (!target) move(p + Vec3(0, -MoveSpeed * dt, 0));
    if (p.y < kBottomEdge) {
        write();
        if (GetActor().CompareTag("Credit")) combat::hooks::MissedCoin();
        w.Destroy(&GetActor());
        return;
    }
    if (p.x > kSideEdge) move(p + Vec3(-5 * dt, 0, 0));
    else if (p.x < -kSideEdge) move(p + Vec3(5 * dt, 0, 0));
    if (!target) return write();
    if (!target->ActiveInHierarchy()) {
        _player = nullptr;
        return write();
    }
    const Vec3 dir = (target->GetTransform().Position() - p).Normalized();
    move(p + dir * (_speed * dt * 10));
    write();
    _speed += dt * 10 / _size;
}
