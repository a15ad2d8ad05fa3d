/*
 * Writes a run to a text file and reads it back into options and input. The recorder builds the
 * header in Begin, appends events in Capture and joins both in Finish, so they must be called in
 * that order. LoadReplay expects the same layout: a magic word with the version, one "key value"
 * line per member, the line "events", then the input script. A member added to Begin needs a
 * matching branch in LoadReplay, or it is only warned about and ignored.
 */
#include "app/Replay.h"

#include <charconv>
#include <cstdio>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "game/state/SFGameData.h"

namespace app {

namespace {
constexpr const char* kMagic = "skyrend-replay";

template <class T> bool ParseNumber(const std::string& s, T& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// to_chars writes the shortest text that from_chars reads back to the same value, so a frame time
// such as 1/60 survives the file exactly. 32 bytes hold any 64-bit integer or shortest double.
template <class T> std::string Number(T v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
} // namespace

// Changes o member by member while reading, so after a nonzero result o may be partly overwritten.
int LoadReplay(RunOptions& o, InputScript& script) {
    const std::string& path = o.replay;
    std::string error;
    auto text = engine::Files::ReadWhole(path, &error);
    if (!text) {
        std::fprintf(stderr, "skyrend: --replay %s: %s\n", path.c_str(), error.c_str());
        return 2;
    }
    std::istringstream in(*text);
    std::string line;
    int lineNo = 0;
    auto bad = [&](const std::string& why) {
        std::fprintf(stderr, "skyrend: --replay %s: line %d: %s\n", path.c_str(), lineNo, why.c_str());
        return 1;
    };
    std::getline(in, line);
    ++lineNo;
    std::istringstream first(line);
    std::string magic;
    int version = 0;
    if (!(first >> magic >> version) || magic != kMagic)
        return bad(std::string("not a replay (it should start with '") + kMagic + " <version>')");
    if (version != kReplayVersion) {
        std::fprintf(
            stderr,
            "skyrend: --replay %s: replay format version %d; this build plays version %d only (record the "
            "run again)\n",
            path.c_str(), version, kReplayVersion);
        return 1;
    }
    bool events = false;
    // events is tested before getline, so the line after "events" stays in the stream for the
    // script; the other order would swallow the first event.
    while (!events && std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string key, value;
        words >> key;
        // Takes the rest of the line, so file and scene names may contain spaces. A missing value
        // stays empty, which the number members refuse.
        std::getline(words >> std::ws, value);
        bool ok = true;
        int flag = 0;
        if (key == "events")
            events = true;
        else if (key == "seed")
            ok = o.seedGiven = ParseNumber(value, o.seed);
        else if (key == "level")
            ok = ParseNumber(value, o.level) && o.level >= 0 && o.level <= 500;
        else if (key == "difficulty")
            ok = ParseNumber(value, o.difficulty) && o.difficulty >= 0 && o.difficulty <= 2;
        else if (key == "boss" || key == "endless") {
            // The recorder writes both flags in each header, so a 0 here also clears a flag set on
            // the command line.
            ok = ParseNumber(value, flag) && (flag == 0 || flag == 1);
            (key == "boss" ? o.boss : o.endless) = flag == 1;
        } else if (key == "level-file")
            o.levelFile = value;
        else if (key == "scene")
            o.scene = value;
        else if (key == "ship")
            ok = ParseNumber(value, o.ship) && o.ship >= 0;
        else if (key == "weapon")
            ok = ParseNumber(value, o.weapon) && o.weapon >= 0;
        else if (key == "upgrades")
            ok = ParseUpgrades(value, o.upgrades);
        else if (key == "offers")
            ok = (o.autoplayOffers = value) == "decline" || value == "accept";
        else if (key == "dt")
            ok = ParseNumber(value, o.dt) && o.dt > 0 && o.dt <= 1;
        else if (key == "frames") {
            // With 1200 recorded frames, no --frames (-1) gives 1200, 300 stays 300, and 5000 is
            // cut to 1200.
            long recorded = 0;
            ok = ParseNumber(value, recorded) && recorded >= 0;
            // a shorter --frames stops the playback early (to look at one moment); past the end no input is left
            if (ok && (o.frames < 0 || o.frames > recorded)) o.frames = recorded;
        }
        else
            engine::log::Warn("replay ", path, ": line ", lineNo, ": unknown member '", key, "' ignored");
        if (!ok) return bad("not a valid " + key + ": '" + value + "'");
    }
    if (!events) return bad("no 'events' line before the input events");
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!script.Parse(body, &error)) {
        std::fprintf(stderr, "skyrend: --replay %s: events: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    return 0;
}

// Options left empty get no line, so loading does not touch them. Nothing reaches the disk before
// Finish.
void ReplayRecorder::Begin(const RunOptions& o, std::uint64_t seed) {
    path_ = o.record;
    events_.clear();
    std::string h = std::string(kMagic) + " " + Number(kReplayVersion) + "\n";
    h += "seed " + Number(seed) + "\n";
    if (!o.scene.empty()) h += "scene " + o.scene + "\n";
    h += "level " + Number(o.level) + "\n";
    h += "difficulty " + Number(o.difficulty) + "\n";
    h += "boss " + Number(o.boss ? 1 : 0) + "\n";
    h += "endless " + Number(o.endless ? 1 : 0) + "\n";
    if (!o.levelFile.empty()) h += "level-file " + o.levelFile + "\n";
    // The loadout comes from the game state, because o.ship and o.weapon may be -1 for the save's
    // choice. Ship slots come first in the upgrades list, and both groups together must fit
    // kUpgradeSlots for ParseUpgrades to accept them.
    const int ship = SFGameData::ActiveShip, weapon = SFGameData::ActiveWeapon;
    h += "ship " + Number(ship) + "\nweapon " + Number(weapon) + "\nupgrades ";
    for (int i = 0; i < SFGameData::SHIP_UPGRADE_SLOTS; ++i)
        h += Number(SFGameData::ShipsUpgrades.Get(ship, i)) + ",";
    for (int i = 0; i < SFGameData::WEAPON_UPGRADE_SLOTS; ++i)
        h += Number(SFGameData::WeaponsUpgrades.Get(weapon, i)) +
             (i + 1 < SFGameData::WEAPON_UPGRADE_SLOTS ? "," : "\n");
    if (!o.autoplayOffers.empty()) h += "offers " + o.autoplayOffers + "\n";
    h += "dt " + Number(o.dt) + "\n";
    header_ = std::move(h);
}

// In a windowed run the frame's dt line goes in ahead of its input events.
void ReplayRecorder::Capture(long frame, const engine::InputSystem& input, double dt, bool windowed) {
    if (path_.empty()) return;
    if (windowed) events_ += Number(frame) + " dt " + Number(dt) + "\n";
    InputScript::AppendQueued(frame, input, events_);
}

// The frame count is known only now, so it is placed between header and events. Without a
// recording this counts as success.
bool ReplayRecorder::Finish(long frames) {
    if (path_.empty()) return true;
    const std::string text = header_ + "frames " + Number(frames) + "\nevents\n" + events_;
    if (!engine::Files::WriteWhole(path_, text)) {
        engine::log::Error("could not write the replay ", path_);
        return false;
    }
    return true;
}

} // namespace app
