#pragma once
// Collider and body components. A collider follows its actor's transform, layer and active state: it takes
// part in contacts and queries only while it is active and enabled.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/CollisionScene2D.h"

namespace engine {

class Physics2D;
class Rigidbody2D;

class Collider2D : public Component {
public:
    Collider2D() = default;
    Collider2D(const Collider2D& o);
    Collider2D& operator=(const Collider2D& o);
    ~Collider2D() override;

    Vec2 Offset() const { return offset_; }
    void SetOffset(Vec2 o);
    bool IsTrigger() const { return trigger_; }
    void SetTrigger(bool t);
    // The nearest body on this actor or its ancestors, or nullptr.
    Rigidbody2D* AttachedRigidbody() const;
    // The shape in world space as the transform places it now.
    Shape2D WorldShape() const;
    // A local shape as a transform places it.
    static Shape2D Placed(Shape2D local, const Transform& t);
    bool OverlapPoint(Vec2 p) const { return OverlapsCircle(WorldShape(), p, 0); }

protected:
    void Enabled() override;
    void Disabled() override;
    virtual Shape2D LocalShape() const = 0; // centered at the offset, before the transform
    void MarkShapeDirty();

private:
    friend class Physics2D;
    Vec2 offset_{};
    bool trigger_ = false;
    // registration with the world's collision, reset in copies
    Physics2D* physics_ = nullptr;
    ProxyId proxy_ = kNoProxy;
    std::uint32_t index_ = 0;
};

class CircleCollider2D final : public Collider2D {
public:
    float Radius() const { return radius_; }
    void SetRadius(float r) {
        radius_ = r;
        MarkShapeDirty();
    }

protected:
    Shape2D LocalShape() const override { return Shape2D::Circle(Offset(), radius_); }

private:
    float radius_ = 0.5f;
};

class BoxCollider2D final : public Collider2D {
public:
    Vec2 Size() const { return size_; }
    void SetSize(Vec2 s) {
        size_ = s;
        MarkShapeDirty();
    }

protected:
    Shape2D LocalShape() const override { return Shape2D::Box(Offset(), size_ * 0.5f); }

private:
    Vec2 size_{1, 1};
};

// A body the fixed step moves by its velocity (world units per second; no gravity, no collision response).
// Colliders on its actor and on its descendants report their contacts to its actor as well.
class Rigidbody2D final : public Component {
public:
    Rigidbody2D() = default;
    Rigidbody2D(const Rigidbody2D& o);
    Rigidbody2D& operator=(const Rigidbody2D& o);
    ~Rigidbody2D() override;

    Vec2 velocity{};
    float angularVelocity = 0; // degrees per second about z
    bool simulated = true;

protected:
    void Enabled() override;
    void Disabled() override;

private:
    friend class Physics2D;
    Physics2D* physics_ = nullptr;
    std::uint32_t index_ = 0;
};

struct Collision2D {
    Collider2D* collider = nullptr;      // the other collider
    Collider2D* otherCollider = nullptr; // ours
    Rigidbody2D* rigidbody = nullptr;    // the other collider's body, if any
    Vec2 point;
    Vec2 normal; // from the other collider towards ours
    Vec2 relativeVelocity;
    Actor& GetActor() const { return collider->GetActor(); }
};

// Components that want contacts implement this next to Component. Each call happens after the fixed step that
// found the contact; the colliders may be hidden or destroyed inside a call, later calls then skip them.
class ContactListener2D {
public:
    virtual ~ContactListener2D() = default;
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*c*/) {}
    virtual void OnCollisionStay2D(const Collision2D& /*c*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*c*/) {}
};

} // namespace engine
