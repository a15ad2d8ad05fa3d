#pragma once
// Particle effects: emission over time and in bursts, lifetime, speed, size and colour over life, additive by
// default. Simulated on game time (or real time) in the frame update; drawn as soft dots, sparks or shards.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

struct MinMax {
    float min = 0, max = 0;
    constexpr MinMax() = default;
    constexpr MinMax(float v)
        : min(v)
        , max(v) {}
    constexpr MinMax(float a, float b)
        : min(a)
        , max(b) {}
};

class ParticleSystem final : public RendererKind<ParticleSystem> {
public:
    enum class Space : std::uint8_t { World, Local };
    enum class EmitShape : std::uint8_t { Point, Circle, Cone };
    enum class Look : std::uint8_t { Dot, Spark, Shard, Ring };
    struct Burst {
        float time = 0;
        int count = 10;
    };
    // The few bursts of an effect live inside it, so copying an effect does not allocate.
    class BurstList {
    public:
        static constexpr std::size_t kMax = 8;
        BurstList() = default;
        BurstList(std::initializer_list<Burst> b) { *this = b; }
        BurstList& operator=(std::initializer_list<Burst> b); // keeps the first kMax
        void push_back(const Burst& b);
        std::size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        const Burst& operator[](std::size_t i) const { return items_[i]; }
        Burst& operator[](std::size_t i) { return items_[i]; }
        const Burst* begin() const { return items_.data(); }
        const Burst* end() const { return items_.data() + size_; }

    private:
        std::array<Burst, kMax> items_{};
        std::size_t size_ = 0;
    };

    ParticleSystem();
    ParticleSystem(const ParticleSystem& o);
    ParticleSystem& operator=(const ParticleSystem&) = delete; // a copy draws a new seed and takes a spare buffer
    ~ParticleSystem() override;

    // main
    float duration = 2;
    bool looping = true;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    MinMax startLifetime{1};
    MinMax startSpeed{4};
    MinMax startSize{0.3f};
    MinMax startRotation{0};
    MinMax angularVelocity{0};
    Color startColor = Color::White();
    Color startColor2 = Color::White(); // with randomColor, each particle picks between the two
    bool randomColor = false;
    float gravity = 0; // world units per s^2, downwards
    float drag = 0;    // velocity lost per second, as a fraction
    Space simulationSpace = Space::World;
    int maxParticles = 400;
    // emission
    bool emissionEnabled = true;
    float rateOverTime = 10;
    BurstList bursts;
    // shape: particles leave along the actor's up axis, spread by `angle` degrees either side
    EmitShape shape = EmitShape::Cone;
    float radius = 0.1f;
    float angle = 25;
    // over lifetime
    Curve sizeOverLifetime{1.0f};
    Gradient colorOverLifetime;
    Look look = Look::Dot;
    float stretch = 0.08f; // sparks: length per unit of speed

    void Play();
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    void Emit(int count);
    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return playing_ && emissionEnabled && (looping || time_ < duration); }
    void SetEmissionEnabled(bool on) { emissionEnabled = on; }
    void SetStartColor(Color c) { startColor = startColor2 = c; }
    std::size_t ParticleCount() const { return particles_.size(); }
    // Advances the simulation; the frame update calls it with the frame time.
    void Simulate(float dt);
    void Seed(std::uint64_t seed) { rng_ = seed ? seed : 0x9e3779b97f4a7c15ULL; }

    void Update() override;
    void Draw(RenderContext& ctx) override;
    const char* KindLabel() const override { return "particles"; }

protected:
    void Enabled() override;

private:
    struct Particle {
        Vec3 pos, vel;
        float age, life, size, rot, spin;
        Color color;
    };
    float Random01();
    float Pick(const MinMax& m) { return m.min + (m.max - m.min) * Random01(); }
    void Spawn();
    static std::vector<std::vector<Particle>>& SpareBuffers();

    std::vector<Particle> particles_;
    std::uint64_t rng_;
    float time_ = 0;
    float emitDebt_ = 0;
    std::size_t nextBurst_ = 0;
    bool playing_ = false;
    bool awoken_ = false;
};

} // namespace engine
