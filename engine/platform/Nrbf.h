#pragma once
// The .NET remoting binary format (MS-NRBF), enough of it for object graphs of classes, strings, generic
// lists and arrays of any rank: a stream is read into a Document (every object by its id) and a Document is
// written back the way the .NET binary formatter writes it - objects in first-seen order from the root,
// strings inline, value-type members (enums) inline with negative ids, repeated classes by metadata id.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine::nrbf {

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
    None = 0,
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// Bytes per value of a fixed-size primitive; 0 for Char, Decimal and the invalid kinds.
int FixedSize(PrimitiveType type);

enum class ArrayShape : std::uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

// The declared type of a member or of an array's elements.
struct TypeInfo {
    BinaryType binary = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None; // Primitive and PrimitiveArray
    std::string className;                         // SystemClass and Class
    std::string library;                           // Class: the library (assembly) name
    friend bool operator==(const TypeInfo&, const TypeInfo&) = default;
};

// A member value or array element: null, a primitive, or a reference to an object of the document.
struct Value {
    enum class Kind : std::uint8_t { Null, Primitive, Reference };
    Kind kind = Kind::Null;
    PrimitiveType type = PrimitiveType::None;
    std::int64_t i = 0; // integers, Boolean, DateTime, TimeSpan (UInt64 bit for bit), or the referenced id
    double d = 0;       // Single and Double
    std::string text;   // Char (UTF-8) and Decimal

    static Value Null() { return {}; }
    static Value Ref(std::int32_t id) { return {Kind::Reference, PrimitiveType::None, id, 0, {}}; }
    static Value Int(PrimitiveType t, std::int64_t v) { return {Kind::Primitive, t, v, 0, {}}; }
    static Value Bool(bool b) { return Int(PrimitiveType::Boolean, b ? 1 : 0); }
    static Value Int32(std::int32_t v) { return Int(PrimitiveType::Int32, v); }
    static Value Int64(std::int64_t v) { return Int(PrimitiveType::Int64, v); }
    static Value Real(PrimitiveType t, double v) { return {Kind::Primitive, t, 0, v, {}}; }

    bool IsNull() const { return kind == Kind::Null; }
    bool IsRef() const { return kind == Kind::Reference; }
    std::int32_t RefId() const { return static_cast<std::int32_t>(i); }
    friend bool operator==(const Value&, const Value&) = default;
};

struct Member {
    std::string name;
    TypeInfo type;
    Value value;
    friend bool operator==(const Member&, const Member&) = default;
};

struct ClassObject {
    std::string name;
    std::string library; // empty for system classes (the core library)
    std::vector<Member> members;
    // Written in place of a reference, as the formatter does for enums and structs.
    bool valueType = false;
    // False when the stream carried no member types (ClassWithMembers records).
    bool typed = true;

    const Member* Find(std::string_view member) const;
};

struct ArrayObject {
    ArrayShape shape = ArrayShape::Single;
    std::vector<std::int32_t> lengths;
    std::vector<std::int32_t> lowerBounds; // only for the offset shapes
    TypeInfo element;
    // Fixed-size primitive elements: their little-endian bytes, row-major. Otherwise `items`.
    std::string data;
    std::vector<Value> items;

    std::size_t Count() const;
    bool HoldsPrimitiveData() const;
};

struct StringObject {
    std::string value;
};

using Object = std::variant<ClassObject, ArrayObject, StringObject>;

struct Document {
    std::int32_t rootId = 0;
    std::unordered_map<std::int32_t, Object> objects;

    const Object* Find(std::int32_t id) const;
    const ClassObject* Class(std::int32_t id) const { return As<ClassObject>(id); }
    const ArrayObject* Array(std::int32_t id) const { return As<ArrayObject>(id); }
    const StringObject* String(std::int32_t id) const { return As<StringObject>(id); }
    const ClassObject* Root() const { return Class(rootId); }
    // The object a value refers to, if it is one of kind T.
    template <class T> const T* Deref(const Value& v) const { return v.IsRef() ? As<T>(v.RefId()) : nullptr; }

    // Adds an object under a fresh id (for building documents to write); returns the id.
    std::int32_t Add(Object object);

private:
    template <class T> const T* As(std::int32_t id) const {
        const Object* o = Find(id);
        return o ? std::get_if<T>(o) : nullptr;
    }
    std::int32_t nextId_ = 1;
};

// Guards against hostile streams: a reader never allocates much more than its input justifies.
struct ReadLimits {
    std::size_t maxObjectItems = 1u << 20; // elements of non-primitive arrays, all arrays together
    int maxDepth = 64;                     // nesting of records written in place
};

// Reads a whole stream. Returns false with a reason on anything malformed, truncated or unsupported;
// every reference of a returned document resolves.
bool Read(std::string_view bytes, Document& out, std::string& error, const ReadLimits& limits = {});

// Writes the object graph reachable from doc.rootId. Objects not reachable are left out.
std::string Write(const Document& doc);

} // namespace engine::nrbf
