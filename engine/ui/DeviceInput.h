#pragma once
// The UI's view of the input devices: mouse and touches as pointers, arrows / d-pad / left stick as navigation,
// Enter, Space or the pad's south button as submit, Escape or the east button as cancel, plus typed text.
#include <array>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

class DeviceUiInput final : public UiInputSource {
public:
    explicit DeviceUiInput(World& world) : world_(world) {}
    void Poll(UiInputFrame& frame) override;

    // Text typed and editing keys repeated by the keyboard, handed over by the window (main thread).
    static void QueueText(const std::string& utf8);
    static void QueueEditKey(EditKey key);

private:
    World& world_;
    std::array<bool, 2> padPrev_{}; // south, east held last frame on any pad
};

} // namespace engine::ui
