#include "game/autoplay/AutoPlayer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/input/InputSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/SFEnemyBullet.h"
#include "game/combat/SFExplosion.h"
#include "game/combat/SFMortarBullet.h"
#include "game/combat/SFPlayer.h"
#include "game/combat/SFWarningZone.h"
#include "game/combat/enemies/SFEnemyHP.h"

using namespace engine;

namespace autoplay {

namespace {
constexpr int kTouchId = 0;
constexpr float kLookAround = 9; // hazards further than this cannot reach the ship within the look-ahead
constexpr float kMargin = 0.55f; // room kept between the ship's hit box and anything that hurts
constexpr float kHomeY = 1.5f;   // where the ship waits: low on the screen, room to dodge upwards
constexpr float kFieldTop = 36;  // the ship does not chase higher than this
constexpr int kSamples[] = {1, 2, 4, 7, 11, 16, 22, 30}; // frames ahead

std::uint32_t Mask(int layer) {
    return 1u << layer;
}

Vec2 Center(const Collider2D& c) {
    return c.WorldShape().center;
}

// Shots at an enemy that cannot be hurt now (a phased boss's core while its parts stand) are wasted.
bool Hurtable(const Collider2D& c) {
    Actor& a = c.GetActor();
    const SFEnemyHP* hp = a.GetComponent<SFEnemyHP>();
    if (!hp) hp = a.GetComponentInParent<SFEnemyHP>();
    return !hp || (!hp->invincible && !hp->IsExploded());
}

// The reach of a blast that can hurt the player, 0 for one that cannot.
float BlastReach(const Actor* blast) {
    const SFExplosion* e = blast ? blast->GetComponent<SFExplosion>() : nullptr;
    return e && e->DamagePlayer && e->Damage > 0 ? e->Radius : 0;
}

Vec2 ClampField(Vec2 p) {
    return {math::Clamp(p.x, SFPlayer::kMinX + 0.5f, SFPlayer::kMaxX - 0.5f),
            math::Clamp(p.y, SFPlayer::kMinY + 0.5f, kFieldTop)};
}
} // namespace

AutoPlayer::AutoPlayer(World& world)
    : world_(world) {
    world_.AddSystem(Phase::EndOfFrame, this);
}

AutoPlayer::~AutoPlayer() {
    world_.RemoveSystem(this);
}

float AutoPlayer::Distance(const Shape2D& s, Vec2 p) {
    if (s.kind == ShapeKind::Circle) return (p - s.center).Length() - s.radius;
    const Vec2 d = p - s.center;
    const Vec2 ax = s.axis, ay{-s.axis.y, s.axis.x};
    const float lx = std::fabs(Dot(d, ax)) - s.half.x, ly = std::fabs(Dot(d, ay)) - s.half.y;
    const float outside = Vec2(std::max(lx, 0.0f), std::max(ly, 0.0f)).Length();
    return outside > 0 ? outside : std::max(lx, ly);
}

Vec2 AutoPlayer::ChooseTarget(Vec2 ship, float radius, float speed, const std::vector<Hazard>& hazards,
                              Vec2 wanted) {
    std::vector<Probe> probes;
    return ChooseTarget(ship, radius, speed, hazards, wanted, probes);
}

Vec2 AutoPlayer::ChooseTarget(Vec2 ship, float radius, float speed, const std::vector<Hazard>& hazards,
                              Vec2 wanted, std::vector<Probe>& probes) {
    static constexpr float kReach[] = {1.2f, 2.6f, 5.0f};
    constexpr int kDirs = 16;
    static const auto kDirections = [] {
        std::array<Vec2, kDirs> d;
        for (int i = 0; i < kDirs; ++i) {
            const float a = float(i) * (2 * kPi / kDirs);
            d[i] = Vec2(std::cos(a), std::sin(a));
        }
        return d;
    }();
    // Every candidate's sample k lies within speed * k of the ship: a hazard sample farther than that from the
    // margin adds nothing to any candidate's danger and is left out. The slack covers rounding.
    probes.clear();
    for (const Hazard& h : hazards) {
        const Shape2D& s = h.shape;
        float extent = s.radius;
        if (s.kind != ShapeKind::Circle) {
            const float axis = s.axis.Length();
            extent = std::fabs(axis - 1) < 1e-3f ? s.half.Length() : 1e30f; // a skewed box is never left out
        }
        for (int k : kSamples) {
            Shape2D moved = s;
            moved.center = moved.center + h.step * float(k);
            const float clear = (moved.center - ship).Length() - speed * float(k) * 1.001f - extent - radius;
            if (clear < kMargin + 0.01f) probes.push_back({moved, k});
        }
    }
    Vec2 best = ship;
    float bestCost = 1e30f;
    auto consider = [&](Vec2 c) {
        c = ClampField(c);
        const Vec2 way = c - ship;
        const float len = way.Length();
        const Vec2 dir = len > 1e-4f ? way / len : Vec2{};
        // a calm ship goes where it wants and prefers short moves
        const float off = (c - wanted).Length(), shortness = 0.05f * len;
        auto costOf = [&](float danger) { return danger * 100 + off + shortness; };
        // the cost only grows with danger: a move that cannot beat the best so far is dropped as soon as it
        // is clear
        if (costOf(0) >= bestCost) return;
        float danger = 0;
        for (const Probe& p : probes) {
            const Vec2 s = ship + dir * std::min(len, speed * float(p.k));
            const float d = Distance(p.moved, s) - radius;
            if (d < kMargin) {
                danger += (kMargin - d) * (d < 0 ? 8.0f : 1.0f) / (1.0f + 0.12f * float(p.k));
                if (costOf(danger) >= bestCost) return;
            }
        }
        const float cost = costOf(danger);
        if (cost < bestCost) {
            bestCost = cost;
            best = c;
        }
    };
    consider(ship);
    consider(wanted);
    for (float r : kReach)
        for (const Vec2& d : kDirections)
            consider(ship + d * r);
    return best;
}

Vec2 AutoPlayer::Wanted(World& world, Vec2 ship) {
    Physics2D& physics = Physics2D::Of(world);
    // pickups nearby first: they fall past quickly
    found_.clear();
    physics.OverlapCircleAll(ship, 10, Mask(combat::kPickupLayer), found_);
    const Collider2D* pickup = nullptr;
    float pickupDist = 1e30f;
    for (const Collider2D* c : found_) {
        const Vec2 p = Center(*c);
        const float d = (p - ship).Length();
        if (p.y < kFieldTop && d < pickupDist) {
            pickupDist = d;
            pickup = c;
        }
    }
    if (pickup) return Center(*pickup);
    // then the enemy most nearly above the ship
    found_.clear();
    physics.OverlapCircleAll({0, 26}, 44, Mask(combat::kEnemyLayer), found_);
    const Collider2D* prey = nullptr;
    float preyScore = 1e30f;
    for (const Collider2D* c : found_) {
        const Vec2 p = Center(*c);
        if (p.y < ship.y + 1.5f || p.y > SFPlayer::kMaxY + 8 || std::fabs(p.x) > SFPlayer::kMaxX + 1) continue;
        if (!Hurtable(*c)) continue;
        const float score = std::fabs(p.x - ship.x) + 0.1f * (p.y - ship.y);
        if (score < preyScore) {
            preyScore = score;
            prey = c;
        }
    }
    // weave slowly under the target: a fan with a gap in its middle would otherwise bracket a small enemy forever
    const float weave = 0.9f * std::sin(float(frames_) * 0.05f);
    return {prey ? Center(*prey).x + weave : 0.0f, kHomeY};
}

void AutoPlayer::AddTelegraphs(World& world, Vec2 ship) {
    // Blasts have no hit box: a player sees the marker where one will go off and the blast while it still
    // hurts, so both count as the blast's circle; warnings count as what they warn of.
    auto add = [&](Vec3 at, float reach, Vec2 step) {
        if (reach <= 0 || (at.xy() - ship).Length() > kLookAround + reach) return;
        hazards_.push_back({Shape2D::Circle(at.xy(), reach), step});
    };
    world.ForEach<SFTargetExplosion>(
        [&](SFTargetExplosion& m) { add(m.GetTransform().Position(), BlastReach(m.Explosion.Get()), {}); });
    const float dt = float(world.Time().DeltaTime);
    world.ForEach<SFEnemyBullet>([&](SFEnemyBullet& b) {
        const Actor* blast = b.Explosion.Get();
        if (!blast) return;
        const Vec3 v = b.Directional ? -b.GetTransform().Forward() * b.Velocity.y : b.Velocity;
        add(b.GetTransform().Position(), BlastReach(blast), v.xy() * dt);
    });
    world.ForEach<SFExplosion>([&](SFExplosion& e) {
        if (e.DamagePlayer && e.Damage > 0 && e.DamageTicks() < 4) add(e.GetTransform().Position(), e.Radius, {});
    });
    // a beam's warning line: where the beam will stand
    world.ForEach<SFWarningZone>([&](SFWarningZone& z) {
        const Shape2D s = z.WorldBox();
        if (Distance(s, ship) < kLookAround) hazards_.push_back({s, {}});
    });
}

void AutoPlayer::Release(InputSystem& input) {
    if (!touching_) return;
    input.QueueTouch(kTouchId, TouchPhase::Ended, touch_);
    touching_ = false;
}

void AutoPlayer::Steer(World& world, SFPlayer& player, InputSystem& input) {
    Camera* cam = Camera::Main(world);
    if (!cam) {
        Release(input);
        return;
    }
    const Plane ground{{0, 0, 1}, {0, 0, 0}};
    const Vec3 goTo = player.GoTo();
    if (!touching_) {
        // the finger lands on the ship, as a player's would
        touch_ = Screen::ToRender(cam->WorldToScreenPoint(goTo).xy());
        input.QueueTouch(kTouchId, TouchPhase::Began, touch_);
        touching_ = true;
        return;
    }
    const Vec3 at = player.GetTransform().Position();
    const Vec2 ship{at.x, at.y};
    ++frames_;

    // what can hurt the ship soon, with how it moved since the last frame
    Physics2D& physics = Physics2D::Of(world);
    found_.clear();
    physics.OverlapCircleAll(ship, kLookAround, Mask(combat::kEnemyLayer) | Mask(combat::kEnemyBulletLayer),
                             found_);
    hazards_.clear();
    nextTracks_.clear();
    for (Collider2D* c : found_) {
        const Shape2D s = c->WorldShape();
        const std::uint64_t id = c->Id().Packed();
        auto seen = std::lower_bound(tracks_.begin(), tracks_.end(), id,
                                     [](const Track& t, std::uint64_t v) { return t.id < v; });
        Vec2 step{};
        if (seen != tracks_.end() && seen->id == id) step = s.center - seen->pos;
        if (step.Length() > 2) step = {}; // a reused or jumping body, not motion
        hazards_.push_back({s, step});
        nextTracks_.push_back({id, s.center});
    }
    AddTelegraphs(world, ship);
    std::sort(nextTracks_.begin(), nextTracks_.end(),
              [](const Track& a, const Track& b) { return a.id < b.id; });
    tracks_.swap(nextTracks_);

    float radius = 0.42f;
    found_.clear();
    physics.OverlapCircleAll(ship, 1, Mask(combat::kPlayerLayer), found_);
    if (!found_.empty()) radius = found_.front()->WorldShape().radius;
    const float speed = player.PlayerSpeed * float(world.Time().DeltaTime);
    target_ = player.CanMove() ? ChooseTarget(ship, radius, speed, hazards_, Wanted(world, ship), probes_)
                               : Vec2(goTo.x, goTo.y);

    // move the finger so that the drag carries the ship's goal onto the target
    const Vec2 delta = target_ - Vec2(goTo.x, goTo.y);
    if (delta.Length() < 1e-4f) return;
    const auto under = cam->ScreenPointToPlane(Screen::FromRender(touch_), ground);
    if (!under) return;
    Vec2 next = Screen::ToRender(cam->WorldToScreenPoint(*under + Vec3(delta.x, delta.y, 0)).xy());
    const float w = float(Screen::Width()), h = float(Screen::Height());
    if (next.x < 0 || next.y < 0 || next.x > w || next.y > h) {
        // off the glass: lift the finger, it lands on the ship again next frame
        Release(input);
        return;
    }
    touch_ = next;
    input.QueueTouch(kTouchId, TouchPhase::Moved, touch_);
}

void AutoPlayer::Run(Phase phase, World& world) {
    if (phase != Phase::EndOfFrame) return;
    InputSystem& input = InputSystem::Of(world);
    SFPlayer* player = world.FindFirst<SFPlayer>();
    if (!player || !player->IsActiveAndEnabled()) {
        Release(input);
        tracks_.clear();
        return;
    }
    Steer(world, *player, input);
}

} // namespace autoplay
