#include "app/InputScript.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace app {

namespace {
bool ParseFloat(const std::string& s, float& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
} // namespace

bool InputScript::Parse(const std::string& text, std::string* error) {
    events_.clear();
    next_ = 0;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + what;
        events_.clear();
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string frameWord, verb;
        if (!(words >> frameWord)) continue; // blank
        Event e{};
        auto r = std::from_chars(frameWord.data(), frameWord.data() + frameWord.size(), e.frame);
        if (r.ec != std::errc() || r.ptr != frameWord.data() + frameWord.size() || e.frame < 0)
            return fail("not a frame number: '" + frameWord + "'");
        if (!(words >> verb)) return fail("missing event after the frame number");
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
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
            if (args[1] == "began") e.phase = engine::TouchPhase::Began;
            else if (args[1] == "moved") e.phase = engine::TouchPhase::Moved;
            else if (args[1] == "ended") e.phase = engine::TouchPhase::Ended;
            else return fail("touch phase must be began, moved or ended: '" + args[1] + "'");
            if (!xy(2)) return fail("touch needs x y");
            e.kind = Kind::Touch;
        } else if (verb == "stick") {
            if (args.size() != 4) return fail("stick needs pad, left|right, x, y");
            auto r2 = std::from_chars(args[0].data(), args[0].data() + args[0].size(), e.id);
            if (r2.ec != std::errc() || e.id < 0 || e.id >= engine::InputSystem::kMaxGamepads)
                return fail("not a pad number: '" + args[0] + "'");
            if (args[1] != "left" && args[1] != "right") return fail("stick must be left or right");
            e.right = args[1] == "right";
            if (!xy(2)) return fail("stick needs x y");
            e.kind = Kind::Stick;
        } else if (verb == "text") {
            const auto at = line.find("text");
            e.text = line.substr(at + 5 <= line.size() ? at + 5 : line.size());
            e.kind = Kind::Text;
        } else {
            return fail("unknown event '" + verb + "'");
        }
        events_.push_back(std::move(e));
    }
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return true;
}

void InputScript::Feed(long frame, engine::InputSystem& input) {
    using engine::ControlId;
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const Event& e = events_[next_++];
        if (e.frame < frame) continue; // a frame already run
        switch (e.kind) {
        case Kind::Press:
        case Kind::Release: {
            const bool down = e.kind == Kind::Press;
            const auto id = static_cast<std::uint16_t>(e.control.control);
            if (e.control.device == engine::DeviceKind::Keyboard) {
                input.QueueKey(static_cast<engine::Key>(id), down);
            } else if (e.control.device == engine::DeviceKind::Mouse) {
                input.QueueMouseButton(
                    static_cast<engine::MouseButton>(id - static_cast<std::uint16_t>(ControlId::MouseLeft)), down);
            } else {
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
            input.QueueGamepadConnected(e.id, true);
            input.QueueGamepadAxis(e.id, e.right ? engine::GamepadAxis::RightX : engine::GamepadAxis::LeftX, e.value.x);
            input.QueueGamepadAxis(e.id, e.right ? engine::GamepadAxis::RightY : engine::GamepadAxis::LeftY, e.value.y);
            break;
        case Kind::Text: input.QueueText(e.text); break;
        }
    }
}

} // namespace app
