#pragma once
// The sound synthesizer: clips are made at start-up from small parameter sets instead of recordings.
//
// A sound is a stack of layers. Each layer is an oscillator (sine, triangle, square, saw, white or brown
// noise) with a pitch sweep, pitch steps, vibrato and frequency modulation, a few detuned copies ("unison"),
// an envelope (attack, hold, decay to a sustain level, release), a swept resonant filter and a saturating
// drive. A sound may add an echo. Music (Music.h) plays the same layers as instruments from note patterns.
//
// Parameter sets are JSON; every field is optional and has the default shown in the structs below, e.g.
//   {"name": "Shot", "peak": 0.6,
//    "layers": [{"wave": "square", "freq": 1800, "freqEnd": 280, "duty": 0.25,
//                "env": {"attack": 0.001, "decay": 0.12},
//                "filter": {"type": "lowpass", "cutoff": 7000, "cutoffEnd": 2000}}],
//    "echo": {"time": 0.045, "feedback": 0.2, "mix": 0.15}}
// Rendering is deterministic: the same parameters give the same samples on every run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/AudioClip.h"

namespace engine::synth {

enum class Wave { Sine, Triangle, Square, Saw, Noise, Brown };
enum class FilterType { None, LowPass, HighPass, BandPass };

struct Envelope {
    float attack = 0.005f;    // seconds, rising linearly to full level
    float hold = 0.0f;        // seconds at full level
    float decay = 0.1f;       // seconds falling to the sustain level
    float sustain = 0.0f;     // level held until the note ends
    float sustainTime = 0.0f; // sounds only: how long the sustain lasts (music notes end by their length)
    float release = 0.05f;    // seconds from the note's end to silence
    float curve = 2.0f;       // decay and release shape: 1 linear, higher falls faster at first

    // Level at time t of a note that ends (is released) at `gate`.
    float At(double t, double gate) const;
    // The note length a sound plays for: attack + hold + decay + sustainTime.
    double Gate() const { return double(attack) + hold + decay + sustainTime; }
};

struct Filter {
    FilterType type = FilterType::None;
    float cutoff = 20000.0f; // Hz at the start
    float cutoffEnd = -1.0f; // Hz at the end of the sweep; < 0: no sweep
    float q = 0.707f;        // resonance
    float sweepTime = -1.0f; // seconds; < 0: the layer's whole length
};

struct PitchStep {
    float at = 0;    // seconds after the start
    float ratio = 1; // frequency multiplier from then on
};

struct Layer {
    Wave wave = Wave::Sine;
    // Hz. In a pitched instrument these are ratios to the note's frequency instead (default 1).
    float freq = 440.0f;
    float freqEnd = -1.0f;   // < 0: no sweep
    float sweepTime = -1.0f; // seconds; < 0: the envelope's gate
    float sweepShape = 1.0f; // > 1 spends longer near the start frequency
    std::vector<PitchStep> steps;
    float vibratoRate = 0;  // Hz
    float vibratoDepth = 0; // semitones
    float vibratoDelay = 0; // seconds before the vibrato fades in
    float noiseRate = 0;    // noise: Hz at which a new value is drawn (follows the sweep); 0 = white
    float duty = 0.5f;      // square waves
    float dutyEnd = -1.0f;
    float fmRatio = 0;        // sine only: modulator frequency / carrier frequency; 0 = none
    float fmIndex = 0;        // modulation depth at the start
    float fmIndexEnd = -1.0f; // ... and at the gate
    int unison = 1;           // detuned copies
    float detune = 0;         // cents between the outermost copies
    float spread = 0.5f;      // stereo width of the copies (music)
    Envelope env;
    Filter filter;
    float drive = 1.0f; // > 1 saturates
    float gain = 1.0f;
    float delay = 0.0f; // seconds before the layer starts
    float pan = 0.0f;   // -1 left .. 1 right (music)
};

struct Echo {
    float time = 0; // seconds; 0 = no echo
    float feedback = 0.3f;
    float mix = 0.25f;
    float damp = 0.3f; // how much each repeat loses its highs, 0..1
};

struct SoundSpec {
    std::string name;
    int sampleRate = 44100;
    std::uint32_t seed = 0; // 0: taken from the name
    float peak = 0.9f;      // the finished clip is scaled to this peak level
    // A sustained sound that repeats (a beam, an engine): the clip is `loopLength` seconds and its end is
    // cross-faded into its start over `crossfade` seconds, so it can play on a looping source without a seam.
    bool loop = false;
    float loopLength = 1.0f;
    float crossfade = 0.1f;
    std::vector<Layer> layers;
    Echo echo;
};

// Reads a parameter set. Fields it does not know are reported in *warnings (typos should not pass silently);
// a field of the wrong kind or a value out of range fails with the reason in *error.
bool ParseLayer(const nlohmann::json& j, Layer& out, std::string* error, std::vector<std::string>* warnings,
                const std::string& where);
bool ParseSound(const nlohmann::json& j, SoundSpec& out, std::string* error,
                std::vector<std::string>* warnings = nullptr);

// Mono clip of the whole sound, its echo included.
ClipData Synthesize(const SoundSpec& spec);
// The sound's length without its samples (silentFrames), for runs that play no sound: a loop's exact length, a
// one-shot's before its inaudible tail is cut.
ClipData SilentSound(const SoundSpec& spec);

// Where a rendered layer goes: added into one (mono) or two channels, optionally wrapping around a loop.
struct Sink {
    float* left = nullptr;
    float* right = nullptr; // null: mono
    std::size_t length = 0;
    bool wrap = false;
    const float* gain = nullptr; // per-frame multiplier (ducking), or none
    float* sendLeft = nullptr;   // a copy scaled by `send` also goes here (the echo bus), or nowhere
    float* sendRight = nullptr;
    float send = 0;
    // Only frames in [windowLo, windowHi) are written, so several threads can fill one buffer in slices.
    std::size_t windowLo = 0;
    std::size_t windowHi = SIZE_MAX;
};

// Renders one layer starting at frame `offset` of the sink. `noteHz` > 0 makes the layer's frequencies ratios
// to it; `gate` is the note's length in seconds; `level` scales it (note velocity). Returns the frames
// written. With `period` > 0 every oscillator (unison copies included) is tuned to a whole number of cycles
// in that many seconds, so a looped sound repeats exactly.
std::size_t RenderLayer(const Layer& layer, double noteHz, double gate, float level, int sampleRate,
                        std::uint32_t seed, const Sink& sink, std::size_t offset, double period = 0);
// Seconds a layer sounds for a note of length `gate` (delay and release included).
double LayerLength(const Layer& layer, double gate);

// Turns a mono or stereo buffer, in place, into its echo repeats (the dry sound is not kept; the caller
// mixes). Stereo repeats bounce between the sides. With `loop`, repeats that run past the end come back in at
// the start, so a loop stays seamless.
void EchoWet(const Echo& echo, int sampleRate, float* left, float* right, std::size_t frames, bool loop);
// Seconds until an echo's repeats have died away (below -60 dB).
double EchoTail(const Echo& echo);

// Finishing: scales `samples` to an RMS level of `loudnessDb` dBFS (when below 0) and bends the peaks that
// would pass `ceiling` smoothly under it; without a loudness, scales the peak to `ceiling`.
void Master(std::vector<float>& samples, float loudnessDb, float ceiling);

// Removes any constant offset and sub-sonic drift from interleaved frames (in place).
void RemoveOffset(float* interleaved, std::size_t frames, int channels, int rate);

// 32-bit FNV-1a, for seeds taken from names.
std::uint32_t HashName(const std::string& s);

} // namespace engine::synth
