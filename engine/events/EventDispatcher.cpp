/*
 * Delivers touches and keys to registered listeners in a computed order. A finger going down is
 * offered along that order and the listeners that claim it are recorded; its later moves, up or
 * cancel go to those claimers alone, while a key event is ordered anew each time. Callbacks may
 * add or remove listeners, so the loops that call them run over retained lists, and a depth
 * counter puts off shrinking the listener list until the outermost dispatch ends. Eligibility is
 * tested right before a touch or key callback, because an earlier callback may have hidden or
 * disabled the next listener.
 */
#include "engine/events/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace eng {

// A non-null entry in listeners has registered_ set and owns one reference, taken when it was
// added and given back by unregister() or the dispatcher's destructor.
struct EventDispatcher::Impl {
    std::vector<EventListener*> listeners;  // retained; nullptr = removed during a dispatch
    // A depth, not a flag: a callback may start another dispatch, and the inner one must not
    // compact the list under the outer one.
    int dispatching = 0;
    bool needsCompaction = false;

    // Kept for a finger only while somebody claims it; a touch without claimers is not stored. The
    // claimers are retained, so one that gets unregistered stays valid here until the state is
    // dropped.
    struct TouchState {
        int id;
        RefPtr<Touch> touch;
        std::vector<RefPtr<EventListener>> claimers;
    };
    std::vector<TouchState> touches;

    void compact() {
        if (dispatching > 0 || !needsCompaction) return;
        listeners.erase(std::remove(listeners.begin(), listeners.end(), nullptr), listeners.end());
        needsCompaction = false;
    }

    // Only empties the slot during a dispatch, so the indexes of the other entries hold until
    // compact(). An already emptied slot is skipped, which keeps the reference from being released
    // twice.
    void unregister(size_t i) {
        EventListener* l = listeners[i];
        if (!l) return;
        l->registered_ = false;
        l->node_ = nullptr;
        if (dispatching > 0) {
            listeners[i] = nullptr;
            needsCompaction = true;
        } else {
            listeners.erase(listeners.begin() + static_cast<std::ptrdiff_t>(i));
        }
        // Last, because this may delete the listener.
        l->release();
    }

    // Numbers the wanted nodes in draw order: children with negative z, the node itself, then the
    // other children. A scene with children at z -1 and 0, all wanted, gives child 0, scene 1,
    // child 2; dispatch reverses that, so the z 0 child is asked first.
    static void walk(Node* node, const std::unordered_set<const Node*>& wanted,
                     std::unordered_map<const Node*, int>& order, int& counter) {
        // The loops below rely on the negative z children standing at the front of the list.
        node->sortAllChildren();
        const auto& children = node->getChildren();
        size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) walk(children[i], wanted, order, counter);
        if (wanted.count(node)) order[node] = counter++;
        for (; i < children.size(); ++i) walk(children[i], wanted, order, counter);
    }

    // Listeners of one type in dispatch order: negative fixed priorities, then
    // scene-graph ones front-most first (reverse draw order), then the rest.
    std::vector<RefPtr<EventListener>> ordered(EventListener::Type type) const {
        // With fixed priorities 3, -1, 0 and -5 the result is -5, -1, the scene-graph listeners,
        // 0, 3. Zero therefore comes after the scene graph.
        std::vector<EventListener*> before, graph, after;
        std::unordered_set<const Node*> wanted;
        for (EventListener* l : listeners) {
            if (!l || l->getType() != type) continue;
            if (l->node_) {
                graph.push_back(l);
                wanted.insert(l->node_);
            } else if (l->fixedPriority_ < 0) {
                before.push_back(l);
            } else {
                after.push_back(l);
            }
        }
        auto byPriority = [](const EventListener* a, const EventListener* b) {
            return a->fixedPriority_ < b->fixedPriority_;
        };
        // Stable, so listeners of equal priority keep their registration order.
        std::stable_sort(before.begin(), before.end(), byPriority);
        std::stable_sort(after.begin(), after.end(), byPriority);

        std::unordered_map<const Node*, int> order;
        if (!graph.empty()) {
            Director* director = Director::peekInstance();
            Scene* scene = director ? director->getRunningScene() : nullptr;
            int counter = 0;
            // Without a running scene the order stays empty, and the scene-graph listeners are
            // left out of this result though they remain registered.
            if (scene) walk(scene, wanted, order, counter);
            // Off-scene listeners cannot be hit; drop them here.
            graph.erase(std::remove_if(graph.begin(), graph.end(),
                                       [&](const EventListener* l) { return !order.count(l->node_); }),
                        graph.end());
            // Listeners of one node keep their registration order.
            std::stable_sort(graph.begin(), graph.end(), [&](const EventListener* a, const EventListener* b) {
                return order[a->node_] > order[b->node_];
            });
        }
        // Holding references lets a callback remove a later listener without leaving a dangling
        // pointer in the list being walked. A listener added meanwhile is not in it and first
        // hears the next event.
        std::vector<RefPtr<EventListener>> out;
        out.reserve(before.size() + graph.size() + after.size());
        for (auto* l : before) out.emplace_back(l);
        for (auto* l : graph) out.emplace_back(l);
        for (auto* l : after) out.emplace_back(l);
        return out;
    }

    // May this listener hear input now? Scene-graph listeners need a running
    // node; touch ones also a visible node (every ancestor visible).
    static bool eligible(const EventListener* l, bool needVisible) {
        if (!l->registered_ || !l->isEnabled()) return false;
        Node* node = l->node_;
        if (!node) return true;
        if (!node->isRunning()) return false;
        return !needVisible || node->isEffectivelyVisible();
    }

    // The pointer goes stale as soon as touches grows or shrinks, so don't hold it across a
    // callback.
    TouchState* findTouch(int id) {
        for (TouchState& t : touches)
            if (t.id == id) return &t;
        return nullptr;
    }

    // Moves the state out before anyone is notified. A callback that cancels or ends the same
    // finger then finds nothing, and no claimer is told twice.
    bool takeTouch(int id, TouchState& out) {
        for (size_t i = 0; i < touches.size(); ++i) {
            if (touches[i].id == id) {
                out = std::move(touches[i]);
                touches.erase(touches.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }

    // Callers raise dispatching first. Eligibility is not tested here: a hidden or disabled
    // listener must still hear that its touch is over.
    void sendCancel(EventListener* l, Touch* touch) {
        if (!l->registered_) return;  // its node may be gone: say nothing
        auto* tl = static_cast<EventListenerTouchOneByOne*>(l);
        if (!tl->onTouchCancelled) return;
        Event event(Event::Type::TOUCH);
        // The callback may take the node out of the tree; this reference keeps it alive until the
        // call returns.
        RefPtr<Node> keep(l->node_);
        event.setCurrentTarget(l->node_);
        tl->onTouchCancelled(touch, &event);
    }

    // Expects a state already taken out of touches, so callbacks are free to change that list
    // during the loop.
    void cancelState(TouchState& state) {
        ++dispatching;
        for (RefPtr<EventListener>& l : state.claimers) sendCancel(l.get(), state.touch.get());
        --dispatching;
        compact();
    }
};

EventDispatcher::EventDispatcher() : impl_(std::make_unique<Impl>()) {}

EventDispatcher::~EventDispatcher() {
    // Claims are dropped silently; no cancel is sent during destruction.
    impl_->touches.clear();
    for (EventListener* l : impl_->listeners) {
        if (!l) continue;
        // Others may still hold the listener, so it is marked as free to be registered elsewhere.
        l->registered_ = false;
        l->node_ = nullptr;
        l->release();
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log("EventDispatcher: null listener or node ignored");
        return;
    }
    // Node and priority are stored in the listener itself, so it can have only one registration at
    // a time.
    if (listener->registered_) {
        log("EventDispatcher: listener already registered; use clone()");
        return;
    }
    listener->registered_ = true;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->retain();
    impl_->listeners.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (!listener) {
        log("EventDispatcher: null listener ignored");
        return;
    }
    if (listener->registered_) {
        log("EventDispatcher: listener already registered; use clone()");
        return;
    }
    listener->registered_ = true;
    // A null node is what makes ordered() sort this listener by its fixed priority.
    listener->node_ = nullptr;
    listener->fixedPriority_ = fixedPriority;
    listener->retain();
    impl_->listeners.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    // A listener taken away while it holds a finger hears a cancel, so a
    // half-pressed button is released without firing.
    if (listener->registered_ && listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE) {
        for (size_t t = 0; t < impl_->touches.size(); ++t) {
            auto& claimers = impl_->touches[t].claimers;
            auto it = std::find_if(claimers.begin(), claimers.end(),
                                   [&](const RefPtr<EventListener>& l) { return l.get() == listener; });
            if (it == claimers.end()) continue;
            // Keeps the listener alive through the cancel callback, which may itself remove it.
            RefPtr<EventListener> keep = *it;
            // Copied because takeTouch() below may discard the state that holds the touch.
            RefPtr<Touch> touch = impl_->touches[t].touch;
            int id = impl_->touches[t].id;
            // Erased before the cancel goes out, so a nested removal of the same listener does not
            // cancel this finger again.
            claimers.erase(it);
            if (claimers.empty()) {
                Impl::TouchState gone;
                impl_->takeTouch(id, gone);
            }
            ++impl_->dispatching;
            impl_->sendCancel(listener, touch.get());
            --impl_->dispatching;
            // The loop's ++t wraps this to 0. Each pass erases one claim, so the restart does not
            // meet the same one again.
            t = static_cast<size_t>(-1);  // the call-back may have changed the list: start over
            if (!listener->registered_) break;
        }
        impl_->compact();
    }
    auto& ls = impl_->listeners;
    for (size_t i = 0; i < ls.size(); ++i) {
        if (ls[i] == listener) {
            impl_->unregister(i);
            return;
        }
    }
}

// Sends no cancel, unlike removeEventListener(). A finger still held by such a listener skips it
// from then on, because registered_ is false.
void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    auto& ls = impl_->listeners;
    // Runs backwards because unregister() may erase slot i, which only shifts entries already
    // visited.
    for (size_t i = ls.size(); i-- > 0;)
        if (ls[i] && ls[i]->node_ == node) impl_->unregister(i);
    if (recursive)
        for (Node* child : node->getChildren()) removeEventListenersForTarget(child, true);
}

void EventDispatcher::removeAllEventListeners() {
    auto& ls = impl_->listeners;
    for (size_t i = ls.size(); i-- > 0;) impl_->unregister(i);
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& viewLocation, const Vec2& designLocation) {
    if (!enabled_) return;
    Impl& m = *impl_;
    Impl::TouchState stale;
    if (m.takeTouch(id, stale)) m.cancelState(stale);  // a lost "up": the old owner hears a cancel

    // Stays local until the loop is done, and joins touches only if somebody claimed it.
    Impl::TouchState state{id, RefPtr<Touch>(Touch::create(id, viewLocation, designLocation)), {}};
    std::vector<RefPtr<EventListener>> order = m.ordered(EventListener::Type::TOUCH_ONE_BY_ONE);
    Event event(Event::Type::TOUCH);
    ++m.dispatching;
    for (RefPtr<EventListener>& l : order) {
        if (!Impl::eligible(l.get(), true)) continue;
        auto* tl = static_cast<EventListenerTouchOneByOne*>(l.get());
        if (!tl->onTouchBegan) continue;
        RefPtr<Node> keep(l->node_);
        event.setCurrentTarget(l->node_);
        bool claimed = tl->onTouchBegan(state.touch.get(), &event);
        // A listener that removed itself in its own callback gets no claim, even if it returned
        // true. Say A declines, B claims without swallowing, C claims and swallows: B and C become
        // claimers, and D behind them is never asked.
        if (claimed && l->registered_) {
            state.claimers.push_back(l);
            if (tl->isSwallowTouches()) break;
        }
        // Stopping the event ends the search but keeps the claims made so far, including the one
        // just added.
        if (event.isStopped()) break;
    }
    --m.dispatching;
    m.compact();
    if (!state.claimers.empty()) m.touches.push_back(std::move(state));
}

void EventDispatcher::dispatchTouchMoved(int id, const Vec2& viewLocation, const Vec2& designLocation) {
    if (!enabled_) return;
    Impl& m = *impl_;
    Impl::TouchState* found = m.findTouch(id);
    if (!found) return;
    found->touch->moveTo(viewLocation, designLocation);
    // Touch and claimers are copied because a callback may change touches and invalidate found.
    RefPtr<Touch> touch = found->touch;
    std::vector<RefPtr<EventListener>> claimers = found->claimers;
    // Raw pointers are enough: the claimers copy above holds a reference to each until the
    // function returns.
    std::vector<EventListener*> dropped;
    Event event(Event::Type::TOUCH);
    ++m.dispatching;
    for (RefPtr<EventListener>& l : claimers) {
        if (!l->registered_) {
            dropped.push_back(l.get());
        } else if (!Impl::eligible(l.get(), true)) {
            // Hidden, disabled or off-stage while held: cancelled, never "ended".
            m.sendCancel(l.get(), touch.get());
            dropped.push_back(l.get());
        } else if (auto* tl = static_cast<EventListenerTouchOneByOne*>(l.get()); tl->onTouchMoved) {
            RefPtr<Node> keep(l->node_);
            event.setCurrentTarget(l->node_);
            tl->onTouchMoved(touch.get(), &event);
        }
    }
    --m.dispatching;
    m.compact();
    if (dropped.empty()) return;
    // Looked up again, since a callback may have ended this finger and begun a new one with the
    // same id. Comparing the touch object tells the two apart, so the new touch keeps its
    // claimers.
    if (Impl::TouchState* again = m.findTouch(id); again && again->touch == touch) {
        auto& c = again->claimers;
        c.erase(std::remove_if(c.begin(), c.end(),
                               [&](const RefPtr<EventListener>& l) {
                                   return std::find(dropped.begin(), dropped.end(), l.get()) != dropped.end();
                               }),
                c.end());
        if (c.empty()) {
            Impl::TouchState gone;
            m.takeTouch(id, gone);
        }
    }
}

void EventDispatcher::dispatchTouchEnded(int id, const Vec2& viewLocation, const Vec2& designLocation) {
    if (!enabled_) return;
    Impl& m = *impl_;
    Impl::TouchState state;
    if (!m.takeTouch(id, state)) return;
    // Done before the loop, so an ended and a cancelled claimer both see the final position.
    state.touch->moveTo(viewLocation, designLocation);
    Event event(Event::Type::TOUCH);
    ++m.dispatching;
    for (RefPtr<EventListener>& l : state.claimers) {
        if (!l->registered_) continue;
        if (!Impl::eligible(l.get(), true)) {
            m.sendCancel(l.get(), state.touch.get());
            continue;
        }
        auto* tl = static_cast<EventListenerTouchOneByOne*>(l.get());
        if (!tl->onTouchEnded) continue;
        RefPtr<Node> keep(l->node_);
        event.setCurrentTarget(l->node_);
        tl->onTouchEnded(state.touch.get(), &event);
    }
    --m.dispatching;
    m.compact();
}

// Does not look at enabled_, so held touches can be cancelled while the dispatcher is switched
// off.
void EventDispatcher::dispatchTouchCancelled(int id) {
    Impl& m = *impl_;
    Impl::TouchState state;
    if (m.takeTouch(id, state)) m.cancelState(state);
}

void EventDispatcher::cancelAllTouches() {
    Impl& m = *impl_;
    std::vector<Impl::TouchState> all;
    // Empties the list first; a touch begun by one of the cancel callbacks goes into the fresh
    // list and survives.
    all.swap(m.touches);
    for (Impl::TouchState& s : all) m.cancelState(s);
}

void EventDispatcher::dispatchKey(EventKeyboard::KeyCode key, bool pressed) {
    if (!enabled_) return;
    Impl& m = *impl_;
    std::vector<RefPtr<EventListener>> order = m.ordered(EventListener::Type::KEYBOARD);
    EventKeyboard event(key, pressed);
    ++m.dispatching;
    for (RefPtr<EventListener>& l : order) {
        // Visibility is not required for keys: a hidden node still hears them as long as it is
        // running.
        if (!Impl::eligible(l.get(), false)) continue;
        auto* kl = static_cast<EventListenerKeyboard*>(l.get());
        // The reference points into the listener, which order keeps alive during the call.
        auto& handler = pressed ? kl->onKeyPressed : kl->onKeyReleased;
        if (!handler) continue;
        RefPtr<Node> keep(l->node_);
        event.setCurrentTarget(l->node_);
        handler(key, &event);
        if (event.isStopped()) break;
    }
    --m.dispatching;
    m.compact();
}

size_t EventDispatcher::listenerCount() const {
    size_t n = 0;
    for (EventListener* l : impl_->listeners)
        if (l) ++n;
    return n;
}

}  // namespace eng
