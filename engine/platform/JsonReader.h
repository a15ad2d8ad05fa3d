#pragma once
// Typed reading of JSON data files. A record's reader is written once as `ReadJson(json::Reader&, T&)` and
// declares its members with `Member` calls; absent members keep their defaults, a wrong member is a fault
// naming its full path ("waves[3].enemyGroups[1].bezierPoints[2]: expected 3 numbers") and keeps its
// default, and members no call asked about are reported as unknown. Faults are collected, so a checker can
// list all of a file's faults; the game logs them and plays on with the defaults (`ReadLogged`).
//
//   struct Group { std::vector<engine::Vec2> points; int count = 1; Kind kind = Kind::Small; };
//   void ReadJson(engine::json::Reader& r, Group& g) {
//       r.Member("points", g.points);
//       r.Member("count", g.count, engine::json::AtLeast(1));
//       r.Member("kind", g.kind, kKindNames); // std::span<const engine::json::EnumName<Kind>>
//   }
//   engine::json::Faults faults;
//   Group g;
//   engine::json::ReadDocument(doc, g, faults); // or ReadLogged(doc, g, "Levels/1.json")
#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/platform/Resources.h"

namespace engine::json {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

struct Fault {
    enum class Kind { Error, Warning };
    Kind kind = Kind::Error;
    std::string path; // empty for the document itself
    std::string message;
    bool IsError() const { return kind == Kind::Error; }
    // "path: message", or the message alone at the document's root.
    std::string Text() const;
};

class Faults {
public:
    Faults() = default;
    // Files a player edits by hand (saves) refuse unknown members instead of warning about them.
    enum class Unknown { Warn, Refuse };
    explicit Faults(Unknown unknown)
        : unknown_(unknown) {}

    void Add(Fault f) { list_.push_back(std::move(f)); }
    void Error(std::string path, std::string message);
    void Warn(std::string path, std::string message);
    Unknown UnknownMembers() const { return unknown_; }

    const std::vector<Fault>& List() const { return list_; }
    bool Empty() const { return list_.empty(); }
    bool HasErrors() const { return ErrorCount() > 0; }
    std::size_t ErrorCount() const;
    std::size_t WarningCount() const { return list_.size() - ErrorCount(); }
    // The errors' texts joined with "; " (for a one-line message); empty when there are none.
    std::string ErrorSummary() const;
    // One log line per fault, "<source>: <path>: <message>", errors as errors and warnings as warnings.
    void Log(std::string_view source) const;
    void Clear() { list_.clear(); }

private:
    std::vector<Fault> list_;
    Unknown unknown_ = Unknown::Warn;
};

// Bounds a number must keep; either side may be open.
template <class T> struct Limits { std::optional<T> min, max; };
template <class T> constexpr Limits<T> AtLeast(T v) {
    return {v, std::nullopt};
}
template <class T> constexpr Limits<T> AtMost(T v) {
    return {std::nullopt, v};
}
template <class T> constexpr Limits<T> Between(T lo, T hi) {
    return {lo, hi};
}

// One name of an enum read by name. Give a type a table for every use by declaring
// `std::span<const EnumName<E>> JsonEnumNames(E)` next to it; or pass the table to `Member`.
template <class E> struct EnumName {
    std::string_view name;
    E value;
};

template <class J> class BasicReader;

template <class T, class J = Json>
concept Record = requires(BasicReader<J>& r, T& v) {
    ReadJson(r, v);
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { JsonEnumNames(e) } -> std::convertible_to<std::span<const EnumName<E>>>;
};

template <class J> class BasicReader {
public:
    // A reader at the document's root.
    BasicReader(const J& value, Faults& faults)
        : value_(&value)
        , faults_(&faults) {}
    BasicReader(const BasicReader&) = delete;
    BasicReader& operator=(const BasicReader&) = delete;

    const J& Value() const { return *value_; }
    Faults& GetFaults() const { return *faults_; }
    // "waves[3].enemyGroups[1]"; empty at the root.
    std::string Path() const;
    std::string PathOf(std::string_view member) const;

    // Reads member `name` into `out` when present. Returns false when the member is present and unusable
    // (a fault was recorded and `out` kept); true when absent or read.
    template <class T> bool Member(std::string_view name, T& out);
    template <class T, class L> bool Member(std::string_view name, T& out, const Limits<L>& limits);
    template <class E>
    requires std::is_enum_v<E>
    bool Member(std::string_view name, E& out, std::span<const EnumName<E>> names);
    // As Member, and a fault "missing" when absent.
    template <class T> bool Required(std::string_view name, T& out);
    template <class T, class L> bool Required(std::string_view name, T& out, const Limits<L>& limits);

    // A member read by hand: marks it known and returns it, or nullptr when absent.
    const J* Raw(std::string_view name);
    // Members the format allows but this reader does not use (comments, fields of another tool).
    void Known(std::string_view name) { seen_.push_back(name); }
    bool Has(std::string_view name) const;

    // Reads the reader's own value: the root, or an element in a hand-written loop.
    template <class T> bool Read(T& out);
    template <class T, class L> bool Read(T& out, const Limits<L>& limits);
    template <class E>
    requires std::is_enum_v<E>
    bool ReadEnum(E& out, std::span<const EnumName<E>> names);

    // Readers one level down (for hand-written loops); `value` must live as long as the child.
    BasicReader Child(std::string_view member, const J& value) { return BasicReader(*this, member, value); }
    BasicReader Child(std::size_t index, const J& value) { return BasicReader(*this, index, value); }

    // Faults at this reader's path, or at one of its members.
    void Error(std::string_view message) const;
    void ErrorAt(std::string_view member, std::string_view message) const;
    void Warn(std::string_view message) const;
    void WarnAt(std::string_view member, std::string_view message) const;

    // Records the object's members nobody asked about. Reading a record does this after its ReadJson.
    void CheckUnknown();

    // Reads a record: the value must be an object; then ReadJson and the unknown-member check.
    template <class T>
    requires Record<T, J>
    bool ReadRecord(T& out);

private:
    BasicReader(const BasicReader& parent, std::string_view key, const J& value)
        : value_(&value)
        , faults_(parent.faults_)
        , parent_(&parent)
        , key_(key) {}
    BasicReader(const BasicReader& parent, std::size_t index, const J& value)
        : value_(&value)
        , faults_(parent.faults_)
        , parent_(&parent)
        , index_(index)
        , isIndex_(true) {}

    void AppendPath(std::string& out) const;
    const J* Find(std::string_view name) const;
    bool Expected(std::string_view what) const; // records "expected <what>", returns false
    template <class T> bool Check(T v, const Limits<T>& limits) const;

    bool ReadBool(bool& out);
    bool ReadInteger(std::int64_t& out, std::int64_t lo, std::int64_t hi);
    bool ReadUnsigned(std::uint64_t& out, std::uint64_t hi);
    bool ReadNumber(double& out, double maxMagnitude);
    bool ReadString(std::string& out);
    bool ReadFloats(float* out, std::size_t n);

    const J* value_;
    Faults* faults_;
    const BasicReader* parent_ = nullptr;
    std::string_view key_;
    std::size_t index_ = 0;
    bool isIndex_ = false;
    std::vector<std::string_view> seen_;
};

using Reader = BasicReader<Json>;
using OrderedReader = BasicReader<OrderedJson>;
extern template class BasicReader<Json>;
extern template class BasicReader<OrderedJson>;

// ---- whole documents

// Reads `doc` into `out`, collecting faults.
template <class T, class J> bool ReadDocument(const J& doc, T& out, Faults& faults) {
    BasicReader<J> r(doc, faults);
    r.Read(out);
    return !faults.HasErrors();
}

// For the game: reads `doc`, logs every fault under `source` and keeps the defaults of bad members.
// False when there were errors.
template <class T, class J> bool ReadLogged(const J& doc, T& out, std::string_view source) {
    Faults faults;
    ReadDocument(doc, out, faults);
    faults.Log(source);
    return !faults.HasErrors();
}

// Parses text; a syntax error becomes a fault with its line and column.
std::optional<Json> Parse(std::string_view text, Faults& faults);
// The same, keeping the members of objects in file order (where order means something, as in state lists).
std::optional<OrderedJson> ParseOrdered(std::string_view text, Faults& faults);

// For the game: reads a resource file (as Resources::Find names it) with ReadLogged. False when the file is
// missing, is not JSON or has errors; `out` keeps its defaults where it could not be read.
template <class T> bool LoadResource(std::string_view path, T& out) {
    std::optional<Json> doc = Resources::LoadJson(path);
    return doc && ReadLogged(*doc, out, path);
}

// ---- templates

template <class J> template <class T> bool BasicReader<J>::Member(std::string_view name, T& out) {
    seen_.push_back(name);
    const J* v = Find(name);
    if (!v) return true;
    BasicReader child(*this, name, *v);
    return child.Read(out);
}

template <class J>
template <class T, class L>
bool BasicReader<J>::Member(std::string_view name, T& out, const Limits<L>& limits) {
    seen_.push_back(name);
    const J* v = Find(name);
    if (!v) return true;
    BasicReader child(*this, name, *v);
    return child.Read(out, limits);
}

template <class J> template <class E>
requires std::is_enum_v<E>
bool BasicReader<J>::Member(std::string_view name, E& out, std::span<const EnumName<E>> names) {
    seen_.push_back(name);
    const J* v = Find(name);
    if (!v) return true;
    BasicReader child(*this, name, *v);
    return child.ReadEnum(out, names);
}

template <class J> template <class T> bool BasicReader<J>::Required(std::string_view name, T& out) {
    if (!Has(name)) {
        seen_.push_back(name);
        ErrorAt(name, "missing");
        return false;
    }
    return Member(name, out);
}

template <class J>
template <class T, class L>
bool BasicReader<J>::Required(std::string_view name, T& out, const Limits<L>& limits) {
    if (!Has(name)) {
        seen_.push_back(name);
        ErrorAt(name, "missing");
        return false;
    }
    return Member(name, out, limits);
}

template <class J> template <class T> bool BasicReader<J>::Check(T v, const Limits<T>& limits) const {
    auto text = [](T x) {
        if constexpr (std::is_floating_point_v<T>) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%g", double(x));
            return std::string(buf);
        } else {
            return std::to_string(x);
        }
    };
    const bool low = limits.min && v < *limits.min;
    const bool high = limits.max && v > *limits.max;
    if (!low && !high) return true;
    if (limits.min && limits.max)
        Error("must be between " + text(*limits.min) + " and " + text(*limits.max) + ", not " + text(v));
    else if (limits.min)
        Error("must be at least " + text(*limits.min) + ", not " + text(v));
    else
        Error("must be at most " + text(*limits.max) + ", not " + text(v));
    return false;
}

template <class J> template <class T, class L> bool BasicReader<J>::Read(T& out, const Limits<L>& limits) {
    static_assert(std::is_arithmetic_v<T>, "limits apply to numbers");
    T v = out;
    if (!Read(v)) return false;
    if (!Check<T>(v, Limits<T>{limits.min ? std::optional<T>(T(*limits.min)) : std::nullopt,
                               limits.max ? std::optional<T>(T(*limits.max)) : std::nullopt}))
        return false;
    out = v;
    return true;
}

template <class J> template <class E>
requires std::is_enum_v<E>
bool BasicReader<J>::ReadEnum(E& out, std::span<const EnumName<E>> names) {
    if (!value_->is_string()) return Expected("a name");
    const std::string& got = value_->template get_ref<const std::string&>();
    for (const EnumName<E>& n : names)
        if (n.name == got) {
            out = n.value;
            return true;
        }
    std::string list;
    for (const EnumName<E>& n : names)
        list.append(list.empty() ? "" : ", ").append(n.name);
    Error("unknown name \"" + got + "\" (expected one of: " + list + ")");
    return false;
}

template <class J> template <class T>
requires Record<T, J>
bool BasicReader<J>::ReadRecord(T& out) {
    if (!value_->is_object()) return Expected("an object");
    ReadJson(*this, out);
    CheckUnknown();
    return true;
}

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsArray : std::false_type {};
template <class T, std::size_t N> struct IsArray<std::array<T, N>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsStringMap : std::false_type {};
template <class T, class C, class A> struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};

template <class J> template <class T> bool BasicReader<J>::Read(T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        return ReadBool(out);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        std::int64_t v = 0;
        if (!ReadInteger(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max())) return false;
        out = static_cast<T>(v);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        std::uint64_t v = 0;
        if (!ReadUnsigned(v, std::numeric_limits<T>::max())) return false;
        out = static_cast<T>(v);
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        double v = 0;
        if (!ReadNumber(v, double(std::numeric_limits<T>::max()))) return false;
        out = static_cast<T>(v);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return ReadString(out);
    } else if constexpr (std::is_same_v<T, J>) {
        out = *value_;
        return true;
    } else if constexpr (std::is_same_v<T, Vec2>) {
        float f[2];
        if (!ReadFloats(f, 2)) return false;
        out = {f[0], f[1]};
        return true;
    } else if constexpr (std::is_same_v<T, Vec3>) {
        float f[3];
        if (!ReadFloats(f, 3)) return false;
        out = {f[0], f[1], f[2]};
        return true;
    } else if constexpr (NamedEnum<T>) {
        return ReadEnum(out, std::span<const EnumName<T>>(JsonEnumNames(out)));
    } else if constexpr (IsOptional<T>::value) {
        typename T::value_type v{};
        if (out) v = *out;
        if (!Read(v)) return false;
        out = std::move(v);
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!value_->is_array()) return Expected("an array");
        T result;
        result.reserve(value_->size());
        for (std::size_t i = 0; i < value_->size(); ++i) {
            BasicReader child(*this, i, (*value_)[i]);
            typename T::value_type v{};
            // An element of the wrong kind is left out; one with bad members keeps their defaults.
            if (child.Read(v)) result.push_back(std::move(v));
        }
        out = std::move(result);
        return true;
    } else if constexpr (IsArray<T>::value) {
        if (!value_->is_array() || value_->size() != std::tuple_size_v<T>)
            return Expected("an array of " + std::to_string(std::tuple_size_v<T>));
        T result = out;
        for (std::size_t i = 0; i < result.size(); ++i) {
            BasicReader child(*this, i, (*value_)[i]);
            child.Read(result[i]);
        }
        out = std::move(result);
        return true;
    } else if constexpr (IsStringMap<T>::value) {
        if (!value_->is_object()) return Expected("an object");
        T result;
        for (auto it = value_->begin(); it != value_->end(); ++it) {
            BasicReader child(*this, std::string_view(it.key()), it.value());
            typename T::mapped_type v{};
            if (child.Read(v)) result.emplace(it.key(), std::move(v));
        }
        out = std::move(result);
        return true;
    } else if constexpr (Record<T, J>) {
        return ReadRecord(out);
    } else {
        static_assert(sizeof(T) == 0, "no JSON reader for this type: declare ReadJson(json::Reader&, T&)");
        return false;
    }
}

} // namespace engine::json
