/*
 * Plays a parsed script into the engine's event dispatcher, frame by frame. The constructor splits
 * taps and puts the events in frame order; dispatchFrame then moves an index forward through that
 * list and sends what has come due. Because the index does not go back, an event is sent once.
 */
#include "app/ScriptPlayer.h"

#include <algorithm>

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"

namespace {

// Scripts have a single finger, so down, move and up all carry the same touch id.
constexpr int kFinger = 0;

void dispatch(const ScriptEvent& e) {
    eng::Director* director = eng::Director::getInstance();
    eng::EventDispatcher* dispatcher = director->getEventDispatcher();
    const eng::Vec2 design(e.x, e.y);
    // The dispatcher wants each touch in view and in design coordinates, while a script gives the
    // design ones alone.
    const eng::Vec2 view = director->convertToUI(design);
    switch (e.type) {
        case ScriptEvent::Type::DOWN:
        case ScriptEvent::Type::TAP: dispatcher->dispatchTouchBegan(kFinger, view, design); break;
        case ScriptEvent::Type::MOVE: dispatcher->dispatchTouchMoved(kFinger, view, design); break;
        case ScriptEvent::Type::UP: dispatcher->dispatchTouchEnded(kFinger, view, design); break;
        // Keys are pressed and released within one frame, unlike a tap, which holds the finger
        // until the next.
        case ScriptEvent::Type::BACK:
            dispatcher->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, true);
            dispatcher->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, false);
            break;
        case ScriptEvent::Type::KEY:
            dispatcher->dispatchKey(e.key, true);
            dispatcher->dispatchKey(e.key, false);
            break;
    }
}

}  // namespace

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events) {
    // A tap becomes its down now and its up one frame later, so the frame in
    // between sees the finger held, as a real tap would.
    for (const ScriptEvent& e : events) {
        if (e.type == ScriptEvent::Type::TAP) {
            ScriptEvent down = e, up = e;
            down.type = ScriptEvent::Type::DOWN;
            up.type = ScriptEvent::Type::UP;
            up.frame = e.frame + 1;
            events_.push_back(down);
            events_.push_back(up);
        } else {
            events_.push_back(e);
        }
    }
    // The added up events can land behind later lines. Taps on frames 10 and 11 become down 10, up
    // 11, down 11, up 12; the stable sort keeps the first up ahead of the second down.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
}

// The test is "at or before", so events of a frame number that was passed over are sent at the
// next call instead of being lost.
void ScriptPlayer::dispatchFrame(int frame) {
    while (next_ < events_.size() && events_[next_].frame <= frame) dispatch(events_[next_++]);
}

// The list is sorted, so its last entry is the latest. A tap's release counts: a lone tap on frame
// 10 gives 11. Without events the answer is -1, below any valid frame.
int ScriptPlayer::lastFrame() const { return events_.empty() ? -1 : events_.back().frame; }
