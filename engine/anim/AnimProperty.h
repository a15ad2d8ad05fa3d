#pragma once
// Properties that clips can drive, by kind and name. Transform values and the actor's active flag are built
// in; every other module registers its own ("CanvasGroup.alpha", "SpriteRenderer.color", game fields), once
// at start-up, without the animation code knowing its types:
//   AnimProperties::Register<CanvasGroup>("CanvasGroup", "alpha", 1,
//       [](const CanvasGroup& g, float* v) { v[0] = g.alpha; }, [](CanvasGroup& g, const float* v) { g.alpha
//       = v[0]; });
//   AnimProperties::Field<SFCutscene>("SFCutscene", "AnimHorizontal", &SFCutscene::AnimHorizontal);
// Setters must not mind being skipped: an animator leaves a property alone while it would write it the value
// it already wrote and nothing else changed it since.
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Actor.h"
#include "engine/core/Object.h"

namespace engine {

struct AnimPropertyEntry {
    std::string kind;
    std::string name;
    int channels = 1;      // 1..4
    bool discrete = false; // values snap (flags, whole numbers): a blend takes the stronger side
    std::function<Object*(Actor&)> find;
    std::function<void(const Object&, float*)> get;
    std::function<void(Object&, const float*)> set;
    // Optional: up to 4 numbers that are the same exactly when get would read the same, for properties whose
    // get converts (Euler angles from a rotation); without it get itself tells.
    std::function<void(const Object&, float*)> state;
};

class AnimProperties {
public:
    template <class T>
    static void Register(std::string kind, std::string name, int channels,
                         std::function<void(const T&, float*)> get, std::function<void(T&, const float*)> set,
                         bool discrete = false) {
        AnimPropertyEntry e;
        e.kind = std::move(kind);
        e.name = std::move(name);
        e.channels = channels < 1 ? 1 : (channels > 4 ? 4 : channels);
        e.discrete = discrete;
        e.find = [](Actor& a) -> Object* { return a.GetComponent<T>(); };
        e.get = [get = std::move(get)](const Object& o, float* v) { get(static_cast<const T&>(o), v); };
        e.set = [set = std::move(set)](Object& o, const float* v) { set(static_cast<T&>(o), v); };
        Add(std::move(e));
    }
    // A public field of a component: float, int (rounded) or bool (true from 0.5).
    template <class T, class F> static void Field(std::string kind, std::string name, F T::*field) {
        if constexpr (std::is_same_v<F, bool>) {
            Register<T>(
                std::move(kind), std::move(name), 1,
                [field](const T& c, float* v) { v[0] = c.*field ? 1.0f : 0.0f; },
                [field](T& c, const float* v) { c.*field = v[0] >= 0.5f; }, true);
        } else if constexpr (std::is_integral_v<F>) {
            Register<T>(
                std::move(kind), std::move(name), 1,
                [field](const T& c, float* v) { v[0] = static_cast<float>(c.*field); },
                [field](T& c, const float* v) { c.*field = static_cast<F>(std::lround(v[0])); }, true);
        } else {
            static_assert(std::is_floating_point_v<F>, "animated fields are float, int or bool");
            Register<T>(
                std::move(kind), std::move(name), 1,
                [field](const T& c, float* v) { v[0] = static_cast<float>(c.*field); },
                [field](T& c, const float* v) { c.*field = static_cast<F>(v[0]); });
        }
    }
    static const AnimPropertyEntry* Find(std::string_view kind, std::string_view name);

private:
    static void Add(AnimPropertyEntry e);
};

} // namespace engine
