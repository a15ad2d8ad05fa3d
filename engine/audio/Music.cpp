/*
 * Turns a JSON music description into a finished stereo loop. ParseMusic reads the settings,
 * instruments, patterns and tracks, then lays the music out once as a check. LayOut expands each
 * track's sequence into steps and the steps into timed notes. RenderMusic calls it again, adds
 * every note into shared mix and echo buffers on several threads, then applies echo, offset
 * removal and mastering. SilentMusic takes the same layout path but keeps only the length. The
 * same spec gives the same notes in the same order, which the per-note seeds rely on.
 */
#include "engine/audio/Music.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/audio/SynthReader.h"

namespace engine::synth {

namespace {

// Hashes three numbers into one seed; the unsigned arithmetic wraps by design. The constants added
// to b and c keep a zero there from dropping out of the mix. The result is never 0, as a zero hash
// becomes 1.
std::uint32_t Mix3(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h ? h : 1;
}

// "bassA+5" -> ("bassA", 5); "lead" -> ("lead", 0).
void SplitTranspose(const std::string& entry, std::string& name, int& semitones) {
    // The whole entry is the name until a valid shift is found, so "lead-" and "my-song" stay as
    // they are. A pattern whose own name ends in a sign and digits cannot be reached plainly:
    // "bass-2" is read as "bass" shifted down by 2.
    semitones = 0;
    name = entry;
    const auto pos = entry.find_last_of("+-");
    if (pos == std::string::npos || pos == 0 || pos + 1 >= entry.size()) return;
    for (std::size_t i = pos + 1; i < entry.size(); ++i)
        if (entry[i] < '0' || entry[i] > '9') return;
    // Any shift past the whole note range pins every note to its end; capping it keeps huge numbers harmless.
    constexpr int kMaxShift = 127;
    // On overflow from_chars leaves shift untouched and returns an error, so both a huge number
    // and a merely large one end at 127: "lead-500" gives -127.
    int shift = kMaxShift;
    const auto r = std::from_chars(entry.data() + pos + 1, entry.data() + entry.size(), shift);
    if (r.ec != std::errc{} || shift > kMaxShift) shift = kMaxShift;
    semitones = entry[pos] == '-' ? -shift : shift;
    name = entry.substr(0, pos);
}

} // namespace

// Equal temperament around A4, note 69 at 440 Hz. Twelve semitones double the frequency, so note
// 81 gives 880 Hz.
double NoteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Reads a capital letter, an optional # or b, an optional minus and exactly one octave digit.
// Octave -1 starts at 0, so "C-1" is 0 and "G9" is 127. An accidental may cross the octave border:
// "Cb4" is 5 * 12 - 1 = 59. midi may already be written when the range check fails, so use it only
// after true.
bool ParseNoteName(const std::string& t, int& midi) {
    if (t.size() < 2) return false;
    static const int kBase[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    const char letter = t[0];
    if (letter < 'A' || letter > 'G') return false;
    int n = kBase[letter - 'A'];
    std::size_t i = 1;
    if (t[i] == '#') {
        ++n;
        ++i;
    } else if (t[i] == 'b') {
        --n;
        ++i;
    }
    // The accidental may have used up the text, as in "C#", which leaves no octave to read.
    if (i >= t.size()) return false;
    bool negative = false;
    if (t[i] == '-') {
        negative = true;
        ++i;
    }
    if (i + 1 != t.size() || t[i] < '0' || t[i] > '9') return false;
    const int octave = (t[i] - '0') * (negative ? -1 : 1);
    midi = (octave + 1) * 12 + n;
    return midi >= 0 && midi <= 127;
}

// Splits the text at white space and makes one step from each token except "|". Bar lengths are
// not checked against those separators. On failure out may hold the steps read so far. An empty
// pattern is refused because LayOut repeats patterns until the loop is full and would never get
// there with one that adds no steps.
bool ParsePattern(const std::string& text, std::vector<PatternStep>& out, std::string* error) {
    std::istringstream in(text);
    std::string token;
    out.clear();
    while (in >> token) {
        if (token == "|") continue;
        PatternStep s;
        std::string body = token;
        if (auto colon = token.find(':'); colon != std::string::npos) {
            body = token.substr(0, colon);
            const std::string v = token.substr(colon + 1);
            char* end = nullptr;
            const double vel = std::strtod(v.c_str(), &end);
            // The range test is written as a negation so that NaN fails it too. The empty check
            // catches "x:", where strtod stops at the end of the text and would otherwise pass as
            // 0.
            if (v.empty() || *end != '\0' || !(vel >= 0 && vel <= 4)) {
                if (error) *error = "bad velocity in '" + token + "'";
                return false;
            }
            s.velocity = static_cast<float>(vel);
        }
        if (body == ".") {
        } else if (body == "-") {
            s.tie = true;
        } else if (body == "x" || body == "X") {
            s.notes.push_back(-1);
        } else {
            std::size_t start = 0;
            // The bound includes body.size() so that a trailing plus is caught: for "A4+" the last
            // round starts at 3, reads an empty name and fails. For "A3+C4" start goes 0, 3, 6 and
            // the loop ends.
            while (start <= body.size()) {
                std::size_t plus = body.find('+', start);
                if (plus == std::string::npos) plus = body.size();
                int midi = 0;
                if (!ParseNoteName(body.substr(start, plus - start), midi)) {
                    if (error) *error = "'" + token + "' is not a note, chord, x, . or -";
                    return false;
                }
                s.notes.push_back(midi);
                start = plus + 1;
            }
        }
        out.push_back(std::move(s));
    }
    if (out.empty()) {
        if (error) *error = "empty pattern";
        return false;
    }
    return true;
}

// Reads one entry of the tracks list. An empty sequence is reported here because LayOut steps
// through it modulo its size.
void ReadJson(json::Reader& r, MusicTrack& t) {
    r.Member("instrument", t.instrument);
    r.Member("gain", t.gain, json::Between(0.0f, 16.0f));
    r.Known("comment");
    if (r.Required("sequence", t.sequence) && r.Has("sequence") && t.sequence.empty())
        r.ErrorAt("sequence", "needs a list of pattern names");
}

// Collects faults in one list and reads on after most of them, so one run can report several. The
// spec is reset first and may be partly filled when this returns false. The duckBy name is not
// checked against the instruments; an unknown one yields no hits and so no ducking.
bool ParseMusic(const nlohmann::json& j, MusicSpec& m, std::string* error,
                std::vector<std::string>* warnings) {
    using json::Between;
    m = MusicSpec{};
    if (!j.is_object()) {
        if (error) *error = "music: needs an object";
        return false;
    }
    json::Faults faults;
    json::Reader r(j, faults);
    r.Member("name", m.name);
    r.Known("kind");
    r.Known("comment");
    r.Member("sampleRate", m.sampleRate, Between(8000, 192000));
    ReadSeed(r, m.seed);
    r.Member("bpm", m.bpm, Between(20.0f, 400.0f));
    r.Member("beatsPerBar", m.beatsPerBar, Between(1, 16));
    r.Member("stepsPerBeat", m.stepsPerBeat, Between(1, 16));
    r.Member("bars", m.bars, Between(1, 256));
    r.Member("swing", m.swing, Between(0.0f, 0.5f));
    r.Member("peak", m.peak, Between(0.0f, 1.0f));
    r.Member("loudness", m.loudness, Between(-60.0f, 0.0f));
    r.Member("duckBy", m.duckBy);
    r.Member("echo", m.echo);

    const nlohmann::json* ins = r.Raw("instruments");
    if (!ins || !ins->is_object() || ins->empty()) {
        r.ErrorAt("instruments", "needs an object of instruments");
    } else {
        json::Reader all = r.Child("instruments", *ins);
        for (auto it = ins->begin(); it != ins->end(); ++it) {
            json::Reader e = all.Child(it.key(), it.value());
            if (!it->is_object()) {
                e.Error("expected an object");
                continue;
            }
            Instrument instrument;
            // Must be read before the layers, whose default frequency depends on it.
            e.Member("pitched", instrument.pitched);
            e.Member("gain", instrument.gain, Between(0.0f, 16.0f));
            e.Member("pan", instrument.pan, Between(-1.0f, 1.0f));
            e.Member("legato", instrument.legato, Between(0.05f, 4.0f));
            e.Member("echoSend", instrument.echoSend, Between(0.0f, 4.0f));
            e.Member("duck", instrument.duck, Between(0.0f, 1.0f));
            e.Member("duckRelease", instrument.duckRelease, Between(0.01f, 4.0f));
            e.Known("comment");
            // Drums keep absolute frequencies; a pitched layer's frequency is a ratio to the note.
            ReadLayers(e, instrument.layers, instrument.pitched ? 1.0f : 440.0f);
            e.CheckUnknown();
            m.instruments.emplace(it.key(), std::move(instrument));
        }
    }
    const nlohmann::json* pats = r.Raw("patterns");
    if (!pats || !pats->is_object()) {
        r.ErrorAt("patterns", "needs an object of pattern texts");
    } else {
        json::Reader all = r.Child("patterns", *pats);
        for (auto it = pats->begin(); it != pats->end(); ++it) {
            std::string text;
            if (!all.Child(it.key(), it.value()).Read(text)) continue;
            std::vector<PatternStep> steps;
            std::string why;
            if (!ParsePattern(text, steps, &why))
                all.ErrorAt(it.key(), why);
            else
                m.patterns.emplace(it.key(), std::move(steps));
        }
    }
    const nlohmann::json* tracks = r.Raw("tracks");
    if (!tracks || !tracks->is_array() || tracks->empty())
        r.ErrorAt("tracks", "needs a list of tracks");
    else
        r.Child("tracks", *tracks).Read(m.tracks);
    r.CheckUnknown();
    if (!Report(faults, DocumentName(j, "music"), error, warnings)) return false;
    // A trial layout finds tracks that name a missing instrument or pattern; its notes are thrown
    // away.
    std::vector<NoteEvent> check;
    return LayOut(m, check, error);
}

// Needs non-empty sequences and patterns, which ParseMusic enforces; a spec built by hand must
// keep to that as well. On failure out may hold the notes of earlier tracks.
bool LayOut(const MusicSpec& m, std::vector<NoteEvent>& out, std::string* error) {
    out.clear();
    const int total = m.LoopSteps();
    const double step = m.StepSeconds();
    const int barSteps = m.beatsPerBar * m.stepsPerBeat;
    for (std::size_t ti = 0; ti < m.tracks.size(); ++ti) {
        const MusicTrack& t = m.tracks[ti];
        auto ins = m.instruments.find(t.instrument);
        if (ins == m.instruments.end()) {
            if (error)
                *error = m.name + ": track " + std::to_string(ti) + " plays unknown instrument '" +
                         t.instrument + "'";
            return false;
        }
        // Expand the sequence into one list of steps covering the loop.
        std::vector<PatternStep> steps;
        steps.reserve(total);
        // The sequence repeats until the loop is covered. The last pattern may run past the end,
        // and the resize below cuts it: 16 bars of 4 beats with 4 steps make 256 steps, so a
        // 96-step pattern plays twice and then for its first 64 steps.
        for (std::size_t k = 0; static_cast<int>(steps.size()) < total; k = (k + 1) % t.sequence.size()) {
            const std::string& entry = t.sequence[k];
            if (entry == ".") {
                for (int i = 0; i < barSteps; ++i)
                    steps.emplace_back();
                continue;
            }
            std::string name;
            int semis = 0;
            SplitTranspose(entry, name, semis);
            auto p = m.patterns.find(name);
            if (p == m.patterns.end()) {
                if (error)
                    *error =
                        m.name + ": track " + std::to_string(ti) + " names unknown pattern '" + name + "'";
                return false;
            }
            // Each step is copied, since the stored pattern may be used again with another shift.
            // Hits, marked -1, are left alone so that transposing does not turn them into notes.
            for (PatternStep s : p->second) {
                for (int& n : s.notes)
                    if (n >= 0) n = std::clamp(n + semis, 0, 127);
                steps.push_back(std::move(s));
            }
        }
        steps.resize(total);
        // Notes run on through ties; a tie at the very start continues nothing.
        for (int i = 0; i < total; ++i) {
            const PatternStep& s = steps[i];
            // Ties are counted by the note before them, so "A4 - - ." becomes one note three steps
            // long. Since the sequence is already flattened, a tie opening one pattern prolongs
            // the last note of the previous one. A tie after a rest is silent.
            if (s.notes.empty() || s.tie) continue;
            int len = 1;
            while (i + len < total && steps[i + len].tie)
                ++len;
            double start = i * step;
            // Swing delays steps with an odd index, counted from the loop's start, and leaves
            // their length as it is. At 128 bpm and 4 steps per beat a step lasts 0.1172 s, so
            // with swing 0.5 step 3 starts at 0.4102 s instead of 0.3516 s. As swing is at most
            // half a step, no note passes the next step or the loop's end.
            if (i % 2 == 1) start += m.swing * step;
            for (int n : s.notes) {
                NoteEvent e;
                e.track = static_cast<int>(ti);
                e.note = n;
                e.start = start;
                e.length = len * step;
                e.velocity = s.velocity;
                out.push_back(e);
            }
        }
    }
    // Stable, so notes that start together stay in track order and chord tones in written order.
    // RenderMusic's adding order depends on it.
    std::stable_sort(out.begin(), out.end(),
                     [](const NoteEvent& a, const NoteEvent& b) { return a.start < b.start; });
    return true;
}

// Lays the notes out only to fail on the same specs as RenderMusic. The length is rounded the same
// way, so both clips have equal frame counts.
ClipData SilentMusic(const MusicSpec& m, std::string* error) {
    ClipData clip;
    clip.sampleRate = m.sampleRate;
    clip.channels = 2;
    std::vector<NoteEvent> notes;
    if (!LayOut(m, notes, error)) return clip;
    clip.silentFrames = static_cast<std::size_t>(std::llround(m.LoopSeconds() * m.sampleRate));
    return clip;
}

ClipData RenderMusic(const MusicSpec& m, std::string* error) {
    ClipData clip;
    clip.sampleRate = m.sampleRate;
    clip.channels = 2;
    std::vector<NoteEvent> notes;
    if (!LayOut(m, notes, error)) return clip;
    const int fs = m.sampleRate;
    const std::size_t frames = static_cast<std::size_t>(std::llround(m.LoopSeconds() * fs));
    if (frames == 0) return clip;
    // Taken from the whole number of frames, so that it matches the buffers rather than the
    // unrounded length.
    const double loopSeconds = double(frames) / fs;
    // A seed of 0 means none was given, and the name's hash stands in, so the loop still renders
    // alike each time.
    const std::uint32_t seed = m.seed ? m.seed : HashName(m.name);

    std::vector<float> mixL(frames, 0), mixR(frames, 0), busL(frames, 0), busR(frames, 0);

    // Hits of the ducking instrument, and one gain curve per ducked instrument: the level dips at each hit
    // and recovers; the hit before the first comes from the loop's end.
    std::vector<double> hits;
    for (const NoteEvent& e : notes)
        if (!m.duckBy.empty() && m.tracks[e.track].instrument == m.duckBy) hits.push_back(e.start);
    std::sort(hits.begin(), hits.end());
    std::map<std::string, std::vector<float>> duckCurves;
    for (const MusicTrack& t : m.tracks) {
        const Instrument& ins = m.instruments.at(t.instrument);
        // Tracks sharing an instrument share its curve, so it is built once.
        if (ins.duck <= 0 || hits.empty() || duckCurves.count(t.instrument)) continue;
        std::vector<float>& curve = duckCurves[t.instrument];
        curve.resize(frames);
        std::size_t h = 0;
        for (std::size_t i = 0; i < frames; ++i) {
            const double tt = double(i) / fs;
            // h counts the hits at or before this frame and only moves forward, which needs the
            // hits sorted.
            while (h < hits.size() && hits[h] <= tt)
                ++h;
            const double last = h > 0 ? hits[h - 1] : hits.back() - loopSeconds;
            // The gain falls to 1 - duck at a hit and recovers exponentially. With duck 0.6 and
            // release 0.2 it is 0.4 at the hit and about 0.78 after 0.2 s.
            curve[i] = static_cast<float>(1.0 - ins.duck * std::exp(-(tt - last) / ins.duckRelease));
        }
    }

    // Slices of the loop render on their own threads. Each sample still gets its notes added in the same
    // order as in one pass, so the result does not depend on how many threads there are.
    const std::size_t kSlices = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    auto renderSlice = [&](std::size_t slice) {
        // Neighbouring slices share their border value, so they cover the loop without gap or
        // overlap: 10 frames in 3 slices give 0-3, 3-6 and 6-10. The threads write to the same
        // buffers without a lock, so each must keep to its own window.
        const std::size_t lo = frames * slice / kSlices, hi = frames * (slice + 1) / kSlices;
        std::vector<std::uint32_t> noteIndex(m.tracks.size(), 0);
        for (const NoteEvent& e : notes) {
            const MusicTrack& t = m.tracks[e.track];
            const Instrument& ins = m.instruments.at(t.instrument);
            // Every slice walks all notes and counts them per track, even those outside its
            // window. A note thus gets the same number, and so the same seed, in each slice it
            // crosses.
            const std::uint32_t n = ++noteIndex[e.track];
            Sink sink{mixL.data(), mixR.data(), frames, true};
            sink.windowLo = lo;
            sink.windowHi = hi;
            if (auto c = duckCurves.find(t.instrument); c != duckCurves.end()) sink.gain = c->second.data();
            if (ins.echoSend > 0) {
                sink.sendLeft = busL.data();
                sink.sendRight = busR.data();
                sink.send = ins.echoSend;
            }
            for (std::size_t li = 0; li < ins.layers.size(); ++li) {
                Layer L = ins.layers[li];
                L.pan = std::clamp(L.pan + ins.pan, -1.0f, 1.0f);
                const double hz = ins.pitched && e.note >= 0 ? NoteHz(e.note) : 0.0;
                // Pitched notes are held for their written length times legato, drum hits for the
                // time their own envelope gives. A note of 0.2 s with legato 0.5 is held for 0.1
                // s.
                const double gate = ins.pitched ? e.length * ins.legato : L.env.Gate();
                // Rounding can put a start near the end on the frame count itself; the modulo
                // brings it back to frame 0.
                const auto offset = static_cast<std::size_t>(std::llround(e.start * fs)) % frames;
                RenderLayer(L, hz, gate, e.velocity * ins.gain * t.gain, fs,
                            Mix3(seed, std::uint32_t(e.track * 131 + li), n), sink, offset);
            }
        }
    };
    {
        // Each worker takes the next slice number until none is left. The calling thread works
        // too, so the pool holds one thread fewer than there are slices. All are joined before the
        // buffers are read or go out of scope.
        std::atomic<std::size_t> next{0};
        auto worker = [&] {
            for (std::size_t k; (k = next.fetch_add(1)) < kSlices;)
                renderSlice(k);
        };
        std::vector<std::thread> pool;
        for (std::size_t i = 1; i < kSlices; ++i)
            pool.emplace_back(worker);
        worker();
        for (auto& th : pool)
            th.join();
    }

    // The echo runs once over the whole bus after the slices are done, because its repeats reach
    // across slice borders.
    if (m.echo.time > 0 && m.echo.mix > 0) {
        EchoWet(m.echo, fs, busL.data(), busR.data(), frames, true);
        for (std::size_t i = 0; i < frames; ++i) {
            mixL[i] += m.echo.mix * busL[i];
            mixR[i] += m.echo.mix * busR[i];
        }
    }
    clip.samples.resize(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        clip.samples[2 * i] = mixL[i];
        clip.samples[2 * i + 1] = mixR[i];
    }
    // Take out any offset by the mean: a filter would carry its state across the join and leave a seam.
    for (int c = 0; c < 2; ++c) {
        double mean = 0;
        for (std::size_t i = 0; i < frames; ++i)
            mean += clip.samples[2 * i + c];
        mean /= double(frames);
        for (std::size_t i = 0; i < frames; ++i)
            clip.samples[2 * i + c] -= static_cast<float>(mean);
    }
    // Comes last, since shifting the samples afterwards could push them over the peak again.
    Master(clip.samples, m.loudness, m.peak);
    return clip;
}

} // namespace engine::synth
