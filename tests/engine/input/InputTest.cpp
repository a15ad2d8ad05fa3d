/*
 * Checks the input layer from control paths up to saved binding overrides. The tests queue device
 * events on an InputSystem and then call Update, which replays the queue in order, so several
 * changes in one frame reach an action one by one. Actions bound to paths report through started,
 * performed and canceled callbacks, which a Recorder turns into text lines that are compared
 * exactly. Take empties the recorder, so a check covers just the events since the last one. The
 * asset tests build the same kind of actions from JSON.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputSystem.h"

using namespace engine;

// Accepted paths are parsed and written back, which shows how spellings fold together: case is
// ignored, and the aliases return, a and the mouse's press come back as enter, buttonSouth and
// leftButton. A path without angle brackets, with an unknown device or key, or with nothing after
// the slash gives an empty optional and no fallback.
TEST(ControlPaths, ParseRoundTripAndReject) {
    struct Case {
        const char* path;
        const char* canonical; // nullptr: not a control
    };
    const Case cases[] = {
        {"<Keyboard>/space", "<Keyboard>/space"},
        {"<Keyboard>/upArrow", "<Keyboard>/upArrow"},
        {"<keyboard>/UPARROW", "<Keyboard>/upArrow"},
        {"<Keyboard>/shift", "<Keyboard>/shift"},
        {"<Keyboard>/enter", "<Keyboard>/enter"},
        {"<Keyboard>/return", "<Keyboard>/enter"},
        {"<Keyboard>/digit7", "<Keyboard>/digit7"},
        {"<Keyboard>/f11", "<Keyboard>/f11"},
        {"<Gamepad>/leftStick/up", "<Gamepad>/leftStick/up"},
        {"<Gamepad>/buttonSouth", "<Gamepad>/buttonSouth"},
        {"<Gamepad>/a", "<Gamepad>/buttonSouth"},
        {"<Gamepad>/start", "<Gamepad>/start"},
        {"<Gamepad>/rightTrigger", "<Gamepad>/rightTrigger"},
        {"<Gamepad>/dpad/left", "<Gamepad>/dpad/left"},
        {"<Mouse>/position", "<Mouse>/position"},
        {"<Mouse>/press", "<Mouse>/leftButton"},
        {"<Touchscreen>/Press", "<Touchscreen>/press"},
        {"<Touchscreen>/primaryTouch/tap", "<Touchscreen>/primaryTouch/tap"},
        {"<Keyboard>/nosuchkey", nullptr},
        {"<Joystick>/trigger", nullptr},
        {"Keyboard/space", nullptr},
        {"", nullptr},
        {"<Gamepad>/", nullptr},
    };
    for (const Case& c : cases) {
        auto ref = ParseControlPath(c.path);
        if (!c.canonical) {
            EXPECT_FALSE(ref.has_value()) << c.path;
            continue;
        }
        ASSERT_TRUE(ref.has_value()) << c.path;
        EXPECT_EQ(ControlPath(*ref), c.canonical) << c.path;
        EXPECT_FALSE(DisplayName(*ref).empty()) << c.path;
    }
}

namespace {

// Writes what an action reports as "started 0,1" etc.
struct Recorder {
    std::vector<std::string> lines;
    // The callbacks keep a pointer to this recorder, so it must stay at one address for as long as
    // the action can report.
    void Watch(InputAction& a) {
        auto add = [this](const char* what) {
            return [this, what](const InputCallbackContext& c) {
                char buf[64];
                // Three significant digits keep the expected strings short: 0.21875 prints as
                // 0.219. A negative zero would print as -0 and fail the comparison.
                std::snprintf(buf, sizeof buf, "%s %.3g,%.3g", what, c.value.x, c.value.y);
                lines.push_back(buf);
            };
        };
        a.started.Add(add("started"));
        a.performed.Add(add("performed"));
        a.canceled.Add(add("canceled"));
    }
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

using Lines = std::vector<std::string>;

} // namespace

// A composite joins four controls into one vector. A Value action reports started and performed
// together when it leaves zero, performed alone on further changes, and canceled on the return to
// zero.
TEST(InputAction, ValueCompositeFollowsKeysAndSticks) {
    InputSystem input;
    InputAction move("Move", InputActionType::Value);
    move.AddComposite2D("Keyboard", "<Keyboard>/upArrow", "<Keyboard>/downArrow", "<Keyboard>/leftArrow",
                        "<Keyboard>/rightArrow");
    move.AddComposite2D("Controller", "<Gamepad>/leftStick/up", "<Gamepad>/leftStick/down",
                        "<Gamepad>/leftStick/left", "<Gamepad>/leftStick/right");
    Recorder r;
    r.Watch(move);
    move.Enable(input);
    input.Update(0);
    EXPECT_TRUE(r.Take().empty());

    input.QueueKey(Key::UpArrow, true);
    input.Update(0.1);
    EXPECT_EQ(r.Take(), (Lines{"started 0,1", "performed 0,1"}));
    input.QueueKey(Key::RightArrow, true);
    input.Update(0.2);
    EXPECT_EQ(r.Take(), (Lines{"performed 0.707,0.707"})) << "diagonals are not longer than one";
    input.QueueKey(Key::UpArrow, false);
    input.QueueKey(Key::RightArrow, false);
    input.Update(0.3);
    EXPECT_EQ(r.Take(), (Lines{"performed 1,0", "canceled 0,0"}));

    // the stick passes a radial dead zone: 0.125 reads 0, 0.925 reads 1; each axis event is seen in turn
    const std::pair<Vec2, Lines> rows[] = {
        {{0, 0.1f}, {}},
        {{0, 0.3f}, {"started 0,0.219", "performed 0,0.219"}},
        {{0, 1}, {"performed 0,1"}},
        {{-0.6f, 0}, {"performed -0.514,0.857", "performed -0.594,0"}},
        {{0, 0}, {"canceled 0,0"}},
    };
    // X and Y are queued as two events, so a move on both axes passes a halfway point. From (0, 1)
    // to (-0.6, 0) the stick is first at (-0.6, 1), whose length of 1.17 is cut to one, giving
    // -0.514,0.857; then at (-0.6, 0), where (0.6 - 0.125) / 0.8 gives 0.594. Rows build on the
    // state left by the row before.
    for (const auto& [stick, expect] : rows) {
        input.QueueGamepadAxis(0, GamepadAxis::LeftX, stick.x);
        input.QueueGamepadAxis(0, GamepadAxis::LeftY, stick.y);
        input.Update(1);
        EXPECT_EQ(r.Take(), expect) << stick.x << "," << stick.y;
    }
}

// The action must see both edges of the key although the key ends the frame released. The pressed
// and released flags can therefore both be true while KeyHeld is false; the next Update clears
// them.
TEST(InputAction, ButtonPressAndReleaseInOneFrameBothArrive) {
    InputSystem input;
    InputAction pause("Pause", InputActionType::Button);
    pause.AddBinding("<Keyboard>/escape");
    pause.AddBinding("<Gamepad>/start");
    Recorder r;
    r.Watch(pause);
    pause.Enable(input);
    input.QueueKey(Key::Escape, true);
    input.QueueKey(Key::Escape, false);
    input.Update(0);
    EXPECT_EQ(r.Take(), (Lines{"started 1,0", "performed 1,0", "canceled 0,0"}));
    EXPECT_FALSE(input.KeyHeld(Key::Escape));
    EXPECT_TRUE(input.KeyPressedThisFrame(Key::Escape));
    EXPECT_TRUE(input.KeyReleasedThisFrame(Key::Escape));
    input.Update(0.1);
    EXPECT_FALSE(input.KeyPressedThisFrame(Key::Escape));

    // two bindings held together: one start, one cancel when the last lets go
    input.QueueKey(Key::Escape, true);
    // The binding names no pad number, yet pad 1 triggers it. Start goes down before escape is let
    // go, so the action never drops to zero in between; with those two events swapped there would
    // be a cancel and a second start.
    input.QueueGamepadButton(1, GamepadButton::Start, true);
    input.QueueKey(Key::Escape, false);
    input.Update(0.2);
    EXPECT_EQ(r.Take(), (Lines{"started 1,0", "performed 1,0"}));
    input.QueueGamepadButton(1, GamepadButton::Start, false);
    input.Update(0.3);
    EXPECT_EQ(r.Take(), (Lines{"canceled 0,0"}));
}

// A trigger is an axis, so it can be touched without being pressed. Readings are rescaled past a
// dead zone of 0.125: 0.3 gives 0.175 / 0.875 = 0.2, which starts the action, and 0.8 gives 0.771,
// which is past the press point and performs it. Falling back to 0.4, rescaled 0.314, reports
// nothing; in this table the cancel comes at zero.
TEST(InputAction, AnalogButtonStartsWhenTouchedAndPerformsAtThePressPoint) {
    InputSystem input;
    InputAction slow("SlowSpeed", InputActionType::Button);
    slow.AddBinding("<Gamepad>/leftTrigger");
    Recorder r;
    r.Watch(slow);
    slow.Enable(input);
    const std::pair<float, Lines> rows[] = {
        {0.1f, {}}, // inside the trigger's dead zone
        {0.3f, {"started 0.2,0"}},
        {0.8f, {"performed 0.771,0"}},
        {0.4f, {}},
        {0.0f, {"canceled 0,0"}},
    };
    for (const auto& [value, expect] : rows) {
        input.QueueGamepadAxis(0, GamepadAxis::LeftTrigger, value);
        input.Update(0);
        EXPECT_EQ(r.Take(), expect) << value;
    }
}

// The controls are already active when the actions are enabled, and the three types treat that
// differently. PassThrough with initialStateCheck reports a lone performed, Value reports started
// and performed, and Button stays silent until space has gone up and down again.
TEST(InputAction, PassThroughReportsEveryChangeAndInitialStateIsChecked) {
    InputSystem input;
    input.QueueMousePosition({10, 20});
    input.QueueKey(Key::UpArrow, true);
    input.QueueKey(Key::Space, true);
    input.Update(0);

    InputAction pos("MousePos", InputActionType::PassThrough);
    pos.AddBinding("<Mouse>/position");
    pos.AddBinding("<Touchscreen>/position");
    pos.initialStateCheck = true;
    InputAction move("Move", InputActionType::Value); // checks by default
    move.AddComposite2D("Keyboard", "<Keyboard>/upArrow", "", "", "");
    InputAction fire("Fire", InputActionType::Button); // waits for a fresh press
    fire.AddBinding("<Keyboard>/space");
    Recorder rp, rm, rf;
    rp.Watch(pos);
    rm.Watch(move);
    rf.Watch(fire);
    pos.Enable(input);
    move.Enable(input);
    fire.Enable(input);
    input.Update(0.1);
    EXPECT_EQ(rp.Take(), (Lines{"performed 10,20"}));
    EXPECT_EQ(rm.Take(), (Lines{"started 0,1", "performed 0,1"}));
    EXPECT_TRUE(rf.Take().empty());

    input.QueueMousePosition({11, 20});
    input.QueueMousePosition({11, 20});
    input.QueueKey(Key::Space, false);
    input.QueueKey(Key::Space, true);
    input.Update(0.2);
    EXPECT_EQ(rp.Take(), (Lines{"performed 11,20"})) << "no change, no report";
    EXPECT_EQ(rf.Take(), (Lines{"started 1,0", "performed 1,0"}));
    // Disable reports at once, without another Update.
    fire.Disable();
    EXPECT_EQ(rf.Take(), (Lines{"canceled 0,0"})) << "switching off ends a held action";
}

TEST(InputSystem, TouchesKeepTheirPhasesForOneFrame) {
    InputSystem input;
    InputAction tap("Click", InputActionType::Button);
    tap.AddBinding("<Touchscreen>/primaryTouch/tap");
    InputAction press("Press", InputActionType::PassThrough);
    press.AddBinding("<Touchscreen>/Press");
    Recorder rt, rp;
    rt.Watch(tap);
    rp.Watch(press);
    tap.Enable(input);
    press.Enable(input);

    input.QueueTouch(7, TouchPhase::Began, {100, 100});
    input.Update(0);
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(input.PointerDown());
    input.QueueTouch(7, TouchPhase::Moved, {103, 100});
    input.QueueTouch(8, TouchPhase::Began, {300, 300});
    input.Update(0.05);
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).delta, (Vec2{3, 0}));
    // No event is queued here, yet the phase must change: a finger that did not move turns from
    // Moved to Stationary.
    input.Update(0.08);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    input.QueueTouch(7, TouchPhase::Ended, {104, 101});
    input.Update(0.1);
    EXPECT_EQ(input.TouchCount(), 2) << "an ended touch is seen for one frame";
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(rt.Take(), (Lines{"started 1,0", "performed 1,0", "canceled 0,0"}))
        << "a quick short touch is a tap";
    // Covers all the Updates so far: press went to 1 with the first finger and did not change when
    // the second came or the first left. As a PassThrough action it later reports the release as
    // performed 0,0 and not as canceled.
    EXPECT_EQ(rp.Take(), (Lines{"performed 1,0"})) << "the second touch is still down";
    input.QueueTouch(8, TouchPhase::Ended, {300, 300});
    input.Update(1.0);
    EXPECT_TRUE(rt.Take().empty()) << "too long for a tap";
    EXPECT_EQ(rp.Take(), (Lines{"performed 0,0"}));
    input.Update(1.1);
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_FALSE(input.PointerDown());
}

// The second connect notice is replayed after the stick and button values, so it would wipe them
// if it reset a pad that is already connected. A disconnect in between does clear the state,
// without any axis or button event being queued.
TEST(InputSystem, AConnectOfAConnectedPadKeepsItsStickAndButtons) {
    InputSystem input;
    input.QueueGamepadConnected(0, true);
    input.QueueGamepadAxis(0, GamepadAxis::LeftX, 1);
    input.QueueGamepadButton(0, GamepadButton::South, true);
    input.QueueGamepadConnected(0, true); // a second notice of the same pad, as scripts and some drivers send
    input.Update(0);
    EXPECT_EQ(input.PadStick(0, false), (Vec2{1, 0}));
    EXPECT_TRUE(input.PadButton(0, GamepadButton::South));
    input.QueueGamepadConnected(0, false);
    input.QueueGamepadConnected(0, true);
    input.Update(0.1);
    EXPECT_EQ(input.PadStick(0, false), (Vec2{})) << "a pad plugged in again starts at rest";
    EXPECT_FALSE(input.PadButton(0, GamepadButton::South));
}

// An unknown control in a binding is a warning and the asset still loads, while a broken structure
// makes FromJson return null with a message that can name the place, such as
// maps[0].actions[0].type.
TEST(InputActionAsset, LoadsMapsAndRefusesMalformedOnes) {
    const char* good = R"({"maps": [{"name": "Ctrl", "actions": [
        {"name": "Click", "type": "Button", "bindings": ["<Mouse>/press", "<Keyboard>/space", "<Keyboard>/nokey"]},
        {"name": "Aim", "type": "Value", "bindings": [
            {"composite": "2DVector", "name": "Keys", "parts": {"up": "<Keyboard>/w", "left": "<Keyboard>/a"}}]}]}]})";
    LogCapture log;
    auto asset = InputActionAsset::FromJson(good);
    ASSERT_TRUE(asset);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "<Keyboard>/nokey"));
    ASSERT_NE(asset->FindAction("Ctrl/Click"), nullptr);
    // A composite takes five entries, one for itself and one for each direction, even where the
    // JSON names just up and left. Left therefore sits at index 3 although it is the second part
    // given.
    EXPECT_EQ(asset->FindAction("Aim")->Bindings().size(), 5u);
    EXPECT_EQ(asset->FindAction("Ctrl/Aim")->FindBinding("Keys/left"), 3);

    const std::pair<const char*, const char*> bad[] = {
        {"{", "not valid JSON"},
        {R"({"actions": []})", "maps"},
        {R"({"maps": [{"actions": []}]})", "name"},
        {R"({"maps": [{"name": "M", "actions": [{"name": "A", "type": "Stick"}]}]})",
         "maps[0].actions[0].type: unknown type \"Stick\""},
        {R"({"maps": [{"name": "M", "actions": [{"name": "A", "bindings": [{"composite": "1DAxis"}]}]}]})",
         "1DAxis"},
        {R"({"maps": [{"name": "M", "actions": [{"name": "A", "bindings": [3]}]}]})",
         "maps[0].actions[0].bindings[0]: expected a path or a composite"},
    };
    for (const auto& [text, why] : bad) {
        std::string error;
        EXPECT_EQ(InputActionAsset::FromJson(text, &error), nullptr) << text;
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
}

TEST(InputActionAsset, BindingOverridesRebindAndRoundTripThroughTheSettingsText) {
    const char* map = R"({"maps": [{"name": "Main", "actions": [
        {"name": "Fire", "type": "Button", "bindings": ["<Keyboard>/space", "<Gamepad>/buttonSouth"]},
        {"name": "Move", "type": "Value", "bindings": [{"composite": "2DVector", "name": "Keyboard",
            "parts": {"up": "<Keyboard>/upArrow", "down": "<Keyboard>/downArrow",
                      "left": "<Keyboard>/leftArrow", "right": "<Keyboard>/rightArrow"}}]}]}]})";
    auto asset = InputActionAsset::FromJson(map);
    ASSERT_TRUE(asset);
    InputAction& fire = *asset->FindAction("Main/Fire");
    InputAction& move = *asset->FindAction("Main/Move");
    EXPECT_TRUE(fire.ApplyBindingOverride(fire.FindBinding("<Keyboard>/space"), "<Keyboard>/z"));
    // FindBinding takes a path for a plain binding and name/part for a composite, so Keyboard/up
    // without angle brackets means the up part of the composite called Keyboard, not a key.
    EXPECT_TRUE(move.ApplyBindingOverride(move.FindBinding("Keyboard/up"), "<Keyboard>/w"));
    {
        LogCapture typo;
        EXPECT_FALSE(fire.ApplyBindingOverride(1, "<Keyboard>/nokey")) << "a typo keeps the old binding";
        EXPECT_TRUE(typo.Contains(LogLevel::Warning, "nokey"));
    }

    InputSystem input;
    asset->Enable(input);
    input.Update(0);
    input.QueueKey(Key::Space, true);
    input.QueueKey(Key::UpArrow, true);
    input.Update(0.1);
    EXPECT_FALSE(fire.IsPressed());
    EXPECT_EQ(move.ReadVec2(), (Vec2{}));
    input.QueueKey(Key::Z, true);
    input.QueueKey(Key::W, true);
    input.Update(0.2);
    EXPECT_TRUE(fire.IsPressed());
    EXPECT_EQ(move.ReadVec2(), (Vec2{0, 1}));

    const std::string saved = asset->SaveBindingOverridesAsJson();
    auto fresh = InputActionAsset::FromJson(map);
    ASSERT_TRUE(fresh->LoadBindingOverridesFromJson(saved));
    EXPECT_EQ(fresh->SaveBindingOverridesAsJson(), saved);
    EXPECT_EQ(fresh->FindAction("Main/Move")->Bindings()[1].EffectivePath(), "<Keyboard>/w");

    // a broken settings file changes nothing; unknown entries are skipped, the rest applies
    EXPECT_FALSE(fresh->LoadBindingOverridesFromJson("[1, 2"));
    EXPECT_EQ(fresh->SaveBindingOverridesAsJson(), saved);
    LogCapture log;
    ASSERT_TRUE(fresh->LoadBindingOverridesFromJson(R"({"overrides": [
        {"action": "Main/Jump", "binding": "<Keyboard>/space", "path": "<Keyboard>/j"},
        {"action": "Main/Fire", "binding": "<Keyboard>/enter", "path": "<Keyboard>/j"},
        {"action": "Main/Fire", "binding": "<Gamepad>/buttonSouth", "path": ""}]})"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Main/Jump"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "<Keyboard>/enter"));
    // Fire had z from the earlier load and is back at space here, so a successful load drops
    // overrides that the new text does not list. An empty path is an override of its own that
    // turns the binding off, not a request for the default.
    EXPECT_EQ(fresh->FindAction("Main/Fire")->Bindings()[0].EffectivePath(), "<Keyboard>/space");
    EXPECT_EQ(fresh->FindAction("Main/Fire")->Bindings()[1].EffectivePath(), "") << "switched off";
}

TEST(InputSystem, TypedTextAndKeyRepeatsLastOneFrame) {
    InputSystem input;
    input.QueueKey(Key::Backspace, true);
    // \xC3\xA9 is one accented letter, two bytes in UTF-8, and the two queued pieces are joined in
    // order. A hex escape runs on while hex digits follow, so a letter from a to f right after
    // \xA9 would be swallowed.
    input.QueueText("h\xC3\xA9");
    input.QueueText("llo");
    input.Update(0);
    EXPECT_EQ(input.TextThisFrame(), "h\xC3\xA9llo");
    EXPECT_TRUE(input.KeyRepeatedThisFrame(Key::Backspace)) << "the first press counts";
    input.QueueKeyRepeat(Key::Backspace);
    input.QueueKeyRepeat(Key::Delete); // not held: not a repeat
    input.Update(0.5);
    EXPECT_EQ(input.TextThisFrame(), "");
    EXPECT_TRUE(input.KeyRepeatedThisFrame(Key::Backspace));
    EXPECT_FALSE(input.KeyPressedThisFrame(Key::Backspace));
    EXPECT_FALSE(input.KeyRepeatedThisFrame(Key::Delete));
    input.Update(0.6);
    EXPECT_FALSE(input.KeyRepeatedThisFrame(Key::Backspace));
}
