/*
 * Hands out numbered slots for objects and takes them back. An id is reserved, bound to its object
 * and later released, which bumps the slot's generation so that older ids stop matching, and
 * queues the index for reuse.
 */
#include "engine/core/Object.h"

#include <cassert>

namespace engine {

std::vector<std::uint32_t>& ObjectTable::FreeList() {
    // room up front: the list grows with the most objects ever freed at once, which steady play keeps reaching
    static std::vector<std::uint32_t> f = [] {
        std::vector<std::uint32_t> v;
        v.reserve(4096);
        return v;
    }();
    return f;
}

ObjectId ObjectTable::Reserve() {
    auto& slots = Slots();
    auto& free = FreeList();
    std::uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    // Taken after the branch above, since emplace_back may move the slots.
    Slot& s = slots[index];
    s.used = true;
    s.destroying = false;
    s.object = nullptr;
    return {index, s.generation};
}

void ObjectTable::Bind(ObjectId id, Object& obj) {
    Slot& s = Slots()[id.index];
    assert(s.used && s.generation == id.generation);
    s.object = &obj;
    obj.id_ = id;
}

ObjectId ObjectTable::Register(Object& obj) {
    ObjectId id = Reserve();
    Bind(id, obj);
    return id;
}

void ObjectTable::Release(ObjectId id) {
    auto& slots = Slots();
    if (!id || id.index >= slots.size()) return;
    Slot& s = slots[id.index];
    if (s.generation != id.generation || !s.used) return;
    // Writes into the object, so a bound object must still exist when its id is released.
    if (s.object) s.object->id_ = {};
    s.object = nullptr;
    s.used = false;
    s.destroying = false;
    // Wraps from 0xFFFFFFFF past 0 to 1, because generation 0 means no object.
    if (++s.generation == 0) s.generation = 1;
    FreeList().push_back(id.index);
}

std::size_t ObjectTable::LiveCount() {
    std::size_t n = 0;
    for (const auto& s : Slots())
        if (s.used) ++n;
    return n;
}

} // namespace engine
