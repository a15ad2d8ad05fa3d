/*
 * Drives a component's lifecycle and forwards its timed calls and routines to the world.
 * RefreshLive compares the wanted state with the current one and fires only the callbacks for the
 * difference: Created once, then Enabled or Disabled on each change. The first start is queued
 * with the world, not run here.
 */
#include "engine/core/Component.h"

#include <atomic>
#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/core/World.h"

namespace engine {

namespace detail {
KindId NextKindId() {
    // Ids begin at 1, and the atomic counter keeps them distinct across threads.
    static std::atomic<KindId> next{1};
    return next++;
}

const char* DemangledName(const char* mangled) {
    static std::mutex m;
    static std::unordered_map<const char*, std::string> cache;
    std::lock_guard lock(m);
    // Keyed by pointer, not by text. Entries are never erased and map nodes do not move on rehash,
    // so returned pointers stay valid after the lock is released.
    auto it = cache.find(mangled);
    if (it != cache.end()) return it->second.c_str();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return cache.emplace(mangled, status == 0 && d ? d.get() : mangled).first->second.c_str();
}
} // namespace detail

const std::string& Component::Name() const { return actor_->Name(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    RefreshLive();
}

void Component::RefreshLive() {
    const bool aih = actor_->ActiveInHierarchy();
    if (aih && !created_ && !destroying_) {
        // Set before the call, so a nested refresh from Created() cannot run it twice.
        created_ = true;
        Created();
    }
    // Activity is read again because Created() may have changed it.
    const bool want = created_ && enabled_ && actor_->ActiveInHierarchy() && !destroying_;
    if (want != live_) {
        live_ = want;
        if (want) {
            Enabled();
            // Enabled() may switch the component off again; then no start is queued.
            if (live_ && !started_) GetWorld().QueueStart(*this);
        } else {
            Disabled();
        }
    }
    UpdateRunnable();
}

void Component::Invoke(std::string_view op, float delay) { GetWorld().ScheduleInvoke(*this, op, delay, -1); }
void Component::InvokeRepeating(std::string_view op, float delay, float period) {
    GetWorld().ScheduleInvoke(*this, op, delay, period);
}
void Component::CancelInvoke(std::string_view op) { GetWorld().CancelInvokes(*this, op, false); }
void Component::CancelInvoke() { GetWorld().CancelInvokes(*this, {}, true); }
bool Component::IsInvoking(std::string_view op) const { return GetWorld().HasInvoke(*this, op, false); }
bool Component::IsInvoking() const { return GetWorld().HasInvoke(*this, {}, true); }

RoutineId Component::StartRoutine(Routine r) { return GetWorld().StartRoutine(*this, std::move(r)); }
void Component::StopRoutine(RoutineId id) { GetWorld().StopRoutine(*this, id); }
void Component::StopAllRoutines() { GetWorld().StopRoutines(*this); }

} // namespace engine
