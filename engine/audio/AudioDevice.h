#pragma once
// Where the mix goes: a sound card (the SDL2_mixer device) or nowhere (the null device of headless runs).
#include <string>

#include "engine/audio/VoiceMixer.h"

namespace engine {

// One sound started by the game, as devices that record it see it.
struct PlayRecord {
    std::string clip;
    std::string source; // the playing actor's name
    AudioGroup group = AudioGroup::Sounds;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool oneShot = false;
    double time = 0; // seconds of audio clock
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual const char* Name() const = 0;
    // Starts pulling frames from `mixer` (setting its output rate first). False, with a log line, when the
    // device cannot be opened; the mixer is then not touched by this device.
    virtual bool Open(VoiceMixer& mixer) = 0;
    // Stops pulling; after it returns the mixer is no longer rendered by this device.
    virtual void Close() = 0;
    // Once a frame on the main thread with the real time that passed. The null device renders that much.
    virtual void Pump(double /*realDelta*/) {}
    virtual int SampleRate() const = 0;
    virtual void Played(const PlayRecord& /*record*/) {}
};

} // namespace engine
