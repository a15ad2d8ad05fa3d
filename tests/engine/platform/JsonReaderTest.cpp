/*
 * Tests the mapping from JSON documents to plain structs. Each struct has a ReadJson overload that
 * names its members to a reader, and nested structs and vectors recurse through the same overloads
 * while the reader tracks the path. Problems are collected in a Faults list and do not stop the
 * read: a bad member keeps the default from its initializer, and reading goes on. Errors make the
 * read return false, while unknown members are warnings unless the list was made to refuse them.
 * The tests compare exact fault texts, so wording and order are part of what is checked.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Log.h"
#include "engine/platform/JsonReader.h"

namespace json = engine::json;
using engine::Vec2;
using engine::Vec3;

namespace {

enum class Kind { Small, Big, Boss };
// The order here is also the order in which an unknown name's fault lists the choices.
constexpr json::EnumName<Kind> kKindNames[] = {
    {"Small", Kind::Small}, {"Big", Kind::Big}, {"Boss", Kind::Boss}};
// Found by argument-dependent lookup: the parameter only selects the enum type, and its value is
// not used.
std::span<const json::EnumName<Kind>> JsonEnumNames(Kind) {
    return kKindNames;
}

struct Group {
    std::vector<Vec3> bezierPoints;
    int count = 1;
    Kind kind = Kind::Small;
};
// The order of these calls is the order of the faults, whatever order the document has. A group
// with three bad members reports bezierPoints, then count, then kind.
void ReadJson(json::Reader& r, Group& g) {
    r.Member("bezierPoints", g.bezierPoints);
    r.Member("count", g.count, json::AtLeast(1));
    r.Member("kind", g.kind);
}

struct Wave {
    std::vector<Group> enemyGroups;
    float delay = 2.5f;
    std::string name = "wave";
};
void ReadJson(json::Reader& r, Wave& w) {
    r.Member("enemyGroups", w.enemyGroups);
    r.Member("delay", w.delay, json::Between(0.0f, 60.0f));
    r.Member("name", w.name);
}

struct Level {
    std::vector<Wave> waves;
    bool endless = false;
    std::optional<Vec2> start;
};
void ReadJson(json::Reader& r, Level& l) {
    // Unlike Member, Required makes absence an error, reported as "waves: missing".
    r.Required("waves", l.waves);
    r.Member("endless", l.endless);
    r.Member("start", l.start);
    // Declares the name without reading it, so a comment in the document brings no unknown-member
    // fault.
    r.Known("comment");
}

// Flattens the faults to text with "E " for errors and "W " for warnings, so one comparison covers
// severity, path, wording and order.
std::vector<std::string> Texts(const json::Faults& f) {
    std::vector<std::string> out;
    for (const json::Fault& x : f.List())
        out.push_back((x.IsError() ? "E " : "W ") + x.Text());
    return out;
}

TEST(JsonReader, NestedRecordsReadAndEveryFaultNamesItsFullPath) {
    const json::Json doc = json::Json::parse(R"({
        "comment": "ignored on purpose",
        "endless": true,
        "start": [1, 2],
        "waves": [
            {"delay": 1},
            {},
            {},
            {"name": 7, "enemyGroups": [
                {"count": 3, "kind": "Boss", "bezierPoints": [[0, 0, 0], [1, 2, 3]]},
                {"count": 0, "kind": "Huge", "bezierPoints": [[0, 0, 0], [1, 1, 1], [1, 2], [4, 5, 6]]}
            ]},
            {"delay": 99, "enemyGroup": []}
        ]
    })");
    Level level;
    json::Faults faults;
    // False because the list holds errors. The values are filled in all the same, as the checks
    // below show.
    EXPECT_FALSE(json::ReadDocument(doc, level, faults));

    EXPECT_EQ(Texts(faults), (std::vector<std::string>{
                                 "E waves[3].enemyGroups[1].bezierPoints[2]: expected 3 numbers",
                                 "E waves[3].enemyGroups[1].count: must be at least 1, not 0",
                                 "E waves[3].enemyGroups[1].kind: unknown name \"Huge\" (expected one of: "
                                 "Small, Big, Boss)",
                                 "E waves[3].name: expected a text, not a number",
                                 "E waves[4].delay: must be between 0 and 60, not 99",
                                 "W waves[4].enemyGroup: unknown member (did you mean \"enemyGroups\"?)",
                             }));

    // Good members are read, bad ones keep their defaults, a bad vector element is left out.
    EXPECT_TRUE(level.endless);
    ASSERT_TRUE(level.start.has_value());
    EXPECT_EQ(*level.start, Vec2(1, 2));
    // Waves with faults inside still count as elements, so all five are present and the indices
    // match the paths in the faults.
    ASSERT_EQ(level.waves.size(), 5u);
    EXPECT_EQ(level.waves[0].delay, 1.0f);
    EXPECT_EQ(level.waves[1].delay, 2.5f);
    EXPECT_EQ(level.waves[3].name, "wave");
    // The document gave 99, which is outside 0 to 60. The value is refused and not clamped, so the
    // default stays.
    EXPECT_EQ(level.waves[4].delay, 2.5f);
    ASSERT_EQ(level.waves[3].enemyGroups.size(), 2u);
    const Group& g0 = level.waves[3].enemyGroups[0];
    EXPECT_EQ(g0.count, 3);
    EXPECT_EQ(g0.kind, Kind::Boss);
    EXPECT_EQ(g0.bezierPoints, (std::vector<Vec3>{{0, 0, 0}, {1, 2, 3}}));
    const Group& g1 = level.waves[3].enemyGroups[1];
    EXPECT_EQ(g1.count, 1);
    EXPECT_EQ(g1.kind, Kind::Small);
    // Four points came in and [1, 2] was dropped, so the elements after it move up by one: the
    // last point was at index 3 and is now at 2.
    EXPECT_EQ(g1.bezierPoints, (std::vector<Vec3>{{0, 0, 0}, {1, 1, 1}, {4, 5, 6}}));
}

// The initial values are mostly neither zero nor empty, so a member that kept its default can be
// told from one that was reset.
struct Scalars {
    int i = -1;
    std::uint8_t u8 = 7;
    float f = 0.5f;
    double d = 0.25;
    bool b = false;
    std::string s = "keep";
    std::array<int, 2> pair{9, 9};
    std::map<std::string, int> table;
};
void ReadJson(json::Reader& r, Scalars& v) {
    r.Member("i", v.i);
    r.Member("u8", v.u8);
    r.Member("f", v.f);
    r.Member("d", v.d);
    r.Member("b", v.b);
    r.Member("s", v.s);
    r.Member("pair", v.pair);
    r.Member("table", v.table);
}

TEST(JsonReader, WrongKindsAndRangesAreFaultsThatKeepTheDefault) {
    struct Case {
        const char* doc;
        const char* fault;
    };
    // Each document breaks one rule. The integer limits come from the member's type: 3000000000 is
    // above 2147483647 for an int, and 256 is one above the top of a uint8_t. A single fault is
    // expected each time, so a bad member must not cause follow-up reports.
    const Case cases[] = {
        {R"({"i": 1.5})", "i: expected a whole number, not a fraction"},
        {R"({"i": 3000000000})", "i: must be between -2147483648 and 2147483647, not 3000000000"},
        {R"({"i": -3000000000})", "i: must be between -2147483648 and 2147483647, not -3000000000"},
        {R"({"i": "3"})", "i: expected a whole number, not a text"},
        {R"({"u8": -1})", "u8: must be at least 0, not -1"},
        {R"({"u8": 256})", "u8: must be at most 255, not 256"},
        {R"({"f": 1e300})", "f: is too large"},
        {R"({"d": null})", "d: expected a number, not null"},
        {R"({"b": 1})", "b: expected true or false, not a number"},
        {R"({"s": ["x"]})", "s: expected a text, not an array"},
        {R"({"pair": [1, 2, 3]})", "pair: expected an array of 2, not an array"},
        {R"({"table": {"a": 1, "b": "two"}})", "table.b: expected a whole number, not a text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        Scalars v;
        json::Faults faults;
        json::ReadDocument(json::Json::parse(c.doc), v, faults);
        ASSERT_EQ(faults.List().size(), 1u);
        EXPECT_EQ(faults.List()[0].Text(), c.fault);
        EXPECT_TRUE(faults.List()[0].IsError());
        EXPECT_EQ(v.i, -1);
        EXPECT_EQ(v.u8, 7);
        EXPECT_EQ(v.f, 0.5f);
        EXPECT_EQ(v.d, 0.25);
        EXPECT_EQ(v.s, "keep");
        // The array is replaced whole or not at all: three numbers for two places leave both 9s.
        EXPECT_EQ(v.pair, (std::array<int, 2>{9, 9}));
    }

    Scalars v;
    json::Faults faults;
    // The accepted counterpart: 255 is the largest value u8 takes, and the whole number 2 is fine
    // for a float.
    EXPECT_TRUE(json::ReadDocument(json::Json::parse(R"({"i": -4, "u8": 255, "f": 2, "d": -1.5, "b": true,
        "s": "", "pair": [3, 4], "table": {"x": 1, "y": 2}})"),
                                   v, faults));
    EXPECT_TRUE(faults.Empty());
    EXPECT_EQ(v.i, -4);
    EXPECT_EQ(v.u8, 255);
    EXPECT_EQ(v.f, 2.0f);
    EXPECT_EQ(v.d, -1.5);
    EXPECT_TRUE(v.b);
    EXPECT_EQ(v.s, "");
    EXPECT_EQ(v.pair, (std::array<int, 2>{3, 4}));
    EXPECT_EQ(v.table, (std::map<std::string, int>{{"x", 1}, {"y", 2}}));
}

TEST(JsonReader, RootOfTheWrongKindAndMissingRequiredMembers) {
    Level level;
    json::Faults faults;
    json::ReadDocument(json::Json::parse("[1]"), level, faults);
    // A fault at the root has no path, so the text starts with the message itself.
    EXPECT_EQ(Texts(faults), std::vector<std::string>{"E expected an object, not an array"});

    // The list gathers faults across reads, so without clearing it the root fault would appear
    // again below.
    faults.Clear();
    json::ReadDocument(json::Json::parse(R"({"endless": false})"), level, faults);
    EXPECT_EQ(Texts(faults), std::vector<std::string>{"E waves: missing"});
}

TEST(JsonReader, UnknownMembersCanBeRefusedForHandEditedFiles) {
    const json::Json doc = json::Json::parse(R"({"waves": [], "Endles": true, "zzz": 1})");
    Level level;
    json::Faults refuse(json::Faults::Unknown::Refuse);
    EXPECT_FALSE(json::ReadDocument(doc, level, refuse));
    // "Endles" is close enough to a known name to earn a suggestion and "zzz" is not. Both are
    // errors here because of the Refuse setting.
    EXPECT_EQ(Texts(refuse), (std::vector<std::string>{"E Endles: unknown member (did you mean \"endless\"?)",
                                                       "E zzz: unknown member"}));
    // The suggestion is only text: the misspelled member's value is not applied.
    EXPECT_FALSE(level.endless);
}

TEST(JsonReader, HandWrittenLoopsKeepThePath) {
    // A format with a shape no plain member fits: [name, value] pairs.
    const json::Json doc = json::Json::parse(R"({"pairs": [["a", 1], ["b", "x"]]})");
    json::Faults faults;
    json::Reader r(doc, faults);
    std::vector<std::pair<std::string, int>> pairs;
    // Raw hands out the untouched JSON value, or null when the member is absent, in which case the
    // loop is skipped.
    if (const json::Json* list = r.Raw("pairs"))
        for (std::size_t i = 0; i < list->size(); ++i) {
            // Each Child adds one step to the path: "pairs", then the index, then the place within
            // the pair. Together they give "pairs[1][1]" in the expected fault.
            json::Reader parent = r.Child("pairs", *list);
            json::Reader e = parent.Child(i, (*list)[i]);
            // Reading into two raw values checks that the entry is an array of two, without yet
            // asking what kind each part has.
            std::array<json::Json, 2> raw;
            if (!e.Read(raw)) continue;
            std::string name;
            int value = 0;
            json::Reader second = e.Child(1, raw[1]);
            // Both parts must read before anything is stored, so ["b", "x"] adds a fault and no
            // half-filled pair.
            if (e.Child(0, raw[0]).Read(name) && second.Read(value)) pairs.emplace_back(name, value);
        }
    // This reader was driven by hand, so the check for leftover members has to be called here.
    // "pairs" has been asked for and is not reported.
    r.CheckUnknown();
    EXPECT_EQ(pairs, (std::vector<std::pair<std::string, int>>{{"a", 1}}));
    EXPECT_EQ(Texts(faults), std::vector<std::string>{"E pairs[1][1]: expected a whole number, not a text"});
}

TEST(JsonReader, ParseErrorsGiveLineAndColumnAndTheGameModeLogsWithTheSource) {
    json::Faults faults;
    EXPECT_FALSE(json::Parse("{\n  \"a\": [1,\n  2,, 3]\n}", faults).has_value());
    EXPECT_EQ(Texts(faults), std::vector<std::string>{"E not valid JSON at line 3, column 5"});

    engine::LogCapture log;
    Wave w;
    // Here the faults go to the log, each with the given source name in front. The range error
    // makes the result false, and the unknown member is only a warning.
    EXPECT_FALSE(json::ReadLogged(json::Json::parse(R"({"delay": -1, "extra": 0})"), w, "Levels/L1.json"));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "Levels/L1.json: delay: must be between 0 and 60, not -1"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Levels/L1.json: extra: unknown member"));
    EXPECT_EQ(w.delay, 2.5f);
}

struct Named {
    std::string name;
    float speed = 1;
};
// One reader for plain and ordered documents.
template <class R> void ReadJson(R& r, Named& n) {
    // The reader type is a template parameter, so the same two lines serve json::Reader and
    // json::OrderedReader.
    r.Member("name", n.name);
    r.Member("speed", n.speed);
}

TEST(JsonReader, OrderedDocumentsKeepTheirMembersInFileOrder) {
    json::Faults faults;
    auto doc =
        json::ParseOrdered(R"({"zeta": {"speed": 2}, "alpha": {"name": "a", "sped": 3}, "mid": {}})", faults);
    ASSERT_TRUE(doc.has_value());
    json::OrderedReader r(*doc, faults);
    std::vector<std::string> order;
    for (auto it = doc->begin(); it != doc->end(); ++it) {
        Named n;
        // The misspelled "sped" is only a warning, so this read succeeds and speed keeps its
        // default of 1, which gives "alpha=1" below.
        ASSERT_TRUE(r.Child(it.key(), it.value()).Read(n));
        order.push_back(it.key() + "=" + std::to_string(int(n.speed)));
    }
    // Sorted keys would give alpha, mid, zeta, so this result can only come from the order in the
    // text.
    EXPECT_EQ(order, (std::vector<std::string>{"zeta=2", "alpha=1", "mid=1"}));
    EXPECT_EQ(Texts(faults),
              std::vector<std::string>{"W alpha.sped: unknown member (did you mean \"speed\"?)"});
}

} // namespace
