/*
 * Turns pumped time into whole frames for the mixer, and logs the sounds started in a bounded list
 * beside running counts per clip.
 */
#include "engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool NullAudioDevice::Open(VoiceMixer& mixer) {
    mixer.SetOutputRate(rate_);
    mixer_ = &mixer;
    pending_ = 0;
    return true;
}

void NullAudioDevice::Pump(double realDelta) {
    // Written as a negation so that NaN is turned away too.
    if (!mixer_ || !(realDelta > 0)) return;
    pending_ += realDelta * rate_;
    const int frames = static_cast<int>(std::floor(pending_));
    if (frames <= 0) return;
    // The fraction carries over: 0.001 s at 44100 Hz is 44.1 frames, so 44 are rendered and 0.1
    // waits.
    pending_ -= frames;
    if (capturing_) {
        const std::size_t at = captured_.size();
        captured_.resize(at + std::size_t(frames) * 2);
        mixer_->Render(captured_.data() + at, frames);
    } else {
        mixer_->Render(nullptr, frames);
    }
}

void NullAudioDevice::Played(const PlayRecord& record) {
    // Dropping half at once makes the costly shift rare: once per 2048 sounds.
    if (records_.size() >= kMaxRecords) records_.erase(records_.begin(), records_.begin() + kMaxRecords / 2);
    if (records_.capacity() < kMaxRecords) records_.reserve(kMaxRecords); // once: steady play never grows it
    records_.push_back(record);
    auto it = counts_.find(record.clip);
    if (it == counts_.end())
        counts_.emplace(record.clip, 1);
    else
        ++it->second;
}

std::size_t NullAudioDevice::Count(std::string_view clip) const {
    auto it = counts_.find(clip);
    return it == counts_.end() ? 0 : it->second;
}

void NullAudioDevice::ClearRecords() {
    records_.clear();
    counts_.clear();
}

} // namespace engine
