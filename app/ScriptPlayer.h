#pragma once
#include <vector>

#include "app/CommandLine.h"

// Replays a parsed input script into the director's event dispatcher, frame by
// frame. A tap is a touch down in its frame and the touch up in the next; all
// touches use finger 0. "back", "key" and "pad" are pressed and released in
// their frame.
class ScriptPlayer {
public:
    explicit ScriptPlayer(std::vector<ScriptEvent> events);
    // Dispatches every event due in this frame (call before the frame runs,
    // with frames counted from 0).
    void dispatchFrame(int frame);
    // The last frame that has an event (a tap's up counts), -1 when empty.
    int lastFrame() const;

private:
    std::vector<ScriptEvent> events_;
    size_t next_ = 0;
};
