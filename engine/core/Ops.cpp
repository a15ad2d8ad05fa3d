/*
 * Looks up named operations by component kind, runs them and converts their arguments.
 * Registration files an entry under its name; a call picks the first entry that accepts the
 * component, remembers that choice for the kind and invokes it. The conversions turn what the
 * caller passed into the type a handler takes, falling back to zero, an empty string or null.
 */
#include "engine/core/Ops.h"

#include <charconv>
#include <cstdlib>

#include "engine/core/Component.h"

namespace engine {

namespace {
struct StringHash {
    using is_transparent = void;
    // Hashing a string_view lets the table be searched without building a std::string.
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct NameEntry {
    std::vector<std::unique_ptr<OpEntry>> entries; // latest registration wins for a kind
    std::unordered_map<std::uint32_t, const OpEntry*> byKind;
};
std::unordered_map<std::string, NameEntry, StringHash, std::equal_to<>>& Table() {
    static std::unordered_map<std::string, NameEntry, StringHash, std::equal_to<>> t;
    return t;
}
} // namespace

void Ops::AddEntry(OpEntry e) {
    auto& ne = Table()[e.name];
    ne.entries.insert(ne.entries.begin(), std::make_unique<OpEntry>(std::move(e)));
    // The new entry may override a remembered choice or answer a remembered miss, so both are
    // worked out again.
    ne.byKind.clear();
}

const OpEntry* Ops::Find(const Component& c, std::string_view name) {
    auto& t = Table();
    auto it = t.find(name);
    if (it == t.end()) return nullptr;
    NameEntry& ne = it->second;
    auto k = ne.byKind.find(c.Kind());
    if (k != ne.byKind.end()) return k->second;
    const OpEntry* found = nullptr;
    for (auto& e : ne.entries) {
        if (e->accepts(c)) {
            found = e.get();
            break;
        }
    }
    // Misses are stored too, as null, so accepts runs again for this kind only after another
    // registration under the name.
    ne.byKind.emplace(c.Kind(), found);
    return found;
}

bool Ops::Call(Component& c, std::string_view name, const OpArg& arg) {
    const OpEntry* e = Find(c, name);
    if (!e) return false;
    e->call(c, arg);
    return true;
}

std::int32_t Ops::AsInt(const OpArg& a) {
    if (auto* i = std::get_if<std::int32_t>(&a)) return *i;
    // Drops the fraction: 2.9 gives 2 and -2.9 gives -2.
    if (auto* f = std::get_if<float>(&a)) return static_cast<std::int32_t>(*f);
    if (auto* s = std::get_if<std::string>(&a)) {
        std::int32_t v = 0;
        // Reads leading digits: "12px" gives 12, while "px" or a number too large leaves v at 0.
        std::from_chars(s->data(), s->data() + s->size(), v);
        return v;
    }
    return 0;
}

float Ops::AsFloat(const OpArg& a) {
    if (auto* f = std::get_if<float>(&a)) return *f;
    if (auto* i = std::get_if<std::int32_t>(&a)) return static_cast<float>(*i);
    if (auto* s = std::get_if<std::string>(&a)) return std::strtof(s->c_str(), nullptr);
    return 0;
}

std::string Ops::AsString(const OpArg& a) {
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    if (auto* i = std::get_if<std::int32_t>(&a)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&a)) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, *f);
        return std::string(buf, r.ptr);
    }
    return {};
}

Object* Ops::AsObject(const OpArg& a) {
    if (auto* o = std::get_if<Object*>(&a)) return *o;
    return nullptr;
}

} // namespace engine
