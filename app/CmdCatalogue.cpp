// "skyrend catalogue": every computed ship and weapon value, as a table or as JSON, for balancing and checks.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Resources.h"
#include "game/combat/SFItemLibrary.h"
#include "game/combat/SFItemLibraryReport.h"

namespace {

namespace fs = std::filesystem;

// Parses the options, loads the item library into a World of its own and prints a report of it to
// stdout. The resource folder comes from --resources or, without that, from the engine's default.
// An unknown argument, or a --resources with a missing or empty value, ends the run with code 2
// before anything is loaded.
int RunCatalogue(const std::vector<std::string>& args) {
    bool json = false;
    fs::path resources;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json") {
            json = true;
        } else if (args[i] == "--resources" && i + 1 < args.size() && !args[i + 1].empty()) {
            resources = args[++i];
        } else {
            std::fprintf(
                stderr,
                "skyrend catalogue: unexpected '%s'\nusage: skyrend catalogue [--json] [--resources DIR]\n",
                args[i].c_str());
            return 2;
        }
    }
    if (resources.empty()) resources = engine::Resources::Folder();

    engine::log::SetLevel(engine::LogLevel::Warning);
    engine::World world;
    SFItemLibrary* library = world.CreateActor("ItemLibrary")->AddComponent<SFItemLibrary>();
    const bool ok = library->LoadCatalogue(resources);
    const std::string text =
        json ? catalogue_report::CatalogueJson(*library) : catalogue_report::CatalogueTable(*library);
    // The report is written even when loading failed, so stdout alone doesn't prove a good
    // catalogue; scripts must look at the exit code.
    std::fwrite(text.data(), 1, text.size(), stdout);
    return ok ? 0 : 1;
}

} // namespace

SKYREND_COMMAND("catalogue", "catalogue [--json] [--resources DIR]   every ship and weapon value",
                RunCatalogue);
