/*
 * Checks the synthesiser, the JSON sound and music parsers, the pattern reader and the music
 * renderer by measuring what they produce, not by comparing it with stored audio. The sound tests
 * build a one-layer spec, render it with Synthesize and read pitch, band share, mean or peak back
 * from the samples. The music tests start from one small JSON song, change a few members, parse
 * it, then lay out its notes or render it. Rendering has to be deterministic, since some tests
 * compare two renders sample for sample. The silent variants are checked against the rendered
 * clips for length alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/audio/Analysis.h"
#include "engine/audio/Music.h"
#include "engine/audio/Synth.h"

namespace {

using namespace engine;
using namespace engine::synth;
namespace an = engine::analysis;
using nlohmann::json;

constexpr int kRate = 44100;

// One held layer: attack 1 ms, full level for `seconds`.
SoundSpec Held(Layer layer, double seconds) {
    // Whatever envelope the caller set is overwritten here. The hold fills `seconds`, so
    // measurements taken inside that span see a steady level.
    layer.env = Envelope{0.001f, float(seconds), 0, 0, 0, 0.001f, 1};
    SoundSpec s;
    s.name = "held";
    s.layers.push_back(layer);
    return s;
}

// Cuts a short piece out of the clip and returns its strongest frequency. The piece starts at `t`,
// it is not centred on it, and all of it has to lie inside the clip because the slice is not
// bounds-checked.
float DominantAt(const ClipData& clip, double t, double window = 0.04) {
    auto mono = an::Mono(clip);
    const std::size_t at = static_cast<std::size_t>(t * clip.sampleRate);
    std::vector<float> piece(mono.begin() + at,
                             mono.begin() + at + static_cast<std::size_t>(window * clip.sampleRate));
    // The piece is exactly one window long, so there is a single analysis result to read, and
    // at(0) throws if there is none.
    return an::Analyse(piece, clip.sampleRate, window, window).at(0).dominant;
}

TEST(Envelope, ShapesAttackDecaySustainAndRelease) {
    // Attack 0.1 s, hold 0.1 s, decay 0.2 s down to a sustain of 0.5, then a release of 0.4 s with
    // a straight curve. At 0.3 s the decay is half done, so the level is 0.75. With the gate
    // closing at 1 s, 1.2 s is halfway through the release and gives 0.25.
    const Envelope e{0.1f, 0.1f, 0.2f, 0.5f, 0.0f, 0.4f, 1.0f};
    struct Case {
        double t, gate, level;
    } cases[] = {
        {-0.1, 1, 0},   {0, 1, 0},         {0.05, 1, 0.5},      {0.1, 1, 1},    {0.15, 1, 1},
        {0.3, 1, 0.75}, {0.4, 1, 0.5},     {0.9, 1, 0.5},       {1.2, 1, 0.25}, {1.4, 1, 0},
        {5, 1, 0},      {0.05, 0.05, 0.5}, {0.15, 0.05, 0.375}, // released during the attack: falls from
                                                                // where it was
    };
    // In the early release case the gate closes at 0.05 s with the level at 0.5. By 0.15 s a
    // quarter of the 0.4 s release has passed, leaving 0.5 * 0.75 = 0.375.
    for (const auto& c : cases)
        EXPECT_NEAR(e.At(c.t, c.gate), c.level, 1e-6) << "t " << c.t << " gate " << c.gate;
    const Envelope curved{0, 0, 1, 0, 0, 0, 2};
    EXPECT_NEAR(curved.At(0.5, 1), 0.25, 1e-6); // a curve of 2 falls as the square
    // Attack, hold and decay add up to 0.1 + 0.1 + 0.2 = 0.4 s. The release is not part of the
    // gate.
    EXPECT_NEAR(e.Gate(), 0.4, 1e-6);
}

TEST(Synth, OscillatorsSoundAtTheirFrequencyWithoutOffset) {
    for (Wave w : {Wave::Sine, Wave::Triangle, Wave::Square, Wave::Saw}) {
        for (float hz : {110.0f, 440.0f, 1760.0f}) {
            Layer l;
            l.wave = w;
            l.freq = hz;
            // An uneven duty makes the square a real test of the offset: 30% high and 70% low
            // would average -0.4 if the oscillator did not correct for it.
            l.duty = 0.3f;
            ClipData c = Synthesize(Held(l, 0.3));
            EXPECT_NEAR(DominantAt(c, 0.1, 0.1), hz, hz * 0.01) << int(w) << " at " << hz;
            double mean = 0;
            // Skips the first 0.1 s and averages the next 0.2 s. That span holds whole cycles at
            // each tested pitch (22, 88 and 352), so no partial cycle shifts the mean.
            for (std::size_t i = 4410; i < 4410 * 3; ++i)
                mean += c.samples[i];
            EXPECT_NEAR(mean / (4410 * 2), 0.0, 0.01) << int(w) << " at " << hz;
            EXPECT_LE(an::Peak(c.samples), 0.9f + 1e-6f);
        }
    }
}

TEST(Synth, PitchSweepsGlideExponentiallyAndStepsJump) {
    Layer sweep;
    sweep.wave = Wave::Sine;
    sweep.freq = 2000;
    sweep.freqEnd = 200;
    sweep.sweepTime = 0.4f;
    ClipData c = Synthesize(Held(sweep, 0.6));
    // Halfway through an exponential glide is the geometric mean.
    EXPECT_NEAR(DominantAt(c, 0.19, 0.02), 632, 40);
    // The sweep ended at 0.4 s, so the pitch must now rest at freqEnd.
    EXPECT_NEAR(DominantAt(c, 0.45, 0.1), 200, 4);

    Layer step;
    step.freq = 500;
    // Each step is a time and a ratio to the base frequency. Ratios do not build on each other:
    // the second step gives 500 * 2 = 1000 Hz, not 750 * 2.
    step.steps = {{0.1f, 1.5f}, {0.2f, 2.0f}};
    c = Synthesize(Held(step, 0.3));
    EXPECT_NEAR(DominantAt(c, 0.02, 0.06), 500, 5);
    EXPECT_NEAR(DominantAt(c, 0.12, 0.06), 750, 7);
    EXPECT_NEAR(DominantAt(c, 0.22, 0.06), 1000, 10);
}

TEST(Synth, FiltersKeepTheirBand) {
    struct Case {
        FilterType type;
        float cutoff, q;
        double lo, hi, minShare;
    } cases[] = {
        {FilterType::LowPass, 800, 0.707f, 0, 1200, 0.9},
        {FilterType::HighPass, 6000, 0.707f, 4000, 22050, 0.9},
        {FilterType::BandPass, 2000, 4, 1500, 2700, 0.6},
        {FilterType::None, 0, 0.707f, 0, 1200, 0.0},
    };
    // Each row filters white noise and asks how much of the energy falls between lo and hi.
    for (const auto& k : cases) {
        Layer l;
        l.wave = Wave::Noise;
        l.filter.type = k.type;
        l.filter.cutoff = k.cutoff;
        l.filter.q = k.q;
        ClipData c = Synthesize(Held(l, 0.5));
        const double share = an::BandShare(c.samples, kRate, k.lo, k.hi);
        EXPECT_GE(share, k.minShare) << int(k.type);
        // The unfiltered row is the control. Its band is 1200 of 22050 Hz, about 5% of the energy,
        // so the high shares above must come from the filters and not from the measurement.
        if (k.type == FilterType::None) {
            EXPECT_LT(share, 0.1); // white noise spreads evenly
        }
    }
}

TEST(Synth, SameParametersGiveTheSameSamples) {
    Layer noise;
    noise.wave = Wave::Noise;
    SoundSpec a = Held(noise, 0.1), b = a, other = a;
    // The name is the only difference between the two specs, so the noise has to depend on it.
    // Renaming a sound therefore changes its noise samples.
    other.name = "other";
    EXPECT_EQ(Synthesize(a).samples, Synthesize(b).samples);
    EXPECT_NE(Synthesize(a).samples, Synthesize(other).samples);
}

TEST(Synth, EchoRepeatsFadeByTheFeedback) {
    std::vector<float> x(kRate, 0.0f);
    // A single unit impulse makes each repeat readable as one sample. At 0.1 s and 44100 Hz the
    // repeats are 4410 samples apart.
    x[0] = 1;
    Echo e{0.1f, 0.5f, 1, 0};
    EchoWet(e, kRate, x.data(), nullptr, x.size(), false);
    // The buffer is replaced by the repeats alone, so the dry impulse has to be gone.
    EXPECT_FLOAT_EQ(x[0], 0);
    for (int k = 1; k <= 4; ++k)
        EXPECT_NEAR(x[4410 * k], std::pow(0.5, k - 1), 1e-6) << k;
    // The first repeat comes at full strength, and about 9.97 more halvings bring it down to
    // 0.001. The tail is therefore 0.1 * 10.97, roughly 1.1 s.
    EXPECT_NEAR(EchoTail(e), 0.1 * (std::log(0.001) / std::log(0.5) + 1), 1e-6);

    // In a loop the repeats of a hit near the end come back at the start.
    std::vector<float> l(kRate, 0.0f), r(kRate, 0.0f);
    // The hit sits 2205 samples before the end. One delay of 4410 samples carries it past the end
    // to index 2205 of the same buffer.
    l[kRate - 2205] = r[kRate - 2205] = 1;
    EchoWet(e, kRate, l.data(), r.data(), l.size(), true);
    EXPECT_NEAR(l[2205], 1.0, 1e-6);        // first repeat, entering on the left
    EXPECT_NEAR(r[2205 + 4410], 0.5, 1e-6); // then it crosses over
}

TEST(SynthParse, ReportsTheFieldAtFault) {
    struct Case {
        const char* text;
        const char* fragment;
    } cases[] = {
        {R"({"name":"a"})", "a.layers: needs a list"},
        {R"({"name":"a","layers":[]})", "a.layers: needs a list"},
        {R"({"name":"a","layers":[{"wave":"organ"}]})",
         "a.layers[0].wave: unknown name \"organ\" (expected one of: sine,"},
        {R"({"name":"a","layers":[{"freq":"high"}]})", "a.layers[0].freq: expected a number, not a text"},
        {R"({"name":"a","layers":[{"freq":-5}]})", "a.layers[0].freq: must be between 0 and 40000"},
        {R"({"name":"a","layers":[{"env":{"sustain":2}}]})",
         "a.layers[0].env.sustain: must be between 0 and 1"},
        {R"({"name":"a","layers":[{"filter":{"type":"comb"}}]})",
         "a.layers[0].filter.type: unknown name \"comb\" (expected one of: lowpass,"},
        {R"({"name":"a","layers":[{"unison":2.5}]})",
         "a.layers[0].unison: expected a whole number, not a fraction"},
        {R"({"name":"a","layers":[{}],"echo":{"feedback":1.5}})",
         "a.echo.feedback: must be between 0 and 0.95"},
        {R"({"name":"a","layers":[{"steps":[{"at":"soon"}]}]})",
         "a.layers[0].steps[0].at: expected a number, not a text"},
        {R"([1,2])", "sound: needs an object"},
    };
    // The fragment may sit anywhere in the message, which lets rows with a list of accepted names
    // quote just its beginning. Paths start with the sound's name, or with "sound" when the input
    // is not an object and has none.
    for (const auto& c : cases) {
        SoundSpec s;
        std::string error;
        EXPECT_FALSE(ParseSound(json::parse(c.text), s, &error)) << c.text;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.text << " -> " << error;
    }
    SoundSpec s;
    std::string error;
    std::vector<std::string> warnings;
    // Misspelt members do not fail the parse. They are reported as warnings, those inside the
    // layers before those of the sound itself, and the valid members still take effect.
    EXPECT_TRUE(ParseSound(json::parse(R"({"name":"a","layers":[{"wave":"saw","fequency":3}],"pitch":1})"), s,
                           &error, &warnings));
    EXPECT_EQ(warnings,
              (std::vector<std::string>{"a.layers[0].fequency: unknown member", "a.pitch: unknown member"}));
    EXPECT_EQ(s.layers.at(0).wave, Wave::Saw);
}

TEST(Pattern, ReadsNotesChordsHitsRestsAndTies) {
    struct Note {
        const char* name;
        int midi; // -1: not a note
    } notes[] = {{"A4", 69}, {"C4", 60}, {"C#3", 49}, {"Eb2", 39}, {"B-1", 11}, {"G9", 127},
                 {"H2", -1}, {"A", -1},  {"A10", -1}, {"Ax4", -1}, {"c4", -1}};
    // A note is 12 * (octave + 1) plus its place in the octave, so Eb2 is 36 + 4 - 1 = 39. Letters
    // must be upper case, and A10 is refused because it would be 141, above the top note 127.
    for (const auto& n : notes) {
        int m = -5;
        EXPECT_EQ(ParseNoteName(n.name, m), n.midi >= 0) << n.name;
        if (n.midi >= 0) {
            EXPECT_EQ(m, n.midi) << n.name;
        }
    }
    std::vector<PatternStep> p;
    std::string error;
    // The text gives five steps: a chord, a tie, a rest, a hit and a note. The bar line is for
    // reading only and takes no step. An unpitched hit is stored as note -1, which keeps it apart
    // from a rest, whose note list is empty.
    ASSERT_TRUE(ParsePattern("A3+C4+E4 - | . x:0.5 D5:1.5", p, &error)) << error;
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(p[0].notes, (std::vector<int>{57, 60, 64}));
    EXPECT_TRUE(p[1].tie);
    EXPECT_TRUE(p[2].notes.empty());
    EXPECT_EQ(p[3].notes, std::vector<int>{-1});
    EXPECT_FLOAT_EQ(p[3].velocity, 0.5f);
    EXPECT_FLOAT_EQ(p[4].velocity, 1.5f);
    for (const char* bad : {"A4 Q3", "x:loud", "x:9", "", "A4+"})
        EXPECT_FALSE(ParsePattern(bad, p, &error)) << bad;
}

// At 120 bpm a beat lasts 0.5 s and a step 0.25 s. Each bar has 8 steps, so the "up" and "beat"
// patterns fill one bar of 2 s and the loop lasts 4 s. Expected times in the tests below follow
// from these numbers.
json SmallSong() {
    return json::parse(R"({
      "kind": "music", "name": "Small", "bpm": 120, "bars": 2, "beatsPerBar": 4, "stepsPerBeat": 2,
      "instruments": {
        "tone": {"layers": [{"wave": "sine", "env": {"attack": 0.01, "decay": 0.1, "sustain": 0.8, "release": 0.5}}]},
        "hit": {"pitched": false, "layers": [{"wave": "noise", "env": {"attack": 0.001, "decay": 0.05}}]}
      },
      "patterns": {"up": "A4 - - . C5 . . E5", "beat": "x . x . x . x ."},
      "tracks": [{"instrument": "tone", "sequence": ["up", "up+12"]}, {"instrument": "hit", "sequence": ["beat", "."]}]
    })");
}

TEST(Music, LaysOutSequencesTransposedTiedAndCycled) {
    MusicSpec m;
    std::string error;
    ASSERT_TRUE(ParseMusic(SmallSong(), m, &error)) << error;
    EXPECT_DOUBLE_EQ(m.LoopSeconds(), 4.0);
    std::vector<NoteEvent> notes;
    ASSERT_TRUE(LayOut(m, notes, &error));
    std::vector<std::tuple<int, int, double, double>> tone, hits;
    for (const auto& n : notes)
        (n.track == 0 ? tone : hits).push_back({n.note, n.track, n.start, n.length});
    // A4 is tied over two further steps and lasts 3 * 0.25 = 0.75 s. The second bar repeats the
    // pattern 2 s later and 12 semitones higher.
    EXPECT_EQ(tone, (std::vector<std::tuple<int, int, double, double>>{{69, 0, 0.0, 0.75},
                                                                       {72, 0, 1.0, 0.25},
                                                                       {76, 0, 1.75, 0.25},
                                                                       {81, 0, 2.0, 0.75},
                                                                       {84, 0, 3.0, 0.25},
                                                                       {88, 0, 3.75, 0.25}}));
    ASSERT_EQ(hits.size(), 4u); // the second bar is a rest
    EXPECT_DOUBLE_EQ(std::get<2>(hits.back()), 1.5);

    json bad = SmallSong();
    bad["tracks"][0]["sequence"] = {"up", "down"};
    EXPECT_FALSE(ParseMusic(bad, m, &error));
    EXPECT_NE(error.find("unknown pattern 'down'"), std::string::npos) << error;
    bad = SmallSong();
    bad["tracks"][1]["instrument"] = "drums";
    EXPECT_FALSE(ParseMusic(bad, m, &error));
    EXPECT_NE(error.find("unknown instrument 'drums'"), std::string::npos) << error;

    // Transposing past the note range pins every note to its end, however large the number.
    for (auto [entry, expected] : {std::pair{"up+60", 127},
                                   {"up+2147483647", 127},
                                   {"up+99999999999", 127},
                                   {"up-2147483648", 0},
                                   {"up-99999999999", 0}}) {
        // The lowest note of the pattern is A4, and 69 + 60 = 129, so even the smallest upward
        // shift here takes each note past 127. The larger numbers do not fit an int and must still
        // pin instead of wrapping round.
        json song = SmallSong();
        song["tracks"][0]["sequence"] = {entry};
        ASSERT_TRUE(ParseMusic(song, m, &error)) << entry << ": " << error;
        ASSERT_TRUE(LayOut(m, notes, &error));
        for (const auto& n : notes) {
            if (n.track != 0) continue;
            EXPECT_EQ(n.note, expected) << entry;
        }
    }
}

TEST(Music, LoopsJoinWithoutASeam) {
    json song = SmallSong();
    // the last note rings on past the end of the loop, and an echo repeats everything
    song["patterns"]["up"] = "A4 . . . . . . E5";
    song["echo"] = {{"time", 0.3}, {"feedback", 0.5}, {"mix", 0.5}};
    for (auto& t : song["tracks"])
        t["gain"] = 1;
    song["instruments"]["tone"]["echoSend"] = 0.5;
    MusicSpec m;
    std::string error;
    ASSERT_TRUE(ParseMusic(song, m, &error)) << error;
    ClipData c = RenderMusic(m);
    ASSERT_EQ(c.channels, 2);
    ASSERT_EQ(c.Frames(), std::size_t(4 * kRate));
    // The E5's release and the echo's repeats are heard at the start, before the first note has risen.
    auto mono = an::Mono(c);
    EXPECT_GT(an::Rms(mono, 0, 200), 0.01f);
    for (std::size_t ch = 0; ch < 2; ++ch)
        EXPECT_LE(
            an::JoinStep(c.samples, 2, ch),
            1.5f * an::LargestStep(
                       std::vector<float>(c.samples.begin() + 2 * 1000, c.samples.begin() + 2 * 3000), 2, ch))
            << ch;
    // Rendering the same spec again must give identical samples, noise included.
    EXPECT_EQ(RenderMusic(m).samples, c.samples);
}

TEST(Music, DuckedInstrumentsDipOnEachHit) {
    json song = SmallSong();
    song["patterns"]["up"] = "A3 - - - - - - -";
    song["instruments"]["tone"]["duck"] = 0.8;
    song["instruments"]["tone"]["duckRelease"] = 0.1;
    song["duckBy"] = "hit";
    song["tracks"] = json::array({{{"instrument", "tone"}, {"sequence", {"up"}}}});
    // The hits are mixed at zero gain but must still trigger the duck, so the measured signal is
    // the tone alone.
    song["tracks"].push_back({{"instrument", "hit"}, {"sequence", {"beat"}}, {"gain", 0}});
    song["peak"] = 0;
    MusicSpec m;
    std::string error;
    ASSERT_TRUE(ParseMusic(song, m, &error)) << error;
    auto mono = an::Mono(RenderMusic(m));
    auto level = [&](double t) {
        return an::Rms(mono, std::size_t(t * kRate), std::size_t((t + 0.02) * kRate));
    };
    // hits every 0.5 s: just after one the tone is pushed down, just before the next it has come back
    EXPECT_LT(level(0.51), 0.35f * level(0.95));
    EXPECT_LT(level(1.01), 0.35f * level(1.45));
}

} // namespace

// Runs that play no sound keep music as its length only: the same frames as the rendered loop, no samples.
TEST(Music, SilentMusicHasTheRenderedLength) {
    MusicSpec m;
    std::string error;
    ASSERT_TRUE(ParseMusic(SmallSong(), m, &error)) << error;
    // The silent clip has no samples to count, so it must carry its frame count by itself.
    const ClipData full = RenderMusic(m, &error), silent = SilentMusic(m, &error);
    EXPECT_TRUE(silent.samples.empty());
    EXPECT_EQ(silent.Frames(), full.Frames());
    EXPECT_EQ(silent.channels, full.channels);
    EXPECT_GT(silent.Frames(), 0u);
}

// A silent sound is never shorter than the made one (its inaudible tail is not cut); a loop is exactly as long.
TEST(Synth, SilentSoundsKeepTheirLength) {
    for (const char* text : {R"({"name":"ping","layers":[{"wave":"sine","env":{"attack":0.01,"decay":0.2}}]})",
                             R"({"name":"hum","loop":true,"loopLength":0.5,"layers":[{"wave":"saw"}]})"}) {
        SoundSpec s;
        std::string error;
        ASSERT_TRUE(ParseSound(json::parse(text), s, &error)) << error;
        const ClipData made = Synthesize(s), silent = SilentSound(s);
        EXPECT_TRUE(silent.samples.empty()) << text;
        if (s.loop) EXPECT_EQ(silent.Frames(), made.Frames()) << text;
        else EXPECT_GE(silent.Frames(), made.Frames()) << text;
        // The uncut tail may make the silent clip longer, but by less than one second of frames.
        EXPECT_LT(silent.Frames(), made.Frames() + std::size_t(made.sampleRate)) << text;
    }
}
