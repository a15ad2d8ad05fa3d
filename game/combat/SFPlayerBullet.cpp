/*
 * Flies the player's shots, draws their beams and turns contacts into damage. Start fixes the
 * velocity and line setup once; Update then takes one of three paths: a lightning cast, a laser
 * cast, or a sweep that moves a plain bullet. Casts and trigger callbacks meet in ProcessContact,
 * which sends the messages and spawns the effect. For beams _laserHit must be set before that
 * call, because the effect appears there. Once _destroyed is set, Update and ProcessContact return
 * at once.
 */
#include "game/combat/SFPlayerBullet.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Drawables.h"
#include "engine/render/Particles.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/SFExplosion.h"

using namespace engine;

namespace {
// Shared by every bullet: queries run one at a time on the main thread.
std::vector<RaycastHit2D>& HitScratch() {
    // Built on first use and then reused, so later queries work in room already allocated. Callers
    // clear it before a cast, and must not refill it while looping over it.
    static std::vector<RaycastHit2D> hits = [] {
        std::vector<RaycastHit2D> v;
        v.reserve(64);
        return v;
    }();
    return hits;
}
} // namespace

void SFPlayerBullet::Start() {
    Transform& t = GetTransform();
    if (IsElectro || IsLaser) {
        t.SetRotation(Quat::Identity());
        _velocity = {0, 1, 0};
    } else {
        // The spread is a sideways speed, not an angle: BulletSpread 2 at BulletSpeed 20 tilts the
        // path by at most 2/20, about 6 degrees.
        const float s = GameRandom().Range(-BulletSpread, BulletSpread);
        _velocity = t.Up() * BulletSpeed + t.Right() * s;
    }
    _rnd = static_cast<float>(GameRandom().Range(0, 1000));
    if (IsElectro) {
        // One point more than the segments, as point 0 stays at the muzzle: length 10 gives 11
        // points.
        const int points = static_cast<int>(std::lround(ElectroLength + 1.0));
        for (LineRenderer* l : {ElectroGFX.Get(), ElectroGFX2.Get()})
            if (l) {
                l->useWorldSpace = false;
                l->SetPositionCount(points);
            }
        DrawLightning();
    } else if (IsLaser) {
        for (LineRenderer* l : {ElectroGFX.Get(), ElectroGFX2.Get()})
            if (l) {
                // DrawLaser passes absolute positions for the two ends, whereas the lightning
                // points are offsets from the line's own origin.
                l->useWorldSpace = true;
                l->SetPositionCount(2);
            }
        DrawLaser(0);
    }
}

void SFPlayerBullet::ChangeColor() {
    for (auto& r : ColorGFX)
        if (Renderer* ren = r.Get()) ren->color = Col;
    for (auto& p : ColorParts)
        if (ParticleSystem* ps = p.Get()) ps->SetStartColor(Col);
    if (IsLaser) {
        if (LineRenderer* l = ElectroGFX.Get()) l->startColor = l->endColor = Col;
        // For a laser ExplosionRadius serves as the beam width. It is copied only here, so call
        // this after setting the radius; otherwise both the drawing and the hit sweep keep width
        // 1.
        _laserWidth = ExplosionRadius;
    }
}

void SFPlayerBullet::DestroyBullet() {
    if (_destroyed) return;
    _destroyed = true;
    World& w = GetWorld();
    if (Actor* trail = Trail.Get()) {
        // Detached first, since a child would go with the bullet's actor; it then has one second
        // to fade without emitting.
        trail->GetTransform().SetParent(nullptr, true);
        if (auto* tr = trail->GetComponent<TrailRenderer>()) tr->emitting = false;
        w.Destroy(trail, 1.0f);
    }
    w.Destroy(&GetActor());
}

void SFPlayerBullet::Update() {
    if (_destroyed) return;
    World& w = GetWorld();
    const float dt = static_cast<float>(w.Time().DeltaTime);
    Transform& t = GetTransform();
    Physics2D& physics = Physics2D::Of(w);

    if (IsElectro) {
        t.SetRotation(Quat::Identity());
        DrawLightning();
        auto& hits = HitScratch();
        hits.clear();
        const Vec3 p = t.Position();
        physics.CircleCastAll(p.xy(), 0.5f, _velocity.xy(), static_cast<float>(ElectroLength) * 1.5f, Mask, hits);
        for (const RaycastHit2D& h : hits) {
            if (_destroyed) break;
            // The messages sent for an earlier hit may have begun destroying a collider further
            // down the list.
            if (!h.collider || h.collider->IsDestroying()) continue;
            _laserHit = Vec3(h.point.x, h.point.y, 0);
            ProcessContact(*h.collider);
        }
        return;
    }
    if (IsLaser) {
        t.SetRotation(Quat::Identity());
        const Vec3 p = t.Position();
        // the beam has a width: whatever it touches up to the first target is hit with it
        const float radius = std::max(0.05f, _laserWidth * 0.5f);
        // The first cast finds where the beam stops, the second gathers what it touches on the
        // way. With width 1 and a target at distance 10, the second has radius 0.5 and length
        // 10.5.
        const RaycastHit2D first = physics.CircleCast(p.xy(), radius, _velocity.xy(), _laserlength, Mask);
        const float d = first ? first.distance : _laserlength;
        if (first) {
            auto& hits = HitScratch();
            hits.clear();
            physics.CircleCastAll(p.xy(), radius, _velocity.xy(), d + radius, Mask, hits);
            _laserHit = Vec3(first.point.x, first.point.y, 0);
            ProcessContact(*first.collider);
            for (const RaycastHit2D& h : hits) {
                if (!h.collider || h.collider == first.collider || h.collider->IsDestroying()) continue;
                _laserHit = Vec3(h.point.x, h.point.y, 0);
                ProcessContact(*h.collider);
            }
            _laserHit = Vec3(first.point.x, first.point.y, 0);
        }
        DrawLaser(d);
        return;
    }

    // plain: the sweep covers the whole frame's travel, so a fast bullet cannot skip a thin target
    const Vec3 p = t.Position();
    const Vec2 dir = _velocity.xy().Normalized();
    const float dist = BulletSpeed * dt;
    const RaycastHit2D hit = CollisionRadius > 0 ? physics.CircleCast(p.xy(), CollisionRadius, dir, dist, Mask)
                                                 : physics.Raycast(p.xy(), dir, dist, Mask);
    if (hit) {
        // The bullet moves to the contact point before the hit is processed, because SpawnHit
        // reads a plain bullet's position.
        t.SetPosition(Vec3(hit.point.x, hit.point.y, 0));
        ProcessContact(*hit.collider);
        if (_destroyed) return;
    } else {
        t.SetPosition(p + _velocity * dt);
    }
    if (t.Position().y > kTopEdge) DestroyBullet();
}

void SFPlayerBullet::OnTriggerStay2D(Collider2D& other) {
    // The callback brings no contact point, so the effect goes to the other object's position.
    if (IsElectro || IsLaser) _laserHit = other.GetTransform().Position();
    ProcessContact(other);
}

void SFPlayerBullet::ProcessContact(Collider2D& target) {
    if (_destroyed) return;
    const double now = GetWorld().Time().GameTime;
    Actor& a = target.GetActor();
    if (IsElectro || IsLaser) {
        // Tested before the gate, so touching another layer does not use up the bolt's next hit.
        if (IsElectro && a.Layer() != combat::kEnemyLayer) return;
        // The gate belongs to the beam, not to a target. After a hit at 2.00 the equality lets
        // further targets through at 2.00, a contact at 2.05 is refused, and one at 2.12 passes
        // since 2.00 < 2.02.
        if (!(_lastDamage < now - kGate || _lastDamage == now)) return;
    }
    a.SendMessage("Row", Row);
    a.SendMessage("Damage", Damage);
    SpawnHit((IsElectro || IsLaser) ? _laserHit : GetTransform().Position());
    if (IsElectro || IsLaser) _lastDamage = now;
    else DestroyBullet();
}

void SFPlayerBullet::SpawnHit(Vec3 at) {
    Actor* tpl = BulletHit.Get();
    if (!tpl) return;
    World& w = GetWorld();
    Actor* fx = w.Spawn(*tpl, Vec3(at.x, at.y, 0), Quat::Identity());
    if (!fx) return;
    if (!IsElectro && !IsLaser && Explosion) {
        if (auto* ex = fx->GetComponent<SFExplosion>()) {
            ex->Radius = ExplosionRadius;
            // The blast carries a third of the bullet's damage: 9 gives 3, on top of the direct
            // hit.
            ex->Damage = Damage / 3;
            ex->ChangeColor(Col.r, Col.g, Col.b, Col.a);
        }
        return; // the explosion removes itself
    }
    w.Destroy(fx, IsLaser ? 0.2f : 0.1f);
}

void SFPlayerBullet::DrawLaser(float length) {
    const Vec3 p = GetTransform().Position();
    const Vec3 end(p.x, p.y + length, 0);
    const float w = _laserWidth;
    Random& rnd = GameRandom();
    if (LineRenderer* l = ElectroGFX.Get()) {
        l->SetPosition(0, p);
        l->SetPosition(1, end);
        // A new random width per draw makes the beam flicker; the sweep in Update uses the steady
        // _laserWidth, so hits do not flicker with it.
        l->widthMultiplier = rnd.Range(0.5f * w, 2.0f * w);
    }
    if (LineRenderer* l = ElectroGFX2.Get()) {
        l->SetPosition(0, p);
        l->SetPosition(1, end);
        l->widthMultiplier = rnd.Range(0.25f * w, 0.75f * w);
    }
    if (Transform* e = LaserEnd.Get()) e->SetPosition(end);
}

void SFPlayerBullet::DrawLightning() {
    const float t = static_cast<float>(GetWorld().Time().GameTime);
    if (LineRenderer* l = ElectroGFX.Get()) DrawLightningLine(*l, false, t);
    if (LineRenderer* l = ElectroGFX2.Get()) DrawLightningLine(*l, true, t);
}

void SFPlayerBullet::DrawLightningLine(LineRenderer& line, bool second, float t) {
    const float k = second ? 6.0f : 8.0f;
    const int n = line.PositionCount();
    if (n > 0) line.SetPosition(0, Vec3{});
    for (int i = 1; i < n; ++i) {
        const float r = _rnd + static_cast<float>(i) + (second ? 10.0f : 0.0f);
        const float a = math::PerlinNoise(r * 0.25f - t * k, 0);
        const float c = math::PerlinNoise(r + 5 * t * k, r + 2 * t * k);
        const float e = math::PerlinNoise(r - 10 * t * k, r - t * k);
        const float x = (a - 0.5f) + (c - 0.5f) / (second ? 1.0f : 1.5f);
        // Points sit 0.75 apart. With noise in 0..1 the jitter is at most 0.25 either way, so
        // point 4 stays within 2.75..3.25 and neighbours keep their order.
        const float y = 0.75f * static_cast<float>(i) + (e - 0.5f) * 0.5f;
        line.SetPosition(i, Vec3(x, y, 0));
    }
}
