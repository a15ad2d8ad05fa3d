// Reading synthesizer parameter sets from JSON.
#include <algorithm>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/audio/Synth.h"
#include "engine/audio/SynthReader.h"

namespace engine::synth {

bool FieldReader::Fail(const std::string& key, const std::string& why) {
    if (ok_ && error_) *error_ = where_ + (key.empty() ? "" : "." + key) + ": " + why;
    ok_ = false;
    return false;
}

const nlohmann::json* FieldReader::Get(const char* key) {
    seen_.insert(key);
    if (!j_.is_object()) return nullptr;
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
}

bool FieldReader::Num(const char* key, float& out, float lo, float hi) {
    const nlohmann::json* v = Get(key);
    if (!v) return true;
    if (!v->is_number()) return Fail(key, "needs a number");
    const double d = v->get<double>();
    if (!std::isfinite(d) || d < lo || d > hi)
        return Fail(key, "must be between " + Format(lo) + " and " + Format(hi));
    out = static_cast<float>(d);
    return true;
}

bool FieldReader::Int(const char* key, int& out, int lo, int hi) {
    const nlohmann::json* v = Get(key);
    if (!v) return true;
    if (!v->is_number_integer()) return Fail(key, "needs a whole number");
    const auto d = v->get<long long>();
    if (d < lo || d > hi)
        return Fail(key, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
    out = static_cast<int>(d);
    return true;
}

bool FieldReader::Bool(const char* key, bool& out) {
    const nlohmann::json* v = Get(key);
    if (!v) return true;
    if (!v->is_boolean()) return Fail(key, "needs true or false");
    out = v->get<bool>();
    return true;
}

bool FieldReader::Str(const char* key, std::string& out) {
    const nlohmann::json* v = Get(key);
    if (!v) return true;
    if (!v->is_string()) return Fail(key, "needs a text");
    out = v->get<std::string>();
    return true;
}

bool FieldReader::Finish() {
    if (!j_.is_object()) return Fail("", "needs an object");
    if (warnings_) {
        for (auto it = j_.begin(); it != j_.end(); ++it)
            if (!seen_.count(it.key())) warnings_->push_back(where_ + ": unknown field '" + it.key() + "'");
    }
    return ok_;
}

std::string FieldReader::Format(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

namespace {

bool ParseEnvelope(const nlohmann::json& j, Envelope& e, std::string* error,
                   std::vector<std::string>* warnings, const std::string& where) {
    FieldReader r(j, where, error, warnings);
    r.Get("comment");
    r.Num("attack", e.attack, 0, 30);
    r.Num("hold", e.hold, 0, 30);
    r.Num("decay", e.decay, 0, 30);
    r.Num("sustain", e.sustain, 0, 1);
    r.Num("sustainTime", e.sustainTime, 0, 60);
    r.Num("release", e.release, 0, 30);
    r.Num("curve", e.curve, 0.1f, 20);
    return r.Finish();
}

bool ParseFilter(const nlohmann::json& j, Filter& f, std::string* error, std::vector<std::string>* warnings,
                 const std::string& where) {
    FieldReader r(j, where, error, warnings);
    r.Get("comment");
    std::string type = "lowpass";
    r.Str("type", type);
    if (type == "lowpass")
        f.type = FilterType::LowPass;
    else if (type == "highpass")
        f.type = FilterType::HighPass;
    else if (type == "bandpass")
        f.type = FilterType::BandPass;
    else if (type == "none")
        f.type = FilterType::None;
    else
        r.Fail("type", "must be lowpass, highpass, bandpass or none, not '" + type + "'");
    r.Num("cutoff", f.cutoff, 10, 40000);
    r.Num("cutoffEnd", f.cutoffEnd, 10, 40000);
    r.Num("q", f.q, 0.1f, 30);
    r.Num("sweepTime", f.sweepTime, 0, 60);
    return r.Finish();
}

} // namespace

bool ParseLayer(const nlohmann::json& j, Layer& L, std::string* error, std::vector<std::string>* warnings,
                const std::string& where) {
    FieldReader r(j, where, error, warnings);
    r.Get("comment");
    std::string wave = "sine";
    r.Str("wave", wave);
    static const std::pair<const char*, Wave> kWaves[] = {
        {"sine", Wave::Sine}, {"triangle", Wave::Triangle}, {"square", Wave::Square},
        {"saw", Wave::Saw},   {"noise", Wave::Noise},       {"brown", Wave::Brown}};
    bool known = false;
    for (const auto& [n, w] : kWaves)
        if (wave == n) {
            L.wave = w;
            known = true;
        }
    if (!known) r.Fail("wave", "must be sine, triangle, square, saw, noise or brown, not '" + wave + "'");
    r.Num("freq", L.freq, 0, 40000);
    r.Num("freqEnd", L.freqEnd, 0, 40000);
    r.Num("sweepTime", L.sweepTime, 0, 60);
    r.Num("sweepShape", L.sweepShape, 0.05f, 20);
    if (const nlohmann::json* steps = r.Get("steps")) {
        if (!steps->is_array()) {
            r.Fail("steps", "needs a list of {\"at\", \"ratio\"}");
        } else {
            for (std::size_t i = 0; i < steps->size(); ++i) {
                PitchStep s;
                FieldReader sr((*steps)[i], where + ".steps[" + std::to_string(i) + "]", error, warnings);
                sr.Num("at", s.at, 0, 60);
                sr.Num("ratio", s.ratio, 0.01f, 100);
                if (!sr.Finish()) return false;
                L.steps.push_back(s);
            }
            std::stable_sort(L.steps.begin(), L.steps.end(),
                             [](const PitchStep& a, const PitchStep& b) { return a.at < b.at; });
        }
    }
    r.Num("vibratoRate", L.vibratoRate, 0, 100);
    r.Num("vibratoDepth", L.vibratoDepth, -24, 24);
    r.Num("vibratoDelay", L.vibratoDelay, 0, 60);
    r.Num("noiseRate", L.noiseRate, 0, 40000);
    r.Num("duty", L.duty, 0.01f, 0.99f);
    r.Num("dutyEnd", L.dutyEnd, 0.01f, 0.99f);
    r.Num("fmRatio", L.fmRatio, 0, 32);
    r.Num("fmIndex", L.fmIndex, 0, 50);
    r.Num("fmIndexEnd", L.fmIndexEnd, 0, 50);
    r.Int("unison", L.unison, 1, 16);
    r.Num("detune", L.detune, 0, 1200);
    r.Num("spread", L.spread, 0, 1);
    r.Num("drive", L.drive, 1, 50);
    r.Num("gain", L.gain, 0, 16);
    r.Num("delay", L.delay, 0, 60);
    r.Num("pan", L.pan, -1, 1);
    if (const nlohmann::json* env = r.Get("env")) {
        if (!ParseEnvelope(*env, L.env, error, warnings, where + ".env")) return false;
    }
    if (const nlohmann::json* f = r.Get("filter")) {
        if (!ParseFilter(*f, L.filter, error, warnings, where + ".filter")) return false;
    }
    return r.Finish();
}

bool ParseEcho(const nlohmann::json& j, Echo& e, std::string* error, std::vector<std::string>* warnings,
               const std::string& where) {
    FieldReader r(j, where, error, warnings);
    r.Num("time", e.time, 0, 4);
    r.Num("feedback", e.feedback, 0, 0.95f);
    r.Num("mix", e.mix, 0, 4);
    r.Num("damp", e.damp, 0, 0.99f);
    return r.Finish();
}

bool ParseSound(const nlohmann::json& j, SoundSpec& s, std::string* error,
                std::vector<std::string>* warnings) {
    s = SoundSpec{};
    if (!j.is_object()) {
        if (error) *error = "sound: needs an object";
        return false;
    }
    const std::string where = j.is_object() && j.contains("name") && j["name"].is_string()
                                  ? j["name"].get<std::string>()
                                  : std::string("sound");
    FieldReader r(j, where, error, warnings);
    r.Str("name", s.name);
    r.Get("kind"); // "sound" (or absent); music has its own reader
    r.Get("comment");
    r.Int("sampleRate", s.sampleRate, 8000, 192000);
    int seed = 0;
    r.Int("seed", seed, 0, 0x7fffffff);
    s.seed = static_cast<std::uint32_t>(seed);
    r.Num("peak", s.peak, 0, 1);
    r.Bool("loop", s.loop);
    r.Num("loopLength", s.loopLength, 0.05f, 60);
    r.Num("crossfade", s.crossfade, 0.001f, 10);
    if (s.loop && s.crossfade > s.loopLength / 2) r.Fail("crossfade", "must be at most half the loop length");
    const nlohmann::json* layers = r.Get("layers");
    if (!layers || !layers->is_array() || layers->empty()) {
        return r.Fail("layers", "needs a list of at least one layer");
    }
    for (std::size_t i = 0; i < layers->size(); ++i) {
        Layer L;
        if (!ParseLayer((*layers)[i], L, error, warnings, where + ".layers[" + std::to_string(i) + "]"))
            return false;
        s.layers.push_back(std::move(L));
    }
    if (const nlohmann::json* echo = r.Get("echo")) {
        if (!ParseEcho(*echo, s.echo, error, warnings, where + ".echo")) return false;
    }
    return r.Finish();
}

} // namespace engine::synth
