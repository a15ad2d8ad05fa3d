/*
 * Implements the tagged duplication of groups and waves, which copies less than a plain copy does,
 * along with handle positions and wave labels.
 */
#include "game/levels/SFE_LevelEditorLevelInstance.h"

#include <random>

// Members left out of this list take their in-class defaults, so a new field is dropped on
// duplication until it is added here.
SFE_LevelEditorEnemyGroup::SFE_LevelEditorEnemyGroup(const SFE_LevelEditorEnemyGroup& from, Duplicating)
    : EnemiesToSpawn(from.EnemiesToSpawn)
    , enemyPickStyle(from.enemyPickStyle)
    , spawnPoints(from.spawnPoints)
    , pointPickStyle(from.pointPickStyle)
    , bezierPoints(from.bezierPoints)
    , bezierCurves(from.bezierCurves)
    , SecondIntro(from.SecondIntro)
    , AffectPosition(from.AffectPosition)
    , AffectRotation(from.AffectRotation)
    , LockXYRotation(from.LockXYRotation)
    , ActivateonStart(from.ActivateonStart)
    , MoveSpeed(from.MoveSpeed)
    , LoopAtPoint(from.LoopAtPoint)
    , DelayTime(from.DelayTime)
    , DelayOffset(from.DelayOffset)
    , RandomizeTime(from.RandomizeTime)
    , ChargePlayerOnHit(from.ChargePlayerOnHit)
    , DestroyOnFinish(from.DestroyOnFinish)
    , DestroyOutsideScreen(from.DestroyOutsideScreen)
    , DestroyOutsideForce(from.DestroyOutsideForce) {}

engine::Vec3 SFE_LevelEditorEnemyGroup::BezierCurveGlobal(std::int32_t index) const {
    const auto i = static_cast<std::size_t>(index);
    // A point at (0, 40, 0) with handle (0, -5, 0) gives (0, 35, 0). A negative index wraps to a
    // huge one, so at() throws for it as for one past the end.
    return bezierPoints.at(i) + bezierCurves.at(i);
}

SFE_LevelEditorLevelInstance::Wave::Wave(const Wave& from, Duplicating) {
    enemyGroups.reserve(from.enemyGroups.size());
    // The tag selects the reduced group constructor; without it the preset and spawn count would
    // come along.
    for (const auto& g : from.enemyGroups) enemyGroups.emplace_back(g, Duplicating{});
}

std::string SFE_LevelEditorLevelInstance::Wave::NewId() {
    // Its own source: reading level files must not move the game's random sequence.
    static std::minstd_rand ids{std::random_device{}()};
    return std::to_string(std::uniform_int_distribution<int>(0, 999)(ids));
}
