/*
 * Turns queued device events into keyboard, mouse, touch and pad state, and lets enabled actions
 * react to each change. The Queue functions only append to queue_; Update, called from Run in the
 * input phase, clears the per-frame flags, then replays the events in order through Apply. After
 * each event other than text, NotifyActions has the attached actions evaluate themselves, and they
 * read controls back through ReadFloat and ReadVec2. Because state changes one event at a time,
 * polling from inside a callback sees the state as of that event, not the end of the frame.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <memory>

#include "engine/input/InputAction.h"

namespace engine {

InputSystem& InputSystem::Of(World& world) { return world.Service<InputSystem>(); }

// Registers itself with the world, and world_ remembers that so the destructor can undo it. A
// default-constructed system has no world, so its owner must call Update directly.
InputSystem::InputSystem(World& world)
    : world_(&world) {
    world.AddSystem(Phase::Input, this);
}

InputSystem::~InputSystem() {
    if (world_) world_->RemoveSystem(this);
    // Actions can outlive the system, so each attached one is cut loose here and then reports
    // Enabled() as false. The phase is set directly, so no canceled event is raised.
    for (InputAction* a : actions_) {
        a->system_ = nullptr;
        a->phase_ = InputActionPhase::Disabled;
    }
}

void InputSystem::Run(Phase phase, World& world) {
    if (phase == Phase::Input) Update(world.Time().RealTime);
}

// ---- injection

void InputSystem::QueueKey(Key k, bool down) {
    // Apply indexes keys_ with this code unchecked, so out-of-range keys have to be turned away
    // here. The other queue functions guard their button, axis and pad indices for the same
    // reason.
    if (k == Key::None || k >= Key::Count) return;
    queue_.push_back({EventType::Key, 0, 0, static_cast<int>(k), down ? 1.0f : 0.0f, {}});
}
void InputSystem::QueueKeyRepeat(Key k) {
    if (k == Key::None || k >= Key::Count) return;
    queue_.push_back({EventType::KeyRepeat, 0, 0, static_cast<int>(k), 1, {}});
}
void InputSystem::QueueText(std::string_view utf8) {
    if (utf8.empty()) return;
    // the event carries where its text ends in queuedText_
    queuedText_.append(utf8);
    // The code is a running end offset, not a length: queuing "ab" and then "cde" stores 2 and 5,
    // and Update cuts the text into [0,2) and [2,5).
    queue_.push_back({EventType::Text, 0, 0, static_cast<int>(queuedText_.size()), 0, {}});
}
void InputSystem::QueueMouseButton(MouseButton b, bool down) {
    if (b >= MouseButton::Count) return;
    queue_.push_back({EventType::MouseButton, 0, 0, static_cast<int>(b), down ? 1.0f : 0.0f, {}});
}
void InputSystem::QueueMousePosition(Vec2 p) {
    queue_.push_back({EventType::MouseMove, 0, 0, 0, 0, p});
}
void InputSystem::QueueMouseScroll(Vec2 d) {
    queue_.push_back({EventType::MouseScroll, 0, 0, 0, 0, d});
}
void InputSystem::QueueTouch(int id, TouchPhase phase, Vec2 p) {
    queue_.push_back({EventType::Touch, static_cast<std::uint8_t>(phase), 0, id, 0, p});
}
void InputSystem::QueueGamepadConnected(int pad, bool connected) {
    if (pad < 0 || pad >= kMaxGamepads) return;
    queue_.push_back(
        {EventType::PadConnect, 0, static_cast<std::int16_t>(pad), 0, connected ? 1.0f : 0.0f, {}});
}
void InputSystem::QueueGamepadButton(int pad, GamepadButton b, bool down) {
    if (pad < 0 || pad >= kMaxGamepads || b >= GamepadButton::Count) return;
    queue_.push_back({EventType::PadButton,
                      0,
                      static_cast<std::int16_t>(pad),
                      static_cast<int>(b),
                      down ? 1.0f : 0.0f,
                      {}});
}
void InputSystem::QueueGamepadAxis(int pad, GamepadAxis a, float value) {
    if (pad < 0 || pad >= kMaxGamepads || a >= GamepadAxis::Count) return;
    if (!(value == value)) value = 0; // NaN from a broken driver
    // The value is queued as given; clamping to the axis range waits until Apply, which knows
    // whether the axis is a trigger.
    queue_.push_back({EventType::PadAxis, 0, static_cast<std::int16_t>(pad), static_cast<int>(a), value, {}});
}

// ---- the frame

void InputSystem::Update(double now) {
    now_ = now;
    // The pressed, released and repeated flags last one frame, while held carries over. They are
    // cleared before any callback runs, so callbacks never see last frame's edges.
    for (auto& k : keys_)
        k.pressed = k.released = k.repeated = false;
    text_.clear();
    for (auto& m : mouse_)
        m.pressed = m.released = false;
    mouseDelta_ = {};
    mouseScroll_ = {};
    // Finished touches stay listed for the rest of the frame in which they ended, so pollers can
    // see the end. They must go before the loop below, which would mark them Stationary and bring
    // them back to life.
    std::erase_if(touches_, [](const TouchState& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (TouchState& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.delta = {};
    }
    // actions enabled since the last frame report what is already held
    notifyScratch_ = actions_;
    // Runs before the queued events, so a control already held is reported ahead of anything new.
    // The flag is cleared first because Evaluate may run callbacks. The loop walks a copy, since
    // callbacks may enable or disable actions and so change actions_; the system_ test skips those
    // disabled meanwhile.
    for (InputAction* a : notifyScratch_) {
        if (a->system_ == this && a->pendingInitialCheck_) {
            a->pendingInitialCheck_ = false;
            a->Evaluate();
        }
    }
    // callbacks may queue more input; that waits for the next frame
    processing_.swap(queue_);
    // After the swap queue_ holds the old processing buffer, so both vectors keep their capacity
    // from frame to frame. Text is taken along at the same moment, which keeps the offsets in the
    // events matched to the string they index.
    queue_.clear();
    std::string typed;
    typed.swap(queuedText_);
    std::size_t textAt = 0;
    for (const Event& e : processing_) {
        // Text changes no control, so actions are not notified. text_ grows as events are reached,
        // so a callback sees just the text typed before its own event.
        if (e.type == EventType::Text) {
            const std::size_t end = std::min(static_cast<std::size_t>(e.code), typed.size());
            text_.append(typed, textAt, end - textAt);
            textAt = end;
            continue;
        }
        Apply(e);
        NotifyActions();
        // A tap is a control that exists for a single notification: the first NotifyActions reads
        // it as 1, this second one as 0, so an action bound to it goes down and comes back up
        // within one event.
        if (tapPulse_) {
            tapPulse_ = false;
            NotifyActions();
        }
    }
    processing_.clear();
}

// Records an edge only when the state really changes, so a repeated down does not count as a new
// press. A press and release in the same frame leave both pressed and released set with held
// false.
void InputSystem::SetButton(ButtonState& s, bool down) {
    if (down == s.held) return;
    s.held = down;
    if (down)
        s.pressed = true;
    else
        s.released = true;
}

void InputSystem::Apply(const Event& e) {
    switch (e.type) {
    case EventType::Key: {
        ButtonState& k = keys_[static_cast<std::size_t>(e.code)];
        const bool was = k.held;
        SetButton(k, e.value > 0);
        // Counts transitions, not events, so a duplicate down or up cannot make the number of held
        // keys drift.
        if (k.held != was) keysHeld_ += k.held ? 1 : -1;
        break;
    }
    case EventType::KeyRepeat: {
        ButtonState& k = keys_[static_cast<std::size_t>(e.code)];
        // A repeat for a key that is not held is dropped, for instance one that arrives after the
        // release.
        if (k.held) k.repeated = true;
        break;
    }
    case EventType::Text:
        break;
    case EventType::MouseButton:
        SetButton(mouse_[static_cast<std::size_t>(e.code)], e.value > 0);
        break;
    case EventType::MouseMove:
        // Deltas add up over the frame: moves from x 10 to 15 and then to 12 leave a delta of 2.
        mouseDelta_ += e.pos - mousePos_;
        mousePos_ = e.pos;
        break;
    case EventType::MouseScroll:
        mouseScroll_ += e.pos;
        break;
    case EventType::Touch: {
        const auto phase = static_cast<TouchPhase>(e.phase);
        // Finished touches are left out of the search, so an id reused within the frame gets a new
        // entry beside the ended one.
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const TouchState& t) {
            return t.id == e.code && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        });
        if (phase == TouchPhase::Began) {
            if (it != touches_.end()) touches_.erase(it); // a lost end: start over
            touches_.push_back({e.code, e.pos, {}, e.pos, now_, TouchPhase::Began});
            break;
        }
        if (it == touches_.end()) break; // never began: ignore
        // Has to be asked before the phase changes, because PrimaryTouch skips ended touches and
        // would no longer find this one.
        const bool wasPrimary = PrimaryTouch() == &*it;
        it->delta += e.pos - it->position;
        it->position = e.pos;
        if (phase == TouchPhase::Moved || phase == TouchPhase::Stationary) {
            // A touch that began this frame stays Began even if it also moves, so pollers do not
            // miss the start; its position and delta are still updated.
            if (it->phase != TouchPhase::Began && phase == TouchPhase::Moved) it->phase = TouchPhase::Moved;
        } else {
            it->phase = phase;
            // With the default limits, a touch from (100,100) at 1.0 s to (106,108) at 1.15 s is a
            // tap: 0.15 s is within 0.2 and the distance is exactly 10. Times are those of the
            // frame, so a touch that begins and ends in one frame lasts 0. Canceled touches and
            // touches other than the primary one make no tap.
            if (wasPrimary && phase == TouchPhase::Ended && now_ - it->startTime <= tapTime &&
                (it->position - it->startPosition).Length() <= tapRadius)
                tapPulse_ = true;
        }
        break;
    }
    case EventType::PadConnect: {
        Pad& p = pads_[static_cast<std::size_t>(e.pad)];
        const bool connected = e.value > 0;
        // only a change starts the pad at rest; a repeated notice must not drop a held stick or button
        if (p.connected == connected) break;
        p = Pad{};
        p.connected = connected;
        break;
    }
    case EventType::PadButton: {
        Pad& p = pads_[static_cast<std::size_t>(e.pad)];
        // Input from a pad counts as proof that it is there, so a pad works even if no connect
        // notice came first.
        p.connected = true;
        p.buttons[static_cast<std::size_t>(e.code)] = e.value > 0;
        break;
    }
    case EventType::PadAxis: {
        Pad& p = pads_[static_cast<std::size_t>(e.pad)];
        p.connected = true;
        const auto axis = static_cast<GamepadAxis>(e.code);
        const bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
        p.axes[static_cast<std::size_t>(e.code)] = trigger ? math::Clamp01(e.value) : math::Clamp(e.value, -1, 1);
        break;
    }
    }
    // Remembers where the primary touch was while still down, so that TouchPosition keeps a usable
    // value after the finger lifts.
    if (const TouchState* t = PrimaryTouch()) lastPrimaryPos_ = t->position;
}

// Iterates a copy because callbacks may attach or detach actions. An action whose initial check is
// pending is passed over until the next Update has run that check.
void InputSystem::NotifyActions() {
    notifyScratch_ = actions_;
    for (InputAction* a : notifyScratch_)
        if (a->system_ == this && !a->pendingInitialCheck_) a->Evaluate();
}

// Refuses duplicates, since an action listed twice would be evaluated twice per event. Actions are
// notified in the order they were attached.
void InputSystem::Attach(InputAction& a) {
    if (std::find(actions_.begin(), actions_.end(), &a) == actions_.end()) actions_.push_back(&a);
}
void InputSystem::Detach(InputAction& a) {
    std::erase(actions_, &a);
}

// ---- polling

bool InputSystem::PointerDown() const {
    return MouseHeld(MouseButton::Left) || PrimaryTouch() != nullptr;
}

// The primary touch is the oldest one still down, as new touches are appended. When it lifts, the
// next oldest takes over.
const TouchState* InputSystem::PrimaryTouch() const {
    for (const TouchState& t : touches_)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    return nullptr;
}

int InputSystem::GamepadCount() const {
    return static_cast<int>(
        std::count_if(pads_.begin(), pads_.end(), [](const Pad& p) { return p.connected; }));
}

// Scales by the length of the vector, so direction is kept and the output starts from 0 at the
// edge of the dead zone. With the defaults, (0.525, 0) gives (0.525 - 0.125) / 0.8 = 0.5, and a
// corner reading of (1, 1) comes out with length 1.
Vec2 InputSystem::PadStick(int pad, bool right) const {
    if (!GamepadConnected(pad)) return {};
    const Pad& p = pads_[static_cast<std::size_t>(pad)];
    const std::size_t x = static_cast<std::size_t>(right ? GamepadAxis::RightX : GamepadAxis::LeftX);
    // Relies on each stick's Y axis directly following its X axis in GamepadAxis.
    Vec2 v{p.axes[x], p.axes[x + 1]};
    const float m = v.Length();
    // The test against zero matters when the minimum is set to 0: a centred stick would otherwise
    // divide by zero below.
    if (m < stickDeadZoneMin || m <= 0) return {};
    const float range = std::max(stickDeadZoneMax - stickDeadZoneMin, 1e-6f);
    const float scaled = std::min((m - stickDeadZoneMin) / range, 1.0f);
    return v * (scaled / m);
}

float InputSystem::PadTrigger(int pad, bool right) const {
    if (!GamepadConnected(pad)) return 0;
    const float v =
        pads_[static_cast<std::size_t>(pad)]
            .axes[static_cast<std::size_t>(right ? GamepadAxis::RightTrigger : GamepadAxis::LeftTrigger)];
    if (v < triggerDeadZone) return 0;
    // Rescales what lies above the dead zone to 0..1: with the default 0.125, a reading of 0.5625
    // gives 0.4375 / 0.875 = 0.5. The small floor keeps the divisor positive if the zone is set to
    // 1.
    return std::min((v - triggerDeadZone) / std::max(1 - triggerDeadZone, 1e-6f), 1.0f);
}

bool InputSystem::PadButton(int pad, GamepadButton b) const {
    return GamepadConnected(pad) && pads_[static_cast<std::size_t>(pad)].buttons[static_cast<std::size_t>(b)];
}

// ---- controls

Vec2 InputSystem::PadVec(const Pad& p, ControlId id) const {
    // The index comes from the address, so p must be an element of pads_ and not a copy.
    const int pad = static_cast<int>(&p - pads_.data());
    switch (id) {
    case ControlId::PadLeftStick:
        return PadStick(pad, false);
    case ControlId::PadRightStick:
        return PadStick(pad, true);
    case ControlId::PadDpad: {
        auto b = [&](GamepadButton g) { return p.buttons[static_cast<std::size_t>(g)] ? 1.0f : 0.0f; };
        Vec2 v{b(GamepadButton::DpadRight) - b(GamepadButton::DpadLeft),
               b(GamepadButton::DpadUp) - b(GamepadButton::DpadDown)};
        // Opposite directions cancel out. A diagonal (1, 1) is normalized to about (0.71, 0.71),
        // so it is no stronger than a single direction.
        return v.Length() > 1 ? v.Normalized() : v;
    }
    default:
        return {PadFloat(p, id), 0};
    }
}

float InputSystem::PadFloat(const Pad& p, ControlId id) const {
    const int pad = static_cast<int>(&p - pads_.data());
    const auto raw = static_cast<std::uint16_t>(id);
    const auto base = static_cast<std::uint16_t>(ControlId::PadButtonBase);
    // Pad button controls are numbered from PadButtonBase in GamepadButton order, so base + 2
    // reads buttons[2]. Reordering one enum means reordering the other.
    if (raw >= base && raw < base + static_cast<std::uint16_t>(GamepadButton::Count))
        return p.buttons[raw - base] ? 1.0f : 0.0f;
    // Parts 0 to 3 are up, down, left and right, each 0 when the stick points the other way; 4 and
    // 5 are the signed x and y. All are taken after the dead zone, which depends on both axes
    // together.
    auto stickPart = [&](bool right, int part) {
        Vec2 v = PadStick(pad, right);
        switch (part) {
        case 0:
            return std::max(v.y, 0.0f);
        case 1:
            return std::max(-v.y, 0.0f);
        case 2:
            return std::max(-v.x, 0.0f);
        case 3:
            return std::max(v.x, 0.0f);
        case 4:
            return v.x;
        default:
            return v.y;
        }
    };
    switch (id) {
    case ControlId::PadLeftStickUp:
        return stickPart(false, 0);
    case ControlId::PadLeftStickDown:
        return stickPart(false, 1);
    case ControlId::PadLeftStickLeft:
        return stickPart(false, 2);
    case ControlId::PadLeftStickRight:
        return stickPart(false, 3);
    case ControlId::PadLeftStickX:
        return stickPart(false, 4);
    case ControlId::PadLeftStickY:
        return stickPart(false, 5);
    case ControlId::PadRightStickUp:
        return stickPart(true, 0);
    case ControlId::PadRightStickDown:
        return stickPart(true, 1);
    case ControlId::PadRightStickLeft:
        return stickPart(true, 2);
    case ControlId::PadRightStickRight:
        return stickPart(true, 3);
    case ControlId::PadRightStickX:
        return stickPart(true, 4);
    case ControlId::PadRightStickY:
        return stickPart(true, 5);
    case ControlId::PadLeftTrigger:
        return PadTrigger(pad, false);
    case ControlId::PadRightTrigger:
        return PadTrigger(pad, true);
    case ControlId::PadLeftStick:
    case ControlId::PadRightStick:
    case ControlId::PadDpad:
        // PadVec handles these three ids itself, so this call does not come back here through its
        // default case.
        return PadVec(p, id).Length();
    default:
        return 0;
    }
}

// Works as a pair with ReadFloat: one-dimensional controls go there, and vector controls come back
// for their length. Keyboard, mouse and touch controls for which IsVector is true need their own
// case here, or the two functions would call each other without end.
Vec2 InputSystem::ReadVec2(const ControlRef& c) const {
    switch (c.device) {
    case DeviceKind::Keyboard:
        return {ReadFloat(c), 0};
    case DeviceKind::Mouse:
        switch (c.control) {
        case ControlId::MousePosition:
            return mousePos_;
        case ControlId::MouseDelta:
            return mouseDelta_;
        case ControlId::MouseScroll:
            return mouseScroll_;
        default:
            return {ReadFloat(c), 0};
        }
    case DeviceKind::Touchscreen: {
        const TouchState* t = PrimaryTouch();
        switch (c.control) {
        case ControlId::TouchPosition:
            return t ? t->position : lastPrimaryPos_;
        case ControlId::TouchDelta:
            return t ? t->delta : Vec2{};
        default:
            return {ReadFloat(c), 0};
        }
    }
    case DeviceKind::Gamepad: {
        // the pad pushed furthest wins
        Vec2 best;
        // Starting below zero lets the first connected pad be chosen even at rest. On a tie the
        // lower pad index stays, and with no pad connected the result is zero.
        float bestMag = -1;
        for (const Pad& p : pads_) {
            if (!p.connected) continue;
            Vec2 v = PadVec(p, c.control);
            float m = c.IsVector() ? v.Length() : std::fabs(v.x);
            if (m > bestMag) {
                bestMag = m;
                best = v;
            }
        }
        return best;
    }
    }
    return {};
}

float InputSystem::ReadFloat(const ControlRef& c) const {
    if (c.IsVector()) return ReadVec2(c).Length();
    switch (c.device) {
    case DeviceKind::Keyboard: {
        const auto raw = static_cast<std::uint16_t>(c.control);
        auto held = [&](Key k) { return keys_[Index(k)].held; };
        switch (c.control) {
        case ControlId::AnyShift:
            return held(Key::LeftShift) || held(Key::RightShift) ? 1.0f : 0.0f;
        case ControlId::AnyCtrl:
            return held(Key::LeftCtrl) || held(Key::RightCtrl) ? 1.0f : 0.0f;
        case ControlId::AnyAlt:
            return held(Key::LeftAlt) || held(Key::RightAlt) ? 1.0f : 0.0f;
        case ControlId::AnyKey:
            // Uses the running count, which spares a scan over all keys.
            return keysHeld_ > 0 ? 1.0f : 0.0f;
        default:
            // Plain key controls share their number with Key; the bound check makes other ids read
            // 0 instead of running past the array.
            return raw < keys_.size() && keys_[raw].held ? 1.0f : 0.0f;
        }
    }
    case DeviceKind::Mouse:
        switch (c.control) {
        case ControlId::MouseLeft:
            return MouseHeld(MouseButton::Left) ? 1.0f : 0.0f;
        case ControlId::MouseRight:
            return MouseHeld(MouseButton::Right) ? 1.0f : 0.0f;
        case ControlId::MouseMiddle:
            return MouseHeld(MouseButton::Middle) ? 1.0f : 0.0f;
        default:
            return 0;
        }
    case DeviceKind::Touchscreen:
        switch (c.control) {
        case ControlId::TouchPress:
            return PrimaryTouch() ? 1.0f : 0.0f;
        case ControlId::TouchTap:
            return tapPulse_ ? 1.0f : 0.0f;
        default:
            return 0;
        }
    case DeviceKind::Gamepad: {
        float best = 0;
        for (const Pad& p : pads_)
            if (p.connected) best = std::max(best, std::fabs(PadFloat(p, c.control)));
        return best;
    }
    }
    return 0;
}

} // namespace engine
