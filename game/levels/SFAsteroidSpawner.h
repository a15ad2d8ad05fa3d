#pragma once
// An asteroid field: drops rocks from the top of the play field, a fixed number of them or, as a passive
// field, for as long as real enemies remain in its wave. A bonus field drops harmless rocks that all carry
// power-ups.
#include <cstdint>
#include <vector>

#include "engine/core/Actor.h"

class SFAsteroidSpawner final : public engine::Component {
public:
    std::vector<engine::Ref<engine::Actor>> Asteroids;    // small rock templates
    std::vector<engine::Ref<engine::Actor>> BigAsteroids; // big rock templates
    std::int32_t SpawnNumber = 10;
    float SpawnDelay = 1;
    float AsteroidSpeed = 10;
    std::int32_t _spawned = 0;
    bool powerupOnAll = false;
    bool passiveSpawner = false;

    static constexpr float kTopY = 50;
    static constexpr float kHalfWidth = 11;
    static constexpr std::int32_t kPassiveSpawnNumber = 200000000;

    void SpawnAsteroid();
    void CheckDestroyNoEnemies();

protected:
    void Start() override;
};
