#include "engine/platform/Preferences.h"

#include <map>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;

struct Store {
    std::map<std::string, Value, std::less<>> values;
    bool loaded = false;
    bool memoryOnly = false;
};

Store& TheStore() {
    static Store s;
    return s;
}

std::filesystem::path FilePath() { return Files::DataFolder() / Preferences::kFileName; }

void Load(Store& s) {
    s.loaded = true;
    if (s.memoryOnly) return;
    auto path = FilePath();
    if (!Files::Exists(path)) return;
    std::string error;
    auto text = Files::ReadWhole(path, &error);
    if (!text) {
        log::Error("Preferences not loaded: ", error);
        return;
    }
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        log::Error("Preferences file ", path.string(), " is not valid JSON; starting with default settings");
        return;
    }
    auto section = [&](const char* name) -> const nlohmann::json* {
        auto it = doc.find(name);
        return it != doc.end() && it->is_object() ? &*it : nullptr;
    };
    int skipped = 0;
    if (auto* ints = section("ints"))
        for (auto& [k, v] : ints->items()) {
            if (v.is_number_integer() && v.get<long long>() >= INT32_MIN && v.get<long long>() <= INT32_MAX)
                s.values[k] = v.get<int>();
            else ++skipped;
        }
    if (auto* floats = section("floats"))
        for (auto& [k, v] : floats->items()) {
            if (v.is_number()) s.values[k] = v.get<float>();
            else ++skipped;
        }
    if (auto* strings = section("strings"))
        for (auto& [k, v] : strings->items()) {
            if (v.is_string()) s.values[k] = v.get<std::string>();
            else ++skipped;
        }
    if (skipped) log::Warn("Preferences: ignored ", skipped, " entries of the wrong type in ", path.string());
}

Store& Loaded() {
    Store& s = TheStore();
    if (!s.loaded) Load(s);
    return s;
}

template <class T>
T Get(std::string_view key, T fallback) {
    Store& s = Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) return fallback;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return fallback;
}

} // namespace

void Preferences::SetInt(std::string_view key, int value) { Loaded().values.insert_or_assign(std::string(key), value); }
void Preferences::SetFloat(std::string_view key, float value) {
    Loaded().values.insert_or_assign(std::string(key), value);
}
void Preferences::SetString(std::string_view key, std::string_view value) {
    Loaded().values.insert_or_assign(std::string(key), std::string(value));
}
int Preferences::GetInt(std::string_view key, int defaultValue) { return Get<int>(key, defaultValue); }
float Preferences::GetFloat(std::string_view key, float defaultValue) { return Get<float>(key, defaultValue); }
std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    return Get<std::string>(key, std::string(defaultValue));
}
bool Preferences::HasKey(std::string_view key) { return Loaded().values.contains(key); }

void Preferences::DeleteKey(std::string_view key) {
    Store& s = Loaded();
    if (auto it = s.values.find(key); it != s.values.end()) s.values.erase(it);
}

void Preferences::DeleteAll() { Loaded().values.clear(); }

bool Preferences::Save() {
    Store& s = Loaded();
    if (s.memoryOnly) return true;
    nlohmann::json doc = {{"ints", nlohmann::json::object()},
                          {"floats", nlohmann::json::object()},
                          {"strings", nlohmann::json::object()}};
    for (auto& [k, v] : s.values) {
        if (auto* i = std::get_if<int>(&v)) doc["ints"][k] = *i;
        else if (auto* f = std::get_if<float>(&v)) doc["floats"][k] = *f;
        else doc["strings"][k] = std::get<std::string>(v);
    }
    std::string error;
    // Strings may hold any bytes; invalid UTF-8 is replaced rather than failing the whole save.
    if (!Files::WriteWhole(FilePath(), doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace),
                           Files::WriteOptions{}, &error)) {
        log::Error("Preferences not saved: ", error);
        return false;
    }
    return true;
}

void Preferences::UseMemoryOnly() {
    Store& s = TheStore();
    s = Store{};
    s.memoryOnly = true;
    s.loaded = true;
}

void Preferences::UseFile() { TheStore() = Store{}; }

} // namespace engine
