/*
 * Gives each test its own world, with the pop-up layer created over a nearly empty scene. SetUp
 * first puts the process-wide state (app, links, audio, translations, URL launcher) into a known
 * condition and then builds the world, because the layer starts working during the first frames.
 * Tests act through Click and Key, which queue device input and step the world, and then read the
 * results from the layer, the audio counter or the list of opened addresses. Time moves only when
 * a helper steps the world, so a check made without Settle sees a dialog in the middle of its
 * fade.
 */
#pragma once
// A world with the pop-up layer over a small scene, a clean game state and in-memory preferences. Clicks
// and keys go through the input devices, as the window feeds them.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/headless/RecordingBackend.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/OpenUrl.h"
#include "engine/platform/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/AnimBindings.h"
#include "engine/ui/EventSystem.h"
#include "game/content/popups/PopUpLayer.h"
#include "game/content/popups/PopUpLayout.h"
#include "game/localisation/TranslationManager.h"
#include "game/shell/ShellLinks.h"
#include "game/shell/TPopUpManager.h"
#include "tests/game/state/StateTestEnv.h"

namespace testfix {

class PopUpTest : public StateTest {
protected:
    std::unique_ptr<engine::World> world;
    // Built from a reference to the world, so it has to be released before the world is.
    std::unique_ptr<engine::RenderSystem> render;
    engine::headless::RecordingBackend recording;
    // Not owned: the layer lives in the world, and this pointer is stale once TearDown has reset
    // the world.
    TPopUpManager* layer = nullptr;
    std::vector<std::string> opened; // addresses handed to the browser

    void SetUp() override {
        StateTest::SetUp();
        engine::ui::RegisterAnimProperties();
        engine::Resources::SetFolder(std::string(SKYREND_SOURCE_DIR) + "/resources");
        orlivane::translation::TranslationManager::ResetInstance();
        engine::App::Reset();
        ShellLinks::Set(TestLinks());
        // The launcher captures this fixture, so TearDown has to remove it before the fixture goes
        // away. Returning true reports the address as opened.
        engine::SetUrlLauncher([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        world = std::make_unique<engine::World>();
        render = std::make_unique<engine::RenderSystem>(*world, &recording);
        engine::Audio::Get().Reset();
        engine::Audio::Get().Attach(*world);
        // Each scene holds just a tagged camera and has no event system. A test that needs one of
        // the scene's own must add it.
        for (const char* name : {"MainMenuScene", "LevelSelection", "Garage", "Other"})
            world->RegisterScene(name, [](engine::World& w) {
                engine::Actor* cam = w.CreateActor("Main Camera");
                cam->SetTag("MainCamera");
                cam->AddComponent<engine::Camera>();
            });
        world->LoadSceneNow("Other");
        layer = popup_layer::Create(*world);
        Frames(2);
    }
    void TearDown() override {
        render.reset();
        world.reset();
        engine::Audio::Get().Reset();
        engine::SetUrlLauncher(nullptr);
        ShellLinks::Reset();
        orlivane::translation::TranslationManager::ResetInstance();
        engine::App::Reset();
        StateTest::TearDown();
    }
    static ShellLinks TestLinks() {
        ShellLinks l;
        l.storePage = "https://store.test/skyrend";
        l.privacyPage = "https://store.test/privacy";
        l.otherGames = {{"iondrift", "Ion Drift", "https://store.test/iondrift"},
                        {"hexfall", "Hexfall", "https://store.test/hexfall"}};
        return l;
    }
    void Frames(int n) {
        // Fixed steps of 1/60 s keep timings exact: Frames(30) is half a second.
        for (int i = 0; i < n; ++i)
            world->Step(1.0 / 60);
    }
    // Long enough for any dialog to finish fading in or out.
    void Settle() { Frames(30); }
    // A press and release at a point of the 1080 x 1920 reference (y up).
    void Click(engine::Vec2 screen) {
        engine::InputSystem& in = engine::InputSystem::Of(*world);
        in.QueueMousePosition(engine::Screen::ToRender(screen));
        // Press and release are queued in separate frames, so the interface sees the button held
        // for one frame and then let go. A whole click takes three frames, which is shorter than
        // Settle.
        in.QueueMouseButton(engine::MouseButton::Left, true);
        Frames(1);
        in.QueueMouseButton(engine::MouseButton::Left, false);
        Frames(2);
    }
    void Key(engine::Key k) {
        engine::InputSystem& in = engine::InputSystem::Of(*world);
        in.QueueKey(k, true);
        Frames(1);
        in.QueueKey(k, false);
        Frames(1);
    }
    std::size_t Clicks() const {
        // Null() can give no device, and the count is then 0 instead of a crash.
        auto* n = engine::Audio::Get().Null();
        return n ? n->Count("Click") : 0;
    }
    bool BgShown() const { return layer->bg->GetComponent<TPopUpFader>()->IsShown(); }
    static bool Visible(const engine::Ref<engine::ui::Button>& b) {
        // An unset reference counts as not visible, and so does a button under a switched-off
        // parent.
        return b.Get() && b->GetActor().ActiveInHierarchy();
    }
    std::string Selected() const {
        auto* es = engine::ui::EventSystem::Current();
        return es ? es->CurrentSelectedName() : std::string();
    }
};

} // namespace testfix
