/*
 * Holds the program-wide quit and focus state and tells listeners of a quit request or a focus
 * change; version and platform are fixed at compile time. The events are function-local statics,
 * so they are built on first use.
 */
#include "engine/platform/AppInfo.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#ifndef SKYREND_VERSION
#define SKYREND_VERSION "0.1.0"
#endif

namespace engine {

std::string_view App::Version() {
    return SKYREND_VERSION;
}

std::string_view App::Platform() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
    return "iOS";
#else
    return "macOS";
#endif
#elif defined(_WIN32)
    return "Windows";
#elif defined(__linux__)
    return "Linux";
#else
    return "Unknown";
#endif
}

Event<>& App::QuitRequestedEvent() {
    static Event<> e;
    return e;
}

void App::Quit() {
    if (quit_) return;
    // Set before the event is raised, so listeners already see the request and a nested Quit()
    // returns at once.
    quit_ = true;
    log::Info("quit requested");
    QuitRequestedEvent()();
}

Event<bool>& App::FocusChanged() {
    static Event<bool> e;
    return e;
}

void App::ReportFocus(World* world, bool hasFocus) {
    if (hasFocus == focus_) return;
    focus_ = hasFocus;
    if (world) world->SetFocus(hasFocus);
    FocusChanged()(hasFocus);
}

void App::Reset() {
    quit_ = false;
    focus_ = true;
    QuitRequestedEvent().Clear();
    FocusChanged().Clear();
}

} // namespace engine
