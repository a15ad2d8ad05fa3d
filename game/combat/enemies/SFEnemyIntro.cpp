/*
 * Moves an enemy along its path by the clock: Update turns the time since _startTime into a
 * position counted in path points, BezierPlace evaluates that segment, and the actor eases towards
 * the result. Initialize has to set the start time and offset first; Start calls it if nobody has.
 * At the path's end the enemy either goes back to LoopAtPoint or is activated, and Finish later
 * starts the second path or leaves _finished set, after which Update only decides about removal.
 */
#include "game/combat/enemies/SFEnemyIntro.h"

#include <cmath>

#include "engine/core/Bezier.h"
#include "engine/core/Hash.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/levels/SFLevel.h"

using namespace engine;

namespace {
const bool kOps = [] {
    Ops::Register<SFEnemyIntro>("Finish", &SFEnemyIntro::Finish);
    Ops::Register<SFEnemyIntro>("Initialize", &SFEnemyIntro::Initialize);
    return true;
}();
} // namespace

void SFEnemyIntro::Initialize() {
    _initialized = true;
    World& w = GetWorld();
    if (Actor* tpl = EnemyToSpawn.Get()) {
        Transform& t = GetTransform();
        Actor* copy = w.Instantiate(*tpl, t.Position(), t.Rotation(), t.Parent());
        if (SFEnemyIntro* e = copy ? copy->GetComponent<SFEnemyIntro>() : nullptr) {
            // EnemyToSpawn is not passed on, so the copy follows the path itself unless its
            // template names another enemy to spawn.
            e->SecondIntro = SecondIntro;
            e->AffectPosition = AffectPosition;
            e->AffectRotation = AffectRotation;
            e->LockXYRotation = LockXYRotation;
            e->ActivateonStart = ActivateonStart;
            e->MoveSpeed = MoveSpeed;
            e->LoopAtPoint = LoopAtPoint;
            e->DelayTime = DelayTime;
            e->DelayOffset = DelayOffset;
            e->RandomizeTime = RandomizeTime;
            e->ChargePlayerOnHit = ChargePlayerOnHit;
            e->DestroyOnFinish = DestroyOnFinish;
            e->DestroyOutsideScreen = DestroyOutsideScreen;
            // the carrier goes away now, so its path moves over instead of being copied
            e->Points = std::move(Points);
            e->Handles = std::move(Handles);
            e->Initialize();
        } else if (copy) {
            log::Error("enemy intro: the template '", tpl->Name(), "' has no enemy intro to hand its path to");
        }
        w.Destroy(&GetActor());
        return;
    }
    if (Points.empty()) {
        log::Error("enemy intro '", GetActor().Name(), "' has no path points");
        return;
    }
    BezierPlace(0, 0);
    Transform& t = GetTransform();
    // The path is moved so that its last point falls on the spot the enemy was placed at.
    _basePos = t.Position() - Points.back();
    _baseRot = t.Rotation();
    // With the slot at (3, 20), a last point of (1, 2) gives the offset (2, 18), and a first point
    // of (-5, 10) starts the enemy at (-3, 28).
    t.SetPosition(Points.front() + _basePos);
    _pos = t.Position();
    _rot = BezierRotation;
    const float r = RandomizeTime > 0 ? GameRandom().Range(0.0f, RandomizeTime) : 0.0f;
    // The random part puts the enemy ahead on its path, while the delays hold it back: at time 10
    // with r 0.5, DelayTime 2 and DelayOffset 1 it starts at 12.5.
    _startTime = w.Time().GameTime - r + DelayTime + DelayOffset;
    if (ChargePlayerOnHit && SetChargePlayerOnHit) SetChargePlayerOnHit(GetActor());
}

void SFEnemyIntro::Start() {
    if (!_initialized) {
        Initialize();
        log::Info("Initializing at start");
        if (IsDestroying()) return; // a carrier has handed over
    }
    if (ActivateonStart) {
        GetActor().SendMessage("Activate");
        _activated = true;
    }
    // Every enemy starts at half damage, also one activated on start, until "FullDamage".
    GetActor().SendMessage("HalfDamage");
}

// Needs k + 1 to be valid in both lists, which BezierPlace checks. An end point (4, 0) with handle
// (5, 1) gives the control point (3, -1).
Vec3 SFEnemyIntro::Evaluate(std::size_t k, float s) const {
    const Vec3 p0 = Points[k], p1 = Points[k + 1];
    // The end point's handle is mirrored through it, so segments join smoothly.
    const Vec3 c1 = Handles[k], c2 = p1 * 2 - Handles[k + 1];
    return CubicBezier3{p0, c1, c2, p1}.At(s);
}

void SFEnemyIntro::BezierPlace(float pos, std::int32_t bezier) {
    if (bezier < 0) return;
    const auto k = static_cast<std::size_t>(bezier);
    bool bad = false;
    // segment k needs point k + 1 and its handle
    if (k + 1 >= Points.size()) {
        log::Error("bezier + 1 more than Points.Length");
        bad = true;
    }
    if (k + 1 >= Handles.size()) {
        log::Error("bezier + 1 more than Handles.Length");
        bad = true;
    }
    if (bad) return;
    const float s = pos;
    const Vec3 b = Evaluate(k, s);
    BezierPosition = b;
    Vec3 d;
    // The direction is a difference over 0.01 of the segment, taken backwards near the end so that
    // it stays within the segment.
    if (s + 0.01f > 1) d = b - Evaluate(k, s - 0.01f);
    else d = Evaluate(k, s + 0.01f) - b;
    if (LockXYRotation) {
        const Vec2 dx = d.xy();
        float angle = 0;
        if (dx.SqrLength() > 1e-30f) {
            // The angle is measured from straight down: moving right gives 90, left -90. The clamp
            // keeps rounding from pushing acos out of its domain, which would give NaN.
            const float c = math::Clamp(Dot(dx.Normalized(), Vec2{0, -1}), -1, 1);
            angle = std::acos(c) * kRad2Deg;
            if (dx.x < 0) angle = -angle;
        }
        BezierRotation = Quat::Euler(0, 0, angle);
    } else {
        BezierRotation = Quat::LookRotation(d, Vec3::Up());
    }
}

void SFEnemyIntro::RemoveAsMissed() {
    // Keeps the miss from being counted twice if Update runs again before the actor is gone.
    if (_removed) return;
    _removed = true;
    if (SFLevel* level = SFLevel::Find(GetWorld())) level->EnemiesMissed += 1;
    GetWorld().Destroy(&GetActor());
}

void SFEnemyIntro::Update() {
    World& w = GetWorld();
    Transform& t = GetTransform();
    const double now = w.Time().GameTime;
    if (_finished) {
        if (DestroyOnFinish) {
            RemoveAsMissed();
        } else if (DestroyOutsideScreen || DestroyOutsideForce) {
            const Vec3 p = t.Position();
            if (p.x > kFieldMaxX || p.x < kFieldMinX || p.y > kFieldMaxY || p.y < kFieldMinY) RemoveAsMissed();
        }
        return;
    }
    if (Points.empty()) return;
    // Counts points, so MoveSpeed is segments per second: with 4 points and speed 0.5, 3 s give
    // 1.5, the middle of segment 1, and the end at 3 comes after 6 s.
    const double pathTime = (now - _startTime) * MoveSpeed;
    const auto n = static_cast<double>(Points.size());
    if (pathTime <= n - 1) {
        if (LoopAtPoint != -1 && pathTime > LoopAtPoint && !_activated) {
            GetActor().SendMessage("Activate");
            GetActor().SendMessage("FullDamage");
            _activated = true;
        }
        // Before the start time the values from BezierPlace(0, 0) remain, so the enemy waits at
        // the first point.
        if (pathTime >= 0) {
            auto k = static_cast<std::int32_t>(std::floor(pathTime));
            float s = math::Clamp(static_cast<float>(pathTime - k), 0, 1);
            // exactly on the last point: the end of the last segment
            if (k >= static_cast<std::int32_t>(Points.size()) - 1 && k > 0) {
                // With 4 points, a path time of 3 gives k 3 and s 0, which becomes segment 2 at s
                // 1, as no segment starts at the last point.
                k -= 1;
                s = 1;
            }
            BezierPlace(s, k);
        }
        _pos = _basePos + BezierPosition;
        _rot = BezierRotation;
    } else if (LoopAtPoint != -1) {
        // Solves the path time for LoopAtPoint: point 2 at speed 0.5 sets the start 4 s back.
        _startTime = now - LoopAtPoint / MoveSpeed;
    } else if (!_invokedFinish) {
        _invokedFinish = true;
        _pos = _basePos + Points.back();
        _rot = _baseRot;
        // sent again even when the enemy was activated on start
        GetActor().SendMessage("Activate");
        GetActor().SendMessage("FullDamage");
        Invoke("Finish", 1.5f);
    }
    const float dt = static_cast<float>(w.Time().DeltaTime);
    // Closes a tenth of the gap in a 0.02 s frame; the clamp stops frames over 0.2 s from
    // overshooting.
    const float f = math::Clamp(5 * dt, 0, 1);
    if (AffectPosition) t.SetPosition(t.Position() + (_pos - t.Position()) * f);
    if (AffectRotation) t.SetRotation(Nlerp(t.Rotation(), _rot, 5 * dt));
}

void SFEnemyIntro::Finish() {
    // Set first, because SecondIntroStart clears it again when the second path has points.
    _finished = true;
    if (SecondIntro.Get()) {
        SecondIntroStart();
        SecondIntro = nullptr;
        _invokedFinish = false;
    }
}

void SFEnemyIntro::SecondIntroStart() {
    const SFEnemyIntro* s = SecondIntro.Get();
    if (!s) return;
    AffectPosition = s->AffectPosition;
    AffectRotation = s->AffectRotation;
    LockXYRotation = s->LockXYRotation;
    ActivateonStart = s->ActivateonStart;
    MoveSpeed = s->MoveSpeed;
    LoopAtPoint = s->LoopAtPoint;
    DelayTime = s->DelayTime;
    DelayOffset = s->DelayOffset;
    RandomizeTime = s->RandomizeTime;
    DestroyOnFinish = s->DestroyOnFinish;
    DestroyOutsideScreen = s->DestroyOutsideScreen;
    // Copied, not moved as in Initialize, so the source keeps its path.
    Points = s->Points;
    Handles = s->Handles;
    // _finished stays true here, so the removal rules apply with the settings just copied.
    if (Points.empty()) return;
    BezierPlace(0, 0);
    Transform& t = GetTransform();
    // The second path starts where the enemy is (the first one ends at its slot).
    _basePos = t.Position() - Points.front();
    _baseRot = t.Rotation();
    _rot = BezierRotation;
    _finished = false;
    _startTime = GetWorld().Time().GameTime - DelayTime + DelayOffset;
}

void SFEnemyIntro::Digest(Hasher& h) const {
    h.Add(_finished).Add(_activated).Add(MoveSpeed);
}
