// The skyrend executable: runs the game (window or headless) or one of the developer commands.
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "app/InputScript.h"
#include "app/Options.h"
#include "app/Setup.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Files.h"

namespace {

int RunGame(const app::RunOptions& o) {
    using namespace engine;
    log::SetLevel(o.logLevel);
    GameRandom().Seed(o.seedGiven ? o.seed : 0x5eed);

    app::InputScript script;
    if (!o.inputScript.empty()) {
        std::string error;
        auto text = Files::ReadWhole(o.inputScript, &error);
        if (!text) {
            std::fprintf(stderr, "skyrend: --input %s: %s\n", o.inputScript.c_str(), error.c_str());
            return 2;
        }
        if (!script.Parse(*text, &error)) {
            std::fprintf(stderr, "skyrend: --input %s: %s\n", o.inputScript.c_str(), error.c_str());
            return 2;
        }
    }

    World world;
    app::RunSetups(world, o);

    std::string scene = o.scene.empty() ? app::DefaultScene(!o.headless) : o.scene;
    if (!world.HasScene(scene)) {
        std::fprintf(stderr, "skyrend: unknown scene '%s'; scenes:", scene.c_str());
        for (const auto& n : world.SceneNames()) std::fprintf(stderr, " %s", n.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }

    std::unique_ptr<app::Frontend> front = app::MakeFrontend(o.headless);
    if (front && !front->Open(world, o)) {
        if (!o.headless) {
            log::Error("could not open the window; run with --headless to play without one");
            return 1;
        }
        front.reset();
    }
    if (!front && !o.headless) log::Warn("this build has no window front end; running headless");
    const bool windowed = front && !o.headless;

    world.LoadSceneNow(scene);
    const long frames = o.frames >= 0 ? o.frames : (windowed ? -1 : 600);
    for (long i = 0; frames < 0 || i < frames; ++i) {
        if (script.Size() > 0) script.Feed(i, InputSystem::Of(world));
        if (front && !front->PumpEvents(world)) break;
        if (engine::App::QuitRequested()) break;
        const double dt = windowed ? front->FrameDelta() : o.dt;
        world.Step(dt);
        if (front) front->Present(world);
    }
    int rc = 0;
    if (!o.screenshot.empty()) {
        if (!front || !front->Screenshot(o.screenshot)) {
            log::Error("could not write the screenshot ", o.screenshot);
            rc = 1;
        }
    }
    if (o.digest) std::printf("digest: %016" PRIx64 "\n", world.Digest());
    return rc;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && !args[0].starts_with("-")) {
        for (const auto& c : app::Commands())
            if (args[0] == c.name) return c.run({args.begin() + 1, args.end()});
        std::fprintf(stderr, "skyrend: unknown command '%s'\n\n%s", args[0].c_str(), app::Usage().c_str());
        return 2;
    }
    std::string error;
    auto options = app::ParseOptions(args, &error);
    if (!options) {
        std::fprintf(stderr, "skyrend: %s\n\n%s", error.c_str(), app::Usage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(app::Usage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("skyrend %.*s\n", static_cast<int>(engine::App::Version().size()), engine::App::Version().data());
        return 0;
    }
    return RunGame(*options);
}
