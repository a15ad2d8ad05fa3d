#pragma once
// The sound card, through SDL2_mixer. SDL2_mixer opens the device (float stereo, the card's rate) and calls
// our mix from its audio thread through its music hook: our channels need pitch, seeking, exact positions and
// decibel levels, which its own chunk channels do not offer.
#include "engine/audio/AudioDevice.h"

namespace engine {

class SdlMixerDevice final : public AudioDevice {
public:
    struct Options {
        int frequency = 48000;
        int chunkFrames = 1024; // ~21 ms at 48 kHz: low latency without underruns on slow machines
    };
    SdlMixerDevice() = default;
    explicit SdlMixerDevice(Options options)
        : options_(options) {}
    ~SdlMixerDevice() override { Close(); }
    SdlMixerDevice(const SdlMixerDevice&) = delete;
    SdlMixerDevice& operator=(const SdlMixerDevice&) = delete;

    const char* Name() const override { return "SDL2_mixer"; }
    bool Open(VoiceMixer& mixer) override;
    void Close() override;
    int SampleRate() const override { return rate_; }
    bool IsOpen() const { return mixer_ != nullptr; }

private:
    static void Fill(void* self, unsigned char* stream, int bytes);
    Options options_;
    VoiceMixer* mixer_ = nullptr;
    int rate_ = 0;
    bool subsystem_ = false;
};

} // namespace engine
