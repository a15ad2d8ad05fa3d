#pragma once
// The 2D collision of one World: runs in the fixed step (bodies move, contacts are found and delivered) and
// answers queries. Created on first use; lives as long as its world.
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/CollisionScene2D.h"

namespace engine {

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    Vec2 centroid; // center of the swept circle at the hit
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
    Rigidbody2D* rigidbody() const { return collider ? collider->AttachedRigidbody() : nullptr; }
};

class Physics2D final : public System {
public:
    // The collision of `world`, made (and its fixed step registered) the first time it is asked for.
    static Physics2D& Of(World& world);
    ~Physics2D() override;

    // The grid is sized for the play field; change it before the first colliders for other layouts.
    void SetGrid(const GridSpec& spec);
    LayerMatrix& Layers() { return scene_.Matrix(); }
    void IgnoreLayerCollision(int a, int b, bool ignore = true) { scene_.Matrix().Set(a, b, !ignore); }
    bool GetIgnoreLayerCollision(int a, int b) const { return !scene_.Matrix().Collides(a, b); }

    // Queries see the colliders as they were at the last fixed step or at the first query of this frame,
    // whichever is later; colliders being destroyed are left out.
    RaycastHit2D Raycast(Vec2 origin, Vec2 dir, float distance = INFINITY, std::uint32_t mask = kAllLayers);
    int RaycastAll(Vec2 origin, Vec2 dir, float distance, std::uint32_t mask, std::vector<RaycastHit2D>& out);
    RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 dir, float distance = INFINITY,
                            std::uint32_t mask = kAllLayers);
    int CircleCastAll(Vec2 origin, float radius, Vec2 dir, float distance, std::uint32_t mask,
                      std::vector<RaycastHit2D>& out);
    int OverlapCircleAll(Vec2 center, float radius, std::uint32_t mask, std::vector<Collider2D*>& out);
    Collider2D* OverlapCircle(Vec2 center, float radius, std::uint32_t mask = kAllLayers);

    // Brings every collider up to date with its transform now.
    void SyncTransforms();
    std::size_t ColliderCount() const { return colliders_.size(); }
    std::size_t ContactCount() const { return scene_.PairCount(); }

    void Run(Phase phase, World& world) override;

private:
    friend class World; // made once per world by World::Service
    friend class Collider2D;
    friend class Rigidbody2D;
    explicit Physics2D(World& world);

    void Register(Collider2D& c);
    void Unregister(Collider2D& c);
    void Register(Rigidbody2D& b);
    void Unregister(Rigidbody2D& b);
    // What the fixed step checks for each collider, in the order of colliders_: one line each.
    struct Watched {
        const Actor* actor;
        std::uint32_t version; // its transform's, when last seen
        int layer;             // -1: not seen yet
        std::uint32_t hierarchy;
        ProxyId proxy;
        bool dirty; // shape, offset or body changed
        // the last placement: the world rotation and scale it was made with and its center's offset from the
        // world position; a move that keeps them only carries the shape along
        Quat rot;
        Vec3 scale;
        Vec2 offset;
    };
    void Refresh(std::uint32_t index);
    void RegroupBelow(Actor& actor);
    void SyncForQuery();
    void FixedStep();
    void Deliver(const ContactEvent2D& e);
    RaycastHit2D ToHit(const QueryHit2D& h) const;
    bool IsListener(const Component& c);
    // Still registered here, active, and not being destroyed.
    bool Live(const Collider2D& c) const;
    void DeliverToActor(Actor& actor, Collider2D& self, Collider2D& other, ContactPhase phase, bool trigger,
                        const Collision2D* collision);

    World& world_;
    CollisionScene2D scene_;
    std::vector<Collider2D*> colliders_;
    std::vector<Watched> watched_;
    std::vector<Shape2D> locals_; // each collider's shape before its transform, by the same index
    std::vector<Rigidbody2D*> bodies_;
    std::vector<std::int8_t> listenerKinds_; // by KindId: -1 unknown, 0 no, 1 yes
    std::vector<std::int8_t> colliderKinds_; // the same for Collider2D
    std::vector<ContactEvent2D> events_;     // copied out so queries inside callbacks cannot disturb them
    std::vector<QueryHit2D> hitScratch_;
    std::vector<ProxyId> proxyScratch_;
    std::uint64_t syncedFrame_ = ~0ull;
};

} // namespace engine
