#pragma once
// The game's sound service: the channels, the master mixer and the device they play on. One per process, made
// on first use with the null device; the window front end switches to a sound card with UseDevice. Every
// world that has audio sources pumps it once a frame (at the end of the frame, on real time).
#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/VoiceMixer.h"

namespace engine {

class World;

class Audio {
public:
    static Audio& Get();

    // Moves the sound to `device`: every voice stops, the old device closes. When the new one cannot open,
    // the null device takes over (logged) and false is returned.
    bool UseDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& Device() { return *device_; }
    // The null device in use, or nullptr when a sound card plays.
    NullAudioDevice* Null() { return dynamic_cast<NullAudioDevice*>(device_.get()); }

    VoiceMixer& Voices() { return voices_; }
    AudioMixer& Mixer() { return mixer_; }

    // Pumps the device and takes the audio thread's news. Worlds call it through Attach.
    void Pump(double realDelta);
    // Makes `world` pump this service once a frame; only the world that is running pumps.
    void Attach(World& world);
    // Seconds of real time pumped so far.
    double Clock() const { return clock_; }

    void Record(const PlayRecord& r) { device_->Played(r); }

    // Stops every voice, returns the levels to 0 dB and puts a fresh null device in; for tests.
    void Reset();

    ~Audio();

private:
    Audio();
    VoiceMixer voices_;
    AudioMixer mixer_;
    std::unique_ptr<AudioDevice> device_;
    double clock_ = 0;
};

} // namespace engine
