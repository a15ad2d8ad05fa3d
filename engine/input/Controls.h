#pragma once
// Keys, buttons and axes of the input devices, and the control paths that name them in action maps
// ("<Keyboard>/space", "<Gamepad>/leftStick/up", "<Mouse>/position", "<Touchscreen>/press").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class Key : std::uint16_t {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Space,
    Enter,
    Escape,
    Backspace,
    Tab,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    LeftAlt,
    RightAlt,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Insert,
    Delete,
    Home,
    End,
    PageUp,
    PageDown,
    Minus,
    Equals,
    LeftBracket,
    RightBracket,
    Semicolon,
    Quote,
    Comma,
    Period,
    Slash,
    Backslash,
    Backquote,
    Numpad0,
    Numpad1,
    Numpad2,
    Numpad3,
    Numpad4,
    Numpad5,
    Numpad6,
    Numpad7,
    Numpad8,
    Numpad9,
    NumpadEnter,
    NumpadPlus,
    NumpadMinus,
    NumpadMultiply,
    NumpadDivide,
    NumpadPeriod,
    Count
};

enum class MouseButton : std::uint8_t { Left, Right, Middle, Count };

enum class GamepadButton : std::uint8_t {
    South,
    East,
    West,
    North,
    Start,
    Select,
    LeftShoulder,
    RightShoulder,
    LeftStickPress,
    RightStickPress,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

// Sticks: -1..1 with y up. Triggers: 0..1.
enum class GamepadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

enum class DeviceKind : std::uint8_t { Keyboard, Mouse, Touchscreen, Gamepad };

// One readable control of a device kind. Gamepad controls read the pad that pushes them furthest.
enum class ControlId : std::uint16_t {
    // keyboard: Key values, plus the "either side" and "any" keys
    KeyBase = 0,
    AnyShift = static_cast<std::uint16_t>(Key::Count),
    AnyCtrl,
    AnyAlt,
    AnyKey,
    // mouse
    MouseLeft = 100,
    MouseRight,
    MouseMiddle,
    MousePosition,
    MouseDelta,
    MouseScroll,
    // touchscreen (the primary touch is the oldest one still down)
    TouchPress = 200,
    TouchPosition,
    TouchDelta,
    TouchTap,
    // gamepad
    PadButtonBase = 300, // + GamepadButton
    PadLeftStick = 400,
    PadLeftStickUp,
    PadLeftStickDown,
    PadLeftStickLeft,
    PadLeftStickRight,
    PadLeftStickX,
    PadLeftStickY,
    PadRightStick,
    PadRightStickUp,
    PadRightStickDown,
    PadRightStickLeft,
    PadRightStickRight,
    PadRightStickX,
    PadRightStickY,
    PadLeftTrigger,
    PadRightTrigger,
    PadDpad,
};

struct ControlRef {
    DeviceKind device = DeviceKind::Keyboard;
    ControlId control = ControlId::KeyBase;
    bool operator==(const ControlRef&) const = default;
    bool IsVector() const;
};

// Parses a control path (case-insensitive, as typed in action maps and settings); nothing when unknown.
std::optional<ControlRef> ParseControlPath(std::string_view path);
// The canonical path of a control, e.g. "<Keyboard>/leftArrow".
std::string ControlPath(const ControlRef& c);
// A short name for showing a binding to the player ("Space", "Left Arrow", "Button South").
std::string DisplayName(const ControlRef& c);

constexpr ControlRef KeyControl(Key k) {
    return {DeviceKind::Keyboard, static_cast<ControlId>(static_cast<std::uint16_t>(k))};
}
constexpr ControlRef PadButtonControl(GamepadButton b) {
    return {DeviceKind::Gamepad, static_cast<ControlId>(static_cast<std::uint16_t>(ControlId::PadButtonBase) +
                                                        static_cast<std::uint16_t>(b))};
}

} // namespace engine
