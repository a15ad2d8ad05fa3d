#include "app/Options.h"

#include <charconv>
#include <cmath>

#include "app/Commands.h"

namespace app {

namespace {
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}
} // namespace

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
        "  --log-level LEVEL   info, warning, error or off\n"
        "  --digest            print 'digest: <hex>' of the final game state\n"
        "  --screenshot FILE   write a PNG of the last rendered frame (with --frames)\n"
        "  --input FILE        play a scripted input file\n"
        "  --consent           ask for consent at a first start in a headless run too\n"
        "  --no-consent        never ask for consent (screenshots of other screens)\n"
        "  --version           print the version\n"
        "  --help              this text\n";
    if (!Commands().empty()) {
        u += "\ncommands:\n";
        for (const auto& c : Commands()) u += std::string("  ") + c.usage + "\n";
    }
    return u;
}

std::optional<RunOptions> ParseOptions(const std::vector<std::string>& args, std::string* error) {
    RunOptions o;
    auto fail = [&](std::string msg) -> std::optional<RunOptions> {
        if (error) *error = std::move(msg);
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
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
            if (!ParseNumber(v, o.frames) || o.frames < 0) return fail("--frames: not a frame count: '" + v + "'");
        } else if (a == "--dt") {
            if (!value(v)) return fail("--dt needs a number of seconds");
            if (!ParseNumber(v, o.dt) || !std::isfinite(o.dt) || o.dt <= 0 || o.dt > 1)
                return fail("--dt: not a frame time in (0, 1] seconds: '" + v + "'");
        } else if (a == "--seed") {
            if (!value(v)) return fail("--seed needs a number");
            if (!ParseNumber(v, o.seed)) return fail("--seed: not an unsigned integer: '" + v + "'");
            o.seedGiven = true;
        } else if (a == "--scene") {
            if (!value(o.scene) || o.scene.empty()) return fail("--scene needs a scene name");
        } else if (a == "--data-dir") {
            if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
        } else if (a == "--resources") {
            if (!value(o.resourcesDir) || o.resourcesDir.empty()) return fail("--resources needs a folder");
        } else if (a == "--log-level") {
            if (!value(v)) return fail("--log-level needs info, warning, error or off");
            if (!engine::log::ParseLevel(v, o.logLevel)) return fail("--log-level: unknown level '" + v + "'");
        } else if (a == "--screenshot") {
            if (!value(o.screenshot) || o.screenshot.empty()) return fail("--screenshot needs a file name");
        } else if (a == "--input") {
            if (!value(o.inputScript) || o.inputScript.empty()) return fail("--input needs a file name");
        } else {
            return fail("unknown option '" + a + "'");
        }
    }
    if (o.consent && o.noConsent) return fail("--consent and --no-consent exclude each other");
    return o;
}

} // namespace app
