// The audio thread's cost: mixing N resampled, pitched voices into stereo, beside a plain sum of N buffers
// (the least any mixer must do). Also how long the synthesizer takes for the 30 s theme. Prints the ratios
// and the share of one core the mix needs at 48 kHz.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/support/TimesReporter.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/VoiceMixer.h"
#include "engine/platform/Resources.h"

namespace {

using namespace engine;
// One block is 1024 / 48000 s, about 21.3 ms of sound; the core share printed at the end is
// measured against that time.
constexpr int kFrames = 1024;
constexpr int kRate = 48000;

// Repeatable noise: the generator starts from 1 and wraps at 32 bits. Its top 24 bits fit a float
// exactly and give values from -0.5 up to but not including 0.5; the first is 3967065 / 16777216 -
// 0.5, about -0.264.
std::shared_ptr<const ClipData> Noise(int frames) {
    auto c = std::make_shared<ClipData>();
    c->sampleRate = 44100;
    std::uint32_t r = 1;
    for (int i = 0; i < frames; ++i) {
        r = r * 1664525u + 1013904223u;
        c->samples.push_back(float(r >> 8) / 16777216.0f - 0.5f);
    }
    return c;
}

void BM_Mix(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    VoiceMixer m(64, kRate);
    auto clip = Noise(44100);
    // Voices alternate between two groups and differ in pitch, from 0.90 to 1.53 at voice 63. The
    // last value spreads them over the clip: voice 45 gets 44865 % 44100 = 765.
    for (int v = 0; v < voices; ++v)
        m.Play({clip, AudioGroup(v % 2), 0.02f, 0.9f + 0.01f * v, true, double(v * 997 % 44100)});
    std::vector<float> out(kFrames * 2);
    for (auto _ : state) {
        m.Render(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    // An item is one frame of one voice, here and in the plain sum, so the two rates compare
    // directly.
    state.SetItemsProcessed(state.iterations() * kFrames * voices);
}

void BM_PlainSum(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    std::vector<std::vector<float>> src(voices, std::vector<float>(kFrames));
    for (int v = 0; v < voices; ++v)
        for (int i = 0; i < kFrames; ++i)
            src[v][i] = float((i * 31 + v) % 97) / 97.0f;
    std::vector<float> out(kFrames * 2);
    for (auto _ : state) {
        // The loops below add into the buffer, so without clearing it the sums would grow from one
        // iteration to the next.
        std::fill(out.begin(), out.end(), 0.0f);
        for (int v = 0; v < voices; ++v) {
            const float* s = src[v].data();
            for (int i = 0; i < kFrames; ++i) {
                out[2 * i] += s[i] * 0.02f;
                out[2 * i + 1] += s[i] * 0.02f;
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames * voices);
}

void BM_SynthTheme(benchmark::State& state) {
    // Loaded once outside the timed loop, so only the building of the clip is measured.
    auto params = Resources::LoadJson("Sounds/Theme");
    if (!params) {
        state.SkipWithError("no Sounds/Theme");
        return;
    }
    for (auto _ : state) {
        std::string error;
        auto clip = SoundBank::Build(*params, &error);
        benchmark::DoNotOptimize(clip->samples.data());
    }
}

BENCHMARK(BM_Mix)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainSum)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);
// The fixed count becomes part of the run's name, "BM_SynthTheme/iterations:3", which main looks
// up; change both together.
BENCHMARK(BM_SynthTheme)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchsupport::TimesReporter k;
    benchmark::RunSpecifiedBenchmarks(&k);
    std::printf("\n%-8s %16s %16s %8s %14s\n", "voices", "mix ns/voice", "plain ns/voice", "ratio",
                "core @48kHz");
    // These counts must match the Arg values above. A pair that was filtered out on the command
    // line is skipped.
    for (int v : {8, 32, 64}) {
        const std::string n = std::to_string(v);
        auto a = k.seconds.find("BM_Mix/" + n), b = k.seconds.find("BM_PlainSum/" + n);
        if (a == k.seconds.end() || b == k.seconds.end()) continue;
        // Nanoseconds per frame and voice: a 100 us block of 32 voices gives 100000 / 32768, about
        // 3.05, and takes about 0.47% of a core.
        const double perA = a->second * 1e9 / (kFrames * v), perB = b->second * 1e9 / (kFrames * v);
        std::printf("%-8d %16.2f %16.2f %7.1fx %13.2f%%\n", v, perA, perB, perA / perB,
                    100.0 * a->second / (double(kFrames) / kRate));
    }
    if (auto t = k.seconds.find("BM_SynthTheme/iterations:3"); t != k.seconds.end())
        std::printf("theme: 30 s of stereo music made in %.0f ms (%.0fx real time)\n", t->second * 1e3,
                    30.0 / t->second);
    benchmark::Shutdown();
    return 0;
}
