#pragma once
// Ref<T>: a weak handle to an Actor, a Transform or a Component. It reads as null once the object is destroyed.
// While a hierarchy is being copied, every Ref copied (in any field, vector, nested record or closure) is
// remapped to the copy when it points inside the copied hierarchy; references to anything outside are kept.
#include <cstddef>
#include <type_traits>
#include <unordered_map>

#include "engine/core/Object.h"

namespace engine {

class Actor;
class Transform;

namespace detail {
// Active only inside World::Instantiate; maps packed ids of the source hierarchy to the copy's ids.
extern thread_local const std::unordered_map<std::uint64_t, ObjectId>* g_cloneRemap;

inline ObjectId Remap(ObjectId id) {
    if (!g_cloneRemap || !id) return id;
    auto it = g_cloneRemap->find(id.Packed());
    return it == g_cloneRemap->end() ? id : it->second;
}

Object* TransformOwner(Transform* t);
Transform* ActorTransform(Object* actor);
} // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Set(p); }
    Ref(T& p) { Set(&p); }
    template <class U>
        requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>)
    Ref(const Ref<U>& o) : id_(detail::Remap(o.Id())) {}

    Ref(const Ref& o) : id_(detail::Remap(o.id_)) {}
    Ref& operator=(const Ref& o) {
        id_ = detail::Remap(o.id_);
        return *this;
    }
    Ref& operator=(T* p) {
        Set(p);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        id_ = {};
        return *this;
    }

    T* Get() const {
        Object* o = ObjectTable::Lookup(id_);
        if (!o) return nullptr;
        if constexpr (std::is_same_v<T, Transform>) {
            return detail::ActorTransform(o);
        } else {
            return static_cast<T*>(o);
        }
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    ObjectId Id() const { return id_; }
    static Ref FromId(ObjectId id) {
        Ref r;
        r.id_ = id;
        return r;
    }

private:
    void Set(T* p) {
        if (!p) {
            id_ = {};
        } else if constexpr (std::is_same_v<T, Transform>) {
            id_ = detail::TransformOwner(p)->Id();
        } else {
            id_ = static_cast<const Object*>(p)->Id();
        }
    }
    ObjectId id_{};
};

} // namespace engine
