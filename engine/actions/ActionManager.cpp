#include "engine/actions/ActionManager.h"

#include <unordered_map>
#include <utility>

#include "engine/actions/Action.h"
#include "engine/base/DeferredList.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

// One slot per target, found through a map only when actions are added or
// removed; stepping walks the slots in the order their targets first got an
// action, so it touches no hash table. An action's call-back may add, stop or
// remove any action and destroy any target: the lists defer what it does.
struct ActionManager::Impl {
    struct Slot {
        const Node* key = nullptr;
        Node* target = nullptr;  // nullptr once its actions were all removed (it may be gone)
        DeferredList<RefPtr<Action>> actions;
        bool paused = false;
    };
    DeferredList<Slot> slots;
    std::unordered_map<const Node*, size_t> index;  // target -> position in slots
    bool anyTargetGone = false;

    Slot* find(const Node* target) {
        auto it = index.find(target);
        return it == index.end() ? nullptr : &slots.atPosition(it->second);
    }

    static void drop(Slot& slot, const RefPtr<Action>& action) {
        RefPtr<Action> keep(action);
        slot.actions.remove(action);
        keep->stop();
    }

    static void dropAll(Slot& slot) {
        slot.actions.forEach([&](RefPtr<Action>& a) { drop(slot, a); });
    }

    // An emptied slot stays while its target lives, so the next action on
    // that node (a glide renewed every frame) allocates nothing. It goes with
    // its target, between frames, in one pass however many targets went.
    void sweepGoneTargets() {
        if (!anyTargetGone || slots.isWalking()) return;
        anyTargetGone = false;
        // An empty slot is destroyed without running any other code.
        slots.removeIf([&](const Slot& slot) {
            if (slot.target || !slot.actions.empty()) return false;
            index.erase(slot.key);
            return true;
        });
        size_t position = 0;
        slots.forEach([&](const Slot& slot) { index[slot.key] = position++; });
    }
};

ActionManager::ActionManager() : impl_(std::make_unique<Impl>()) {}

ActionManager::~ActionManager() {
    // No stop(): targets may already be gone when the manager is torn down.
    // The slots leave the manager first, so whatever an action's destruction
    // sets off finds an empty manager, not a half-destroyed one.
    impl_->index.clear();
    auto slots = std::move(impl_->slots);
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager::addAction: null action or target ignored");
        return;
    }
    if (action->getOriginalTarget() && action->getTarget()) {
        log("ActionManager::addAction: the action already runs on a node; use clone()");
        return;
    }
    Impl& m = *impl_;
    auto [it, inserted] = m.index.try_emplace(target, m.slots.entryCount());
    if (inserted) {
        Impl::Slot fresh;
        fresh.key = target;
        m.slots.add(std::move(fresh));
    }
    Impl::Slot& slot = m.slots.atPosition(it->second);
    slot.target = target;
    if (slot.actions.empty()) slot.paused = paused;  // a slot emptied this frame starts afresh
    slot.actions.add(RefPtr<Action>(action));
    action->startWithTarget(target);
}

void ActionManager::removeAllActions() {
    impl_->slots.forEach([](Impl::Slot& slot) { Impl::dropAll(slot); });
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Impl& m = *impl_;
    Impl::Slot* slot = m.find(target);
    if (!slot) return;
    Impl::dropAll(*slot);
    slot->paused = false;
    // The target may be on its way out (this runs from ~Node): never touch it again.
    slot->target = nullptr;
    m.anyTargetGone = true;
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Node* target = action->getOriginalTarget();
    Impl::Slot* slot = target ? impl_->find(target) : nullptr;
    if (!slot) return;
    if (RefPtr<Action>* a = slot->actions.findIf([&](const RefPtr<Action>& x) { return x == action; }))
        Impl::drop(*slot, *a);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (tag == Action::kInvalidTag) return;
    Impl::Slot* slot = impl_->find(target);
    if (!slot) return;
    if (RefPtr<Action>* a = slot->actions.findIf([&](const RefPtr<Action>& x) { return x->getTag() == tag; }))
        Impl::drop(*slot, *a);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (tag == Action::kInvalidTag) return;
    Impl::Slot* slot = impl_->find(target);
    if (!slot) return;
    slot->actions.forEach([&](RefPtr<Action>& a) {
        if (a->getTag() == tag) Impl::drop(*slot, a);
    });
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == Action::kInvalidTag) return nullptr;
    const Impl::Slot* slot = impl_->find(target);
    if (!slot) return nullptr;
    const RefPtr<Action>* a = slot->actions.findIf([&](const RefPtr<Action>& x) { return x->getTag() == tag; });
    return a ? a->get() : nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Impl::Slot* slot = impl_->find(target);
    return slot ? slot->actions.size() : 0;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    std::as_const(impl_->slots).forEach([&](const Impl::Slot& slot) { n += slot.actions.size(); });
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Impl::Slot* slot = impl_->find(target)) slot->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Impl::Slot* slot = impl_->find(target)) slot->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Impl::Slot* slot = impl_->find(target);
    return slot && slot->paused;
}

void ActionManager::update(float dt) {
    Impl& m = *impl_;
    if (m.slots.isWalking()) return;  // an action stepping the manager again: ignore
    m.sweepGoneTargets();             // targets destroyed between frames
    // Slots added during this update, and actions added to a slot while it is
    // stepped, start stepping next frame.
    for (Impl::Slot& slot : m.slots.walk()) {
        if (slot.paused || !slot.target || slot.actions.empty()) continue;
        RefPtr<Node> keep(slot.target);  // its release may destroy the target; its slot is then emptied
        for (RefPtr<Action>& action : slot.actions.walk()) {
            // Paused or emptied by a call-back during this frame.
            if (slot.paused || !slot.target) break;
            action->step(dt);
            if (!slot.actions.isRemoved(action) && action->isDone()) Impl::drop(slot, action);
        }
    }
    m.sweepGoneTargets();
}

}  // namespace eng
