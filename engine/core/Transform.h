#pragma once
// Position, rotation and scale of an actor, local to its parent; world values are cached and recomputed lazily.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Actor;

class Transform {
public:
    explicit Transform(Actor& owner) : actor_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Actor& GetActor() const { return *actor_; }

    // Hierarchy
    Transform* Parent() const { return parent_; }
    // keepWorld: the world pose is kept (local values recomputed); otherwise the local values are kept.
    void SetParent(Transform* parent, bool keepWorld = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return i >= 0 && i < ChildCount() ? children_[i] : nullptr; }
    const std::vector<Transform*>& Children() const { return children_; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform* Root();
    bool IsChildOf(const Transform& other) const;
    Transform* Find(std::string_view childName) const; // direct child by name

    // Local values
    Vec3 LocalPosition() const { return localPos_; }
    void SetLocalPosition(Vec3 p) {
        localPos_ = p;
        MarkMoved();
    }
    Quat LocalRotation() const { return localRot_; }
    void SetLocalRotation(Quat q);
    Vec3 LocalEulerAngles() const { return localRot_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);

    // World values (read inline: most reads find them fresh)
    Vec3 Position() const {
        if (dirty_) Refresh();
        return worldPos_;
    }
    void SetPosition(Vec3 p);
    Quat Rotation() const {
        if (dirty_) Refresh();
        return worldRot_;
    }
    void SetRotation(Quat q);
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
    Vec3 LossyScale() const {
        if (dirty_) Refresh();
        return worldScale_;
    }
    void SetPositionAndRotation(Vec3 p, Quat q);

    Vec3 Up() const { return Rotation() * Vec3::Up(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }
    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    void SetUp(Vec3 up); // rotates so that Up() points along `up`

    // Rotates by `degrees` about an axis given in local (self) or world space.
    void Rotate(Vec3 axis, float degrees, bool worldSpace = false);
    void RotateEuler(Vec3 eulerDeg, bool worldSpace = false);
    void Translate(Vec3 delta, bool worldSpace = false);
    void LookAt(Vec3 target, Vec3 up = Vec3::Up());

    Vec3 TransformPoint(Vec3 local) const {
        if (dirty_) Refresh();
        return worldPos_ + worldRot_ * Scale(worldScale_, local);
    }
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return Rotation().Inverse() * world; }

    // Moves when this transform or an ancestor moves after its world values were last worked out; whoever
    // keeps a version reads the world values with it (collision does, to skip still objects).
    std::uint32_t Version() const { return version_; }
    // Bumped whenever this transform or an ancestor gets another parent.
    std::uint32_t HierarchyVersion() const { return hierarchy_; }

private:
    friend class Actor;
    friend class World;
    // A transform already stale has stale descendants (a refresh works down from the root), and nobody has
    // seen its world values since its version last moved: only a fresh one moves it and marks below.
    // inline: most transforms written every frame have no children
    void MarkDirty() {
        moved_ = false;
        if (dirty_) return;
        ++version_;
        dirty_ = true;
        if (hasChildren_) MarkChildrenDirty();
    }
    // Only the local position was written (the usual write, by whatever flies): a root's refresh then copies
    // the position alone, without reading the rest of the transform.
    void MarkMoved() {
        if (dirty_) return;
        ++version_;
        dirty_ = true;
        moved_ = true;
        if (hasChildren_) MarkChildrenDirty();
    }
    void MarkChildrenDirty();
    void MarkReparented();
    void Refresh() const;
    void DetachFromParent();

    void AddChild(Transform* c) {
        children_.push_back(c);
        hasChildren_ = true;
    }

    // Ordered by use: an actor starts on a cache line; its first line holds its flags and what every write
    // checks, the second the world values that collision and drawing read for every object each frame, with
    // the local position that moving objects write.
    Actor* actor_;
    std::uint32_t version_ = 0; // read for every collider each step
    mutable bool dirty_ = true; // next to the version: every write touches both
    mutable bool rotMade_ = false;
    bool hasChildren_ = false; // children_ is not empty; read by every write, which need not reach the list
    mutable bool moved_ = false; // dirty by MarkMoved alone
    Transform* parent_ = nullptr;
    std::uint32_t hierarchy_ = 0;
    alignas(16) mutable Vec3 worldPos_{}; // starts the second line
    mutable Quat worldRot_{};
    mutable Vec3 worldScale_{1, 1, 1};
    Vec3 localPos_{};
    std::vector<Transform*> children_;
    Quat localRot_{};
    Vec3 localScale_{1, 1, 1};
    // what the world rotation of a child was last made from
    mutable Quat rotFromParent_{};
    mutable Quat rotFromLocal_{};
};

} // namespace engine
