#pragma once
#include <memory>

#include "engine/events/EventListener.h"

namespace eng {

// The one dispatcher. Scene-graph listeners are served front-most node first and
// only while their node is running and effectively visible; fixed-priority ones
// by priority (negative before scene-graph, positive after). Listeners added or
// removed during a dispatch take effect afterwards. A touch whose owner goes
// away (removed, hidden, disabled) is cancelled to it, never "ended".
// The order is worked out once and kept until a child is added, removed or
// re-ordered somewhere, a listener comes or goes, or another scene runs; a
// dispatch started from a call-back serves the order of the one around it.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    // The dispatcher retains the listener until it is removed. Removing one
    // that holds a touch sends it a cancel first; removeEventListenersForTarget
    // (used while a node is destroyed) removes silently.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Called by the view with design-space locations.
    void dispatchTouchBegan(int id, const Vec2& viewLocation, const Vec2& designLocation);
    void dispatchTouchMoved(int id, const Vec2& viewLocation, const Vec2& designLocation);
    void dispatchTouchEnded(int id, const Vec2& viewLocation, const Vec2& designLocation);
    void dispatchTouchCancelled(int id);
    void cancelAllTouches();
    void dispatchKey(EventKeyboard::KeyCode key, bool pressed);

    size_t listenerCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool enabled_ = true;
};

}  // namespace eng
