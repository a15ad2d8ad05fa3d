/*
 * Makes clips from named JSON parameter sets and keeps each under its name, so a sound is made
 * once and then shared. Shared makes a missing clip on the spot, while MakeInBackground loads the
 * parameters and leaves the making to a worker. The worker's result waits in the entry's future
 * until Shared collects it, logs its messages and creates the clip. The table has no lock, so the
 * calls that use it belong on the main thread.
 */
#include "engine/audio/SoundBank.h"

#include <atomic>
#include <future>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/audio/Music.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/platform/Resources.h"

namespace engine {

namespace {

struct Made {
    std::optional<ClipData> data;
    std::string error;
    std::vector<std::string> warnings;
};

struct Entry {
    std::shared_ptr<AudioClip> clip; // null: failed, not tried again
    std::future<Made> pending;       // being made on a worker
};

std::map<std::string, Entry, std::less<>>& Bank() {
    // The object table must outlive the clips registered in it, so it is brought up first.
    static const bool tableReady = [] {
        Object probe;
        ObjectTable::Release(ObjectTable::Register(probe));
        return true;
    }();
    (void)tableReady;
    static std::map<std::string, Entry, std::less<>> bank;
    return bank;
}

// The name becomes part of a resource path, so dots and slashes are refused along with everything
// outside letters, digits, _ and -.
bool IsSafeName(std::string_view name) {
    if (name.empty() || name.size() > 100) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-'))
            return false;
    return true;
}

} // namespace

namespace {
// Atomic because workers read it in MakeFrom while the main thread may set it. Clips already in
// the bank stay as they were made.
std::atomic<bool> g_silent{false};
}

void SoundBank::SetSilent(bool silent) {
    g_silent = silent;
}

std::optional<ClipData> SoundBank::Build(const nlohmann::json& params, std::string* error,
                                         std::vector<std::string>* warnings) {
    return Build(params, error, warnings, false);
}

// Without a kind the parameters are taken as a sound. In silent mode they are still parsed in
// full, so bad ones fail as they would with samples.
std::optional<ClipData> SoundBank::Build(const nlohmann::json& params, std::string* error,
                                         std::vector<std::string>* warnings, bool silent) {
    std::string kind = "sound";
    if (params.is_object() && params.contains("kind")) {
        if (!params["kind"].is_string()) {
            if (error) *error = "kind must be \"sound\" or \"music\"";
            return std::nullopt;
        }
        kind = params["kind"].get<std::string>();
    }
    if (kind == "music") {
        synth::MusicSpec spec;
        if (!synth::ParseMusic(params, spec, error, warnings)) return std::nullopt;
        ClipData clip = silent ? synth::SilentMusic(spec, error) : synth::RenderMusic(spec, error);
        // A failed layout comes back as an empty clip, which is turned into no clip here.
        if (clip.Frames() == 0) return std::nullopt;
        return clip;
    }
    if (kind != "sound") {
        if (error) *error = "kind must be \"sound\" or \"music\", not \"" + kind + "\"";
        return std::nullopt;
    }
    synth::SoundSpec spec;
    if (!synth::ParseSound(params, spec, error, warnings)) return std::nullopt;
    return silent ? synth::SilentSound(spec) : synth::Synthesize(spec);
}

namespace {

// Reads the parameter set here on the main thread (resources and logging are main-thread services).
std::optional<nlohmann::json> LoadParams(std::string_view name) {
    if (!IsSafeName(name)) {
        log::Error("sound name '", name, "' is not a plain name");
        return std::nullopt;
    }
    auto params = Resources::LoadJson(std::string(SoundBank::kFolder) + "/" + std::string(name));
    if (!params)
        log::Error("sound '", name, "' has no parameter set in ", SoundBank::kFolder, "/; it stays silent");
    return params;
}

// Runs on a worker or on the main thread, so it logs nothing itself; errors and warnings travel
// back in the result for Finish.
Made MakeFrom(const nlohmann::json& params) {
    Made m;
    m.data = SoundBank::Build(params, &m.error, &m.warnings, g_silent);
    return m;
}

// Runs on the main thread, where logging and making the clip belong. On failure the entry keeps
// its null clip.
void Finish(std::string_view name, Entry& entry, Made made) {
    for (const auto& w : made.warnings)
        log::Warn("sound ", name, ": ", w);
    if (!made.data) {
        log::Error("sound '", name, "' could not be made: ", made.error, "; it stays silent");
        return;
    }
    entry.clip = AudioClip::Make(std::string(name), std::move(*made.data));
}

} // namespace

std::shared_ptr<AudioClip> SoundBank::Shared(std::string_view name) {
    auto& bank = Bank();
    if (auto it = bank.find(name); it != bank.end()) {
        Entry& e = it->second;
        // get() blocks until the worker is done and leaves the future invalid, so the result is
        // finished once and later calls go straight to the clip.
        if (e.pending.valid()) Finish(name, e, e.pending.get());
        return e.clip;
    }
    // The entry goes in before loading, so a name that fails is remembered as null and neither
    // loaded nor logged again.
    Entry& entry = bank[std::string(name)];
    if (auto params = LoadParams(name)) Finish(name, entry, MakeFrom(*params));
    return entry.clip;
}

void SoundBank::MakeInBackground(const std::vector<std::string>& names) {
    auto& bank = Bank();
    for (const auto& n : names.empty() ? Names() : names) {
        // Names already in the bank are skipped, whether made, pending or failed. An empty list
        // means every name in the folder.
        if (bank.count(n)) continue;
        Entry& entry = bank[n];
        if (auto params = LoadParams(n))
            entry.pending = std::async(std::launch::async, [p = std::move(*params)] { return MakeFrom(p); });
    }
}

AudioClip* SoundBank::Get(std::string_view name) {
    return Shared(name).get();
}

std::vector<std::string> SoundBank::Names() {
    std::vector<std::string> names;
    // Cuts the folder and the slash after it from each path.
    for (const auto& path : Resources::List(kFolder, ".json"))
        names.push_back(path.substr(std::string(kFolder).size() + 1));
    return names;
}

int SoundBank::MakeAll() {
    int made = 0;
    for (const auto& n : Names())
        if (Get(n)) ++made;
    return made;
}

void SoundBank::Clear() {
    // Waits for running workers and drops their results. Clips still held through a shared pointer
    // live on, and the next request for a name makes it anew.
    for (auto& [name, e] : Bank())
        if (e.pending.valid()) e.pending.wait();
    Bank().clear();
}

} // namespace engine
