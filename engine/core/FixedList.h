#pragma once
// A list of at most N items stored inline: components that keep a few handles copy it without touching the heap,
// so pooled copies reset for free.
#include <array>
#include <cstddef>

#include "engine/core/Log.h"

namespace engine {

template <class T, std::size_t N>
class FixedList {
public:
    // Past capacity the item is dropped with a log line rather than growing.
    template <class... A>
    void emplace_back(A&&... args) {
        if (size_ == N) {
            log::Warn("fixed list: more than ", N, " items; the rest are dropped");
            return;
        }
        items_[size_++] = T(static_cast<A&&>(args)...);
    }
    void push_back(const T& v) { emplace_back(v); }
    void clear() {
        for (std::size_t i = 0; i < size_; ++i) items_[i] = T{};
        size_ = 0;
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    static constexpr std::size_t capacity() { return N; }
    T& operator[](std::size_t i) { return items_[i]; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    T* begin() { return items_.data(); }
    T* end() { return items_.data() + size_; }
    const T* begin() const { return items_.data(); }
    const T* end() const { return items_.data() + size_; }

private:
    std::array<T, N> items_{};
    std::size_t size_ = 0;
};

} // namespace engine
