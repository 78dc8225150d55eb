#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "engine/base/DeferredList.h"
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
        TargetState* state;  // not to be read once the entry is removed: the state may be gone
        int priority;
        Callback callback;
    };
    // Stable by priority: equal priorities keep their scheduling order.
    struct ByPriority {
        bool operator()(const UpdateEntry& a, const UpdateEntry& b) const { return a.priority < b.priority; }
    };
    struct Timer {
        Ref* target;
        TargetState* state;  // as UpdateEntry::state
        std::string key;
        Callback callback;
        double intervalSeconds;
        double delaySeconds;
        double elapsed;
        unsigned repeat;
        unsigned executed;
        bool useDelay;
    };

    std::unordered_map<const Ref*, TargetState> targets;
    // A call-back may schedule or unschedule anything: an entry it adds waits
    // for the next frame, one it removes never runs again in this one.
    DeferredList<UpdateEntry, ByPriority> updates;
    DeferredList<Timer> timers;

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

    // A removed entry lets go of its target's state at once, so the state can
    // be erased while the entry still waits to be swept.
    template <class List, class Entry>
    static void kill(List& list, Entry& e) {
        if (list.isRemoved(e)) return;
        --e.state->entries;
        list.remove(e);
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
    impl_->updates.add(Impl::UpdateEntry{target, state, priority, callback});
}

void Scheduler::unscheduleUpdate(Ref* target) {
    Impl::TargetState* state = impl_->findState(target);
    if (!state || state->entries == 0) return;
    // At most one live update per target.
    if (Impl::UpdateEntry* e = impl_->updates.findIf([&](const Impl::UpdateEntry& u) { return u.target == target; }))
        Impl::kill(impl_->updates, *e);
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
    impl_->timers.add(Impl::Timer{target, state, key, callback, intervalSeconds, delaySeconds, 0, repeat, 0,
                                  delaySeconds > 0});
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    Impl::TargetState* state = impl_->findState(target);
    if (!state || state->entries == 0) return;
    // At most one live timer per (target, key).
    if (Impl::Timer* t =
            impl_->timers.findIf([&](const Impl::Timer& e) { return e.target == target && e.key == key; }))
        Impl::kill(impl_->timers, *t);
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    auto it = impl_->targets.find(target);
    if (it == impl_->targets.end()) return;
    if (it->second.entries > 0) {
        impl_->updates.forEach([&](Impl::UpdateEntry& e) {
            if (e.target == target) Impl::kill(impl_->updates, e);
        });
        impl_->timers.forEach([&](Impl::Timer& t) {
            if (t.target == target) Impl::kill(impl_->timers, t);
        });
    }
    // Removed entries no longer read the state, so it can go right away.
    impl_->targets.erase(target);
}

void Scheduler::unscheduleAll() {
    impl_->updates.clear();
    impl_->timers.clear();
    impl_->targets.clear();
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    return impl_->timers.findIf([&](const Impl::Timer& t) { return t.target == target && t.key == key; }) != nullptr;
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
    const float dt = dtIn * timeScale_;
    // Both lists are held for the whole tick: an entry scheduled by an update
    // or a timer call-back starts next frame either way. An update called
    // from a call-back is a nested walk; the lists settle when the outer ends.
    {
        auto heldUpdates = m.updates.walk();
        auto heldTimers = m.timers.walk();

        for (Impl::UpdateEntry& e : heldUpdates) {
            if (e.state->paused) continue;
            RefPtr<Ref> keep(e.target);
            e.callback(dt);
        }

        for (Impl::Timer& t : heldTimers) {
            if (t.state->paused) continue;
            RefPtr<Ref> keep(t.target);
            t.elapsed += dt;
            // The entry stays in place while the list is walked, so it is
            // re-read after each call-back: that may have removed or paused it.
            while (!m.timers.isRemoved(t) && !t.state->paused) {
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
                const bool last = t.repeat != kRepeatForever && t.executed > t.repeat;
                t.callback(passed);
                if (last) {
                    Impl::kill(m.timers, t);
                    break;
                }
                // Every-frame timers fire once per frame; interval timers catch up.
                if (t.intervalSeconds <= 0) break;
            }
        }
    }

    {
        std::lock_guard<std::mutex> lock(m.queueMutex);
        m.running.swap(m.queue);
    }
    for (size_t i = 0; i < m.running.size(); ++i) m.running[i]();
    m.running.clear();
}

}  // namespace eng
