/*
 * Gives a rock a random mesh, size and starting tilt, then spins its graphic and moves the actor
 * until it drops below the removal height.
 */
#include "game/levels/SFAsteroid.h"

#include "engine/core/Random.h"
#include "engine/core/World.h"

using namespace engine;

void SFAsteroid::Start() {
    Random& rnd = GameRandom();
    if (!Meshes.empty()) {
        const ShapeRef& m = Meshes[static_cast<std::size_t>(rnd.Index(static_cast<int>(Meshes.size())))];
        if (ShapeRenderer* r = MFilter.Get()) r->SetSprite(m);
    }
    Transform* g = GFX.Get();
    if (g) {
        const float s = rnd.Range(0.9f, 1.1f);
        g->SetLocalScale(g->LocalScale() * s);
    }
    _euler = {rnd.Range(0.0f, _maxRot), rnd.Range(0.0f, _maxRot), rnd.Range(0.0f, _maxRot)};
    if (g) g->SetLocalEulerAngles(_euler);
    // The starting angles, scaled to length 1, become the rate at which each angle grows: (180, 0,
    // 240) has length 300 and gives (0.6, 0, 0.8). The threshold avoids dividing by zero.
    const float len = _euler.Length();
    _rot = len > 0.00001f ? _euler / len : Vec3{};
}

void SFAsteroid::Update() {
    const float dt = static_cast<float>(GetWorld().Time().DeltaTime);
    if (Transform* g = GFX.Get()) {
        _euler += _rot * (RotationSpeed * dt);
        g->SetLocalEulerAngles(_euler);
    }
    if (!Moving) return;
    Transform& t = GetTransform();
    t.SetPosition(t.Position() - t.Up() * (Speed * dt));
    if (t.Position().y < kRemoveBelowY) GetWorld().Destroy(&GetActor());
}
