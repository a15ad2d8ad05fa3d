#pragma once
// Timed routines as C++20 coroutines, owned by a component and run by the World once a frame:
//   Routine Fade() { for (...) { ...; co_await NextFrame{}; } co_await WaitSeconds{0.7f}; co_await Other(); }
//   StartRoutine(Fade());
// A routine runs synchronously up to its first wait when started, and stops when its component is destroyed or
// its actor becomes inactive.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind : std::uint8_t { None, Frame, GameSeconds, RealSeconds, Until, Child };

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        WaitKind wait = WaitKind::None;
        bool durationPending = false; // `until` still holds a duration; the scheduler makes it absolute
        double until = 0;
        std::function<bool()> pred;
        Handle child{};
        Handle parent{};

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                if (Handle p = h.promise().parent) return p;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        ~promise_type() {
            if (child) child.destroy();
        }
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    Handle Release() { return std::exchange(h_, {}); }
    explicit operator bool() const { return static_cast<bool>(h_); }

    // co_await another routine: it starts at once and the caller resumes when it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        Handle c = Release();
        c.promise().parent = parent;
        parent.promise().child = c;
        parent.promise().wait = WaitKind::Child;
        return c;
    }
    void await_resume() noexcept {}

private:
    Handle h_{};
};

namespace detail {
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
} // namespace detail

// Resume on the next frame.
struct NextFrame : detail::WaitBase {
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::Frame; }
};

// Resume after `seconds` of game time (stops while the time scale is 0).
struct WaitSeconds : detail::WaitBase {
    double seconds;
    explicit WaitSeconds(double s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait = WaitKind::GameSeconds;
        p.until = seconds;
        p.durationPending = true;
    }
};

// Resume after `seconds` of real (unscaled) time.
struct WaitRealSeconds : detail::WaitBase {
    double seconds;
    explicit WaitRealSeconds(double s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait = WaitKind::RealSeconds;
        p.until = seconds;
        p.durationPending = true;
    }
};

// Resume on the first frame the predicate holds (checked once a frame).
struct WaitUntil : detail::WaitBase {
    std::function<bool()> pred;
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    bool await_ready() const { return pred && pred(); }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = WaitKind::Until;
        h.promise().pred = std::move(pred);
    }
};

using RoutineId = std::uint32_t;

} // namespace engine
