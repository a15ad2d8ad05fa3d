#pragma once
// Chunked object pool: stable addresses, no per-object heap allocation once warm.
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace engine {

// `Align`: cells start on this boundary (a cache line for objects whose hot fields are laid out by line).
template <class T, std::size_t ChunkSize = 256, std::size_t Align = alignof(T)>
class Pool {
public:
    Pool() = default;
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool() = default; // owners destroy live objects before the pool goes

    template <class... A>
    T* Create(A&&... args) {
        if (free_.empty()) Grow();
        void* mem = free_.back();
        free_.pop_back();
        try {
            return ::new (mem) T(std::forward<A>(args)...);
        } catch (...) {
            free_.push_back(mem);
            throw;
        }
    }

    void Destroy(T* p) {
        p->~T();
        free_.push_back(p);
    }

    std::size_t Capacity() const { return chunks_.size() * ChunkSize; }

private:
    struct alignas(Align > alignof(T) ? Align : alignof(T)) Cell {
        std::byte bytes[sizeof(T)];
    };
    void Grow() {
        chunks_.push_back(std::make_unique<Cell[]>(ChunkSize));
        Cell* c = chunks_.back().get();
        free_.reserve(free_.size() + ChunkSize);
        for (std::size_t i = ChunkSize; i-- > 0;) free_.push_back(&c[i]);
    }
    std::vector<std::unique_ptr<Cell[]>> chunks_;
    std::vector<void*> free_;
};

} // namespace engine
