/*
 * Folds values byte by byte into one 64-bit state, so the result depends on the order of the calls
 * as well as on the values.
 */
#pragma once
// FNV-1a 64; feeds the run digest that checks determinism.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class Hasher {
public:
    void Bytes(const void* data, std::size_t n) {
        auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h_ ^= p[i];
            h_ *= 0x100000001b3ULL;
        }
    }
    Hasher& Add(std::string_view s) {
        // The length goes in first so that neighbouring strings keep their boundary: "ab", "c" and
        // "a", "bc" feed different bytes.
        Add(static_cast<std::uint64_t>(s.size()));
        Bytes(s.data(), s.size());
        return *this;
    }
    Hasher& Add(const std::string& s) { return Add(std::string_view(s)); }
    // Without this overload a literal would pick the bool one, since pointer to bool is a standard
    // conversion and string_view a user-defined one.
    Hasher& Add(const char* s) { return Add(std::string_view(s)); }
    Hasher& Add(bool b) { return Add(static_cast<std::uint64_t>(b)); }
    // Going through uint32 avoids sign extension: -1 is hashed as 0x00000000FFFFFFFF, unlike an
    // int64 -1.
    Hasher& Add(std::int32_t v) { return Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(v))); }
    Hasher& Add(std::uint32_t v) { return Add(static_cast<std::uint64_t>(v)); }
    Hasher& Add(std::int64_t v) { return Add(static_cast<std::uint64_t>(v)); }
    Hasher& Add(std::uint64_t v) {
        Bytes(&v, sizeof v);
        return *this;
    }
    // -0 and 0 hash the same
    Hasher& Add(float f) { return Add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(f == 0 ? 0.0f : f))); }
    Hasher& Add(double d) { return Add(std::bit_cast<std::uint64_t>(d == 0 ? 0.0 : d)); }
    Hasher& Add(Vec2 v) { return Add(v.x).Add(v.y); }
    Hasher& Add(Vec3 v) { return Add(v.x).Add(v.y).Add(v.z); }
    Hasher& Add(Quat q) { return Add(q.x).Add(q.y).Add(q.z).Add(q.w); }
    std::uint64_t Value() const { return h_; }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

} // namespace engine
