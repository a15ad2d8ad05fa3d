/*
 * Turns a byte stream into a flat Document in a single forward pass. A Reader's cursor moves
 * through the records, and class members and array elements are read recursively; objects met
 * inside others are stored in the document under their own ids and replaced by references. Library
 * names and class layouts are remembered by id, since later records name them only by id and so
 * must follow them. References are checked once the whole stream is read, as they may point
 * forward. Failures are thrown inside and become a false result with a reason at the outer
 * function.
 */
#include <bit>
#include <cstring>
#include <limits>

#include "engine/core/Log.h"
#include "engine/platform/Nrbf.h"

namespace engine::nrbf {

// Zero covers both the variable-length kinds (Char, Decimal) and the invalid ones. Callers that
// need to tell them apart test for those two by name, as Reader::Primitive does.
int FixedSize(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
        return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
        return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
        return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
        return 8;
    default:
        return 0;
    }
}

// Linear search; with repeated names the first member wins. The pointer leads into `members`, so
// changing that vector can invalidate it.
const Member* ClassObject::Find(std::string_view member) const {
    for (const Member& m : members)
        if (m.name == member) return &m;
    return nullptr;
}

// Product of all the lengths: {2, 3, 4} gives 24, and one zero length makes it 0. Without any
// dimensions the product would stay at its start value of 1, hence the separate case at the
// return. Lengths must not be negative, which the reader ensures.
std::size_t ArrayObject::Count() const {
    std::size_t n = 1;
    for (std::int32_t l : lengths)
        n *= static_cast<std::size_t>(l);
    return lengths.empty() ? 0 : n;
}

// Decides between `data` and `items`. Char and Decimal are primitives without a fixed size, so
// arrays of them use `items`.
bool ArrayObject::HoldsPrimitiveData() const {
    return (element.binary == BinaryType::Primitive) && FixedSize(element.primitive) > 0;
}

// The pointer stays valid while other objects are added, because unordered_map does not move its
// elements on a rehash.
const Object* Document::Find(std::int32_t id) const {
    auto it = objects.find(id);
    return it == objects.end() ? nullptr : &it->second;
}

// Skips ids already taken, so it also works on a document that was read from a stream: with ids 1
// to 3 present, the first call returns 4 and leaves the counter at 5.
std::int32_t Document::Add(Object object) {
    while (objects.contains(nextId_))
        ++nextId_;
    std::int32_t id = nextId_++;
    objects.emplace(id, std::move(object));
    return id;
}

namespace {

// Thrown by Reader::Fail and caught in Read; it does not leave this file.
struct Failure {
    std::string reason;
};

// Class layouts by the id of the record that declared them, for ClassWithId records.
struct Metadata {
    std::string name;
    std::string library;
    std::vector<std::string> names;
    // Parallel to `names`: the same size and order, filled with default entries when the stream
    // gave no types.
    std::vector<TypeInfo> types;
    bool typed = true;
    // Belongs to the object that declared the layout; a ClassWithId record sets its own from the
    // sign of its id.
    bool valueType = false;
};

// Reads one stream into one document and is used once. It keeps references to the document and the
// limits, and pointers into the input, so all three must outlive it.
class Reader {
public:
    Reader(std::string_view bytes, Document& doc, const ReadLimits& limits)
        : start_(reinterpret_cast<const unsigned char*>(bytes.data()))
        , p_(start_)
        , end_(start_ + bytes.size())
        , doc_(doc)
        , limits_(limits) {}

    // The header comes first, then records until MessageEnd. Bytes after MessageEnd are not looked
    // at.
    void Run() {
        if (U8() != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
            Fail("not a binary-formatter stream (no stream header)");
        doc_.rootId = I32();
        I32(); // header id
        std::int32_t major = I32(), minor = I32();
        if (major != 1 || minor != 0) Fail(log::Cat("unsupported format version ", major, ".", minor));
        for (;;) {
            auto type = static_cast<RecordType>(U8());
            if (type == RecordType::MessageEnd) break;
            if (type == RecordType::BinaryLibrary) {
                Library();
                continue;
            }
            // The returned reference is needed only for the check below; the object itself is
            // already in the document by then.
            Value v = ObjectRecord(type, 0);
            if (!v.IsRef()) Fail("a top-level record that is not an object");
        }
        // Tests presence only. The root may also be an array or a string, in which case
        // Document::Root() returns null.
        if (!doc_.Find(doc_.rootId)) Fail("the root object is missing");
        CheckReferences();
    }

private:
    // The offset is where the cursor stands, usually just past the value that was refused. As it
    // never returns, value-returning methods can end in a call to it.
    [[noreturn]] void Fail(std::string reason) {
        throw Failure{log::Cat(reason, " (at byte ", Offset(), ")")};
    }
    std::size_t Offset() const { return static_cast<std::size_t>(p_ - start_); }
    std::size_t Left() const { return static_cast<std::size_t>(end_ - p_); }
    // Compares with the bytes left instead of moving the pointer first, so a huge `n` cannot carry
    // it past the end. Every read must pass through here before touching `p_`.
    void Need(std::size_t n) {
        if (Left() < n) Fail("unexpected end of the stream");
    }

    std::uint8_t U8() {
        Need(1);
        return *p_++;
    }
    // Builds the value byte by byte, lowest first, so the result does not depend on the host's
    // byte order: 2C 01 00 00 becomes 0x12C, or 300. The final cast restores the sign of narrow
    // types: FF read as int8 is -1.
    template <class T> T Fixed() {
        Need(sizeof(T));
        std::uint64_t v = 0;
        for (std::size_t k = 0; k < sizeof(T); ++k)
            v |= std::uint64_t(p_[k]) << (8 * k);
        p_ += sizeof(T);
        if constexpr (std::is_floating_point_v<T>) {
            using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
            // Floating-point values keep their bit pattern; a plain cast would convert the
            // integer's numeric value instead.
            return std::bit_cast<T>(static_cast<Bits>(v));
        } else {
            return static_cast<T>(v);
        }
    }
    std::int32_t I32() { return Fixed<std::int32_t>(); }

    // `what` only names the quantity in the fault. The result is not negative, so callers may cast
    // it to size_t.
    std::int32_t Count(const char* what) {
        std::int32_t n = I32();
        if (n < 0) Fail(log::Cat("negative ", what));
        return n;
    }

    // The length comes in groups of seven bits, lowest first, with the high bit set on every byte
    // but the last: AC 02 is 0x2C + (2 << 7) = 300.
    std::string String() {
        std::uint32_t len = 0;
        for (int shift = 0;; shift += 7) {
            if (shift > 28) Fail("string length takes more than five bytes");
            std::uint8_t b = U8();
            len |= std::uint32_t(b & 0x7f) << shift;
            if (!(b & 0x80)) break;
        }
        if (len > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
            Fail("string length out of range");
        // Checked before the string is built, so a false length fails here instead of causing a
        // large allocation.
        Need(len);
        std::string s(reinterpret_cast<const char*>(p_), len);
        p_ += len;
        return s;
    }

    void Library() {
        std::int32_t id = I32();
        std::string name = String();
        if (!libraries_.emplace(id, std::move(name)).second) Fail(log::Cat("library id ", id, " used twice"));
    }
    // Fails on an unknown id, so a library record must come before the first class that names it.
    const std::string& LibraryName(std::int32_t id) {
        auto it = libraries_.find(id);
        if (it == libraries_.end()) Fail(log::Cat("unknown library id ", id));
        return it->second;
    }

    // Char and Decimal are let through by name because FixedSize gives 0 for them too; everything
    // else without a size is refused.
    PrimitiveType Primitive() {
        auto t = static_cast<PrimitiveType>(U8());
        if (FixedSize(t) == 0 && t != PrimitiveType::Char && t != PrimitiveType::Decimal)
            Fail(log::Cat("invalid primitive type ", static_cast<int>(t)));
        return t;
    }

    // Reads a bare value whose type is already known from the class layout, the array's element
    // type or a MemberPrimitiveTyped record.
    Value PrimitiveValue(PrimitiveType t) {
        switch (t) {
        case PrimitiveType::Boolean:
            return Value::Bool(U8() != 0);
        case PrimitiveType::Byte:
            return Value::Int(t, U8());
        case PrimitiveType::SByte:
            return Value::Int(t, Fixed<std::int8_t>());
        case PrimitiveType::Int16:
            return Value::Int(t, Fixed<std::int16_t>());
        case PrimitiveType::UInt16:
            return Value::Int(t, Fixed<std::uint16_t>());
        case PrimitiveType::Int32:
            return Value::Int(t, Fixed<std::int32_t>());
        case PrimitiveType::UInt32:
            return Value::Int(t, Fixed<std::uint32_t>());
        case PrimitiveType::Int64:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return Value::Int(t, Fixed<std::int64_t>());
        case PrimitiveType::UInt64:
            // The largest UInt64 values turn negative here: 2^64 - 1 is stored as -1. Cast back to
            // unsigned to get the number.
            return Value::Int(t, static_cast<std::int64_t>(Fixed<std::uint64_t>()));
        case PrimitiveType::Single:
            return Value::Real(t, Fixed<float>());
        case PrimitiveType::Double:
            return Value::Real(t, Fixed<double>());
        case PrimitiveType::Decimal: {
            // A Decimal is stored in the stream as text and kept that way, so no digits are lost.
            Value v{Value::Kind::Primitive, t, 0, 0, String()};
            return v;
        }
        case PrimitiveType::Char: {
            // One UTF-8 encoded character.
            std::uint8_t lead = U8();
            // The lead byte's top bits tell how many bytes follow: C3 is 11000011, its top three
            // bits are 110, so one more byte belongs to the character. A lead byte from 80 to BF
            // matches no case and is refused.
            int extra = lead < 0x80           ? 0
                        : (lead >> 5) == 0x6  ? 1
                        : (lead >> 4) == 0xe  ? 2
                        : (lead >> 3) == 0x1e ? 3
                                              : -1;
            if (extra < 0) Fail("invalid UTF-8 character");
            Need(static_cast<std::size_t>(extra));
            std::string s(1, static_cast<char>(lead));
            s.append(reinterpret_cast<const char*>(p_), static_cast<std::size_t>(extra));
            p_ += extra;
            return {Value::Kind::Primitive, t, 0, 0, std::move(s)};
        }
        default:
            Fail(log::Cat("invalid primitive type ", static_cast<int>(t)));
        }
    }

    // All objects enter the document here, so classes, arrays and strings share one set of ids.
    void AddObject(std::int32_t id, Object obj) {
        if (!doc_.objects.emplace(id, std::move(obj)).second) Fail(log::Cat("object id ", id, " used twice"));
    }

    // Reads one record where a value is expected (a member without a primitive type, an array element).
    // `nulls` receives the count of an ObjectNullMultiple record (arrays only).
    Value ValueRecord(int depth, std::size_t* nulls = nullptr) {
        // Loops because a library record may stand in front of the value; it is stored and the
        // next record is tried.
        for (;;) {
            auto type = static_cast<RecordType>(U8());
            switch (type) {
            case RecordType::BinaryLibrary:
                Library();
                continue;
            case RecordType::ObjectNull:
                return Value::Null();
            case RecordType::MemberReference:
                // The target may not have been read yet; CheckReferences looks at it at the end.
                return Value::Ref(I32());
            case RecordType::MemberPrimitiveTyped:
                return PrimitiveValue(Primitive());
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple: {
                // Only ArrayElements passes `nulls`; a class member has room for one value, so a
                // run there is a fault.
                if (!nulls) Fail("a run of nulls outside an array");
                std::int32_t n = type == RecordType::ObjectNullMultiple256 ? U8() : Count("null count");
                *nulls = static_cast<std::size_t>(n);
                return Value::Null();
            }
            default:
                // One level deeper, as this object is written inside another. ObjectRecord,
                // ClassValues or ArrayElements, and this method call each other in turn, so the
                // depth bounds the call stack.
                return ObjectRecord(type, depth + 1);
            }
        }
    }

    // The stream holds all the type bytes first and all the extra details after them, hence two
    // loops. For an Int32 and a Class member that is 0, 4, then the primitive type 8, then the
    // class name and library id.
    std::vector<TypeInfo> MemberTypes(std::size_t count) {
        std::vector<TypeInfo> types(count);
        for (auto& t : types) {
            t.binary = static_cast<BinaryType>(U8());
            if (static_cast<std::uint8_t>(t.binary) > static_cast<std::uint8_t>(BinaryType::PrimitiveArray))
                Fail(log::Cat("invalid member type ", static_cast<int>(t.binary)));
        }
        for (auto& t : types)
            AdditionalInfo(t);
        return types;
    }

    // The kinds in the default case (String, Object and arrays of them) carry nothing more, so no
    // byte may be consumed for them.
    void AdditionalInfo(TypeInfo& t) {
        switch (t.binary) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            t.primitive = Primitive();
            break;
        case BinaryType::SystemClass:
            t.className = String();
            break;
        case BinaryType::Class:
            t.className = String();
            t.library = LibraryName(I32());
            break;
        default:
            break;
        }
    }

    // Reads an object record (class, string or array) of the given type; returns a reference to it.
    Value ObjectRecord(RecordType type, int depth) {
        if (depth > limits_.maxDepth) Fail("records nested too deeply");
        switch (type) {
        case RecordType::ClassWithMembersAndTypes:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembers: {
            Metadata m;
            std::int32_t id = I32();
            m.name = String();
            std::int32_t count = Count("member count");
            // Each member needs at least one byte of its name's length.
            if (static_cast<std::size_t>(count) > Left()) Fail("member count larger than the stream");
            m.names.reserve(static_cast<std::size_t>(count));
            for (std::int32_t k = 0; k < count; ++k)
                m.names.push_back(String());
            m.typed = type == RecordType::ClassWithMembersAndTypes ||
                      type == RecordType::SystemClassWithMembersAndTypes;
            // Default entries have the kind Object, so each value of an untyped class is read as a
            // full record.
            if (m.typed)
                m.types = MemberTypes(m.names.size());
            else
                m.types.assign(m.names.size(), TypeInfo{});
            if (type == RecordType::ClassWithMembersAndTypes || type == RecordType::ClassWithMembers)
                m.library = LibraryName(I32());
            // Ids below zero mark objects written in place of a value (enums, structs).
            m.valueType = id < 0;
            // Stored before the values are read, since a member may hold another object of the
            // same class, written as a ClassWithId record that needs this layout.
            if (!metadata_.emplace(id, m).second) Fail(log::Cat("object id ", id, " used twice"));
            return ClassValues(id, m, depth);
        }
        case RecordType::ClassWithId: {
            std::int32_t id = I32();
            std::int32_t meta = I32();
            auto it = metadata_.find(meta);
            if (it == metadata_.end()) Fail(log::Cat("class record refers to unknown metadata id ", meta));
            // A copy, so that setting this object's value-type flag leaves the stored layout
            // alone.
            Metadata m = it->second;
            m.valueType = id < 0;
            return ClassValues(id, m, depth);
        }
        case RecordType::BinaryObjectString: {
            std::int32_t id = I32();
            AddObject(id, StringObject{String()});
            return Value::Ref(id);
        }
        case RecordType::ArraySinglePrimitive: {
            ArrayObject a;
            std::int32_t id = I32();
            a.lengths = {Count("array length")};
            a.element = {BinaryType::Primitive, Primitive(), {}, {}};
            ArrayElements(a, depth);
            // Elements come before AddObject, so objects nested in the array are in the document
            // earlier than the array itself.
            AddObject(id, std::move(a));
            return Value::Ref(id);
        }
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString: {
            ArrayObject a;
            std::int32_t id = I32();
            a.lengths = {Count("array length")};
            a.element.binary =
                type == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
            ArrayElements(a, depth);
            AddObject(id, std::move(a));
            return Value::Ref(id);
        }
        case RecordType::BinaryArray: {
            ArrayObject a;
            std::int32_t id = I32();
            std::uint8_t shape = U8();
            if (shape > static_cast<std::uint8_t>(ArrayShape::RectangularOffset))
                Fail(log::Cat("invalid array shape ", int(shape)));
            a.shape = static_cast<ArrayShape>(shape);
            std::int32_t rank = Count("array rank");
            // 32 is also the largest number of dimensions a .NET array can have.
            if (rank < 1 || rank > 32) Fail(log::Cat("invalid array rank ", rank));
            for (std::int32_t k = 0; k < rank; ++k)
                a.lengths.push_back(Count("array length"));
            // All lower bounds follow all lengths. They are read with I32 and not Count because a
            // bound may be negative.
            if (a.shape == ArrayShape::SingleOffset || a.shape == ArrayShape::JaggedOffset ||
                a.shape == ArrayShape::RectangularOffset)
                for (std::int32_t k = 0; k < rank; ++k)
                    a.lowerBounds.push_back(I32());
            a.element.binary = static_cast<BinaryType>(U8());
            if (static_cast<std::uint8_t>(a.element.binary) >
                static_cast<std::uint8_t>(BinaryType::PrimitiveArray))
                Fail(log::Cat("invalid element type ", static_cast<int>(a.element.binary)));
            AdditionalInfo(a.element);
            ArrayElements(a, depth);
            AddObject(id, std::move(a));
            return Value::Ref(id);
        }
        default:
            Fail(log::Cat("unexpected record type ", static_cast<int>(type)));
        }
    }

    // Shared by the records that declare a layout and those that reuse one. `m.names` and
    // `m.types` must have the same size.
    Value ClassValues(std::int32_t id, const Metadata& m, int depth) {
        ClassObject c;
        c.name = m.name;
        c.library = m.library;
        c.valueType = m.valueType;
        c.typed = m.typed;
        c.members.resize(m.names.size());
        // Registered before its values are read, so that later duplicates are caught either way.
        if (doc_.objects.contains(id)) Fail(log::Cat("object id ", id, " used twice"));
        for (std::size_t k = 0; k < m.names.size(); ++k) {
            Member& mem = c.members[k];
            mem.name = m.names[k];
            mem.type = m.types[k];
            // A member declared primitive is stored bare, without a record type: an Int32 takes
            // just four bytes. In an untyped class the same number comes as a MemberPrimitiveTyped
            // record and goes through ValueRecord.
            mem.value = m.typed && mem.type.binary == BinaryType::Primitive
                            ? PrimitiveValue(mem.type.primitive)
                            : ValueRecord(depth);
        }
        AddObject(id, std::move(c));
        return Value::Ref(id);
    }

    // Needs `lengths` and `element` set, and fills either `data` or `items`.
    void ArrayElements(ArrayObject& a, int depth) {
        std::size_t count = 1;
        for (std::int32_t l : a.lengths) {
            // Divides instead of multiplying, so the test itself cannot overflow. For 50000 x
            // 50000 the second round compares 50000 with 2147483647 / 50000 = 42949 and fails.
            // Zero is left out to avoid dividing by it.
            if (l != 0 && count > std::numeric_limits<std::int32_t>::max() / static_cast<std::size_t>(l))
                Fail("array too large");
            count *= static_cast<std::size_t>(l);
        }
        if (a.HoldsPrimitiveData()) {
            std::size_t bytes = count * static_cast<std::size_t>(FixedSize(a.element.primitive));
            Need(bytes);
            a.data.assign(reinterpret_cast<const char*>(p_), bytes);
            p_ += bytes;
            // Any nonzero byte becomes 1, matching what PrimitiveValue does for a single Boolean.
            if (a.element.primitive == PrimitiveType::Boolean)
                for (char& b : a.data)
                    b = b != 0;
            return;
        }
        // The stream's size is no bound here, since a run of nulls fills many elements from a few
        // bytes; this limit must hold before the reserve. The subtraction cannot wrap, as the
        // total never passes the limit.
        if (count > limits_.maxObjectItems - objectItems_) Fail("arrays hold too many elements");
        objectItems_ += count;
        a.items.reserve(count);
        // True for Char and Decimal arrays, whose values follow each other without record types.
        bool raw = a.element.binary == BinaryType::Primitive;
        while (a.items.size() < count) {
            if (raw) {
                a.items.push_back(PrimitiveValue(a.element.primitive));
                continue;
            }
            std::size_t nulls = 0;
            Value v = ValueRecord(depth, &nulls);
            if (nulls > 0) {
                // With 1 of 5 elements read, a run of 4 just fits and a run of 5 fails.
                if (nulls > count - a.items.size()) Fail("a run of nulls longer than its array");
                // The added elements are default Values, which are null.
                a.items.resize(a.items.size() + nulls);
            } else {
                a.items.push_back(std::move(v));
            }
        }
    }

    // Runs after MessageEnd because references may point forward. Only class members and array
    // items can hold references; strings and primitive data are skipped.
    void CheckReferences() {
        auto check = [&](const Value& v) {
            if (v.IsRef() && !doc_.objects.contains(v.RefId()))
                Fail(log::Cat("reference to missing object ", v.RefId()));
        };
        for (auto& [id, obj] : doc_.objects) {
            if (auto* c = std::get_if<ClassObject>(&obj))
                for (auto& m : c->members)
                    check(m.value);
            else if (auto* a = std::get_if<ArrayObject>(&obj))
                for (auto& v : a->items)
                    check(v);
        }
    }

    const unsigned char* start_;
    // The cursor; it stays between `start_` and `end_`.
    const unsigned char* p_;
    const unsigned char* end_;
    Document& doc_;
    const ReadLimits& limits_;
    std::unordered_map<std::int32_t, std::string> libraries_;
    std::unordered_map<std::int32_t, Metadata> metadata_;
    // Elements of all non-primitive arrays so far, counted against `maxObjectItems` for the whole
    // stream.
    std::size_t objectItems_ = 0;
};

} // namespace

bool Read(std::string_view bytes, Document& out, std::string& error, const ReadLimits& limits) {
    // Drops whatever the caller's document held, so old ids cannot clash with those of the stream.
    out = Document{};
    try {
        Reader(bytes, out, limits).Run();
        return true;
    } catch (const Failure& f) {
        error = f.reason;
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    }
    // The reader fills `out` directly, so a failure midway leaves some objects behind; the caller
    // gets an empty document instead.
    out = Document{};
    return false;
}

} // namespace engine::nrbf
