/*
 * Connects the engine to SDL2: a window with its renderer, fonts and input devices, or a software
 * surface when no window is wanted. Open must succeed before Attach, which hands the frame
 * renderer to the world's render system. After that PumpEvents turns SDL events into queued input,
 * Present shows the frame and FrameDelta times the loop. Pads and fingers are kept in maps from
 * SDL's ids to small slot numbers, which the input system sees instead. Positions pass through the
 * frame box, since the picture has a fixed reference size whatever the window's size.
 */
#include "engine/sdl/Backend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/DeviceInput.h"
#include "engine/ui/EventSystem.h"

namespace engine::sdl {

namespace {

// Scancodes name physical keys, not the characters of the user's layout; typed characters arrive
// separately as text events. The range branches need Key's letters, digits, function keys and
// numpad digits to be consecutive and in SDL's order: scancode C is A + 2, so it gives Key::A + 2.
Key MapScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<Key>(int(Key::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<Key>(int(Key::Digit1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<Key>(int(Key::F1) + (s - SDL_SCANCODE_F1));
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9)
        return static_cast<Key>(int(Key::Numpad1) + (s - SDL_SCANCODE_KP_1));
    // Zero is handled here because SDL places it after 9, both in the digit row and on the numpad,
    // so it falls outside the ranges above.
    switch (s) {
    case SDL_SCANCODE_0:
        return Key::Digit0;
    case SDL_SCANCODE_KP_0:
        return Key::Numpad0;
    case SDL_SCANCODE_SPACE:
        return Key::Space;
    case SDL_SCANCODE_RETURN:
        return Key::Enter;
    case SDL_SCANCODE_ESCAPE:
        return Key::Escape;
    case SDL_SCANCODE_BACKSPACE:
        return Key::Backspace;
    case SDL_SCANCODE_TAB:
        return Key::Tab;
    case SDL_SCANCODE_LSHIFT:
        return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
        return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
        return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL:
        return Key::RightCtrl;
    case SDL_SCANCODE_LALT:
        return Key::LeftAlt;
    case SDL_SCANCODE_RALT:
        return Key::RightAlt;
    case SDL_SCANCODE_UP:
        return Key::UpArrow;
    case SDL_SCANCODE_DOWN:
        return Key::DownArrow;
    case SDL_SCANCODE_LEFT:
        return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT:
        return Key::RightArrow;
    case SDL_SCANCODE_INSERT:
        return Key::Insert;
    case SDL_SCANCODE_DELETE:
        return Key::Delete;
    case SDL_SCANCODE_HOME:
        return Key::Home;
    case SDL_SCANCODE_END:
        return Key::End;
    case SDL_SCANCODE_PAGEUP:
        return Key::PageUp;
    case SDL_SCANCODE_PAGEDOWN:
        return Key::PageDown;
    case SDL_SCANCODE_MINUS:
        return Key::Minus;
    case SDL_SCANCODE_EQUALS:
        return Key::Equals;
    case SDL_SCANCODE_LEFTBRACKET:
        return Key::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET:
        return Key::RightBracket;
    case SDL_SCANCODE_SEMICOLON:
        return Key::Semicolon;
    case SDL_SCANCODE_APOSTROPHE:
        return Key::Quote;
    case SDL_SCANCODE_COMMA:
        return Key::Comma;
    case SDL_SCANCODE_PERIOD:
        return Key::Period;
    case SDL_SCANCODE_SLASH:
        return Key::Slash;
    case SDL_SCANCODE_BACKSLASH:
        return Key::Backslash;
    case SDL_SCANCODE_GRAVE:
        return Key::Backquote;
    case SDL_SCANCODE_KP_ENTER:
        return Key::NumpadEnter;
    case SDL_SCANCODE_KP_PLUS:
        return Key::NumpadPlus;
    case SDL_SCANCODE_KP_MINUS:
        return Key::NumpadMinus;
    case SDL_SCANCODE_KP_MULTIPLY:
        return Key::NumpadMultiply;
    case SDL_SCANCODE_KP_DIVIDE:
        return Key::NumpadDivide;
    case SDL_SCANCODE_KP_PERIOD:
        return Key::NumpadPeriod;
    default:
        // Handle drops Key::None, so a key missing from this table has no effect.
        return Key::None;
    }
}

// Face buttons are mapped by position, not by label, with SDL's A as the bottom one. On false, out
// is left unwritten and must not be read.
bool MapPadButton(Uint8 b, GamepadButton& out) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
        out = GamepadButton::South;
        return true;
    case SDL_CONTROLLER_BUTTON_B:
        out = GamepadButton::East;
        return true;
    case SDL_CONTROLLER_BUTTON_X:
        out = GamepadButton::West;
        return true;
    case SDL_CONTROLLER_BUTTON_Y:
        out = GamepadButton::North;
        return true;
    case SDL_CONTROLLER_BUTTON_START:
        out = GamepadButton::Start;
        return true;
    case SDL_CONTROLLER_BUTTON_BACK:
        out = GamepadButton::Select;
        return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        out = GamepadButton::LeftShoulder;
        return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        out = GamepadButton::RightShoulder;
        return true;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        out = GamepadButton::LeftStickPress;
        return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        out = GamepadButton::RightStickPress;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        out = GamepadButton::DpadUp;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        out = GamepadButton::DpadDown;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        out = GamepadButton::DpadLeft;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        out = GamepadButton::DpadRight;
        return true;
    default:
        return false;
    }
}

// Editing keys the keyboard repeats while held; the first press comes through the keyboard device.
bool RepeatEditKey(SDL_Scancode s, ui::EditKey& out) {
    // Other held keys give false and leave out unset, so their repeats are ignored.
    switch (s) {
    case SDL_SCANCODE_BACKSPACE:
        out = ui::EditKey::Backspace;
        return true;
    case SDL_SCANCODE_DELETE:
        out = ui::EditKey::Delete;
        return true;
    case SDL_SCANCODE_LEFT:
        out = ui::EditKey::Left;
        return true;
    case SDL_SCANCODE_RIGHT:
        out = ui::EditKey::Right;
        return true;
    default:
        return false;
    }
}

// SDL counts the starts of each subsystem, so the window and the sound device can come and go apart.
bool StartSdl(Uint32 flags) {
    if (SDL_InitSubSystem(flags) != 0) {
        log::Error("SDL could not start: ", SDL_GetError());
        return false;
    }
    return true;
}
// Pass the flags given to the matching StartSdl: SDL keeps a count for each subsystem, and a
// different set would leave one running or stop one still in use.
void StopSdl(Uint32 flags) {
    SDL_QuitSubSystem(flags);
}

} // namespace

// Teardown runs against the order of creation, and each step copes with an Open that stopped
// halfway. The text input handler goes first because it captures this. The render system holds a
// pointer to the frame renderer, which in turn was given the fonts and the SDL renderer, so they
// go in that order.
Backend::~Backend() {
    ui::TextInput::SetHandler(nullptr);
    render_.reset();
    frame_.reset();
    // The global service is reset only if it is still ours; one installed later by someone else
    // stays in place.
    if (fonts_ && &Fonts() == fonts_.get()) SetFontService(nullptr);
    fonts_.reset();
    // Pads must be closed while the game controller subsystem is still running.
    for (auto& [id, pad] : pads_)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.second));
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) StopSdl(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

// On failure it returns false and leaves what was already created to the destructor.
bool Backend::Open(const WindowOptions& o) {
    // SDL must not invent mouse events from touches or touches from the mouse: each device reports itself
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (!StartSdl(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER)) return false;
    // Set right after the start, so the destructor balances it even when a later step fails.
    sdlStarted_ = true;
    // without a display SDL falls back to drivers that show nothing; a window nobody sees is a failure unless
    // that driver was asked for by name
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // The request is searched for the driver's name, ignoring case, so a list such as "x11,dummy"
    // also counts as asking for dummy.
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(asked && SDL_strcasestr(asked, driver))) {
        log::Error("no display to open the window on (DISPLAY and WAYLAND_DISPLAY reach none; SDL offers only its '",
                   driver, "' driver, which shows nothing)");
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                               o.height, flags);
    if (!window_) {
        log::Error("no window: ", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 180, 320);
    Uint32 rflags = o.software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    if (o.vsync && !o.software) rflags |= SDL_RENDERER_PRESENTVSYNC;
    renderer_ = SDL_CreateRenderer(window_, -1, rflags | SDL_RENDERER_TARGETTEXTURE);
    // When no accelerated renderer can be made, a software one is tried. It has no vsync, and
    // FrameDelta then does the pacing.
    if (!renderer_)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) {
        log::Error("no renderer: ", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    log::Info("window: ", o.width, "x", o.height, ", renderer ", info.name ? info.name : "?");
    fonts_ = std::make_unique<SdlFonts>();
    if (fonts_->Ok()) SetFontService(fonts_.get());
    // With no usable font the renderer gets null and Fonts() keeps its earlier service; opening
    // the window still goes on.
    frame_ = std::make_unique<SdlRenderer>(renderer_, fonts_->Ok() ? fonts_.get() : nullptr,
                                           Screen::kReferenceWidth, Screen::kReferenceHeight);
    if (!frame_->Ok()) return false;
    // The logical screen stays at the reference size. Resizing the window changes only the box the
    // frame is shown in, and WindowToFrame accounts for that.
    Screen::SetSize(Screen::kReferenceWidth, Screen::kReferenceHeight);
    // desktop SDL starts with text input on; it stays off until an input field takes focus
    SDL_StopTextInput();
    // The handler captures this, so the Backend must stay at the same address until the destructor
    // clears it.
    ui::TextInput::SetHandler([this](bool on, Rect r) {
        if (!on) {
            SDL_StopTextInput();
            return;
        }
        // screen points (y up) -> window points for the IME's candidate box
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        const SdlRenderer::Box b = frame_->FrameBox();
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        // Window points per output pixel, the inverse of the factor in WindowToFrame, because this
        // conversion runs the other way.
        const float k = ow > 0 ? float(ww) / float(ow) : 1.0f;
        const float sx = float(b.w) / float(Screen::Width()), sy = float(b.h) / float(Screen::Height());
        // Scales to the frame box, adds its offset, then converts output pixels to points. The y
        // axis is flipped by measuring from the top: on a screen 1000 high, a field whose YMax is
        // 150 has its top 850 below the frame's top.
        SDL_Rect rr{int((float(b.x) + r.x * sx) * k),
                    int((float(b.y) + (float(Screen::Height()) - r.YMax()) * sy) * k), int(r.w * sx * k),
                    int(r.h * sy * k)};
        SDL_SetTextInputRect(&rr);
        SDL_StartTextInput();
    });
    // Starts the clock at the end of Open, so the first FrameDelta does not include the time spent
    // opening.
    lastCounter_ = SDL_GetPerformanceCounter();
    return true;
}

// Call after a successful Open: the render system is given the frame renderer that Open creates.
void Backend::Attach(World& world) {
    render_ = std::make_unique<RenderSystem>(world, frame_.get());
    render_->Frame().SetRecording(false);
    InputSystem::Of(world);
    // pads already plugged in arrive as device-added events in the first pump
}

// Goes from window points to output pixels, then to a position within the frame box, then to
// screen units. With 400 points over 800 pixels, a box at x 100 that is 600 wide and a screen 1200
// wide, x = 200 gives (400 - 100) * 1200 / 600 = 600. The y axis is not flipped, and points beside
// the box give values outside the screen, as nothing is clamped.
Vec2 Backend::WindowToFrame(float x, float y) const {
    if (!window_ || !frame_) return {x, y};
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const float k = ww > 0 ? float(ow) / float(ww) : 1.0f; // high-DPI: output pixels per window point
    const SdlRenderer::Box b = frame_->FrameBox();
    // An empty box would make the divisions below divide by zero.
    if (b.w <= 0 || b.h <= 0) return {};
    return {(x * k - float(b.x)) * float(Screen::Width()) / float(b.w),
            (y * k - float(b.y)) * float(Screen::Height()) / float(b.h)};
}

// Gives -1 for a pad that was never given a slot, so callers must check before queueing.
int Backend::PadSlot(std::int32_t instance) const {
    auto it = pads_.find(instance);
    return it == pads_.end() ? -1 : it->second.first;
}

// The index is SDL's device index, which shifts as devices come and go. The map is therefore keyed
// by the instance id, which stays the same while the pad is connected and is what button, axis and
// removal events carry.
void Backend::OpenController(int index, World& world) {
    if (!SDL_IsGameController(index)) return;
    SDL_GameController* c = SDL_GameControllerOpen(index);
    if (!c) {
        log::Warn("game pad ", index, " could not be opened: ", SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    // SDL counts the opens of a controller, so this close only undoes the open above and the pad
    // already in the map keeps working.
    if (pads_.count(id)) {
        SDL_GameControllerClose(c);
        return;
    }
    // Takes the lowest free slot, so a pad plugged in again can get its old number back: with
    // slots 0 and 2 in use, the new one gets 1.
    int slot = 0;
    while (slot < InputSystem::kMaxGamepads &&
           std::any_of(pads_.begin(), pads_.end(), [&](const auto& p) { return p.second.first == slot; }))
        ++slot;
    // When every slot is taken the pad is closed and ignored; it is not picked up later just
    // because a slot becomes free.
    if (slot >= InputSystem::kMaxGamepads) {
        SDL_GameControllerClose(c);
        return;
    }
    pads_[id] = {slot, c};
    const char* name = SDL_GameControllerName(c);
    log::Info("game pad connected: ", name ? name : "unnamed", " (pad ", slot, ")");
    InputSystem::Of(world).QueueGamepadConnected(slot, true);
}

// Gives each finger the lowest number not in use, so numbers stay small: with fingers 0 and 1
// down, lifting 0 makes the next touch 0 again.
int Backend::TouchSlot(std::int64_t finger, bool create) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    // Only a finger-down may create a slot, so movement or release of an unknown finger is
    // dropped.
    if (!create) return -1;
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; }))
        ++id;
    fingers_[finger] = id;
    return id;
}

// Returns false only for a quit or close event. Everything else is queued on the world's input
// system or passed to the world as a focus change.
bool Backend::Handle(const SDL_Event& e, World& world) {
    InputSystem& in = InputSystem::Of(world);
    switch (e.type) {
    case SDL_QUIT:
        quit_ = true;
        return false;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            world.SetFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            world.SetFocus(false);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            quit_ = true;
            return false;
        default:
            break; // resizes need nothing: the frame box is recomputed when presenting
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Repeats never reach the key queue, so a held key is one press and one release there.
        // Only the editing keys pass their repeats on, straight to the UI.
        if (e.key.repeat) {
            ui::EditKey k;
            if (e.type == SDL_KEYDOWN && RepeatEditKey(e.key.keysym.scancode, k))
                ui::DeviceUiInput::QueueEditKey(k);
            break;
        }
        const Key k = MapScancode(e.key.keysym.scancode);
        if (k != Key::None) in.QueueKey(k, e.type == SDL_KEYDOWN);
        break;
    }
    case SDL_TEXTINPUT:
        in.QueueText(e.text.text);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break; // made up from a touch
        in.QueueMousePosition(WindowToFrame(float(e.motion.x), float(e.motion.y)));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        // The position is queued before the button, so the click lands where it happened even if
        // no motion event came first.
        in.QueueMousePosition(WindowToFrame(float(e.button.x), float(e.button.y)));
        MouseButton b;
        if (e.button.button == SDL_BUTTON_LEFT)
            b = MouseButton::Left;
        else if (e.button.button == SDL_BUTTON_RIGHT)
            b = MouseButton::Right;
        else if (e.button.button == SDL_BUTTON_MIDDLE)
            b = MouseButton::Middle;
        else
            break;
        in.QueueMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
        break;
    }
    case SDL_MOUSEWHEEL:
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        in.QueueMouseScroll({e.wheel.preciseX, e.wheel.preciseY});
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break; // made up from the mouse
        // SDL gives finger positions as fractions of the window, so they are scaled to window
        // points before the conversion: 0.5 in a window 400 wide is 200.
        int ww = Screen::Width(), wh = Screen::Height();
        if (window_) SDL_GetWindowSize(window_, &ww, &wh);
        const Vec2 p = WindowToFrame(e.tfinger.x * float(ww), e.tfinger.y * float(wh));
        const int id = TouchSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                 : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                          : TouchPhase::Moved;
        in.QueueTouch(id, phase, p);
        // Forgotten only after the Ended phase is queued under its number, which then becomes free
        // for the next finger.
        if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        OpenController(e.cdevice.which, world);
        break;
    case SDL_CONTROLLERDEVICEREMOVED: {
        // For a removal, which is the instance id and not a device index, so it can be looked up
        // directly. Pads that were never given a slot are not found and are skipped.
        auto it = pads_.find(e.cdevice.which);
        if (it == pads_.end()) break;
        in.QueueGamepadConnected(it->second.first, false);
        SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second.second));
        log::Info("game pad disconnected (pad ", it->second.first, ")");
        // Erased last, as the lines above still read the slot and handle through the iterator.
        pads_.erase(it);
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const int slot = PadSlot(e.cbutton.which);
        GamepadButton b;
        if (slot >= 0 && MapPadButton(e.cbutton.button, b))
            in.QueueGamepadButton(slot, b, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        const int slot = PadSlot(e.caxis.which);
        if (slot < 0) break;
        // The raw range is uneven: 32767 gives exactly 1, while -32768 would give slightly less
        // than -1 and is clamped. Triggers report 0 to 32767, so they give 0 to 1.
        const float v = std::max(-1.0f, float(e.caxis.value) / 32767.0f);
        switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            in.QueueGamepadAxis(slot, GamepadAxis::LeftX, v);
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:
            in.QueueGamepadAxis(slot, GamepadAxis::LeftY, -v);
            break; // SDL's y is down
        case SDL_CONTROLLER_AXIS_RIGHTX:
            in.QueueGamepadAxis(slot, GamepadAxis::RightX, v);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            in.QueueGamepadAxis(slot, GamepadAxis::RightY, -v);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            in.QueueGamepadAxis(slot, GamepadAxis::LeftTrigger, v);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            in.QueueGamepadAxis(slot, GamepadAxis::RightTrigger, v);
            break;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    return true;
}

// Empties the whole queue even after a quit event, since Handle's result is not used and quit_
// carries the answer. Nothing here clears quit_, so later calls keep returning false.
bool Backend::PumpEvents(World& world) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        Handle(e, world);
    return !quit_;
}

void Backend::Present() {
    if (frame_) frame_->Present();
}

// Gives false when Open has not created a frame renderer, as well as when the save fails.
bool Backend::Screenshot(const std::string& path) const {
    return frame_ && frame_->SavePng(path);
}

// Returns the seconds since the previous call, so call it once a frame. A frame that took 0.006 s
// waits (0.01639 - 0.006) * 1000, cut to 10 ms. The time is then read again, so the result
// includes the real length of the sleep.
double Backend::FrameDelta() {
    const Uint64 now = SDL_GetPerformanceCounter();
    double dt = double(now - lastCounter_) / double(SDL_GetPerformanceFrequency());
    // without vsync (some virtual displays) keep to about 60 frames a second
    if (dt < 1.0 / 61) {
        SDL_Delay(static_cast<Uint32>((1.0 / 61 - dt) * 1000));
        const Uint64 later = SDL_GetPerformanceCounter();
        dt = double(later - lastCounter_) / double(SDL_GetPerformanceFrequency());
        lastCounter_ = later;
    } else {
        lastCounter_ = now;
    }
    // A long stall, such as a dragged window, counts as a quarter of a second at most.
    // lastCounter_ has already moved on, so the rest is dropped and not made up in later frames.
    return std::min(dt, 0.25);
}

// The frame renderer goes before the fonts and SDL renderer it was given, and the SDL renderer
// before the surface it draws into.
Offscreen::~Offscreen() {
    frame_.reset();
    if (fonts_ && &Fonts() == fonts_.get()) SetFontService(nullptr);
    fonts_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

// Draws into memory at the reference size, with no window and no input. As in Backend, the fonts
// become the global service when usable, and a failure leaves the cleanup to the destructor.
bool Offscreen::Open() {
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, Screen::kReferenceWidth, Screen::kReferenceHeight, 32,
                                              SDL_PIXELFORMAT_ABGR8888);
    if (!surface_) {
        log::Error("offscreen: ", SDL_GetError());
        return false;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        log::Error("offscreen renderer: ", SDL_GetError());
        return false;
    }
    fonts_ = std::make_unique<SdlFonts>();
    if (fonts_->Ok()) SetFontService(fonts_.get());
    frame_ = std::make_unique<SdlRenderer>(renderer_, fonts_->Ok() ? fonts_.get() : nullptr,
                                           Screen::kReferenceWidth, Screen::kReferenceHeight);
    return frame_->Ok();
}

} // namespace engine::sdl
