/*
 * Keeps an actor's shared texts, active flag and place in the hierarchy consistent. Texts are
 * reference-counted blocks freed by their last holder. Changes of flag or parent are recorded here
 * first and then passed to the world, which works out the resulting activity.
 */
#include "engine/core/Actor.h"

#include "engine/core/World.h"

namespace engine {

namespace detail {
Object* TransformOwner(Transform* t) { return &t->GetActor(); }
Transform* ActorTransform(Object* o) { return &static_cast<Actor*>(o)->GetTransform(); }
} // namespace detail

SharedText::SharedText(std::string text) {
    // Empty text gets no block; Get() then returns the shared empty string.
    if (!text.empty()) block_ = new Block{std::move(text)};
}

SharedText& SharedText::operator=(const SharedText& o) noexcept {
    // Counting the other block before dropping our own keeps self-assignment from freeing the text
    // it is about to keep.
    if (o.block_) ++o.block_->refs;
    Drop();
    block_ = o.block_;
    return *this;
}

void SharedText::Drop() noexcept {
    if (block_ && --block_->refs == 0) delete block_;
    block_ = nullptr;
}

const std::string& SharedText::Empty() {
    static const std::string empty;
    return empty;
}

const SharedText& Actor::Untagged() {
    static const SharedText untagged("Untagged");
    return untagged;
}

Actor::Actor(World& world, std::string name, std::int32_t space)
    : world_(&world), transform_(*this), name_(std::move(name)), space_(space) {}

Actor::Actor(World& world, const SharedText& name, std::int32_t space)
    : world_(&world), transform_(*this), name_(name), space_(space) {}

bool Actor::IsTemplate() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
        if (t->GetActor().templateRoot_) return true;
    return false;
}

void Actor::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->RefreshActive(*this);
}

void Actor::OnParentChanged() {
    Transform* p = transform_.Parent();
    // The isRoot_ checks leave the world's root list alone when an actor moves from one parent to
    // another.
    if (p && isRoot_) world_->RemoveRoot(*this);
    if (!p && !isRoot_) world_->AddRoot(*this);
    if (p) {
        // a child belongs to its parent's scene
        std::int32_t space = p->GetActor().space_;
        // The whole subtree takes the new space, walked with an explicit stack. An actor that
        // becomes a root keeps the space it had.
        std::vector<Transform*> stack{&transform_};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->GetActor().space_ = space;
            for (Transform* c : t->Children()) stack.push_back(c);
        }
    }
    world_->RefreshActive(*this);
}

void Actor::SendMessage(std::string_view name, const OpArg& arg) {
    if (!activeInHierarchy_) return;
    // An operation may add components and so reallocate the vector; indexing and rereading the
    // size stay valid where iterators would not.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->IsDestroying()) continue;
        if (const OpEntry* e = Ops::Find(*c, name)) e->call(*c, arg);
    }
}

} // namespace engine
