#pragma once
// The logical screen the game draws to: 1080 x 1920 portrait, scaled to the window with bars by the backend.
// Screen points have their origin at the bottom-left with y up; render space (DrawList) is top-left, y down.
#include "engine/core/Math.h"

namespace engine {

class Screen {
public:
    static constexpr int kReferenceWidth = 1080;
    static constexpr int kReferenceHeight = 1920;
    static int Width() { return width_; }
    static int Height() { return height_; }
    // Backends and tests set it; the game only reads it.
    static void SetSize(int width, int height);
    static Vec2 ToRender(Vec2 screenPoint) { return {screenPoint.x, float(height_) - screenPoint.y}; }
    static Vec2 FromRender(Vec2 renderPoint) { return {renderPoint.x, float(height_) - renderPoint.y}; }

private:
    static inline int width_ = kReferenceWidth;
    static inline int height_ = kReferenceHeight;
};

// Restores the screen size when it leaves scope; for tests.
class ScopedScreenSize {
public:
    ScopedScreenSize(int w, int h)
        : w_(Screen::Width())
        , h_(Screen::Height()) {
        Screen::SetSize(w, h);
    }
    ~ScopedScreenSize() { Screen::SetSize(w_, h_); }
    ScopedScreenSize(const ScopedScreenSize&) = delete;
    ScopedScreenSize& operator=(const ScopedScreenSize&) = delete;

private:
    int w_, h_;
};

} // namespace engine
