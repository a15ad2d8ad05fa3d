#pragma once
// A page of the game run in process on the recording backend, clicked through the input devices as the
// window feeds them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/headless/RecordingBackend.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Resources.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "game/localisation/TranslationManager.h"

namespace e2e {

struct HeadlessPage : ::testing::Test {
    engine::World world;
    engine::headless::RecordingBackend recording;
    std::unique_ptr<engine::RenderSystem> render;
    int settleFrames = 2; // frames a click is given to take effect

    // The page starts in English whatever language a player chose on this machine, and saves nothing.
    static void FreshSettings() {
        engine::Preferences::UseMemoryOnly();
        engine::Resources::SetFolder(std::string(SKYREND_SOURCE_DIR) + "/resources");
        orlivane::translation::TranslationManager::ResetInstance();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(1.0 / 60);
    }
    // A press and release at a screen point (y up).
    void Click(engine::Vec2 screen) {
        engine::InputSystem& in = engine::InputSystem::Of(world);
        in.QueueMousePosition(engine::Screen::ToRender(screen));
        in.QueueMouseButton(engine::MouseButton::Left, true);
        Frames(1);
        in.QueueMouseButton(engine::MouseButton::Left, false);
        Frames(settleFrames);
    }
};

} // namespace e2e
