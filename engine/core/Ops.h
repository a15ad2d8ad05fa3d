#pragma once
// Named operations per component kind: one registry serves delayed calls, named messages, button actions and
// animation events. Register once at start-up: Ops::Register<SFLevel>("SpawnWave", &SFLevel::SpawnWave);
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;

// None, int, float, string, an engine object, or any other value (a position, a drag event, ...).
using OpArg = std::variant<std::monostate, std::int32_t, float, std::string, Object*, std::any>;

enum class OpArgKind { None, Int, Float, String, Object, Any };

struct OpEntry {
    std::string name;
    OpArgKind argKind = OpArgKind::None;
    std::function<bool(const Component&)> accepts; // is the component of the registering kind (or derived)?
    std::function<void(Component&, const OpArg&)> call;
};

class Ops {
public:
    template <class T, class R>
    static void Register(std::string name, R (T::*fn)()) {
        Add<T>(std::move(name), OpArgKind::None, [fn](T& c, const OpArg&) { (c.*fn)(); });
    }
    template <class T, class R, class P>
    static void Register(std::string name, R (T::*fn)(P)) {
        using D = std::remove_cvref_t<P>;
        if constexpr (std::is_same_v<D, bool>) {
            Add<T>(std::move(name), OpArgKind::Int, [fn](T& c, const OpArg& a) { (c.*fn)(AsInt(a) != 0); });
        } else if constexpr (std::is_integral_v<D>) {
            Add<T>(std::move(name), OpArgKind::Int, [fn](T& c, const OpArg& a) { (c.*fn)(static_cast<D>(AsInt(a))); });
        } else if constexpr (std::is_floating_point_v<D>) {
            Add<T>(std::move(name), OpArgKind::Float, [fn](T& c, const OpArg& a) { (c.*fn)(static_cast<D>(AsFloat(a))); });
        } else if constexpr (std::is_same_v<D, std::string>) {
            Add<T>(std::move(name), OpArgKind::String, [fn](T& c, const OpArg& a) { (c.*fn)(AsString(a)); });
        } else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<Object, std::remove_pointer_t<D>>) {
            Add<T>(std::move(name), OpArgKind::Object, [fn](T& c, const OpArg& a) {
                (c.*fn)(dynamic_cast<D>(AsObject(a)));
            });
        } else {
            Add<T>(std::move(name), OpArgKind::Any, [fn](T& c, const OpArg& a) {
                if (auto* any = std::get_if<std::any>(&a)) {
                    if (auto* v = std::any_cast<D>(any)) {
                        (c.*fn)(*v);
                        return;
                    }
                }
                if constexpr (std::is_default_constructible_v<D>) (c.*fn)(D{});
            });
        }
    }
    // Free-form handler, e.g. a lambda bound to a button.
    template <class T>
    static void RegisterFn(std::string name, OpArgKind kind, std::function<void(T&, const OpArg&)> fn) {
        Add<T>(std::move(name), kind, std::move(fn));
    }

    // The entry that handles `name` on this component's kind, or nullptr.
    static const OpEntry* Find(const Component& c, std::string_view name);
    // Calls the operation; false (and nothing happens) when the kind has none of that name.
    static bool Call(Component& c, std::string_view name, const OpArg& arg = {});
    static bool Has(const Component& c, std::string_view name) { return Find(c, name) != nullptr; }

    static std::int32_t AsInt(const OpArg& a);
    static float AsFloat(const OpArg& a);
    static std::string AsString(const OpArg& a);
    static Object* AsObject(const OpArg& a);

private:
    template <class T>
    static void Add(std::string name, OpArgKind kind, std::function<void(T&, const OpArg&)> fn) {
        OpEntry e;
        e.name = name;
        e.argKind = kind;
        e.accepts = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        e.call = [fn = std::move(fn)](Component& c, const OpArg& a) { fn(static_cast<T&>(c), a); };
        AddEntry(std::move(e));
    }
    static void AddEntry(OpEntry e);
};

} // namespace engine
