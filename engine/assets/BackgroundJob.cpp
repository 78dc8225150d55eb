#include "engine/assets/BackgroundJob.h"

#if CQ_THREADS
#include <algorithm>
#include <deque>
#include <thread>
#include <vector>
#endif

namespace eng {

#if CQ_THREADS
namespace {

// A few workers, started as they are first needed and kept: a screen's
// pictures and sheets are a dozen jobs at once, and starting a thread for
// each would cost the main thread a millisecond and crowd it off the cores.
// One core is always left to the main thread.
// Never destroyed: workers may still be waiting on it while the process ends.
class WorkerPool {
public:
    static WorkerPool& instance() {
        static auto& pool = *new WorkerPool();
        return pool;
    }
    void post(std::function<void()> work) {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(work));
        // A new worker only when every one is busy.
        if (idle_ == 0 && started_ < maxWorkers_) {
            ++started_;
            std::thread([this] { serve(); }).detach();
        } else {
            wake_.notify_one();
        }
    }

private:
    WorkerPool() {
        const unsigned cores = std::thread::hardware_concurrency();
        maxWorkers_ = int(std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 4u));
    }
    void serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            ++idle_;
            wake_.wait(lock, [this] { return !queue_.empty(); });
            --idle_;
            std::function<void()> work = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            work();
            work = nullptr;  // what it held goes before the next wait
            lock.lock();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    int idle_ = 0, started_ = 0, maxWorkers_ = 1;
};

}  // namespace
#endif

void runInBackground(std::function<void()> work) {
#if CQ_THREADS
    WorkerPool::instance().post(std::move(work));
#else
    work();
#endif
}

}  // namespace eng
