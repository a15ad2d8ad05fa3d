/*
 * Runs a blast from its first frame: Start shakes the camera, dims the lights if the player's
 * options ask for it, sets the draw order and schedules ApplyDamage, which then reschedules itself
 * until its ticks are used up. Draw order depends on statics shared by all blasts.
 */
#include "game/combat/SFExplosion.h"

#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Drawables.h"
#include "engine/render/Particles.h"
#include "game/levels/presentation/SFCamera.h"

#include "game/combat/CombatOps.h"
#include "game/shell/AccessOptions.h"

using namespace engine;

void SFExplosion::Start() {
    combat::EnsureCombatOps();
    World& w = GetWorld();
    const double now = w.Time().GameTime;
    // Four seconds comfortably outlast the ticks, which are scheduled a tenth of a second apart.
    w.Destroy(&GetActor(), 4.0f);
    SFCamera::CamShake = ShakeAmount;
    // the blast's light is its flash
    if (const float k = AccessOptions::FlashScale(); k < 1) {
        static std::vector<Glow*> lights; // scratch, main thread only
        lights.clear();
        GetActor().GetComponentsInChildren<Glow>(lights, true);
        for (Glow* g : lights) g->intensity *= k;
    }
    Invoke("ApplyDamage", 0.1f);
    if (_lastExplosion > now - 2.0) {
        // Blasts less than two seconds apart get offsets 1, 2 and so on up to 30, then 1 again; a
        // longer pause restarts at 0.
        _fudge = _fudge >= kMaxFudge ? 1 : _fudge + 1;
        for (auto& p : Parts)
            if (Renderer* r = p.Get()) r->sortingOrder += _fudge;
    } else {
        _fudge = 0;
    }
    _lastExplosion = now;
}

void SFExplosion::ChangeColor(float r, float g, float b, float a) {
    const Color c(r, g, b, a);
    for (auto& p : ColorParts)
        if (ParticleSystem* ps = p.Get()) ps->SetStartColor(c);
    if (Glow* l = ColorLight.Get()) l->color = c;
    Transform& t = GetTransform();
    // Multiplies the current scale, so a second call would enlarge the blast again.
    t.SetLocalScale(t.LocalScale() * Radius);
}

void SFExplosion::ApplyDamage() {
    if (Damage == 0) return;
    static std::vector<Collider2D*> hits;
    hits.clear();
    const Vec3 p = GetTransform().Position();
    Physics2D::Of(GetWorld()).OverlapCircleAll(p.xy(), Radius, Mask, hits);
    const float tick = Damage * 0.25f;
    for (Collider2D* c : hits) {
        if (!c || c->IsDestroying()) continue;
        Actor* target = &c->GetActor();
        if (DamagePlayer) {
            Transform* parent = target->GetTransform().Parent();
            // A collider without a parent has no one to pass the damage to and is skipped.
            if (!parent) continue;
            target = &parent->GetActor();
        }
        target->SendMessage("Damage", tick);
    }
    ++_damages;
    // Counted before the test, so calls one to three schedule another and the fourth ends the
    // chain. With Damage 20 each tick deals 5.
    if (_damages <= 3) Invoke("ApplyDamage", 0.1f);
}
