// A small built-in scene that exercises the frame loop, copies, delayed calls and routines. It is the start
// scene until the game registers its own, and a quick smoke test of the engine on any machine.
#include <cmath>

#include "app/Setup.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"

namespace {

using namespace engine;

// A drone drifting down the play field; it leaves below the bottom edge.
class DemoDrone final : public Component {
public:
    float speed = 6;
    float sway = 1;
    float phase = 0;
    void Update() override {
        auto& t = GetTransform();
        const float dt = static_cast<float>(GetWorld().Time().DeltaTime);
        phase += dt * 2.0f;
        Vec3 p = t.Position();
        p.y -= speed * dt;
        p.x += std::sin(phase) * sway * dt;
        t.SetPosition(p);
        t.Rotate(Vec3::Forward(), 90 * dt);
        if (p.y < -10) GetWorld().Destroy(&GetActor());
    }
    void Digest(Hasher& h) const override { h.Add(speed).Add(phase); }
};

// The player's marker: arrow keys or the left stick move it, so scripted input shows in the digest.
class DemoPilot final : public Component {
public:
    void Update() override {
        const InputSystem& in = InputSystem::Of(GetWorld());
        Vec2 d = in.PadStick(0, false);
        if (in.KeyHeld(Key::LeftArrow)) d.x -= 1;
        if (in.KeyHeld(Key::RightArrow)) d.x += 1;
        if (in.KeyHeld(Key::UpArrow)) d.y += 1;
        if (in.KeyHeld(Key::DownArrow)) d.y -= 1;
        const float dt = static_cast<float>(GetWorld().Time().DeltaTime);
        Vec3 p = GetTransform().Position() + Vec3(d.x, d.y, 0) * (12.0f * dt);
        p.x = math::Clamp(p.x, -11, 11);
        p.y = math::Clamp(p.y, -5, 49);
        GetTransform().SetPosition(p);
    }
};

// Spawns drones on a repeating delayed call and changes formation from a routine.
class DemoSpawner final : public Component {
public:
    Ref<Actor> dronePrefab;
    int spawned = 0;
    int formation = 0;
    void Start() override {
        InvokeRepeating("Spawn", 0.2f, 0.15f);
        StartRoutine(Formations());
    }
    void Spawn() {
        Actor* tpl = dronePrefab.Get();
        if (!tpl) return;
        float x = formation % 2 == 0 ? GameRandom().Range(-10.0f, 10.0f) : -9.0f + static_cast<float>(spawned % 7) * 3.0f;
        Actor* d = GetWorld().Instantiate(*tpl, Vec3{x, 50, 0});
        auto* drone = d->GetComponent<DemoDrone>();
        drone->speed = GameRandom().Range(4.0f, 9.0f);
        drone->sway = formation % 2 == 0 ? 2.0f : 0.0f;
        ++spawned;
    }
    Routine Formations() {
        for (;;) {
            co_await WaitSeconds{2.0};
            ++formation;
            co_await NextFrame{};
        }
    }
    void Digest(Hasher& h) const override { h.Add(spawned).Add(formation); }
};

void BuildDemo(World& world) {
    Actor* prefab = world.CreateTemplate("Drone", false);
    prefab->AddComponent<DemoDrone>();
    Actor* wing = world.CreateActor("Wing", &prefab->GetTransform());
    wing->GetTransform().SetLocalPosition({0.6f, 0, 0});
    Actor* spawner = world.CreateActor("Spawner");
    spawner->AddComponent<DemoSpawner>()->dronePrefab = prefab;
    world.CreateActor("Pilot")->AddComponent<DemoPilot>();
    Actor* cam = world.CreateActor("Main Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform().SetPosition({0, 22, -10});
}

void Setup(World& world, const app::RunOptions&) {
    Ops::Register<DemoSpawner>("Spawn", &DemoSpawner::Spawn);
    world.RegisterScene("Demo", BuildDemo);
}

SKYREND_SETUP(0, Setup);
SKYREND_DEFAULT_SCENE(0, "Demo");

} // namespace
