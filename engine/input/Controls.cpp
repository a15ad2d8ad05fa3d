/*
 * Translates between control paths such as "<Keyboard>/space", ControlRef values and the names
 * shown to the player. All lookups scan one table, built on first use and constant afterwards,
 * whose rows tie a device and control id to a path and a display name. Parsing lower-cases the
 * input, splits it into layout and remainder, replaces other spellings through kAliases and then
 * looks for a row. The other direction searches by ControlRef and yields an empty string when
 * there is no row.
 */
#include "engine/input/Controls.h"

#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace engine {
namespace {

// path leaves out the layout, which comes from ref.device, so two devices can share a path, as
// mouse and touchscreen do with "position".
struct Named {
    ControlRef ref;
    std::string path;    // after the layout, canonical spelling
    std::string display; // for the player
};

// The cast to unsigned char is needed because std::tolower is undefined for the negative values
// that a plain char can hold for non-ASCII bytes.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A new Key or ControlId needs a row here, or it can be neither parsed nor named. Lookups stop at
// the first match, so a second row with the same device and path would never be returned by the
// parser.
std::vector<Named> BuildTable() {
    std::vector<Named> t;
    auto key = [&](Key k, const char* path, const char* display) {
        t.push_back({KeyControl(k), path, display});
    };
    // Relies on Key::A to Key::Z being consecutive: i = 2 gives Key::C with path "c" and display
    // name "C".
    for (int i = 0; i < 26; ++i) {
        const char c = static_cast<char>('a' + i);
        t.push_back({KeyControl(static_cast<Key>(static_cast<int>(Key::A) + i)), std::string(1, c),
                     std::string(1, static_cast<char>(std::toupper(c)))});
    }
    // Digit0 to Digit9 and Numpad0 to Numpad9 must each stay consecutive in Key. For i = 7 this
    // adds "digit7" shown as "7" and "numpad7" shown as "Num 7".
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i);
        t.push_back({KeyControl(static_cast<Key>(static_cast<int>(Key::Digit0) + i)), "digit" + n, n});
        t.push_back({KeyControl(static_cast<Key>(static_cast<int>(Key::Numpad0) + i)), "numpad" + n, "Num " + n});
    }
    // Names count from 1 but offsets from 0, so i = 4 pairs F1 + 4, which is Key::F5, with "f5".
    for (int i = 0; i < 12; ++i) {
        const std::string n = std::to_string(i + 1);
        t.push_back({KeyControl(static_cast<Key>(static_cast<int>(Key::F1) + i)), "f" + n, "F" + n});
    }
    key(Key::Space, "space", "Space");
    key(Key::Enter, "enter", "Enter");
    key(Key::Escape, "escape", "Escape");
    key(Key::Backspace, "backspace", "Backspace");
    key(Key::Tab, "tab", "Tab");
    key(Key::LeftShift, "leftShift", "Left Shift");
    key(Key::RightShift, "rightShift", "Right Shift");
    key(Key::LeftCtrl, "leftCtrl", "Left Ctrl");
    key(Key::RightCtrl, "rightCtrl", "Right Ctrl");
    key(Key::LeftAlt, "leftAlt", "Left Alt");
    key(Key::RightAlt, "rightAlt", "Right Alt");
    key(Key::UpArrow, "upArrow", "Up Arrow");
    key(Key::DownArrow, "downArrow", "Down Arrow");
    key(Key::LeftArrow, "leftArrow", "Left Arrow");
    key(Key::RightArrow, "rightArrow", "Right Arrow");
    key(Key::Insert, "insert", "Insert");
    key(Key::Delete, "delete", "Delete");
    key(Key::Home, "home", "Home");
    key(Key::End, "end", "End");
    key(Key::PageUp, "pageUp", "Page Up");
    key(Key::PageDown, "pageDown", "Page Down");
    key(Key::Minus, "minus", "-");
    key(Key::Equals, "equals", "=");
    key(Key::LeftBracket, "leftBracket", "[");
    key(Key::RightBracket, "rightBracket", "]");
    key(Key::Semicolon, "semicolon", ";");
    key(Key::Quote, "quote", "'");
    key(Key::Comma, "comma", ",");
    key(Key::Period, "period", ".");
    key(Key::Slash, "slash", "/");
    key(Key::Backslash, "backslash", "\\");
    key(Key::Backquote, "backquote", "`");
    key(Key::NumpadEnter, "numpadEnter", "Num Enter");
    key(Key::NumpadPlus, "numpadPlus", "Num +");
    key(Key::NumpadMinus, "numpadMinus", "Num -");
    key(Key::NumpadMultiply, "numpadMultiply", "Num *");
    key(Key::NumpadDivide, "numpadDivide", "Num /");
    key(Key::NumpadPeriod, "numpadPeriod", "Num .");
    auto kb = [&](ControlId id, const char* path, const char* display) {
        t.push_back({{DeviceKind::Keyboard, id}, path, display});
    };
    kb(ControlId::AnyShift, "shift", "Shift");
    kb(ControlId::AnyCtrl, "ctrl", "Ctrl");
    kb(ControlId::AnyAlt, "alt", "Alt");
    kb(ControlId::AnyKey, "anyKey", "Any Key");

    auto mouse = [&](ControlId id, const char* path, const char* display) {
        t.push_back({{DeviceKind::Mouse, id}, path, display});
    };
    mouse(ControlId::MouseLeft, "leftButton", "Left Button");
    mouse(ControlId::MouseRight, "rightButton", "Right Button");
    mouse(ControlId::MouseMiddle, "middleButton", "Middle Button");
    mouse(ControlId::MousePosition, "position", "Mouse Position");
    mouse(ControlId::MouseDelta, "delta", "Mouse Delta");
    mouse(ControlId::MouseScroll, "scroll", "Scroll");

    auto touch = [&](ControlId id, const char* path, const char* display) {
        t.push_back({{DeviceKind::Touchscreen, id}, path, display});
    };
    touch(ControlId::TouchPress, "press", "Touch");
    touch(ControlId::TouchPosition, "position", "Touch Position");
    touch(ControlId::TouchDelta, "delta", "Touch Delta");
    touch(ControlId::TouchTap, "primaryTouch/tap", "Tap");

    auto pad = [&](ControlId id, const char* path, const char* display) {
        t.push_back({{DeviceKind::Gamepad, id}, path, display});
    };
    // Both arrays are indexed by GamepadButton, so their order must follow that enum. Index 10 is
    // DpadUp, which pairs "dpad/up" with "D-Pad Up" and control id 300 + 10 = 310; swapping
    // entries in one array would bind or label the wrong button.
    const std::array<const char*, 14> buttonPaths = {
        "buttonSouth", "buttonEast",   "buttonWest",    "buttonNorth",    "start",
        "select",      "leftShoulder", "rightShoulder", "leftStickPress", "rightStickPress",
        "dpad/up",     "dpad/down",    "dpad/left",     "dpad/right"};
    const std::array<const char*, 14> buttonNames = {
        "Button South", "Button East",   "Button West",    "Button North",     "Start",
        "Select",       "Left Shoulder", "Right Shoulder", "Left Stick Press", "Right Stick Press",
        "D-Pad Up",     "D-Pad Down",    "D-Pad Left",     "D-Pad Right"};
    for (std::size_t i = 0; i < buttonPaths.size(); ++i)
        t.push_back({PadButtonControl(static_cast<GamepadButton>(i)), buttonPaths[i], buttonNames[i]});
    pad(ControlId::PadLeftStick, "leftStick", "Left Stick");
    pad(ControlId::PadLeftStickUp, "leftStick/up", "Left Stick Up");
    pad(ControlId::PadLeftStickDown, "leftStick/down", "Left Stick Down");
    pad(ControlId::PadLeftStickLeft, "leftStick/left", "Left Stick Left");
    pad(ControlId::PadLeftStickRight, "leftStick/right", "Left Stick Right");
    pad(ControlId::PadLeftStickX, "leftStick/x", "Left Stick X");
    pad(ControlId::PadLeftStickY, "leftStick/y", "Left Stick Y");
    pad(ControlId::PadRightStick, "rightStick", "Right Stick");
    pad(ControlId::PadRightStickUp, "rightStick/up", "Right Stick Up");
    pad(ControlId::PadRightStickDown, "rightStick/down", "Right Stick Down");
    pad(ControlId::PadRightStickLeft, "rightStick/left", "Right Stick Left");
    pad(ControlId::PadRightStickRight, "rightStick/right", "Right Stick Right");
    pad(ControlId::PadRightStickX, "rightStick/x", "Right Stick X");
    pad(ControlId::PadRightStickY, "rightStick/y", "Right Stick Y");
    pad(ControlId::PadLeftTrigger, "leftTrigger", "Left Trigger");
    pad(ControlId::PadRightTrigger, "rightTrigger", "Right Trigger");
    pad(ControlId::PadDpad, "dpad", "D-Pad");
    return t;
}

const std::vector<Named>& Table() {
    static const std::vector<Named> table = BuildTable();
    return table;
}

// from is compared with text that is already lower-cased, so it must be written in lower case or
// it never matches. to may keep its capitals, because the parser lower-cases it before use.
struct Alias {
    DeviceKind device;
    const char* from;
    const char* to;
};
// Other spellings players and older maps use.
constexpr Alias kAliases[] = {
    {DeviceKind::Keyboard, "return", "enter"},
    {DeviceKind::Keyboard, "esc", "escape"},
    {DeviceKind::Mouse, "press", "leftButton"},
    {DeviceKind::Touchscreen, "primarytouch/press", "press"},
    {DeviceKind::Touchscreen, "primarytouch/position", "position"},
    {DeviceKind::Touchscreen, "primarytouch/delta", "delta"},
    {DeviceKind::Touchscreen, "tap", "primaryTouch/tap"},
    {DeviceKind::Gamepad, "a", "buttonSouth"},
    {DeviceKind::Gamepad, "cross", "buttonSouth"},
    {DeviceKind::Gamepad, "b", "buttonEast"},
    {DeviceKind::Gamepad, "circle", "buttonEast"},
    {DeviceKind::Gamepad, "x", "buttonWest"},
    {DeviceKind::Gamepad, "square", "buttonWest"},
    {DeviceKind::Gamepad, "y", "buttonNorth"},
    {DeviceKind::Gamepad, "triangle", "buttonNorth"},
    {DeviceKind::Gamepad, "back", "select"},
};

// Apart from case, these must equal the layout names that ParseControlPath accepts, or a path made
// by ControlPath would not parse back.
const char* LayoutName(DeviceKind d) {
    switch (d) {
    case DeviceKind::Keyboard:
        return "Keyboard";
    case DeviceKind::Mouse:
        return "Mouse";
    case DeviceKind::Touchscreen:
        return "Touchscreen";
    case DeviceKind::Gamepad:
        return "Gamepad";
    }
    return "";
}

} // namespace

// Decides how an action measures a control: vector controls by their length, all others by the
// absolute x value. A two-axis control missing here would have its y left out of the magnitude.
bool ControlRef::IsVector() const {
    switch (control) {
    case ControlId::MousePosition:
    case ControlId::MouseDelta:
    case ControlId::MouseScroll:
    case ControlId::TouchPosition:
    case ControlId::TouchDelta:
    case ControlId::PadLeftStick:
    case ControlId::PadRightStick:
    case ControlId::PadDpad:
        return true;
    default:
        return false;
    }
}

// For example, "<Keyboard>/Return" is lower-cased and has ">/" at index 9. The layout is the 8
// characters before it, and the rest, "return", becomes "enter" through an alias and matches
// Key::Enter.
std::optional<ControlRef> ParseControlPath(std::string_view path) {
    const std::string p = Lower(path);
    if (p.size() < 3 || p[0] != '<') return std::nullopt;
    const std::size_t close = p.find(">/");
    if (close == std::string::npos) return std::nullopt;
    const std::string layout = p.substr(1, close - 1);
    std::string rest = p.substr(close + 2);
    DeviceKind device;
    if (layout == "keyboard")
        device = DeviceKind::Keyboard;
    else if (layout == "mouse")
        device = DeviceKind::Mouse;
    else if (layout == "touchscreen")
        device = DeviceKind::Touchscreen;
    else if (layout == "gamepad")
        device = DeviceKind::Gamepad;
    else
        return std::nullopt;
    // The loop does not stop at a match, so a replaced name is compared with the later aliases
    // too. An alias target that is also the from of a later row for that device would be replaced
    // again.
    for (const Alias& a : kAliases)
        if (a.device == device && rest == a.from) rest = Lower(a.to);
    for (const Named& n : Table())
        if (n.ref.device == device && Lower(n.path) == rest) return n.ref;
    return std::nullopt;
}

// A default ControlRef is Key::None, which has no row, so it gives an empty string.
std::string ControlPath(const ControlRef& c) {
    for (const Named& n : Table())
        if (n.ref == c) return std::string("<") + LayoutName(c.device) + ">/" + n.path;
    return {};
}

std::string DisplayName(const ControlRef& c) {
    for (const Named& n : Table())
        if (n.ref == c) return n.display;
    return {};
}

} // namespace engine
