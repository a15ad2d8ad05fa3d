// "skyrend sound ...": list, render to WAV and measure the synthesized sounds.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "engine/audio/Analysis.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/Wav.h"
#include "engine/platform/Files.h"
#include "engine/platform/Resources.h"

namespace {

// Lists the bank's sounds, writes one as a WAV file or prints measurements of it. Run strips the
// resource option, then picks the sub-command by its name and exact argument count. Rendering and
// measuring both get their clip from Make, which accepts a bank name or a JSON parameter file, so
// a sound can be tried out before it belongs to the bank. Messages about failures go to stderr and
// results to stdout.
constexpr const char* kUsage =
    "sound list | sound render NAME|FILE.json OUT.wav | sound stats NAME|FILE.json [--resources DIR]";

// A bank name, or a parameter file given by path.
std::optional<engine::ClipData> Make(const std::string& what) {
    // The length test means that a bare ".json" is looked up as a bank name.
    if (what.size() > 5 && what.ends_with(".json")) {
        std::string why;
        auto text = engine::Files::ReadWhole(what, &why);
        if (!text) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return std::nullopt;
        }
        // Parsing runs with exceptions off, so bad JSON shows up as a discarded value that must be
        // tested before use.
        auto j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_discarded()) {
            std::fprintf(stderr, "%s is not valid JSON\n", what.c_str());
            return std::nullopt;
        }
        std::string error;
        std::vector<std::string> warnings;
        auto clip = engine::SoundBank::Build(j, &error, &warnings);
        // Warnings are printed whether or not the build succeeded.
        for (const auto& w : warnings)
            std::fprintf(stderr, "warning: %s\n", w.c_str());
        if (!clip) std::fprintf(stderr, "%s: %s\n", what.c_str(), error.c_str());
        return clip;
    }
    auto clip = engine::SoundBank::Shared(what);
    if (!clip) return std::nullopt;
    // Copies the samples out, so the caller owns its clip apart from the shared one.
    return *clip->Data();
}

// Levels, bands and the table are measured on a mono mix; only the join steps look at the channels
// separately.
int Stats(const engine::ClipData& clip) {
    using namespace engine::analysis;
    auto mono = Mono(clip);
    std::printf("frames %zu  seconds %.4f  channels %d  rate %d\n", clip.Frames(), clip.Seconds(),
                clip.channels, clip.sampleRate);
    std::printf("peak %.1f dBFS  rms %.1f dBFS  audible %.3f s\n", ToDb(Peak(mono)), ToDb(Rms(mono)),
                AudibleLength(mono, clip.sampleRate));
    const double bands[] = {20, 80, 200, 500, 1000, 2000, 4000, 8000, 16000, 22050};
    std::printf("energy by band:");
    // Ten edges make nine bands, hence the stop one short of the end.
    for (int i = 0; i + 1 < 10; ++i)
        std::printf("  %g-%g %.0f%%", bands[i], bands[i + 1],
                    100 * BandShare(mono, clip.sampleRate, bands[i], bands[i + 1]));
    std::printf("\n");
    // Reads the interleaved stereo samples, with the last argument choosing the channel. The
    // largest step is printed beside the join step as a yardstick for it.
    if (clip.channels == 2)
        std::printf("join step L %.4f (largest %.4f)  R %.4f (largest %.4f)\n", JoinStep(clip.samples, 2, 0),
                    LargestStep(clip.samples, 2, 0), JoinStep(clip.samples, 2, 1),
                    LargestStep(clip.samples, 2, 1));
    // The window also serves as the step, so rows don't overlap: a 60 s clip gives about 120 rows
    // and a 1 s clip about 50.
    const double window = clip.Seconds() > 5 ? 0.5 : 0.02;
    std::printf("%8s %8s %8s %10s %10s\n", "t", "rms dB", "peak dB", "centroid", "dominant");
    for (const auto& f : Analyse(mono, clip.sampleRate, window, window))
        std::printf("%8.3f %8.1f %8.1f %10.0f %10.1f\n", f.start, ToDb(f.rms), ToDb(f.peak), f.centroid,
                    f.dominant);
    return 0;
}

int Run(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args;
    // Removing the option first lets the tests below count plain arguments. A trailing --resources
    // without a folder stays in the list and so leads to the usage message.
    for (std::size_t i = 0; i < argsIn.size(); ++i) {
        if (argsIn[i] == "--resources" && i + 1 < argsIn.size())
            engine::Resources::SetFolder(argsIn[++i]);
        else
            args.push_back(argsIn[i]);
    }
    if (args.empty()) {
        std::fprintf(stderr, "usage: skyrend %s\n", kUsage);
        return 2;
    }
    if (args[0] == "list" && args.size() == 1) {
        for (const auto& n : engine::SoundBank::Names()) {
            // The clock covers only the Get call, not the printing.
            auto t0 = std::chrono::steady_clock::now();
            auto* clip = engine::SoundBank::Get(n);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            if (clip)
                std::printf("%-24s %8.3f s  %d ch  made in %.1f ms\n", n.c_str(), clip->Length(),
                            clip->Channels(), ms);
            else
                std::printf("%-24s (broken)\n", n.c_str());
        }
        return 0;
    }
    if (args[0] == "render" && args.size() == 3) {
        auto clip = Make(args[1]);
        if (!clip) return 1;
        std::string why;
        if (!engine::Files::WriteWhole(args[2], engine::EncodeWav(*clip),
                                       engine::Files::WriteOptions{.durable = false}, &why)) {
            std::fprintf(stderr, "cannot write %s: %s\n", args[2].c_str(), why.c_str());
            return 1;
        }
        std::printf("%s: %.3f s, %d channel(s), %d Hz\n", args[2].c_str(), clip->Seconds(), clip->channels,
                    clip->sampleRate);
        return 0;
    }
    if (args[0] == "stats" && args.size() == 2) {
        auto clip = Make(args[1]);
        return clip ? Stats(*clip) : 1;
    }
    std::fprintf(stderr, "usage: skyrend %s\n", kUsage);
    return 2;
}

// The same text is the command's help line and the tail of the usage messages, which add "skyrend"
// themselves.
SKYREND_COMMAND("sound", kUsage, Run);

} // namespace
