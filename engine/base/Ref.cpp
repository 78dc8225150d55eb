#include "engine/base/Ref.h"

#include <algorithm>
#include <atomic>

#include "engine/base/Log.h"

namespace eng {

namespace {
std::atomic<int64_t> gLiveObjects{0};
}

Ref::Ref() { ++gLiveObjects; }

Ref::~Ref() { --gLiveObjects; }

void Ref::retain() { ++referenceCount_; }

void Ref::release() {
    if (referenceCount_ == 0) {
        // Only reachable through a dangling pointer whose memory was not reused yet;
        // refusing beats freeing twice.
        log("Ref::release: object %p has no reference left", static_cast<void*>(this));
        return;
    }
    if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

int64_t Ref::liveObjectCount() { return gLiveObjects.load(); }

AutoreleasePool& AutoreleasePool::getInstance() {
    // Never destroyed: objects still queued when the process exits stay
    // reachable instead of being dropped by a static destructor, and a Ref
    // released during static destruction still finds its pool.
    static AutoreleasePool* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::addObject(Ref* object) {
    if (object) objects_.push_back(object);
}

void AutoreleasePool::clear() {
    // Swapping keeps both buffers' capacity, so a steady frame allocates nothing;
    // releases may autorelease new objects, which wait for the next drain.
    draining_.swap(objects_);
    for (size_t i = 0; i < draining_.size(); ++i) draining_[i]->release();
    draining_.clear();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end() ||
           std::find(draining_.begin(), draining_.end(), object) != draining_.end();
}

}  // namespace eng
