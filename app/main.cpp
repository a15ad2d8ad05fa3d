// The skyrend executable: runs the game (window or headless) or one of the developer commands.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "app/InputScript.h"
#include "app/Options.h"
#include "app/Replay.h"
#include "app/Setup.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Files.h"

namespace {

// The save and settings live in the data folder: a run that cannot write there would lose the player's
// progress, so it stops before it starts.
bool DataFolderWritable(std::string& why) {
    const auto folder = engine::Files::DataFolder();
    std::error_code ec;
    // The error_code overload returns false instead of throwing, so a missing folder and one that
    // can't be examined end in the same message.
    if (!std::filesystem::is_directory(folder, ec)) {
        why = "cannot create the data folder " + folder.string();
        return false;
    }
    const auto probe = folder / ".write-check";
    std::FILE* f = std::fopen(probe.string().c_str(), "wb");
    if (!f) {
        why = "cannot write in the data folder " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    std::fclose(f);
    // A failed removal is ignored: the check has already passed, and the next run's "wb" simply
    // truncates a leftover probe.
    std::filesystem::remove(probe, ec);
    return true;
}

// Returns the process exit code: 0 for a finished run, 1 when the folder, window, recording or
// screenshot fails, 2 for a bad input script or scene name. A non-zero code from LoadReplay is
// passed on as it is.
int RunGame(app::RunOptions o) {
    using namespace engine;
    log::SetLevel(o.logLevel);
    app::InputScript script;
    if (!o.replay.empty())
        if (int rc = app::LoadReplay(o, script)) return rc;
    // Without a given seed the run uses a fixed one, so two plain runs draw the same random
    // sequence. Seeding comes before the world and its setups, and the recorder is handed the same
    // value.
    const std::uint64_t seed = o.seedGiven ? o.seed : 0x5eed;
    GameRandom().Seed(seed);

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
    if (std::string why; !DataFolderWritable(why)) {
        std::fprintf(stderr, "skyrend: %s; pass --data-dir with a folder the game can write to\n", why.c_str());
        return 1;
    }

    // An explicit scene wins, then StartScene(), then the default, which depends on whether the
    // run was asked to be headless.
    std::string scene = !o.scene.empty()              ? o.scene
                        : !app::StartScene().empty() ? app::StartScene()
                                                     : app::DefaultScene(!o.headless);
    // Checked before the front end opens, so a mistyped name lists the scenes without a window
    // appearing.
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
        // A headless run can do without its front end: it carries on with none, and only a
        // requested screenshot will then fail.
        front.reset();
    }
    if (!front && !o.headless) log::Warn("this build has no window front end; running headless");
    const bool windowed = front && !o.headless;

    app::ReplayRecorder recorder;
    // Begin runs only when recording, but Capture and Finish are called in every run, so both must
    // accept a recorder that never began.
    if (!o.record.empty()) recorder.Begin(o, seed);
    world.LoadSceneNow(scene);
    // -1 means no limit, which is the window's default; a headless run stops after 600 steps. An
    // explicit 0 steps nothing.
    const long frames = o.frames >= 0 ? o.frames : (windowed ? -1 : 600);
    const bool replaying = !o.replay.empty();
    InputSystem& input = InputSystem::Of(world);
    long ran = 0;
    for (long i = 0; frames < 0 || i < frames; ++i) {
        // A replay is fed further down instead, after DropQueued, which would otherwise throw its
        // events away with the window's.
        if (!replaying && script.Size() > 0) script.Feed(i, input);
        if (front && !front->PumpEvents(world)) break;
        if (replaying) {
            // the replay is the only input; the window's own is dropped
            input.DropQueued();
            script.Feed(i, input);
        }
        // A quit requested during a step takes effect here on the next pass, so the frame that
        // asked for it is still presented and counted.
        if (engine::App::QuitRequested()) break;
        // a replay runs on the frame times it was recorded with, in the window or not
        const double frameDt = windowed ? front->FrameDelta() : o.dt;
        // Frame times carried by the script win, with o.dt as the fallback; a replay without them
        // uses o.dt, and only then does the front end's clock count.
        const double dt = script.HasFrameDeltas() ? script.FrameDelta(i, o.dt) : replaying ? o.dt : frameDt;
        // Captured before the step, so that frame i is stored with the input and dt it is about to
        // use.
        recorder.Capture(i, input, dt, windowed && !replaying);
        world.Step(dt);
        ++ran;
        if (front) front->Present(world);
        // from here on clicks land where the frame is drawn; scripts driving the window wait for this line
        if (windowed && ran == 1) log::Info("window: first frame shown");
    }
    app::RunEnds(world, o, ran);
    int rc = recorder.Finish(ran) ? 0 : 1;
    if (!o.screenshot.empty()) {
        if (!front || !front->Screenshot(o.screenshot)) {
            log::Error("could not write the screenshot ", o.screenshot);
            rc = 1;
        }
    }
    // Zero-padded to 16 hex digits so that digests line up as text: 0x5eed would print as
    // 0000000000005eed.
    if (o.digest) std::printf("digest: %016" PRIx64 "\n", world.Digest());
    return rc;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // A first argument without a dash must be a command name, and the command receives only what
    // follows it. With no arguments at all the game runs.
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
        // Printed by length, so the version text needs no terminating zero.
        std::printf("skyrend %.*s\n", static_cast<int>(engine::App::Version().size()), engine::App::Version().data());
        return 0;
    }
    return RunGame(*options);
}
