/*
 * Turns script text into input events, queues them frame by frame, and writes queued input back
 * out in the same text form. Parse fills a list sorted by frame and a separate table of frame
 * times; Feed walks that list with a cursor that moves only forward, so frames must be fed in
 * rising order. FrameDelta reads the table and leaves the cursor alone. AppendQueued is the
 * inverse of Parse and Feed together: it undoes the same id offsets, so a change to a verb or a
 * mapping has to be made on both sides.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sstream>

namespace app {

namespace {
// Accepts the word only if the number uses all of it: "12" passes, "12x" fails at the pointer
// check, and an empty word or an out-of-range value fails through the error code. Unlike stream
// extraction, from_chars ignores the locale and takes no leading plus sign.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
bool ParseFloat(const std::string& s, float& out) {
    return ParseNumber(s, out);
}

// Indexed by engine::TouchPhase in both directions: Parse casts the position found here to the
// enum, and AppendQueued looks the name up by value. The order must follow the enum.
constexpr const char* kPhases[] = {"began", "moved", "stationary", "ended", "canceled"};

// Keyboard control ids are the engine::Key values themselves, so the bound is Key::Count and Feed
// can cast the id straight back to a Key.
bool IsKey(const engine::ControlRef& c) {
    return c.device == engine::DeviceKind::Keyboard &&
           static_cast<std::uint16_t>(c.control) < static_cast<std::uint16_t>(engine::Key::Count);
}
// Half-open range: PadButtonBase is the first button and PadLeftStick the first id past the
// buttons. This keeps the offset that Feed subtracts from going negative.
bool IsPadButton(const engine::ControlRef& c) {
    return c.device == engine::DeviceKind::Gamepad && c.control >= engine::ControlId::PadButtonBase &&
           c.control < engine::ControlId::PadLeftStick;
}

// Shortest text that reads back as the same number.
template <class T>
void AppendNumber(std::string& out, T v) {
    // The shortest form of a double takes at most 24 characters and a 64-bit integer at most 20,
    // so 32 is enough and the error code needs no check.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Decodes two digits per byte, so "4a6f" gives "Jo" and an odd length is refused at once. A bad
// digit can leave part of the result in out; Parse then drops the whole event.
bool FromHex(const std::string& hex, std::string& out) {
    if (hex.size() % 2) return false;
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        // The end pointer is compared as well because from_chars stops quietly at the first
        // non-digit: "4g" would otherwise read as 4.
        unsigned v = 0;
        auto r = std::from_chars(hex.data() + i, hex.data() + i + 2, v, 16);
        if (r.ec != std::errc() || r.ptr != hex.data() + i + 2) return false;
        out.push_back(static_cast<char>(v));
    }
    return true;
}
} // namespace

// Starts from nothing each time, so one object can be parsed again and its cursor returns to the
// first event. Text with only blank lines and comments is valid and gives no events.
bool InputScript::Parse(const std::string& text, std::string* error) {
    events_.clear();
    dts_.clear();
    next_ = 0;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // Empties both lists, so a rejected script leaves no half-read events to feed. The caller may
    // pass a null error pointer when the message is not wanted.
    auto fail = [&](const std::string& what) {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + what;
        events_.clear();
        dts_.clear();
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // The cut is made before the verb is known, so a '#' inside a text line also ends it; such
        // text has to come as texthex.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        // Files with CRLF line ends leave the '\r' behind after getline, and on a text line it
        // would become part of the typed text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string frameWord, verb;
        if (!(words >> frameWord)) continue; // blank
        // The braces matter: frame and kind have no default initialiser and would otherwise be
        // indeterminate.
        Event e{};
        auto r = std::from_chars(frameWord.data(), frameWord.data() + frameWord.size(), e.frame);
        if (r.ec != std::errc() || r.ptr != frameWord.data() + frameWord.size() || e.frame < 0)
            return fail("not a frame number: '" + frameWord + "'");
        if (!(words >> verb)) return fail("missing event after the frame number");
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        // Reads the last two words as a coordinate pair starting at index at. The exact size test
        // also rejects surplus words: touch calls xy(2), which holds only for four arguments.
        auto xy = [&](std::size_t at) {
            return args.size() == at + 2 && ParseFloat(args[at], e.value.x) && ParseFloat(args[at + 1], e.value.y);
        };
        if (verb == "press" || verb == "release") {
            if (args.size() != 1) return fail(verb + " needs one control path");
            auto c = engine::ParseControlPath(args[0]);
            const bool button = c && ((c->device == engine::DeviceKind::Keyboard &&
                                       static_cast<std::uint16_t>(c->control) <
                                           static_cast<std::uint16_t>(engine::Key::Count)) ||
                                      c->device == engine::DeviceKind::Mouse ||
                                      (c->device == engine::DeviceKind::Gamepad &&
                                       c->control >= engine::ControlId::PadButtonBase &&
                                       c->control < engine::ControlId::PadLeftStick));
            // When the path did not parse, button is false and the condition stops there, so c is
            // not dereferenced. For the mouse, ids above MouseMiddle are refused here, which
            // leaves wheel or position controls out of press and release.
            if (!button || (c->device == engine::DeviceKind::Mouse && c->control > engine::ControlId::MouseMiddle))
                return fail("not a key or button: '" + args[0] + "'");
            e.kind = verb == "press" ? Kind::Press : Kind::Release;
            e.control = *c;
        } else if (verb == "mouse") {
            if (!xy(0)) return fail("mouse needs x y");
            e.kind = Kind::Mouse;
        } else if (verb == "touch") {
            if (args.size() != 4) return fail("touch needs id, began|moved|ended, x, y");
            auto r2 = std::from_chars(args[0].data(), args[0].data() + args[0].size(), e.id);
            if (r2.ec != std::errc()) return fail("not a touch id: '" + args[0] + "'");
            // The pointer's distance from the start of the table is the phase value: "ended" is
            // found at 3 and becomes TouchPhase 3.
            const auto* phase = std::find(std::begin(kPhases), std::end(kPhases), args[1]);
            if (phase == std::end(kPhases))
                return fail("touch phase must be began, moved, stationary, ended or canceled: '" + args[1] + "'");
            e.phase = static_cast<engine::TouchPhase>(phase - std::begin(kPhases));
            if (!xy(2)) return fail("touch needs x y");
            e.kind = Kind::Touch;
        } else if (verb == "stick") {
            if (args.size() != 4) return fail("stick needs pad, left|right, x, y");
            // The range test on the pad matters because Feed passes this number on to the input
            // system unchanged.
            auto r2 = std::from_chars(args[0].data(), args[0].data() + args[0].size(), e.id);
            if (r2.ec != std::errc() || e.id < 0 || e.id >= engine::InputSystem::kMaxGamepads)
                return fail("not a pad number: '" + args[0] + "'");
            if (args[1] != "left" && args[1] != "right") return fail("stick must be left or right");
            e.right = args[1] == "right";
            if (!xy(2)) return fail("stick needs x y");
            e.kind = Kind::Stick;
        } else if (verb == "text") {
            // The frame word holds only digits, so the first "text" in the line is the verb. Five
            // characters are skipped, the verb and one separator, and further spaces belong to the
            // text. In "7 text hi" the verb is at 2 and the text starts at 7. With nothing after
            // the verb the start is capped at the line's length and the text is empty.
            const auto at = line.find("text");
            e.text = line.substr(at + 5 <= line.size() ? at + 5 : line.size());
            e.kind = Kind::Text;
        } else if (verb == "texthex") {
            if (args.size() != 1 || !FromHex(args[0], e.text)) return fail("texthex needs the text as hex digits");
            e.kind = Kind::Text;
        } else if (verb == "repeat") {
            // With a wrong argument count c stays empty, so args[0] is read only when it exists.
            auto c = args.size() == 1 ? engine::ParseControlPath(args[0]) : std::nullopt;
            if (!c || !IsKey(*c)) return fail("repeat needs a key path");
            e.kind = Kind::Repeat;
            e.control = *c;
        } else if (verb == "scroll") {
            if (!xy(0)) return fail("scroll needs dx dy");
            e.kind = Kind::Scroll;
        } else if (verb == "pad" || verb == "button" || verb == "axis") {
            // These three verbs share a pad number as first argument, so it is checked once,
            // before the branches. The message needs its own test for empty args because that case
            // also lands here.
            if (args.empty() || !ParseNumber(args[0], e.id) || e.id < 0 || e.id >= engine::InputSystem::kMaxGamepads)
                return fail("not a pad number: '" + (args.empty() ? std::string() : args[0]) + "'");
            if (verb == "pad") {
                if (args.size() != 2 || (args[1] != "connect" && args[1] != "disconnect"))
                    return fail("pad needs connect or disconnect");
                e.kind = Kind::PadConnect;
                e.down = args[1] == "connect";
            } else if (verb == "button") {
                // An empty c ends the next condition early, which keeps args[2] from being read
                // when there are fewer than three words.
                auto c = args.size() == 3 ? engine::ParseControlPath(args[1]) : std::nullopt;
                if (!c || !IsPadButton(*c) || (args[2] != "down" && args[2] != "up"))
                    return fail("button needs a pad button path and down or up");
                e.kind = Kind::PadButton;
                e.control = *c;
                e.down = args[2] == "down";
            } else {
                if (args.size() != 3 || !ParseNumber(args[1], e.axis) || e.axis < 0 ||
                    e.axis >= static_cast<int>(engine::GamepadAxis::Count) || !ParseFloat(args[2], e.value.x))
                    return fail("axis needs an axis 0-5 and a value");
                e.kind = Kind::PadAxis;
            }
        } else if (verb == "dt") {
            double dt = 0;
            // Written as a negated range so that NaN, which from_chars accepts as a number, fails
            // too.
            if (args.size() != 1 || !ParseNumber(args[0], dt) || !(dt > 0 && dt <= 1))
                return fail("dt needs a frame time in (0, 1] seconds");
            // Zero marks a frame without its own time, and parsed times are above zero, so the two
            // can't be confused. "3 dt 0.02" as the first dt line gives 0, 0, 0, 0.02. A later dt
            // line for the same frame replaces the earlier one.
            if (dts_.size() <= static_cast<std::size_t>(e.frame)) dts_.resize(static_cast<std::size_t>(e.frame) + 1, 0);
            dts_[static_cast<std::size_t>(e.frame)] = dt;
            // A frame time is not an event: it skips the push below, so Size() does not count it
            // and Feed does not see it.
            continue;
        } else {
            return fail("unknown event '" + verb + "'");
        }
        events_.push_back(std::move(e));
    }
    // Lines may come in any frame order, but Feed needs them sorted. The sort must be stable so
    // that a press and a release in the same frame keep the order they were written in.
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return true;
}

// Consumes events up to and including this frame. If frame 10 is the first one fed and the script
// has events at 8 and 10, the one at 8 is passed over and the one at 10 is queued. Nothing here
// moves the cursor back; only Parse does.
void InputScript::Feed(long frame, engine::InputSystem& input) {
    using engine::ControlId;
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const Event& e = events_[next_++];
        if (e.frame < frame) continue; // a frame already run
        switch (e.kind) {
        case Kind::Press:
        case Kind::Release: {
            const bool down = e.kind == Kind::Press;
            // Mouse and pad ids are offsets from their first button in the shared control
            // numbering, so each branch subtracts its own base; keys have none.
            const auto id = static_cast<std::uint16_t>(e.control.control);
            if (e.control.device == engine::DeviceKind::Keyboard) {
                input.QueueKey(static_cast<engine::Key>(id), down);
            } else if (e.control.device == engine::DeviceKind::Mouse) {
                input.QueueMouseButton(
                    static_cast<engine::MouseButton>(id - static_cast<std::uint16_t>(ControlId::MouseLeft)), down);
            } else {
                // press and release carry no pad number and go to pad 0. The connection is queued
                // ahead of the button, so a handwritten script needs no pad line first.
                input.QueueGamepadConnected(0, true);
                input.QueueGamepadButton(0, static_cast<engine::GamepadButton>(
                                                id - static_cast<std::uint16_t>(ControlId::PadButtonBase)),
                                         down);
            }
            break;
        }
        case Kind::Mouse: input.QueueMousePosition(e.value); break;
        case Kind::Touch: input.QueueTouch(e.id, e.phase, e.value); break;
        case Kind::Stick:
            // One stick line becomes three queued events: the connection, then the x and y axes of
            // the chosen stick.
            input.QueueGamepadConnected(e.id, true);
            input.QueueGamepadAxis(e.id, e.right ? engine::GamepadAxis::RightX : engine::GamepadAxis::LeftX, e.value.x);
            input.QueueGamepadAxis(e.id, e.right ? engine::GamepadAxis::RightY : engine::GamepadAxis::LeftY, e.value.y);
            break;
        case Kind::Text: input.QueueText(e.text); break;
        case Kind::Repeat: input.QueueKeyRepeat(static_cast<engine::Key>(e.control.control)); break;
        case Kind::Scroll: input.QueueMouseScroll(e.value); break;
        case Kind::PadConnect: input.QueueGamepadConnected(e.id, e.down); break;
        // Unlike press, this queues no connection: AppendQueued writes connections as their own
        // pad lines, so a replay repeats them where they happened.
        case Kind::PadButton:
            input.QueueGamepadButton(e.id, static_cast<engine::GamepadButton>(
                                               static_cast<std::uint16_t>(e.control.control) -
                                               static_cast<std::uint16_t>(ControlId::PadButtonBase)),
                                     e.down);
            break;
        case Kind::PadAxis: input.QueueGamepadAxis(e.id, static_cast<engine::GamepadAxis>(e.axis), e.value.x); break;
        }
    }
}

// Gives the fallback for a frame before 0, one past the last dt line, or a gap holding zero. With
// times 0, 0, 0, 0.02, frame 3 gives 0.02 while frames 1 and 9 give the fallback.
double InputScript::FrameDelta(long frame, double fallback) const {
    if (frame < 0 || static_cast<std::size_t>(frame) >= dts_.size()) return fallback;
    const double dt = dts_[static_cast<std::size_t>(frame)];
    return dt > 0 ? dt : fallback;
}

// Writes one line per queued event, in queue order, and appends to out without clearing it, so a
// caller can build up a recording frame by frame. The queue is only read, so this has to run while
// the events are still queued. Sticks come out as axis lines and pad buttons as button lines,
// which keep the pad number.
void InputScript::AppendQueued(long frame, const engine::InputSystem& input, std::string& out) {
    using engine::ControlId;
    using engine::ControlRef;
    using engine::DeviceKind;
    using Type = engine::InputSystem::EventType;
    const std::string_view typed = input.QueuedText();
    // Text events share one string, and each event's code is the offset where its part ends.
    // textAt remembers the previous end: for "abcd" with codes 1 and 4 the parts are "a" and
    // "bcd".
    std::size_t textAt = 0;
    auto head = [&](const char* verb) {
        AppendNumber(out, frame);
        out += ' ';
        out += verb;
    };
    auto xy = [&](engine::Vec2 v) {
        out += ' ';
        AppendNumber(out, v.x);
        out += ' ';
        AppendNumber(out, v.y);
    };
    for (const auto& e : input.Queued()) {
        switch (e.type) {
        case Type::Key:
        case Type::KeyRepeat:
            head(e.type == Type::KeyRepeat ? "repeat" : e.value != 0 ? "press" : "release");
            out += ' ' + engine::ControlPath(ControlRef{DeviceKind::Keyboard, static_cast<ControlId>(e.code)});
            break;
        case Type::Text: {
            const std::size_t end = std::min(static_cast<std::size_t>(e.code), typed.size());
            const std::string_view t = typed.substr(textAt, end - textAt);
            textAt = end;
            // Plain text must survive Parse unchanged. A '#' would start a comment and a line
            // break would split or trim the line, so those go out as hex, as does text with blanks
            // at its ends.
            const bool plain = !t.empty() && t.find_first_of("#\r\n") == std::string_view::npos && t.front() != ' ' &&
                               t.back() != ' ' && t.front() != '\t' && t.back() != '\t';
            if (plain) {
                head("text");
                out += ' ';
                out += t;
            } else {
                head("texthex");
                out += ' ';
                // The unsigned type matters: byte c3 held in a signed char would widen to ffffffc3
                // and be cut to "ff" by the three-byte buffer.
                for (unsigned char ch : t) {
                    char hex[3];
                    std::snprintf(hex, sizeof hex, "%02x", ch);
                    out += hex;
                }
            }
            break;
        }
        case Type::MouseButton:
            head(e.value != 0 ? "press" : "release");
            // The code is an offset from MouseLeft, so the base Feed subtracts is added back; pad
            // buttons do the same with PadButtonBase.
            out += ' ' + engine::ControlPath(ControlRef{
                             DeviceKind::Mouse, static_cast<ControlId>(static_cast<int>(ControlId::MouseLeft) + e.code)});
            break;
        case Type::MouseMove:
            head("mouse");
            xy(e.pos);
            break;
        case Type::MouseScroll:
            head("scroll");
            xy(e.pos);
            break;
        case Type::Touch:
            head("touch");
            out += ' ';
            AppendNumber(out, e.code);
            out += ' ';
            // A phase beyond the table is written as the last name, "canceled", instead of reading
            // past its end.
            out += kPhases[std::min<std::size_t>(e.phase, std::size(kPhases) - 1)];
            xy(e.pos);
            break;
        case Type::PadConnect:
            head("pad");
            out += ' ';
            AppendNumber(out, e.pad);
            out += e.value != 0 ? " connect" : " disconnect";
            break;
        case Type::PadButton:
            head("button");
            out += ' ';
            AppendNumber(out, e.pad);
            out += ' ' + engine::ControlPath(ControlRef{DeviceKind::Gamepad,
                                                        static_cast<ControlId>(static_cast<int>(ControlId::PadButtonBase) + e.code)});
            out += e.value != 0 ? " down" : " up";
            break;
        case Type::PadAxis:
            head("axis");
            out += ' ';
            AppendNumber(out, e.pad);
            out += ' ';
            AppendNumber(out, e.code);
            out += ' ';
            AppendNumber(out, e.value);
            break;
        }
        out += '\n';
    }
}

} // namespace app
