/*
 * Turns the state of mouse, touches, keyboard and gamepads into one UI input frame per Poll.
 * Device positions are converted to screen points, held directions from the sources are summed,
 * and pad buttons are compared with the last poll to find new presses. Presses and releases that
 * fall within a single frame are stretched over two, with the pending release kept in members
 * until the next poll. Editing keys queued by QueueEditKey wait in one shared list, which the next
 * Poll empties.
 */
#include "engine/ui/DeviceInput.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"

namespace engine::ui {

namespace {
std::vector<EditKey>& PendingKeys() {
    static std::vector<EditKey> k;
    return k;
}
} // namespace

// The list is static, so the keys reach whichever instance polls first.
void DeviceUiInput::QueueEditKey(EditKey key) {
    PendingKeys().push_back(key);
}

void DeviceUiInput::Poll(UiInputFrame& f) {
    InputSystem& in = InputSystem::Of(world_);
    f.pointers.clear();
    // device positions are render space (y down); the UI works in screen points (y up)
    bool mouseDown = in.MouseHeld(MouseButton::Left);
    // A quick click in frame 1 is reported as down and sets the flag. Frame 2 reports up even if
    // the button is held again, and frame 3 shows that new press; otherwise two quick clicks would
    // merge into one hold.
    if (mouseUpPending_) {
        mouseUpPending_ = false;
        mouseDown = false; // the release of last frame's quick click; a new press shows next frame
    } else if (!mouseDown && in.MousePressedThisFrame(MouseButton::Left)) {
        mouseDown = true; // clicked within one frame
        mouseUpPending_ = true;
    }
    f.pointers.push_back({-1, Screen::FromRender(in.MousePosition()), mouseDown});
    // Pending lifts go in ahead of this frame's touches, so a reused id is released before it goes
    // down again.
    for (const PointerInput& up : touchUps_)
        f.pointers.push_back(up);
    touchUps_.clear();
    for (int i = 0; i < in.TouchCount(); ++i) {
        const TouchState& t = in.GetTouch(i);
        const bool down = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        const Vec2 pos = Screen::FromRender(t.position);
        auto seen = std::find(touchesDown_.begin(), touchesDown_.end(), t.id);
        if (down) {
            if (seen == touchesDown_.end()) touchesDown_.push_back(t.id);
            f.pointers.push_back({t.id, pos, true});
        } else if (seen == touchesDown_.end()) {
            // began and ended since the last frame: down now, lifted next frame
            f.pointers.push_back({t.id, pos, true});
            touchUps_.push_back({t.id, pos, false});
        } else {
            touchesDown_.erase(seen);
            f.pointers.push_back({t.id, pos, false});
        }
    }
    f.scroll = in.MouseScroll();

    Vec2 nav{};
    if (in.KeyHeld(Key::LeftArrow)) nav.x -= 1;
    if (in.KeyHeld(Key::RightArrow)) nav.x += 1;
    if (in.KeyHeld(Key::UpArrow)) nav.y += 1;
    if (in.KeyHeld(Key::DownArrow)) nav.y -= 1;
    bool south = false, east = false, start = false;
    for (int p = 0; p < InputSystem::kMaxGamepads; ++p) {
        if (!in.GamepadConnected(p)) continue;
        if (in.PadButton(p, GamepadButton::DpadLeft)) nav.x -= 1;
        if (in.PadButton(p, GamepadButton::DpadRight)) nav.x += 1;
        if (in.PadButton(p, GamepadButton::DpadUp)) nav.y += 1;
        if (in.PadButton(p, GamepadButton::DpadDown)) nav.y -= 1;
        nav += in.PadStick(p, false);
        south = south || in.PadButton(p, GamepadButton::South);
        east = east || in.PadButton(p, GamepadButton::East);
        start = start || in.PadButton(p, GamepadButton::Start);
    }
    // The sources add up before clamping: left arrow plus d-pad left gives -2 and becomes -1, and
    // opposite directions cancel out.
    f.navigation = {std::clamp(nav.x, -1.0f, 1.0f), std::clamp(nav.y, -1.0f, 1.0f)};
    f.submit = in.KeyPressedThisFrame(Key::Enter) || in.KeyPressedThisFrame(Key::NumpadEnter) ||
               in.KeyPressedThisFrame(Key::Space) || (south && !padPrev_[0]);
    f.cancel = in.KeyPressedThisFrame(Key::Escape) || (east && !padPrev_[1]) || (start && !padPrev_[2]);
    // Stored after both tests, which need the previous values. The pads share one state, so
    // pressing south on a second pad while the first holds it is not a new press.
    padPrev_ = {south, east, start};

    // typed and scripted text both arrive through the input system
    f.text = in.TextThisFrame();
    f.editKeys.clear();
    const std::pair<Key, EditKey> keys[] = {
        {Key::Backspace, EditKey::Backspace}, {Key::Delete, EditKey::Delete},
        {Key::LeftArrow, EditKey::Left},      {Key::RightArrow, EditKey::Right},
        {Key::Home, EditKey::Home},           {Key::End, EditKey::End},
        {Key::Enter, EditKey::Enter},         {Key::NumpadEnter, EditKey::Enter},
        {Key::Escape, EditKey::Escape}};
    for (const auto& [k, e] : keys)
        if (in.KeyPressedThisFrame(k)) f.editKeys.push_back(e);
    for (EditKey e : PendingKeys())
        f.editKeys.push_back(e);
    PendingKeys().clear();
}

} // namespace engine::ui
