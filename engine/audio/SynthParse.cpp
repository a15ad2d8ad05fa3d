// Reading synthesizer parameter sets from JSON.
#include <algorithm>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/audio/Synth.h"
#include "engine/audio/SynthReader.h"
#include "engine/platform/JsonReader.h"

namespace engine::synth {

namespace {

using json::Between;

// These rows are the spellings a document may use for a wave, so a new Wave value needs a row here
// before JsonEnumNames can offer it.
constexpr json::EnumName<Wave> kWaves[] = {{"sine", Wave::Sine},     {"triangle", Wave::Triangle},
                                           {"square", Wave::Square}, {"saw", Wave::Saw},
                                           {"noise", Wave::Noise},   {"brown", Wave::Brown}};
constexpr json::EnumName<FilterType> kFilters[] = {{"lowpass", FilterType::LowPass},
                                                   {"highpass", FilterType::HighPass},
                                                   {"bandpass", FilterType::BandPass},
                                                   {"none", FilterType::None}};

} // namespace

// The argument's value is ignored; its type alone picks the overload. The span views an array with
// static storage, so it stays valid after the return.
std::span<const json::EnumName<Wave>> JsonEnumNames(Wave) {
    return kWaves;
}
std::span<const json::EnumName<FilterType>> JsonEnumNames(FilterType) {
    return kFilters;
}

void ReadJson(json::Reader& r, Envelope& e) {
    r.Known("comment");
    r.Member("attack", e.attack, Between(0.0f, 30.0f));
    r.Member("hold", e.hold, Between(0.0f, 30.0f));
    r.Member("decay", e.decay, Between(0.0f, 30.0f));
    r.Member("sustain", e.sustain, Between(0.0f, 1.0f));
    r.Member("sustainTime", e.sustainTime, Between(0.0f, 60.0f));
    r.Member("release", e.release, Between(0.0f, 30.0f));
    r.Member("curve", e.curve, Between(0.1f, 20.0f));
}

void ReadJson(json::Reader& r, Filter& f) {
    r.Known("comment");
    f.type = FilterType::LowPass; // a filter that is written down filters unless told otherwise
    // Read after the assignment above, which would otherwise overwrite the type taken from the
    // document.
    r.Member("type", f.type);
    r.Member("cutoff", f.cutoff, Between(10.0f, 40000.0f));
    r.Member("cutoffEnd", f.cutoffEnd, Between(10.0f, 40000.0f));
    r.Member("q", f.q, Between(0.1f, 30.0f));
    r.Member("sweepTime", f.sweepTime, Between(0.0f, 60.0f));
}

void ReadJson(json::Reader& r, PitchStep& s) {
    r.Member("at", s.at, Between(0.0f, 60.0f));
    r.Member("ratio", s.ratio, Between(0.01f, 100.0f));
}

void ReadJson(json::Reader& r, Layer& L) {
    r.Known("comment");
    r.Member("wave", L.wave);
    r.Member("freq", L.freq, Between(0.0f, 40000.0f));
    r.Member("freqEnd", L.freqEnd, Between(0.0f, 40000.0f));
    r.Member("sweepTime", L.sweepTime, Between(0.0f, 60.0f));
    r.Member("sweepShape", L.sweepShape, Between(0.05f, 20.0f));
    r.Member("steps", L.steps);
    // Puts the steps in time order however the document lists them. The sort is stable, so equal
    // times keep their written order: 0.5, 0.2, 0.5 becomes 0.2, the first 0.5, then the second.
    std::stable_sort(L.steps.begin(), L.steps.end(),
                     [](const PitchStep& a, const PitchStep& b) { return a.at < b.at; });
    r.Member("vibratoRate", L.vibratoRate, Between(0.0f, 100.0f));
    r.Member("vibratoDepth", L.vibratoDepth, Between(-24.0f, 24.0f));
    r.Member("vibratoDelay", L.vibratoDelay, Between(0.0f, 60.0f));
    r.Member("noiseRate", L.noiseRate, Between(0.0f, 40000.0f));
    r.Member("duty", L.duty, Between(0.01f, 0.99f));
    r.Member("dutyEnd", L.dutyEnd, Between(0.01f, 0.99f));
    r.Member("fmRatio", L.fmRatio, Between(0.0f, 32.0f));
    r.Member("fmIndex", L.fmIndex, Between(0.0f, 50.0f));
    r.Member("fmIndexEnd", L.fmIndexEnd, Between(0.0f, 50.0f));
    r.Member("unison", L.unison, Between(1, 16));
    r.Member("detune", L.detune, Between(0.0f, 1200.0f));
    r.Member("spread", L.spread, Between(0.0f, 1.0f));
    r.Member("drive", L.drive, Between(1.0f, 50.0f));
    r.Member("gain", L.gain, Between(0.0f, 16.0f));
    r.Member("delay", L.delay, Between(0.0f, 60.0f));
    r.Member("pan", L.pan, Between(-1.0f, 1.0f));
    r.Member("env", L.env);
    r.Member("filter", L.filter);
}

void ReadJson(json::Reader& r, Echo& e) {
    r.Member("time", e.time, Between(0.0f, 4.0f));
    r.Member("feedback", e.feedback, Between(0.0f, 0.95f));
    r.Member("mix", e.mix, Between(0.0f, 4.0f));
    r.Member("damp", e.damp, Between(0.0f, 0.99f));
}

void ReadSeed(json::Reader& r, std::uint32_t& seed) {
    int v = static_cast<int>(seed);
    // The range fits a signed int, so the casts do not change an accepted value. When Member
    // returns false the caller's seed stays, even one above 0x7fffffff that v could not hold.
    if (r.Member("seed", v, Between(0, 0x7fffffff))) seed = static_cast<std::uint32_t>(v);
}

// Appends to `out` without clearing it. An entry is kept only if ReadRecord returns true, so fewer
// layers than the list holds may arrive, even none.
void ReadLayers(json::Reader& r, std::vector<Layer>& out, float defaultFreq) {
    const nlohmann::json* layers = r.Raw("layers");
    // A missing key, a value that is not a list and an empty list all give the same error and
    // leave `out` untouched.
    if (!layers || !layers->is_array() || layers->empty()) {
        r.ErrorAt("layers", "needs a list of at least one layer");
        return;
    }
    json::Reader list = r.Child("layers", *layers);
    for (std::size_t i = 0; i < layers->size(); ++i) {
        Layer L;
        // Set before the entry is read, so that its own "freq" wins: with a default of 220, an
        // entry naming 440 gets 440 and one naming none keeps 220.
        L.freq = defaultFreq;
        json::Reader e = list.Child(i, (*layers)[i]);
        if (e.ReadRecord(L)) out.push_back(std::move(L));
    }
}

std::string DocumentName(const nlohmann::json& j, const char* fallback) {
    // The key is tested first because operator[] on a const object needs it to exist. An empty
    // string still counts as a name and does not give way to the fallback.
    return j.is_object() && j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>()
                                                                        : std::string(fallback);
}

// Warnings are appended to the caller's list even when there are errors too. *error is written
// only on failure, so it keeps its old text after a success. Either pointer may be null, which
// drops that output.
bool Report(const json::Faults& faults, const std::string& where, std::string* error,
            std::vector<std::string>* warnings) {
    std::string errors;
    for (const json::Fault& f : faults.List()) {
        std::string text = where;
        // A path that starts with an index joins without a dot: after "boom", "echo.mix" gives
        // "boom.echo.mix" and "[2].gain" gives "boom[2].gain".
        if (!f.path.empty() && f.path[0] != '[') text += '.';
        text += f.path + ": " + f.message;
        if (!f.IsError()) {
            if (warnings) warnings->push_back(std::move(text));
        } else {
            errors += (errors.empty() ? "" : "; ") + text;
        }
    }
    if (errors.empty()) return true;
    if (error) *error = std::move(errors);
    return false;
}

// Unlike ParseSound this does not reset L first, and a false result does not restore it.
bool ParseLayer(const nlohmann::json& j, Layer& L, std::string* error, std::vector<std::string>* warnings,
                const std::string& where) {
    json::Faults faults;
    json::Reader r(j, faults);
    r.Read(L);
    return Report(faults, where, error, warnings);
}

// The spec is reset before the document is checked, so a document that is not an object leaves the
// defaults. After other errors it may be partly filled.
bool ParseSound(const nlohmann::json& j, SoundSpec& s, std::string* error,
                std::vector<std::string>* warnings) {
    s = SoundSpec{};
    if (!j.is_object()) {
        if (error) *error = "sound: needs an object";
        return false;
    }
    json::Faults faults;
    json::Reader r(j, faults);
    r.Member("name", s.name);
    r.Known("kind"); // "sound" (or absent); music has its own reader
    r.Known("comment");
    r.Member("sampleRate", s.sampleRate, Between(8000, 192000));
    ReadSeed(r, s.seed);
    r.Member("peak", s.peak, Between(0.0f, 1.0f));
    r.Member("loop", s.loop);
    r.Member("loopLength", s.loopLength, Between(0.05f, 60.0f));
    r.Member("crossfade", s.crossfade, Between(0.001f, 10.0f));
    // Comes after all three values are read, since any of them can change the outcome. With a loop
    // length of 2, a crossfade of 1 passes and 1.2 is an error.
    if (s.loop && s.crossfade > s.loopLength / 2)
        r.ErrorAt("crossfade", "must be at most half the loop length");
    ReadLayers(r, s.layers, Layer{}.freq);
    r.Member("echo", s.echo);
    r.CheckUnknown();
    return Report(faults, DocumentName(j, "sound"), error, warnings);
}

} // namespace engine::synth
