#include "engine/events/EventDispatcher.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/DeferredList.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace eng {

struct EventDispatcher::Impl {
    // A listener removed during a dispatch is marked, not released, until the
    // outermost dispatch ends: the cached orders may still name it.
    DeferredList<RefPtr<EventListener>> listeners;
    unsigned long listenerRevision = 0;  // grows on every add and remove

    struct TouchState {
        int id;
        RefPtr<Touch> touch;
        DeferredList<RefPtr<EventListener>> claimers;
        bool taken = false;  // ended or cancelled: waits only to be swept
    };
    // Held (walked) by every touch dispatch, so a state taken out during one
    // lives until the outermost ends, whatever its claimers' call-backs
    // dispatch in turn. Boxed, so a state does not move when others come.
    DeferredList<std::unique_ptr<TouchState>> touches;

    // Listeners of one type in dispatch order: negative fixed priorities, then
    // scene-graph ones front-most first (reverse draw order), then the rest.
    // Built again only when the tree's shape or draw order, the listeners or
    // the running scene changed; visibility, running and enabled states are
    // checked at each dispatch instead.
    struct Order {
        std::vector<EventListener*> listeners;
        bool built = false;
        unsigned long treeRevision = 0, listenerRevision = 0;
        const Scene* scene = nullptr;
        int users = 0;  // dispatches walking it now
    };
    Order orders[2];  // by EventListener::Type

    // Scratch of the order build, kept so a build allocates nothing once grown.
    struct Ranked {
        EventListener* listener;
        int rank;  // fixed priority, or position in draw order
        int arrival;
    };
    std::vector<Ranked> before, graph, after;
    std::vector<std::pair<const Node*, int>> drawPosition;  // wanted node -> draw position, by node

    // While one dispatch walks an order, no other rebuilds it: a dispatch
    // started from a call-back serves the order of the one around it.
    class UsingOrder {
    public:
        UsingOrder(Impl& m, EventListener::Type type) : order_(m.orderFor(type)) { ++order_.users; }
        ~UsingOrder() { --order_.users; }
        UsingOrder(const UsingOrder&) = delete;
        UsingOrder& operator=(const UsingOrder&) = delete;
        const std::vector<EventListener*>& listeners() const { return order_.listeners; }

    private:
        Order& order_;
    };

    Order& orderFor(EventListener::Type type) {
        Order& order = orders[type == EventListener::Type::KEYBOARD ? 1 : 0];
        Director* director = Director::peekInstance();
        Scene* scene = director ? director->getRunningScene() : nullptr;
        const bool current = order.built && order.treeRevision == Node::treeRevision() &&
                             order.listenerRevision == listenerRevision && order.scene == scene;
        if (current || order.users > 0) return order;
        build(order, type, scene);
        order.built = true;
        order.treeRevision = Node::treeRevision();
        order.listenerRevision = listenerRevision;
        order.scene = scene;
        return order;
    }

    int* drawPositionOf(const Node* node) {
        auto it = std::lower_bound(drawPosition.begin(), drawPosition.end(), node,
                                   [](const auto& entry, const Node* n) { return std::less<const Node*>()(entry.first, n); });
        return it != drawPosition.end() && it->first == node ? &it->second : nullptr;
    }

    void placeInDrawOrder(Node* node, int& counter) {
        node->sortAllChildren();
        const auto& children = node->getChildren();
        size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) placeInDrawOrder(children[i], counter);
        if (int* position = drawPositionOf(node)) *position = counter++;
        for (; i < children.size(); ++i) placeInDrawOrder(children[i], counter);
    }

    void build(Order& order, EventListener::Type type, Scene* scene) {
        constexpr int kNotDrawn = -1;
        before.clear();
        graph.clear();
        after.clear();
        drawPosition.clear();
        int arrival = 0;
        std::as_const(listeners).forEach([&](const RefPtr<EventListener>& l) {
            if (l->getType() != type) return;
            if (l->node_) {
                graph.push_back({l.get(), 0, arrival});
                drawPosition.emplace_back(l->node_, kNotDrawn);
            } else {
                (l->fixedPriority_ < 0 ? before : after).push_back({l.get(), l->fixedPriority_, arrival});
            }
            ++arrival;
        });
        if (!graph.empty()) {
            std::sort(drawPosition.begin(), drawPosition.end(), [](const auto& a, const auto& b) {
                return std::less<const Node*>()(a.first, b.first);
            });
            drawPosition.erase(std::unique(drawPosition.begin(), drawPosition.end()), drawPosition.end());
            int counter = 0;
            if (scene) placeInDrawOrder(scene, counter);
            // Off-scene listeners cannot be hit; drop them here.
            graph.erase(std::remove_if(graph.begin(), graph.end(),
                                       [&](const Ranked& r) { return *drawPositionOf(r.listener->node_) == kNotDrawn; }),
                        graph.end());
            for (Ranked& r : graph) r.rank = -*drawPositionOf(r.listener->node_);  // front-most first
        }
        // Equal ranks keep their registration order.
        auto byRank = [](const Ranked& a, const Ranked& b) {
            return a.rank != b.rank ? a.rank < b.rank : a.arrival < b.arrival;
        };
        order.listeners.clear();
        for (std::vector<Ranked>* part : {&before, &graph, &after}) {
            std::sort(part->begin(), part->end(), byRank);
            for (const Ranked& r : *part) order.listeners.push_back(r.listener);
        }
    }

    void unregister(RefPtr<EventListener>& entry) {
        EventListener* l = entry.get();
        l->registered_ = false;
        l->node_ = nullptr;
        ++listenerRevision;
        listeners.remove(entry);
    }

    void registerListener(EventListener* listener, Node* node, int fixedPriority) {
        listener->registered_ = true;
        listener->node_ = node;
        listener->fixedPriority_ = fixedPriority;
        ++listenerRevision;
        listeners.add(RefPtr<EventListener>(listener));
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

    TouchState* findTouch(int id) {
        auto* entry = touches.findIf([&](const std::unique_ptr<TouchState>& t) { return t->id == id; });
        return entry ? entry->get() : nullptr;
    }

    void take(TouchState& state) {
        state.taken = true;
        if (auto* entry = touches.findIf([&](const std::unique_ptr<TouchState>& t) { return t.get() == &state; }))
            touches.remove(*entry);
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

    // Tells each claimer of a held touch that it moved or ended. A claimer
    // whose node was hidden, disabled or taken off stage meanwhile hears a
    // cancel instead, never "ended", and drops out; a gone one drops out
    // silently. A touch ended or cancelled by an earlier claimer's call-back
    // is not moved any further. Allocates nothing: a drag's every frame.
    using TouchHandler = std::function<void(Touch*, Event*)> EventListenerTouchOneByOne::*;
    void serveTouch(int id, const Vec2& viewLocation, const Vec2& designLocation, TouchHandler handler, bool ends) {
        auto heldTouches = touches.walk();
        TouchState* state = findTouch(id);
        if (!state) return;
        if (ends) take(*state);  // a dispatch from a call-back no longer finds it
        state->touch->moveTo(viewLocation, designLocation);
        {
            auto heldListeners = listeners.walk();
            Event event(Event::Type::TOUCH);
            for (RefPtr<EventListener>& l : state->claimers.walk()) {
                if (state->taken && !ends) break;
                if (!eligible(l.get(), true)) {
                    sendCancel(l.get(), state->touch.get());  // silent for a gone one
                    state->claimers.remove(l);
                    continue;
                }
                auto* tl = static_cast<EventListenerTouchOneByOne*>(l.get());
                if (!(tl->*handler)) continue;
                RefPtr<Node> keep(l->node_);
                event.setCurrentTarget(l->node_);
                (tl->*handler)(state->touch.get(), &event);
            }
        }
        if (state->claimers.empty() && !state->taken) take(*state);  // its last claimer dropped out
    }

    // state: taken already, still in place.
    void cancelState(TouchState& state) {
        auto heldListeners = listeners.walk();
        for (RefPtr<EventListener>& l : state.claimers.walk()) sendCancel(l.get(), state.touch.get());
    }
};

EventDispatcher::EventDispatcher() : impl_(std::make_unique<Impl>()) {}

EventDispatcher::~EventDispatcher() {
    impl_->touches.clear();
    impl_->listeners.forEach([](RefPtr<EventListener>& l) {
        l->registered_ = false;
        l->node_ = nullptr;
    });
    impl_->listeners.clear();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log("EventDispatcher: null listener or node ignored");
        return;
    }
    if (listener->registered_) {
        log("EventDispatcher: listener already registered; use clone()");
        return;
    }
    impl_->registerListener(listener, node, 0);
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
    impl_->registerListener(listener, nullptr, fixedPriority);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    Impl& m = *impl_;
    // A listener taken away while it holds a finger hears a cancel, so a
    // half-pressed button is released without firing.
    if (listener->registered_ && listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE) {
        auto heldTouches = m.touches.walk();
        auto heldListeners = m.listeners.walk();
        for (std::unique_ptr<Impl::TouchState>& entry : heldTouches) {
            Impl::TouchState& t = *entry;
            RefPtr<EventListener>* claim =
                t.claimers.findIf([&](const RefPtr<EventListener>& l) { return l.get() == listener; });
            if (!claim) continue;
            t.claimers.remove(*claim);
            if (t.claimers.empty()) m.take(t);
            m.sendCancel(listener, t.touch.get());
            if (!listener->registered_) break;  // its cancel removed it
        }
    }
    if (RefPtr<EventListener>* entry =
            m.listeners.findIf([&](const RefPtr<EventListener>& l) { return l.get() == listener; }))
        m.unregister(*entry);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    impl_->listeners.forEach([&](RefPtr<EventListener>& l) {
        if (l->node_ == node) impl_->unregister(l);
    });
    if (recursive)
        for (Node* child : node->getChildren()) removeEventListenersForTarget(child, true);
}

void EventDispatcher::removeAllEventListeners() {
    impl_->listeners.forEach([&](RefPtr<EventListener>& l) { impl_->unregister(l); });
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& viewLocation, const Vec2& designLocation) {
    if (!enabled_) return;
    Impl& m = *impl_;
    auto heldTouches = m.touches.walk();
    if (Impl::TouchState* stale = m.findTouch(id)) {
        // A lost "up": the old owner hears a cancel.
        m.take(*stale);
        m.cancelState(*stale);
    }

    auto state = std::make_unique<Impl::TouchState>();
    state->id = id;
    state->touch = Touch::create(id, viewLocation, designLocation);
    Impl::UsingOrder order(m, EventListener::Type::TOUCH_ONE_BY_ONE);
    auto heldListeners = m.listeners.walk();
    Event event(Event::Type::TOUCH);
    for (EventListener* l : order.listeners()) {
        if (!Impl::eligible(l, true)) continue;
        auto* tl = static_cast<EventListenerTouchOneByOne*>(l);
        if (!tl->onTouchBegan) continue;
        RefPtr<Node> keep(l->node_);
        event.setCurrentTarget(l->node_);
        bool claimed = tl->onTouchBegan(state->touch.get(), &event);
        if (claimed && l->registered_) {
            state->claimers.add(RefPtr<EventListener>(l));
            if (tl->isSwallowTouches()) break;
        }
        if (event.isStopped()) break;
    }
    if (!state->claimers.empty()) m.touches.add(std::move(state));
}

void EventDispatcher::dispatchTouchMoved(int id, const Vec2& viewLocation, const Vec2& designLocation) {
    if (enabled_) impl_->serveTouch(id, viewLocation, designLocation, &EventListenerTouchOneByOne::onTouchMoved, false);
}

void EventDispatcher::dispatchTouchEnded(int id, const Vec2& viewLocation, const Vec2& designLocation) {
    if (enabled_) impl_->serveTouch(id, viewLocation, designLocation, &EventListenerTouchOneByOne::onTouchEnded, true);
}

void EventDispatcher::dispatchTouchCancelled(int id) {
    Impl& m = *impl_;
    auto heldTouches = m.touches.walk();
    Impl::TouchState* state = m.findTouch(id);
    if (!state) return;
    m.take(*state);
    m.cancelState(*state);
}

void EventDispatcher::cancelAllTouches() {
    Impl& m = *impl_;
    auto heldTouches = m.touches.walk();
    // All are taken before the first cancel, so a call-back finds none of them.
    std::vector<Impl::TouchState*> all;
    m.touches.forEach([&](std::unique_ptr<Impl::TouchState>& s) {
        s->taken = true;
        all.push_back(s.get());
    });
    m.touches.clear();
    for (Impl::TouchState* s : all) m.cancelState(*s);
}

void EventDispatcher::dispatchKey(EventKeyboard::KeyCode key, bool pressed) {
    if (!enabled_) return;
    Impl& m = *impl_;
    Impl::UsingOrder order(m, EventListener::Type::KEYBOARD);
    auto heldListeners = m.listeners.walk();
    EventKeyboard event(key, pressed);
    for (EventListener* l : order.listeners()) {
        if (!Impl::eligible(l, false)) continue;
        auto* kl = static_cast<EventListenerKeyboard*>(l);
        auto& handler = pressed ? kl->onKeyPressed : kl->onKeyReleased;
        if (!handler) continue;
        RefPtr<Node> keep(l->node_);
        event.setCurrentTarget(l->node_);
        handler(key, &event);
        if (event.isStopped()) break;
    }
}

size_t EventDispatcher::listenerCount() const { return impl_->listeners.size(); }

}  // namespace eng
