/*
 * Turns an object graph into a binary stream held in one string. The walk is breadth-first from
 * the root: a queue holds document ids, each class or array popped from it becomes a record, and
 * the references met while writing it add new objects to the queue. Strings are written where they
 * are first met, and value types are nested inside the record that holds them. Objects, libraries
 * and nested value types draw numbers from one counter, so the order of lookups and library
 * registrations decides the ids in the output, and reordering calls changes the bytes.
 */
#include <bit>
#include <deque>

#include "engine/core/Log.h"
#include "engine/platform/Nrbf.h"

namespace engine::nrbf {
namespace {

namespace log = engine::log;

class Writer {
public:
    explicit Writer(const Document& doc)
        : doc_(doc) {
        // 1 << 16 is 65536 bytes, which spares small documents repeated regrowth; larger output
        // still grows as needed.
        out_.reserve(1 << 16);
    }

    std::string Run() {
        // The root takes the first id; libraries and objects count on from there in first-seen order.
        std::int32_t root = Lookup(doc_.rootId).first;
        // The header carries the root id, the header id -1, and format version 1.0 as major then
        // minor.
        Record(RecordType::SerializedStreamHeader);
        I32(root);
        I32(-1);
        I32(1);
        I32(0);
        queue_.push_back(doc_.rootId);
        while (!queue_.empty()) {
            std::int32_t docId = queue_.front();
            queue_.pop_front();
            const Object* obj = doc_.Find(docId);
            // Every id in the queue has been through Lookup first, so at() finds it.
            std::int32_t id = ids_.at(docId);
            if (!obj) continue; // unreachable for documents the reader returns
            if (auto* c = std::get_if<ClassObject>(obj))
                WriteClass(*c, id);
            else if (auto* a = std::get_if<ArrayObject>(obj))
                WriteArray(*a, id);
            else
                WriteString(std::get<StringObject>(*obj).value, id);
        }
        Record(RecordType::MessageEnd);
        // The buffer is moved out and the id tables stay filled, so a Writer is good for one Run.
        return std::move(out_);
    }

private:
    std::int32_t NewId() { return ++counter_; }

    // The formatter's id counter moves on at every lookup, also of an object it has seen, unless it is the
    // object looked up just before; ids of new objects are the counter's value. Keeping to that makes our
    // files identical to its files.
    std::pair<std::int32_t, bool> Lookup(std::int32_t docId) {
        // For lookups A, B, A, C from a fresh counter, A gets 1, B gets 2, the second A uses up 3
        // but still returns 1, and C gets 4. Looking up A, A, C instead gives C the id 2.
        if (hasPrevious_ && previous_ == docId) return {ids_.at(docId), false};
        std::int32_t fresh = NewId();
        hasPrevious_ = true;
        previous_ = docId;
        // emplace leaves an existing entry alone, so for an object already seen the fresh number
        // is dropped and the first id is returned.
        auto [it, isNew] = ids_.emplace(docId, fresh);
        return {it->second, isNew};
    }

    void Record(RecordType t) { out_.push_back(static_cast<char>(t)); }
    void U8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    // Writes a number low byte first whatever the host's byte order is.
    template <class T> void Fixed(T v) {
        std::uint64_t bits;
        if constexpr (std::is_floating_point_v<T>) {
            using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
            bits = std::bit_cast<Bits>(v);
        } else {
            // A negative value is sign-extended to 64 bits, but the loop keeps just sizeof(T)
            // bytes, so an int32 of -1 becomes four 0xff bytes.
            bits = static_cast<std::uint64_t>(v);
        }
        for (std::size_t k = 0; k < sizeof(T); ++k)
            out_.push_back(static_cast<char>((bits >> (8 * k)) & 0xff));
    }
    void I32(std::int32_t v) { Fixed(v); }
    // The length prefix counts bytes, not characters, in groups of seven bits with the low group
    // first; the top bit says another group follows. A length of 300 gives 0xAC 0x02. The loop
    // body runs at least once, so an empty string still writes a single zero byte.
    void String(std::string_view s) {
        auto len = static_cast<std::uint32_t>(s.size());
        do {
            std::uint8_t b = len & 0x7f;
            len >>= 7;
            U8(len ? b | 0x80 : b);
        } while (len);
        out_.append(s);
    }

    // Returns the id of a library, writing its record on first use. That record goes straight to
    // the output, so callers must register libraries before they begin the record that mentions
    // them.
    std::int32_t Library(const std::string& name) {
        auto it = libraries_.find(name);
        if (it != libraries_.end()) return it->second;
        std::int32_t id = NewId();
        // Forgetting the previous object means the next lookup advances the counter even when it
        // is for that same object.
        hasPrevious_ = false;
        libraries_.emplace(name, id);
        Record(RecordType::BinaryLibrary);
        I32(id);
        String(name);
        return id;
    }

    void WriteString(const std::string& s, std::int32_t id) {
        Record(RecordType::BinaryObjectString);
        I32(id);
        String(s);
    }

    void TypeTags(const TypeInfo& t) { U8(static_cast<std::uint8_t>(t.binary)); }
    // Writes what a type tag alone leaves open: the primitive kind, or the class name and, for
    // Class, its library id. Other kinds add nothing.
    void AdditionalInfo(const TypeInfo& t) {
        switch (t.binary) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            U8(static_cast<std::uint8_t>(t.primitive));
            break;
        case BinaryType::SystemClass:
            String(t.className);
            break;
        case BinaryType::Class:
            String(t.className);
            // at() throws for an unregistered library; WriteClass and WriteArray call Library for
            // these types beforehand.
            I32(libraries_.at(t.library));
            break;
        default:
            break;
        }
    }

    // Writes one object: its libraries, then its layout or a pointer to an earlier equal one, then
    // the member values. It recurses through ValueRecord when a member is a value type.
    void WriteClass(const ClassObject& c, std::int32_t id) {
        if (!c.library.empty()) Library(c.library);
        if (c.typed)
            for (const Member& m : c.members)
                if (m.type.binary == BinaryType::Class) Library(m.type.library);
        // A later object refers to an earlier one's layout only when the layouts really are the same.
        std::string key = c.name + '\n' + c.library + (c.typed ? "\n+" : "\n-");
        for (const Member& m : c.members)
            key += log::Cat('\n', m.name, '\t', int(m.type.binary), '\t', int(m.type.primitive), '\t',
                            m.type.className, '\t', m.type.library);
        // The stored id belongs to the first object written with this layout. It may be negative,
        // when that object was a nested value type.
        if (auto it = metadata_.find(key); it != metadata_.end()) {
            Record(RecordType::ClassWithId);
            I32(id);
            I32(it->second);
        } else {
            metadata_.emplace(key, id);
            bool system = c.library.empty();
            Record(c.typed ? (system ? RecordType::SystemClassWithMembersAndTypes
                                     : RecordType::ClassWithMembersAndTypes)
                           : (system ? RecordType::SystemClassWithMembers : RecordType::ClassWithMembers));
            I32(id);
            String(c.name);
            I32(static_cast<std::int32_t>(c.members.size()));
            for (const Member& m : c.members)
                String(m.name);
            if (c.typed) {
                // The tags of all members come first and their additional info follows as a second
                // block, so the two loops cannot be merged.
                for (const Member& m : c.members)
                    TypeTags(m.type);
                for (const Member& m : c.members)
                    AdditionalInfo(m.type);
            }
            if (!system) I32(libraries_.at(c.library));
        }
        for (const Member& m : c.members) {
            // The layout already gives the kind of a typed primitive member, so its value goes out
            // bare. In an untyped class the same value needs the tagged record from ValueRecord.
            if (c.typed && m.type.binary == BinaryType::Primitive)
                RawPrimitive(m.type.primitive, m.value);
            else
                ValueRecord(m.value);
        }
    }

    // Writes a value with no tag, so the reader must know the kind already. Integers are cut down
    // from v.i to the width of the kind.
    void RawPrimitive(PrimitiveType t, const Value& v) {
        switch (t) {
        case PrimitiveType::Boolean:
            U8(v.i != 0);
            break;
        case PrimitiveType::Byte:
            Fixed(static_cast<std::uint8_t>(v.i));
            break;
        case PrimitiveType::SByte:
            Fixed(static_cast<std::int8_t>(v.i));
            break;
        case PrimitiveType::Int16:
            Fixed(static_cast<std::int16_t>(v.i));
            break;
        case PrimitiveType::UInt16:
            Fixed(static_cast<std::uint16_t>(v.i));
            break;
        case PrimitiveType::Int32:
            Fixed(static_cast<std::int32_t>(v.i));
            break;
        case PrimitiveType::UInt32:
            Fixed(static_cast<std::uint32_t>(v.i));
            break;
        case PrimitiveType::Single:
            Fixed(static_cast<float>(v.d));
            break;
        case PrimitiveType::Double:
            Fixed(v.d);
            break;
        case PrimitiveType::Decimal:
            // Decimals travel as length-prefixed text, and a missing text becomes "0".
            String(v.text.empty() ? "0" : v.text);
            break;
        case PrimitiveType::Char:
            // A char is written as its bytes without a length; an empty one becomes a single zero
            // byte.
            if (v.text.empty())
                U8(0);
            else
                out_.append(v.text);
            break;
        default:
            Fixed(v.i);
            break; // the 8-byte kinds
        }
    }

    // Writes one member or element in a form that names its own kind: null, tagged primitive,
    // reference, or a whole string or value type in place.
    void ValueRecord(const Value& v) {
        switch (v.kind) {
        case Value::Kind::Null:
            Record(RecordType::ObjectNull);
            return;
        case Value::Kind::Primitive:
            Record(RecordType::MemberPrimitiveTyped);
            U8(static_cast<std::uint8_t>(v.type));
            RawPrimitive(v.type, v);
            return;
        case Value::Kind::Reference:
            break;
        }
        const Object* target = doc_.Find(v.RefId());
        // A reference to an object the document lacks is written as null, so the stream gets no
        // dangling id.
        if (!target) {
            Record(RecordType::ObjectNull);
            return;
        }
        // Value types go in place. One that (through others) contains itself refers back to the copy being
        // written; the formatter never makes such graphs, but a hostile file can.
        if (auto* c = std::get_if<ClassObject>(target); c && c->valueType) {
            if (auto open = inlining_.find(v.RefId()); open != inlining_.end()) {
                Reference(open->second);
                return;
            }
            // Nested value types get negative ids and bypass Lookup, so each use is written as a
            // new copy. With the counter at 7, the next copy is -8.
            std::int32_t id = -NewId();
            inlining_.emplace(v.RefId(), id);
            WriteClass(*c, id);
            // The entry lasts just while this copy is being written; a later use elsewhere must
            // produce its own copy, not a reference.
            inlining_.erase(v.RefId());
            return;
        }
        auto [id, isNew] = Lookup(v.RefId());
        if (!isNew) {
            Reference(id);
        } else if (auto* s = std::get_if<StringObject>(target)) {
            WriteString(s->value, id);
        } else {
            // The reference goes out now and the object's record follows when Run reaches it.
            // Queuing on first sight alone keeps shared and cyclic objects from being written
            // twice.
            queue_.push_back(v.RefId());
            Reference(id);
        }
    }

    void Reference(std::int32_t id) {
        Record(RecordType::MemberReference);
        I32(id);
    }

    void WriteArray(const ArrayObject& a, std::int32_t id) {
        // The compact array records have no room for rank or lower bounds, so they serve
        // one-dimensional arrays without an offset; other shapes use BinaryArray.
        bool single = a.shape == ArrayShape::Single && a.lengths.size() == 1;
        const std::int32_t length = a.lengths.empty() ? 0 : a.lengths[0];
        if (single && a.HoldsPrimitiveData()) {
            Record(RecordType::ArraySinglePrimitive);
            I32(id);
            I32(length);
            U8(static_cast<std::uint8_t>(a.element.primitive));
        } else if (single &&
                   (a.element.binary == BinaryType::String || a.element.binary == BinaryType::Object)) {
            Record(a.element.binary == BinaryType::String ? RecordType::ArraySingleString
                                                          : RecordType::ArraySingleObject);
            I32(id);
            I32(length);
        } else {
            if (a.element.binary == BinaryType::Class) Library(a.element.library);
            Record(RecordType::BinaryArray);
            I32(id);
            U8(static_cast<std::uint8_t>(a.shape));
            I32(static_cast<std::int32_t>(a.lengths.size()));
            for (std::int32_t l : a.lengths)
                I32(l);
            if (a.shape == ArrayShape::SingleOffset || a.shape == ArrayShape::JaggedOffset ||
                a.shape == ArrayShape::RectangularOffset)
                for (std::size_t k = 0; k < a.lengths.size(); ++k)
                    I32(k < a.lowerBounds.size() ? a.lowerBounds[k] : 0);
            TypeTags(a.element);
            AdditionalInfo(a.element);
        }
        const std::size_t count = a.Count();
        if (a.HoldsPrimitiveData()) {
            // The header has already promised the element count, so the data must match it
            // exactly: extra bytes are cut and missing ones become zeros. If 16 bytes are due and
            // 10 are present, six zeros follow.
            std::size_t bytes = count * static_cast<std::size_t>(FixedSize(a.element.primitive));
            out_.append(a.data, 0, std::min(bytes, a.data.size()));
            if (a.data.size() < bytes) out_.append(bytes - a.data.size(), '\0');
            return;
        }
        // Runs of nulls are collected and written as one record. The elements null, null, null, X,
        // null become a run of 3, then X, then a plain ObjectNull.
        std::size_t nulls = 0;
        auto flushNulls = [&] {
            if (nulls == 1) {
                Record(RecordType::ObjectNull);
            } else if (nulls > 1 && nulls < 256) {
                Record(RecordType::ObjectNullMultiple256);
                U8(static_cast<std::uint8_t>(nulls));
            } else if (nulls >= 256) {
                Record(RecordType::ObjectNullMultiple);
                I32(static_cast<std::int32_t>(nulls));
            }
            nulls = 0;
        };
        for (std::size_t k = 0; k < count; ++k) {
            Value none;
            const Value& v = k < a.items.size() ? a.items[k] : none;
            if (a.element.binary == BinaryType::Primitive) {
                RawPrimitive(a.element.primitive, v);
            } else if (v.IsNull()) {
                ++nulls;
            } else {
                // The pending run must go out before this value, or the elements would change
                // places.
                flushNulls();
                ValueRecord(v);
            }
        }
        // Writes a run that reaches the end of the array, which no later value would flush.
        flushNulls();
    }

    // Held by reference, so the document must outlive the writer.
    const Document& doc_;
    std::string out_;
    std::int32_t counter_ = 0;
    // Maps document ids to the ids used in the stream; nested value types are not entered here.
    std::unordered_map<std::int32_t, std::int32_t> ids_;
    bool hasPrevious_ = false;
    std::int32_t previous_ = 0;
    std::deque<std::int32_t> queue_;
    std::unordered_map<std::string, std::int32_t> libraries_;
    // Maps a layout key to the id of the object whose record spelled that layout out.
    std::unordered_map<std::string, std::int32_t> metadata_;
    std::unordered_map<std::int32_t, std::int32_t> inlining_;
};

} // namespace

std::string Write(const Document& doc) {
    return Writer(doc).Run();
}

} // namespace engine::nrbf
