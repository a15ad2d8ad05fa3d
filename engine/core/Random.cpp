/*
 * Generates a pseudo-random stream and shapes it into floats, integers and points. Each draw
 * returns a scrambled state word and advances the state, so results depend on the seed and on the
 * draws made before.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
inline std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
} // namespace

void Random::Seed(std::uint64_t seed) {
    // SplitMix advances seed by reference, so the four words differ and the state cannot be all
    // zero, which would yield zeros forever.
    for (auto& s : s_) s = SplitMix(seed);
}

std::uint64_t Random::NextU64() {
    const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

float Random::Value() {
    // 24 bits over [0, 2^24 - 1] so both 0 and 1 are reachable.
    return static_cast<float>(NextU64() >> 40) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Lemire's multiply-shift; span < 2^32 so the bias is negligible and the result exact in range.
    std::uint64_t r = (NextU64() >> 32) * span >> 32;
    // With min -2 and max 3 the span is 5; upper bits of 0x80000000 give r = 2, so the result is
    // 0.
    return static_cast<int>(min + static_cast<std::int64_t>(r));
}

Vec2 Random::InsideUnitCircle() {
    float a = Range(0.0f, 2 * kPi);
    // Area grows with the square of the radius, so the root keeps points from crowding the centre.
    float r = std::sqrt(Value());
    return {std::cos(a) * r, std::sin(a) * r};
}

Vec3 Random::OnUnitSphere() {
    // Equal slices of height cover equal areas of a sphere, so a uniform z spreads points evenly.
    float z = Range(-1.0f, 1.0f);
    float a = Range(0.0f, 2 * kPi);
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {std::cos(a) * r, std::sin(a) * r, z};
}

Vec3 Random::InsideUnitSphere() { return OnUnitSphere() * std::cbrt(Value()); }

Random& GameRandom() {
    static Random r;
    return r;
}

} // namespace engine
