/*
 * Follows input from raw device events to the values the game reads: softened move direction,
 * per-key states, the single InputCtrl instance, the player's bindings file and the built-in
 * action maps. The world-based tests queue events on the InputSystem, step one frame and then read
 * InputCtrl's fields, which change with the step and not with the queueing. InputCtrl::Instance
 * and the data folder are static state, so the fixture gives each test a folder of its own and
 * resets the setting afterwards. The PlayerInput tests need no world and inspect the parsed maps
 * directly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Files.h"
#include "game/combat/input/InputCtrl.h"
#include "game/combat/input/MenuInput.h"

using engine::GamepadAxis;
using engine::Key;
using engine::Vec2;
using KS = InputCtrl::KeyState;

// Press and Release last a single step: a key that stays down goes on to Hold, one that stays up
// to None. Release turns straight into Press when the key goes down again, and a value outside the
// enum falls back to None.
TEST(InputCtrl, NextStateTable) {
    struct Row {
        KS cur;
        KS pressed, notPressed;
    };
    for (Row r : {Row{KS::None, KS::Press, KS::None}, Row{KS::Press, KS::Hold, KS::Release},
                  Row{KS::Hold, KS::Hold, KS::Release}, Row{KS::Release, KS::Press, KS::None},
                  Row{static_cast<KS>(7), KS::None, KS::None}}) {
        EXPECT_EQ(InputCtrl::GetNextState(r.cur, true), r.pressed) << static_cast<int>(r.cur);
        EXPECT_EQ(InputCtrl::GetNextState(r.cur, false), r.notPressed) << static_cast<int>(r.cur);
    }
}

// Each axis is treated by itself in three bands: up to 0.2 gives 0, above that up to 0.5 gives
// 0.35, and beyond that 1, with the sign kept. The rows sit on both sides of each limit, and
// passing -in as y checks the mirrored value at the same time.
TEST(InputCtrl, SoftNormalisation) {
    const std::pair<float, float> rows[] = {
        {0.51f, 1},       {0.5f, 0.35f},   {0.21f, 0.35f}, {0.2f, 0}, {0, 0}, {-0.2f, 0},
        {-0.21f, -0.35f}, {-0.5f, -0.35f}, {-0.51f, -1},   {-1, -1},  {1, 1}};
    for (auto [in, out] : rows) {
        EXPECT_EQ(InputCtrl::NormalizeMoveVecSoft({in, -in}), (Vec2{out, -out})) << in;
    }
}

namespace {

class InputCtrlWorld : public ::testing::Test {
protected:
    void SetUp() override {
        // unique per run, so builds testing side by side never share a folder
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        dataDir = std::filesystem::temp_directory_path() /
                  ("skyrend-input-" + std::to_string(stamp) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A leftover bindings file would be read when InputCtrl is created and would change the
        // keys under test.
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        engine::Files::SetDataFolder(dataDir);
    }
    void TearDown() override {
        engine::Files::SetDataFolder({});
        std::filesystem::remove_all(dataDir);
    }
    // Returns the registered instance and not the component just added. With one already alive,
    // the newcomer removes itself and the older one is returned.
    InputCtrl& Make() {
        Actor()->AddComponent<InputCtrl>();
        return *InputCtrl::Instance.Get();
    }
    engine::Actor* Actor() { return world.CreateActor("InputCtrl"); }
    engine::InputSystem& Input() { return engine::InputSystem::Of(world); }
    void Frame() { world.Step(1.0 / 60); }

    std::filesystem::path dataDir;
    engine::World world;
};

} // namespace

// The key states go with the softened stick: 0.3 becomes 0.35 and takes keyUp through Press, Hold
// and Release, while 0.15 falls in the dead band and leaves it at None. An arrow key counts as
// full deflection.
TEST_F(InputCtrlWorld, StickRowsGiveSoftDirectionAndKeyStates) {
    InputCtrl& ctrl = Make();
    Input().QueueGamepadAxis(0, GamepadAxis::LeftY, 0.3f);
    Frame();
    EXPECT_EQ(ctrl.moveVec, (Vec2{0, 0.35f}));
    EXPECT_EQ(ctrl.keyUp, KS::Press);
    EXPECT_EQ(ctrl.keyDown, KS::None);
    Frame();
    EXPECT_EQ(ctrl.keyUp, KS::Hold);
    Input().QueueGamepadAxis(0, GamepadAxis::LeftY, 0);
    Frame();
    EXPECT_EQ(ctrl.moveVec, (Vec2{}));
    EXPECT_EQ(ctrl.keyUp, KS::Release);
    Frame();
    EXPECT_EQ(ctrl.keyUp, KS::None);

    Input().QueueGamepadAxis(0, GamepadAxis::LeftY, 0.15f);
    Frame();
    EXPECT_EQ(ctrl.moveVec, (Vec2{}));
    EXPECT_EQ(ctrl.keyUp, KS::None);

    Input().QueueGamepadAxis(0, GamepadAxis::LeftY, 0);
    Input().QueueKey(Key::LeftArrow, true);
    Frame();
    EXPECT_EQ(ctrl.moveVec, (Vec2{-1, 0}));
    EXPECT_EQ(ctrl.keyLeft, KS::Press);
}

TEST_F(InputCtrlWorld, ButtonsPressHoldReleaseAndAFlickInOneFrameIsNoPress) {
    InputCtrl& ctrl = Make();
    // Both events arrive before the same step, so the key is up again when the frame reads it and
    // no Press is seen.
    Input().QueueKey(Key::Escape, true);
    Input().QueueKey(Key::Escape, false);
    Frame();
    EXPECT_FALSE(ctrl.boolPause);
    EXPECT_EQ(ctrl.keyPause, KS::None);

    struct Row {
        Key key;
        bool down;
        KS InputCtrl::*state;
        KS expect;
    };
    // The rows run in order on one controller and build on the keys left down by earlier rows;
    // Key::None just steps a frame. Fire has two keyboard keys, so it stays on Hold when Space is
    // let go while Enter is down, and Release comes with the last key.
    const Row rows[] = {
        {Key::Escape, true, &InputCtrl::keyPause, KS::Press},
        {Key::None, false, &InputCtrl::keyPause, KS::Hold},
        {Key::Escape, false, &InputCtrl::keyPause, KS::Release},
        {Key::None, false, &InputCtrl::keyPause, KS::None},
        {Key::Space, true, &InputCtrl::keyFire, KS::Press},
        {Key::Enter, true, &InputCtrl::keyFire, KS::Hold},
        {Key::Space, false, &InputCtrl::keyFire, KS::Hold},
        {Key::Enter, false, &InputCtrl::keyFire, KS::Release},
        {Key::Backspace, true, &InputCtrl::keyBack, KS::Press},
        {Key::RightShift, true, &InputCtrl::keySlowSpeed, KS::Press},
    };
    int n = 0;
    for (const Row& r : rows) {
        if (r.key != Key::None) Input().QueueKey(r.key, r.down);
        Frame();
        // The pointer to member picks the state field that this row watches.
        EXPECT_EQ(ctrl.*r.state, r.expect) << "row " << n;
        ++n;
    }
}

TEST_F(InputCtrlWorld, OneInstanceSurvivesSceneLoadsAndDuplicatesRemoveThemselves) {
    world.RegisterScene("A", [](engine::World&) {});
    world.LoadSceneNow("A");
    InputCtrl& first = Make();
    engine::Actor* dup = Actor();
    dup->AddComponent<InputCtrl>();
    EXPECT_EQ(InputCtrl::Instance.Get(), &first);
    // The newcomer gives way as soon as it is added, before a frame has run.
    EXPECT_TRUE(dup->IsDestroying());
    world.LoadSceneNow("A");
    Frame();
    ASSERT_EQ(InputCtrl::Instance.Get(), &first);
    Input().QueueKey(Key::Escape, true);
    Frame();
    EXPECT_EQ(first.keyPause, KS::Press) << "still listening after the scene load";
}

TEST_F(InputCtrlWorld, PlayerBindingsFileRebindsAndABrokenOneKeepsTheDefaults) {
    // Written before Make, since the file is read when the controller is created. An override can
    // name a binding by its default path or, inside a composite, by composite and part, as in
    // Keyboard/up.
    ASSERT_TRUE(engine::Files::WriteWhole(InputCtrl::BindingsFile(), R"({"version": 1, "overrides": [
        {"action": "MainInput/Fire", "binding": "<Keyboard>/space", "path": "<Keyboard>/z"},
        {"action": "MainInput/Move", "binding": "Keyboard/up", "path": "<Keyboard>/w"}]})"));
    InputCtrl& ctrl = Make();
    // The default keys come first: an override replaces a path and does not add one, so Space and
    // the up arrow must now do nothing.
    Input().QueueKey(Key::Space, true);
    Input().QueueKey(Key::UpArrow, true);
    Frame();
    EXPECT_FALSE(ctrl.boolFire);
    EXPECT_EQ(ctrl.moveVec, (Vec2{}));
    Input().QueueKey(Key::Z, true);
    Input().QueueKey(Key::W, true);
    Frame();
    EXPECT_TRUE(ctrl.boolFire);
    EXPECT_EQ(ctrl.moveVec, (Vec2{0, 1}));

    // saved and loaded back
    ASSERT_TRUE(ctrl.SaveBindings());
    ASSERT_TRUE(ctrl.LoadBindings());
    // Index 1 is the former Space entry; index 0 is the gamepad button.
    EXPECT_EQ(ctrl.playerInput->MainInput.Fire->Bindings()[1].EffectivePath(), "<Keyboard>/z");

    // JSON that stops inside an array cannot be parsed. LoadBindings must then return false, warn
    // with the file's name, and neither rewrite the file nor drop the overrides already in force.
    const std::string broken = "{\"overrides\": [";
    ASSERT_TRUE(engine::Files::WriteWhole(InputCtrl::BindingsFile(), broken));
    engine::LogCapture log;
    EXPECT_FALSE(ctrl.LoadBindings());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "input_bindings.json"));
    EXPECT_EQ(*engine::Files::ReadWhole(InputCtrl::BindingsFile()), broken)
        << "the player's file is left alone";
    EXPECT_EQ(ctrl.playerInput->MainInput.Fire->Bindings()[1].EffectivePath(), "<Keyboard>/z")
        << "what was in force stays";
}

TEST(PlayerInput, EmbeddedMapsHoldTheDefaultBindings) {
    PlayerInput p;
    // Turns an action's bindings into strings that can be compared: a composite shows as its
    // bracketed name and its parts follow as plain paths. The order of the bindings counts too.
    auto paths = [](const engine::InputAction* a) {
        std::vector<std::string> out;
        for (const auto& b : a->Bindings())
            out.push_back(b.isComposite ? "[" + b.name + "]" : b.path);
        return out;
    };
    using V = std::vector<std::string>;
    const auto& m = p.MainInput;
    EXPECT_EQ(paths(m.Move),
              (V{"[Keyboard]", "<Keyboard>/upArrow", "<Keyboard>/downArrow", "<Keyboard>/leftArrow",
                 "<Keyboard>/rightArrow", "[KeyboardWASD]", "<Keyboard>/w", "<Keyboard>/s", "<Keyboard>/a",
                 "<Keyboard>/d", "[Controller]", "<Gamepad>/leftStick/up",
                 "<Gamepad>/leftStick/down", "<Gamepad>/leftStick/left", "<Gamepad>/leftStick/right"}));
    EXPECT_EQ(paths(m.Fire), (V{"<Gamepad>/buttonSouth", "<Keyboard>/space", "<Keyboard>/enter"}));
    EXPECT_EQ(paths(m.Back), (V{"<Gamepad>/buttonEast", "<Keyboard>/backspace"}));
    EXPECT_EQ(paths(m.SlowSpeed), (V{"<Keyboard>/shift", "<Gamepad>/leftTrigger", "<Gamepad>/rightTrigger"}));
    EXPECT_EQ(paths(m.Pause), (V{"<Keyboard>/escape", "<Gamepad>/start"}));
    EXPECT_EQ(paths(m.MousePress), (V{"<Touchscreen>/Press", "<Mouse>/leftButton"}));
    EXPECT_EQ(paths(m.MousePos), (V{"<Mouse>/position", "<Touchscreen>/position"}));
    EXPECT_EQ(m.Move->Type(), engine::InputActionType::Value);
    EXPECT_TRUE(m.Move->initialStateCheck);
    EXPECT_EQ(m.MousePress->Type(), engine::InputActionType::PassThrough);
    EXPECT_TRUE(m.MousePress->initialStateCheck);
    EXPECT_EQ(m.Pause->Type(), engine::InputActionType::Button);

    MenuInput menu;
    EXPECT_EQ(paths(menu.Ctrl.Click), (V{"<Mouse>/press", "<Touchscreen>/primaryTouch/tap",
                                         "<Keyboard>/space", "<Keyboard>/enter", "<Gamepad>/buttonSouth"}));

    // every default binding names a real control
    engine::LogCapture log;
    // A fresh pair is built under the capture, because p and menu were made before it began and
    // their messages would be missed.
    PlayerInput again;
    MenuInput menuAgain;
    EXPECT_TRUE(log.Lines().empty());
}

TEST(PlayerInput, MissingActionFailsLoudly) {
    std::string json(PlayerInput::EmbeddedJson());
    const auto at = json.find("\"Pause\"");
    ASSERT_NE(at, std::string::npos);
    // Seven characters cover the name with its quotes. The action still exists under another name,
    // so it is the lookup of the required one that fails.
    json.replace(at, 7, "\"Paws\"");
    engine::LogCapture log;
    try {
        PlayerInput p(json);
        FAIL() << "built without its Pause action";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"Pause\""), std::string::npos) << e.what();
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Pause"));
    // A document without a single map has to fail in the same way.
    EXPECT_THROW(PlayerInput("{\"maps\": []}"), std::logic_error);
}
