// Applies the command line's folders before anything reads a file.
#include "app/Setup.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace {

void ApplyFolders(engine::World&, const app::RunOptions& o) {
    if (!o.dataDir.empty()) engine::Files::SetDataFolder(o.dataDir);
    engine::log::Info("data folder: ", engine::Files::DataFolder().string());
}

SKYREND_SETUP(-1000, ApplyFolders);

} // namespace
