#pragma once
// Scripted input for automatic play and replays (`--input FILE`). One event per line, `#` starts a comment:
//   <frame> press <control path>          e.g. 30 press <Keyboard>/space, 30 press <Gamepad>/buttonSouth
//   <frame> release <control path>
//   <frame> mouse <x> <y>                 pointer position in render-frame pixels (1080 x 1920, y down)
//   <frame> touch <id> began|moved|ended <x> <y>
//   <frame> stick <pad> left|right <x> <y>
//   <frame> text <utf-8 text to the end of the line>
// and, as recorded runs write them:
//   <frame> repeat <key path>             a held key repeating
//   <frame> scroll <dx> <dy>
//   <frame> touch <id> stationary|canceled <x> <y>
//   <frame> pad <pad> connect|disconnect
//   <frame> button <pad> <button path> down|up
//   <frame> axis <pad> <axis 0-5> <value>  left x, left y, right x, right y, left trigger, right trigger
//   <frame> texthex <hex of utf-8 text>    text holding '#' or spaces at its ends
//   <frame> dt <seconds>                   that frame's time step (a run recorded in the window)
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
    // The recorded time step of `frame`, or `fallback` when the script gives none.
    double FrameDelta(long frame, double fallback) const;
    bool HasFrameDeltas() const { return !dts_.empty(); }
    // Appends the lines that queue again what `input` holds queued now, as events of `frame`.
    static void AppendQueued(long frame, const engine::InputSystem& input, std::string& out);

private:
    enum class Kind { Press, Release, Mouse, Touch, Stick, Text, Repeat, Scroll, PadConnect, PadButton, PadAxis };
    struct Event {
        long frame;
        Kind kind;
        engine::ControlRef control;
        int id = 0;
        engine::TouchPhase phase = engine::TouchPhase::Began;
        bool right = false;
        bool down = false;
        int axis = 0;
        engine::Vec2 value;
        std::string text;
    };
    std::vector<Event> events_; // in frame order
    std::vector<double> dts_;   // by frame; 0 where none was given
    std::size_t next_ = 0;
};

} // namespace app
