#pragma once
// A level definition: waves of enemy groups, each naming what to spawn, where, along which entry path and with
// which timing. Read from resources/Levels/*.json (see the README there); at run time it is only read.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

// Marks the constructors the editing tools use to duplicate a record (a plain copy keeps every field).
struct Duplicating {
    explicit Duplicating() = default;
};

class SFE_LevelEditorEnemyGroup {
public:
    enum class SpawnStyle : std::int32_t { Random = 0, Iterative = 1, Length = 2 };

    // Candidate enemies per spawn, by their name in the enemy catalogue.
    std::vector<std::string> EnemiesToSpawn;
    SpawnStyle enemyPickStyle = SpawnStyle::Random;
    std::vector<engine::Vec3> spawnPoints{{0, 25, 0}};
    SpawnStyle pointPickStyle = SpawnStyle::Random;
    // Entry path in path space, and each point's outgoing handle relative to its point.
    std::vector<engine::Vec3> bezierPoints{{0, 40, 0}, {0, 0, 0}};
    std::vector<engine::Vec3> bezierCurves{{0, 0, 0}, {0, 0, 0}};
    // Names of path templates (actors with an enemy intro); empty for none.
    std::string PresetReference;
    std::string SecondIntro;
    bool AffectPosition = true;
    bool AffectRotation = true;
    bool LockXYRotation = true;
    bool ActivateonStart = false;
    float MoveSpeed = 1;
    std::int32_t LoopAtPoint = -1;
    float DelayTime = 0;
    float DelayOffset = 0;
    std::int32_t NumberOfSpawns = 1;
    float DelayAddPerSpawn = 0;
    float RandomizeTime = 0;
    bool ChargePlayerOnHit = false;
    bool DestroyOnFinish = false;
    bool DestroyOutsideScreen = false;
    bool DestroyOutsideForce = false;
    std::int32_t AsteroidSpawnNumber = 10;
    float AsteroidSpawnDelay = 1;
    float AsteroidSpeed = 10;

    SFE_LevelEditorEnemyGroup() = default;
    // Copies the spawn lists, the path and the path settings; the preset, the spawn count and timing per
    // spawn and the asteroid settings keep their defaults.
    SFE_LevelEditorEnemyGroup(const SFE_LevelEditorEnemyGroup& from, Duplicating);

    // Absolute position of the handle of path point `index`.
    engine::Vec3 BezierCurveGlobal(std::int32_t index) const;
    // Spawns made: values below 1 count as 1.
    std::int32_t SpawnCount() const { return NumberOfSpawns < 1 ? 1 : NumberOfSpawns; }
};

class SFE_LevelEditorLevelInstance {
public:
    class Wave {
    public:
        // A label for the editing tools; nothing relies on it being unique.
        std::string id = NewId();
        std::vector<SFE_LevelEditorEnemyGroup> enemyGroups;
        // Sound name: the level's music on the first wave, the boss music on a boss wave; empty for none.
        std::string music;
        bool BossWave = false;
        std::string BossName;
        std::int32_t MinPowerups = 1;
        std::int32_t MaxPowerups = 1;
        float HpMultiplier = 1;
        float AttacksMultiplier = 1;
        float SpeedMultiplier = 1;

        Wave() = default;
        // Duplicates every group in order and draws a new id; the other fields keep their defaults.
        Wave(const Wave& from, Duplicating);

        static std::string NewId();
    };

    std::vector<Wave> waves;
    // Where it was read from, for messages; empty for one built in code.
    std::string source;
};
