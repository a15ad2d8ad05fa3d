// "skyrend text check": the translation tables, their placeholders and the glyphs of their fonts, before a
// player sees a wrong text.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "engine/core/Log.h"
#include "engine/platform/Resources.h"
#include "engine/sdl/SdlFonts.h"
#include "game/localisation/TextCheck.h"

namespace {

// Checks the translation tables and prints one line per fault, or a summary with the language and
// key counts when there are none. Arguments are handled first, since --resources decides which
// folder the tables and fonts come from. Wrong usage or no resource folder returns 2, any fault
// returns 1.
int RunText(const std::vector<std::string>& args) {
    const char* usage = "usage: skyrend text check [--resources DIR]\n";
    if (args.empty() || args[0] != "check") {
        std::fprintf(stderr, "skyrend text: expected 'check'\n%s", usage);
        return 2;
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--resources" && i + 1 < args.size() && !args[i + 1].empty()) {
            engine::Resources::SetFolder(args[++i]);
        } else {
            std::fprintf(stderr, "skyrend text check: unexpected '%s'\n%s", args[i].c_str(), usage);
            return 2;
        }
    }
    if (engine::Resources::Folder().empty()) {
        std::fprintf(stderr, "skyrend text check: no resource folder found; pass --resources DIR\n");
        return 2;
    }
    engine::log::SetLevel(engine::LogLevel::Error);
    engine::sdl::SdlFonts fonts;
    // Without working fonts the checker gets a null pointer and the tables are still examined. The
    // fault added next makes such a run return 1, so skipped glyph checks can't pass as success.
    auto report = orlivane::translation::CheckTranslationTables(fonts.Ok() ? &fonts : nullptr);
    if (!fonts.Ok()) report.faults.push_back("fonts: SDL_ttf did not start; glyphs were not checked");
    for (const std::string& f : report.faults)
        std::printf("%s\n", f.c_str());
    if (!report.faults.empty()) return 1;
    std::printf("text check: %zu languages, %zu keys, no faults\n", report.languages, report.keys);
    return 0;
}

} // namespace

SKYREND_COMMAND("text", "text check [--resources DIR]   translation tables, placeholders and glyphs",
                RunText);
