#pragma once
// An actor: name, tag, layer, active flag, a transform and its components.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ops.h"
#include "engine/core/Transform.h"

namespace engine {

class World;

// Scene membership: 0 = persistent (survives scene loads); otherwise the serial of the scene it belongs to.
enum : std::int32_t { kPersistentSpace = 0 };

// A text shared by an actor and its copies (names, tags): copying a template copies no characters, so a
// spawn does not touch the heap however long the name is. Main thread only.
class SharedText {
public:
    SharedText() = default;
    explicit SharedText(std::string text);
    SharedText(const SharedText& o) noexcept
        : block_(o.block_) {
        if (block_) ++block_->refs;
    }
    SharedText& operator=(const SharedText& o) noexcept;
    ~SharedText() { Drop(); }
    const std::string& Get() const { return block_ ? block_->text : Empty(); }

private:
    struct Block {
        std::string text;
        std::uint32_t refs = 1;
    };
    void Drop() noexcept;
    static const std::string& Empty();
    Block* block_ = nullptr;
};

class Actor : public Object {
public:
    Actor(World& world, std::string name, std::int32_t space);
    Actor(World& world, const SharedText& name, std::int32_t space);
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;
    ~Actor() override = default;

    World& GetWorld() const { return *world_; }
    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    const std::string& Name() const { return name_.Get(); }
    void SetName(std::string n) { name_ = SharedText(std::move(n)); }
    const std::string& Tag() const { return tag_.Get(); }
    void SetTag(std::string t) { tag_ = SharedText(std::move(t)); }
    bool CompareTag(std::string_view t) const { return tag_.Get() == t; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // A template, or inside one: never active, never found, only copied.
    bool IsTemplate() const;
    bool IsPersistent() const { return space_ == kPersistentSpace; }
    std::int32_t Space() const { return space_; }
    bool IsDestroying() const { return destroying_; }

    template <class T, class... A>
    T* AddComponent(A&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    bool HasComponent() const { return GetComponent<T>() != nullptr; }
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<Component*>& Components() const { return components_; }

    // Calls the named operation on every component of this actor that has one (not parents or children);
    // silent when none does, dropped while the actor is inactive.
    void SendMessage(std::string_view name, const OpArg& arg = {});

private:
    friend class World;
    friend class Transform;
    void OnParentChanged();
    int RootIndex() const { return static_cast<int>(rootIndex_); }

    World* world_;
    std::uint8_t layer_ = 0; // next to the transform's version: collision checks both for every collider
    // the flags in the same line: updates, finds and handle checks read them for thousands of actors
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    bool isRoot_ = false;
    bool templateRoot_ = false; // also set on copies waiting in a pool: never active, never found
    bool parked_ = false;       // waiting in a pool
    Transform transform_;
    static const SharedText& Untagged();
    SharedText name_;
    SharedText tag_ = Untagged();
    std::vector<Component*> components_;
    std::int32_t space_;
    std::uint32_t rootIndex_ = 0;
    std::uint64_t serial_ = 0;
    std::int32_t ownPool_ = -1;    // the pool of copies of this actor, made by the first World::Spawn of it
    std::int32_t returnPool_ = -1; // a spawned copy: the pool it goes back to when destroyed
};

// inline: every component update reaches its actor's transform and world
inline Transform& Component::GetTransform() const { return actor_->GetTransform(); }
inline World& Component::GetWorld() const { return actor_->GetWorld(); }

} // namespace engine

#include "engine/core/World.h"
