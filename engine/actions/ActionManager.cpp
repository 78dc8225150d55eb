#include "engine/actions/ActionManager.h"

#include <unordered_map>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

// Slots live in a vector addressed by index (found through a map only when
// actions are added or removed), so stepping touches no hash table. While
// update() runs, removals only null out entries; the holes are closed after.
struct ActionManager::Impl {
    struct Slot {
        const Node* key = nullptr;
        Node* target = nullptr;        // nullptr once its actions were all removed (it may be gone)
        std::vector<Action*> actions;  // retained; nullptr = removed during update
        bool paused = false;
    };
    std::vector<Slot> slots;
    std::unordered_map<const Node*, size_t> index;
    bool locked = false;
    bool needsCompaction = false;

    Slot* find(const Node* target) {
        auto it = index.find(target);
        return it == index.end() ? nullptr : &slots[it->second];
    }

    void drop(Slot& slot, size_t i) {
        Action* a = slot.actions[i];
        if (!a) return;
        slot.actions[i] = nullptr;
        needsCompaction = true;
        a->stop();
        a->release();
    }

    // Closes the holes of one slot. An emptied slot stays while its target
    // lives, so the next action on that node (a glide renewed every frame)
    // allocates nothing; it goes with the target (swap-remove; the moved
    // slot's index is updated). Returns true when the slot at s was removed,
    // so s now holds another slot.
    bool compactSlot(size_t s) {
        Slot& slot = slots[s];
        size_t w = 0;
        for (size_t r = 0; r < slot.actions.size(); ++r)
            if (slot.actions[r]) slot.actions[w++] = slot.actions[r];
        slot.actions.resize(w);
        if (!slot.actions.empty() || slot.target) return false;
        index.erase(slot.key);
        if (s != slots.size() - 1) {
            slots[s] = std::move(slots.back());
            index[slots[s].key] = s;
        }
        slots.pop_back();
        return true;
    }

    // Outside update() a removal tidies its own slot at once (no full scan,
    // so tearing down n targets stays linear); during update() holes wait
    // for one pass at the end.
    void tidy(const Node* target) {
        if (locked) return;
        auto it = index.find(target);
        if (it != index.end()) compactSlot(it->second);
    }

    void compactAll() {
        if (locked || !needsCompaction) return;
        needsCompaction = false;
        for (size_t s = 0; s < slots.size();)
            if (!compactSlot(s)) ++s;
    }
};

ActionManager::ActionManager() : impl_(std::make_unique<Impl>()) {}

ActionManager::~ActionManager() {
    // No stop(): targets may already be gone when the manager is torn down.
    for (Impl::Slot& slot : impl_->slots)
        for (Action* a : slot.actions)
            if (a) a->release();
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
    auto [it, inserted] = m.index.try_emplace(target, m.slots.size());
    if (inserted) {
        m.slots.emplace_back();
        m.slots.back().key = target;
        m.slots.back().paused = paused;
    }
    Impl::Slot& slot = m.slots[it->second];
    slot.target = target;
    bool anyLive = false;
    for (Action* a : slot.actions) anyLive = anyLive || a;
    if (!anyLive) slot.paused = paused;  // a slot emptied this frame starts afresh
    action->retain();
    slot.actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAllActions() {
    Impl& m = *impl_;
    for (size_t s = 0; s < m.slots.size(); ++s)
        for (size_t i = 0; i < m.slots[s].actions.size(); ++i) m.drop(m.slots[s], i);
    m.compactAll();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Impl& m = *impl_;
    auto it = m.index.find(target);
    if (it == m.index.end()) return;
    size_t s = it->second;
    for (size_t i = 0; i < m.slots[s].actions.size(); ++i) m.drop(m.slots[s], i);
    m.slots[s].paused = false;
    // The target may be on its way out (this runs from ~Node): never touch it again.
    m.slots[s].target = nullptr;
    m.needsCompaction = true;  // an emptied slot waiting for its target goes now
    m.tidy(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Impl& m = *impl_;
    Node* target = action->getOriginalTarget();
    Impl::Slot* slot = target ? m.find(target) : nullptr;
    if (!slot) return;
    for (size_t i = 0; i < slot->actions.size(); ++i) {
        if (slot->actions[i] == action) {
            m.drop(*slot, i);
            break;
        }
    }
    m.tidy(target);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (tag == Action::kInvalidTag) return;
    Impl& m = *impl_;
    Impl::Slot* slot = m.find(target);
    if (!slot) return;
    for (size_t i = 0; i < slot->actions.size(); ++i) {
        if (slot->actions[i] && slot->actions[i]->getTag() == tag) {
            m.drop(*slot, i);
            break;
        }
    }
    m.tidy(target);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (tag == Action::kInvalidTag) return;
    Impl& m = *impl_;
    Impl::Slot* slot = m.find(target);
    if (!slot) return;
    for (size_t i = 0; i < slot->actions.size(); ++i)
        if (slot->actions[i] && slot->actions[i]->getTag() == tag) m.drop(*slot, i);
    m.tidy(target);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == Action::kInvalidTag) return nullptr;
    const Impl::Slot* slot = impl_->find(target);
    if (!slot) return nullptr;
    for (Action* a : slot->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Impl::Slot* slot = impl_->find(target);
    if (!slot) return 0;
    size_t n = 0;
    for (Action* a : slot->actions)
        if (a) ++n;
    return n;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (const Impl::Slot& slot : impl_->slots)
        for (Action* a : slot.actions)
            if (a) ++n;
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
    if (m.locked) return;  // an action stepping the manager again: ignore
    m.locked = true;
    // Actions and slots added during this update start stepping next frame.
    const size_t slotCount = m.slots.size();
    for (size_t s = 0; s < slotCount; ++s) {
        if (m.slots[s].paused || !m.slots[s].target || m.slots[s].actions.empty()) continue;
        Node* target = m.slots[s].target;
        target->retain();
        const size_t actionCount = m.slots[s].actions.size();
        for (size_t i = 0; i < actionCount; ++i) {
            // Paused or emptied by a call-back during this frame.
            if (m.slots[s].paused || !m.slots[s].target) break;
            Action* action = m.slots[s].actions[i];
            if (!action) continue;
            action->retain();
            action->step(dt);
            if (m.slots[s].actions[i] == action && action->isDone()) m.drop(m.slots[s], i);
            action->release();
        }
        target->release();  // may destroy the target; its slot is then emptied
    }
    m.locked = false;
    m.compactAll();
}

}  // namespace eng
