#pragma once
// The game's one seedable random source (xoshiro256**): same seed, same sequence, on every platform.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x5eed) { Seed(seed); }
    void Seed(std::uint64_t seed);

    std::uint64_t NextU64();
    // Uniform in [0, 1], both ends included.
    float Value();
    // Uniform in [min, max], both ends included.
    float Range(float min, float max);
    // Uniform in [min, max); min when max <= min.
    int Range(int min, int max);
    // Uniform in [0, n); 0 when n <= 0.
    int Index(int n) { return Range(0, n); }
    bool Chance(float p) { return Value() < p; }
    Vec2 InsideUnitCircle();
    Vec3 OnUnitSphere();
    Vec3 InsideUnitSphere();

private:
    std::uint64_t s_[4];
};

// The process-wide random source game code draws from; `--seed` seeds it.
Random& GameRandom();

} // namespace engine
