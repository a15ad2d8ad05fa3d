#pragma once
// What the game knows about the program it runs in, and the app-level requests and news that do not belong to
// any one scene: the version string, the platform, a quit request, and focus gained/lost. Main thread only.
#include <string_view>

#include "engine/core/Event.h"

namespace engine {

class World;

class App {
public:
    App() = delete;

    // The build's version ("0.1.0"), taken from the project version at build time.
    static std::string_view Version();
    static std::string_view ProductName() { return "Skyrend"; }
    // "Linux", "Windows", "macOS", "Android", "iOS" or "Unknown".
    static std::string_view Platform();

    // Asks the main loop to end after the current frame. The loop (or the window front end) polls
    // QuitRequested(); listeners of QuitRequestedEvent hear it at once (to save, or to close the window).
    static void Quit();
    static bool QuitRequested() { return quit_; }
    static void ClearQuitRequest() { quit_ = false; }
    static Event<>& QuitRequestedEvent();

    // The window front end reports focus here. Only changes are passed on: the world's components get their
    // focus hook and FocusChanged's listeners are raised, in that order.
    static void ReportFocus(World* world, bool hasFocus);
    static bool HasFocus() { return focus_; }
    static Event<bool>& FocusChanged();
    // Back to the start-up state (focused, no quit request, no listeners); for tests.
    static void Reset();

private:
    static inline bool quit_ = false;
    static inline bool focus_ = true;
};

} // namespace engine
