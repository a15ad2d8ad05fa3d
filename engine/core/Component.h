#pragma once
// Base of every behaviour attached to an actor. Components are copyable: copying a template copy-constructs
// each component (fields and all), and the base copy resets identity and state. A pooled copy that is spawned
// again is assigned from the template instead, so its buffers keep their capacity; a kind whose copy
// constructor does more than copy fields gives itself the matching assignment, or deletes it to be rebuilt.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Ops.h"
#include "engine/core/Routine.h"

namespace engine {

class Actor;
class Transform;
class World;
class Hasher;

using KindId = std::uint32_t;
namespace detail {
KindId NextKindId();
}
// A small dense id per component class.
template <class T>
KindId KindOf() {
    static const KindId id = detail::NextKindId();
    return id;
}

class Component : public Object {
public:
    Component() = default;
    Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
    ~Component() override = default;

    Actor& GetActor() const { return *actor_; }
    inline Transform& GetTransform() const;
    inline World& GetWorld() const;
    const std::string& Name() const;
    KindId Kind() const { return kind_; }

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, created, not being destroyed, and its actor active in hierarchy.
    bool IsActiveAndEnabled() const { return live_; }
    bool IsDestroying() const { return destroying_; }

    template <class T>
    T* GetComponent() const;

    // Delayed calls of a named operation of this component, on game time. They keep running while the actor is
    // inactive and end with the component.
    void Invoke(std::string_view op, float delay);
    void InvokeRepeating(std::string_view op, float delay, float period);
    void CancelInvoke(std::string_view op);
    void CancelInvoke();
    bool IsInvoking(std::string_view op) const;
    bool IsInvoking() const;

    RoutineId StartRoutine(Routine r);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

protected:
    // Identity and life state stay; a pooled copy reset with ResetLife takes the template's fields this way.
    Component& operator=(const Component& o) {
        enabled_ = o.enabled_;
        return *this;
    }

    // Hooks. Created runs once, when the actor is first active in hierarchy (inside the copy or scene build);
    // Start runs before the first Update, never inside the copy call.
    virtual void Created() {}
    virtual void Enabled() {}
    virtual void Disabled() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void Destroyed() {}
    virtual void FocusChanged(bool /*hasFocus*/) {}

public:
    // What this component adds to the run digest (positions are hashed by the world already).
    virtual void Digest(Hasher&) const {}

private:
    friend class World;
    friend class Actor;
    friend class StoreBase;
    template <class T>
    friend class ComponentStore;
    void RefreshLive();
    void UpdateRunnable() { runnable_ = live_ && started_ && !destroying_; }
    // Back to the state of a fresh copy, keeping the actor, kind and place in the store.
    void ResetLife() {
        routineCount_ = 0;
        created_ = live_ = started_ = startQueued_ = runnable_ = destroying_ = false;
    }

    Actor* actor_ = nullptr;
    KindId kind_ = 0;
    std::uint32_t storeIndex_ = 0;
    std::uint32_t routineCount_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool runnable_ = false;
    bool destroying_ = false;
};

} // namespace engine

#include "engine/core/Actor.h"
