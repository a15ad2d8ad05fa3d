#pragma once
// Identity for everything a handle can point at. Slots carry a generation, so a handle to a destroyed object
// reads as gone even after its slot is reused.
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0 = no object
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr explicit operator bool() const { return generation != 0; }
    constexpr std::uint64_t Packed() const { return (std::uint64_t(generation) << 32) | index; }
};

class Object {
public:
    Object() = default;
    // Copies never share identity: the table hands out a fresh id when the copy is registered.
    Object(const Object&) : id_{} {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    ObjectId Id() const { return id_; }

private:
    friend class ObjectTable;
    ObjectId id_{};
};

// Process-wide slot table. Main thread only.
class ObjectTable {
public:
    static ObjectId Register(Object& obj);
    // A slot whose id is known before the object exists (copies remap references before construction).
    static ObjectId Reserve();
    static void Bind(ObjectId id, Object& obj);
    static void Release(ObjectId id);
    static Object* Lookup(ObjectId id) {
        auto& s = Slots();
        if (id.index >= s.size()) return nullptr;
        const Slot& slot = s[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
    // Lookup, but null also for an object being destroyed (still there until the end of the frame). Answered
    // from the table alone, so checking many handles does not read every object.
    static Object* LookupLive(ObjectId id) {
        auto& s = Slots();
        if (id.index >= s.size()) return nullptr;
        const Slot& slot = s[id.index];
        return slot.generation == id.generation && !slot.destroying ? slot.object : nullptr;
    }
    // The world marks what it is destroying.
    static void MarkDestroying(ObjectId id) {
        auto& s = Slots();
        if (id.index < s.size() && s[id.index].generation == id.generation) s[id.index].destroying = true;
    }
    static std::size_t LiveCount();

private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
        bool used = false;
        bool destroying = false;
    };
    // inline: every handle read goes through here
    static std::vector<Slot>& Slots() {
        static std::vector<Slot> s(1); // index 0 is never handed out
        return s;
    }
    static std::vector<std::uint32_t>& FreeList();
};

} // namespace engine
