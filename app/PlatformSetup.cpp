// Applies the command line's folders before anything reads a file.
#include <SDL.h>

#include "app/Setup.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Resources.h"

namespace {

void ApplyFolders(engine::World&, const app::RunOptions& o) {
    if (!o.dataDir.empty()) {
        engine::Files::SetDataFolder(o.dataDir);
    } else if (char* pref = SDL_GetPrefPath("", "Skyrend")) {
        // the platform's own place for app data (the XDG data folder on Linux, the app sandbox on phones)
        engine::Files::SetDataFolder(pref);
        SDL_free(pref);
    }
    if (!o.resourcesDir.empty()) engine::Resources::SetFolder(o.resourcesDir);
    engine::log::Info("data folder: ", engine::Files::DataFolder().string());
    if (engine::Resources::Folder().empty())
        engine::log::Error("no resources folder found; pass --resources DIR or set SKYREND_RESOURCES");
}

SKYREND_SETUP(-1000, ApplyFolders);

} // namespace
