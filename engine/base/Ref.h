#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace eng {

// Intrusive reference count. A new object starts at 1; create() functions hand
// that first reference to the AutoreleasePool, which drops it at the end of the
// frame unless somebody (a parent node, a RefPtr, a cache) retained it.
class Ref {
public:
    void retain();
    void release();
    // Queues one release for the end of the current frame; returns this.
    Ref* autorelease();
    uint32_t getReferenceCount() const { return referenceCount_; }

    // Live Ref objects in the process; tests use it to find leaks.
    static int64_t liveObjectCount();

protected:
    Ref();
    virtual ~Ref();

private:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    uint32_t referenceCount_ = 1;
};

class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();
    void addObject(Ref* object);
    // Releases every queued object once. Objects queued while draining are kept
    // for the next drain.
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> draining_;
};

// Counted handle for a Ref held in a field outside the node tree.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : ptr_(p) { if (ptr_) ptr_->retain(); }  // NOLINT: implicit on purpose
    RefPtr(const RefPtr& o) : ptr_(o.ptr_) { if (ptr_) ptr_->retain(); }
    RefPtr(RefPtr&& o) noexcept : ptr_(o.ptr_) { o.ptr_ = nullptr; }
    ~RefPtr() { if (ptr_) ptr_->release(); }
    RefPtr& operator=(T* p) { reset(p); return *this; }
    RefPtr& operator=(const RefPtr& o) { reset(o.ptr_); return *this; }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) { T* old = ptr_; ptr_ = o.ptr_; o.ptr_ = nullptr; if (old) old->release(); }
        return *this;
    }
    void reset(T* p = nullptr) {
        if (p == ptr_) return;
        if (p) p->retain();
        T* old = ptr_;
        ptr_ = p;
        if (old) old->release();
    }
    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    operator T*() const { return ptr_; }  // NOLINT: reads like a raw pointer

private:
    T* ptr_ = nullptr;
};

}  // namespace eng
