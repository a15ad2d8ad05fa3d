#pragma once
// The UI's view of the input devices: mouse and touches as pointers, arrows / d-pad / left stick as
// navigation, Enter, Space or the pad's south button as submit, Escape or the east button as cancel, plus
// typed text.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

class DeviceUiInput final : public UiInputSource {
public:
    explicit DeviceUiInput(World& world)
        : world_(world) {}
    void Poll(UiInputFrame& frame) override;

    // Editing keys repeated by the keyboard, handed over by the window (main thread). Typed text comes from
    // the input system.
    static void QueueEditKey(EditKey key);

private:
    World& world_;
    std::array<bool, 3> padPrev_{}; // south, east, start held last frame on any pad
    // A press and release inside one frame are shown to the UI as down this frame and up the next.
    bool mouseUpPending_ = false;
    std::vector<int> touchesDown_;       // touches the UI has seen down
    std::vector<PointerInput> touchUps_; // quick taps to release next frame
};

} // namespace engine::ui
