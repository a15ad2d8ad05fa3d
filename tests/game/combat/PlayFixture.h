#pragma once
// A small play field: a camera over it, collision with the play layers, and helpers for a player, a weapon
// whose levels fire plain bullets, and targets that record the damage they take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Ops.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/CombatOps.h"
#include "game/combat/SFPlayer.h"
#include "game/combat/SFPlayerBullet.h"
#include "game/combat/SFWeapon.h"
#include "game/state/SFGameData.h"

// Counts the "Damage" and "Row" messages its actor receives.
class DamageProbe final : public engine::Component {
public:
    std::vector<float> damages;
    std::vector<int> rows;
    void Damage(float d) { damages.push_back(d); }
    void Row(std::int32_t r) { rows.push_back(r); }
    float Total() const {
        float t = 0;
        for (float d : damages) t += d;
        return t;
    }
    static void Register() {
        static const bool once = [] {
            engine::Ops::Register<DamageProbe>("Damage", &DamageProbe::Damage);
            engine::Ops::Register<DamageProbe>("Row", &DamageProbe::Row);
            return true;
        }();
        (void)once;
    }
};

struct PlayTest : ::testing::Test {
    engine::World world;
    engine::Camera* camera = nullptr;

    void SetUp() override {
        SFGameData::ResetGameData();
        combat::EnsureCombatOps();
        DamageProbe::Register();
        combat::SetupLayerMatrix(engine::Physics2D::Of(world));
        engine::Actor* cam = world.CreateActor("Main Camera");
        cam->SetTag("MainCamera");
        cam->GetTransform().SetPosition({0, 22, -10});
        camera = cam->AddComponent<engine::Camera>();
        camera->orthographicSize = 27;
    }
    void TearDown() override { SFGameData::ResetGameData(); }

    void Step(int frames = 1, double dt = 1.0 / 60) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
    engine::InputSystem& Input() { return engine::InputSystem::Of(world); }
    // Mouse position of a world point, as the window would feed it.
    engine::Vec2 PixelOf(engine::Vec3 worldPoint) const {
        const engine::Vec3 s = camera->WorldToScreenPoint(worldPoint);
        return engine::Screen::ToRender({s.x, s.y});
    }

    // A plain bullet template flying up.
    SFPlayerBullet* BulletTemplate(float speed = 20) {
        engine::Actor* a = world.CreateTemplate("Bullet", false);
        auto* b = a->AddComponent<SFPlayerBullet>();
        b->BulletSpeed = speed;
        b->Mask = engine::LayerBit(combat::kEnemyLayer);
        return b;
    }
    // A live weapon with `levels` levels; level i has i + 1 muzzles side by side.
    SFWeapon* Weapon(int levels, SFPlayerBullet* bullet) {
        engine::Actor* a = world.CreateActor("Weapon");
        auto* w = a->AddComponent<SFWeapon>();
        w->Name = "test gun";
        w->Type_Id = 101;
        AddLevels(w, levels, bullet);
        return w;
    }
    void AddLevels(SFWeapon* w, int levels, SFPlayerBullet* bullet) {
        engine::Actor* a = &w->GetActor();
        for (int l = 0; l < levels; ++l) {
            WeaponLevel level;
            for (int m = 0; m <= l; ++m) {
                engine::Actor* muzzle = world.CreateActor("Muzzle", &a->GetTransform());
                muzzle->GetTransform().SetLocalPosition({0.5f * m - 0.25f * l, 0.3f, 0});
                w->AllMuzzles.emplace_back(muzzle);
                level.Muzzles.push_back({muzzle, bullet, &muzzle->GetTransform(), nullptr, {}});
            }
            w->WeaponLevels.push_back(std::move(level));
        }
    }
    // An enemy-layer target with a collider and a damage probe.
    DamageProbe* Target(engine::Vec2 at, engine::Vec2 size = {1, 1}) {
        engine::Actor* a = world.CreateActor("Target");
        a->SetLayer(combat::kEnemyLayer);
        a->GetTransform().SetPosition(engine::Vec3(at.x, at.y, 0));
        a->AddComponent<engine::BoxCollider2D>()->SetSize(size);
        return a->AddComponent<DamageProbe>();
    }
    // A player without a catalogue: its hit points are whatever the test sets before the first frame.
    SFPlayer* Player(int hp = 10) {
        engine::Actor* a = world.CreateActor("Player");
        a->SetTag("Player");
        auto* p = a->AddComponent<SFPlayer>();
        p->HP = hp;
        return p;
    }
    template <class T> int Count() {
        int n = 0;
        world.ForEach<T>([&](T&) { ++n; });
        return n;
    }
};
