/*
 * Ties a clip's lifetime to its object table entry, and Make moves the sample data into shared,
 * constant storage without copying the samples.
 */
#include "engine/audio/AudioClip.h"

namespace engine {

AudioClip::AudioClip(std::string name, std::shared_ptr<const ClipData> data)
    : name_(std::move(name))
    , data_(std::move(data)) {
    ObjectTable::Register(*this);
}

AudioClip::~AudioClip() {
    ObjectTable::Release(Id());
}

std::shared_ptr<AudioClip> AudioClip::Make(std::string name, ClipData data) {
    return std::make_shared<AudioClip>(std::move(name), std::make_shared<const ClipData>(std::move(data)));
}

} // namespace engine
