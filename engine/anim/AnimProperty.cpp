/*
 * Keeps the table of properties that clips can drive, found by a linear search on kind and name.
 * Find and Add both reach it through Entries(), which puts in the Transform vectors and the active
 * flag on its first call, so these exist before any lookup or registration. Each entry has its own
 * heap allocation, so a pointer from Find survives growth of the table.
 */
#include "engine/anim/AnimProperty.h"

#include <memory>
#include <vector>

namespace engine {
namespace {

// Declared early because AddTransformVector and Entries() call each other.
std::vector<std::unique_ptr<AnimPropertyEntry>>& Entries();

void AddTransformVector(const char* name, Vec3 (Transform::*get)() const, void (Transform::*set)(Vec3)) {
    AnimPropertyEntry e;
    e.kind = "Transform";
    e.name = name;
    e.channels = 3;
    // The target is the actor, not its Transform, so get and set must cast to Actor.
    e.find = [](Actor& a) -> Object* { return &a; };
    e.get = [get](const Object& o, float* v) {
        const Vec3 p = (static_cast<const Actor&>(o).GetTransform().*get)();
        v[0] = p.x;
        v[1] = p.y;
        v[2] = p.z;
    };
    e.set = [set](Object& o, const float* v) {
        (static_cast<Actor&>(o).GetTransform().*set)(Vec3{v[0], v[1], v[2]});
    };
    Entries().push_back(std::make_unique<AnimPropertyEntry>(std::move(e)));
}

std::vector<std::unique_ptr<AnimPropertyEntry>>& Entries() {
    static std::vector<std::unique_ptr<AnimPropertyEntry>> entries;
    static bool builtIns = false;
    if (!builtIns) {
        // Set before anything is added: AddTransformVector calls Entries() again, which would
        // otherwise enter this block without end.
        builtIns = true;
        AddTransformVector("localPosition", &Transform::LocalPosition, &Transform::SetLocalPosition);
        AddTransformVector("localEulerAngles", &Transform::LocalEulerAngles, &Transform::SetLocalEulerAngles);
        // back() is still localEulerAngles here, so this must stay ahead of the next addition. It
        // writes four numbers although the entry has three channels.
        entries.back()->state = [](const Object& o, float* v) {
            const Quat q = static_cast<const Actor&>(o).GetTransform().LocalRotation();
            v[0] = q.x;
            v[1] = q.y;
            v[2] = q.z;
            v[3] = q.w;
        };
        AddTransformVector("localScale", &Transform::LocalScale, &Transform::SetLocalScale);
        AnimPropertyEntry active;
        active.kind = "Actor";
        active.name = "active";
        active.discrete = true;
        active.find = [](Actor& a) -> Object* { return &a; };
        active.get = [](const Object& o, float* v) {
            v[0] = static_cast<const Actor&>(o).ActiveSelf() ? 1.0f : 0.0f;
        };
        active.set = [](Object& o, const float* v) { static_cast<Actor&>(o).SetActive(v[0] >= 0.5f); };
        entries.push_back(std::make_unique<AnimPropertyEntry>(std::move(active)));
    }
    return entries;
}

} // namespace

const AnimPropertyEntry* AnimProperties::Find(std::string_view kind, std::string_view name) {
    for (const auto& e : Entries())
        if (e->kind == kind && e->name == name) return e.get();
    return nullptr;
}

void AnimProperties::Add(AnimPropertyEntry e) {
    // Assigning into the existing object means pointers already handed out by Find see the new
    // functions.
    for (auto& existing : Entries()) {
        if (existing->kind == e.kind && existing->name == e.name) {
            *existing = std::move(e); // a later registration replaces the earlier one in place
            return;
        }
    }
    Entries().push_back(std::make_unique<AnimPropertyEntry>(std::move(e)));
}

} // namespace engine
