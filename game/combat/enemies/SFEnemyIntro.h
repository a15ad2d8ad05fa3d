#pragma once
// Flies an enemy in along a chain of cubic Bezier segments and turns it along the path, tells its other
// components when to start attacking ("Activate") and when it takes full damage, can chain a second path,
// and removes enemies that are done or have left the play field (counting them as missed).
//
// A carrier is an intro with EnemyToSpawn set: on Initialize it spawns that template in its place, hands its
// path and settings over and removes itself.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Actor.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class SFEnemyIntro final : public engine::Component {
public:
    engine::Ref<engine::Actor> EnemyToSpawn;
    engine::Ref<SFEnemyIntro> SecondIntro;
    bool AffectPosition = true;
    bool AffectRotation = true;
    bool LockXYRotation = true;
    bool ActivateonStart = false;
    float MoveSpeed = 1;
    std::int32_t LoopAtPoint = -1;
    float DelayTime = 0;
    float DelayOffset = 0;
    float RandomizeTime = 0;
    bool ChargePlayerOnHit = false;
    bool DestroyOnFinish = false;
    bool DestroyOutsideScreen = false;
    // Not handed over by a carrier: a spawned enemy keeps its template's value.
    bool DestroyOutsideForce = false;

    // Path points in path space and the outgoing handle of each, as absolute positions.
    std::vector<engine::Vec3> Points;
    std::vector<engine::Vec3> Handles;

    engine::Vec3 BezierPosition{};
    engine::Quat BezierRotation{};

    // The play field outside which finished enemies are removed.
    static constexpr float kFieldMinX = -15, kFieldMaxX = 15, kFieldMinY = -10, kFieldMaxY = 52;

    // Sets the path up (or, for a carrier, spawns the enemy). Waves call it when they are announced; the
    // first frame calls it if nobody did.
    void Initialize();
    // Evaluates segment `bezier` at parameter `pos` into BezierPosition and BezierRotation.
    void BezierPlace(float pos, std::int32_t bezier);
    // Scheduled 1.5 s after the path's end.
    void Finish();
    void SecondIntroStart();

    bool IsInitialized() const { return _initialized; }
    bool IsFinished() const { return _finished; }
    bool IsActivated() const { return _activated; }
    // The spot the path's last point falls on (the formation slot) minus that point.
    engine::Vec3 BasePosition() const { return _basePos; }
    double StartTime() const { return _startTime; }

    // The shooter behaviour's ChargePlayerOnHit is set through this when an intro carries the flag (the
    // shooter lives with the enemies' attacks).
    static inline std::function<void(engine::Actor& enemy)> SetChargePlayerOnHit;

    void Digest(engine::Hasher& h) const override;

protected:
    void Start() override;
    void Update() override;

private:
    engine::Vec3 Evaluate(std::size_t k, float s) const;
    void RemoveAsMissed();

    double _startTime = 0;
    engine::Vec3 _basePos{};
    engine::Quat _baseRot{};
    engine::Vec3 _pos{};
    engine::Quat _rot{};
    bool _finished = false;
    bool _invokedFinish = false;
    bool _activated = false;
    bool _initialized = false;
    bool _removed = false;
};
