#pragma once
// Replays: a text file with what a run needs to happen again (format version, seed, level, loadout, frame
// time) and its input events frame by frame in the scripted-input format.
#include <cstdint>
#include <string>

#include "app/InputScript.h"
#include "app/Options.h"

namespace app {

constexpr int kReplayVersion = 1;

// Reads the replay named by o.replay into the options it fixes and the script. 0 when it can be played;
// otherwise a message was printed and this is the exit code (1: not a replay this build plays, 2:
// unreadable).
int LoadReplay(RunOptions& o, InputScript& script);

class ReplayRecorder {
public:
    // Keeps the header of the run about to start (after the setups chose its loadout).
    void Begin(const RunOptions& o, std::uint64_t seed);
    // Keeps what is queued for `frame`; `dt` is written when the run is windowed (its frames vary).
    void Capture(long frame, const engine::InputSystem& input, double dt, bool windowed);
    // Writes the file; false with a log line when it cannot.
    bool Finish(long frames);
    bool Active() const { return !path_.empty(); }

private:
    std::string path_, header_, events_;
};

} // namespace app
