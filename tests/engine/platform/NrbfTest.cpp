/*
 * Tests reading and writing of NRBF, the binary serialization format of .NET. A Document holds
 * objects by id, and values refer to each other through those ids, so sharing and cycles are
 * possible. EveryKind builds a large graph in memory, which is written, read back and compared
 * through Canon, a text form that does not depend on ids. Bytes assembles streams record by
 * record, for valid input the writer does not produce and for malformed input. A last test cuts a
 * fixture file short at many places and expects each cut to be refused.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "engine/platform/Nrbf.h"

using namespace engine::nrbf;

namespace {

// Opened in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string, which the caller's size check catches.
std::string Fixture(const std::string& name) {
    std::ifstream f(std::string(SKYREND_SOURCE_DIR) + "/tests/fixtures/nrbf/" + name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// A text form of the graph reachable from the root, with objects numbered in visiting order, so two
// documents that differ only in their ids compare equal.
std::string Canon(const Document& doc) {
    // Maps an object's id to its number in visiting order, and also marks which objects have been
    // printed.
    std::map<std::int32_t, int> seen;
    std::ostringstream out;
    // Declared before it is assigned because the two lambdas call each other: object prints
    // members through value, and value follows references through object. Both must be set before
    // the walk starts.
    std::function<void(const Value&)> value;
    std::function<void(std::int32_t)> object = [&](std::int32_t id) {
        // The new number is the size before insertion, so the root becomes 0 and the next object
        // found becomes 1. For an id already present, emplace changes nothing and returns the
        // earlier number.
        auto [it, fresh] = seen.emplace(id, static_cast<int>(seen.size()));
        out << "#" << it->second;
        // A repeated object is printed as its number alone. This ends the recursion on cycles and
        // makes sharing visible: two references to one string differ from two equal strings.
        if (!fresh) return;
        const Object* o = doc.Find(id);
        if (!o) {
            out << "<missing>";
        } else if (auto* c = std::get_if<ClassObject>(o)) {
            // Type codes, library and the value-type flag are printed too, so a round trip that
            // loses type information does not compare equal.
            out << "class " << c->name << " @" << c->library << (c->valueType ? " value" : "") << " {";
            for (const Member& m : c->members) {
                out << m.name << ":" << int(m.type.binary) << "/" << int(m.type.primitive) << "/"
                    << m.type.className << "/" << m.type.library << "=";
                value(m.value);
                out << "; ";
            }
            out << "}";
        } else if (auto* a = std::get_if<ArrayObject>(o)) {
            out << "array " << int(a->shape) << " [";
            for (auto l : a->lengths)
                out << l << ",";
            out << "] lb[";
            for (auto l : a->lowerBounds)
                out << l << ",";
            out << "] of " << int(a->element.binary) << "/" << int(a->element.primitive) << "/"
                << a->element.className << " data " << a->data.size() << ":";
            // Raw element bytes are printed as numbers, because they may be zero or unprintable.
            for (unsigned char ch : a->data)
                out << int(ch) << ".";
            out << " items (";
            for (const Value& v : a->items) {
                value(v);
                out << ", ";
            }
            out << ")";
        } else {
            out << "string '" << std::get<StringObject>(*o).value << "'";
        }
    };
    value = [&](const Value& v) {
        if (v.IsNull())
            out << "null";
        else if (v.IsRef())
            object(v.RefId());
        else
            out << "p" << int(v.type) << ":" << v.i << ":" << v.d << ":" << v.text;
    };
    // The walk starts at the root, so objects it cannot reach play no part in the comparison.
    object(doc.rootId);
    return out.str();
}

TypeInfo Prim(PrimitiveType t) {
    return {BinaryType::Primitive, t, {}, {}};
}
// For member and element types that need no class name or library. The second argument matters for
// arrays of primitives, which also state their element type.
TypeInfo Of(BinaryType b, PrimitiveType t = PrimitiveType::None) {
    return {b, t, {}, {}};
}

// A graph using every kind of record the writer emits.
Document EveryKind() {
    Document d;
    const std::string lib = "Game, Version=1.2.3.4";
    // Each call adds a new string object and returns a reference to it, so strings are shared only
    // where the same Value is used again.
    auto str = [&](std::string s) { return Value::Ref(d.Add(StringObject{std::move(s)})); };
    Value shared = str("shared \xe2\x9c\x93");

    ClassObject point{"Point",
                      lib,
                      {{"x", Prim(PrimitiveType::Single), Value::Real(PrimitiveType::Single, 1.5)},
                       {"y", Prim(PrimitiveType::Double), Value::Real(PrimitiveType::Double, -2.25)}}};
    // Must be set before the Add below, which stores the object in the document.
    point.valueType = true;
    Value inlinePoint = Value::Ref(d.Add(point));
    // Both leaves have the same class, library and members, so the writer can describe the class
    // once and let the second leaf refer to that description.
    Value leaf1 = Value::Ref(d.Add(ClassObject{"Leaf", lib, {{"name", Of(BinaryType::String), shared}}}));
    Value leaf2 = Value::Ref(d.Add(ClassObject{"Leaf", lib, {{"name", Of(BinaryType::String), str("")}}}));

    ArrayObject objects;
    // The length leaves room for null runs of different sizes: one null at index 1, three at 3 to
    // 5, and 301 at 8 to 308. The last is above 255, so its count does not fit in one byte.
    objects.lengths = {310};
    objects.element = Of(BinaryType::Object);
    // The new slots are default values, which stand for null until some are filled below.
    objects.items.resize(310);
    objects.items[0] = leaf1;
    objects.items[2] = Value::Int32(-7); // a primitive in an object slot is written typed
    objects.items[6] = leaf2;            // after three nulls
    objects.items[7] = shared;
    objects.items[309] = leaf1; // after 301 nulls
    ArrayObject strings;
    strings.lengths = {3};
    strings.element = Of(BinaryType::String);
    strings.items = {shared, Value::Null(), str("z")};
    ArrayObject inner;
    inner.lengths = {2};
    inner.element = Prim(PrimitiveType::Int16);
    // Two little-endian Int16 values, 1 and -1. The length is given because the bytes contain a
    // zero.
    inner.data = std::string("\x01\x00\xff\xff", 4);
    Value innerRef = Value::Ref(d.Add(inner));
    ArrayObject jagged;
    jagged.shape = ArrayShape::Jagged;
    jagged.lengths = {2};
    jagged.element = Of(BinaryType::PrimitiveArray, PrimitiveType::Int16);
    jagged.items = {innerRef, Value::Null()};
    ArrayObject offset;
    offset.shape = ArrayShape::RectangularOffset;
    // Two dimensions of lengths 2 and 1 make two elements, so data holds 2 * 4 = 8 bytes. The
    // lower bounds let the indices start at -1 and 5.
    offset.lengths = {2, 1};
    offset.lowerBounds = {-1, 5};
    offset.element = Prim(PrimitiveType::Int32);
    offset.data = std::string("\x01\x00\x00\x00\x02\x00\x00\x00", 8);
    ArrayObject chars;
    chars.lengths = {2};
    chars.element = Prim(PrimitiveType::Char);
    // Characters are held as items with UTF-8 text, not as raw data, since their size varies: the
    // first takes two bytes and "A" takes one.
    chars.items = {Value{Value::Kind::Primitive, PrimitiveType::Char, 0, 0, "\xc3\xa9"},
                   Value{Value::Kind::Primitive, PrimitiveType::Char, 0, 0, "A"}};

    ClassObject root{"Root", lib, {}};
    auto add = [&](const char* n, TypeInfo t, Value v) {
        root.members.push_back({n, std::move(t), std::move(v)});
    };
    using P = PrimitiveType;
    add("b", Prim(P::Boolean), Value::Bool(true));
    add("u8", Prim(P::Byte), Value::Int(P::Byte, 200));
    add("s8", Prim(P::SByte), Value::Int(P::SByte, -100));
    add("i16", Prim(P::Int16), Value::Int(P::Int16, -30000));
    add("u16", Prim(P::UInt16), Value::Int(P::UInt16, 60000));
    add("i32", Prim(P::Int32), Value::Int32(-2000000000));
    add("u32", Prim(P::UInt32), Value::Int(P::UInt32, 4000000000));
    add("i64", Prim(P::Int64), Value::Int64(INT64_MIN));
    // The value field is signed, so -1 carries the 64 one bits of the largest UInt64.
    add("u64", Prim(P::UInt64), Value::Int(P::UInt64, -1));
    add("f", Prim(P::Single), Value::Real(P::Single, 0.1f));
    add("d", Prim(P::Double), Value::Real(P::Double, 1e300));
    add("span", Prim(P::TimeSpan), Value::Int(P::TimeSpan, 123));
    add("date", Prim(P::DateTime), Value::Int(P::DateTime, 638712345678901234));
    add("ch", Prim(P::Char), Value{Value::Kind::Primitive, P::Char, 0, 0, "\xe2\x82\xac"});
    add("dec", Prim(P::Decimal), Value{Value::Kind::Primitive, P::Decimal, 0, 0, "-12.5"});
    add("text", Of(BinaryType::String), shared);
    add("again", Of(BinaryType::String), shared);
    add("none", Of(BinaryType::Object), Value::Null());
    // The slot is declared as an object but holds a primitive, so the value's own type has to be
    // written with it.
    add("boxed", Of(BinaryType::Object), Value::Int64(5));
    add("pos", {BinaryType::Class, P::None, "Point", lib}, inlinePoint);
    add("leaf", {BinaryType::Class, P::None, "Leaf", lib}, leaf1);
    add("objects", Of(BinaryType::ObjectArray), Value::Ref(d.Add(objects)));
    add("strings", Of(BinaryType::StringArray), Value::Ref(d.Add(strings)));
    add("jagged", {BinaryType::SystemClass, P::None, "System.Int16[][]", {}}, Value::Ref(d.Add(jagged)));
    add("offset", {BinaryType::SystemClass, P::None, "System.Int32[,]", {}}, Value::Ref(d.Add(offset)));
    add("chars", Of(BinaryType::PrimitiveArray, P::Char), Value::Ref(d.Add(chars)));
    // The root is added before the object that points back at it, because that reference needs the
    // root's id.
    d.rootId = d.Add(root);
    // The root's own leaf points back at it: cycles are plain references.
    ClassObject back{
        "Back", lib, {{"root", {BinaryType::Class, P::None, "Root", lib}, Value::Ref(d.rootId)}}};
    // The root is already stored in the document, so the extra member has to go into the stored
    // object and not into the local variable.
    auto& rootObj = std::get<ClassObject>(d.objects[d.rootId]);
    rootObj.members.push_back({"back", {BinaryType::Class, P::None, "Back", lib}, Value::Ref(d.Add(back))});
    return d;
}

TEST(Nrbf, EveryRecordKindRoundTrips) {
    Document doc = EveryKind();
    std::string bytes = Write(doc);
    Document back;
    std::string error;
    ASSERT_TRUE(Read(bytes, back, error)) << error;
    EXPECT_EQ(Canon(back), Canon(doc));
    // Stronger than equal graphs: writing what was read must reproduce the stream byte for byte.
    EXPECT_EQ(Write(back), bytes);
    // Repeated strings and classes are written once: references and metadata ids do the rest. "Leaf" is
    // named by the root's member types and by the first leaf's record; the second leaf only gives its id.
    std::size_t leafNames = 0;
    for (std::size_t at = bytes.find("Leaf"); at != std::string::npos; at = bytes.find("Leaf", at + 1))
        ++leafNames;
    EXPECT_EQ(leafNames, 2u);
    EXPECT_EQ(bytes.find("shared"), bytes.rfind("shared"));
    // Value types are written in place, under negative ids.
    const ClassObject* root = back.Root();
    ASSERT_TRUE(root);
    EXPECT_LT(root->Find("pos")->value.RefId(), 0);
    EXPECT_TRUE(back.Class(root->Find("pos")->value.RefId())->valueType);
}

TEST(Nrbf, WriterCopesWithGraphsTheFormatterNeverMakes) {
    // Two layouts under one class name, and a value type that contains itself: both come from hostile files
    // the reader accepts, and writing them back must give a stream that reads as the same graph.
    Document d;
    ClassObject loop{"Loop", "L", {}};
    loop.valueType = true;
    // The object is added without members first, because its only member refers to the id that Add
    // returns.
    std::int32_t loopId = d.Add(loop);
    std::get<ClassObject>(d.objects[loopId]).members = {{"self", Of(BinaryType::Object), Value::Ref(loopId)}};
    // If the writer matched class descriptions by name and library alone, the wide object would be
    // written with the narrow layout and lose b.
    std::int32_t narrow = d.Add(ClassObject{"C", "L", {{"a", Prim(PrimitiveType::Int32), Value::Int32(1)}}});
    std::int32_t wide = d.Add(ClassObject{"C",
                                          "L",
                                          {{"a", Prim(PrimitiveType::Int32), Value::Int32(2)},
                                           {"b", Prim(PrimitiveType::Int64), Value::Int64(3)}}});
    d.rootId = d.Add(ClassObject{"Root",
                                 "L",
                                 {{"x", Of(BinaryType::Object), Value::Ref(narrow)},
                                  {"y", Of(BinaryType::Object), Value::Ref(wide)},
                                  {"z", Of(BinaryType::Object), Value::Ref(loopId)}}});
    Document back;
    std::string error;
    ASSERT_TRUE(Read(Write(d), back, error)) << error;
    // Canon ends on the self-reference because it prints a known object as its number only.
    EXPECT_EQ(Canon(back), Canon(d));
}

// Bytes for hand-made streams.
struct Bytes {
    // The methods append to this string and return the object itself, so a stream can be written
    // as one chain of calls.
    std::string s;
    Bytes& u8(int v) { return s.push_back(static_cast<char>(v)), *this; }
    // Least significant byte first: 42 becomes 2a 00 00 00. The cast to unsigned keeps the shift
    // well defined for negative values, and -1 gives four ff bytes.
    Bytes& i32(std::int32_t v) {
        for (int k = 0; k < 4; ++k)
            s.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xff));
        return *this;
    }
    // The length is written as a single byte. The format keeps seven bits of length in each byte,
    // so this holds for strings of up to 127 bytes.
    Bytes& str(const std::string& t) { return u8(static_cast<int>(t.size())), s += t, *this; }
    // Record type 0, the root's id, a header id of -1, then version 1.0.
    Bytes& header(std::int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
};

TEST(Nrbf, ReadsRecordsTheWriterNeverEmits) {
    // Untyped class records (every value a record), a library declared between member values,
    // a reference to an object that comes later, and a system class without types.
    Bytes b;
    // Record 12 declares library 2, which the root names at the end of the next line.
    b.header().u8(12).i32(2).str("Lib");
    // Record 3 is a class with member names but no types: id 1, three names, then the library id.
    // With no types to go by, each of the three values has to be a full record.
    b.u8(3).i32(1).str("Root").i32(3).str("n").str("later").str("other").i32(2);
    b.u8(8).u8(8).i32(42);                                                 // MemberPrimitiveTyped Int32
    b.u8(9).i32(5);                                                        // forward reference
    b.u8(12).i32(3).str("Other").u8(3).i32(4).str("Inline").i32(0).i32(3); // library, then an inline object
    b.u8(2).i32(5).str("System.Sys").i32(1).str("v").u8(10); // SystemClassWithMembers, null value
    b.u8(11);
    Document d;
    std::string error;
    ASSERT_TRUE(Read(b.s, d, error)) << error;
    const ClassObject* root = d.Root();
    ASSERT_TRUE(root);
    EXPECT_FALSE(root->typed);
    EXPECT_EQ(root->library, "Lib");
    EXPECT_EQ(root->Find("n")->value.i, 42);
    // Object 5 comes after the reference to it, so this lookup works only if references are
    // resolved by id once the stream has been read.
    EXPECT_EQ(d.Class(root->Find("later")->value.RefId())->name, "System.Sys");
    EXPECT_EQ(d.Class(root->Find("other")->value.RefId())->library, "Other");
}

TEST(Nrbf, MalformedStreamsAreRefused) {
    Bytes ok;
    // The smallest valid stream: a header, string object 1 and the end record. Many cases below
    // are small changes to it, so its success shows that they fail for the change they make.
    ok.header().u8(6).i32(1).str("x").u8(11);
    Document d;
    std::string error;
    ASSERT_TRUE(Read(ok.s, d, error)) << error;

    // Starts a typed class record in library 2. The caller goes on with the member count, names,
    // types, library id and values. The builder is taken and returned by value, so a temporary can
    // be passed in.
    auto cls = [](Bytes b) { return b.u8(12).i32(2).str("L").u8(5).i32(1).str("C"); };
    struct Case {
        const char* name;
        std::string bytes;
        // Only a part of the expected message, looked up with find.
        const char* wantError;
    };
    // Several cases claim far more than they contain: two dimensions of 1 << 30 multiply to 2^60
    // elements, and a null run needs only a few bytes to stand for 1 << 30 items. These must be
    // refused by a limit, not by trying to allocate. The null run past the end puts three nulls
    // into an array of two. The string length has five bytes with all 35 value bits set, more than
    // a 32-bit length can hold.
    std::vector<Case> cases = {
        {"empty", "", "unexpected end"},
        {"wrong first record", Bytes{}.u8(11).s, "no stream header"},
        {"format version", Bytes{}.u8(0).i32(1).i32(-1).i32(2).i32(0).u8(11).s, "version"},
        {"no message end", Bytes{}.header().u8(6).i32(1).str("x").s, "unexpected end"},
        {"root missing", Bytes{}.header(9).u8(6).i32(1).str("x").u8(11).s, "root object is missing"},
        {"duplicate id", Bytes{}.header().u8(6).i32(1).str("x").u8(6).i32(1).str("y").u8(11).s, "used twice"},
        {"dangling reference", cls(Bytes{}.header()).i32(1).str("m").u8(2).i32(2).u8(9).i32(77).u8(11).s,
         "missing object 77"},
        {"unknown library", Bytes{}.header().u8(5).i32(1).str("C").i32(0).i32(9).u8(11).s, "unknown library"},
        {"unknown metadata", Bytes{}.header().u8(1).i32(1).i32(4).u8(11).s, "unknown metadata"},
        {"negative length", Bytes{}.header().u8(15).i32(1).i32(-1).u8(1).u8(11).s, "negative"},
        {"array longer than the stream", Bytes{}.header().u8(15).i32(1).i32(1 << 30).u8(1).u8(11).s,
         "unexpected end"},
        {"array too large",
         Bytes{}.header().u8(7).i32(1).u8(2).i32(2).i32(1 << 30).i32(1 << 30).u8(0).u8(1).s, "too large"},
        {"billions of nulls", Bytes{}.header().u8(16).i32(1).i32(1 << 30).u8(14).i32(1 << 30).u8(11).s,
         "too many elements"},
        {"null run past the end", Bytes{}.header().u8(16).i32(1).i32(2).u8(13).u8(3).u8(11).s, "longer than"},
        {"null run in a member", cls(Bytes{}.header()).i32(1).str("m").u8(2).i32(2).u8(13).u8(2).u8(11).s,
         "outside an array"},
        {"string length overflow",
         Bytes{}.header().u8(6).i32(1).u8(0xff).u8(0xff).u8(0xff).u8(0xff).u8(0x7f).s, "length"},
        {"invalid primitive", Bytes{}.header().u8(15).i32(1).i32(1).u8(4).u8(0).u8(11).s,
         "invalid primitive"},
        {"invalid record", Bytes{}.header().u8(99).s, "unexpected record type"},
        {"method call", Bytes{}.header().u8(21).s, "unexpected record type"},
        {"top-level null", Bytes{}.header().u8(10).u8(11).s, "unexpected record type"},
        {"bad rank", Bytes{}.header().u8(7).i32(1).u8(2).i32(0).u8(0).u8(8).u8(11).s, "rank"},
    };
    // Records nested in place deeper than any save needs.
    Bytes deep;
    deep.header().u8(12).i32(2).str("L");
    // Each round opens a class whose single member is an object, and the next record becomes that
    // member's value, so the depth grows by one. No level is ever completed. The depth limit has
    // to act within these 200 levels, or the error would be an unexpected end.
    for (int k = 0; k < 200; ++k)
        deep.u8(5).i32(k + 1).str("N").i32(1).str("c").u8(2).i32(2);
    cases.push_back({"nesting", deep.s, "nested too deeply"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a message left by the case before could satisfy the search below.
        error.clear();
        EXPECT_FALSE(Read(c.bytes, d, error));
        EXPECT_NE(error.find(c.wantError), std::string::npos) << error;
        // The document is reused and held the valid string at first, so a refused stream must also
        // clear what was there.
        EXPECT_TRUE(d.objects.empty());
    }
}

// The loop stops below the file size, so the whole file is never taken for a cut. For a file of
// 10000 bytes, n goes up by one until 1200, then by 97 until it passes 8700 at 8766, and by one
// again to the end.
TEST(Nrbf, EveryTruncationOfARealFileIsRefused) {
    std::string file = Fixture("formatter-reference.sav");
    ASSERT_GT(file.size(), 1000u);
    Document d;
    std::string error;
    // The whole file has to read first, or the refusals below would prove nothing.
    ASSERT_TRUE(Read(file, d, error)) << error;
    // Every cut inside the record headers and quests at the start and end, a sample in the bulk data.
    for (std::size_t n = 0; n < file.size(); n += (n < 1200 || n + 1300 > file.size()) ? 1 : 97)
        ASSERT_FALSE(Read(std::string_view(file).substr(0, n), d, error)) << "cut at " << n;
}

} // namespace
