#pragma once
// The game's synthesized clips by name: each is a parameter set in resources/Sounds/<name>.json (a sound, or
// music when its "kind" is "music"), made the first time it is asked for and kept for the run. A broken or
// missing parameter set is logged once and reads as no clip, which sources play as silence.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/AudioClip.h"

namespace engine {

class SoundBank {
public:
    SoundBank() = delete;

    // The clip, or nullptr when it cannot be made.
    static AudioClip* Get(std::string_view name);
    static std::shared_ptr<AudioClip> Shared(std::string_view name);
    // Names of every parameter set in resources/Sounds, sorted.
    static std::vector<std::string> Names();
    // Makes every clip now; returns how many could be made.
    static int MakeAll();
    // Starts making these clips (all when empty) on worker threads, so the first Get of a long music loop
    // does not stall a frame; Get waits only for a clip still being made.
    static void MakeInBackground(const std::vector<std::string>& names = {});
    // Clips made from now on keep only their length, for runs that play no sound (music loops take a good
    // part of a second to make).
    static void SetSilent(bool silent);
    // Forgets every clip made (tests; a changed resource folder).
    static void Clear();

    // A clip from a parameter set in memory (tools, tests). Nothing, with the reason in *error, when the set
    // is invalid; warnings list fields that were not understood.
    static std::optional<ClipData> Build(const nlohmann::json& params, std::string* error,
                                         std::vector<std::string>* warnings = nullptr);
    static std::optional<ClipData> Build(const nlohmann::json& params, std::string* error,
                                         std::vector<std::string>* warnings, bool silent);

    static constexpr const char* kFolder = "Sounds";
};

} // namespace engine
