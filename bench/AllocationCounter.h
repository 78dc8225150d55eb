// Counts heap allocations by replacing the global operator new. Each benchmark
// is one program of one source file; include this header there and nowhere
// else, since the replacement functions may be defined once per program.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace benchalloc {
inline std::atomic<long> gAllocations{0};

// Allocations so far in the whole program; take the difference around the work.
inline long allocations() { return gAllocations.load(std::memory_order_relaxed); }
}  // namespace benchalloc

void* operator new(std::size_t size) {
    benchalloc::gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    benchalloc::gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
