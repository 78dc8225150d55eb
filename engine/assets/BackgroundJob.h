#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace eng {

// Runs `work` on one of a few worker threads, in the order asked (built
// without CQ_THREADS: at once on the calling thread). A process that ends
// before the work does never waits for it. The work must touch nothing shared
// but what it was handed.
void runInBackground(std::function<void()> work);

// A piece of work started on a worker for a result the main thread takes
// later. Whoever comes first does it: when the main thread asks before a
// worker has begun (a busy machine), it does the work itself instead of
// waiting for a thread to be scheduled. The work touches only what it holds.
template <class T>
class BackgroundTask {
public:
    static std::shared_ptr<BackgroundTask> start(std::function<T()> work) {
        auto task = std::make_shared<BackgroundTask>();
        task->work_ = std::move(work);
        runInBackground([task] {
            if (task->claim()) task->finish(task->run(), true);
        });
        return task;
    }
    bool isDone() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return done_;
    }
    // Waits until the work has been done, by whichever thread.
    void waitUntilDone() {
        std::unique_lock<std::mutex> lock(mutex_);
        doneSignal_.wait(lock, [this] { return done_; });
    }
    // The result, once: done here if no worker has begun, else waited for.
    T take() {
        if (claim()) {
            T value = run();
            finish(T{}, false);
            return value;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        doneSignal_.wait(lock, [this] { return done_; });
        return std::move(value_);
    }

private:
    bool claim() { return !claimed_.exchange(true, std::memory_order_acq_rel); }
    // Only by the thread that claimed it. What the work held goes with it.
    T run() {
        T value = work_();
        work_ = nullptr;
        return value;
    }
    void finish(T value, bool keep) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (keep) value_ = std::move(value);
        done_ = true;
        doneSignal_.notify_all();
    }
    std::function<T()> work_;
    std::atomic<bool> claimed_{false};
    mutable std::mutex mutex_;
    std::condition_variable doneSignal_;
    bool done_ = false;
    T value_{};
};

}  // namespace eng
