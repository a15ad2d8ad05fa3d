#pragma once
// Start-up hooks of the executable. Files in app/ register what the run needs (scenes, engine systems, the
// window front end) with these macros; being compiled into the executable, their registrations are kept.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/core/World.h"

namespace app {

// Runs once the world exists and before the first scene loads: register scenes and systems here.
using SetupFn = void (*)(engine::World& world, const RunOptions& options);
bool RegisterSetup(int order, SetupFn fn);
void RunSetups(engine::World& world, const RunOptions& options);

// The window side of a run. Headless runs use none.
class Frontend {
public:
    virtual ~Frontend() = default;
    // Opens the window, renderer, sound and input; false (with a log line) when it cannot.
    virtual bool Open(engine::World& world, const RunOptions& options) = 0;
    // Feeds this frame's events to the game; false when the player closed the window.
    virtual bool PumpEvents(engine::World& world) = 0;
    // Seconds since the last frame, for the frame step.
    virtual double FrameDelta() = 0;
    // Shows the rendered frame.
    virtual void Present(engine::World& world) = 0;
    virtual bool Screenshot(const std::string& path) = 0;
};
using FrontendFactory = std::unique_ptr<Frontend> (*)(bool headless);
bool RegisterFrontend(FrontendFactory factory);
// The registered front end, or nullptr.
std::unique_ptr<Frontend> MakeFrontend(bool headless);

// Name of the scene a run starts in when --scene is not given; a window may start elsewhere than a headless run.
bool SetDefaultScene(int priority, const char* name, bool windowOnly = false);
std::string DefaultScene(bool windowed);
// A setup that decides the first scene from the options (a level asked for on the command line).
void SetStartScene(std::string name);
const std::string& StartScene();
// Runs after the last frame, before the screenshot and the digest (reports of the run).
using RunEndFn = void (*)(engine::World& world, const RunOptions& options, long frames);
bool RegisterRunEnd(RunEndFn fn);
void RunEnds(engine::World& world, const RunOptions& options, long frames);

} // namespace app

#define SKYREND_SETUP_CAT2(a, b) a##b
#define SKYREND_SETUP_CAT(a, b) SKYREND_SETUP_CAT2(a, b)
#define SKYREND_SETUP(order, fn) static const bool SKYREND_SETUP_CAT(kSetup_, __LINE__) = ::app::RegisterSetup(order, fn)
#define SKYREND_FRONTEND(factory) static const bool SKYREND_SETUP_CAT(kFrontend_, __LINE__) = ::app::RegisterFrontend(factory)
#define SKYREND_DEFAULT_SCENE(priority, name) \
    static const bool SKYREND_SETUP_CAT(kScene_, __LINE__) = ::app::SetDefaultScene(priority, name)
#define SKYREND_WINDOW_SCENE(priority, name) \
    static const bool SKYREND_SETUP_CAT(kWScene_, __LINE__) = ::app::SetDefaultScene(priority, name, true)
