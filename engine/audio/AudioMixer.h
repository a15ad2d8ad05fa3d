#pragma once
// The game's master mixer: exposed levels in decibels for the groups "music" and "sounds" and for "master".
// 0 dB is unity; -80 dB or lower (and minus infinity, which 20*log(0) gives) is silence; levels above
// +20 dB are held at +20 so a bad setting cannot blast the speakers.
#include <array>
#include <string_view>

#include "engine/audio/VoiceMixer.h"

namespace engine {

class AudioMixer {
public:
    explicit AudioMixer(VoiceMixer& voices)
        : voices_(voices) {}

    // False (with a log line) for a name the mixer does not expose, or for a level that is not a number;
    // the level is then unchanged.
    bool SetFloat(std::string_view name, float decibels);
    bool GetFloat(std::string_view name, float& decibels) const;
    // Back to 0 dB.
    bool ClearFloat(std::string_view name) { return SetFloat(name, 0.0f); }

    static float DecibelsToGain(float decibels);
    static float GainToDecibels(float gain);
    static constexpr float kSilenceDecibels = -80.0f;
    static constexpr float kMaxDecibels = 20.0f;

private:
    int Index(std::string_view name) const;
    void Apply(int index);

    VoiceMixer& voices_;
    std::array<float, 3> levels_{0, 0, 0}; // music, sounds, master
};

} // namespace engine
