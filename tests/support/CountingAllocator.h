#pragma once
// Counts heap allocations for the "steady frames allocate nothing" tests. Include it in exactly one source file
// of a test executable: it replaces the global operator new/delete of that executable.
// The sanitizer runtime owns the allocator in sanitizer builds, so counting is off there.
#include <atomic>
#include <cstdlib>
#include <new>

namespace testsupport {

inline std::atomic<long> g_allocations{0};
inline std::atomic<bool> g_counting{false};

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kCountsAllocations = false;
#else
inline constexpr bool kCountsAllocations = true;
#endif

// Counts the allocations made while it lives.
class AllocationCounter {
public:
    AllocationCounter() {
        g_allocations = 0;
        g_counting = true;
    }
    ~AllocationCounter() { g_counting = false; }
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;
    long Stop() {
        g_counting = false;
        return g_allocations.load();
    }
};

} // namespace testsupport

#if !defined(__SANITIZE_ADDRESS__)
namespace testsupport {
// Out of line, so the compiler pairs new with delete rather than with malloc and free.
[[gnu::noinline]] void* AllocateBlock(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void FreeBlock(void* p) noexcept { std::free(p); }
} // namespace testsupport

void* operator new(std::size_t n) { return testsupport::AllocateBlock(n); }
void* operator new[](std::size_t n) { return testsupport::AllocateBlock(n); }
void operator delete(void* p) noexcept { testsupport::FreeBlock(p); }
void operator delete(void* p, std::size_t) noexcept { testsupport::FreeBlock(p); }
void operator delete[](void* p) noexcept { testsupport::FreeBlock(p); }
void operator delete[](void* p, std::size_t) noexcept { testsupport::FreeBlock(p); }
#endif
