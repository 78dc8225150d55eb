#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

// Per-frame updates and keyed timers for Ref targets, plus a queue of functions
// that other threads hand to the main thread. Targets are retained while one of
// their call-backs runs; unscheduling during a tick takes effect at once (a
// timer removed in this tick never fires again in it).
class Scheduler {
public:
    using Callback = std::function<void(float dt)>;

    Scheduler();
    ~Scheduler();

    // Calls callback(dt) every frame, ordered by priority (lower first).
    void scheduleUpdate(Ref* target, int priority, bool paused, const Callback& callback);
    void unscheduleUpdate(Ref* target);
    // interval 0: every frame; repeat: extra runs after the first. An
    // interval timer catches up: a frame longer than the interval fires it
    // once per interval passed (the call-back gets the interval), carrying
    // the remainder. A key scheduled again for the same target replaces it.
    void schedule(const Callback& callback, Ref* target, float intervalSeconds, unsigned repeat,
                  float delaySeconds, bool paused, const std::string& key);
    void unschedule(const std::string& key, Ref* target);
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const Ref* target) const;
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    // Thread-safe; runs on the main thread during update(), after the timers.
    void performFunctionInMainThread(std::function<void()> function);

    // One frame: updates by priority, then timers, then the main-thread queue.
    void update(float dt);

    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    float timeScale_ = 1;
};

}  // namespace eng
