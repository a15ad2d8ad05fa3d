#pragma once
// A wave: an actor whose children are everything it spawned. The level switches it on when the wave starts
// and counts it cleared once no children are left.
#include <cstdint>
#include <string>

#include "engine/core/Actor.h"

class SFWave final : public engine::Component {
public:
    bool BossWave = false;
    std::string BossName;
    float MinPowerups = 1;
    float MaxPowerups = 2;
    float HPMultiplier = 1;
    float AttacksMultiplier = 1;
    float SpeedMultiplier = 1;
    bool SuperPowerup = false;

    // Starts the path (or spawns the enemy) of every switched-on intro among the wave's descendants.
    void InitializeEnemies();
    bool IsCleared() const;
};
