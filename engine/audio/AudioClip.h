#pragma once
// A sound the game can play: sample data (mono or stereo float frames) with a name. Clip data is immutable
// once made and shared with the audio thread, so a clip can be dropped while it still plays.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

struct ClipData {
    int sampleRate = 44100;
    int channels = 1; // 1 or 2, interleaved
    std::vector<float> samples;
    // Length of a clip kept without its samples (runs that play no sound): it plays as silence for as long.
    std::size_t silentFrames = 0;

    std::size_t Frames() const {
        if (samples.empty()) return silentFrames;
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    double Seconds() const { return sampleRate > 0 ? double(Frames()) / sampleRate : 0.0; }
};

// An asset object: components keep Ref<AudioClip>, and operations take clips as object arguments.
class AudioClip final : public Object {
public:
    AudioClip(std::string name, std::shared_ptr<const ClipData> data);
    ~AudioClip() override;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    static std::shared_ptr<AudioClip> Make(std::string name, ClipData data);

    const std::string& Name() const { return name_; }
    const std::shared_ptr<const ClipData>& Data() const { return data_; }
    double Length() const { return data_ ? data_->Seconds() : 0.0; }
    std::size_t Frames() const { return data_ ? data_->Frames() : 0; }
    int SampleRate() const { return data_ ? data_->sampleRate : 0; }
    int Channels() const { return data_ ? data_->channels : 0; }

private:
    std::string name_;
    std::shared_ptr<const ClipData> data_;
};

} // namespace engine
