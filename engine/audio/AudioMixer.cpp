/*
 * Keeps three named levels in decibels and passes them to the voice mixer as linear gains.
 * SetFloat finds the slot, caps the level and calls Apply, while GetFloat reads back the stored
 * value, so 30 dB set is 20 dB read.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {
// The order is shared with levels_ and the branches in Apply, so change them together.
constexpr std::string_view kNames[] = {"music", "sounds", "master"};
}

int AudioMixer::Index(std::string_view name) const {
    for (int i = 0; i < 3; ++i)
        if (name == kNames[i]) return i;
    return -1;
}

float AudioMixer::DecibelsToGain(float db) {
    if (std::isnan(db) || db <= kSilenceDecibels) return 0.0f;
    // Amplitude scale: -20 dB gives 0.1 and the 20 dB cap gives 10.
    return std::pow(10.0f, std::min(db, kMaxDecibels) / 20.0f);
}

float AudioMixer::GainToDecibels(float gain) {
    // Written as a negation so that NaN also lands here.
    if (!(gain > 0)) return -INFINITY;
    return 20.0f * std::log10(gain);
}

bool AudioMixer::SetFloat(std::string_view name, float db) {
    const int i = Index(name);
    if (i < 0) {
        log::Warn("audio mixer has no level named '", name, "'");
        return false;
    }
    if (std::isnan(db)) {
        log::Warn("audio mixer level '", name, "' set to a value that is not a number; kept at ", levels_[i],
                  " dB");
        return false;
    }
    levels_[i] = std::min(db, kMaxDecibels);
    Apply(i);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& db) const {
    const int i = Index(name);
    if (i < 0) return false;
    db = levels_[i];
    return true;
}

void AudioMixer::Apply(int i) {
    const float gain = DecibelsToGain(levels_[i]);
    if (i == 0)
        voices_.SetGroupGain(AudioGroup::Music, gain);
    else if (i == 1)
        voices_.SetGroupGain(AudioGroup::Sounds, gain);
    else
        voices_.SetMasterGain(gain);
}

} // namespace engine
