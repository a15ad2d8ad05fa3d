#pragma once
// Ref<T>: a weak handle to an Actor, a Transform or a Component. It reads as null once the object is destroyed.
// While a hierarchy is being copied, every Ref copied (in any field, vector, nested record or closure) is
// remapped to the copy when it points inside the copied hierarchy; references to anything outside are kept.
#include <cstddef>
#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Actor;
class Transform;

namespace detail {
// Source ids of the hierarchy being copied and the copy's ids, sorted by source id.
struct RemapTable {
    std::vector<std::pair<std::uint64_t, ObjectId>> entries;
    ObjectId Find(ObjectId id) const {
        const std::uint64_t k = id.Packed();
        if (entries.size() <= 16) {
            for (const auto& e : entries)
                if (e.first == k) return e.second;
            return id;
        }
        auto it = std::lower_bound(entries.begin(), entries.end(), k,
                                   [](const auto& e, std::uint64_t key) { return e.first < key; });
        return it != entries.end() && it->first == k ? it->second : id;
    }
};
// Active only inside World::Instantiate.
extern const RemapTable* g_cloneRemap; // main thread only, like all actor code

inline ObjectId Remap(ObjectId id) {
    if (!g_cloneRemap || !id) return id;
    return g_cloneRemap->Find(id);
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

    T* Get() const { return From(ObjectTable::Lookup(id_)); }
    // Null also while the object is being destroyed: the handle's own answer to "is it still in play".
    T* GetLive() const { return From(ObjectTable::LookupLive(id_)); }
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
    static T* From(Object* o) {
        if (!o) return nullptr;
        if constexpr (std::is_same_v<T, Transform>) {
            return detail::ActorTransform(o);
        } else {
            return static_cast<T*>(o);
        }
    }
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
