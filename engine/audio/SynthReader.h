#pragma once
// Reading synthesizer parameter sets, shared by sounds and music: the records' JSON readers and the report
// of faults as "<name>.<path>: <why>".
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/Synth.h"
#include "engine/platform/JsonReader.h"

namespace engine::synth {

void ReadJson(json::Reader& r, Layer& layer);
void ReadJson(json::Reader& r, Echo& echo);
void ReadSeed(json::Reader& r, std::uint32_t& seed);
// Member "layers": a non-empty list; `defaultFreq` is a layer's frequency when it names none.
void ReadLayers(json::Reader& r, std::vector<Layer>& out, float defaultFreq);
// The document's "name", or `fallback`.
std::string DocumentName(const nlohmann::json& j, const char* fallback);
// Warnings into *warnings, errors joined into *error; true when there was no error.
bool Report(const json::Faults& faults, const std::string& where, std::string* error,
            std::vector<std::string>* warnings);

} // namespace engine::synth
