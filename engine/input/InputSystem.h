#pragma once
// Device state for keyboard, mouse, touches and game pads. The window backend (and tests) queue device events
// at any time; the frame's input phase applies them in order, and after each one the enabled actions see the
// change and raise their callbacks. So a press and a release queued in one frame both reach the callbacks.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/input/Controls.h"

namespace engine {

class InputAction;

struct TouchState {
    int id = 0;
    Vec2 position;
    Vec2 delta; // movement this frame
    Vec2 startPosition;
    double startTime = 0;
    TouchPhase phase = TouchPhase::Began;
};

class InputSystem final : public System {
public:
    static constexpr int kMaxGamepads = 4;

    // The input of `world`, made (and its input phase registered) the first time it is asked for.
    static InputSystem& Of(World& world);

    InputSystem() = default;
    // Runs in the world's input phase; World::Service makes one per world.
    explicit InputSystem(World& world);
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;
    ~InputSystem() override;

    // ---- injection. Positions are pixels of the render frame with y down, as the window backend feeds them;
    // the render module's Screen turns them into screen points (y up) for the game and its cameras.
    void QueueKey(Key k, bool down);
    // A key held down long enough for the system to repeat it (text fields, menu navigation).
    void QueueKeyRepeat(Key k);
    // Text typed, as UTF-8 (the window's text input, after keyboard layout and composition).
    void QueueText(std::string_view utf8);
    void QueueMouseButton(MouseButton b, bool down);
    void QueueMousePosition(Vec2 position);
    void QueueMouseScroll(Vec2 delta);
    void QueueTouch(int id, TouchPhase phase, Vec2 position);
    void QueueGamepadConnected(int pad, bool connected);
    void QueueGamepadButton(int pad, GamepadButton b, bool down);
    // Sticks -1..1 with y up, triggers 0..1; values outside are clamped.
    void QueueGamepadAxis(int pad, GamepadAxis a, float value);

    // Starts a new frame of device state and applies the queued events; `now` is real time in seconds.
    void Update(double now);

    // ---- polling
    bool KeyHeld(Key k) const { return keys_[Index(k)].held; }
    bool KeyPressedThisFrame(Key k) const { return keys_[Index(k)].pressed; }
    bool KeyReleasedThisFrame(Key k) const { return keys_[Index(k)].released; }
    // Pressed or repeated this frame.
    bool KeyRepeatedThisFrame(Key k) const { return keys_[Index(k)].pressed || keys_[Index(k)].repeated; }
    const std::string& TextThisFrame() const { return text_; }
    bool AnyKeyHeld() const { return keysHeld_ > 0; }

    Vec2 MousePosition() const { return mousePos_; }
    Vec2 MouseDelta() const { return mouseDelta_; }
    Vec2 MouseScroll() const { return mouseScroll_; }
    bool MouseHeld(MouseButton b) const { return mouse_[Index(b)].held; }
    bool MousePressedThisFrame(MouseButton b) const { return mouse_[Index(b)].pressed; }
    bool MouseReleasedThisFrame(MouseButton b) const { return mouse_[Index(b)].released; }

    // Touches down this frame, plus those that ended this frame (phase Ended or Canceled), oldest first.
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    const TouchState& GetTouch(int i) const { return touches_[static_cast<std::size_t>(i)]; }
    // A touch or the left mouse button is down.
    bool PointerDown() const;

    bool GamepadConnected(int pad) const { return pad >= 0 && pad < kMaxGamepads && pads_[pad].connected; }
    int GamepadCount() const;
    // Stick vector after the radial dead zone.
    Vec2 PadStick(int pad, bool right) const;
    float PadTrigger(int pad, bool right) const;
    bool PadButton(int pad, GamepadButton b) const;

    // Dead zones: stick magnitudes below min read 0, above max read 1; triggers below the trigger zone read
    // 0.
    float stickDeadZoneMin = 0.125f;
    float stickDeadZoneMax = 0.925f;
    float triggerDeadZone = 0.125f;
    // A touch is a tap when it ends within this time and distance of its start.
    float tapTime = 0.2f;
    float tapRadius = 10.0f;

    // ---- controls as actions read them
    float ReadFloat(const ControlRef& c) const; // the magnitude of vector controls
    Vec2 ReadVec2(const ControlRef& c) const;   // (value, 0) for one-dimensional controls

    void Run(Phase phase, World& world) override;

    // ---- what is queued for the next frame, in queue order (recording a run). A Text event's `code` is where
    // its text ends in QueuedText(); it starts where the previous Text event's ended.
    enum class EventType : std::uint8_t {
        Key,
        KeyRepeat,
        Text,
        MouseButton,
        MouseMove,
        MouseScroll,
        Touch,
        PadConnect,
        PadButton,
        PadAxis
    };
    struct Event {
        EventType type;
        std::uint8_t phase;
        std::int16_t pad;
        int code;
        float value;
        Vec2 pos;
    };
    const std::vector<Event>& Queued() const { return queue_; }
    std::string_view QueuedText() const { return queuedText_; }
    // Forgets what is queued (a replay ignores the live window's input).
    void DropQueued() {
        queue_.clear();
        queuedText_.clear();
    }

private:
    friend class InputAction;
    struct ButtonState {
        bool held = false, pressed = false, released = false, repeated = false;
    };
    struct Pad {
        bool connected = false;
        std::array<bool, static_cast<std::size_t>(GamepadButton::Count)> buttons{};
        std::array<float, static_cast<std::size_t>(GamepadAxis::Count)> axes{};
    };
    static std::size_t Index(Key k) { return static_cast<std::size_t>(k); }
    static std::size_t Index(MouseButton b) { return static_cast<std::size_t>(b); }

    void Attach(InputAction& a);
    void Detach(InputAction& a);
    void Apply(const Event& e);
    void NotifyActions();
    void SetButton(ButtonState& s, bool down);
    const TouchState* PrimaryTouch() const;
    float PadFloat(const Pad& p, ControlId id) const;
    Vec2 PadVec(const Pad& p, ControlId id) const;

    std::vector<Event> queue_;
    std::string queuedText_; // text of queued Text events, in order
    std::string text_;
    std::vector<Event> processing_;
    std::array<ButtonState, static_cast<std::size_t>(Key::Count)> keys_{};
    int keysHeld_ = 0;
    std::array<ButtonState, static_cast<std::size_t>(MouseButton::Count)> mouse_{};
    Vec2 mousePos_, mouseDelta_, mouseScroll_;
    std::vector<TouchState> touches_;
    Vec2 lastPrimaryPos_;
    bool tapPulse_ = false;
    std::array<Pad, kMaxGamepads> pads_{};
    double now_ = 0;
    World* world_ = nullptr; // set when a world runs this in its input phase

    std::vector<InputAction*> actions_;
    std::vector<InputAction*> notifyScratch_;
};

} // namespace engine
