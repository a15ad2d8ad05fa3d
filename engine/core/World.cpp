/*
 * Runs the life of actors and components in a tree of transforms: creation, copying, pooling,
 * activation, delayed calls, coroutine routines, scene changes and the frame that drives them.
 * Step sets the order of a frame: input, fixed steps, starts, updates, delayed calls, routines,
 * animation, late updates, render, destroys, then scene loads. Destruction has two stages: Destroy
 * marks and queues, and ProcessDestroys later runs the hooks and either frees the tree or parks it
 * in its pool. Hooks may re-enter most of this, so loops walk by index, flags change before hooks
 * are called, and work that outlives a call is held by ObjectId and looked up again. Copying
 * shares scratch buffers and one global remap table, so one copy cannot start while another is
 * copying fields.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"

namespace engine {

namespace detail {
// Set while Clone or Reuse copies fields and null otherwise. It is both the table of source ids to
// copy ids and the sign that a copy is under way, which Clone and Spawn test before they start.
const RemapTable* g_cloneRemap = nullptr;
}

namespace {
// The world built last, or the one whose Step began last.
World* g_current = nullptr;

// Publishes the remap table for one block and clears it on the way out, early exits included.
// Scopes do not nest: the inner one would leave the pointer null for the rest of the outer one.
struct RemapScope {
    explicit RemapScope(const detail::RemapTable& m) { detail::g_cloneRemap = &m; }
    ~RemapScope() { detail::g_cloneRemap = nullptr; }
};
} // namespace

World* World::Current() { return g_current; }

World::World() {
    g_current = this;
    routines_.reserve(64);
    delayed_.reserve(64);
    spareComponentLists_.reserve(256);
    spareChildLists_.reserve(256);
}

// The order matters: services, then routine frames, then actors, then the stores that own
// component memory. A routine frame can hold locals that refer to components, so the frames go
// while those still exist.
World::~World() {
    // Tear-down runs no hooks: the process is ending, not a scene. Services go first so they can let go of the
    // components they track while those still exist.
    tearingDown_ = true;
    while (!services_.empty()) {
        serviceByKind_[services_.back().kind] = nullptr; // a service going is not found by those after it
        services_.pop_back();
    }
    for (auto& s : routines_)
        if (s.top) s.top.destroy();
    routines_.clear();
    // Freeing a tree takes its root out of roots_, so the loop walks a copy. The copied pointers
    // stay valid because tearingDown_ turns DropPool into a no-op; otherwise freeing an original
    // would also free its idle copies, which are roots in this same list.
    std::vector<Actor*> roots = roots_;
    for (Actor* r : roots) FreeActorTree(*r);
    stores_.clear();
    if (g_current == this) g_current = nullptr;
}

// ---------------------------------------------------------------- actors

Actor* World::NewActor(std::string name, std::int32_t space, Transform* parent) {
    Actor* a = actorPool_.Create(*this, std::move(name), space);
    ObjectTable::Register(*a);
    // Serials grow with each creation and give Digest an order that does not depend on storage.
    a->serial_ = ++actorSerial_;
    ++actorCount_;
    if (parent) {
        a->space_ = parent->GetActor().space_;
        a->transform_.parent_ = parent;
        parent->AddChild(&a->transform_);
    } else {
        AddRoot(*a);
    }
    return a;
}

Actor* World::CreateActor(std::string name, Transform* parent) {
    Actor* a = NewActor(std::move(name), sceneSpace_, parent);
    RefreshActive(*a);
    return a;
}

// The templateRoot_ flag makes RefreshActive compute the actor as inactive, and its children with
// it, so a template's components stay dormant while copies of it can go live.
Actor* World::CreateTemplate(std::string name, bool persistent) {
    Actor* a = NewActor(std::move(name), persistent ? kPersistentSpace : sceneSpace_, nullptr);
    a->templateRoot_ = true;
    return a;
}

// An actor is either in roots_ or in its parent's child list. rootIndex_ records its slot so that
// RemoveRoot needs no search.
void World::AddRoot(Actor& a) {
    a.isRoot_ = true;
    a.rootIndex_ = static_cast<std::uint32_t>(roots_.size());
    roots_.push_back(&a);
}

// Removes in constant time by moving the last root into the gap. With roots A, B, C, removing B
// gives A, C and sets C's rootIndex_ to 1. Root order is therefore not creation order. Does
// nothing for an actor that is not a root.
void World::RemoveRoot(Actor& a) {
    if (!a.isRoot_) return;
    std::uint32_t i = a.rootIndex_;
    roots_[i] = roots_.back();
    roots_[i]->rootIndex_ = i;
    roots_.pop_back();
    a.isRoot_ = false;
}

// Works on the whole tree of the actor's root, because UnloadScene looks at the space of roots
// alone. Descendants are changed too, since new children take the space of their parent.
void World::MakePersistent(Actor* actor) {
    if (!actor) return;
    Actor& root = actor->GetTransform().Root()->GetActor();
    if (&root != actor) log::Warn("only root actors can be persistent; making '", root.Name(), "' persistent");
    std::vector<Transform*> stack{&root.transform_};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->actor_->space_ = kPersistentSpace;
        for (Transform* c : t->children_) stack.push_back(c);
    }
}

// The store for this kind must exist already. RefreshLive comes last because it can run hooks, and
// those need the owner, id and lists in place.
void World::AttachComponent(Actor& a, Component* c, KindId kind) {
    c->actor_ = &a;
    c->kind_ = kind;
    ObjectTable::Register(*c);
    stores_[kind]->Insert(c);
    a.components_.push_back(c);
    // MarkDestroying has already passed over this actor and returns early on a second call, so a
    // component added late has to be marked here.
    if (a.destroying_) {
        c->destroying_ = true;
        ObjectTable::MarkDestroying(c->Id());
    }
    c->RefreshLive();
}

// Recomputes whether an actor is active from its own flag, its parent and templateRoot_, then
// passes a change down the tree. An unchanged result ends the walk, since children depend on this
// actor through activeInHierarchy_ alone.
void World::RefreshActive(Actor& a) {
    Transform* p = a.transform_.parent_;
    const bool parentActive = p ? p->actor_->activeInHierarchy_ : true;
    const bool now = a.activeSelf_ && parentActive && !a.templateRoot_;
    if (now == a.activeInHierarchy_) return;
    a.activeInHierarchy_ = now;
    // Deactivation ends the routines for good; activating the actor again does not bring them
    // back.
    if (!now) {
        for (Component* c : a.components_)
            if (c->routineCount_ > 0) StopRoutines(*c);
    }
    // Indexed loops with the size read each time, because hooks run by RefreshLive may add
    // components or children.
    for (std::size_t i = 0; i < a.components_.size(); ++i) a.components_[i]->RefreshLive();
    for (std::size_t i = 0; i < a.transform_.children_.size(); ++i)
        RefreshActive(*a.transform_.children_[i]->actor_);
}

// The flag keeps a component from being queued twice before RunStarts reaches it. The queue holds
// ids, so a component freed in the meantime is simply skipped.
void World::QueueStart(Component& c) {
    if (c.startQueued_) return;
    c.startQueued_ = true;
    startQueue_.push_back(c.Id());
}

// ---------------------------------------------------------------- destruction

void World::MarkDestroying(Actor& a) {
    if (a.destroying_) return;
    a.destroying_ = true;
    ObjectTable::MarkDestroying(a.Id());
    for (Component* c : a.components_) {
        c->destroying_ = true;
        ObjectTable::MarkDestroying(c->Id());
        c->UpdateRunnable();
    }
    for (Transform* t : a.transform_.children_) MarkDestroying(*t->actor_);
}

// Null or an actor already marked is ignored, which also covers a child of a marked parent. With a
// delay nothing is marked yet: the entry keeps an id, not a pointer, because the actor may be gone
// by then. The delay counts game time, so a TimeScale of 0 holds it back.
void World::Destroy(Actor* actor, float delay) {
    if (!actor || actor->destroying_) return;
    if (delay > 0) {
        timedDestroys_.push_back({actor->Id(), true, time_.GameTime + delay});
        return;
    }
    MarkDestroying(*actor);
    pendingActors_.push_back(actor);
}

void World::Destroy(Component* component, float delay) {
    if (!component || component->destroying_) return;
    if (delay > 0) {
        timedDestroys_.push_back({component->Id(), false, time_.GameTime + delay});
        return;
    }
    component->destroying_ = true;
    ObjectTable::MarkDestroying(component->Id());
    component->UpdateRunnable();
    pendingComponents_.push_back(component);
}

// Runs the closing hooks in order: Disabled if live, routines stopped, then Destroyed if it was
// created. Each flag is cleared before its hook, so re-entry or a second call does not repeat the
// hook. A component that was never created gets no Destroyed.
void World::FinalizeComponent(Component& c) {
    if (c.live_) {
        c.live_ = false;
        c.UpdateRunnable();
        c.Disabled();
    }
    if (c.routineCount_ > 0) StopRoutines(c);
    if (c.created_) {
        c.created_ = false;
        c.Destroyed();
    }
}

// Hooks run for a parent before its children. The indexed loops also reach components that a hook
// attaches on the way.
void World::FinalizeActorTree(Actor& a) {
    for (std::size_t i = 0; i < a.components_.size(); ++i) FinalizeComponent(*a.components_[i]);
    for (std::size_t i = 0; i < a.transform_.children_.size(); ++i)
        FinalizeActorTree(*a.transform_.children_[i]->actor_);
}

namespace {
// Upper bounds on what is kept for reuse: kSpareLists for each of the two kinds of spare list,
// kMaxIdleCopies for the idle copies of one pool.
constexpr std::size_t kSpareLists = 4096;
constexpr std::size_t kMaxIdleCopies = 8192;
// New lists start this large, so that spare lists fit most actors whatever they held before.
constexpr std::size_t kMinListCapacity = 4;

// Gives `into` (empty) room for `n` from the spare lists: one of the last few that holds `n` without growing.
template <class T>
void TakeSpareList(std::vector<std::vector<T>>& spare, std::vector<T>& into, std::size_t n) {
    if (n == 0) return;
    // Looks at no more than the last eight lists, so the cost stays fixed however many are spare.
    // For n = 6 and capacities ending 8, 4, 4, the first two tried are too small and the third, k
    // = 2, is taken.
    for (std::size_t k = 0; k < 8 && k < spare.size(); ++k) {
        std::vector<T>& s = spare[spare.size() - 1 - k];
        if (s.capacity() < n) continue;
        into.swap(s);
        // After the swap this slot holds the empty list that `into` had. The last spare list moves
        // into it, and the pop then drops the emptied end.
        if (k > 0) s = std::move(spare.back());
        spare.pop_back();
        return;
    }
    into.reserve(std::max(n, kMinListCapacity));
}
} // namespace

// Releases ids and memory without running hooks, so a live tree must go through FinalizeActorTree
// first. The actor and everything below it are invalid afterwards.
void World::FreeActorTree(Actor& a) {
    // If copies were pooled from this actor, its idle ones go too. ownPool_ is cleared first so
    // that nothing still points at the slot being recycled.
    if (a.ownPool_ >= 0) {
        const std::int32_t pool = a.ownPool_;
        a.ownPool_ = -1;
        DropPool(pool);
    }
    // children first; the vector is ours to consume
    while (!a.transform_.children_.empty()) {
        Transform* c = a.transform_.children_.back();
        a.transform_.children_.pop_back();
        // The child is already off the list, so its parent link is cut before the recursion; its
        // own DetachFromParent then leaves the list being consumed here alone.
        c->parent_ = nullptr;
        FreeActorTree(*c->actor_);
    }
    a.transform_.hasChildren_ = false;
    for (Component* c : a.components_) {
        StoreBase* s = StoreOf(c->kind_);
        ObjectTable::Release(c->Id());
        s->Erase(c);
        s->Free(c);
    }
    a.components_.clear();
    a.transform_.DetachFromParent();
    RemoveRoot(a);
    ObjectTable::Release(a.Id());
    --actorCount_;
    if (a.parked_) --parkedCount_;
    // the lists keep their capacity for the next copies
    if (a.components_.capacity() > 0 && spareComponentLists_.size() < kSpareLists)
        spareComponentLists_.push_back(std::move(a.components_));
    if (a.transform_.children_.capacity() > 0 && spareChildLists_.size() < kSpareLists)
        spareChildLists_.push_back(std::move(a.transform_.children_));
    actorPool_.Destroy(&a);
}

void World::ProcessDestroys() {
    // Hooks may destroy more (and, rarely, load a scene, which comes back here): keep going until nothing is
    // pending. The outermost call reuses member buffers so a frame full of destroys allocates nothing.
    ++destroyDepth_;
    std::vector<Component*> localComps;
    std::vector<Actor*> localActors, localRoots;
    // A nested call gets local buffers, because the outer call is still walking the member ones.
    std::vector<Component*>& comps = destroyDepth_ == 1 ? batchComponents_ : localComps;
    std::vector<Actor*>& actors = destroyDepth_ == 1 ? batchActors_ : localActors;
    std::vector<Actor*>& roots = destroyDepth_ == 1 ? batchRoots_ : localRoots;
    while (!pendingComponents_.empty() || !pendingActors_.empty()) {
        // Components go before actors: a pending component may belong to a pending actor, and its
        // pointer would dangle once that actor was freed.
        if (!pendingComponents_.empty()) {
            comps.clear();
            // Swapping leaves the pending list free to collect what the hooks destroy, which the
            // outer loop picks up on its next turn.
            comps.swap(pendingComponents_);
            for (Component* c : comps) {
                if (c->GetActor().destroying_) continue; // goes with its actor
                FinalizeComponent(*c);
                Actor& a = c->GetActor();
                std::erase(a.components_, c);
                StoreBase* s = StoreOf(c->kind_);
                ObjectTable::Release(c->Id());
                s->Erase(c);
                s->Free(c);
            }
            comps.clear();
        }
        if (!pendingActors_.empty()) {
            actors.clear();
            actors.swap(pendingActors_);
            // Detach first so child counts drop, then run hooks, then free.
            roots.clear();
            for (Actor* a : actors) {
                Transform* p = a->transform_.parent_;
                if (p && p->actor_->destroying_) continue; // freed with its parent
                roots.push_back(a);
            }
            for (Actor* a : roots) {
                a->transform_.DetachFromParent();
                // A detached actor becomes a root, so that it is in roots_ if Park keeps it, and
                // RemoveRoot works if it is freed.
                if (!a->isRoot_) AddRoot(*a);
            }
            // Hooks run for the whole batch before any of it is freed, so a hook can still reach
            // another doomed actor.
            for (Actor* a : roots) FinalizeActorTree(*a);
            for (Actor* a : roots)
                if (!Park(*a)) FreeActorTree(*a);
            actors.clear();
            roots.clear();
        }
    }
    --destroyDepth_;
}

// ---------------------------------------------------------------- copies

Actor* World::Instantiate(const Actor& original) { return Clone(original, nullptr, false, nullptr, nullptr); }

// The rotation comes from the original's world rotation, since only the position is given.
Actor* World::Instantiate(const Actor& original, Vec3 position) {
    return Clone(original, nullptr, false, &position, nullptr);
}

Actor* World::Instantiate(const Actor& original, Vec3 position, Quat rotation, Transform* parent) {
    return Clone(original, parent, true, &position, &rotation);
}

// With a parent and worldPositionStays false, the copy keeps the original's local pose under the
// new parent; with true it keeps the world pose. Without a parent it takes the world pose either
// way.
Actor* World::Instantiate(const Actor& original, Transform* parent, bool worldPositionStays) {
    return Clone(original, parent, worldPositionStays, nullptr, nullptr);
}

// Builds a copy in phases: list the sources, reserve ids, copy fields under the remap table, place
// the root, activate. Returns null only when called during another copy. With parked set, the copy
// stays inactive in the persistent space, ready for a pool.
Actor* World::Clone(const Actor& src, Transform* parent, bool keepWorld, const Vec3* pos, const Quat* rot,
                    bool parked) {
    // A nested copy would overwrite cloneNodes_, cloneMap_ and cloneIds_ while the outer one is
    // reading them.
    if (detail::g_cloneRemap) {
        log::Error("Instantiate called while copying '", src.Name(), "'; ignored");
        return nullptr;
    }
    // 1. the source hierarchy, parents before children, siblings in order
    cloneNodes_.clear();
    cloneMap_.entries.clear();
    cloneIds_.clear();
    cloneNodes_.push_back({&src, -1, nullptr});
    // The list grows as it is walked, hence the index. Each entry stores the position of its
    // parent, which comes earlier, so the parent's copy exists by the time a child needs it.
    for (std::size_t i = 0; i < cloneNodes_.size(); ++i) {
        const Actor* a = cloneNodes_[i].src;
        for (Transform* c : a->transform_.children_) cloneNodes_.push_back({c->actor_, static_cast<int>(i), nullptr});
    }
    // 2. ids for everything first, so references can be remapped while fields are copied
    for (auto& n : cloneNodes_) {
        cloneIds_.push_back(ObjectTable::Reserve());
        cloneMap_.entries.emplace_back(n.src->Id().Packed(), cloneIds_.back());
        for (Component* c : n.src->components_) {
            cloneIds_.push_back(ObjectTable::Reserve());
            cloneMap_.entries.emplace_back(c->Id().Packed(), cloneIds_.back());
        }
    }
    std::sort(cloneMap_.entries.begin(), cloneMap_.entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::size_t next = 0;
    // A parked copy goes to the persistent space; otherwise the parent's space counts before the
    // current scene's.
    const std::int32_t space = parked ? kPersistentSpace : parent ? parent->actor_->space_ : sceneSpace_;
    // 3. copy actors and components with remapping active
    {
        RemapScope scope(cloneMap_);
        for (auto& n : cloneNodes_) {
            const Actor& s = *n.src;
            Actor* a = actorPool_.Create(*this, s.name_, space);
            // Room for the full lists is taken up front, so neither has to grow while the copy is
            // built.
            TakeSpareList(spareComponentLists_, a->components_, s.components_.size());
            TakeSpareList(spareChildLists_, a->transform_.children_, s.transform_.children_.size());
            if (parked) {
                a->parked_ = true;
                ++parkedCount_;
            }
            ObjectTable::Bind(cloneIds_[next++], *a);
            a->serial_ = ++actorSerial_;
            ++actorCount_;
            // templateRoot_ is not copied, which is how a copy of a template can become active.
            a->tag_ = s.tag_;
            a->layer_ = s.layer_;
            a->activeSelf_ = s.activeSelf_;
            a->transform_.localPos_ = s.transform_.localPos_;
            a->transform_.localRot_ = s.transform_.localRot_;
            a->transform_.localScale_ = s.transform_.localScale_;
            if (n.parent >= 0) {
                Transform& pt = cloneNodes_[static_cast<std::size_t>(n.parent)].copy->transform_;
                a->transform_.parent_ = &pt;
                pt.AddChild(&a->transform_);
            }
            n.copy = a;
            for (Component* sc : s.components_) {
                // The id is taken before the copy is tried, so a component that cannot be copied
                // does not shift the ids of those after it.
                const ObjectId newId = cloneIds_[next++];
                StoreBase* store = StoreOf(sc->kind_);
                Component* c = store->Clone(*sc);
                // The copy goes on without this component. Its component count then differs from
                // the original's, so SameShape rejects it and it is not reused from a pool.
                if (!c) {
                    log::Error("component ", store->KindName(), " of '", s.Name(), "' cannot be copied");
                    ObjectTable::Release(newId);
                    continue;
                }
                c->actor_ = a;
                c->kind_ = sc->kind_;
                ObjectTable::Bind(newId, *c);
                store->Insert(c);
                a->components_.push_back(c);
            }
        }
    }
    // 4. place the root
    Actor* root = cloneNodes_[0].copy;
    // Must be set before RefreshActive below, so that a parked copy runs no hooks.
    if (parked) root->templateRoot_ = true;
    Transform& rt = root->transform_;
    const Transform& st = src.transform_;
    const Vec3 worldPos = pos ? *pos : st.Position();
    const Quat worldRot = rot ? *rot : st.Rotation();
    if (parent) {
        rt.parent_ = parent;
        parent->AddChild(&rt);
    } else {
        AddRoot(*root);
    }
    // at the root, or told to keep the world pose: the copy takes the template's world pose (or the one given)
    if (!parent || pos || rot || keepWorld) rt.SetPositionAndRotation(worldPos, worldRot);
    rt.MarkDirty();
    // 5. bring it to life: created/enabled hooks run now, first frames later
    RefreshActive(*root);
    return root;
}

// ---------------------------------------------------------------- pooled copies

std::int32_t World::PoolOf(const Actor& original) {
    Actor& o = const_cast<Actor&>(original); // the pool is bookkeeping, not a change to the original
    if (o.ownPool_ >= 0) return o.ownPool_;
    std::int32_t i;
    if (!freePools_.empty()) {
        i = freePools_.back();
        freePools_.pop_back();
    } else {
        i = static_cast<std::int32_t>(pools_.size());
        pools_.emplace_back();
    }
    // Kept as an id so that Park can tell when the original is gone.
    pools_[static_cast<std::size_t>(i)].original = o.Id();
    o.ownPool_ = i;
    return i;
}

void World::DropPool(std::int32_t pool) {
    if (tearingDown_ || pool < 0 || static_cast<std::size_t>(pool) >= pools_.size()) return;
    ActorPoolSlot& p = pools_[static_cast<std::size_t>(pool)];
    // The idle list is moved out and the slot recycled before anything is freed, because
    // FreeActorTree can come back here for a copy that has a pool of its own.
    std::vector<Actor*> idle;
    idle.swap(p.idle);
    p.original = {};
    freePools_.push_back(pool);
    for (Actor* a : idle) {
        a->returnPool_ = -1;
        FreeActorTree(*a);
    }
}

// True when both trees have the same component kinds in the same order and the same child counts
// at every level. Reuse pairs objects by index on the strength of this. Names and field values do
// not matter.
bool World::SameShape(const Actor& a, const Actor& b) {
    if (a.components_.size() != b.components_.size() ||
        a.transform_.children_.size() != b.transform_.children_.size())
        return false;
    for (std::size_t i = 0; i < a.components_.size(); ++i)
        if (a.components_[i]->kind_ != b.components_[i]->kind_) return false;
    for (std::size_t i = 0; i < a.transform_.children_.size(); ++i)
        if (!SameShape(*a.transform_.children_[i]->actor_, *b.transform_.children_[i]->actor_)) return false;
    return true;
}

// Turns a destroyed tree into a parked one after its hooks have run.
void World::Rekey(Actor& a) {
    // new generations: every handle to the destroyed life reads as gone, delayed calls to it are dropped
    ObjectTable::Release(a.Id());
    ObjectTable::Register(a);
    a.destroying_ = false;
    a.parked_ = true;
    ++parkedCount_;
    // The pool is keyed by this actor's old id, which no longer resolves, so a pool made from this
    // copy is dropped.
    if (a.ownPool_ >= 0) {
        const std::int32_t pool = a.ownPool_;
        a.ownPool_ = -1;
        DropPool(pool);
    }
    for (Component* c : a.components_) {
        ObjectTable::Release(c->Id());
        ObjectTable::Register(*c);
        c->destroying_ = false;
        c->UpdateRunnable();
    }
    for (Transform* t : a.transform_.children_) Rekey(*t->actor_);
}

void World::SetSpaceBelow(Actor& a, std::int32_t space) {
    a.space_ = space;
    for (Transform* t : a.transform_.children_) SetSpaceBelow(*t->actor_, space);
}

// Tries to keep a destroyed copy for a later Spawn. The caller must have detached it, made it a
// root and run its closing hooks. On false nothing has been changed and the caller still has to
// free it.
bool World::Park(Actor& a) {
    if (a.returnPool_ < 0 || tearingDown_ || a.templateRoot_) return false;
    ActorPoolSlot& p = pools_[static_cast<std::size_t>(a.returnPool_)];
    // The copy is turned down if its original is gone or going, if the pool is full, or if
    // components or children were added or removed during its life.
    const auto* original = static_cast<const Actor*>(ObjectTable::Lookup(p.original));
    if (!original || original->destroying_ || p.idle.size() >= kMaxIdleCopies || !SameShape(*original, a))
        return false;
    Rekey(a);
    // Set before RefreshActive so that the tree is computed as inactive while it waits.
    a.templateRoot_ = true;
    SetSpaceBelow(a, kPersistentSpace); // waits out scene loads; the next spawn puts it in its scene
    RefreshActive(a);
    p.idle.push_back(&a);
    return true;
}

// Overwrites an idle copy with the original's present state instead of allocating a new one. On
// false the copy is untouched and still parked, and Spawn frees it.
bool World::Reuse(Actor& a, const Actor& original, Transform* parent, const Vec3& pos, const Quat& rot) {
    if (!SameShape(original, a)) return false;
    // both hierarchies in the same order, as Clone enumerates them
    cloneNodes_.clear();
    cloneMap_.entries.clear();
    cloneNodes_.push_back({&original, -1, &a});
    for (std::size_t i = 0; i < cloneNodes_.size(); ++i) {
        const Actor* s = cloneNodes_[i].src;
        const Actor* d = cloneNodes_[i].copy;
        for (std::size_t k = 0; k < s->transform_.children_.size(); ++k)
            cloneNodes_.push_back(
                {s->transform_.children_[k]->actor_, static_cast<int>(i), d->transform_.children_[k]->actor_});
    }
    for (const auto& n : cloneNodes_) {
        // Unlike Clone, no ids are reserved: the copy already got fresh ones from Rekey or from
        // its parked Clone, so references are mapped to those.
        cloneMap_.entries.emplace_back(n.src->Id().Packed(), n.copy->Id());
        for (std::size_t k = 0; k < n.src->components_.size(); ++k)
            cloneMap_.entries.emplace_back(n.src->components_[k]->Id().Packed(), n.copy->components_[k]->Id());
    }
    std::sort(cloneMap_.entries.begin(), cloneMap_.entries.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    const std::int32_t space = parent ? parent->actor_->space_ : sceneSpace_;
    {
        RemapScope scope(cloneMap_);
        for (const auto& n : cloneNodes_) {
            const Actor& s = *n.src;
            Actor& d = *n.copy;
            d.name_ = s.name_;
            d.tag_ = s.tag_;
            d.layer_ = s.layer_;
            d.activeSelf_ = s.activeSelf_;
            d.transform_.localPos_ = s.transform_.localPos_;
            d.transform_.localRot_ = s.transform_.localRot_;
            d.transform_.localScale_ = s.transform_.localScale_;
            // A new serial makes the copy count as newly created in Digest's ordering.
            d.serial_ = ++actorSerial_;
            d.space_ = space;
            d.parked_ = false;
            // Pairs with the increment in Rekey or in a parked Clone, once per actor in the tree.
            --parkedCount_;
            for (std::size_t k = 0; k < d.components_.size(); ++k) {
                Component* c = d.components_[k];
                // The id is read before Recopy and bound again after it, so the component keeps
                // the id that the remap table gives out for it.
                const ObjectId id = c->Id();
                StoreOf(c->kind_)->Recopy(c, *s.components_[k]);
                ObjectTable::Bind(id, *c);
            }
        }
    }
    // Cleared before RefreshActive, which would otherwise leave the copy inactive.
    a.templateRoot_ = false;
    Transform& rt = a.transform_;
    // An idle copy waits as a root. It leaves roots_ only when it gets a parent.
    if (parent) {
        RemoveRoot(a);
        rt.parent_ = parent;
        parent->AddChild(&rt);
    }
    // Set after parenting, because the pose given is in world space.
    rt.SetPositionAndRotation(pos, rot);
    rt.MarkDirty();
    RefreshActive(a);
    return true;
}

// Takes the most recently parked copy, or makes a new one when none fits. Position and rotation
// are world values even with a parent. Only new copies need returnPool_ set, as reused ones still
// carry it.
Actor* World::Spawn(const Actor& original, Vec3 position, Quat rotation, Transform* parent) {
    if (detail::g_cloneRemap) {
        log::Error("Spawn called while copying '", original.Name(), "'; ignored");
        return nullptr;
    }
    const std::int32_t pool = PoolOf(original);
    std::vector<Actor*>& idle = pools_[static_cast<std::size_t>(pool)].idle;
    while (!idle.empty()) {
        Actor* a = idle.back();
        idle.pop_back();
        if (Reuse(*a, original, parent, position, rotation)) return a;
        FreeActorTree(*a); // the original changed shape since
    }
    Actor* a = Clone(original, parent, true, &position, &rotation);
    if (a) a->returnPool_ = pool;
    return a;
}

// Adds `count` copies to those already idle, up to kMaxIdleCopies; calling it twice with 10 leaves
// 20. The copies run no hooks until they are spawned.
void World::Prewarm(const Actor& original, std::size_t count) {
    const std::int32_t pool = PoolOf(original);
    for (std::size_t i = 0; i < count && pools_[static_cast<std::size_t>(pool)].idle.size() < kMaxIdleCopies; ++i) {
        Actor* a = Clone(original, nullptr, false, nullptr, nullptr, true);
        if (!a) return;
        a->returnPool_ = pool;
        pools_[static_cast<std::size_t>(pool)].idle.push_back(a);
    }
}

std::size_t World::IdleCopies(const Actor& original) const {
    return original.ownPool_ < 0 ? 0 : pools_[static_cast<std::size_t>(original.ownPool_)].idle.size();
}

// ---------------------------------------------------------------- finding

namespace {
template <class Pred>
Actor* FindIn(Actor& a, Pred& pred) {
    if (!a.ActiveInHierarchy()) return nullptr;
    if (!a.IsDestroying() && pred(a)) return &a;
    for (Transform* c : a.GetTransform().Children())
        if (Actor* f = FindIn(c->GetActor(), pred)) return f;
    return nullptr;
}
} // namespace

// With duplicate names the first match in roots_ order wins, and that order shifts when roots are
// removed.
Actor* World::FindActor(std::string_view name) const {
    auto pred = [&](const Actor& a) { return a.Name() == name; };
    for (Actor* r : roots_)
        if (Actor* f = FindIn(*r, pred)) return f;
    return nullptr;
}

Actor* World::FindWithTag(std::string_view tag) const {
    auto pred = [&](const Actor& a) { return a.Tag() == tag; };
    for (Actor* r : roots_)
        if (Actor* f = FindIn(*r, pred)) return f;
    return nullptr;
}

// Appends to `out` without clearing it. The stack is taken from the end, so results are not in
// hierarchy order.
void World::FindAllWithTag(std::string_view tag, std::vector<Actor*>& out) const {
    std::vector<Actor*> stack(roots_.begin(), roots_.end());
    while (!stack.empty()) {
        Actor* a = stack.back();
        stack.pop_back();
        if (!a->ActiveInHierarchy()) continue;
        if (!a->IsDestroying() && a->Tag() == tag) out.push_back(a);
        for (Transform* c : a->GetTransform().Children()) stack.push_back(&c->GetActor());
    }
}

// ---------------------------------------------------------------- delayed calls

void World::ScheduleInvoke(Component& c, std::string_view op, double delay, double period) {
    const OpEntry* e = Ops::Find(c, op);
    if (!e) {
        log::Error("Invoke: ", StoreOf(c.Kind())->KindName(), " has no operation '", op, "'");
        return;
    }
    if (c.destroying_) return;
    // The sequence number keeps calls with the same due time in the order they were scheduled.
    delayed_.push_back({c.Id(), e, time_.GameTime + std::max(0.0, delay), period, ++invokeSeq_});
}

void World::CancelInvokes(const Component& c, std::string_view op, bool all) {
    // Clears the op instead of erasing the entry, because RunDelayedCalls may be holding indices
    // into this list.
    for (auto& d : delayed_)
        if (d.target == c.Id() && d.op && (all || d.op->name == op)) d.op = nullptr;
}

bool World::HasInvoke(const Component& c, std::string_view op, bool any) const {
    for (const auto& d : delayed_)
        if (d.target == c.Id() && d.op && (any || d.op->name == op)) return true;
    return false;
}

// Runs what is due by the current game time, earliest first. A call scheduled from within this
// pass waits for the next frame, even with no delay, as the due list is already fixed.
void World::RunDelayedCalls() {
    const double now = time_.GameTime;
    // timed destroys first: they are due at the same clock
    for (std::size_t i = 0; i < timedDestroys_.size();) {
        if (timedDestroys_[i].due <= now) {
            TimedDestroy t = timedDestroys_[i];
            // The last entry fills the gap and `i` stays put, so the moved entry is checked next.
            timedDestroys_[i] = timedDestroys_.back();
            timedDestroys_.pop_back();
            Object* o = ObjectTable::Lookup(t.id);
            if (o && t.isActor) Destroy(static_cast<Actor*>(o));
            else if (o) Destroy(static_cast<Component*>(o));
        } else {
            ++i;
        }
    }
    dueScratch_.clear();
    // Indices stay valid through the calls: scheduling only appends, cancelling only clears the
    // op, and erasing waits until the end.
    for (std::size_t i = 0; i < delayed_.size(); ++i)
        if (delayed_[i].op && delayed_[i].due <= now) dueScratch_.push_back(i);
    std::sort(dueScratch_.begin(), dueScratch_.end(), [&](std::size_t a, std::size_t b) {
        const auto& x = delayed_[a];
        const auto& y = delayed_[b];
        return x.due != y.due ? x.due < y.due : x.seq < y.seq;
    });
    for (std::size_t idx : dueScratch_) {
        // copy: the call may schedule more and move the vector
        DelayedCall d = delayed_[idx];
        if (!d.op) continue; // cancelled by an earlier call this frame
        Object* o = ObjectTable::Lookup(d.target);
        if (!o) {
            delayed_[idx].op = nullptr;
            continue;
        }
        auto* c = static_cast<Component*>(o);
        // The entry is rescheduled or cleared before the call, so an operation can cancel its own
        // repetition, and HasInvoke already reports what is left.
        if (d.period >= 0) {
            delayed_[idx].due = d.due + std::max(d.period, 1e-6);
            // A repeat that has fallen behind runs once per frame and skips the missed turns. Due
            // at 1.0 with period 0.1 and now 1.35: 1.1 has passed, so the next is 1.45. The 1e-6
            // floor keeps a period of 0 moving forward.
            if (delayed_[idx].due <= now) delayed_[idx].due = now + std::max(d.period, 1e-6);
        } else {
            delayed_[idx].op = nullptr;
        }
        // Also skips a component whose timed destroy fell due at the top of this pass.
        if (c->destroying_) continue;
        d.op->call(*c, OpArg{});
    }
    std::erase_if(delayed_, [](const DelayedCall& d) { return d.op == nullptr; });
}

// ---------------------------------------------------------------- routines

namespace {
// Follows the chain of awaited routines to the deepest one not yet finished, which is the one that
// can be resumed.
Routine::Handle Innermost(Routine::Handle h) {
    while (h.promise().child && !h.promise().child.done()) h = h.promise().child;
    return h;
}
} // namespace

bool World::ResumeRoutine(RoutineSlot& s) {
    // Runs the innermost awaited routine if its wait is over. Returns false when the routine has ended.
    Routine::Handle h = Innermost(s.top);
    auto& p = h.promise();
    bool ready = false;
    switch (p.wait) {
    case WaitKind::None:
    case WaitKind::Frame: ready = true; break;
    case WaitKind::GameSeconds: ready = time_.GameTime >= p.until; break;
    case WaitKind::RealSeconds: ready = time_.RealTime >= p.until; break;
    case WaitKind::Until: ready = !p.pred || p.pred(); break;
    case WaitKind::Child: ready = !p.child || p.child.done(); break;
    }
    if (ready) {
        if (p.child && p.child.done()) {
            p.child.destroy();
            p.child = {};
        }
        // Cleared before resuming, because the routine sets its next wait while it runs.
        p.wait = WaitKind::None;
        p.pred = nullptr;
        // While this is above zero, StopRoutines and StartRoutine do not erase slots, and
        // StopRoutines destroys no frames, since a frame may be the one executing.
        ++routineDepth_;
        h.resume();
        --routineDepth_;
    }
    // tidy finished children, make new waits absolute
    for (;;) {
        Routine::Handle in = s.top;
        while (in.promise().child) {
            auto& ip = in.promise();
            if (ip.child.done()) {
                // child ended: its parent was resumed through the final awaiter already
                ip.child.destroy();
                ip.child = {};
                break;
            }
            in = ip.child;
        }
        if (!in.promise().child) break;
    }
    for (Routine::Handle in = s.top;; in = in.promise().child) {
        auto& ip = in.promise();
        // A new timed wait holds a length in `until`; adding the matching clock turns it into a
        // moment, once. A wait of 2 game seconds begun at 10 becomes 12.
        if (ip.durationPending) {
            ip.durationPending = false;
            ip.until += ip.wait == WaitKind::RealSeconds ? time_.RealTime : time_.GameTime;
        }
        if (!ip.child) break;
    }
    return !s.top.done();
}

// Takes ownership of the routine and runs it at once up to its first wait. Returns 0 if it is
// empty or the owner is inactive or being destroyed. The id returned may belong to a routine that
// has already finished.
RoutineId World::StartRoutine(Component& owner, Routine r) {
    Routine::Handle h = r.Release();
    if (!h) return 0;
    if (!owner.GetActor().ActiveInHierarchy() || owner.destroying_) {
        log::Warn("routine not started: '", owner.Name(), "' is inactive");
        h.destroy();
        return 0;
    }
    RoutineSlot slot{owner.Id(), h, ++lastRoutineId_, false};
    ++owner.routineCount_;
    routines_.push_back(slot);
    const std::size_t index = routines_.size() - 1;
    // The routine may start others and make routines_ reallocate, so it runs from a copy and its
    // slot is found again by id.
    RoutineSlot copy = routines_[index];
    const bool alive = ResumeRoutine(copy);
    // the slot may have moved or been stopped while the routine ran
    for (auto& s : routines_) {
        if (s.id != slot.id) continue;
        if (!alive || s.stopped) {
            // If the routine was stopped while running, StopRoutine or StopRoutines has lowered
            // the owner's count already.
            if (!s.stopped) {
                s.stopped = true;
                if (Object* o = ObjectTable::Lookup(s.owner)) --static_cast<Component*>(o)->routineCount_;
            }
            if (s.top) {
                s.top.destroy();
                s.top = {};
            }
        }
        break;
    }
    // Inside another routine the emptied slot stays, because RunRoutines may be walking routines_
    // by index; it erases the slot itself at the end.
    if (routineDepth_ == 0) std::erase_if(routines_, [](const RoutineSlot& s) { return !s.top; });
    return slot.id;
}

// Only marks the slot, so a routine may stop itself; RunRoutines or StartRoutine destroys the
// frame later. An id belonging to another component is ignored.
void World::StopRoutine(Component& owner, RoutineId id) {
    for (auto& s : routines_) {
        if (s.id == id && s.owner == owner.Id() && !s.stopped) {
            s.stopped = true;
            --owner.routineCount_;
        }
    }
}

void World::StopRoutines(Component& owner) {
    for (auto& s : routines_) {
        if (s.owner == owner.Id() && !s.stopped) {
            s.stopped = true;
            --owner.routineCount_;
        }
    }
    // Outside any routine the frames can go at once; otherwise they wait for RunRoutines to
    // finish.
    if (routineDepth_ == 0) {
        for (auto& s : routines_) {
            if (s.stopped && s.top) {
                s.top.destroy();
                s.top = {};
            }
        }
        std::erase_if(routines_, [](const RoutineSlot& s) { return !s.top; });
    }
}

void World::RunRoutines() {
    // The count is fixed up front. Routines started during this pass have already had their first
    // run in StartRoutine and continue next frame.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (routines_[i].stopped || !routines_[i].top) continue;
        Object* o = ObjectTable::Lookup(routines_[i].owner);
        auto* c = static_cast<Component*>(o);
        if (!c || c->destroying_ || !c->GetActor().ActiveInHierarchy()) {
            routines_[i].stopped = true;
            if (c) --c->routineCount_;
            continue;
        }
        RoutineSlot s = routines_[i];
        ++routineDepth_;
        const bool alive = ResumeRoutine(s);
        --routineDepth_;
        // The slot is read again by index, since the routine may have been stopped or the vector
        // moved while it ran. The stopped flag keeps the owner's count from dropping twice.
        if (!alive && !routines_[i].stopped) {
            routines_[i].stopped = true;
            if (Object* oo = ObjectTable::Lookup(routines_[i].owner)) --static_cast<Component*>(oo)->routineCount_;
        }
    }
    for (auto& s : routines_) {
        if (s.stopped && s.top) {
            s.top.destroy();
            s.top = {};
        }
    }
    std::erase_if(routines_, [](const RoutineSlot& s) { return !s.top; });
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(std::string name, SceneDef def) { scenes_[std::move(name)] = std::move(def); }

bool World::HasScene(std::string_view name) const { return scenes_.count(std::string(name)) > 0; }

std::vector<std::string> World::SceneNames() const {
    std::vector<std::string> names;
    for (const auto& [n, d] : scenes_) names.push_back(n);
    std::sort(names.begin(), names.end());
    return names;
}

// Only records the name; ProcessSceneLoad does the work at the end of the frame. A later request
// in the same frame replaces an earlier one.
void World::LoadScene(std::string name) {
    pendingScene_ = std::move(name);
    hasPendingScene_ = true;
}

// Preparation runs a step per frame from ProcessSceneLoad, which reports through the returned
// object. An unregistered name is logged here and later marked done without a load.
std::shared_ptr<SceneLoad> World::LoadSceneAsync(std::string name) {
    auto op = std::make_shared<SceneLoad>();
    op->name_ = std::move(name);
    if (!HasScene(op->name_)) log::Error("scene '", op->name_, "' is not registered");
    asyncLoad_ = op;
    return op;
}

// Destroys the roots that belong to the current scene and runs their hooks right away, so they
// finish before the next scene is built. Persistent actors and parked copies are in another space
// and stay.
void World::UnloadScene() {
    std::vector<Actor*> doomed;
    for (Actor* r : roots_)
        if (r->space_ == sceneSpace_) doomed.push_back(r);
    for (Actor* a : doomed) Destroy(a);
    ProcessDestroys();
}

// An unregistered name leaves the current scene as it is. The new space number is set after the
// unload and before the build, so that actors made by the builder belong to the new scene.
bool World::LoadSceneNow(const std::string& name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) {
        log::Error("scene '", name, "' is not registered");
        return false;
    }
    UnloadScene();
    sceneSpace_ = ++sceneSerial_;
    activeScene_ = name;
    SceneDef def = it->second; // the builder may register scenes
    if (def.build) def.build(*this);
    SceneLoaded(activeScene_);
    return true;
}

void World::ProcessSceneLoad() {
    if (asyncLoad_) {
        // This local pointer keeps the operation and its name alive after asyncLoad_ is reset.
        auto op = asyncLoad_;
        auto it = scenes_.find(op->name_);
        if (it == scenes_.end()) {
            asyncLoad_.reset();
            op->done_ = true;
        } else if (!op->prepared_) {
            const auto& steps = it->second.prepare;
            if (op->stepsDone_ < steps.size()) {
                // One step per frame, called from a copy in case it replaces the scene's
                // definition.
                auto step = steps[op->stepsDone_];
                step();
                ++op->stepsDone_;
            }
            op->prepared_ = op->stepsDone_ >= steps.size();
            // Preparation fills the first 0.9: three steps report 0.3, 0.6 and 0.9. The rest comes
            // with activation, a later frame at the earliest, once AllowActivation is set.
            op->progress_ = steps.empty() ? 0.9f : 0.9f * static_cast<float>(op->stepsDone_) / steps.size();
        } else if (op->AllowActivation) {
            // Reset before the load so that a new async request made by the scene's builder is not
            // lost.
            asyncLoad_.reset();
            LoadSceneNow(op->name_);
            op->progress_ = 1.0f;
            op->done_ = true;
        }
    }
    if (hasPendingScene_) {
        // Cleared first for the same reason: a LoadScene call from the builder stays pending for
        // the next frame.
        hasPendingScene_ = false;
        std::string name = std::move(pendingScene_);
        LoadSceneNow(name);
    }
}

// ---------------------------------------------------------------- the frame

void World::AddSystem(Phase phase, System* system) { systems_.emplace_back(phase, system); }

// Drops the system from every phase it was added to.
void World::RemoveSystem(System* system) {
    std::erase_if(systems_, [&](const auto& p) { return p.second == system; });
}

void World::RunSystems(Phase phase) {
    for (std::size_t i = 0; i < systems_.size(); ++i)
        if (systems_[i].first == phase) systems_[i].second->Run(phase, *this);
}

void World::SetFocus(bool hasFocus) {
    focus_ = hasFocus;
    for (auto& s : stores_)
        if (s && s->hasFocus) s->RunFocus(hasFocus);
}

// Brings stores added since the last frame into the update order, sorted by `order` and then by
// kind. Doing it at the start of Step keeps updateOrder_ still while it is being walked, so a new
// store begins updating next frame.
void World::MergeNewStores() {
    if (newStores_.empty()) return;
    for (StoreBase* s : newStores_)
        if (s->hasUpdate || s->hasLateUpdate) updateOrder_.push_back(s);
    newStores_.clear();
    std::stable_sort(updateOrder_.begin(), updateOrder_.end(), [](const StoreBase* a, const StoreBase* b) {
        return a->order != b->order ? a->order < b->order : a->kind < b->kind;
    });
}

void World::RunStarts() {
    // A Start may queue more components, and those are started in this same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Object* o = ObjectTable::Lookup(startQueue_[i]);
        if (!o) continue;
        auto* c = static_cast<Component*>(o);
        // Cleared even when the component does not start now, so that it can be queued again
        // later.
        c->startQueued_ = false;
        if (c->live_ && !c->started_ && !c->destroying_) {
            c->started_ = true;
            c->UpdateRunnable();
            c->Start();
        }
    }
    startQueue_.clear();
}

// Advances the world by one frame. A negative delta counts as 0.
void World::Step(double realDelta) {
    g_current = this;
    if (realDelta < 0) realDelta = 0;
    MergeNewStores();
    time_.UnscaledDeltaTime = realDelta;
    time_.RealTime += realDelta;
    // The cap applies before the scale: a real delta of 0.5 with a maximum of 0.1 and a scale of 2
    // gives 0.2. RealTime and UnscaledDeltaTime take the uncapped value.
    const double dt = std::min(realDelta, time_.MaximumDeltaTime) * std::max(0.0, time_.TimeScale);
    time_.DeltaTime = dt;
    time_.GameTime += dt;
    ++time_.FrameCount;

    RunSystems(Phase::Input);

    fixedAccumulator_ += dt;
    int steps = 0;
    constexpr int kMaxFixedSteps = 8;
    // Runs as many whole fixed steps as have built up and carries the rest over: 0.05 with a step
    // of 0.02 gives two steps and leaves 0.01. The small tolerance keeps rounding from delaying a
    // step that is due.
    while (fixedAccumulator_ + 1e-9 >= time_.FixedDeltaTime && steps < kMaxFixedSteps) {
        fixedAccumulator_ -= time_.FixedDeltaTime;
        time_.FixedTime += time_.FixedDeltaTime;
        time_.InFixedStep = true;
        RunSystems(Phase::FixedStep);
        time_.InFixedStep = false;
        ++steps;
    }
    // After a full eight steps at most one step's worth is carried over, so a slow frame does not
    // pile work onto the next ones. The dropped time leaves FixedTime behind GameTime.
    if (steps == kMaxFixedSteps) fixedAccumulator_ = std::min(fixedAccumulator_, time_.FixedDeltaTime);

    // Before the updates, so that a queued component has its Start before its first update.
    RunStarts();
    for (std::size_t i = 0; i < updateOrder_.size(); ++i)
        if (updateOrder_[i]->hasUpdate) updateOrder_[i]->RunUpdate();
    RunDelayedCalls();
    RunRoutines();
    RunSystems(Phase::Animation);
    for (std::size_t i = 0; i < updateOrder_.size(); ++i)
        if (updateOrder_[i]->hasLateUpdate) updateOrder_[i]->RunLateUpdate();
    RunSystems(Phase::Render);
    // After the render phase, so objects destroyed this frame stay in memory until everything
    // above has run.
    ProcessDestroys();
    ProcessSceneLoad();
    RunSystems(Phase::EndOfFrame);
}

// ---------------------------------------------------------------- digest

void World::DigestActor(Hasher& h, const Actor& a) const {
    h.Add(a.Name()).Add(a.ActiveSelf()).Add(a.ActiveInHierarchy()).Add(a.Tag()).Add(a.Layer());
    const Transform& t = a.GetTransform();
    h.Add(t.LocalPosition()).Add(t.LocalRotation()).Add(t.LocalScale());
    h.Add(static_cast<std::uint64_t>(a.Components().size()));
    for (const Component* c : a.Components()) {
        h.Add(c->IsEnabled());
        c->Digest(h);
    }
    h.Add(static_cast<std::uint64_t>(t.Children().size()));
    for (const Transform* c : t.Children()) DigestActor(h, c->GetActor());
}

std::uint64_t World::Digest() const {
    // roots in creation order so the digest does not depend on storage order
    std::vector<const Actor*> roots;
    // Templates are left out; they are sources for copies, not part of the scene's visible state.
    for (const Actor* r : roots_)
        if (!r->IsTemplate()) roots.push_back(r);
    std::sort(roots.begin(), roots.end(), [](const Actor* a, const Actor* b) { return a->serial_ < b->serial_; });
    Hasher h;
    h.Add(activeScene_);
    for (const Actor* r : roots) DigestActor(h, *r);
    return h.Value();
}

} // namespace engine
