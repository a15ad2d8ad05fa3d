/*
 * Simulates particle effects and draws them as atlas pictures, falling back to plain triangles
 * where no picture is to be had. Update picks the time step and hands it to Simulate, which ages
 * and moves the living particles first and then lets the effect's clock emit new ones through Emit
 * and Spawn. Draw reads the result without changing it, placing local-space particles by the
 * actor's present transform. Effects share three things: the seed sequence, the pictures per look,
 * and the spare buffers that a destroyed system leaves for a later one's first spawn.
 */
#include "engine/render/Particles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Shape.h"
#include "engine/render/SpriteAtlas.h"

namespace engine {

namespace {
// Effects draw from their own sequence so they never disturb the game's seeded random draws.
std::uint64_t NextSeed() {
    // The state moves on with each call, so systems made one after another, copies included, start
    // from different seeds and do not play in lockstep.
    static std::uint64_t s = 0x2545F4914F6CDD1DULL;
    s += 0x9e3779b97f4a7c15ULL;
    return s;
}

constexpr std::size_t kSpareBuffers = 256;

// The soft pictures particles are drawn with, white so the particle's colour tints them: a unit shape per look,
// baked by the sprite atlas once per octave of drawn size, so a particle is one textured quad.
struct ParticlePictures {
    ShapeRef shape;
    std::uint64_t generation = 0;
    std::array<const SpriteImage*, 10> byOctave{};
    bool baked[10] = {};
    // The picture for drawing at about `pixelsPerUnit` (within half an octave), or null: draw the triangles.
    const SpriteImage* For(float pixelsPerUnit) {
        SpriteAtlas& atlas = SpriteAtlas::Shared();
        // The picture pointers belong to one generation of the atlas; once it changes they must be
        // forgotten and looked up afresh.
        if (generation != atlas.Generation()) {
            generation = atlas.Generation();
            byOctave.fill(nullptr);
            std::fill(std::begin(baked), std::end(baked), false);
        }
        // A drawn size of 20 pixels falls in octave 4, which serves 16 up to 32. Sizes below 1 are
        // raised to 1 so that the logarithm stays defined, and anything from 512 up shares octave
        // 9.
        const int octave = std::clamp(std::ilogb(std::max(pixelsPerUnit, 1.0f)), 0, 9);
        if (!baked[octave]) {
            // Set before the result is known, so a lookup that returned null is not repeated for
            // each particle; it is tried again only in the next atlas generation.
            baked[octave] = true;
            // baked half an octave up: drawn between 0.7 and 1.4 times its own size
            byOctave[std::size_t(octave)] = atlas.Find(shape, 4 * octave + 2);
        }
        return byOctave[std::size_t(octave)];
    }
};

// A disc fading from its centre to a clear rim, as AddRadial draws one.
ParticlePictures& DotPictures() {
    static ParticlePictures p = [] {
        ShapePart disc = Shape::Part(Shape::Circle(0.5f, 32), Color::White());
        disc.Radial(Color::White(), Color::White().WithAlpha(0));
        disc.soft = false; // the rim is clear already
        auto s = std::make_shared<Shape>("particle dot");
        s->Add(std::move(disc));
        return ParticlePictures{std::move(s)};
    }();
    return p;
}

// A diamond along +x, its back point clear: the streak of a spark, laid out as AddConvex fans it. Four times
// as long as wide, as most sparks are drawn, so its soft edge stays about a pixel all round once stretched.
constexpr float kSparkLength = 4;
ParticlePictures& SparkPictures() {
    static ParticlePictures p = [] {
        const float h = kSparkLength / 2;
        // The diamond is 4 units long and 1 wide. Draw divides a spark's length by kSparkLength to
        // undo this, so the two have to change together.
        ShapePart d = Shape::Part({{h, 0}, {0, 0.5f}, {-h, 0}, {0, -0.5f}}, Color::White());
        d.colors = {Color::White(), Color::White(), Color::White().WithAlpha(0), Color::White()};
        d.indices = {0, 1, 2, 0, 2, 3};
        auto s = std::make_shared<Shape>("particle spark");
        s->Add(std::move(d));
        return ParticlePictures{std::move(s)};
    }();
    return p;
}

// A splinter pointing along +x.
ParticlePictures& ShardPictures() {
    static ParticlePictures p = [] {
        auto s = std::make_shared<Shape>("particle shard");
        // These corners repeat the factors of the triangle that Draw builds when there is no
        // picture; keep both alike.
        s->Add(Shape::Part({{1, 0}, {-0.6f, 0.7f}, {-0.4f, -0.6f}}, Color::White()));
        return ParticlePictures{std::move(s)};
    }();
    return p;
}
} // namespace

ParticleSystem::BurstList& ParticleSystem::BurstList::operator=(std::initializer_list<Burst> b) {
    size_ = 0;
    for (const Burst& x : b)
        push_back(x);
    return *this;
}

void ParticleSystem::BurstList::push_back(const Burst& b) {
    if (size_ == kMax) {
        log::Warn("particles: more than ", kMax, " bursts; the rest are dropped");
        return;
    }
    items_[size_++] = b;
}

// Particle buffers of effects that ended, kept with their capacity for the next effects (main thread only).
std::vector<std::vector<ParticleSystem::Particle>>& ParticleSystem::SpareBuffers() {
    static std::vector<std::vector<Particle>> spare;
    return spare;
}

// Clearing destroys the particles but keeps the capacity, and the move passes that storage on.
// Systems that never spawned have nothing to give, and past kSpareBuffers the storage is simply
// freed.
ParticleSystem::~ParticleSystem() {
    auto& spare = SpareBuffers();
    if (particles_.capacity() > 0 && spare.size() < kSpareBuffers) {
        particles_.clear();
        spare.push_back(std::move(particles_));
    }
}

ParticleSystem::ParticleSystem()
    : rng_(NextSeed()) {
    blend = BlendMode::Additive;
    lit = false;
}
// Copies the settings by hand, so a new setting must be added to this list. Living particles, the
// clock, the emission debt and the burst position are not taken over, and the copy gets its own
// seed.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : RendererKind<ParticleSystem>(o)
    , duration(o.duration)
    , looping(o.looping)
    , playOnAwake(o.playOnAwake)
    , useUnscaledTime(o.useUnscaledTime)
    , startLifetime(o.startLifetime)
    , startSpeed(o.startSpeed)
    , startSize(o.startSize)
    , startRotation(o.startRotation)
    , angularVelocity(o.angularVelocity)
    , startColor(o.startColor)
    , startColor2(o.startColor2)
    , randomColor(o.randomColor)
    , gravity(o.gravity)
    , drag(o.drag)
    , simulationSpace(o.simulationSpace)
    , maxParticles(o.maxParticles)
    , emissionEnabled(o.emissionEnabled)
    , rateOverTime(o.rateOverTime)
    , bursts(o.bursts)
    , shape(o.shape)
    , radius(o.radius)
    , angle(o.angle)
    , sizeOverLifetime(o.sizeOverLifetime)
    , colorOverLifetime(o.colorOverLifetime)
    , look(o.look)
    , stretch(o.stretch)
    , rng_(NextSeed()) {}

float ParticleSystem::Random01() {
    // xorshift64*
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    // Keeps the top 24 bits of the product, which a float holds exactly, so the result can be 0
    // but stays below 1.
    return float((rng_ * 0x2545F4914F6CDD1DULL) >> 40) / float(1 << 24);
}

// Only the first enabling can start the effect by itself. The flag is set even when playOnAwake is
// off, so switching that on later does not make a re-enabled system play.
void ParticleSystem::Enabled() {
    if (playOnAwake && !awoken_) Play();
    awoken_ = true;
}

void ParticleSystem::Play() {
    // A running effect is left alone. A one-shot past its duration still counts as playing while
    // its last particles live, so it needs the second test to be restarted; those particles stay.
    if (!playing_ || (!looping && time_ >= duration)) {
        time_ = 0;
        emitDebt_ = 0;
        nextBurst_ = 0;
    }
    playing_ = true;
}

// Without `clear`, living particles go on moving and fading, because Simulate handles them before
// it looks at playing_.
void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i)
        Spawn();
}

void ParticleSystem::Spawn() {
    // At the cap the new particle is dropped, not swapped for an old one.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Particle p{};
    float dirAngle = 90.0f; // local up
    Vec3 local{};
    switch (shape) {
    case EmitShape::Point:
        break;
    case EmitShape::Circle: {
        const float a = Random01() * 2 * kPi;
        // The square root spreads particles evenly over the disc's area: a draw of 0.25 lands at
        // half the radius, so a quarter of them fall within the inner half, which holds a quarter
        // of the area.
        const float r = radius * std::sqrt(Random01());
        local = {std::cos(a) * r, std::sin(a) * r, 0};
        dirAngle = a * kRad2Deg;
        break;
    }
    case EmitShape::Cone: {
        local = {(Random01() * 2 - 1) * radius, 0, 0};
        // `angle` is the spread to either side of up: 20 gives directions from 70 to 110 degrees.
        dirAngle += (Random01() * 2 - 1) * angle;
        break;
    }
    }
    const float speed = Pick(startSpeed);
    Vec3 dir{std::cos(dirAngle * kDeg2Rad), std::sin(dirAngle * kDeg2Rad), 0};
    // World-space particles take the transform once, at birth, and then drift free of the actor.
    // Local ones stay untransformed here and follow the actor, since Draw applies its transform
    // each time.
    if (simulationSpace == Space::World) {
        const Transform& t = GetTransform();
        p.pos = t.TransformPoint(local);
        p.vel = t.TransformDirection(dir) * speed;
    } else {
        p.pos = local;
        p.vel = dir * speed;
    }
    // The lower bound keeps the age fraction in Draw from dividing by zero.
    p.life = std::max(0.01f, Pick(startLifetime));
    p.size = Pick(startSize);
    p.rot = Pick(startRotation);
    p.spin = Pick(angularVelocity);
    p.color = randomColor ? engine::Lerp(startColor, startColor2, Random01()) : startColor;
    // No capacity means that this system has not spawned yet, so it first tries to take over a
    // spare buffer; reserving is then free if that one is already large enough.
    if (particles_.capacity() == 0) {
        auto& spare = SpareBuffers();
        if (!spare.empty()) {
            particles_.swap(spare.back());
            spare.pop_back();
        }
        // full size at once: the buffer goes back to the spares and the next effect never grows it
        particles_.reserve(static_cast<std::size_t>(std::max(1, maxParticles)));
    }
    particles_.push_back(p);
}

void ParticleSystem::Update() {
    const FrameTime& t = GetWorld().Time();
    Simulate(static_cast<float>(useUnscaledTime ? t.UnscaledDeltaTime : t.DeltaTime));
}

// New particles come last in a step, so they are first aged and moved in the following one. A step
// of zero or less changes nothing at all.
void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // age and move
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            // The last particle fills the gap, which avoids shifting the rest but does not keep
            // their order. The index stays put so that the one moved in is also updated in this
            // pass.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.vel.y -= gravity * dt;
        // The floor at zero stops a long step from reversing the motion: drag 5 over 0.5 seconds
        // would otherwise give a factor of -1.5.
        if (drag > 0) p.vel *= std::max(0.0f, 1 - drag * dt);
        p.pos += p.vel * dt;
        p.rot += p.spin * dt;
        ++i;
    }
    if (!playing_) return;
    const float before = time_;
    time_ += dt;
    if (emissionEnabled) {
        if (looping || before < duration) {
            // The fraction left over is carried on, so low rates still emit at high frame rates:
            // 10 a second over 0.125 seconds owes 1.25, emits one and keeps 0.25.
            emitDebt_ += rateOverTime * dt;
            const int n = static_cast<int>(emitDebt_);
            emitDebt_ -= float(n);
            Emit(n);
        }
        // bursts fire when the cycle time passes them; looping systems repeat them each cycle
        while (true) {
            if (nextBurst_ >= bursts.size()) {
                // Wrapping one cycle at a time lets a long step catch up. With a duration of 1 and
                // a burst at 0, a first step of 2.5 fires it three times and leaves the clock at
                // 0.5.
                if (!looping || duration <= 0 || time_ < duration) break;
                time_ -= duration;
                nextBurst_ = 0;
                continue;
            }
            // Bursts are taken in list order and the walk stops at the first that is not due, so
            // they should be listed by rising time; an early one placed after a late one waits for
            // it.
            if (bursts[nextBurst_].time > time_) break;
            Emit(bursts[nextBurst_].count);
            ++nextBurst_;
        }
    }
    // With emission off the loop above does not run, so the clock of a looping system without
    // bursts is kept within its duration here.
    if (looping && duration > 0 && bursts.empty()) time_ = std::fmod(time_, duration);
    // A one-shot stays playing until its last particle has died, not merely until its duration is
    // over.
    if (!looping && time_ >= duration && particles_.empty()) playing_ = false;
}

void ParticleSystem::Draw(RenderContext& ctx) {
    if (particles_.empty()) return;
    const Transform& t = GetTransform();
    const BlendMode base = ctx.list.Blend();
    ctx.list.SetBlend(blend);
    for (const Particle& p : particles_) {
        const float f = p.age / p.life;
        const Vec3 w = simulationSpace == Space::World ? p.pos : t.TransformPoint(p.pos);
        const Vec3 r = ctx.Project(w);
        const float ppu = ctx.PixelsPerUnit(r.z);
        const float size = p.size * sizeOverLifetime.Evaluate(f) * ppu;
        // Particles too small or, below, too faint to see are skipped before any geometry is made
        // for them.
        if (size <= 0.05f) continue;
        const Color c = Shade(p.color * colorOverLifetime.Evaluate(f));
        if (c.a <= 0.002f) continue;
        const Vec2 centre{r.x, r.y};
        switch (look) {
        case Look::Dot: {
            if (const SpriteImage* img = DotPictures().For(size)) {
                ctx.list.AddSprite(*img, {size, 0, 0, size, centre.x, centre.y}, c);
                break;
            }
            ctx.list.AddRadial(centre, size * 0.5f, c, c.WithAlpha(0), 10);
            break;
        }
        case Look::Ring: {
            thread_local std::vector<Vec2> ring;
            ring.clear();
            for (int i = 0; i < 16; ++i) {
                const float a = 2 * kPi * float(i) / 16;
                ring.push_back(centre + Vec2{std::cos(a), std::sin(a)} * (size * 0.5f));
            }
            ctx.list.AddStroke(ring, std::max(1.0f, size * 0.08f), c, true);
            // The line is 8 percent of the size but at least a pixel: a ring of 50 pixels gets 4,
            // one of 10 gets 1 instead of 0.8.
            break;
        }
        case Look::Spark: {
            Vec3 v = simulationSpace == Space::World ? p.vel : t.TransformDirection(p.vel);
            Vec2 d{v.x, -v.y}; // render space has y down
            const float speed = d.Length();
            // A particle almost at rest has no usable direction, so it points up on the screen
            // instead of dividing by a speed near zero.
            d = speed > 1e-4f ? d / speed : Vec2{0, -1};
            // The streak grows with speed but is never shorter than the size: speed 10, stretch
            // 0.05 and 20 pixels per unit give 10 pixels.
            const float len = std::max(size, speed * stretch * ppu);
            const Vec2 n{-d.y, d.x};
            const float width = size * 0.3f;
            // baked at its width, stretched to its length
            if (const SpriteImage* img = SparkPictures().For(width)) {
                const float along = len / kSparkLength;
                // The matrix columns are the picture's x axis along the motion and its y axis
                // across it. A length of 24 gives `along` 6, which the picture's 4 units bring
                // back to 24.
                ctx.list.AddSprite(*img, {d.x * along, n.x * width, d.y * along, n.y * width, centre.x, centre.y}, c);
                break;
            }
            const Vec2 pts[4] = {centre + d * (len * 0.5f), centre + n * (size * 0.15f),
                                 centre - d * (len * 0.5f), centre - n * (size * 0.15f)};
            const Color cols[4] = {c, c, c.WithAlpha(0), c};
            ctx.list.AddConvex(pts, cols, 4, true);
            break;
        }
        case Look::Shard: {
            const float a = p.rot * kDeg2Rad;
            // The axes are used directly in render space, where y points down, so a growing
            // rotation turns the splinter clockwise on the screen.
            const Vec2 u{std::cos(a), std::sin(a)}, v{-u.y, u.x};
            const float h = size * 0.5f;
            if (const SpriteImage* img = ShardPictures().For(h)) {
                ctx.list.AddSprite(*img, {u.x * h, v.x * h, u.y * h, v.y * h, centre.x, centre.y}, c);
                break;
            }
            const Vec2 pts[3] = {centre + u * h, centre - u * (h * 0.6f) + v * (h * 0.7f),
                                 centre - u * (h * 0.4f) - v * (h * 0.6f)};
            const Color cols[3] = {c, c, c};
            ctx.list.AddConvex(pts, cols, 3, true);
            break;
        }
        }
    }
    // The list is shared with other renderers, so the blend mode found on entry is put back.
    ctx.list.SetBlend(base);
}

} // namespace engine
