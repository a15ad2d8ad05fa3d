#pragma once
// Scripted input for automatic play and replays (`--input FILE`). One event per line, `#` starts a comment:
//   <frame> press <control path>          e.g. 30 press <Keyboard>/space, 30 press <Gamepad>/buttonSouth
//   <frame> release <control path>
//   <frame> mouse <x> <y>                 pointer position in render-frame pixels (1080 x 1920, y down)
//   <frame> touch <id> began|moved|ended <x> <y>
//   <frame> stick <pad> left|right <x> <y>
//   <frame> text <utf-8 text to the end of the line>
// Events of frame N are queued just before frame N runs (frames count from 0).
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"

namespace app {

class InputScript {
public:
    // False with *error ("line 3: ...") when the text is not a valid script.
    bool Parse(const std::string& text, std::string* error);
    // Queues every event of `frame`.
    void Feed(long frame, engine::InputSystem& input);
    std::size_t Size() const { return events_.size(); }

private:
    enum class Kind { Press, Release, Mouse, Touch, Stick, Text };
    struct Event {
        long frame;
        Kind kind;
        engine::ControlRef control;
        int id = 0;
        engine::TouchPhase phase = engine::TouchPhase::Began;
        bool right = false;
        engine::Vec2 value;
        std::string text;
    };
    std::vector<Event> events_; // in frame order
    std::size_t next_ = 0;
};

} // namespace app
