/*
 * Builds a complete WAV file in a string: a 44-byte header written field by field, low byte first,
 * then every float sample dithered, clamped and stored as 16 bits.
 */
#include "engine/audio/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {
void Put16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
} // namespace

std::string EncodeWav(const ClipData& clip) {
    const std::uint32_t channels = static_cast<std::uint32_t>(std::clamp(clip.channels, 1, 2));
    const std::uint32_t rate = static_cast<std::uint32_t>(clip.sampleRate);
    const std::uint32_t bytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    std::string s;
    s.reserve(44 + bytes);
    s += "RIFF";
    // The RIFF size leaves out the tag and this field itself, 8 bytes together, so 44 + bytes
    // becomes 36 + bytes.
    Put32(s, 36 + bytes);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1); // PCM
    Put16(s, static_cast<std::uint16_t>(channels));
    Put32(s, rate);
    Put32(s, rate * channels * 2);
    Put16(s, static_cast<std::uint16_t>(channels * 2));
    Put16(s, 16);
    s += "data";
    Put32(s, bytes);
    // Triangular dither from a fixed sequence keeps quiet tails smooth and the file the same every time.
    std::uint32_t r = 22222;
    auto rnd = [&r] {
        r = r * 1664525u + 1013904223u;
        // 24 bits fit a float exactly, so the result stays in [0, 1) and cannot round up to 1.
        return float(r >> 8) / 16777216.0f;
    };
    for (float v : clip.samples) {
        const float d = rnd() - rnd();
        // Dither can push a full-scale sample out of range: 1.0 with d = 0.6 rounds to 32768,
        // which the second clamp brings back to 32767.
        const long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f + d);
        Put16(s, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(q, -32768L, 32767L))));
    }
    return s;
}

} // namespace engine
