/*
 * Keeps a tree of transforms whose local values are the source and whose world values are a cache.
 * Writes store local values, converting from world space through the parent, and mark the
 * transform and its descendants stale; the next world read refreshes from the topmost stale
 * ancestor down. This rests on one rule: below a stale transform everything is stale too. Changing
 * parent also moves the hierarchy version and tells the actor.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Actor.h"

namespace engine {

void Transform::MarkChildrenDirty() {
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::MarkReparented() {
    ++hierarchy_;
    // Visits every descendant, where the dirty marking stops at a child that is already stale.
    for (Transform* c : children_) c->MarkReparented();
}

void Transform::Refresh() const {
    if (!dirty_) return;
    if (parent_) {
        // The parent comes first, because the lines below read its cached world values directly.
        parent_->Refresh();
        // children of things that only move keep their rotation: skip the product and its square root
        if (!rotMade_ || !SameBits(rotFromParent_, parent_->worldRot_) || !SameBits(rotFromLocal_, localRot_)) {
            rotMade_ = true;
            rotFromParent_ = parent_->worldRot_;
            rotFromLocal_ = localRot_;
            worldRot_ = (parent_->worldRot_ * localRot_).Normalized();
        }
        worldScale_ = Scale(parent_->worldScale_, localScale_);
        // A parent at x = 10 with scale 2 and no rotation puts a child at local x = 1 at world x =
        // 12.
        worldPos_ = parent_->worldPos_ + parent_->worldRot_ * Scale(parent_->worldScale_, localPos_);
    } else if (moved_) {
        worldPos_ = localPos_; // rotation and scale are still what the last refresh copied
    } else {
        worldPos_ = localPos_;
        worldRot_ = localRot_;
        // worldRot_ no longer holds a product with a parent, so the first refresh under a new
        // parent must not skip making one.
        rotMade_ = false;
        worldScale_ = localScale_;
    }
    dirty_ = false;
    moved_ = false;
}

void Transform::SetLocalRotation(Quat q) {
    localRot_ = q.Normalized();
    MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
}

static Vec3 SafeDiv(Vec3 a, Vec3 b) {
    // An axis with zero scale cannot be undone; it gives 0 instead of infinity or NaN.
    return {b.x != 0 ? a.x / b.x : 0, b.y != 0 ? a.y / b.y : 0, b.z != 0 ? a.z / b.z : 0};
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Refresh();
    // Undoes TransformPoint in reverse order: offset, then rotation, then scale.
    return SafeDiv(worldRot_.Inverse() * (world - worldPos_), worldScale_);
}

void Transform::SetPosition(Vec3 p) {
    localPos_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkMoved();
}

void Transform::SetRotation(Quat q) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    localRot_ = parent_ ? (parent_->Rotation().Inverse() * q).Normalized() : q.Normalized();
    MarkDirty();
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    if (parent_) {
        localPos_ = parent_->InverseTransformPoint(p);
        localRot_ = (parent_->Rotation().Inverse() * q).Normalized();
    } else {
        localPos_ = p;
        localRot_ = q.Normalized();
    }
    MarkDirty();
}

void Transform::SetUp(Vec3 up) {
    Vec3 from = Up();
    Vec3 to = up.Normalized();
    Vec3 axis = Cross(from, to);
    float angle = math::Angle(from, to);
    // A cross product near zero means the directions are parallel or opposite, and the angle tells
    // which. Parallel needs no turn; for opposite, Forward serves as the axis because it is
    // perpendicular to Up.
    if (axis.SqrLength() < 1e-12f) {
        if (angle < 90) return;
        axis = Forward();
    }
    SetRotation(Quat::AngleAxis(angle, axis) * Rotation());
}

void Transform::Rotate(Vec3 axis, float degrees, bool worldSpace) {
    if (worldSpace) {
        SetRotation(Quat::AngleAxis(degrees, axis) * Rotation());
    } else {
        // Multiplying on the right turns about the transform's own axes; on the left, as above,
        // about world axes.
        SetLocalRotation(localRot_ * Quat::AngleAxis(degrees, axis));
    }
}

void Transform::RotateEuler(Vec3 e, bool worldSpace) {
    Quat q = Quat::Euler(e);
    if (worldSpace) SetRotation(q * Rotation());
    else SetLocalRotation(localRot_ * q);
}

void Transform::Translate(Vec3 d, bool worldSpace) { SetPosition(Position() + (worldSpace ? d : Rotation() * d)); }

void Transform::LookAt(Vec3 target, Vec3 up) {
    Vec3 f = target - Position();
    // A target at the transform's own position gives no direction, so the rotation stays.
    if (f.SqrLength() < 1e-12f) return;
    SetRotation(Quat::LookRotation(f, up));
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    // Relies on the parent's list holding this transform whenever parent_ is set.
    sib.erase(std::find(sib.begin(), sib.end(), this));
    // Must follow the list, since marking dirty checks this flag and not children_.
    parent_->hasChildren_ = !sib.empty();
    parent_ = nullptr;
    moved_ = false; // its world rotation and scale were a child's
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return;
    // refuse cycles: a transform cannot hang under its own descendant
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;
    Vec3 wp;
    Quat wr;
    Vec3 ws;
    if (keepWorld) {
        // Read while the old parent is still attached, since a stale pose has to be refreshed
        // through it.
        wp = Position();
        wr = Rotation();
        ws = LossyScale();
    }
    DetachFromParent();
    parent_ = parent;
    if (parent) parent->AddChild(this);
    if (keepWorld) {
        if (parent) {
            localPos_ = parent->InverseTransformPoint(wp);
            localRot_ = (parent->Rotation().Inverse() * wr).Normalized();
            // A world scale of 6 under a parent of scale 2 becomes a local scale of 3.
            localScale_ = SafeDiv(ws, parent->LossyScale());
        } else {
            localPos_ = wp;
            localRot_ = wr;
            localScale_ = ws;
        }
    }
    MarkDirty();
    MarkReparented();
    // Comes last, when the parent link, local values and both versions are already up to date.
    actor_->OnParentChanged();
}

int Transform::SiblingIndex() const {
    if (!parent_) return actor_->RootIndex();
    const auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    auto it = std::find(sib.begin(), sib.end(), this);
    sib.erase(it);
    // Clamped after the removal, so the index counts places among the other siblings: with four
    // children, 9 becomes 3, the last place.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // The full count is one past the last place, and the clamp brings it back.
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform* Transform::Find(std::string_view childName) const {
    for (Transform* c : children_)
        if (c->actor_->Name() == childName) return c;
    return nullptr;
}

} // namespace engine
