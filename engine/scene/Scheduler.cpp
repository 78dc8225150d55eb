/*
 * Keeps per-target update callbacks and keyed timers in two lists and runs them from update(),
 * followed by functions queued under a mutex. Scheduling builds an entry that points at its
 * target's shared state, which holds the pause flag and the count of live entries. Unscheduling
 * only marks an entry dead; a later compaction erases the slot. While update() walks the lists
 * they are locked: new entries go to pending lists and are merged when the outermost call ends, so
 * indexes stay valid inside callbacks. The mutex guards the function queue and nothing else.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Timing.h"

namespace eng {

struct Scheduler::Impl {
    // One per target that ever had an entry; entries point at it so a pause is
    // one flag, read without a look-up on the hot path. unordered_map keeps
    // element addresses stable.
    struct TargetState {
        bool paused = false;
        // Live entries of this target, updates and timers together, pending ones included; zero
        // lets the removal functions skip their scans.
        int entries = 0;
    };
    struct UpdateEntry {
        Ref* target;
        TargetState* state;
        int priority;
        Callback callback;
        bool dead;
    };
    struct Timer {
        Ref* target;
        TargetState* state;
        std::string key;
        Callback callback;
        double intervalSeconds;
        double delaySeconds;
        double elapsed;
        unsigned repeat;
        unsigned executed;
        bool useDelay;
        bool dead;
    };

    std::unordered_map<const Ref*, TargetState> targets;
    std::vector<UpdateEntry> updates, pendingUpdates;
    std::vector<Timer> timers, pendingTimers;
    bool locked = false;
    bool needsCompaction = false;

    std::mutex queueMutex;
    std::vector<std::function<void()>> queue, running;

    // The state can outlive its entries, so a target paused earlier stays paused when it schedules
    // again with paused false. Passing true pauses everything the target already has.
    TargetState* stateFor(Ref* target, bool paused) {
        auto [it, inserted] = targets.try_emplace(target);
        if (inserted) it->second.paused = paused;
        else if (paused) it->second.paused = true;
        return &it->second;
    }

    TargetState* findState(const Ref* target) {
        auto it = targets.find(target);
        return it == targets.end() ? nullptr : &it->second;
    }

    void insertUpdate(UpdateEntry&& e) {
        // Stable by priority: equal priorities keep their scheduling order.
        auto pos = std::upper_bound(updates.begin(), updates.end(), e.priority,
                                    [](int p, const UpdateEntry& u) { return p < u.priority; });
        // With priorities 0, 0, 5 in the list, a new 0 goes to index 2, after its equals and
        // before the 5.
        updates.insert(pos, std::move(e));
    }

    // A dead entry lets go of its target's state at once, so the state can be
    // erased while dead entries still wait for compaction.
    template <class Entry>
    void kill(Entry& e) {
        if (e.dead) return;
        e.dead = true;
        if (e.state) --e.state->entries;
        e.state = nullptr;
        needsCompaction = true;
    }

    void compact() {
        // Erasing shifts the slots, so it must wait until no update() is walking the lists by
        // index.
        if (!needsCompaction || locked) return;
        updates.erase(std::remove_if(updates.begin(), updates.end(), [](const UpdateEntry& e) { return e.dead; }),
                      updates.end());
        timers.erase(std::remove_if(timers.begin(), timers.end(), [](const Timer& t) { return t.dead; }),
                     timers.end());
        needsCompaction = false;
    }

    // Entries killed while still pending are dropped here. This must run after the walk, because
    // inserting may move or reallocate the elements.
    void mergePending() {
        for (UpdateEntry& e : pendingUpdates)
            if (!e.dead) insertUpdate(std::move(e));
        pendingUpdates.clear();
        for (Timer& t : pendingTimers)
            if (!t.dead) timers.push_back(std::move(t));
        pendingTimers.clear();
    }

    template <class F>
    void forEachUpdate(F&& f) {
        for (UpdateEntry& e : updates) f(e);
        for (UpdateEntry& e : pendingUpdates) f(e);
    }
    template <class F>
    void forEachTimer(F&& f) {
        for (Timer& t : timers) f(t);
        for (Timer& t : pendingTimers) f(t);
    }
    template <class F>
    void forEachTimer(F&& f) const {
        for (const Timer& t : timers) f(t);
        for (const Timer& t : pendingTimers) f(t);
    }
};

Scheduler::Scheduler() : impl_(std::make_unique<Impl>()) {}

Scheduler::~Scheduler() = default;

void Scheduler::scheduleUpdate(Ref* target, int priority, bool paused, const Callback& callback) {
    if (!target || !callback) {
        log("Scheduler::scheduleUpdate: null target or call-back ignored");
        return;
    }
    unscheduleUpdate(target);
    Impl::TargetState* state = impl_->stateFor(target, paused);
    ++state->entries;
    Impl::UpdateEntry entry{target, state, priority, callback, false};
    if (impl_->locked)
        impl_->pendingUpdates.push_back(std::move(entry));
    else
        impl_->insertUpdate(std::move(entry));
}

void Scheduler::unscheduleUpdate(Ref* target) {
    Impl::TargetState* state = impl_->findState(target);
    if (!state || state->entries == 0) return;
    // At most one live update per target.
    for (auto* list : {&impl_->updates, &impl_->pendingUpdates})
        for (Impl::UpdateEntry& e : *list)
            if (!e.dead && e.target == target) {
                impl_->kill(e);
                return;
            }
}

void Scheduler::schedule(const Callback& callback, Ref* target, float intervalSeconds, unsigned repeat,
                         float delaySeconds, bool paused, const std::string& key) {
    if (!target || !callback) {
        log("Scheduler::schedule: null target or call-back for \"%s\" ignored", key.c_str());
        return;
    }
    if (intervalSeconds < 0 || delaySeconds < 0) {
        log("Scheduler::schedule: negative interval or delay for \"%s\" treated as 0", key.c_str());
        intervalSeconds = std::max(intervalSeconds, 0.0f);
        delaySeconds = std::max(delaySeconds, 0.0f);
    }
    // Scheduling a key again replaces it (new interval, fresh count).
    unschedule(key, target);
    Impl::TargetState* state = impl_->stateFor(target, paused);
    ++state->entries;
    // Elapsed and executed start at 0. A delay of 0 turns useDelay off, so the first run comes
    // after one interval, or on the next tick when the interval is 0.
    Impl::Timer timer{target, state, key, callback, intervalSeconds, delaySeconds, 0, repeat, 0,
                      delaySeconds > 0, false};
    if (impl_->locked)
        impl_->pendingTimers.push_back(std::move(timer));
    else
        impl_->timers.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    Impl::TargetState* state = impl_->findState(target);
    if (!state || state->entries == 0) return;
    // At most one live timer per (target, key).
    for (auto* list : {&impl_->timers, &impl_->pendingTimers})
        for (Impl::Timer& t : *list)
            if (!t.dead && t.target == target && t.key == key) {
                impl_->kill(t);
                return;
            }
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    auto it = impl_->targets.find(target);
    if (it == impl_->targets.end()) return;
    Impl::TargetState& state = it->second;
    // Stops as soon as every live entry of the target is dead; dead ones no
    // longer point at the state, so it can go right after.
    for (auto* list : {&impl_->updates, &impl_->pendingUpdates})
        for (size_t i = 0; i < list->size() && state.entries > 0; ++i)
            if ((*list)[i].target == target) impl_->kill((*list)[i]);
    for (auto* list : {&impl_->timers, &impl_->pendingTimers})
        for (size_t i = 0; i < list->size() && state.entries > 0; ++i)
            if ((*list)[i].target == target) impl_->kill((*list)[i]);
    // This drops the pause flag too, so the target's next schedule starts from the paused argument
    // it passes.
    impl_->targets.erase(it);
}

void Scheduler::unscheduleAll() {
    // Entries are killed before the map is cleared because kill() still writes to their state.
    // During a tick compact() does nothing, and the dead entries are skipped until the tick ends.
    impl_->forEachUpdate([&](Impl::UpdateEntry& e) { impl_->kill(e); });
    impl_->forEachTimer([&](Impl::Timer& t) { impl_->kill(t); });
    impl_->targets.clear();
    impl_->compact();
}

// Pending timers and timers of paused targets count as scheduled; per-frame updates have no key
// and are not looked at.
bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    bool found = false;
    std::as_const(*impl_).forEachTimer(
        [&](const Impl::Timer& t) { found = found || (!t.dead && t.target == target && t.key == key); });
    return found;
}

void Scheduler::pauseTarget(Ref* target) {
    if (Impl::TargetState* s = impl_->findState(target)) s->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    if (Impl::TargetState* s = impl_->findState(target)) s->paused = false;
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    auto it = impl_->targets.find(target);
    return it != impl_->targets.end() && it->second.paused;
}

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    if (!function) return;
    std::lock_guard<std::mutex> lock(impl_->queueMutex);
    impl_->queue.push_back(std::move(function));
}

void Scheduler::update(float dtIn) {
    Impl& m = *impl_;
    // With a time scale of 0 the per-frame callbacks still run, with dt 0, while interval timers
    // stop advancing.
    const float dt = dtIn * timeScale_;
    const bool outerLock = m.locked;  // re-entrant update from a call-back: no compaction inside
    if (!outerLock) m.compact();  // removals between frames only marked their entries
    m.locked = true;

    // Entries are addressed by index and re-checked after each call: call-backs
    // may unschedule anything, and new entries wait in the pending lists.
    for (size_t i = 0; i < m.updates.size(); ++i) {
        Impl::UpdateEntry& e = m.updates[i];
        if (e.dead || !e.state || e.state->paused) continue;
        Ref* target = e.target;
        // The callback may drop the last outside reference to its target; this one keeps it alive
        // until the call returns.
        target->retain();
        m.updates[i].callback(dt);
        target->release();
    }

    for (size_t i = 0; i < m.timers.size(); ++i) {
        if (m.timers[i].dead || !m.timers[i].state || m.timers[i].state->paused) continue;
        Ref* target = m.timers[i].target;
        target->retain();
        m.timers[i].elapsed += dt;
        // Each pass makes at most one call. With delay 0.5, interval 0.25 and a first dt of 1.125,
        // the delay call gets 1.125 and leaves 0.625, then two interval calls get 0.25 each and
        // leave 0.125 for the next tick.
        for (;;) {
            Impl::Timer& t = m.timers[i];
            // Checked again on each pass, since the callback just made may have unscheduled the
            // timer or paused its target; when paused, the rest of elapsed is kept for after the
            // resume.
            if (t.dead || !t.state || t.state->paused) break;
            float passed;
            if (t.useDelay) {
                if (!timing::reached(t.elapsed, t.delaySeconds)) break;
                passed = static_cast<float>(t.elapsed);
                t.elapsed = std::max(0.0, t.elapsed - t.delaySeconds);
                t.useDelay = false;
            } else if (t.intervalSeconds <= 0) {
                passed = dt;
                t.elapsed = 0;
            } else {
                if (!timing::reached(t.elapsed, t.intervalSeconds)) break;
                passed = static_cast<float>(t.intervalSeconds);
                t.elapsed = std::max(0.0, t.elapsed - t.intervalSeconds);
            }
            ++t.executed;
            // The delayed call counts as a run too: repeat 2 gives three calls, the last when
            // executed reaches 3.
            bool last = t.repeat != kRepeatForever && t.executed > t.repeat;
            // The call-back gets its own copy of nothing: it runs from the entry,
            // which stays in place because insertions are deferred.
            t.callback(passed);
            Impl::Timer& after = m.timers[i];
            if (last) {
                // If the callback already unscheduled or rescheduled this key, the entry is dead
                // and kill() leaves it alone; a replacement sits in the pending list.
                m.kill(after);
                break;
            }
            // Every-frame timers fire once per frame; interval timers catch up.
            if (after.intervalSeconds <= 0) break;
        }
        target->release();
    }

    // A nested call restores true, leaving merging and compaction to the outermost one.
    m.locked = outerLock;
    if (!outerLock) {
        m.mergePending();
        m.compact();
    }

    {
        std::lock_guard<std::mutex> lock(m.queueMutex);
        // Swapping under the lock keeps it short and lets the functions call
        // performFunctionInMainThread() without deadlock; what they add waits for a later
        // update().
        m.running.swap(m.queue);
    }
    for (size_t i = 0; i < m.running.size(); ++i) m.running[i]();
    m.running.clear();
}

}  // namespace eng
