#pragma once
// 16-bit PCM WAV files of clips, for listening to synthesized sounds outside the game.
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

// The file's bytes: RIFF header and samples (dithered to 16 bits, clamped to full scale).
std::string EncodeWav(const ClipData& clip);

} // namespace engine
