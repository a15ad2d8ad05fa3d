#pragma once
// The real window: an SDL2 window and renderer drawing the 1080 x 1920 portrait frame letter-boxed, and the
// event pump that feeds the input devices (touch, mouse, keyboard, game pads), window focus, resizes and
// quit. An offscreen variant renders the same frame without a window (headless screenshots).
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/sdl/SdlFonts.h"
#include "engine/sdl/SdlRenderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
union SDL_Event;

namespace engine::sdl {

struct WindowOptions {
    std::string title = "Skyrend";
    int width = 540, height = 960; // window size in points; the frame keeps 9:16 inside it
    bool vsync = true;
    bool hidden = false;
    bool software = false; // force the software renderer
};

class Backend {
public:
    Backend() = default;
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // Opens the window and renderer; false (with a log line) when there is no display or no renderer.
    bool Open(const WindowOptions& options);
    // Draws `world` into this window from now on (a render system in its render phase).
    void Attach(World& world);
    // Feeds this frame's events to the input devices and the world; false once the player closed the window.
    bool PumpEvents(World& world);
    void Present();
    bool Screenshot(const std::string& path) const;
    // Real seconds since the previous call (the first call gives one 60th).
    double FrameDelta();

    // Window point (as SDL reports mouse positions) -> render space of the frame (y down, 1080 x 1920).
    Vec2 WindowToFrame(float x, float y) const;
    SDL_Window* Window() const { return window_; }
    SdlRenderer* Renderer() const { return frame_.get(); }

    // Handles one event (exposed for tests that push synthetic events through SDL's queue).
    bool Handle(const SDL_Event& e, World& world);

private:
    void OpenController(int deviceIndex, World& world);
    int PadSlot(std::int32_t instance) const;
    int TouchSlot(std::int64_t finger, bool create);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlFonts> fonts_;
    std::unique_ptr<SdlRenderer> frame_;
    std::unique_ptr<RenderSystem> render_;
    std::map<std::int32_t, std::pair<int, void*>> pads_; // instance id -> (slot, controller)
    std::map<std::int64_t, int> fingers_;
    std::uint64_t lastCounter_ = 0;
    bool quit_ = false;
    bool sdlStarted_ = false;
};

// Renders frames into memory with SDL's software renderer; no display needed.
class Offscreen {
public:
    Offscreen() = default;
    ~Offscreen();
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;
    bool Open();
    RenderBackend* Backend() { return frame_.get(); }
    bool Screenshot(const std::string& path) const { return frame_ && frame_->SavePng(path); }
    SdlRenderer* Renderer() const { return frame_.get(); }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlFonts> fonts_;
    std::unique_ptr<SdlRenderer> frame_;
};

} // namespace engine::sdl
