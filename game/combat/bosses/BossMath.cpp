/*
 * Pure geometry, target choice and shot turning for the bosses, kept free of state: callers pass
 * in positions, the previous x and the frame time and store the results themselves. Angles are in
 * degrees, with 0 pointing down the screen, and AimAngle and TurnShot share that convention.
 */
#include "game/combat/bosses/BossMath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "game/combat/SFEnemyBullet.h"
#include "game/levels/SFLevel.h"

namespace bossmath {

using namespace engine;

float AimAngle(Vec3 from, Vec3 target) {
    Vec2 d{target.x - from.x, target.y - from.y};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    float c = 0;
    if (len > 1e-6f) {
        d = {d.x / len, d.y / len};
        c = math::Angle(d, Vec2{-1, 0});
    }
    // The angle to the left axis cannot tell up from down, so its sign is flipped for targets
    // above. Straight below gives 90 - 90 = 0, right gives 180 - 90 = 90, and straight above gives
    // -90 - 90 = -180.
    return (target.y > from.y ? -c : c) - 90;
}

float AlternatingX(float previousX, Random& r) {
    if (previousX == 0) {
        const int a = r.Range(-16, -10);
        const int b = r.Range(10, 16);
        return float(r.Range(a, b));
    }
    if (previousX > 0) return float(r.Range(-16, -10));
    return float(r.Range(10, 16));
}

void TurnShot(Actor& shot, float angle) {
    const Quat turn = Quat::Euler(0, 0, angle);
    Transform& t = shot.GetTransform();
    auto* b = shot.GetComponent<SFEnemyBullet>();
    if (b && b->Directional) {
        // it flies backwards along its forward axis: lay that axis in the screen plane, pointing up-screen
        t.SetRotation(turn * Quat::LookRotation({0, 1, 0}, {0, 0, -1}));
        return;
    }
    if (b) b->Velocity = turn * b->Velocity;
    if (Transform* art = t.Find("Art")) art->SetLocalRotation(turn);
}

int Difficulty() {
    return std::clamp(SFLevel::Difficulty, 0, 2);
}

Vec3 Glide(Vec3 position, Vec3 goTo, float dt) {
    if (goTo.x == 0 && goTo.y == 0 && goTo.z == 0) return position;
    const Vec3 d = goTo - position;
    if (d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f) return position;
    // Each step covers a share of the remaining distance, so the glide slows as it nears: a dt of
    // 0.1 covers 20%. The clamp prevents overshooting on frames longer than half a second.
    return position + d * math::Clamp01(2 * dt);
}

} // namespace bossmath
