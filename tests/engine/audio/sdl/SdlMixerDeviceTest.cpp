// The SDL2_mixer device end to end, on SDL's file-writing audio driver: what our mix makes is what the
// "sound card" receives.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "engine/audio/Audio.h"
#include "engine/audio/sdl/SdlMixerDevice.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {

using namespace engine;

TEST(SdlMixerDevice, PlaysOurMixThroughTheDevice) {
    const fs::path out = fs::temp_directory_path() / ("skyrend-audio-" + std::to_string(::getpid()) + ".raw");
    fs::remove(out);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "1", 1); // write buffers as fast as possible

    VoiceMixer mixer(32, 44100);
    SdlMixerDevice device({48000, 512});
    LogCapture log;
    if (!device.Open(mixer)) GTEST_SKIP() << "SDL has no file audio driver here";
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(device.SampleRate(), 48000);
    EXPECT_EQ(mixer.OutputRate(), 48000);

    auto clip = std::make_shared<ClipData>();
    clip->sampleRate = 48000;
    clip->samples.assign(48000 * 5, 0.5f);
    const VoiceId id = mixer.Play({clip, AudioGroup::Sounds, 1.0f});
    // Wait for the device to take a quarter second of audio (the position the audio thread reports).
    for (int i = 0; i < 30000 && mixer.Position(id) < 12000; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        mixer.Poll();
    }
    EXPECT_GE(mixer.Position(id), 12000);
    EXPECT_TRUE(mixer.IsPlaying(id));
    device.Close();
    EXPECT_FALSE(device.IsOpen());

    std::ifstream in(out, std::ios::binary);
    std::vector<float> samples;
    float v;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v))
        samples.push_back(v);
    ASSERT_GT(samples.size(), 2u * 12000);
    // The device writes silence until the clip starts, for as long as a busy machine keeps this thread from
    // starting it; from its first frame on, both sides carry the clip's level, without a gap.
    auto atLevel = [&](std::size_t frame) {
        return std::fabs(samples[2 * frame] - 0.5f) < 1e-4f && std::fabs(samples[2 * frame + 1] - 0.5f) < 1e-4f;
    };
    const std::size_t frames = samples.size() / 2;
    std::size_t first = 0;
    while (first < frames && !atLevel(first))
        ++first;
    ASSERT_LT(first, frames) << "the clip never reached the file";
    // all but the last buffer the mixer filled were written before the device closed
    constexpr std::size_t kWritten = 12000 - 512;
    ASSERT_GE(frames - first, kWritten);
    std::size_t level = 0;
    for (std::size_t i = first; i < first + kWritten; ++i)
        level += atLevel(i);
    EXPECT_EQ(level, kWritten);
    fs::remove(out);
}

TEST(SdlMixerDevice, AFailedOpenLeavesTheGameSilentButRunning) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    auto& audio = Audio::Get();
    EXPECT_FALSE(audio.UseDevice(std::make_unique<SdlMixerDevice>()));
    EXPECT_NE(audio.Null(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no sound"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "runs silent"));
}

} // namespace
