/*
 * Drives the voice mixer without a sound card, by calling Render as an audio thread would and
 * reading the interleaved stereo output. Constant clips make levels and fades readable, and a ramp
 * clip makes the playing position readable. Control calls such as Play, Stop and SetGain belong to
 * the main thread, Render does the audio work, and Poll then brings its results back to the main
 * thread. Most tests run these in turn on one thread, and the last one runs Render on a second
 * thread. Level tests first render a few blocks so that the gain ramps have settled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/VoiceMixer.h"

namespace {

using engine::AudioGroup;
using engine::ClipData;
using engine::VoiceMixer;
using engine::VoiceStart;

// Tests keep their own pointer to the clip where they need its use count, which shows whether the
// mixer still holds it.
std::shared_ptr<const ClipData> Constant(float value, std::size_t frames, int rate = 48000) {
    auto c = std::make_shared<ClipData>();
    c->sampleRate = rate;
    c->samples.assign(frames, value);
    return c;
}

// Frame k holds k / frames / 2 (below the soft-clip knee): positions can be read back from the output.
std::shared_ptr<const ClipData> Ramp(std::size_t frames, int rate = 48000) {
    auto c = std::make_shared<ClipData>();
    c->sampleRate = rate;
    for (std::size_t k = 0; k < frames; ++k)
        c->samples.push_back(0.5f * float(k) / float(frames));
    return c;
}

// Polls after each render, so finished voices are already accounted for when a test looks at the
// mixer. The result holds two floats per frame: left at 2 * i, right at 2 * i + 1.
std::vector<float> Render(VoiceMixer& m, int frames) {
    std::vector<float> out(std::size_t(frames) * 2);
    m.Render(out.data(), frames);
    m.Poll();
    return out;
}

TEST(VoiceMixer, LevelsFollowVoiceGroupAndMasterInDecibels) {
    struct Case {
        AudioGroup group;
        float voiceGain, musicDb, soundsDb, masterDb;
        float expected;
    } cases[] = {
        {AudioGroup::Sounds, 1, 0, 0, 0, 0.5f},
        {AudioGroup::Sounds, 0.5f, 0, 0, 0, 0.25f},
        {AudioGroup::Sounds, 1, -80, -6.0206f, 0, 0.25f},
        {AudioGroup::Music, 1, -6.0206f, -80, 0, 0.25f},
        // the settings page's law: 20 * ln(0.5) dB on the music slider
        {AudioGroup::Music, 1, 20 * std::log(0.5f), 0, 0, 0.5f * std::pow(10.0f, std::log(0.5f))},
        {AudioGroup::Music, 1, 20 * std::log(0.0f), 0, 0, 0},
        {AudioGroup::Sounds, 1, 0, -120, 0, 0},
        {AudioGroup::Sounds, 1, 0, 0, -6.0206f, 0.25f},
    };
    // -6.0206 dB is a factor of one half, so the 0.5 clip comes out at 0.25. Rows that put the
    // other group at -80 dB show that a group's level does not leak into its neighbour. A slider
    // at zero gives a level of minus infinity, which has to be accepted and mean silence.
    for (const auto& c : cases) {
        VoiceMixer m(32, 48000);
        engine::AudioMixer levels(m);
        levels.SetFloat("music", c.musicDb);
        levels.SetFloat("sounds", c.soundsDb);
        levels.SetFloat("master", c.masterDb);
        VoiceStart s{Constant(0.5f, 48000), c.group, c.voiceGain};
        m.Play(s);
        Render(m, 1024); // let the gain ramps settle
        auto out = Render(m, 64);
        EXPECT_NEAR(out[10], c.expected, 1e-4f) << int(c.group) << " " << c.musicDb << " " << c.soundsDb;
        EXPECT_FLOAT_EQ(out[10], out[11]); // a mono clip feeds both sides
    }
}

TEST(VoiceMixer, RejectsUnknownLevelsAndNotANumber) {
    VoiceMixer m(32);
    engine::AudioMixer levels(m);
    float db = 1;
    EXPECT_TRUE(levels.SetFloat("music", -10));
    // A refused value must leave the earlier level of -10 in place.
    EXPECT_FALSE(levels.SetFloat("music", NAN));
    EXPECT_TRUE(levels.GetFloat("music", db));
    EXPECT_FLOAT_EQ(db, -10);
    EXPECT_FALSE(levels.SetFloat("voices", 0));
    EXPECT_FALSE(levels.GetFloat("voices", db));
    EXPECT_TRUE(levels.SetFloat("sounds", 40)); // held at the ceiling
    EXPECT_TRUE(levels.GetFloat("sounds", db));
    EXPECT_FLOAT_EQ(db, engine::AudioMixer::kMaxDecibels);
    // The gain of 10 is the ceiling of 20 dB, since 10^(20 / 20) = 10.
    EXPECT_FLOAT_EQ(m.GroupGain(AudioGroup::Sounds), 10.0f);
}

TEST(VoiceMixer, PitchAndRateSetHowLongAVoiceLasts) {
    struct Case {
        int clipRate, outRate;
        float pitch;
        int expectedFrames;
    } cases[] = {
        {48000, 48000, 1, 4800},    {48000, 48000, 2, 2400},
        {48000, 48000, 0.5f, 9600}, {44100, 48000, 1, 5225}, // 4800 clip frames at 44.1 kHz last 0.1088 s
        {48000, 44100, 1, 4410},
    };
    // A voice lasts clip frames * output rate / (clip rate * pitch). For 4800 frames at 44100 Hz
    // played at 48000 Hz that is 4800 * 48000 / 44100, about 5225.
    for (const auto& c : cases) {
        VoiceMixer m(32, c.outRate);
        auto id = m.Play({Constant(0.5f, 4800, c.clipRate), AudioGroup::Sounds, 1, c.pitch});
        int frames = 0;
        // Advances one frame at a time to count the exact length. Render accepts a null buffer and
        // still moves the voices on. The limit ends the test if a voice never finishes.
        while (m.IsPlaying(id) && frames < 100000) {
            m.Render(nullptr, 1);
            m.Poll();
            ++frames;
        }
        EXPECT_NEAR(frames, c.expectedFrames, 2) << c.clipRate << "->" << c.outRate << " x" << c.pitch;
    }
}

TEST(VoiceMixer, LoopsWrapAndSeeksMoveThePosition) {
    VoiceMixer m(32, 48000);
    auto clip = Ramp(1000);
    auto id = m.Play({clip, AudioGroup::Music, 1, 1, true});
    auto out = Render(m, 2500);
    EXPECT_TRUE(m.IsPlaying(id));
    // 2500 frames through a clip of 1000 are two full passes and 500 frames of the third.
    EXPECT_NEAR(m.Position(id), 500, 1e-6);
    // the join: frame 999 then frame 0 again
    EXPECT_NEAR(out[2 * 1999], 0.4995f, 1e-4f);
    EXPECT_NEAR(out[2 * 2000], 0.0f, 1e-4f);

    m.Seek(id, 250);
    EXPECT_DOUBLE_EQ(m.Position(id), 250); // known at once, before the audio thread has it
    out = Render(m, 100);
    EXPECT_NEAR(m.Position(id), 350, 1e-6);
    EXPECT_NEAR(out[0], 0.125f, 1e-4f);

    m.SetLoop(id, false);
    // The voice stands at 350, so 700 more frames pass the end at 1000. With looping switched off
    // it ends there instead of wrapping.
    Render(m, 700);
    EXPECT_FALSE(m.IsPlaying(id));
}

TEST(VoiceMixer, StoppingFadesInsteadOfClicking) {
    // Devices ask for blocks of any size; the fade must run on smoothly across them.
    for (int block : {512, 100, 64, 32, 1}) {
        VoiceMixer m(32, 48000);
        auto id = m.Play({Constant(0.5f, 48000)});
        Render(m, 512);
        m.Stop(id);
        // To the main thread the voice has stopped at once, although its fade is still to be
        // rendered.
        EXPECT_FALSE(m.IsPlaying(id));
        std::vector<float> out;
        for (int done = 0; done < 512; done += block) {
            // The last block is cut short so that each size covers exactly 512 frames; blocks of
            // 100 end with one of 12.
            auto part = Render(m, std::min(block, 512 - done));
            out.insert(out.end(), part.begin(), part.end());
        }
        float worst = 0;
        float prev = 0.5f;
        for (int i = 0; i < 512; ++i) {
            // Tracks the largest jump between neighbouring frames, starting from the 0.5 heard
            // before the stop. A hard cut would show as 0.5, while the limit of 0.01 forces the
            // fade over at least 50 frames.
            worst = std::max(worst, std::fabs(out[2 * i] - prev));
            prev = out[2 * i];
        }
        EXPECT_LT(worst, 0.01f) << block;
        EXPECT_EQ(out[2 * 511], 0.0f) << block;
    }
}

TEST(VoiceMixer, GainChangesGlide) {
    VoiceMixer m(32, 48000);
    auto id = m.Play({Constant(0.5f, 48000)});
    Render(m, 512);
    m.SetGain(id, 0);
    auto out = Render(m, 512);
    float worst = 0, prev = 0.5f;
    for (int i = 0; i < 512; ++i) {
        worst = std::max(worst, std::fabs(out[2 * i] - prev));
        prev = out[2 * i];
    }
    EXPECT_LT(worst, 0.01f);
    EXPECT_NEAR(out[2 * 511], 0.0f, 1e-6f);
    EXPECT_TRUE(m.IsPlaying(id)); // silent is not stopped
}

TEST(VoiceMixer, BusyChannelsGiveWayOnlyForOneShots) {
    VoiceMixer m(32, 48000);
    auto clip = Constant(0.01f, 48000);
    std::vector<engine::VoiceId> ids;
    // Fills all 32 channels with one-shots, so the next Play has to take one over.
    for (int i = 0; i < 32; ++i)
        ids.push_back(m.Play({clip}));
    EXPECT_EQ(m.PlayingCount(), 32);
    auto newest = m.Play({clip});
    EXPECT_NE(newest, 0u);
    EXPECT_FALSE(m.IsPlaying(ids[0])) << "the oldest one-shot makes room";
    EXPECT_TRUE(m.IsPlaying(ids[1]));
    EXPECT_EQ(m.PlayingCount(), 32);

    m.StopAll();
    // Sixteen music loops and sixteen looping sounds ask for all 32 channels. A further one-shot
    // finds none it may replace and gets 0, the id that stands for no voice.
    for (int i = 0; i < 16; ++i)
        m.Play({clip, AudioGroup::Music, 1, 1, true});
    for (int i = 0; i < 16; ++i)
        m.Play({clip, AudioGroup::Sounds, 1, 1, true});
    EXPECT_EQ(m.Play({clip}), 0u) << "music and loops are never cut for a one-shot";
}

TEST(VoiceMixer, ClipDataIsLetGoOnceTheAudioThreadIsDone) {
    VoiceMixer m(32, 48000);
    auto ended = Constant(0.1f, 100);
    auto stopped = Constant(0.1f, 48000);
    auto a = m.Play({ended});
    auto b = m.Play({stopped});
    std::vector<engine::VoiceId> finished;
    // Finished voices are reported on the main thread, so the handler can write to a plain vector.
    m.FinishedEvent().Add([&](engine::VoiceId id) { finished.push_back(id); });
    Render(m, 256);
    // The 100-frame clip ended within the 256 rendered frames, and the poll dropped the mixer's
    // reference. Only the test's own pointer is left.
    EXPECT_EQ(ended.use_count(), 1);
    EXPECT_EQ(finished, std::vector<engine::VoiceId>{a});
    m.Stop(b);
    // Polling alone must not free the clip, because no render has run since Stop and the audio
    // thread still needs the samples for the fade.
    m.Poll();
    EXPECT_GT(stopped.use_count(), 1) << "still fading on the audio thread";
    Render(m, 256);
    EXPECT_EQ(stopped.use_count(), 1);
}

// The main thread starts, changes and drops voices while another thread renders, as a sound card would.
TEST(VoiceMixer, SurvivesAConcurrentAudioThread) {
    VoiceMixer m(32, 48000);
    std::atomic<bool> run{true};
    std::atomic<long> blocks{0};
    std::thread audio([&] {
        std::vector<float> out(512 * 2);
        while (run.load()) {
            m.Render(out.data(), 512);
            // Many 0.3 voices add up to far more than 1, so this also checks that the output
            // limiting holds under load.
            for (float v : out)
                ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 1.0f);
            blocks.fetch_add(1);
        }
    });
    std::vector<engine::VoiceId> live;
    for (int i = 0; i < 4000; ++i) {
        // each clip is dropped by the main thread at once: only the mixer keeps it alive
        auto id = m.Play({Constant(0.3f, 200 + (i * 37) % 3000), AudioGroup(i % 2), 1, 0.5f + (i % 7) * 0.3f,
                          i % 11 == 0});
        if (id) live.push_back(id);
        // Voices in this list may have ended by themselves, so the calls below also cover ids that
        // no longer play.
        if (live.size() > 20) {
            m.SetGain(live[i % live.size()], 0.5f);
            m.Seek(live[(i * 3) % live.size()], 50);
            m.Stop(live.front());
            live.erase(live.begin());
        }
        m.Poll();
        (void)m.Position(live.empty() ? 0 : live.back());
    }
    // The main loop can finish before the other thread has done much. Waiting for 8 blocks makes
    // sure it really rendered.
    while (blocks.load() < 8)
        std::this_thread::yield();
    run = false;
    audio.join();
    // The audio thread must be joined first, since this thread now renders the closing fades
    // itself.
    m.StopAll();
    m.Render(nullptr, 1024);
    m.Poll();
    EXPECT_EQ(m.PlayingCount(), 0);
}

} // namespace
