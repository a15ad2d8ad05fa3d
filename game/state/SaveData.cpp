#include "game/state/SaveData.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <map>

#include "engine/core/Log.h"
#include "engine/platform/JsonReader.h"
#include "engine/platform/Nrbf.h"

namespace nrbf = engine::nrbf;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

constexpr const char* kQuestListClass = "System.Collections.Generic.List`1[[SFQuest, Skyrend, "
                                        "Version=0.0.0.0, Culture=neutral, PublicKeyToken=null]]";
constexpr const char* kStringListClass =
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";
constexpr const char* kListPrefix = "System.Collections.Generic.List`1";

template <class T> constexpr nrbf::PrimitiveType PrimitiveOf() {
    if constexpr (std::is_same_v<T, bool>)
        return nrbf::PrimitiveType::Boolean;
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return nrbf::PrimitiveType::Int32;
    else
        return nrbf::PrimitiveType::Int64;
}

template <class T> constexpr const char* ElementName() {
    if constexpr (std::is_same_v<T, bool>)
        return "System.Boolean";
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return "System.Int32";
    else
        return "System.Int64";
}

// ---- writing -------------------------------------------------------------------------------------------

class DocBuilder {
public:
    nrbf::Document doc;

    std::int32_t String(const std::string& s) {
        // Equal strings are written once, as the formatter does for interned ones.
        auto it = strings_.find(s);
        if (it != strings_.end()) return it->second;
        std::int32_t id = doc.Add(nrbf::StringObject{s});
        strings_.emplace(s, id);
        return id;
    }

    template <class T> std::pair<nrbf::TypeInfo, nrbf::Value> Grid(const ::Grid<T>& g) {
        nrbf::ArrayObject a;
        a.shape = g.Rank() == 1 ? nrbf::ArrayShape::Single : nrbf::ArrayShape::Rectangular;
        a.lengths = g.Lengths();
        a.element = {nrbf::BinaryType::Primitive, PrimitiveOf<T>(), {}, {}};
        const auto& cells = g.Cells();
        a.data.resize(cells.size() * sizeof(cells[0]));
        if constexpr (std::endian::native == std::endian::little) {
            if (!cells.empty()) std::memcpy(a.data.data(), cells.data(), a.data.size());
        } else {
            for (std::size_t k = 0; k < cells.size(); ++k) {
                auto v = static_cast<std::uint64_t>(cells[k]);
                for (std::size_t b = 0; b < sizeof(cells[0]); ++b)
                    a.data[k * sizeof(cells[0]) + b] = static_cast<char>((v >> (8 * b)) & 0xff);
            }
        }
        nrbf::TypeInfo type;
        if (g.Rank() == 1) {
            type = {nrbf::BinaryType::PrimitiveArray, PrimitiveOf<T>(), {}, {}};
        } else {
            type.binary = nrbf::BinaryType::SystemClass;
            type.className = std::string(ElementName<T>()) + "[" + std::string(g.Rank() - 1, ',') + "]";
        }
        return {type, nrbf::Value::Ref(doc.Add(std::move(a)))};
    }

    nrbf::Value StringList(const std::vector<std::string>& values) {
        nrbf::ArrayObject items;
        items.lengths = {static_cast<std::int32_t>(values.size())};
        items.element.binary = nrbf::BinaryType::String;
        for (const auto& s : values)
            items.items.push_back(nrbf::Value::Ref(String(s)));
        std::int32_t itemsId;
        if (values.empty()) {
            // Empty lists share one empty array, like the runtime's.
            if (!emptyStrings_) emptyStrings_ = doc.Add(std::move(items));
            itemsId = *emptyStrings_;
        } else {
            itemsId = doc.Add(std::move(items));
        }
        return nrbf::Value::Ref(doc.Add(
            List(kStringListClass, {nrbf::BinaryType::StringArray, {}, {}, {}}, itemsId, values.size())));
    }

    nrbf::Value Quest(const SFQuest& q) {
        using P = nrbf::PrimitiveType;
        nrbf::ClassObject kind;
        kind.name = "QuestType";
        kind.library = SaveData::kLibrary;
        kind.valueType = true;
        kind.members.push_back(
            {"value__", Prim(P::Int32), nrbf::Value::Int32(static_cast<std::int32_t>(q.type))});
        nrbf::ClassObject c;
        c.name = "SFQuest";
        c.library = SaveData::kLibrary;
        c.members = {
            {"type",
             {nrbf::BinaryType::Class, P::None, "QuestType", SaveData::kLibrary},
             nrbf::Value::Ref(doc.Add(std::move(kind)))},
            {"countCurrent", Prim(P::Int32), nrbf::Value::Int32(q.countCurrent)},
            {"countNeeded", Prim(P::Int32), nrbf::Value::Int32(q.countNeeded)},
            {"completed", Prim(P::Boolean), nrbf::Value::Bool(q.completed)},
            {"claimed", Prim(P::Boolean), nrbf::Value::Bool(q.claimed)},
            {"tokenReward", Prim(P::Int32), nrbf::Value::Int32(q.tokenReward)},
            {"creditReward", Prim(P::Int32), nrbf::Value::Int32(q.creditReward)},
            {"energyReward", Prim(P::Int32), nrbf::Value::Int32(q.energyReward)},
            {"additionalValues",
             {nrbf::BinaryType::SystemClass, P::None, kStringListClass, {}},
             StringList(q.additionalValues)},
        };
        return nrbf::Value::Ref(doc.Add(std::move(c)));
    }

    nrbf::Value QuestList(const SFQuestList& quests) {
        nrbf::ArrayObject items;
        items.element = {nrbf::BinaryType::Class, nrbf::PrimitiveType::None, "SFQuest", SaveData::kLibrary};
        for (const auto& q : quests)
            if (q) items.items.push_back(Quest(*q));
        items.lengths = {static_cast<std::int32_t>(items.items.size())};
        std::size_t size = items.items.size();
        std::int32_t itemsId = doc.Add(std::move(items));
        return nrbf::Value::Ref(doc.Add(
            List(kQuestListClass,
                 {nrbf::BinaryType::Class, nrbf::PrimitiveType::None, "SFQuest[]", SaveData::kLibrary},
                 itemsId, size)));
    }

    static nrbf::TypeInfo Prim(nrbf::PrimitiveType t) { return {nrbf::BinaryType::Primitive, t, {}, {}}; }

private:
    static nrbf::ClassObject List(const char* name, nrbf::TypeInfo itemsType, std::int32_t itemsId,
                                  std::size_t size) {
        nrbf::ClassObject list;
        list.name = name;
        list.members = {
            {"_items", std::move(itemsType), nrbf::Value::Ref(itemsId)},
            {"_size", Prim(nrbf::PrimitiveType::Int32), nrbf::Value::Int32(static_cast<std::int32_t>(size))},
            {"_version", Prim(nrbf::PrimitiveType::Int32), nrbf::Value::Int32(0)},
        };
        return list;
    }

    std::map<std::string, std::int32_t> strings_;
    std::optional<std::int32_t> emptyStrings_;
};

// ---- reading -------------------------------------------------------------------------------------------

struct DecodeError {
    std::string reason;
};

bool IsInteger(const nrbf::Value& v) {
    using P = nrbf::PrimitiveType;
    if (v.kind != nrbf::Value::Kind::Primitive) return false;
    switch (v.type) {
    case P::Byte:
    case P::SByte:
    case P::Int16:
    case P::UInt16:
    case P::Int32:
    case P::UInt32:
    case P::Int64:
        return true;
    case P::UInt64:
        return v.i >= 0;
    default:
        return false;
    }
}

class DocReader {
public:
    explicit DocReader(const nrbf::Document& doc)
        : doc_(doc) {}

    std::vector<std::string> missing;

    template <class T> void Int(const nrbf::ClassObject& c, const char* name, T& out) {
        const nrbf::Member* m = c.Find(name);
        if (!m) {
            missing.push_back(name);
            return;
        }
        out = IntValue<T>(m->value, name);
    }

    template <class T> T IntValue(const nrbf::Value& v, const char* name) {
        if (!IsInteger(v) || v.i < std::numeric_limits<T>::min() || v.i > std::numeric_limits<T>::max())
            throw DecodeError{engine::log::Cat("member ", name, " is not a ", sizeof(T) * 8, "-bit integer")};
        return static_cast<T>(v.i);
    }

    bool Bool(const nrbf::ClassObject& c, const char* name, bool fallback) {
        const nrbf::Member* m = c.Find(name);
        if (!m) return fallback;
        if (m->value.kind != nrbf::Value::Kind::Primitive || m->value.type != nrbf::PrimitiveType::Boolean)
            throw DecodeError{engine::log::Cat("member ", name, " is not a boolean")};
        return m->value.i != 0;
    }

    // False when the member is absent or null (the grid keeps its default).
    template <class T>
    bool Grid(const nrbf::ClassObject& c, const char* name, int rank, ::Grid<T>& out,
              bool reportMissing = true) {
        const nrbf::Member* m = c.Find(name);
        if (!m || m->value.IsNull()) {
            if (reportMissing) missing.push_back(name);
            return false;
        }
        const nrbf::ArrayObject* a = doc_.Deref<nrbf::ArrayObject>(m->value);
        bool zeroBased = true;
        if (a)
            for (std::int32_t b : a->lowerBounds)
                zeroBased = zeroBased && b == 0;
        if (!a || static_cast<int>(a->lengths.size()) != rank || !zeroBased ||
            a->shape == nrbf::ArrayShape::Jagged || a->shape == nrbf::ArrayShape::JaggedOffset ||
            a->element.binary != nrbf::BinaryType::Primitive || a->element.primitive != PrimitiveOf<T>())
            throw DecodeError{
                engine::log::Cat("member ", name, " is not a ", ElementName<T>(), " array of rank ", rank)};
        using Cell = typename ::Grid<T>::Cell;
        std::vector<Cell> cells(a->Count());
        if constexpr (std::endian::native == std::endian::little) {
            if (!cells.empty()) std::memcpy(cells.data(), a->data.data(), cells.size() * sizeof(Cell));
        } else {
            for (std::size_t k = 0; k < cells.size(); ++k) {
                std::uint64_t v = 0;
                for (std::size_t b = 0; b < sizeof(Cell); ++b)
                    v |= std::uint64_t(static_cast<unsigned char>(a->data[k * sizeof(Cell) + b])) << (8 * b);
                cells[k] = static_cast<Cell>(v);
            }
        }
        std::vector<int> lengths(a->lengths.begin(), a->lengths.end());
        out = ::Grid<T>(std::move(lengths), std::move(cells));
        return true;
    }

    // The first _size items of a generic list; nothing for a null list.
    std::vector<nrbf::Value> ListItems(const nrbf::Value& v, const char* name) {
        if (v.IsNull()) return {};
        const nrbf::ClassObject* list = doc_.Deref<nrbf::ClassObject>(v);
        if (!list || list->name.rfind(kListPrefix, 0) != 0)
            throw DecodeError{engine::log::Cat("member ", name, " is not a list")};
        const nrbf::Member* items = list->Find("_items");
        const nrbf::Member* size = list->Find("_size");
        if (!items || !size) throw DecodeError{engine::log::Cat("list ", name, " lacks its items or size")};
        auto n = IntValue<std::int32_t>(size->value, "_size");
        if (items->value.IsNull() && n == 0) return {};
        const nrbf::ArrayObject* a = doc_.Deref<nrbf::ArrayObject>(items->value);
        if (!a || a->HoldsPrimitiveData() || n < 0 || static_cast<std::size_t>(n) > a->items.size())
            throw DecodeError{engine::log::Cat("list ", name, " has a malformed item array")};
        return {a->items.begin(), a->items.begin() + n};
    }

    SFQuestList Quests(const nrbf::Value& v) {
        SFQuestList quests;
        int skipped = 0;
        for (const nrbf::Value& item : ListItems(v, "DailyQuestProgress")) {
            if (item.IsNull()) {
                ++skipped;
                continue;
            }
            const nrbf::ClassObject* c = doc_.Deref<nrbf::ClassObject>(item);
            if (!c || c->name != "SFQuest") throw DecodeError{"a daily quest entry is not a quest"};
            quests.push_back(std::make_shared<SFQuest>(Quest(*c)));
        }
        if (skipped) engine::log::Warn("Save file: skipped ", skipped, " empty daily quest entries");
        return quests;
    }

    SFQuest Quest(const nrbf::ClassObject& c) {
        SFQuest q;
        if (const nrbf::Member* t = c.Find("type")) {
            // An enum field is written as a small record holding value__; accept a plain number too.
            const nrbf::Value* raw = &t->value;
            if (const nrbf::ClassObject* boxed = doc_.Deref<nrbf::ClassObject>(t->value)) {
                const nrbf::Member* inner = boxed->Find("value__");
                if (!inner) throw DecodeError{"quest kind without a value"};
                raw = &inner->value;
            }
            q.type = static_cast<QuestType>(IntValue<std::int32_t>(*raw, "type"));
        }
        std::vector<std::string> ignored;
        auto field = [&](const char* name, std::int32_t& out) {
            if (const nrbf::Member* m = c.Find(name)) out = IntValue<std::int32_t>(m->value, name);
        };
        field("countCurrent", q.countCurrent);
        field("countNeeded", q.countNeeded);
        q.completed = Bool(c, "completed", q.completed);
        q.claimed = Bool(c, "claimed", q.claimed);
        field("tokenReward", q.tokenReward);
        field("creditReward", q.creditReward);
        field("energyReward", q.energyReward);
        if (const nrbf::Member* m = c.Find("additionalValues")) {
            for (const nrbf::Value& s : ListItems(m->value, "additionalValues")) {
                if (s.IsNull()) {
                    q.additionalValues.emplace_back();
                    continue;
                }
                const nrbf::StringObject* str = doc_.Deref<nrbf::StringObject>(s);
                if (!str) throw DecodeError{"a quest value is not a string"};
                q.additionalValues.push_back(str->value);
            }
        }
        return q;
    }

private:
    const nrbf::Document& doc_;
};

// ---- JSON ----------------------------------------------------------------------------------------------

template <class T> ordered_json GridToJson(const Grid<T>& g) {
    const auto& lengths = g.Lengths();
    const auto& cells = g.Cells();
    std::size_t at = 0;
    auto build = [&](auto& self, std::size_t dim) -> ordered_json {
        ordered_json a = ordered_json::array();
        for (int k = 0; k < lengths[dim]; ++k) {
            if (dim + 1 == lengths.size())
                a.push_back(static_cast<T>(cells[at++]));
            else
                a.push_back(self(self, dim + 1));
        }
        return a;
    };
    return lengths.empty() ? ordered_json::array() : build(build, 0);
}

// A grid as nested arrays of `rank` levels; rows must be of equal length. The first bad element is named
// and ends the reading (a broken grid of thousands of cells is one fault, not thousands).
template <class T> bool GridFromJson(engine::json::Reader& r, int rank, Grid<T>& out) {
    std::vector<int> lengths;
    const json* probe = &r.Value();
    for (int d = 0; d < rank; ++d) {
        if (!probe->is_array()) return r.Error("expected an array of rank " + std::to_string(rank)), false;
        if (probe->size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            return r.Error("array too large"), false;
        lengths.push_back(static_cast<int>(probe->size()));
        if (probe->empty()) {
            lengths.resize(rank, 0);
            break;
        }
        probe = &(*probe)[0];
    }
    using Cell = typename Grid<T>::Cell;
    std::vector<Cell> cells;
    try {
        cells.reserve(Grid<T>::CellCount(lengths));
    } catch (const std::length_error&) {
        return r.Error("array too large"), false;
    }
    auto walk = [&](auto& self, engine::json::Reader& at, int dim) -> bool {
        const json& node = at.Value();
        if (!node.is_array() || node.size() != static_cast<std::size_t>(lengths[dim]))
            return at.Error("rows of different lengths"), false;
        for (std::size_t i = 0; i < node.size(); ++i) {
            engine::json::Reader e = at.Child(i, node[i]);
            if (dim + 1 < rank) {
                if (!self(self, e, dim + 1)) return false;
            } else {
                T v{};
                if (!e.Read(v)) return false;
                cells.push_back(static_cast<Cell>(v));
            }
        }
        return true;
    };
    if (lengths.size() == static_cast<std::size_t>(rank) && !lengths.empty() && lengths[0] > 0 &&
        !walk(walk, r, 0))
        return false;
    out = Grid<T>(std::move(lengths), std::move(cells));
    return true;
}

void WarnMissing(const char* what, const std::vector<std::string>& missing) {
    if (missing.empty()) return;
    std::string names;
    for (const auto& n : missing)
        names += (names.empty() ? "" : ", ") + n;
    engine::log::Warn(what, " lacks ", names, "; those start from their defaults");
}

} // namespace

// ---- SaveData ------------------------------------------------------------------------------------------

SaveData SaveData::FromGameData() {
    SaveData s;
    s.NoAdSubscriptionExpirationTS = SFGameData::NoAdSubscriptionExpirationTS;
    s.LastFreeTokensClaimTS = SFGameData::LastFreeTokensClaimTS;
    s.Credits = SFGameData::Credits;
    s.Energy = SFGameData::Energy;
    s.Tokens = SFGameData::Tokens;
    s.LastEnergyTimestamp = SFGameData::LastEnergyTimestamp;
    s.Stars = SFGameData::Stars;
    s.ActiveShip = SFGameData::ActiveShip;
    s.ActiveWeapon = SFGameData::ActiveWeapon;
    s.ShipsOwned = SFGameData::ShipsOwned;
    s.ShipsUpgrades = SFGameData::ShipsUpgrades;
    s.ShipsUpgradesTimestamps = SFGameData::ShipsUpgradesTimestamps;
    s.WeaponsOwned = SFGameData::WeaponsOwned;
    s.WeaponsUpgrades = SFGameData::WeaponsUpgrades;
    s.WeaponsUpgradesTimestamps = SFGameData::WeaponsUpgradesTimestamps;
    s.LevelFinished = SFGameData::LevelFinished;
    s.LevelStar = SFGameData::LevelStar;
    s.BossFinished = SFGameData::BossFinished;
    s.BossStar = SFGameData::BossStar;
    s.DailyQuestProgress = SFGameData::DailyQuestProgress;
    s.LastDailyQuestsTimestamp = SFGameData::LastDailyQuestsTimestamp;
    return s;
}

void SaveData::CopyToGameData() && {
    SFGameData::NoAdSubscriptionExpirationTS = NoAdSubscriptionExpirationTS;
    SFGameData::LastFreeTokensClaimTS = LastFreeTokensClaimTS;
    SFGameData::Credits = Credits;
    SFGameData::Energy = Energy;
    SFGameData::Tokens = Tokens;
    SFGameData::LastEnergyTimestamp = LastEnergyTimestamp;
    SFGameData::Stars = Stars;
    SFGameData::ActiveShip = ActiveShip;
    SFGameData::ActiveWeapon = ActiveWeapon;
    SFGameData::ShipsOwned = std::move(ShipsOwned);
    SFGameData::WeaponsOwned = std::move(WeaponsOwned);
    SFGameData::LevelFinished = std::move(LevelFinished);
    SFGameData::LevelStar = std::move(LevelStar);
    SFGameData::BossFinished = std::move(BossFinished);
    SFGameData::BossStar = std::move(BossStar);
    SFGameData::ShipsUpgrades = std::move(ShipsUpgrades);
    SFGameData::ShipsUpgradesTimestamps = std::move(ShipsUpgradesTimestamps);
    SFGameData::DailyQuestProgress = std::move(DailyQuestProgress);
    SFGameData::LastDailyQuestsTimestamp = LastDailyQuestsTimestamp;
    // Older files kept four weapon slots; only the first three exist now.
    auto weaponGrid = [](auto& file, auto& record) {
        if (file.Length(1) > SFGameData::WEAPON_UPGRADE_SLOTS) {
            for (int i = 0; i < file.Length(0); ++i)
                for (int j = 0; j < SFGameData::WEAPON_UPGRADE_SLOTS; ++j)
                    record.Set(file.Get(i, j), i, j);
        } else {
            record = std::move(file);
        }
    };
    weaponGrid(WeaponsUpgrades, SFGameData::WeaponsUpgrades);
    weaponGrid(WeaponsUpgradesTimestamps, SFGameData::WeaponsUpgradesTimestamps);
}

std::string SaveData::ToNrbf() const {
    using P = nrbf::PrimitiveType;
    DocBuilder b;
    nrbf::ClassObject root;
    root.name = "SaveData";
    root.library = kLibrary;
    auto prim = [&](const char* name, P t, std::int64_t v) {
        root.members.push_back({name, DocBuilder::Prim(t), nrbf::Value::Int(t, v)});
    };
    auto grid = [&](const char* name, const auto& g) {
        auto [type, value] = b.Grid(g);
        root.members.push_back({name, std::move(type), value});
    };
    prim("NoAdSubscriptionExpirationTS", P::Int64, NoAdSubscriptionExpirationTS);
    prim("LastFreeTokensClaimTS", P::Int64, LastFreeTokensClaimTS);
    prim("Credits", P::Int32, Credits);
    prim("Energy", P::Int32, Energy);
    prim("Tokens", P::Int32, Tokens);
    prim("LastEnergyTimestamp", P::Int64, LastEnergyTimestamp);
    prim("Stars", P::Int32, Stars);
    prim("ActiveShip", P::Int32, ActiveShip);
    prim("ActiveWeapon", P::Int32, ActiveWeapon);
    grid("ShipsOwned", ShipsOwned);
    grid("ShipsUpgrades", ShipsUpgrades);
    grid("ShipsUpgradesTimestamps", ShipsUpgradesTimestamps);
    grid("WeaponsOwned", WeaponsOwned);
    grid("WeaponsUpgrades", WeaponsUpgrades);
    grid("WeaponsUpgradesTimestamps", WeaponsUpgradesTimestamps);
    grid("LevelFinished", LevelFinished);
    grid("LevelStar", LevelStar);
    grid("BossFinished", BossFinished);
    grid("BossStar", BossStar);
    root.members.push_back({"DailyQuestProgress",
                            {nrbf::BinaryType::SystemClass, P::None, kQuestListClass, {}},
                            b.QuestList(DailyQuestProgress)});
    prim("LastDailyQuestsTimestamp", P::Int64, LastDailyQuestsTimestamp);
    b.doc.rootId = b.doc.Add(std::move(root));
    return nrbf::Write(b.doc);
}

bool SaveData::FromNrbf(std::string_view bytes, SaveData& out, std::string& error) {
    nrbf::Document doc;
    if (!nrbf::Read(bytes, doc, error)) return false;
    const nrbf::ClassObject* root = doc.Root();
    if (!root || root->name != "SaveData") {
        error = engine::log::Cat("the file holds a ", root ? root->name : std::string("non-object"),
                                 ", not a SaveData");
        return false;
    }
    SaveData s;
    DocReader r(doc);
    try {
        r.Int(*root, "NoAdSubscriptionExpirationTS", s.NoAdSubscriptionExpirationTS);
        r.Int(*root, "LastFreeTokensClaimTS", s.LastFreeTokensClaimTS);
        r.Int(*root, "Credits", s.Credits);
        r.Int(*root, "Energy", s.Energy);
        r.Int(*root, "Tokens", s.Tokens);
        r.Int(*root, "LastEnergyTimestamp", s.LastEnergyTimestamp);
        r.Int(*root, "Stars", s.Stars);
        r.Int(*root, "ActiveShip", s.ActiveShip);
        r.Int(*root, "ActiveWeapon", s.ActiveWeapon);
        r.Grid(*root, "ShipsOwned", 1, s.ShipsOwned);
        r.Grid(*root, "ShipsUpgrades", 2, s.ShipsUpgrades);
        r.Grid(*root, "ShipsUpgradesTimestamps", 2, s.ShipsUpgradesTimestamps);
        r.Grid(*root, "WeaponsOwned", 1, s.WeaponsOwned);
        r.Grid(*root, "WeaponsUpgrades", 2, s.WeaponsUpgrades);
        r.Grid(*root, "WeaponsUpgradesTimestamps", 2, s.WeaponsUpgradesTimestamps);
        r.Grid(*root, "LevelFinished", 1, s.LevelFinished);
        r.Grid(*root, "LevelStar", 3, s.LevelStar);
        // Files from before boss levels have neither boss array: both start empty.
        if (r.Grid(*root, "BossFinished", 1, s.BossFinished, false)) r.Grid(*root, "BossStar", 3, s.BossStar);
        if (const nrbf::Member* m = root->Find("DailyQuestProgress"))
            s.DailyQuestProgress = r.Quests(m->value);
        else
            r.missing.push_back("DailyQuestProgress");
        r.Int(*root, "LastDailyQuestsTimestamp", s.LastDailyQuestsTimestamp);
    } catch (const DecodeError& e) {
        error = e.reason;
        return false;
    } catch (const std::length_error&) {
        error = "an array is too large";
        return false;
    }
    WarnMissing("Save file", r.missing);
    out = std::move(s);
    return true;
}

ordered_json QuestToJson(const SFQuest& q) {
    ordered_json j;
    j["type"] = static_cast<std::int32_t>(q.type);
    j["countCurrent"] = q.countCurrent;
    j["countNeeded"] = q.countNeeded;
    j["completed"] = q.completed;
    j["claimed"] = q.claimed;
    j["tokenReward"] = q.tokenReward;
    j["creditReward"] = q.creditReward;
    j["energyReward"] = q.energyReward;
    j["additionalValues"] = q.additionalValues;
    return j;
}

namespace {

// Null members read as absent, as the serialiser writes unset members.
const json* Present(engine::json::Reader& r, const char* name) {
    const json* v = r.Raw(name);
    return v && !v->is_null() ? v : nullptr;
}

void ReadQuest(engine::json::Reader& r, SFQuest& q, bool checked) {
    using engine::json::AtLeast;
    if (const json* v = Present(r, "type")) {
        std::int32_t type = 0;
        engine::json::Reader e = r.Child("type", *v);
        if (checked ? e.Read(type, engine::json::Between(0, 4)) : e.Read(type))
            q.type = static_cast<QuestType>(type);
    }
    auto number = [&](const char* name, std::int32_t& field, std::int32_t least) {
        if (const json* v = Present(r, name)) {
            engine::json::Reader e = r.Child(name, *v);
            checked ? e.Read(field, AtLeast(least)) : e.Read(field);
        }
    };
    auto flag = [&](const char* name, bool& field) {
        if (const json* v = Present(r, name)) r.Child(name, *v).Read(field);
    };
    number("countCurrent", q.countCurrent, 0);
    number("countNeeded", q.countNeeded, 1);
    flag("completed", q.completed);
    flag("claimed", q.claimed);
    number("tokenReward", q.tokenReward, 0);
    number("creditReward", q.creditReward, 0);
    number("energyReward", q.energyReward, 0);
    if (const json* v = Present(r, "additionalValues")) {
        engine::json::Reader list = r.Child("additionalValues", *v);
        if (!v->is_array()) {
            list.Error("expected a list");
        } else {
            for (std::size_t i = 0; i < v->size(); ++i) {
                std::string text;
                if (!(*v)[i].is_null()) list.Child(i, (*v)[i]).Read(text);
                q.additionalValues.push_back(std::move(text));
            }
        }
    }
    if (checked && q.countCurrent > q.countNeeded)
        r.ErrorAt("countCurrent", "is more than countNeeded (" + std::to_string(q.countNeeded) + ")");
    r.CheckUnknown();
}

bool ReadQuestChecked(engine::json::Reader& r, SFQuest& out, bool checked) {
    if (!r.Value().is_object()) return r.Error("expected an object"), false;
    const std::size_t before = r.GetFaults().ErrorCount();
    SFQuest q;
    ReadQuest(r, q, checked);
    if (r.GetFaults().ErrorCount() != before) return false;
    out = std::move(q);
    return true;
}

} // namespace

bool QuestFromJson(const json& j, SFQuest& out, std::string& error) {
    engine::json::Faults faults;
    engine::json::Reader r(j, faults);
    if (ReadQuestChecked(r, out, false)) return true;
    error = "quest " + faults.ErrorSummary();
    return false;
}

ordered_json SaveData::ToJson() const {
    ordered_json j;
    j["NoAdSubscriptionExpirationTS"] = NoAdSubscriptionExpirationTS;
    j["LastFreeTokensClaimTS"] = LastFreeTokensClaimTS;
    j["Credits"] = Credits;
    j["Energy"] = Energy;
    j["Tokens"] = Tokens;
    j["LastEnergyTimestamp"] = LastEnergyTimestamp;
    j["Stars"] = Stars;
    j["ActiveShip"] = ActiveShip;
    j["ActiveWeapon"] = ActiveWeapon;
    j["ShipsOwned"] = GridToJson(ShipsOwned);
    j["ShipsUpgrades"] = GridToJson(ShipsUpgrades);
    j["ShipsUpgradesTimestamps"] = GridToJson(ShipsUpgradesTimestamps);
    j["WeaponsOwned"] = GridToJson(WeaponsOwned);
    j["WeaponsUpgrades"] = GridToJson(WeaponsUpgrades);
    j["WeaponsUpgradesTimestamps"] = GridToJson(WeaponsUpgradesTimestamps);
    j["LevelFinished"] = GridToJson(LevelFinished);
    j["LevelStar"] = GridToJson(LevelStar);
    j["BossFinished"] = GridToJson(BossFinished);
    j["BossStar"] = GridToJson(BossStar);
    ordered_json quests = ordered_json::array();
    for (const auto& q : DailyQuestProgress)
        if (q) quests.push_back(QuestToJson(*q));
    j["DailyQuestProgress"] = std::move(quests);
    j["LastDailyQuestsTimestamp"] = LastDailyQuestsTimestamp;
    return j;
}

bool SaveData::FromJson(const json& j, SaveData& out, std::string& error) {
    engine::json::Faults faults;
    if (FromJson(j, out, faults)) {
        faults.Log("Save data");
        return true;
    }
    error = faults.ErrorSummary();
    return false;
}

bool SaveData::FromJson(const json& j, SaveData& out, engine::json::Faults& faults, bool checked) {
    using engine::json::AtLeast;
    engine::json::Reader r(j, faults);
    if (!j.is_object()) return r.Error("the save data is not a JSON object"), false;
    const std::size_t before = faults.ErrorCount();
    SaveData s;
    std::vector<std::string> missing;
    auto present = [&](const char* name) -> const json* {
        const json* v = Present(r, name);
        if (!v) missing.push_back(name);
        return v;
    };
    auto number = [&](const char* name, auto& field) {
        if (const json* v = present(name)) {
            engine::json::Reader e = r.Child(name, *v);
            checked ? e.Read(field, AtLeast(0)) : e.Read(field);
        }
    };
    auto grid = [&](const char* name, int rank, auto& field, std::vector<int> shape) {
        if (const json* v = present(name)) {
            engine::json::Reader e = r.Child(name, *v);
            if (!GridFromJson(e, rank, field) || !checked) return;
            if (field.Lengths() != shape) {
                std::string want;
                for (int l : shape)
                    want += (want.empty() ? "" : " x ") + std::to_string(l);
                std::string got;
                for (int l : field.Lengths())
                    got += (got.empty() ? "" : " x ") + std::to_string(l);
                e.Error("expected " + want + " entries, not " + (got.empty() ? "0" : got));
            }
            if constexpr (!std::is_same_v<typename std::decay_t<decltype(field)>::Cell, std::uint8_t>) {
                for (std::size_t i = 0; i < field.Cells().size(); ++i)
                    if (field.Cells()[i] < 0) {
                        e.Error("entry " + std::to_string(i) + " must be at least 0, not " +
                                std::to_string(field.Cells()[i]));
                        break;
                    }
            }
        }
    };
    using GD = SFGameData;
    number("NoAdSubscriptionExpirationTS", s.NoAdSubscriptionExpirationTS);
    number("LastFreeTokensClaimTS", s.LastFreeTokensClaimTS);
    number("Credits", s.Credits);
    number("Energy", s.Energy);
    number("Tokens", s.Tokens);
    number("LastEnergyTimestamp", s.LastEnergyTimestamp);
    number("Stars", s.Stars);
    number("ActiveShip", s.ActiveShip);
    number("ActiveWeapon", s.ActiveWeapon);
    grid("ShipsOwned", 1, s.ShipsOwned, {GD::MAX_SHIPS});
    grid("ShipsUpgrades", 2, s.ShipsUpgrades, {GD::MAX_SHIPS, GD::SHIP_UPGRADE_SLOTS});
    grid("ShipsUpgradesTimestamps", 2, s.ShipsUpgradesTimestamps, {GD::MAX_SHIPS, GD::SHIP_UPGRADE_SLOTS});
    grid("WeaponsOwned", 1, s.WeaponsOwned, {GD::MAX_WEAPONS});
    grid("WeaponsUpgrades", 2, s.WeaponsUpgrades, {GD::MAX_WEAPONS, GD::WEAPON_UPGRADE_SLOTS});
    grid("WeaponsUpgradesTimestamps", 2, s.WeaponsUpgradesTimestamps,
         {GD::MAX_WEAPONS, GD::WEAPON_UPGRADE_SLOTS});
    grid("LevelFinished", 1, s.LevelFinished, {GD::MAX_LEVELS});
    grid("LevelStar", 3, s.LevelStar, {GD::MAX_LEVELS, GD::OBJECTIVE_SLOTS, GD::DIFFICULTIES});
    // As in the binary file: no boss progress at all means an older layout.
    if (Present(r, "BossFinished")) {
        grid("BossFinished", 1, s.BossFinished, {GD::MAX_LEVELS});
        grid("BossStar", 3, s.BossStar, {GD::MAX_LEVELS, GD::OBJECTIVE_SLOTS, GD::DIFFICULTIES});
    } else {
        r.Known("BossStar");
    }
    if (const json* q = present("DailyQuestProgress")) {
        engine::json::Reader list = r.Child("DailyQuestProgress", *q);
        if (!q->is_array()) {
            list.Error("expected a list");
        } else {
            for (std::size_t i = 0; i < q->size(); ++i) {
                auto quest = std::make_shared<SFQuest>();
                engine::json::Reader e = list.Child(i, (*q)[i]);
                if (ReadQuestChecked(e, *quest, checked)) s.DailyQuestProgress.push_back(std::move(quest));
            }
        }
    }
    number("LastDailyQuestsTimestamp", s.LastDailyQuestsTimestamp);
    r.CheckUnknown();

    if (checked) {
        // The selection must be something the player has; ship and weapon 0 are always given at start-up.
        auto selected = [&](const char* name, std::int32_t index, int count, const Grid<bool>& owned,
                            const char* what) {
            if (index < 0) return; // already refused above
            if (index >= count)
                r.ErrorAt(name, "must be between 0 and " + std::to_string(count - 1) + ", not " +
                                    std::to_string(index));
            else if (index != 0 && !owned.Get(index))
                r.ErrorAt(name, std::string(what) + " " + std::to_string(index) + " is not owned");
        };
        selected("ActiveShip", s.ActiveShip, GD::MAX_SHIPS, s.ShipsOwned, "ship");
        selected("ActiveWeapon", s.ActiveWeapon, GD::MAX_WEAPONS, s.WeaponsOwned, "weapon");
    }
    if (faults.ErrorCount() != before) return false;
    WarnMissing("Save data", missing);
    out = std::move(s);
    return true;
}

bool SaveData::SameAs(const SaveData& o) const {
    if (DailyQuestProgress.size() != o.DailyQuestProgress.size()) return false;
    for (std::size_t k = 0; k < DailyQuestProgress.size(); ++k) {
        const auto& a = DailyQuestProgress[k];
        const auto& b = o.DailyQuestProgress[k];
        if (!a || !b ? a != b : !(*a == *b)) return false;
    }
    return NoAdSubscriptionExpirationTS == o.NoAdSubscriptionExpirationTS &&
           LastFreeTokensClaimTS == o.LastFreeTokensClaimTS && Credits == o.Credits && Energy == o.Energy &&
           Tokens == o.Tokens && LastEnergyTimestamp == o.LastEnergyTimestamp && Stars == o.Stars &&
           ActiveShip == o.ActiveShip && ActiveWeapon == o.ActiveWeapon && ShipsOwned == o.ShipsOwned &&
           ShipsUpgrades == o.ShipsUpgrades && ShipsUpgradesTimestamps == o.ShipsUpgradesTimestamps &&
           WeaponsOwned == o.WeaponsOwned && WeaponsUpgrades == o.WeaponsUpgrades &&
           WeaponsUpgradesTimestamps == o.WeaponsUpgradesTimestamps && LevelFinished == o.LevelFinished &&
           LevelStar == o.LevelStar && BossFinished == o.BossFinished && BossStar == o.BossStar &&
           LastDailyQuestsTimestamp == o.LastDailyQuestsTimestamp;
}
