/*
 * Turns layer descriptions into samples. RenderLayer resolves one layer into a LayerSetup, RunAny
 * picks the RunLayer instance for its wave and channel count, and that loop adds the result into
 * the caller's Sink. Synthesize and SynthesizeLoop do this once per layer into one buffer, then
 * add the echo, take out the offset and scale to the wanted peak, in that order because each step
 * changes the level. Oscillators, filters and the random generator live in the LayerSetup of a
 * single render, so renders share no state beyond the buffers their sinks point to. All randomness
 * comes from seeds, so changing the number or order of random draws changes how existing sounds
 * come out.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

namespace engine::synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Xorshift generator. A state of zero would stay zero forever, so a zero seed is replaced by a
// fixed constant.
struct Rng {
    std::uint32_t s;
    explicit Rng(std::uint32_t seed)
        : s(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // The top 24 bits fit a float exactly, so Bipolar covers [-1, 1) and Unit [0, 1) without ever
    // rounding up to 1.
    float Bipolar() { return float(Next() >> 8) * (2.0f / 16777216.0f) - 1.0f; }
    float Unit() { return float(Next() >> 8) * (1.0f / 16777216.0f); }
};

// Derives a new seed from two numbers, so that each layer of a sound gets its own random sequence
// from the one sound seed. The result is never 0.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b) {
    std::uint32_t h = a ^ (b + 0x9E3779B9u + (a << 6) + (a >> 2));
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    return h ? h : 1;
}

// Band-limited step correction for saw and square edges (`inv` is 1 / dt).
inline double PolyBlep(double t, double dt, double inv) {
    // Within one step after the edge at phase 0 the correction climbs from -1 to 0, and within one
    // step before it from 0 to 1. With dt 0.1, phase 0.05 gives -0.25 and phase 0.95 gives 0.25.
    // Expects t in [0, 1); with dt 0 neither branch is taken, so `inv` is not used.
    if (t < dt) {
        t *= inv;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) * inv;
        return t * t + t + t + 1.0;
    }
    return 0;
}

// Exponential glide from a to b over x in [0, 1]; linear when either end is not positive.
inline double Glide(double a, double b, double x) {
    // Equal ratios in equal times, as pitch is heard: halfway from 200 to 800 is 400, where a
    // straight line would give 500. An end at 0 has no usable ratio, hence the linear fallback.
    if (a == b) return a;
    if (a > 0 && b > 0) return a * std::pow(b / a, x);
    return a + (b - a) * x;
}

// Topology-preserving state-variable filter: stable for any cutoff below Nyquist, even while sweeping.
struct Svf {
    // ic1 and ic2 are the filter's memory; the rest are coefficients. Set touches the coefficients
    // alone, so the cutoff can move in the middle of a sound without a jump in the signal.
    double ic1 = 0, ic2 = 0, a1 = 0, a2 = 0, a3 = 0, k = 1;
    void Set(double cutoff, double q, double rate) {
        // The tangent below grows without bound towards half the sample rate, so the cutoff is
        // held just under it. The floor on q likewise keeps k finite.
        const double fc = std::clamp(cutoff, 10.0, rate * 0.49);
        const double g = std::tan(std::numbers::pi * fc / rate);
        k = 1.0 / std::max(q, 0.05);
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    // One step yields all the responses at once: v1 is the band-pass, v2 the low-pass, and the
    // high-pass is what remains of the input. Each call advances the memory, so it must run
    // exactly once per sample and channel.
    double Run(double x, FilterType type) {
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        switch (type) {
        case FilterType::LowPass:
            return v2;
        case FilterType::HighPass:
            return x - k * v1 - v2;
        case FilterType::BandPass:
            return v1;
        case FilterType::None:
            break;
        }
        return x;
    }
};

// Running state of one unison copy. modPhase has two uses: the modulator's phase for sine layers,
// and the countdown to the next value for stepped noise.
struct Osc {
    double phase = 0;
    double modPhase = 0;
    float held = 0; // sample-and-hold noise
    float brown = 0;
};

} // namespace

std::uint32_t HashName(const std::string& s) {
    std::uint32_t h = 2166136261u;
    // Reading the characters as unsigned gives the same hash whether the platform's plain char is
    // signed or not. Sounds with seed 0 depend on this value, so a change here alters their noise
    // and starting phases.
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

namespace {
inline double Shape(double x, float curve) {
    // The common curves skip pow; the result is the same shape.
    if (curve == 1.0f) return x;
    if (curve == 2.0f) return x * x;
    if (curve == 3.0f) return x * x * x;
    return std::pow(x, double(curve));
}
} // namespace

// The release starts from the level reached at the gate, not from the sustain level, so a note let
// go early does not jump. With attack 0.1, gate 0.05, release 0.2 and curve 2, the level at the
// gate is 0.5, and at t = 0.15 it is 0.5 * 0.25 = 0.125.
float Envelope::At(double t, double gate) const {
    if (t < 0) return 0;
    auto level = [&](double u) -> double {
        if (u < attack) return attack > 0 ? u / attack : 1.0;
        u -= attack;
        if (u < hold) return 1.0;
        u -= hold;
        if (u < decay && decay > 0) return sustain + (1.0 - sustain) * Shape(1.0 - u / decay, curve);
        return sustain;
    };
    if (t < gate) return static_cast<float>(level(t));
    if (release <= 0) return 0;
    const double x = (t - gate) / release;
    if (x >= 1) return 0;
    return static_cast<float>(level(gate) * Shape(1.0 - x, curve));
}

// Negative delays and releases count as zero, as in RenderLayer; the two must agree or buffers
// sized from this would cut a layer short.
double LayerLength(const Layer& layer, double gate) {
    return std::max(0.0f, layer.delay) + gate + std::max(0.0f, layer.env.release);
}

namespace {

// Everything RunLayer needs, with defaults and ratios already resolved by RenderLayer. L is
// borrowed and must outlive the render. The vectors hold one entry per voice; osc, fl, fr and rng
// change as the loop runs.
struct LayerSetup {
    const Layer* L;
    double fs, gate, f0, f1, sweepT, level;
    int voices;
    double norm;
    std::vector<Osc> osc;
    std::vector<double> mult, panL, panR;
    bool filtering, sweepFilter;
    double filterT;
    Svf fl, fr;
    double drive, driveNorm, duty0, duty1, fmEnd;
    Rng rng{1};
};

// The slowly changing values, sampled at block edges and interpolated between them.
struct Control {
    double env, f, duty, fm;
};

// Depends on nothing but the setup and t, which lets RunLayer ask for the values at the end of a
// block before it gets there. The pitch is built in order: sweep, then step, then vibrato.
Control ControlAt(const LayerSetup& s, double t) {
    const Layer& L = *s.L;
    Control c;
    c.env = L.env.At(t, s.gate);
    double f = s.f0;
    if (s.f1 != s.f0) {
        // A sweep time of 0 puts the pitch at its end value at once. The shape bends the time:
        // with shape 2, halfway through a sweep from 400 to 1600 Hz x becomes 0.25 and the pitch
        // is about 566 Hz instead of 800.
        double x = std::clamp(s.sweepT > 0 ? t / s.sweepT : 1.0, 0.0, 1.0);
        if (L.sweepShape != 1.0f) x = std::pow(x, double(L.sweepShape));
        f = Glide(s.f0, s.f1, x);
    }
    // Searches from the back for the latest step already reached, so the steps must be listed in
    // rising order of time. Ratios replace each other: after steps of 1.5 and then 2 the pitch is
    // doubled, not tripled.
    for (auto it = L.steps.rbegin(); it != L.steps.rend(); ++it)
        if (t >= it->at) {
            f *= it->ratio;
            break;
        }
    if (L.vibratoRate > 0 && L.vibratoDepth != 0 && t > L.vibratoDelay) {
        // After a delay the vibrato eases in, as a player's would; without one it is there from the start.
        const double fadeIn = L.vibratoDelay > 0 ? std::min(1.0, (t - L.vibratoDelay) / 0.15) : 1.0;
        // Swings by the depth in semitones around the note, and on average stays on it (a looped sound keeps
        // its whole number of cycles).
        const double swing = std::pow(2.0, L.vibratoDepth / 12.0) - 1.0;
        f *= 1.0 + swing * fadeIn * std::sin(kTwoPi * L.vibratoRate * (t - L.vibratoDelay));
    }
    c.f = f;
    // Duty and modulation depth travel over the gate and keep their end values through the
    // release.
    const double x = s.gate > 0 ? std::min(1.0, t / s.gate) : 1.0;
    c.duty = s.duty0 + (s.duty1 - s.duty0) * x;
    c.fm = L.fmIndex + (s.fmEnd - L.fmIndex) * x;
    return c;
}

// The sample loop, made once per wave and channel layout so the inner loop carries no switches.
template <Wave W, bool Stereo>
std::size_t RunLayer(LayerSetup& s, const Sink& sink, std::size_t start, std::size_t frames) {
    const Layer& L = *s.L;
    const double fs = s.fs;
    // Envelope, pitch, duty and modulation depth change slowly: they are worked out every kControl samples
    // and followed linearly in between, which keeps pow/exp out of the per-sample loop.
    constexpr std::size_t kControl = 16;
    // c0 and c1 hold the values at the two edges of the current block. For i = 20 the block runs
    // from 16 to 32 and u is 4 / 16, so a quarter of the way from c0 to c1 is used.
    Control c0 = ControlAt(s, 0), c1 = c0;
    const int voices = s.voices;
    const double gainBase = double(L.gain);
    const double invFs = 1.0 / fs;
    std::size_t written = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const std::size_t phaseInBlock = i % kControl;
        if (phaseInBlock == 0) {
            c0 = i == 0 ? c0 : c1;
            c1 = ControlAt(s, double(i + kControl) / fs);
            // Filter coefficients are renewed once per block and held for its 16 samples, since
            // each update needs a tangent.
            if (s.sweepFilter) {
                const double x = std::clamp(s.filterT > 0 ? double(i) / fs / s.filterT : 1.0, 0.0, 1.0);
                s.fl.Set(Glide(L.filter.cutoff, L.filter.cutoffEnd, x), L.filter.q, fs);
                // Copies the coefficients one by one: assigning the whole filter would overwrite
                // the right channel's memory with the left's.
                s.fr.a1 = s.fl.a1, s.fr.a2 = s.fl.a2, s.fr.a3 = s.fl.a3, s.fr.k = s.fl.k;
            }
        }
        const double u = double(phaseInBlock) / kControl;
        const double env = c0.env + (c1.env - c0.env) * u;
        const double f = c0.f + (c1.f - c0.f) * u;

        double l = 0, r = 0;
        for (int v = 0; v < voices; ++v) {
            Osc& o = s.osc[v];
            // At most half a cycle per sample, which is the highest pitch the sample rate can
            // carry.
            const double dt = std::min(0.5, f * s.mult[v] * invFs);
            double y = 0;
            if constexpr (W == Wave::Sine) {
                // The modulator is added to the carrier's phase, so fmIndex is in radians. Its own
                // phase advances at fmRatio times the carrier's step and therefore follows sweeps
                // and vibrato.
                if (L.fmRatio > 0) {
                    const double fmIndex = c0.fm + (c1.fm - c0.fm) * u;
                    y = std::sin(kTwoPi * o.phase + fmIndex * std::sin(kTwoPi * o.modPhase));
                    o.modPhase += dt * L.fmRatio;
                    o.modPhase -= std::floor(o.modPhase);
                } else {
                    y = std::sin(kTwoPi * o.phase);
                }
            } else if constexpr (W == Wave::Triangle) {
                y = 1.0 - 4.0 * std::fabs(o.phase - 0.5);
            } else if constexpr (W == Wave::Saw) {
                y = 2.0 * o.phase - 1.0 - (dt > 0 ? PolyBlep(o.phase, dt, 1.0 / dt) : 0.0);
            } else if constexpr (W == Wave::Square) {
                // The wave rises at phase 0 and falls at phase `duty`, and each edge gets its own
                // correction with opposite sign. t2 is the phase counted from the falling edge:
                // with duty 0.25, phase 0.3 gives 0.05. The mean of that wave is 0.25 - 0.75 =
                // -0.5, which the last line takes out.
                const double duty = c0.duty + (c1.duty - c0.duty) * u;
                y = o.phase < duty ? 1.0 : -1.0;
                const double inv = dt > 0 ? 1.0 / dt : 0.0;
                y += PolyBlep(o.phase, dt, inv);
                double t2 = o.phase + 1.0 - duty;
                t2 -= std::floor(t2);
                y -= PolyBlep(t2, dt, inv);
                y -= 2.0 * duty - 1.0; // a narrow pulse is mostly offset; keep it centred
            } else if constexpr (W == Wave::Noise) {
                if (L.noiseRate > 0) {
                    // Stepped noise (grit, crackle): a new value at noiseRate, following the pitch sweep.
                    const double step = std::min(1.0, L.noiseRate * (s.f0 > 0 ? f / s.f0 : 1.0) / fs);
                    // At 44100 Hz a noiseRate of 4410 gives a step of 0.1, so each value is held
                    // for ten samples; when the sweep has halved the pitch, for twenty. The first
                    // frame always draws, or the layer would open on the initial zero.
                    o.modPhase += step;
                    if (o.modPhase >= 1.0 || i == 0) {
                        o.modPhase -= std::floor(o.modPhase);
                        o.held = s.rng.Bipolar();
                    }
                    y = o.held;
                } else {
                    y = s.rng.Bipolar();
                }
            } else {
                // A leaky running sum of white noise: the division pulls it back towards zero, so
                // it stays within -1 and 1 instead of wandering off. The factor 3.5 makes up for
                // its low level.
                o.brown = (o.brown + 0.02f * s.rng.Bipolar()) / 1.02f;
                y = o.brown * 3.5;
            }
            o.phase += dt;
            if (o.phase >= 1.0) o.phase -= o.phase < 2.0 ? 1.0 : std::floor(o.phase);
            if constexpr (Stereo) {
                l += y * s.panL[v];
                r += y * s.panR[v];
            } else {
                l += y;
            }
        }
        // Copies with unrelated phases add in power rather than amplitude, so four of them are
        // scaled by 0.5, not 0.25.
        if (voices > 1) {
            l *= s.norm;
            r *= s.norm;
        }
        if (s.filtering) {
            l = s.fl.Run(l, L.filter.type);
            if constexpr (Stereo) r = s.fr.Run(r, L.filter.type);
        }
        // Dividing by tanh(drive) maps a full-scale input back to full scale. The drive comes
        // before the envelope, so the amount of saturation does not fade with the note.
        if (s.drive > 1.0) {
            l = std::tanh(l * s.drive) * s.driveNorm;
            if constexpr (Stereo) r = std::tanh(r * s.drive) * s.driveNorm;
        }
        std::size_t idx = start + i;
        if (sink.wrap)
            idx %= sink.length;
        else if (idx >= sink.length)
            break;
        // Skipped frames have still advanced the oscillators, filters and random generator above.
        // That makes every slice of a split buffer carry exactly the samples a single full render
        // would have put there.
        if (idx < sink.windowLo || idx >= sink.windowHi) continue;
        double g = env * gainBase * s.level;
        if (sink.gain) g *= sink.gain[idx];
        const float ol = static_cast<float>(l * g);
        // Samples are added, so the caller must clear the buffer first, and threads that share one
        // need windows that do not overlap.
        sink.left[idx] += ol;
        if (sink.sendLeft) sink.sendLeft[idx] += ol * sink.send;
        if constexpr (Stereo) {
            const float orr = static_cast<float>(r * g);
            sink.right[idx] += orr;
            if (sink.sendRight) sink.sendRight[idx] += orr * sink.send;
        }
        ++written;
    }
    return written;
}

// Turns the wave, known at run time, into a template argument. A new wave needs a case here and a
// branch in RunLayer, whose final else treats whatever is left as brown noise.
template <bool Stereo>
std::size_t RunAny(LayerSetup& s, const Sink& sink, std::size_t start, std::size_t frames) {
    switch (s.L->wave) {
    case Wave::Sine:
        return RunLayer<Wave::Sine, Stereo>(s, sink, start, frames);
    case Wave::Triangle:
        return RunLayer<Wave::Triangle, Stereo>(s, sink, start, frames);
    case Wave::Square:
        return RunLayer<Wave::Square, Stereo>(s, sink, start, frames);
    case Wave::Saw:
        return RunLayer<Wave::Saw, Stereo>(s, sink, start, frames);
    case Wave::Noise:
        return RunLayer<Wave::Noise, Stereo>(s, sink, start, frames);
    case Wave::Brown:
        return RunLayer<Wave::Brown, Stereo>(s, sink, start, frames);
    }
    return 0;
}

} // namespace

// Resolves the layer's optional fields (negative means unset) into a LayerSetup, then runs the
// loop. Returns 0 without touching the sink when there is nothing to render into or the note
// misses the window.
std::size_t RenderLayer(const Layer& L, double noteHz, double gate, float level, int rate, std::uint32_t seed,
                        const Sink& sink, std::size_t offset, double period) {
    if (rate <= 0 || sink.length == 0 || !sink.left) return 0;
    const double fs = rate;
    const std::size_t start = offset + static_cast<std::size_t>(std::max(0.0f, L.delay) * fs + 0.5);
    std::size_t frames = static_cast<std::size_t>((gate + std::max(0.0f, L.env.release)) * fs + 0.5);
    // Only the frames up to the last one inside the sink's window need rendering.
    if (sink.windowLo > 0 || sink.windowHi < sink.length) {
        // Finds the last frame of the note that falls in the window on any lap of the loop. With
        // length 1000, wrapping, a note at 900 for 300 frames and window [0, 100), the second lap
        // places the window at 1000 to 1100, so 200 frames are rendered. Frames before the window
        // cannot be skipped, because later samples depend on their state.
        std::size_t need = 0;
        const int laps = sink.wrap ? int((start + frames) / sink.length) + 1 : 1;
        for (int k = 0; k < laps; ++k) {
            const std::size_t lo = sink.windowLo + k * sink.length, hi = sink.windowHi + k * sink.length;
            if (hi <= start || lo >= start + frames) continue;
            need = std::max(need, std::min(start + frames, hi) - start);
        }
        if (need == 0) return 0;
        frames = need;
    }
    LayerSetup s;
    s.L = &L;
    s.fs = fs;
    s.gate = gate;
    const bool pitched = noteHz > 0;
    // For a note of 220 Hz a layer freq of 2 means 440 Hz; without a note, freq is already in Hz.
    s.f0 = pitched ? noteHz * L.freq : L.freq;
    s.f1 = L.freqEnd >= 0 ? (pitched ? noteHz * L.freqEnd : L.freqEnd) : s.f0;
    s.sweepT = L.sweepTime >= 0 ? L.sweepTime : gate;
    s.level = level;
    const bool noise = L.wave == Wave::Noise || L.wave == Wave::Brown;
    // Noise has no pitch to detune, so its layers always use a single voice.
    s.voices = noise ? 1 : std::clamp(L.unison, 1, 16);
    s.rng = Rng(Mix(seed, 0x51u));
    s.osc.resize(static_cast<std::size_t>(s.voices));
    s.mult.resize(s.osc.size());
    s.panL.resize(s.osc.size());
    s.panR.resize(s.osc.size());
    for (int v = 0; v < s.voices; ++v) {
        // Spreads the copies evenly from -0.5 to 0.5 of the detune: three copies at 20 cents sit
        // at -10, 0 and +10.
        const double u = s.voices > 1 ? double(v) / (s.voices - 1) - 0.5 : 0.0;
        s.mult[v] = std::pow(2.0, L.detune * u / 1200.0);
        // Rounds each copy to whole cycles, at least one: 100.3 Hz over 0.5 s is 50.15 cycles, so
        // it becomes 50 cycles, or 100 Hz. Copies detuned by less than this rounding can land on
        // the same pitch.
        if (period > 0 && s.f0 > 0) {
            const double cycles = std::max(1.0, std::round(s.f0 * s.mult[v] * period));
            s.mult[v] = cycles / period / s.f0;
        }
        // Copies start at scattered phases so they do not sum into one click; a single voice starts at zero.
        s.osc[v].phase = s.voices > 1 ? s.rng.Unit() : 0.0;
        // The outermost copies sit `spread` to either side of the pan. Cosine and sine keep the
        // total power constant: the centre gives 0.707 on both sides, hard left gives 1 and 0. A
        // mono render does not use these gains.
        const double p = std::clamp(double(L.pan) + (s.voices > 1 ? L.spread * 2.0 * u : 0.0), -1.0, 1.0);
        const double angle = (p + 1.0) * std::numbers::pi / 4.0;
        s.panL[v] = std::cos(angle);
        s.panR[v] = std::sin(angle);
    }
    s.norm = 1.0 / std::sqrt(double(s.voices));
    s.filtering = L.filter.type != FilterType::None;
    s.sweepFilter = s.filtering && L.filter.cutoffEnd >= 0;
    s.filterT = L.filter.sweepTime >= 0 ? L.filter.sweepTime : gate + L.env.release;
    if (s.filtering) {
        s.fl.Set(L.filter.cutoff, L.filter.q, fs);
        s.fr = s.fl;
    }
    s.drive = std::max(1.0f, L.drive);
    s.driveNorm = 1.0 / std::tanh(s.drive);
    // At a duty of 0 or 1 the square would have no edges left and become a constant.
    s.duty0 = std::clamp(double(L.duty), 0.01, 0.99);
    s.duty1 = L.dutyEnd >= 0 ? std::clamp(double(L.dutyEnd), 0.01, 0.99) : s.duty0;
    s.fmEnd = L.fmIndexEnd >= 0 ? L.fmIndexEnd : L.fmIndex;
    return sink.right ? RunAny<true>(s, sink, start, frames) : RunAny<false>(s, sink, start, frames);
}

// The filter starts from zero for each channel, so a constant offset passes at first and dies away
// within some tens of milliseconds.
void RemoveOffset(float* x, std::size_t frames, int channels, int rate) {
    // One-pole high-pass at 15 Hz: removes any offset and sub-sonic drift, inaudible otherwise.
    const double r = std::exp(-2.0 * std::numbers::pi * 15.0 / rate);
    for (int c = 0; c < channels; ++c) {
        double xPrev = 0, yPrev = 0;
        for (std::size_t i = 0; i < frames; ++i) {
            const double v = x[i * channels + c];
            const double y = v - xPrev + r * yPrev;
            xPrev = v;
            yPrev = y;
            x[i * channels + c] = static_cast<float>(y);
        }
    }
}

void Master(std::vector<float>& x, float loudnessDb, float ceiling) {
    if (x.empty() || ceiling <= 0) return;
    float peak = 0;
    double sum = 0;
    for (float v : x) {
        peak = std::max(peak, std::fabs(v));
        sum += double(v) * v;
    }
    if (peak <= 0) return;
    // Written as a negation so that NaN also takes the peak-scaling path.
    if (!(loudnessDb < 0)) {
        const float scale = ceiling / peak;
        for (float& v : x)
            v *= scale;
        return;
    }
    // All samples share one gain, which keeps the balance between interleaved channels. A loudness
    // of -20 asks for an RMS of 0.1, so material at 0.05 is doubled. With ceiling 1 the knee is at
    // 0.7, and a sample scaled to 1.0 comes out near 0.93; the bend therefore leaves peaky
    // material slightly below the requested loudness.
    const double rms = std::sqrt(sum / double(x.size()));
    const float scale = static_cast<float>(std::pow(10.0, loudnessDb / 20.0) / rms);
    // Linear up to the knee, then a tanh bend that reaches the ceiling only at infinity.
    const float knee = 0.7f * ceiling, room = ceiling - knee;
    for (float& v : x) {
        const float y = v * scale;
        const float a = std::fabs(y);
        if (a > knee)
            v = std::copysign(knee + room * std::tanh((a - knee) / room), y);
        else
            v = y;
    }
}

double EchoTail(const Echo& e) {
    if (e.time <= 0 || e.mix <= 0) return 0;
    // Counts the repeats until the feedback has shrunk them to a thousandth. Feedback 0.5 takes
    // about 10, so a time of 0.1 s gives roughly 1.1 s. The clamp keeps log(fb) away from zero,
    // and the result is capped at 4 seconds.
    const double fb = std::clamp(double(e.feedback), 0.0, 0.95);
    const double repeats = fb > 0.001 ? std::log(0.001) / std::log(fb) : 1.0;
    return std::min(4.0, e.time * (repeats + 1.0));
}

void EchoWet(const Echo& e, int rate, float* left, float* right, std::size_t frames, bool loop) {
    const std::size_t d = static_cast<std::size_t>(std::max(0.0f, e.time) * rate + 0.5);
    // Without a usable delay the buffers are cleared, so a caller that mixes the result in adds
    // nothing.
    if (d == 0 || frames == 0 || !left) {
        for (std::size_t i = 0; i < frames; ++i) {
            if (left) left[i] = 0;
            if (right) right[i] = 0;
        }
        return;
    }
    const float fb = std::clamp(e.feedback, 0.0f, 0.95f);
    const float damp = std::clamp(e.damp, 0.0f, 0.99f);
    const bool stereo = right != nullptr;
    std::vector<float> inL(left, left + frames), inR;
    if (stereo) inR.assign(right, right + frames);
    // Ring buffers exactly one delay long: each slot is read before it is overwritten, so what
    // comes out went in d frames earlier.
    std::vector<float> lineL(d, 0.0f), lineR(stereo ? d : 0, 0.0f);
    float lpL = 0, lpR = 0;
    std::size_t w = 0;
    // A loop runs twice so the repeats from its end are already in the line when it starts again.
    const int laps = loop ? 2 : 1;
    for (int lap = 0; lap < laps; ++lap) {
        for (std::size_t i = 0; i < frames; ++i) {
            const float outL = lineL[w];
            const float outR = stereo ? lineR[w] : 0.0f;
            // The low-pass sits in the feedback path alone, so the first repeat keeps its highs
            // and each later one is duller than the one before.
            lpL += (1.0f - damp) * (outL - lpL);
            if (stereo) {
                lpR += (1.0f - damp) * (outR - lpR);
                // Ping-pong: the mid of the input enters on the left, each repeat crosses over.
                lineL[w] = 0.5f * (inL[i] + inR[i]) + fb * lpR;
                lineR[w] = fb * lpL;
            } else {
                lineL[w] = inL[i] + fb * lpL;
            }
            if (lap == laps - 1) {
                left[i] = outL;
                if (stereo) right[i] = outR;
            }
            if (++w == d) w = 0;
        }
    }
}

namespace {

// A loop: the layers sound for the whole loop and a crossfade's length more; that extra end is faded into the
// start, so the last frame leads into the first.
ClipData SynthesizeLoop(const SoundSpec& spec) {
    ClipData clip;
    clip.sampleRate = spec.sampleRate > 0 ? spec.sampleRate : 44100;
    const int fs = clip.sampleRate;
    // The crossfade is limited to half the loop. One second with a 0.1 s crossfade at 44100 Hz
    // renders 44100 + 4410 frames. The period below is taken from n rather than loopLength,
    // because n has been cut to whole frames and the tuning must fit those.
    const std::size_t n = static_cast<std::size_t>(double(spec.loopLength) * fs);
    const std::size_t x = std::min(n / 2, static_cast<std::size_t>(double(spec.crossfade) * fs));
    std::vector<float> buf(n + x, 0.0f);
    const std::uint32_t seed = spec.seed ? spec.seed : HashName(spec.name);
    Sink sink{buf.data(), nullptr, buf.size(), false};
    const double period = double(n) / fs;
    for (std::size_t i = 0; i < spec.layers.size(); ++i) {
        Layer l = spec.layers[i];
        // Held from start to end, without sweeps: what repeats must be the same on every pass.
        l.env = Envelope{0, 0, 0, 1, 0, 0, 1};
        l.freqEnd = -1;
        l.steps.clear();
        l.dutyEnd = -1;
        l.fmIndexEnd = -1;
        l.filter.cutoffEnd = -1;
        // The vibrato also has to complete whole cycles: 5.3 Hz over 2 s is 10.6 cycles, which
        // becomes 11, or 5.5 Hz.
        if (l.vibratoRate > 0)
            l.vibratoRate = static_cast<float>(std::max(1.0, std::round(l.vibratoRate * period)) / period);
        l.vibratoDelay = 0;
        RenderLayer(l, 0, double(n + x) / fs, 1.0f, fs, Mix(seed, std::uint32_t(i + 1)), sink, 0, period);
    }
    if (spec.echo.time > 0 && spec.echo.mix > 0) {
        std::vector<float> wet = buf;
        EchoWet(spec.echo, fs, wet.data(), nullptr, wet.size(), true);
        for (std::size_t i = 0; i < buf.size(); ++i)
            buf[i] += spec.echo.mix * wet[i];
    }
    clip.samples.assign(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(n));
    // The tuned parts are the same in both ends, so a plain linear crossfade keeps them exact.
    for (std::size_t i = 0; i < x; ++i) {
        // The first sample is almost entirely buf[n], the natural successor of the clip's last
        // sample buf[n - 1]; by the end of the fade the loop's own start has taken over.
        const double a = (double(i) + 0.5) / double(x);
        clip.samples[i] = static_cast<float>(buf[i] * a + buf[n + i] * (1.0 - a));
    }
    // Subtracting one constant leaves the seam intact, whereas RemoveOffset starts from zero
    // memory and would treat the two ends differently. The peak is measured afterwards because the
    // shift changes it.
    double mean = 0;
    for (float v : clip.samples)
        mean += v;
    mean /= double(std::max<std::size_t>(1, n));
    for (float& v : clip.samples)
        v -= static_cast<float>(mean);
    float peak = 0;
    for (float v : clip.samples)
        peak = std::max(peak, std::fabs(v));
    if (peak > 0 && spec.peak > 0)
        for (float& v : clip.samples)
            v *= spec.peak / peak;
    return clip;
}

} // namespace

// The length formulas repeat those in SynthesizeLoop and Synthesize; change them together, or
// silent runs will time sounds differently.
ClipData SilentSound(const SoundSpec& spec) {
    ClipData clip;
    clip.sampleRate = spec.sampleRate > 0 ? spec.sampleRate : 44100;
    const int fs = clip.sampleRate;
    if (spec.loop) {
        clip.silentFrames = static_cast<std::size_t>(double(spec.loopLength) * fs);
        return clip;
    }
    double length = 0;
    for (const Layer& l : spec.layers)
        length = std::max(length, LayerLength(l, l.env.Gate()));
    clip.silentFrames = static_cast<std::size_t>((length + EchoTail(spec.echo)) * fs) + 1;
    return clip;
}

ClipData Synthesize(const SoundSpec& spec) {
    if (spec.loop) return SynthesizeLoop(spec);
    ClipData clip;
    clip.sampleRate = spec.sampleRate > 0 ? spec.sampleRate : 44100;
    clip.channels = 1;
    const int fs = clip.sampleRate;
    double length = 0;
    for (const Layer& l : spec.layers)
        length = std::max(length, LayerLength(l, l.env.Gate()));
    const double tail = EchoTail(spec.echo);
    // The extra frame makes up for the truncation and keeps the buffer from being empty when there
    // are no layers.
    const std::size_t frames = static_cast<std::size_t>((length + tail) * fs) + 1;
    std::vector<float>& buf = clip.samples;
    buf.assign(frames, 0.0f);
    const std::uint32_t seed = spec.seed ? spec.seed : HashName(spec.name);
    Sink sink{buf.data(), nullptr, buf.size(), false};
    for (std::size_t i = 0; i < spec.layers.size(); ++i) {
        const Layer& l = spec.layers[i];
        RenderLayer(l, 0, l.env.Gate(), 1.0f, fs, Mix(seed, std::uint32_t(i + 1)), sink, 0);
    }
    if (tail > 0) {
        std::vector<float> wet = buf;
        EchoWet(spec.echo, fs, wet.data(), nullptr, wet.size(), false);
        for (std::size_t i = 0; i < buf.size(); ++i)
            buf[i] += spec.echo.mix * wet[i];
    }
    // Must come before the peak is measured, since an offset would count towards it.
    RemoveOffset(buf.data(), buf.size(), 1, fs);
    // Drop the inaudible tail, then end on a short fade so the last sample is silent.
    float peak = 0;
    for (float v : buf)
        peak = std::max(peak, std::fabs(v));
    if (peak > 0) {
        // 80 dB below the peak. The loop keeps at least one sample.
        const float floor = peak * 1e-4f;
        std::size_t end = buf.size();
        while (end > 1 && std::fabs(buf[end - 1]) < floor)
            --end;
        buf.resize(end);
        // About 132 frames at 44100 Hz, or the whole clip if it is shorter. Counting from the
        // back, i = 0 multiplies the last sample by zero.
        const std::size_t fade = std::min<std::size_t>(buf.size(), static_cast<std::size_t>(0.003 * fs));
        for (std::size_t i = 0; i < fade; ++i)
            buf[buf.size() - 1 - i] *= float(i) / float(fade);
        // Uses the peak from before the fade; the fade can only lower samples, so the result does
        // not exceed spec.peak.
        if (spec.peak > 0) {
            const float scale = spec.peak / peak;
            for (float& v : buf)
                v *= scale;
        }
    }
    return clip;
}

} // namespace engine::synth
