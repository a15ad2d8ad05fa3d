#pragma once
// Checked reading of one JSON object's fields for the synthesizer's parameter sets: a missing field keeps its
// default, a wrong kind or an out-of-range value fails with the field's path, unknown fields become warnings.
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/Synth.h"

namespace engine::synth {

class FieldReader {
public:
    FieldReader(const nlohmann::json& j, std::string where, std::string* error,
                std::vector<std::string>* warnings)
        : j_(j)
        , where_(std::move(where))
        , error_(error)
        , warnings_(warnings) {}

    // The field's value (marking it known), or nullptr when absent.
    const nlohmann::json* Get(const char* key);
    bool Num(const char* key, float& out, float lo, float hi);
    bool Int(const char* key, int& out, int lo, int hi);
    bool Bool(const char* key, bool& out);
    bool Str(const char* key, std::string& out);
    bool Fail(const std::string& key, const std::string& why);
    // Reports unknown fields; true when nothing failed.
    bool Finish();
    bool Ok() const { return ok_; }

private:
    static std::string Format(float v);
    const nlohmann::json& j_;
    std::string where_;
    std::string* error_;
    std::vector<std::string>* warnings_;
    std::set<std::string> seen_;
    bool ok_ = true;
};

bool ParseEcho(const nlohmann::json& j, Echo& e, std::string* error, std::vector<std::string>* warnings,
               const std::string& where);

} // namespace engine::synth
