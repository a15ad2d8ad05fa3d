// "skyrend save dump FILE" prints a save file as JSON; "skyrend save write JSON_FILE FILE" writes one from
// that JSON (a SaveData object, or an object holding it under "saveData" as the developer import expects).
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/JsonReader.h"
#include "game/state/SaveData.h"

namespace {

constexpr const char* kUsage = "usage: skyrend save dump FILE | skyrend save write JSON_FILE FILE";

int Fail(const std::string& what) {
    std::fprintf(stderr, "skyrend save: %s\n", what.c_str());
    return 1;
}

// One member per line; the grids stay on their line so a dump reads like the record.
std::string Pretty(const nlohmann::ordered_json& j) {
    std::string out = "{\n";
    bool first = true;
    for (const auto& [key, value] : j.items()) {
        if (!first) out += ",\n";
        first = false;
        out += "  " + nlohmann::ordered_json(key).dump() + ": " +
               value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return out + "\n}\n";
}

int Dump(const std::string& file) {
    std::string why;
    auto bytes = engine::Files::ReadWhole(file, &why);
    if (!bytes) return Fail(why);
    SaveData s;
    if (!SaveData::FromNrbf(*bytes, s, why)) return Fail(file + " is not a readable save file: " + why);
    std::fputs(Pretty(s.ToJson()).c_str(), stdout);
    return 0;
}

int Write(const std::string& jsonFile, const std::string& file) {
    std::string why;
    auto text = engine::Files::ReadWhole(jsonFile, &why);
    if (!text) return Fail(why);
    // A hand-written file: every fault is listed, unknown (misspelt) members and impossible values refused.
    engine::json::Faults faults(engine::json::Faults::Unknown::Refuse);
    auto doc = engine::json::Parse(*text, faults);
    if (!doc) return Fail(jsonFile + ": " + faults.ErrorSummary());
    if (doc->is_object() && doc->contains("saveData")) {
        // The cloud payload's envelope around it is allowed too.
        for (const auto& [key, value] : doc->items())
            if (key != "saveData" && key != "userId" && key != "version") faults.Error(key, "unknown member");
        nlohmann::json inner = std::move((*doc)["saveData"]);
        *doc = std::move(inner);
    }
    SaveData s;
    SaveData::FromJson(*doc, s, faults, true);
    if (faults.HasErrors()) {
        for (const engine::json::Fault& f : faults.List())
            std::fprintf(stderr, "skyrend save: %s: %s%s\n", jsonFile.c_str(),
                         f.IsError() ? "" : "warning: ", f.Text().c_str());
        return 1;
    }
    if (!engine::Files::WriteWhole(file, s.ToNrbf(), {}, &why)) return Fail(why);
    return 0;
}

int RunSave(const std::vector<std::string>& args) {
    engine::log::SetLevel(engine::LogLevel::Warning);
    if (args.size() == 2 && args[0] == "dump") return Dump(args[1]);
    if (args.size() == 3 && args[0] == "write") return Write(args[1], args[2]);
    std::fprintf(stderr, "%s\n", kUsage);
    return 2;
}

} // namespace

SKYREND_COMMAND("save", "save dump FILE | save write JSON_FILE FILE", RunSave);
