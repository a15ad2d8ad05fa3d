// The front ends of a run: the SDL window (rendering, input, focus, quit) or, headless, a renderer that
// records what each frame draws and renders offscreen when a screenshot is asked for.
#include <memory>

#include "app/Setup.h"
#include "engine/core/Log.h"
#include "engine/headless/RecordingBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/sdl/Backend.h"

namespace {

class WindowFrontend final : public app::Frontend {
public:
    bool Open(engine::World& world, const app::RunOptions&) override {
        if (!backend_.Open({})) return false;
        backend_.Attach(world);
        return true;
    }
    bool PumpEvents(engine::World& world) override { return backend_.PumpEvents(world); }
    double FrameDelta() override { return backend_.FrameDelta(); }
    void Present(engine::World&) override { backend_.Present(); }
    bool Screenshot(const std::string& path) override { return backend_.Screenshot(path); }

private:
    engine::sdl::Backend backend_;
};

class HeadlessFrontend final : public app::Frontend {
public:
    bool Open(engine::World& world, const app::RunOptions& o) override {
        dt_ = o.dt;
        // A run without a picture builds no frames: the game's state (and so the digest) never depends on
        // drawing. Pixels are only needed for the last frame: it is drawn when the screenshot is taken.
        if (o.screenshot.empty()) return true;
        offscreen_ = std::make_unique<engine::sdl::Offscreen>();
        if (!offscreen_->Open()) offscreen_.reset();
        render_ = std::make_unique<engine::RenderSystem>(world, &recording_);
        return true;
    }
    bool PumpEvents(engine::World&) override { return true; }
    double FrameDelta() override { return dt_; }
    void Present(engine::World&) override {}
    bool Screenshot(const std::string& path) override {
        if (!offscreen_ || !render_) return false;
        offscreen_->Backend()->Render(render_->Frame());
        return offscreen_->Screenshot(path);
    }

private:
    double dt_ = 1.0 / 60;
    engine::headless::RecordingBackend recording_;
    std::unique_ptr<engine::sdl::Offscreen> offscreen_;
    std::unique_ptr<engine::RenderSystem> render_;
};

std::unique_ptr<app::Frontend> Make(bool headless) {
    if (headless) return std::make_unique<HeadlessFrontend>();
    return std::make_unique<WindowFrontend>();
}

SKYREND_FRONTEND(Make);

} // namespace
