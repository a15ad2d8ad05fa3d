#pragma once
// Music loops composed from note patterns and played by synthesizer instruments.
//
//   {"kind": "music", "name": "Theme", "bpm": 128, "bars": 16,
//    "instruments": {"bass": {"layers": [...], "gain": 0.5}, "kick": {"pitched": false, "layers": [...]}},
//    "patterns": {"bassA": "A1 . A1 A2  A1 . A1 A2 | ...", "four": "x . . . x . . . x . . . x . . ."},
//    "tracks": [{"instrument": "bass", "sequence": ["bassA", "bassA-4", "bassA+3", "bassA-2"]}],
//    "echo": {"time": 0.35, "feedback": 0.35, "mix": 0.3}, "duckBy": "kick"}
//
// A pattern is one token per step (a sixteenth note by default): a note ("A4", "C#3", "Eb2"), a chord
// ("A3+C4+E4"), "x" (a hit of an unpitched instrument), "." (rest) or "-" (the previous note goes on).
// A token may end in ":velocity" ("x:0.5"); "|" separates bars for the reader and is ignored. A track plays
// its sequence of patterns (each optionally transposed by "+n"/"-n" semitones; "." is a bar of silence) over
// and over until the loop is full. Notes that ring past the end of the loop come back in at its start, and so
// do the echo's repeats, so the loop joins without a seam.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/Synth.h"

namespace engine::synth {

struct Instrument {
    std::vector<Layer> layers;
    bool pitched = true; // false: drums, whose layers keep their own frequencies and envelopes
    float gain = 1.0f;
    float pan = 0.0f;
    float legato = 1.0f; // fraction of the written note length that is held
    float echoSend = 0.0f;
    float duck = 0.0f; // how far the duckBy instrument's hits push this one down, 0..1
    float duckRelease = 0.2f;
};

struct PatternStep {
    std::vector<int> notes; // MIDI note numbers; -1 is a hit of an unpitched instrument; empty: rest
    float velocity = 1.0f;
    bool tie = false; // "-": the previous note goes on
};

struct MusicTrack {
    std::string instrument;
    std::vector<std::string> sequence;
    float gain = 1.0f;
};

struct MusicSpec {
    std::string name;
    int sampleRate = 44100;
    std::uint32_t seed = 0;
    float bpm = 128;
    int beatsPerBar = 4;
    int stepsPerBeat = 4;
    int bars = 16;
    float swing = 0;    // 0..0.5 of a step: how late the off-beat steps come
    float peak = 0.89f; // ceiling of the finished loop
    float loudness = 0; // dBFS of the loop's RMS level when below 0; peaks are then bent under the ceiling
    std::map<std::string, Instrument> instruments;
    std::map<std::string, std::vector<PatternStep>> patterns;
    std::vector<MusicTrack> tracks;
    Echo echo;
    std::string duckBy;

    double StepSeconds() const { return 60.0 / bpm / stepsPerBeat; }
    int LoopSteps() const { return bars * beatsPerBar * stepsPerBeat; }
    double LoopSeconds() const { return LoopSteps() * StepSeconds(); }
};

// One note to play, after patterns and sequences are laid out.
struct NoteEvent {
    int track = 0;
    int note = -1;     // MIDI, or -1 for an unpitched hit
    double start = 0;  // seconds into the loop
    double length = 0; // seconds held
    float velocity = 1;
};

// "A4" -> 69, "C#3" -> 49, "Eb2" -> 39; false for anything else.
bool ParseNoteName(const std::string& token, int& midi);
bool ParsePattern(const std::string& text, std::vector<PatternStep>& out, std::string* error);
bool ParseMusic(const nlohmann::json& j, MusicSpec& out, std::string* error,
                std::vector<std::string>* warnings = nullptr);

// Every note of the loop in start order; false (with *error) when a track names a missing instrument or
// pattern.
bool LayOut(const MusicSpec& spec, std::vector<NoteEvent>& out, std::string* error);
// The stereo loop, exactly LoopSeconds() long. An empty clip when the music cannot be laid out.
ClipData RenderMusic(const MusicSpec& spec, std::string* error = nullptr);
// The same loop's length without its samples (silentFrames), for runs that play no sound.
ClipData SilentMusic(const MusicSpec& spec, std::string* error = nullptr);

double NoteHz(int midi);

} // namespace engine::synth
