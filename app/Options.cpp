/*
 * Turns the arguments of a game run into a RunOptions, or into one error message. ParseOptions
 * walks the list once, and an option with a value consumes the next argument too; numbers go
 * through ParseNumber, which insists on the whole text. Combinations are checked after the walk,
 * so the order of the options does not matter to them. Range limits keep defaults such as level 0
 * and ship -1 free to mean "not given". The replay reader also uses ParseUpgrades, so a change to
 * its syntax changes which replays load.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/Commands.h"

namespace app {

namespace {
// Accepts s only when the number fills it completely: "12x" is refused, as are leading blanks, a
// plus sign, a value too large for T, and a minus sign when T is unsigned. "12x" still leaves 12
// in out, so out must not be used after false.
template <class T> bool ParseNumber(const std::string& s, T& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}
} // namespace

// Each pass cuts one field at the next comma or at the end of the text. For "2,1" (size 3) the
// fields start at 0 and 2, then at becomes 4 and the loop ends. On failure out keeps the levels
// read before the bad one.
bool ParseUpgrades(const std::string& text, std::vector<int>& out) {
    out.clear();
    std::size_t at = 0;
    // The <= lets the loop visit an empty last field: in "2," (size 2) at becomes 2 after the
    // comma, ParseNumber gets "" and the list is refused. An empty text fails the same way.
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        int n = 0;
        // The slot count is tested before the push, so a seventh level passes and an eighth is
        // refused.
        if (!ParseNumber(text.substr(at, comma - at), n) || n < 0 || n > 100 || out.size() == kUpgradeSlots)
            return false;
        out.push_back(n);
        at = comma + 1;
    }
    return !out.empty();
}

std::string Usage() {
    std::string u =
        "usage: skyrend [options]\n"
        "       skyrend <command> [arguments]\n"
        "\n"
        "options:\n"
        "  --headless          run without a window (fixed frame time, no sound)\n"
        "  --frames N          stop after N frames\n"
        "  --dt SECONDS        headless frame time (default 1/60)\n"
        "  --seed S            seed of the game's random source\n"
        "  --scene NAME        start in this scene\n"
        "  --data-dir DIR      folder for the save file and settings\n"
        "  --resources DIR     folder of the game's data files (default: found next to the program)\n"
        "  --log-level LEVEL   debug, info, warning, error or off\n"
        "  --digest            print 'digest: <hex>' of the final game state\n"
        "  --ads-settings FILE advertising keys and house-ad behaviour (fill, failures) instead of "
        "Settings/Ads\n"
        "  --screenshot FILE   write a PNG of the last rendered frame (with --frames)\n"
        "  --input FILE        play a scripted input file\n"
        "  --consent           ask for consent at a first start in a headless run too\n"
        "  --no-consent        never ask for consent (screenshots of other screens)\n"
        "  --level N           play campaign level N (1 = the first)\n"
        "  --difficulty D      with --level: 0 easy, 1 normal, 2 hard\n"
        "  --boss              with --level: the boss fight N instead\n"
        "  --endless           play the endless mode\n"
        "  --level-file FILE   play a level definition (with --level N: its number lists)\n"
        "  --report FILE       write a JSON summary of the level run when it ends\n"
        "  --autoplay          the automatic player steers the ship\n"
        "  --record FILE       write a replay of the run when it ends\n"
        "  --replay FILE       play a replay back (its level, loadout, seed and input)\n"
        "  --ship N            fly catalogue ship N (0 = the first) in this run\n"
        "  --weapon N          carry catalogue weapon N in this run\n"
        "  --upgrades LIST     upgrade levels: HP,speed,magnet,limit of the ship then damage,rate,coins of "
        "the weapon\n"
        "  --autoplay-offers decline|accept\n"
        "                      answer the revive and doubling offers at once (automatic runs)\n"
        "  --version           print the version\n"
        "  --help              this text\n";
    // Command lines come from the table itself, while the options above are typed by hand and have
    // to be kept in step with ParseOptions.
    if (!Commands().empty()) {
        u += "\ncommands:\n";
        for (const auto& c : Commands())
            u += std::string("  ") + c.usage + "\n";
    }
    return u;
}

// Stops at the first bad argument; a null error just drops the message. A repeated option
// overwrites its earlier value. --help and --version only set flags, so a mistake elsewhere in the
// arguments still fails.
std::optional<RunOptions> ParseOptions(const std::vector<std::string>& args, std::string* error) {
    RunOptions o;
    auto fail = [&](std::string msg) -> std::optional<RunOptions> {
        if (error) *error = std::move(msg);
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop's own ++i goes on to the next option. The value is
        // taken as it is, even if it starts with dashes. The reference a stays bound to the
        // option's name, which later messages use.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--digest") {
            o.digest = true;
        } else if (a == "--consent") {
            o.consent = true;
        } else if (a == "--no-consent") {
            o.noConsent = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--frames") {
            if (!value(v)) return fail("--frames needs a number of frames");
            if (!ParseNumber(v, o.frames) || o.frames < 0)
                return fail("--frames: not a frame count: '" + v + "'");
        } else if (a == "--dt") {
            if (!value(v)) return fail("--dt needs a number of seconds");
            // from_chars also reads "nan", and both range comparisons are false for a NaN, so
            // isfinite has to refuse it.
            if (!ParseNumber(v, o.dt) || !std::isfinite(o.dt) || o.dt <= 0 || o.dt > 1)
                return fail("--dt: not a frame time in (0, 1] seconds: '" + v + "'");
        } else if (a == "--seed") {
            if (!value(v)) return fail("--seed needs a number");
            if (!ParseNumber(v, o.seed)) return fail("--seed: not an unsigned integer: '" + v + "'");
            o.seedGiven = true;
        } else if (a == "--scene") {
            // An empty name is refused because an empty string in RunOptions stands for "not
            // given"; the folder and file options below follow the same rule.
            if (!value(o.scene) || o.scene.empty()) return fail("--scene needs a scene name");
        } else if (a == "--data-dir") {
            if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
        } else if (a == "--ads-settings") {
            if (!value(o.adsSettings) || o.adsSettings.empty()) return fail("--ads-settings needs a file");
        } else if (a == "--resources") {
            if (!value(o.resourcesDir) || o.resourcesDir.empty()) return fail("--resources needs a folder");
        } else if (a == "--log-level") {
            if (!value(v)) return fail("--log-level needs debug, info, warning, error or off");
            if (!engine::log::ParseLevel(v, o.logLevel))
                return fail("--log-level: unknown level '" + v + "'");
        } else if (a == "--screenshot") {
            if (!value(o.screenshot) || o.screenshot.empty()) return fail("--screenshot needs a file name");
        } else if (a == "--input") {
            if (!value(o.inputScript) || o.inputScript.empty()) return fail("--input needs a file name");
        } else if (a == "--level") {
            if (!value(v)) return fail("--level needs a level number");
            // The range starts at 1 because 0 means no level, which the combination checks at the
            // end rely on.
            if (!ParseNumber(v, o.level) || o.level < 1 || o.level > 500)
                return fail("--level: not a level number (1-500): '" + v + "'");
        } else if (a == "--difficulty") {
            if (!value(v)) return fail("--difficulty needs 0, 1 or 2");
            if (!ParseNumber(v, o.difficulty) || o.difficulty < 0 || o.difficulty > 2)
                return fail("--difficulty: not 0, 1 or 2: '" + v + "'");
        } else if (a == "--boss") {
            o.boss = true;
        } else if (a == "--endless") {
            o.endless = true;
        } else if (a == "--level-file") {
            if (!value(o.levelFile) || o.levelFile.empty()) return fail("--level-file needs a file name");
        } else if (a == "--report") {
            if (!value(o.report) || o.report.empty()) return fail("--report needs a file name");
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--record") {
            if (!value(o.record) || o.record.empty()) return fail("--record needs a file name");
        } else if (a == "--replay") {
            if (!value(o.replay) || o.replay.empty()) return fail("--replay needs a file name");
        } else if (a == "--ship" || a == "--weapon") {
            // n is the field to fill, so both options share one range check and one message.
            int& n = a == "--ship" ? o.ship : o.weapon;
            if (!value(v) || !ParseNumber(v, n) || n < 0 || n >= 200)
                return fail(a + " needs a catalogue index (0-199)");
        } else if (a == "--upgrades") {
            if (!value(v) || !ParseUpgrades(v, o.upgrades))
                return fail("--upgrades needs up to 7 levels (0-100) separated by commas: '" + v + "'");
        } else if (a == "--autoplay-offers") {
            if (!value(o.autoplayOffers) || (o.autoplayOffers != "decline" && o.autoplayOffers != "accept"))
                return fail("--autoplay-offers needs decline or accept");
        } else {
            return fail("unknown option '" + a + "'");
        }
    }
    // the automatic player passes the end screens too, turning the offers down unless told otherwise
    if (o.autoplay && o.autoplayOffers.empty()) o.autoplayOffers = "decline";
    // A replay brings its own events, so other input sources are refused. --level or --seed pass
    // here, and LoadReplay then overwrites them with the values the file holds.
    if (!o.replay.empty() && (o.autoplay || !o.record.empty() || !o.inputScript.empty()))
        return fail("--replay plays its own input: no --autoplay, --record or --input with it");
    if (o.consent && o.noConsent) return fail("--consent and --no-consent exclude each other");
    if (o.endless && (o.level || !o.levelFile.empty()))
        return fail("--endless cannot be combined with --level or --level-file");
    // --endless --boss fails here too, since the check above has already ruled out a level or
    // level file beside --endless.
    if ((o.boss || o.difficulty) && !o.level && o.levelFile.empty())
        return fail("--boss and --difficulty go with --level or --level-file");
    return o;
}

} // namespace app
