// The game's synthesized sounds, checked by measurement: they must be the kind of sound their name promises,
// clean (no offset, no clicks at the ends, no clipping) and the music loop must join without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/audio/Analysis.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Log.h"
#include "engine/platform/Resources.h"

namespace {

using namespace engine;
namespace an = engine::analysis;

class SoundDesign : public ::testing::Test {
protected:
    // The resource folder is global and is set once for the whole suite, then put back to empty so
    // that later suites do not inherit it.
    static void SetUpTestSuite() { Resources::SetFolder(std::string(SKYREND_SOURCE_DIR) + "/resources"); }
    static void TearDownTestSuite() { Resources::SetFolder({}); }
    // Throwing makes a missing clip fail the one test that asked for it, with its name in the
    // message, instead of dereferencing null. The result refers to the clip's own data and is not
    // a copy.
    static const ClipData& Clip(const char* name) {
        AudioClip* c = SoundBank::Get(name);
        if (!c) throw std::runtime_error(std::string("no clip ") + name);
        return *c->Data();
    }
    // Cuts out the stretch between two times in seconds and measures it as one window, so only the
    // first result is needed. From 0.04 to 0.08 s is about samples 1764 to 3528. The rate is fixed
    // at 44100, and the clip must last at least until the end time, since the range is not
    // checked.
    static float Dominant(const std::vector<float>& mono, double from, double to) {
        std::vector<float> piece(mono.begin() + std::size_t(from * 44100),
                                 mono.begin() + std::size_t(to * 44100));
        return an::Analyse(piece, 44100, to - from, to - from).at(0).dominant;
    }
    // Same cut as Dominant, with the same limits, but gives the spectrum's centre of weight, which
    // drops as a sound gets duller.
    static float Centroid(const std::vector<float>& mono, double from, double to) {
        std::vector<float> piece(mono.begin() + std::size_t(from * 44100),
                                 mono.begin() + std::size_t(to * 44100));
        return an::Analyse(piece, 44100, to - from, to - from).at(0).centroid;
    }
};

TEST_F(SoundDesign, EverySoundIsCleanAndAsLongAsItsKind) {
    struct Case {
        const char* name;
        double minSeconds, maxSeconds; // audible length (to -50 dB)
    } cases[] = {
        {"Shot", 0.08, 0.35},         {"Explosion", 0.8, 2.5},   {"Pickup", 0.25, 1.0},
        {"Click", 0.01, 0.08},        {"ShotHeavy", 0.15, 0.45}, {"Hit", 0.02, 0.08},
        {"ExplosionSmall", 0.3, 0.9}, {"PowerUp", 0.5, 1.3},     {"Warning", 0.5, 0.8},
        {"Confirm", 0.2, 0.7},        {"Star", 0.8, 2.0},        {"BossCharge", 0.5, 0.9},
    };
    for (const auto& c : cases) {
        const ClipData& clip = Clip(c.name);
        const auto mono = an::Mono(clip);
        const float peak = an::Peak(mono);
        // The lower bound rejects sounds too faint to use, the upper one those that reach full
        // scale, where clipping would show.
        EXPECT_GT(peak, 0.3f) << c.name;
        EXPECT_LT(peak, 0.99f) << c.name;
        const double audible = an::AudibleLength(mono, clip.sampleRate);
        EXPECT_GE(audible, c.minSeconds) << c.name;
        EXPECT_LE(audible, c.maxSeconds) << c.name;
        // Summed in double, since adding thousands of small floats would blur an offset as small
        // as the limit.
        double mean = 0;
        for (float v : mono)
            mean += v;
        EXPECT_LT(std::fabs(mean / mono.size()), 2e-3) << c.name << ": offset";
        // The start may be at 5% of the peak, as an attack rises quickly, but the end must have
        // decayed to 0.1%: for a peak of 0.5 that is 0.025 and 0.0005.
        EXPECT_LT(std::fabs(mono.front()), 0.05f * peak) << c.name << ": click at the start";
        EXPECT_LT(std::fabs(mono.back()), 1e-3f * peak) << c.name << ": click at the end";
    }
}

TEST_F(SoundDesign, ShotFallsInPitch) {
    const auto mono = an::Mono(Clip("Shot"));
    // Compares the first 20 ms with the stretch from 40 to 80 ms. If the sound starts at 1600 Hz,
    // it must be below 1000 Hz by then.
    const float early = Dominant(mono, 0.0, 0.02), late = Dominant(mono, 0.04, 0.08);
    EXPECT_GT(early, 1.6f * late) << early << " Hz then " << late << " Hz";
    EXPECT_GT(early, 900.0f);
}

TEST_F(SoundDesign, ExplosionIsLowAndDarkensAsItFades) {
    // The checks read as far as 1.1 s, so the clip has to be at least that long: brightness at the
    // start against 0.6 s, then loudness of the first 100 ms against the 100 ms after one second.
    const auto mono = an::Mono(Clip("Explosion"));
    EXPECT_GT(an::BandShare(mono, 44100, 20, 250), 0.4);
    EXPECT_GT(Centroid(mono, 0.0, 0.05), 2.0f * Centroid(mono, 0.6, 0.7));
    // it is loudest at once and dies away
    EXPECT_GT(an::Rms(mono, 0, 4410), 4.0f * an::Rms(mono, 44100, 44100 + 4410));
}

TEST_F(SoundDesign, PickupRingsTwoNotesAFourthApart) {
    const auto mono = an::Mono(Clip("Pickup"));
    // The gap from 0.06 to 0.1 s keeps the change of note out of both windows. A fourth is a ratio
    // of 4/3, so the second note lies near 1317 Hz; the 0.01 tolerance is far less than a
    // semitone.
    const float first = Dominant(mono, 0.0, 0.06), second = Dominant(mono, 0.1, 0.3);
    EXPECT_NEAR(first, 987.8f, 8.0f);
    EXPECT_NEAR(second / first, 4.0f / 3.0f, 0.01f);
}

TEST_F(SoundDesign, ClickIsOverAtOnce) {
    const auto mono = an::Mono(Clip("Click"));
    // 30 ms is 1323 samples; a shorter clip is taken whole, and then the two energies are equal.
    const std::size_t n = std::min<std::size_t>(mono.size(), 44100 * 30 / 1000);
    // RMS times the root of the count is the root of the summed squares, so squaring it below
    // compares energies: 90% must fall in the first 30 ms.
    const float early = an::Rms(mono, 0, n) * std::sqrt(float(n));
    const float all = an::Rms(mono) * std::sqrt(float(mono.size()));
    EXPECT_GT(early * early, 0.9f * all * all);
}

// The step across a loop's join must be an ordinary one, not an outlier among all its steps.
void ExpectSeamless(const ClipData& clip, const char* name) {
    for (std::size_t ch = 0; ch < std::size_t(clip.channels); ++ch) {
        std::vector<float> steps;
        // Collects the jump between neighbouring frames within one channel, as samples are
        // interleaved. At least two frames are needed, or there would be no step to compare with.
        for (std::size_t i = 1; i < clip.Frames(); ++i)
            steps.push_back(
                std::fabs(clip.samples[clip.channels * i + ch] - clip.samples[clip.channels * (i - 1) + ch]));
        // Puts the 99th percentile in its place without sorting everything: of 44099 steps, the
        // one at index 43658. A percentile is stricter than the maximum, which one sharp attack
        // could push high enough to hide a click.
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        EXPECT_LE(an::JoinStep(clip.samples, clip.channels, ch), steps[steps.size() * 99 / 100])
            << name << " channel " << ch;
    }
}

TEST_F(SoundDesign, LoopedSoundsRepeatWithoutASeam) {
    const ClipData& beam = Clip("LaserLoop");
    EXPECT_EQ(beam.Frames(), 44100u);
    ExpectSeamless(beam, "LaserLoop");
    // its level holds (a chorus beating, not a fade) right through the join
    const auto mono = an::Mono(beam);
    // 2205 samples are 50 ms, taken on either side of the join; the levels may differ by less than
    // a factor of two.
    const float head = an::Rms(mono, 0, 2205), tail = an::Rms(mono, mono.size() - 2205, mono.size());
    EXPECT_GT(head, 0.5f * tail);
    EXPECT_LT(head, 2.0f * tail);
    EXPECT_GT(an::Rms(mono), 0.1f);
}

TEST_F(SoundDesign, MusicLoopsLastTheirBarsAndJoinWithoutASeam) {
    struct Case {
        const char* name;
        double bpm;
        float loudnessDb;
    } cases[] = {{"Boss", 140, -13},       {"Menu", 110, -16},       {"AreaAzure", 124, -14},
                 {"AreaCrimson", 132, -14}, {"AreaEmber", 138, -14}};
    for (const auto& c : cases) {
        const ClipData& clip = Clip(c.name);
        EXPECT_EQ(clip.channels, 2) << c.name;
        // Sixteen bars of four beats: at 140 BPM that is exactly 1209600 frames. At 110 BPM it is
        // 1539490.9, which must round to 1539491, where a plain cast would give one less.
        EXPECT_EQ(clip.Frames(), std::size_t(std::llround(16 * 4 * 60.0 / c.bpm * 44100))) << c.name;
        ExpectSeamless(clip, c.name);
        EXPECT_NEAR(an::ToDb(an::Rms(an::Mono(clip))), c.loudnessDb, 3.0f) << c.name;
        // Measured on the interleaved samples, because mixing to mono could average away a peak
        // that is on one side only.
        EXPECT_LE(an::Peak(clip.samples), 0.9f) << c.name;
    }
}

TEST_F(SoundDesign, BackgroundMakingGivesTheSameClips) {
    // Empties the bank first, so that the clips have to be made again and do not come from an
    // earlier test.
    SoundBank::Clear();
    SoundBank::MakeInBackground({"Shot", "Pickup"});
    // Copies are taken so that the comparison does not depend on what the bank keeps. Equality is
    // exact, which holds only if making a sound gives the same samples each time, noise included.
    const std::vector<float> shot = Clip("Shot").samples, pickup = Clip("Pickup").samples;
    auto params = Resources::LoadJson("Sounds/Shot");
    ASSERT_TRUE(params);
    std::string error;
    EXPECT_EQ(SoundBank::Build(*params, &error)->samples, shot);
    EXPECT_FALSE(pickup.empty());
    SoundBank::Clear();
}

TEST_F(SoundDesign, ThemeIsAThirtySecondSeamlessStereoLoopWithABeat) {
    const ClipData& clip = Clip("Theme");
    ASSERT_EQ(clip.channels, 2);
    EXPECT_EQ(clip.Frames(), 30u * 44100u);
    const auto mono = an::Mono(clip);
    const float rms = an::ToDb(an::Rms(mono));
    EXPECT_GT(rms, -18.0f);
    EXPECT_LT(rms, -10.0f);
    EXPECT_LE(an::Peak(clip.samples), 0.9f);

    ExpectSeamless(clip, "Theme");

    // The beat: the level envelope repeats every beat of 128 BPM (0.46875 s) more than at other lags.
    const std::size_t hop = 441; // 10 ms
    // One level per 10 ms, 3000 values for the 30 s loop.
    std::vector<double> env;
    for (std::size_t at = 0; at + hop <= mono.size(); at += hop)
        env.push_back(an::Rms(mono, at, at + hop));
    double mean = 0;
    for (double v : env)
        mean += v;
    mean /= env.size();
    // Scores how well the envelope matches itself shifted by lag. The mean is taken off so that a
    // steady level does not score at every lag, and the index wraps round because the clip is a
    // loop.
    auto corr = [&](std::size_t lag) {
        double s = 0;
        for (std::size_t i = 0; i < env.size(); ++i)
            s += (env[i] - mean) * (env[(i + lag) % env.size()] - mean);
        return s;
    };
    // A beat is 46.875 hops, not a whole number, so the best of the nearest lags counts. The
    // others compared, 230 to 600 ms, fall off the beat.
    const double atBeat = std::max({corr(46), corr(47), corr(48)});
    for (std::size_t lag : {23u, 31u, 35u, 60u})
        EXPECT_GT(atBeat, corr(lag)) << "lag " << lag * 10 << " ms";

    // The second half carries the lead: more energy in the melody's range than the first four bars.
    const std::size_t bar = std::size_t(1.875 * 44100);
    auto band = [&](std::size_t from, std::size_t to) {
        std::vector<float> piece(mono.begin() + from, mono.begin() + to);
        // BandShare is only a fraction, so it is multiplied by the power; otherwise a quiet
        // passage could seem to hold more melody than a loud one.
        return an::BandShare(piece, 44100, 500, 2000) * std::pow(an::Rms(piece), 2);
    };
    EXPECT_GT(band(8 * bar, 12 * bar), 1.5 * band(0, 4 * bar));

    // Stereo: the sides differ (panned parts, the bouncing echo).
    double l2 = 0, r2 = 0, lr = 0;
    for (std::size_t i = 0; i < clip.Frames(); ++i) {
        const double l = clip.samples[2 * i], r = clip.samples[2 * i + 1];
        l2 += l * l;
        r2 += r * r;
        lr += l * r;
    }
    // This is the normalised correlation of left and right, which is 1 when they are equal or
    // differ only in level.
    EXPECT_LT(lr / std::sqrt(l2 * r2), 0.99);
}

TEST_F(SoundDesign, EveryParameterSetReadsWithoutWarnings) {
    const auto names = SoundBank::Names();
    EXPECT_GE(names.size(), 5u);
    for (const auto& n : names) {
        auto j = Resources::LoadJson(std::string(SoundBank::kFolder) + "/" + n);
        // Asserted, not just expected, as the next line dereferences the result.
        ASSERT_TRUE(j) << n;
        EXPECT_EQ((*j)["name"], n) << "the file name is the sound's name";
        std::string error;
        std::vector<std::string> warnings;
        nlohmann::json params = *j;
        // Only the copy is changed, and one bar is enough for all parameters to be read.
        if (params.value("kind", "") == "music") params["bars"] = 1; // reading, not a full render
        EXPECT_TRUE(SoundBank::Build(params, &error, &warnings)) << n << ": " << error;
        // The message after << is evaluated only on failure, so front() is not called on an empty
        // list.
        EXPECT_TRUE(warnings.empty()) << n << ": " << warnings.front();
    }
}

TEST_F(SoundDesign, BrokenOrMissingSetsStaySilentAndSaySo) {
    LogCapture log;
    EXPECT_EQ(SoundBank::Get("NoSuchSound"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NoSuchSound"));
    // A path is not accepted as a name, even though it leads to a set that exists.
    EXPECT_EQ(SoundBank::Get("../Sounds/Shot"), nullptr);
    EXPECT_EQ(SoundBank::Get("NoSuchSound"), nullptr); // tried once, remembered
}

} // namespace
