/*
 * Calls its listeners in the order they were added; removal during a call only empties an entry,
 * so positions stay valid until the outermost call returns and erases the emptied ones.
 */
#pragma once
// A multicast event whose listeners may add or remove listeners while it is being raised.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;
    using Id = std::uint32_t;

    Id Add(Fn fn) {
        listeners_.push_back({++lastId_, std::move(fn)});
        return lastId_;
    }
    void Remove(Id id) {
        for (auto& l : listeners_)
            if (l.id == id) l.fn = nullptr;
        if (depth_ == 0) Compact();
    }
    void Clear() {
        for (auto& l : listeners_) l.fn = nullptr;
        if (depth_ == 0) listeners_.clear();
    }
    void operator()(Args... args) {
        ++depth_;
        // The count is taken up front, so a listener added during this raise is not called by it.
        for (std::size_t i = 0, n = listeners_.size(); i < n; ++i) {
            if (listeners_[i].fn) {
                // Adding can also reallocate the vector, so the copy keeps the running function
                // alive.
                Fn fn = listeners_[i].fn; // the listener may remove itself
                fn(args...);
            }
        }
        if (--depth_ == 0) Compact();
    }
    bool Empty() const {
        for (auto& l : listeners_)
            if (l.fn) return false;
        return true;
    }

private:
    struct Listener {
        Id id;
        Fn fn;
    };
    void Compact() { std::erase_if(listeners_, [](const Listener& l) { return !l.fn; }); }
    std::vector<Listener> listeners_;
    Id lastId_ = 0;
    int depth_ = 0;
};

} // namespace engine
