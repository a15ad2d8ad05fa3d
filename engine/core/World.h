#pragma once
// The running game: actors and their components, scenes, time, delayed calls, routines and the frame loop.
#include <algorithm>
#include <coroutine>
#include <typeinfo>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Actor.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Hash.h"
#include "engine/core/Pool.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

// The phases in which engine systems (collision, animation, rendering, input) run inside World::Step.
enum class Phase { Input, FixedStep, Animation, Render, EndOfFrame };

class System {
public:
    virtual ~System() = default;
    virtual void Run(Phase phase, World& world) = 0;
};

struct FrameTime {
    double GameTime = 0;          // scaled seconds since start; stops at scale 0
    double DeltaTime = 0;         // scaled frame time
    double TimeScale = 1;
    double FixedDeltaTime = 0.02; // collision step
    double FixedTime = 0;         // game time of the current fixed step
    double RealTime = 0;          // unscaled seconds since start
    double UnscaledDeltaTime = 0;
    double MaximumDeltaTime = 1.0 / 3.0; // longer frames are clipped so the game does not jump
    std::uint64_t FrameCount = 0;
    bool InFixedStep = false;
};

// Per-kind storage of components: pooled objects plus a dense list for updates.
class StoreBase {
public:
    virtual ~StoreBase() = default;
    virtual Component* Clone(const Component& src) = 0;
    // Makes `dst` (of this kind) a fresh copy of `src` in place, keeping its place in the store: by assignment
    // where the kind has one (buffers keep their capacity), else rebuilt; false when the kind cannot be copied.
    virtual bool Recopy(Component* dst, const Component& src) = 0;
    virtual void Free(Component* c) = 0;
    virtual void RunUpdate() = 0;
    virtual void RunLateUpdate() = 0;
    virtual void RunFocus(bool focus) = 0;
    virtual const char* KindName() const = 0;

    void Insert(Component* c) {
        c->storeIndex_ = static_cast<std::uint32_t>(all.size());
        all.push_back(c);
    }
    void Erase(Component* c) {
        std::uint32_t i = c->storeIndex_;
        all[i] = all.back();
        all[i]->storeIndex_ = i;
        all.pop_back();
    }

    std::vector<Component*> all;
    KindId kind = 0;
    int order = 0;
    bool hasUpdate = false, hasLateUpdate = false, hasFocus = false;
};

namespace detail {
template <class T>
concept HasExecutionOrder = requires { T::kExecutionOrder; };
// A kind whose update reads its fields from one cache line asks for its objects to start on one.
template <class T>
constexpr std::size_t PoolAlignOf() {
    if constexpr (requires { T::kPoolAlign; }) return T::kPoolAlign;
    else return alignof(T);
}
// A hook is overridden when T's member is not the base one. A hook T keeps private cannot be inspected here;
// it is then treated as overridden and called through the virtual base.
template <class T>
constexpr bool OverridesUpdate = [] {
    if constexpr (requires { &T::Update; }) return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    else return true;
}();
template <class T>
constexpr bool OverridesLateUpdate = [] {
    if constexpr (requires { &T::LateUpdate; })
        return !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    else return true;
}();
template <class T>
constexpr bool OverridesFocus = [] {
    if constexpr (requires { &T::FocusChanged; })
        return !std::is_same_v<decltype(&T::FocusChanged), void (Component::*)(bool)>;
    else return true;
}();
template <class T>
concept DirectUpdate = requires(T* c) { c->T::Update(); };
template <class T>
concept DirectLateUpdate = requires(T* c) { c->T::LateUpdate(); };
const char* DemangledName(const char* mangled);
} // namespace detail

template <class T>
class ComponentStore final : public StoreBase {
public:
    ComponentStore() {
        kind = KindOf<T>();
        if constexpr (detail::HasExecutionOrder<T>) order = T::kExecutionOrder;
        hasUpdate = detail::OverridesUpdate<T>;
        hasLateUpdate = detail::OverridesLateUpdate<T>;
        hasFocus = detail::OverridesFocus<T>;
    }
    ~ComponentStore() override {
        for (Component* c : all) pool.Destroy(static_cast<T*>(c));
    }
    template <class... A>
    T* Create(A&&... args) {
        return pool.Create(std::forward<A>(args)...);
    }
    Component* Clone(const Component& src) override {
        if constexpr (std::is_copy_constructible_v<T>) {
            return pool.Create(static_cast<const T&>(src));
        } else {
            return nullptr;
        }
    }
    bool Recopy(Component* dst, const Component& src) override {
        if constexpr (std::is_copy_assignable_v<T>) {
            T* d = static_cast<T*>(dst);
            d->ResetLife();
            *d = static_cast<const T&>(src);
            return true;
        } else if constexpr (std::is_copy_constructible_v<T>) {
            T* d = static_cast<T*>(dst);
            Actor* actor = d->actor_;
            const KindId k = d->kind_;
            const std::uint32_t index = d->storeIndex_;
            d->~T();
            ::new (static_cast<void*>(d)) T(static_cast<const T&>(src));
            d->actor_ = actor;
            d->kind_ = k;
            d->storeIndex_ = index;
            return true;
        } else {
            return false;
        }
    }
    void Free(Component* c) override { pool.Destroy(static_cast<T*>(c)); }
    // Qualified calls: objects in this store are exactly T, so there is no virtual dispatch per component.
    void RunUpdate() override {
        if constexpr (detail::OverridesUpdate<T>) {
            for (std::size_t i = 0; i < all.size(); ++i) {
                T* c = static_cast<T*>(all[i]);
                if (!c->runnable_) continue;
                if constexpr (detail::DirectUpdate<T>) c->T::Update();
                else static_cast<Component*>(c)->Update();
            }
        }
    }
    void RunLateUpdate() override {
        if constexpr (detail::OverridesLateUpdate<T>) {
            for (std::size_t i = 0; i < all.size(); ++i) {
                T* c = static_cast<T*>(all[i]);
                if (!c->runnable_) continue;
                if constexpr (detail::DirectLateUpdate<T>) c->T::LateUpdate();
                else static_cast<Component*>(c)->LateUpdate();
            }
        }
    }
    void RunFocus(bool focus) override {
        if constexpr (detail::OverridesFocus<T>) {
            for (std::size_t i = 0; i < all.size(); ++i) {
                T* c = static_cast<T*>(all[i]);
                if (c->live_) static_cast<Component*>(c)->FocusChanged(focus);
            }
        }
    }
    const char* KindName() const override { return detail::DemangledName(typeid(T).name()); }

    Pool<T, 256, detail::PoolAlignOf<T>()> pool;
};

// A scene being loaded in the background: progress rises to 0.9 while it prepares and reaches 1 when it is
// activated, which waits for AllowActivation.
class SceneLoad {
public:
    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }
    bool AllowActivation = true;
    const std::string& SceneName() const { return name_; }

private:
    friend class World;
    std::string name_;
    std::size_t stepsDone_ = 0;
    float progress_ = 0;
    bool done_ = false;
    bool prepared_ = false;
};

struct SceneDef {
    std::function<void(World&)> build;
    // Work done one step a frame while the scene loads in the background (loading data, building clips).
    std::vector<std::function<void()>> prepare;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that is running (the last one created or stepped); game code without an actor reaches it here.
    static World* Current();

    // ---- actors
    // A new actor in the active scene (or under `parent`, in the parent's scene).
    Actor* CreateActor(std::string name, Transform* parent = nullptr);
    // A template: never active, copied with Instantiate. Persistent templates outlive scene loads.
    Actor* CreateTemplate(std::string name, bool persistent = true);
    // Deferred to the end of the frame (or after `delay` seconds of game time).
    void Destroy(Actor* actor, float delay = 0);
    void Destroy(Component* component, float delay = 0);
    // Moves a root actor out of the scene so it survives scene loads.
    void MakePersistent(Actor* actor);

    // ---- copies
    Actor* Instantiate(const Actor& original);                  // template pose, at the root
    Actor* Instantiate(const Actor& original, Vec3 position);   // template rotation
    Actor* Instantiate(const Actor& original, Vec3 position, Quat rotation, Transform* parent = nullptr);
    // Under `parent`: the template's local values are kept, or its world pose when worldPositionStays.
    Actor* Instantiate(const Actor& original, Transform* parent, bool worldPositionStays = false);
    // The copy's component matching `original` (same place in the copied hierarchy).
    template <class T, class... P>
        requires std::is_base_of_v<Component, T>
    T* Instantiate(const T& original, P&&... placement);

    // ---- pooled copies, for what is spawned often (bullets, pickups, effects)
    // Instantiate(original, position, rotation, parent), reusing a copy of `original` that was destroyed
    // earlier. A reused copy is reset to `original` exactly as a new copy would be (components copied again,
    // hooks run again) and gets new ids, so handles to its earlier life read as gone. Destroy hands a spawned
    // copy back to the pool at the end of the frame, unless its hierarchy or components no longer match
    // `original`.
    Actor* Spawn(const Actor& original, Vec3 position, Quat rotation = Quat::Identity(),
                 Transform* parent = nullptr);
    template <class T>
        requires std::is_base_of_v<Component, T>
    T* Spawn(const T& original, Vec3 position, Quat rotation = Quat::Identity(), Transform* parent = nullptr);
    // Makes copies waiting in the pool now (no hooks run), so the first spawns of a level cost no more than
    // later ones.
    void Prewarm(const Actor& original, std::size_t count);
    // Copies of `original` waiting in its pool.
    std::size_t IdleCopies(const Actor& original) const;

    // ---- finding (templates are never found)
    Actor* FindActor(std::string_view name) const; // active actors only
    Actor* FindWithTag(std::string_view tag) const;
    void FindAllWithTag(std::string_view tag, std::vector<Actor*>& out) const;
    Actor* MainCamera() const { return FindWithTag("MainCamera"); }
    template <class T>
    T* FindFirst(bool includeInactive = false);
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false);
    template <class T, class F>
    void ForEach(F&& fn, bool includeInactive = false);
    std::size_t ActorCount() const { return actorCount_ - parkedCount_; }
    const std::vector<Actor*>& Roots() const { return roots_; }
    // Every component of one kind in store order, live or not, templates and pooled copies included: for hot
    // loops that check IsActiveAndEnabled themselves without touching the actor.
    std::span<Component* const> StoredComponents(KindId kind) const {
        const StoreBase* s = StoreOf(kind);
        return s ? std::span<Component* const>(s->all) : std::span<Component* const>();
    }

    // ---- scenes
    void RegisterScene(std::string name, SceneDef def);
    void RegisterScene(std::string name, std::function<void(World&)> build) { RegisterScene(std::move(name), SceneDef{std::move(build), {}}); }
    bool HasScene(std::string_view name) const;
    std::vector<std::string> SceneNames() const;
    // Loads at the end of the frame; the scene's non-persistent actors are destroyed first.
    void LoadScene(std::string name);
    // Loads now; for start-up and tests.
    bool LoadSceneNow(const std::string& name);
    std::shared_ptr<SceneLoad> LoadSceneAsync(std::string name);
    void ReloadScene() { LoadScene(activeScene_); }
    const std::string& ActiveSceneName() const { return activeScene_; }
    Event<const std::string&> SceneLoaded;

    // ---- time and the loop
    FrameTime& Time() { return time_; }
    const FrameTime& Time() const { return time_; }
    void Step(double realDelta);
    void AddSystem(Phase phase, System* system);
    void RemoveSystem(System* system);
    void SetFocus(bool hasFocus);
    bool HasFocus() const { return focus_; }
    template <class T>
    void SetExecutionOrder(int order);

    // One T per world (collision, input, animation, sound), made on first use as T(World&) and destroyed with
    // the world, before its actors. Engine modules plug their systems in this way.
    template <class T>
    T& Service();
    template <class T>
    T* FindService() const;

    // Hash of every live actor: names, active flags, transforms and what components contribute.
    std::uint64_t Digest() const;

    // Internal, used by Actor/Component.
    template <class T>
    ComponentStore<T>& Store();
    void AttachComponent(Actor& a, Component* c, KindId kind);
    void RefreshActive(Actor& a);
    void QueueStart(Component& c);
    void ScheduleInvoke(Component& c, std::string_view op, double delay, double period);
    void CancelInvokes(const Component& c, std::string_view op, bool all);
    bool HasInvoke(const Component& c, std::string_view op, bool any) const;
    RoutineId StartRoutine(Component& owner, Routine r);
    void StopRoutine(Component& owner, RoutineId id);
    void StopRoutines(Component& owner);

private:
    friend class Actor;
    struct DelayedCall {
        ObjectId target;
        const OpEntry* op;
        double due;
        double period; // < 0: once
        std::uint64_t seq;
    };
    struct TimedDestroy {
        ObjectId id;
        bool isActor;
        double due;
    };
    struct RoutineSlot {
        ObjectId owner;
        Routine::Handle top;
        RoutineId id;
        bool stopped;
    };

    void AddRoot(Actor& a);
    void RemoveRoot(Actor& a);
    Actor* NewActor(std::string name, std::int32_t space, Transform* parent);
    Actor* Clone(const Actor& src, Transform* parent, bool keepWorld, const Vec3* pos, const Quat* rot,
                 bool parked = false);
    // pools
    struct ActorPoolSlot {
        ObjectId original;
        std::vector<Actor*> idle;
    };
    std::int32_t PoolOf(const Actor& original);
    bool Park(Actor& a);
    bool Reuse(Actor& a, const Actor& original, Transform* parent, const Vec3& pos, const Quat& rot);
    void DropPool(std::int32_t pool);
    static bool SameShape(const Actor& a, const Actor& b);
    void Rekey(Actor& a);
    void SetSpaceBelow(Actor& a, std::int32_t space);
    void MarkDestroying(Actor& a);
    void ProcessDestroys();
    void FinalizeComponent(Component& c);
    void FinalizeActorTree(Actor& a);
    void FreeActorTree(Actor& a);
    void UnloadScene();
    void ProcessSceneLoad();
    void RunStarts();
    void RunDelayedCalls();
    void RunRoutines();
    void RunSystems(Phase p);
    void MergeNewStores();
    bool ResumeRoutine(RoutineSlot& s);
    void DigestActor(Hasher& h, const Actor& a) const;
    StoreBase* StoreOf(KindId kind) const { return kind < stores_.size() ? stores_[kind].get() : nullptr; }

    FrameTime time_;
    double fixedAccumulator_ = 0;
    bool focus_ = true;

    Pool<Actor, 512, 64> actorPool_; // on cache lines: see the field order of Actor and Transform
    std::size_t actorCount_ = 0;
    std::size_t parkedCount_ = 0; // actors (with their children) waiting in pools
    std::vector<ActorPoolSlot> pools_;
    std::vector<std::int32_t> freePools_;
    bool tearingDown_ = false;
    // component and child lists of freed actors, kept with their capacity for the next copies
    std::vector<std::vector<Component*>> spareComponentLists_;
    std::vector<std::vector<Transform*>> spareChildLists_;
    std::uint64_t actorSerial_ = 0;
    std::vector<Actor*> roots_;
    std::vector<std::unique_ptr<StoreBase>> stores_; // by KindId
    std::vector<StoreBase*> updateOrder_;
    std::vector<StoreBase*> newStores_;
    std::unordered_map<KindId, int> orderOverrides_;

    std::vector<ObjectId> startQueue_;
    std::vector<DelayedCall> delayed_;
    std::vector<std::size_t> dueScratch_;
    std::uint64_t invokeSeq_ = 0;
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<RoutineSlot> routines_;
    RoutineId lastRoutineId_ = 0;
    int routineDepth_ = 0;

    std::vector<Actor*> pendingActors_;
    std::vector<Component*> pendingComponents_;
    std::vector<Actor*> batchActors_, batchRoots_;
    std::vector<Component*> batchComponents_;
    int destroyDepth_ = 0;

    // copy scratch, reused so steady-state copies do not grow memory
    struct CloneNode {
        const Actor* src;
        int parent;
        Actor* copy;
    };
    std::vector<CloneNode> cloneNodes_;
    detail::RemapTable cloneMap_;
    std::vector<ObjectId> cloneIds_; // new ids in enumeration order

    std::vector<std::pair<Phase, System*>> systems_;
    struct ServiceSlot {
        KindId kind;
        std::shared_ptr<void> object; // type-erased owner; destroyed in reverse order of creation
    };
    std::vector<ServiceSlot> services_;
    std::vector<void*> serviceByKind_; // services_ by kind: bullets look theirs up on every hit

    std::unordered_map<std::string, SceneDef> scenes_;
    std::string activeScene_;
    std::int32_t sceneSpace_ = 1;
    std::int32_t sceneSerial_ = 1;
    std::string pendingScene_;
    bool hasPendingScene_ = false;
    std::shared_ptr<SceneLoad> asyncLoad_;
};

// ---- template definitions

template <class T>
ComponentStore<T>& World::Store() {
    KindId k = KindOf<T>();
    if (k >= stores_.size()) stores_.resize(k + 1);
    if (!stores_[k]) {
        auto s = std::make_unique<ComponentStore<T>>();
        if (auto it = orderOverrides_.find(k); it != orderOverrides_.end()) s->order = it->second;
        newStores_.push_back(s.get());
        stores_[k] = std::move(s);
    }
    return static_cast<ComponentStore<T>&>(*stores_[k]);
}

template <class T>
void World::SetExecutionOrder(int order) {
    orderOverrides_[KindOf<T>()] = order;
    StoreBase& s = Store<T>();
    s.order = order;
    if (std::find(newStores_.begin(), newStores_.end(), &s) == newStores_.end()) {
        std::erase(updateOrder_, &s);
        newStores_.push_back(&s);
    }
}

template <class T>
T& World::Service() {
    if (T* s = FindService<T>()) return *s;
    std::shared_ptr<T> made(new T(*this));
    T& ref = *made;
    const KindId k = KindOf<T>();
    services_.push_back({k, std::move(made)});
    if (k >= serviceByKind_.size()) serviceByKind_.resize(k + 1, nullptr);
    serviceByKind_[k] = &ref;
    return ref;
}

template <class T>
T* World::FindService() const {
    const KindId k = KindOf<T>();
    return k < serviceByKind_.size() ? static_cast<T*>(serviceByKind_[k]) : nullptr;
}

namespace detail {
// The component of `copy` in the place `original` has on its own actor.
template <class T>
T* MatchingComponent(const T& original, const Actor* copy) {
    if (!copy) return nullptr;
    const auto& src = original.GetActor().Components();
    const auto& dst = copy->Components();
    for (std::size_t i = 0; i < src.size() && i < dst.size(); ++i)
        if (src[i] == &original) return static_cast<T*>(dst[i]);
    return nullptr;
}
} // namespace detail

template <class T, class... P>
    requires std::is_base_of_v<Component, T>
T* World::Instantiate(const T& original, P&&... placement) {
    // the component's own actor is copied, with its children
    return detail::MatchingComponent(original, Instantiate(original.GetActor(), std::forward<P>(placement)...));
}

template <class T>
    requires std::is_base_of_v<Component, T>
T* World::Spawn(const T& original, Vec3 position, Quat rotation, Transform* parent) {
    return detail::MatchingComponent(original, Spawn(original.GetActor(), position, rotation, parent));
}

template <class T>
T* World::FindFirst(bool includeInactive) {
    StoreBase* s = StoreOf(KindOf<T>());
    if (s) {
        for (Component* c : s->all) {
            if (c->IsDestroying()) continue;
            Actor& a = c->GetActor();
            // templates are never active, so only the inactive search needs the (longer) template test
            if (includeInactive ? !a.IsTemplate() : a.ActiveInHierarchy()) return static_cast<T*>(c);
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::FindAll(bool includeInactive) {
    std::vector<T*> out;
    ForEach<T>([&](T& c) { out.push_back(&c); }, includeInactive);
    return out;
}

template <class T, class F>
void World::ForEach(F&& fn, bool includeInactive) {
    StoreBase* s = StoreOf(KindOf<T>());
    if (!s) return;
    for (std::size_t i = 0; i < s->all.size(); ++i) {
        Component* c = s->all[i];
        if (c->IsDestroying()) continue;
        Actor& a = c->GetActor();
        if (includeInactive ? !a.IsTemplate() : a.ActiveInHierarchy()) fn(*static_cast<T*>(c));
    }
}

template <class T, class... A>
T* Actor::AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
    T* c = world_->Store<T>().Create(std::forward<A>(args)...);
    world_->AttachComponent(*this, c, KindOf<T>());
    return c;
}

template <class T>
T* Actor::GetComponent() const {
    const KindId k = KindOf<T>();
    for (Component* c : components_)
        if (c->Kind() == k && !c->IsDestroying()) return static_cast<T*>(c);
    if constexpr (!std::is_final_v<T>) {
        for (Component* c : components_)
            if (auto* t = dynamic_cast<T*>(c); t && !c->IsDestroying()) return t;
    }
    return nullptr;
}

template <class T>
void Actor::GetComponents(std::vector<T*>& out) const {
    for (Component* c : components_)
        if (auto* t = dynamic_cast<T*>(c); t && !c->IsDestroying()) out.push_back(t);
}

template <class T>
T* Actor::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !IsTemplate()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform_.Children()) {
        const Actor& ca = c->GetActor();
        if (!includeInactive && !ca.ActiveSelf()) continue;
        if (T* t = ca.GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
void Actor::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeSelf_) return;
    GetComponents<T>(out);
    for (Transform* c : transform_.Children()) c->GetActor().GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* Actor::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
        if (T* c = t->GetActor().GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return actor_->GetComponent<T>();
}

// The single-instance pattern of persistent managers: the first becomes the instance and survives scene loads;
// a later duplicate destroys its own actor. Call from Created(); returns false for a duplicate.
template <class T>
bool BecomeSingleton(Ref<T>& instance, T& self, bool persistent = true) {
    T* current = instance.Get();
    if (current && current != &self && !current->IsDestroying()) {
        self.GetWorld().Destroy(&self.GetActor());
        return false;
    }
    instance = &self;
    if (persistent) self.GetWorld().MakePersistent(&self.GetTransform().Root()->GetActor());
    return true;
}

} // namespace engine
