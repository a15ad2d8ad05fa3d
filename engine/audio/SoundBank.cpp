#include "engine/audio/SoundBank.h"

#include <map>

#include <nlohmann/json.hpp>

#include "engine/audio/Music.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/platform/Resources.h"

namespace engine {

namespace {

struct Entry {
    std::shared_ptr<AudioClip> clip; // null: failed, not tried again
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

bool IsSafeName(std::string_view name) {
    if (name.empty() || name.size() > 100) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

} // namespace

std::optional<ClipData> SoundBank::Build(const nlohmann::json& params, std::string* error,
                                         std::vector<std::string>* warnings) {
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
        ClipData clip = synth::RenderMusic(spec, error);
        if (clip.samples.empty()) return std::nullopt;
        return clip;
    }
    if (kind != "sound") {
        if (error) *error = "kind must be \"sound\" or \"music\", not \"" + kind + "\"";
        return std::nullopt;
    }
    synth::SoundSpec spec;
    if (!synth::ParseSound(params, spec, error, warnings)) return std::nullopt;
    return synth::Synthesize(spec);
}

std::shared_ptr<AudioClip> SoundBank::Shared(std::string_view name) {
    auto& bank = Bank();
    if (auto it = bank.find(name); it != bank.end()) return it->second.clip;
    Entry& entry = bank[std::string(name)];
    if (!IsSafeName(name)) {
        log::Error("sound name '", name, "' is not a plain name");
        return nullptr;
    }
    auto params = Resources::LoadJson(std::string(kFolder) + "/" + std::string(name));
    if (!params) {
        log::Error("sound '", name, "' has no parameter set in ", kFolder, "/; it stays silent");
        return nullptr;
    }
    std::string error;
    std::vector<std::string> warnings;
    auto data = Build(*params, &error, &warnings);
    for (const auto& w : warnings) log::Warn("sound ", name, ": ", w);
    if (!data) {
        log::Error("sound '", name, "' could not be made: ", error, "; it stays silent");
        return nullptr;
    }
    entry.clip = AudioClip::Make(std::string(name), std::move(*data));
    return entry.clip;
}

AudioClip* SoundBank::Get(std::string_view name) { return Shared(name).get(); }

std::vector<std::string> SoundBank::Names() {
    std::vector<std::string> names;
    for (const auto& path : Resources::List(kFolder, ".json")) names.push_back(path.substr(std::string(kFolder).size() + 1));
    return names;
}

int SoundBank::MakeAll() {
    int made = 0;
    for (const auto& n : Names())
        if (Get(n)) ++made;
    return made;
}

void SoundBank::Clear() { Bank().clear(); }

} // namespace engine
