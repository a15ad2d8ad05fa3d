/*
 * Keeps a 2D collision scene in step with the actors' transforms, and turns its contacts and query
 * hits back into colliders and callbacks. Enabled colliders register and get a proxy in the scene;
 * from then on Refresh copies changes of transform, layer, shape and body into it. The fixed step
 * moves the bodies, syncs the colliders, finds contacts and then delivers them, in that order, so
 * listeners hear about the poses just reached. Queries sync at most once per frame before asking
 * the scene. The collider, watch and local shape lists share one index per collider and must
 * change together.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"

namespace engine {
namespace {

// The low 32 bits become the first field and the high 32 bits the second: 0x0000000200000005 gives
// {5, 2}. Refresh hands the scene ids packed by Packed(), so the two layouts have to agree.
ObjectId Unpack(std::uint64_t v) {
    return {static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32)};
}

// The cast is unchecked. It holds because Refresh gives the scene nothing but collider ids as
// users. Callers must expect null for an id that no longer resolves.
Collider2D* ColliderOf(std::uint64_t user) {
    return static_cast<Collider2D*>(ObjectTable::Lookup(Unpack(user)));
}

// Installed as the scene's query filter, so a hit that reaches ToHit has a collider that still
// resolves. Contacts bypass this filter, which is why Deliver makes its own checks.
bool AcceptInQueries(std::uint64_t user) {
    Collider2D* c = ColliderOf(user);
    return c && !c->IsDestroying();
}

Vec2 BodyVelocity(Collider2D& c) {
    Rigidbody2D* b = c.AttachedRigidbody();
    return b ? b->velocity : Vec2{};
}

// A local shape placed by a world pose; `offset` is its center's from the position.
Shape2D PlaceBy(Shape2D s, Vec3 pos, Quat rot, Vec3 scale, Vec3& offset) {
    // Sizes use the absolute scale while the center keeps its sign, so mirroring moves a shape
    // without turning it inside out. Scale (-2, 1) with center (1, 0) and half (0.5, 0.5) gives,
    // unrotated, offset (-2, 0) and half (1, 0.5).
    const float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
    offset = rot * Scale(scale, Vec3{s.center});
    s.center = (pos + offset).xy();
    if (s.kind == ShapeKind::Circle) {
        // A circle stays a circle under uneven scale by taking the larger factor: radius 1 at
        // scale (2, 3) becomes 3.
        s.radius *= std::max(sx, sy);
    } else {
        s.half = {s.half.x * sx, s.half.y * sy};
        const Vec2 right = (rot * Vec3::Right()).xy();
        // A rotation that turns the right vector almost fully out of the plane leaves nothing to
        // normalise, so the axis falls back to (1, 0).
        s.axis = right.SqrLength() > 1e-12f ? right.Normalized() : Vec2{1, 0};
    }
    return s;
}

} // namespace

// ---------------------------------------------------------------- components

Collider2D::Collider2D(const Collider2D& o)
    : Component(o)
    , offset_(o.offset_)
    , trigger_(o.trigger_) {}

Collider2D& Collider2D::operator=(const Collider2D& o) {
    // the settings; registration starts over as in a new copy
    if (physics_) physics_->Unregister(*this);
    Component::operator=(o);
    offset_ = o.offset_;
    trigger_ = o.trigger_;
    proxy_ = kNoProxy;
    // Unregister needs the old index and proxy, so these are reset only after it has run.
    index_ = 0;
    return *this;
}

Collider2D::~Collider2D() {
    if (physics_) physics_->Unregister(*this);
}

void Collider2D::SetOffset(Vec2 o) {
    offset_ = o;
    MarkShapeDirty();
}

void Collider2D::SetTrigger(bool t) {
    trigger_ = t;
    if (physics_) physics_->scene_.SetTrigger(proxy_, t);
}

void Collider2D::MarkShapeDirty() {
    if (!physics_) return; // registering reads the shape anew
    physics_->locals_[index_] = LocalShape();
    // The transform's version has not changed, so without this flag Refresh would see nothing to
    // do. It also keeps Refresh off the move-only path, which would ignore the new local shape.
    physics_->watched_[index_].dirty = true;
    physics_->Refresh(index_);
}

Rigidbody2D* Collider2D::AttachedRigidbody() const {
    return GetActor().GetComponentInParent<Rigidbody2D>();
}

Shape2D Collider2D::WorldShape() const {
    return Placed(LocalShape(), GetTransform());
}

Shape2D Collider2D::Placed(Shape2D s, const Transform& t) {
    Vec3 offset;
    return PlaceBy(s, t.Position(), t.Rotation(), t.LossyScale(), offset);
}

void Collider2D::Enabled() {
    Physics2D::Of(GetWorld()).Register(*this);
}

void Collider2D::Disabled() {
    if (physics_) physics_->Unregister(*this);
}

Rigidbody2D::Rigidbody2D(const Rigidbody2D& o)
    : Component(o)
    , velocity(o.velocity)
    , angularVelocity(o.angularVelocity)
    , simulated(o.simulated) {}

Rigidbody2D& Rigidbody2D::operator=(const Rigidbody2D& o) {
    if (physics_) physics_->Unregister(*this);
    Component::operator=(o);
    velocity = o.velocity;
    angularVelocity = o.angularVelocity;
    simulated = o.simulated;
    index_ = 0;
    return *this;
}

Rigidbody2D::~Rigidbody2D() {
    if (physics_) physics_->Unregister(*this);
}

void Rigidbody2D::Enabled() {
    Physics2D::Of(GetWorld()).Register(*this);
}

void Rigidbody2D::Disabled() {
    if (physics_) physics_->Unregister(*this);
}

// ---------------------------------------------------------------- the world's collision

namespace {
// The last world asked for and its collision: every bullet asks each frame, and finding a world's service
// is a search. Cleared when that collision goes, so a new world at the same address is looked up again.
thread_local const World* t_lastWorld = nullptr;
thread_local Physics2D* t_lastPhysics = nullptr;
} // namespace

Physics2D& Physics2D::Of(World& world) {
    // A hit skips the service lookup. The destructor clears both cached pointers together, so they
    // are either both set or both null.
    if (t_lastWorld == &world) return *t_lastPhysics;
    Physics2D& p = world.Service<Physics2D>();
    t_lastWorld = &world;
    t_lastPhysics = &p;
    return p;
}

Physics2D::Physics2D(World& world)
    : world_(world) {
    scene_.SetQueryFilter(&AcceptInQueries);
    world_.AddSystem(Phase::FixedStep, this);
}

Physics2D::~Physics2D() {
    if (t_lastPhysics == this) {
        t_lastWorld = nullptr;
        t_lastPhysics = nullptr;
    }
    world_.RemoveSystem(this);
    // Colliders can outlive this object. Their destructors and setters test physics_, so it has to
    // be null before the lists go.
    for (Collider2D* c : colliders_) {
        c->physics_ = nullptr;
        c->proxy_ = kNoProxy;
    }
    for (Rigidbody2D* b : bodies_)
        b->physics_ = nullptr;
}

void Physics2D::SetGrid(const GridSpec& spec) {
    scene_.SetGrid(spec);
}

void Physics2D::Register(Collider2D& c) {
    if (c.physics_ == this) return;
    c.physics_ = this;
    c.index_ = static_cast<std::uint32_t>(colliders_.size());
    c.proxy_ = kNoProxy;
    colliders_.push_back(&c);
    // No proxy, layer -1 and the dirty flag make the Refresh below take its adding branch. The
    // local shape must be in locals_ first, because Refresh reads it by the same index.
    watched_.push_back({&c.GetActor(), 0, -1, 0, kNoProxy, true, {}, {}, {}});
    locals_.push_back(c.LocalShape());
    Refresh(c.index_);
}

void Physics2D::Unregister(Collider2D& c) {
    if (c.physics_ != this) return;
    // Removed while proxy_ still names the shape. The scene reports Exit for its open pairs at the
    // next FindContacts.
    scene_.Remove(c.proxy_);
    // Swap with the last entry, in all three lists alike. With three colliders, removing index 0
    // moves entry 2 into slot 0 and sets its index_ to 0. If c is itself the last, the copies
    // change nothing. Order in the lists is therefore not stable.
    Collider2D* last = colliders_.back();
    colliders_[c.index_] = last;
    watched_[c.index_] = watched_.back();
    locals_[c.index_] = locals_.back();
    last->index_ = c.index_;
    colliders_.pop_back();
    watched_.pop_back();
    locals_.pop_back();
    c.physics_ = nullptr;
    c.proxy_ = kNoProxy;
}

void Physics2D::Register(Rigidbody2D& b) {
    if (b.physics_ == this) return;
    b.physics_ = this;
    b.index_ = static_cast<std::uint32_t>(bodies_.size());
    bodies_.push_back(&b);
    // Only marks the colliders below as dirty; their group is worked out again at the next sync.
    RegroupBelow(b.GetActor());
}

void Physics2D::RegroupBelow(Actor& actor) {
    // only the body's own hierarchy can change group: a spawn costs its own colliders, not everyone's
    for (Component* c : actor.Components()) {
        const KindId k = c->Kind();
        // The answer is cached per kind, so the dynamic_cast runs once for each kind met. This
        // relies on all components of one kind having the same C++ type. New slots start at -1,
        // meaning not asked yet.
        if (k >= colliderKinds_.size()) colliderKinds_.resize(k + 1, -1);
        if (colliderKinds_[k] < 0) colliderKinds_[k] = dynamic_cast<const Collider2D*>(c) ? 1 : 0;
        if (colliderKinds_[k] == 1) {
            auto* col = static_cast<Collider2D*>(c);
            if (col->physics_ == this) watched_[col->index_].dirty = true;
        }
    }
    for (Transform* t : actor.GetTransform().Children())
        RegroupBelow(t->GetActor());
}

void Physics2D::Unregister(Rigidbody2D& b) {
    if (b.physics_ != this) return;
    Rigidbody2D* last = bodies_.back();
    // Same swap with the last entry as for colliders; bodies have just this one list.
    bodies_[b.index_] = last;
    last->index_ = b.index_;
    bodies_.pop_back();
    b.physics_ = nullptr;
    // colliders of an actor being destroyed go with it; a body removed on its own leaves them to regroup
    if (!b.GetActor().IsDestroying()) RegroupBelow(b.GetActor());
}

// Brings one collider's proxy up to date by the cheapest path: add it, replace its shape, or only
// move it. Shape, layer and group are checked separately, since each can change without the
// others. What was seen is stored at the end, so the comparisons above use the previous state.
void Physics2D::Refresh(std::uint32_t index) {
    Watched& w = watched_[index];
    const Transform& t = w.actor->GetTransform();
    const std::uint32_t version = t.Version();
    const int layer = w.actor->Layer();
    const bool moved = version != w.version;
    const bool added = w.proxy == kNoProxy; // a new proxy starts without a group
    if (added || moved || w.dirty) {
        const Vec3 pos = t.Position();
        const Quat rot = t.Rotation();
        const Vec3 scale = t.LossyScale();
        // With rotation and scale bit for bit the same, the center's offset is still valid. Local
        // center (1, 0) at scale 2 and no rotation has offset (2, 0), so moving to (5, 0) puts the
        // center at (7, 0) with no rotation or scaling done again.
        if (!added && !w.dirty && SameBits(rot, w.rot) && SameBits(scale, w.scale)) {
            // only moved: the same shape, carried along
            scene_.MoveShape(w.proxy, pos.xy() + w.offset);
        } else {
            Vec3 offset;
            const Shape2D placed = PlaceBy(locals_[index], pos, rot, scale, offset);
            w.offset = offset.xy();
            w.rot = rot;
            w.scale = scale;
            if (added) {
                Collider2D& c = *colliders_[index];
                // The id is kept twice: in the watch entry for the sync pass, and in the collider
                // for SetTrigger and Unregister.
                w.proxy = c.proxy_ = scene_.Add(placed, layer, c.trigger_, c.Id().Packed());
            } else {
                scene_.SetShape(w.proxy, placed);
            }
        }
    }
    // A new proxy already got its layer from Add.
    if (!added && layer != w.layer) scene_.SetLayer(w.proxy, layer);
    // only another parent can put the collider under another body (bodies coming and going mark it dirty)
    if (added || w.dirty || t.HierarchyVersion() != w.hierarchy) {
        const Rigidbody2D* body = colliders_[index]->AttachedRigidbody();
        // Group 0 means no body, so the body's index is shifted by one: index 4 becomes group 5.
        // Colliders of one body thus share a nonzero group and make no contacts with each other.
        scene_.SetGroup(w.proxy, body ? body->Id().index + 1 : 0);
    }
    w.version = version;
    w.hierarchy = t.HierarchyVersion();
    w.layer = layer;
    w.dirty = false;
}

void Physics2D::SyncTransforms() {
    // one pass over a compact list and each collider's actor; the collider itself only when it changed.
    // The actors and shapes are all over memory: ask for those a few entries ahead while these are read.
    constexpr std::uint32_t kAhead = 8;
    const std::uint32_t n = static_cast<std::uint32_t>(watched_.size());
    for (std::uint32_t i = 0; i < n; ++i) {
        // The last eight entries have nothing that far ahead, so they skip the prefetch rather
        // than read past the list.
        if (i + kAhead < n) {
            const Watched& next = watched_[i + kAhead];
            // an actor's first two lines hold its layer and its transform's version and world pose
            const char* a = reinterpret_cast<const char*>(next.actor);
            __builtin_prefetch(a);
            __builtin_prefetch(a + 64);
            scene_.Prefetch(next.proxy);
        }
        const Watched& w = watched_[i];
        if (w.dirty || w.actor->GetTransform().Version() != w.version || w.actor->Layer() != w.layer) Refresh(i);
    }
}

void Physics2D::SyncForQuery() {
    // The initial value is the largest 64-bit number, so the first query syncs. Moves made after
    // this frame's sync stay unseen by queries until the next fixed step, the next frame or an
    // explicit SyncTransforms.
    if (syncedFrame_ == world_.Time().FrameCount) return;
    SyncTransforms();
    syncedFrame_ = world_.Time().FrameCount;
}

void Physics2D::Run(Phase phase, World&) {
    if (phase == Phase::FixedStep) FixedStep();
}

void Physics2D::FixedStep() {
    const float dt = static_cast<float>(world_.Time().FixedDeltaTime);
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody2D& b = *bodies_[i];
        if (!b.simulated) continue;
        Transform& t = b.GetTransform();
        // Moves by velocity times the fixed step: 10 units per second at a step of 0.02 s is 0.2
        // units. A body at rest is not written to at all.
        if (b.velocity != Vec2{}) t.SetPosition(t.Position() + Vec3{b.velocity * dt});
        if (b.angularVelocity != 0) t.Rotate(Vec3::Forward(), b.angularVelocity * dt, true);
    }
    SyncTransforms();
    // Marks the frame as synced, so queries made inside the callbacks below do not sync again.
    syncedFrame_ = world_.Time().FrameCount;
    const auto& found = scene_.FindContacts();
    events_.assign(found.begin(), found.end());
    for (const ContactEvent2D& e : events_)
        Deliver(e);
}

bool Physics2D::IsListener(const Component& c) {
    const KindId k = c.Kind();
    if (k >= listenerKinds_.size()) listenerKinds_.resize(k + 1, -1);
    // Listeners are an interface beside Component, so only a dynamic_cast can tell. The result is
    // kept per kind, as for colliders.
    if (listenerKinds_[k] < 0) listenerKinds_[k] = dynamic_cast<const ContactListener2D*>(&c) ? 1 : 0;
    return listenerKinds_[k] == 1;
}

bool Physics2D::Live(const Collider2D& c) const {
    return c.physics_ == this && c.IsActiveAndEnabled() && !c.IsDestroying();
}

void Physics2D::DeliverToActor(Actor& actor, Collider2D& self, Collider2D& other, ContactPhase phase,
                               bool trigger, const Collision2D* collision) {
    const auto& comps = actor.Components();
    for (std::size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i];
        if (!IsListener(*c) || !c->IsActiveAndEnabled() || c->IsDestroying()) continue;
        // Checked before each listener, because the one before may have disabled or destroyed
        // either collider. Exit still goes through, since a collider that went away is a common
        // reason for it.
        if (phase != ContactPhase::Exit && (!Live(self) || !Live(other))) return;
        auto* l = dynamic_cast<ContactListener2D*>(c);
        if (trigger) {
            switch (phase) {
            case ContactPhase::Enter:
                l->OnTriggerEnter2D(other);
                break;
            case ContactPhase::Stay:
                l->OnTriggerStay2D(other);
                break;
            case ContactPhase::Exit:
                l->OnTriggerExit2D(other);
                break;
            }
        } else {
            switch (phase) {
            case ContactPhase::Enter:
                l->OnCollisionEnter2D(*collision);
                break;
            case ContactPhase::Stay:
                l->OnCollisionStay2D(*collision);
                break;
            case ContactPhase::Exit:
                l->OnCollisionExit2D(*collision);
                break;
            }
        }
    }
}

void Physics2D::Deliver(const ContactEvent2D& e) {
    Collider2D* a = ColliderOf(e.userA);
    Collider2D* b = ColliderOf(e.userB);
    if (!a || !b) return; // one of them is gone for good
    if (e.phase != ContactPhase::Exit && (!Live(*a) || !Live(*b))) return;

    Collision2D ca, cb;
    if (!e.trigger) {
        Vec2 point, normal;
        ContactPoint(a->WorldShape(), b->WorldShape(), point, normal); // normal from a to b
        const Vec2 va = BodyVelocity(*a), vb = BodyVelocity(*b);
        // Each side sees the contact from its own view, so normal and relative velocity flip. With
        // va = (3, 0) and vb = (1, 0), a is given (-2, 0) and b is given (2, 0).
        ca = {b, a, b->AttachedRigidbody(), point, -normal, vb - va};
        cb = {a, b, a->AttachedRigidbody(), point, normal, va - vb};
    }
    // each side: its own actor, then the actor of its body when that is another one
    auto side = [&](Collider2D& self, Collider2D& other, const Collision2D& c) {
        // A collider being destroyed is not told of its own exits, but the other side still is.
        if (e.phase == ContactPhase::Exit && self.IsDestroying()) return;
        Actor& own = self.GetActor();
        Rigidbody2D* body = self.AttachedRigidbody();
        DeliverToActor(own, self, other, e.phase, e.trigger, &c);
        // Without this comparison, a body on the collider's own actor would get every callback
        // twice.
        if (body && &body->GetActor() != &own)
            DeliverToActor(body->GetActor(), self, other, e.phase, e.trigger, &c);
    };
    side(*a, *b, ca);
    // The callbacks of the first side may have ended the contact for the second.
    if (e.phase != ContactPhase::Exit && (!Live(*a) || !Live(*b))) return;
    side(*b, *a, cb);
}

// ---------------------------------------------------------------- queries

RaycastHit2D Physics2D::ToHit(const QueryHit2D& h) const {
    RaycastHit2D r;
    r.collider = ColliderOf(h.user);
    r.point = h.hit.point;
    r.normal = h.hit.normal;
    r.centroid = h.hit.centroid;
    r.distance = h.hit.distance;
    return r;
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 dir, float distance, std::uint32_t mask) {
    // A ray is a circle cast with radius 0, so both share one path.
    return CircleCast(origin, 0, dir, distance, mask);
}

int Physics2D::RaycastAll(Vec2 origin, Vec2 dir, float distance, std::uint32_t mask,
                          std::vector<RaycastHit2D>& out) {
    return CircleCastAll(origin, 0, dir, distance, mask, out);
}

RaycastHit2D Physics2D::CircleCast(Vec2 origin, float radius, Vec2 dir, float distance, std::uint32_t mask) {
    SyncForQuery();
    QueryHit2D h;
    if (!scene_.Cast(origin, dir, distance, radius, mask, h)) return {};
    return ToHit(h);
}

int Physics2D::CircleCastAll(Vec2 origin, float radius, Vec2 dir, float distance, std::uint32_t mask,
                             std::vector<RaycastHit2D>& out) {
    SyncForQuery();
    // Earlier contents are dropped, and the hits keep the scene's order, nearest first.
    out.clear();
    scene_.CastAll(origin, dir, distance, radius, mask, hitScratch_);
    for (const QueryHit2D& h : hitScratch_)
        out.push_back(ToHit(h));
    return static_cast<int>(out.size());
}

int Physics2D::OverlapCircleAll(Vec2 center, float radius, std::uint32_t mask,
                                std::vector<Collider2D*>& out) {
    SyncForQuery();
    out.clear();
    scene_.OverlapCircle(center, radius, mask, proxyScratch_);
    for (ProxyId p : proxyScratch_)
        out.push_back(ColliderOf(scene_.User(p)));
    return static_cast<int>(out.size());
}

Collider2D* Physics2D::OverlapCircle(Vec2 center, float radius, std::uint32_t mask) {
    SyncForQuery();
    scene_.OverlapCircle(center, radius, mask, proxyScratch_);
    // Returns the first shape in the scene's own order, which need not be the nearest, or null
    // when nothing overlaps.
    return proxyScratch_.empty() ? nullptr : ColliderOf(scene_.User(proxyScratch_.front()));
}

} // namespace engine
