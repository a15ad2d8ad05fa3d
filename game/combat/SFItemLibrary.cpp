/*
 * Builds the ship and weapon templates from four JSON tables. LoadCatalogue drops the old items,
 * reads the two base tables and installs them, then reads the item rows and turns each into a
 * template. That order matters, because a new item takes its pointer to the base table from the
 * library when it is created. Faults are logged and lower the result to false, but loading goes
 * on, and a starter item stands in for an empty list.
 */
#include "game/combat/SFItemLibrary.h"

#include <cmath>
#include <limits>
#include <optional>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/JsonReader.h"

namespace json = engine::json;

// Rows of the ship and weapon tables before they become templates.
struct ShipRow {
    // These defaults stand for members a row may leave out, and for a whole row that cannot be
    // read but keeps its place.
    std::string Name;
    std::int32_t Type_Id = 0, minLvl = 0;
    float DamageMultiplier = 1, AttackSpeedMultiplier = 1;
};
struct WeaponRow {
    std::string Name;
    std::int32_t Type_Id = 0, PowerUp_Type_Id = 0, minLvl = 0;
};

namespace {

void CheckTypeId(json::Reader& r, std::int32_t typeId) {
    // Zero and negative multiples pass as well; only the remainder is tested. The fault is
    // reported, but the value stays in the row.
    if (typeId % 100 != 0)
        r.ErrorAt("TypeId", "TypeId " + std::to_string(typeId) + " is not a multiple of 100");
}

void CheckItemTypeId(json::Reader& r, std::int32_t typeId) {
    if (typeId < 0)
        r.ErrorAt("Type_Id",
                  "Type_Id " + std::to_string(typeId) + " is negative; its statistics will not be usable");
}

void RequireName(json::Reader& r, std::string& name) {
    // Read into a temporary, so the placeholder name given beforehand survives when the member is
    // missing or empty.
    std::string read;
    if (r.Required("Name", read) && r.Has("Name")) {
        if (read.empty())
            r.ErrorAt("Name", "is empty");
        else
            name = std::move(read);
    }
}

} // namespace

static void ReadJson(json::Reader& r, SFShipBaseTypeValues& b) {
    // No result stops the reading, so a single load can report several faults in one row.
    r.Required("TypeId", b.TypeId);
    r.Required("HP", b.HP);
    r.Required("Speed", b.Speed);
    r.Required("Magnet", b.Magnet);
    r.Required("PowerUpLimit", b.PowerUpLimit);
    CheckTypeId(r, b.TypeId);
}

static void ReadJson(json::Reader& r, SFWeaponBaseTypeValues& b) {
    r.Required("TypeId", b.TypeId);
    r.Required("Damage", b.Damage);
    r.Required("AttackSpeed", b.AttackSpeed);
    r.Required("Coins", b.Coins);
    CheckTypeId(r, b.TypeId);
}

static void ReadJson(json::Reader& r, ShipRow& row) {
    RequireName(r, row.Name);
    r.Required("Type_Id", row.Type_Id);
    r.Member("minLvl", row.minLvl);
    r.Member("DamageMultiplier", row.DamageMultiplier);
    r.Member("AttackSpeedMultiplier", row.AttackSpeedMultiplier);
    CheckItemTypeId(r, row.Type_Id);
}

static void ReadJson(json::Reader& r, WeaponRow& row) {
    RequireName(r, row.Name);
    r.Required("Type_Id", row.Type_Id);
    // The accepted range is handed to the reader, so a value outside it is reported with the row's
    // path like other faults.
    r.Required("PowerUp_Type_Id", row.PowerUp_Type_Id, json::Between(0, 6));
    r.Member("minLvl", row.minLvl);
    CheckItemTypeId(r, row.Type_Id);
}

namespace {

constexpr std::int32_t kStarterShipTypeId = 8;
constexpr std::int32_t kStarterWeaponTypeId = 1;

// One table file: {"<key>": [rows]}. Every fault is logged with the file's name and the row's path. With
// `keepPlace`, a row that is not even an object still takes its place with defaults (`fill` names it), as the
// game state refers to items by index. False when the file had any error.
template <class Row, class Fill>
bool LoadTable(const std::filesystem::path& path, const char* file, const char* key, std::vector<Row>& rows,
               bool keepPlace, Fill fill) {
    const std::string source = std::string("catalogue ") + file;
    std::string why;
    auto text = engine::Files::ReadWhole(path, &why);
    // An unreadable file ends here, as there is nothing to parse; text that fails to parse goes on
    // to the common log call below, which reports why.
    if (!text) {
        engine::log::Error(source, ": cannot be read (", why, ")");
        return false;
    }
    json::Faults faults;
    auto doc = json::Parse(*text, faults);
    if (doc) {
        json::Reader root(*doc, faults);
        const json::Json* list = root.Raw(key);
        if (!doc->is_object() || !list || !list->is_array()) {
            faults.Error("", std::string("has no array \"") + key + "\"");
        } else {
            json::Reader table = root.Child(key, *list);
            for (std::size_t i = 0; i < list->size(); ++i) {
                Row row;
                // Defaults go in before the row is read, so reading replaces only what the row
                // really provides.
                fill(row, i);
                json::Reader e = table.Child(i, (*list)[i]);
                // ReadRecord stands first, so it runs even when the row is kept anyway. If the
                // second of three ships is unreadable, it stays as a placeholder and the third
                // keeps index 2; in a base table such a row is dropped.
                if (e.ReadRecord(row) || keepPlace) rows.push_back(std::move(row));
            }
            // Names are how scenes and logs find items; a repeat is a slip in the table.
            if constexpr (requires(Row r) { r.Name; }) {
                // Row types without a Name member leave this block out at compile time. A repeat
                // is reported at the later row, for instance as Ships[2].Name, and both rows stay
                // in the list so that no index shifts.
                std::set<std::string> names;
                for (std::size_t i = 0; i < rows.size(); ++i)
                    if (!names.insert(rows[i].Name).second)
                        faults.Error(std::string(key) + "[" + std::to_string(i) + "].Name",
                                     "repeats the name \"" + rows[i].Name +
                                         "\"; both take the later place's values");
            }
            root.CheckUnknown();
        }
    }
    faults.Log(source);
    return !faults.HasErrors();
}

} // namespace

SFPlayerShip* SFItemLibrary::AddShip(std::string name, std::int32_t typeId, std::int32_t minLvl) {
    engine::Actor* t = GetWorld().CreateTemplate(name);
    SFPlayerShip* s = t->AddComponent<SFPlayerShip>();
    // The name is moved only now, after CreateTemplate has used it.
    s->Name = std::move(name);
    s->Type_Id = typeId;
    s->minLvl = minLvl;
    // Ships share one base table through this pointer. If the library's table is replaced later,
    // SetBaseTables hands the new one to the ships already made.
    s->ShipBaseTypeValuesList = shipBase_;
    s->ItemLibrary = this;
    Ships.emplace_back(s);
    return s;
}

SFWeapon* SFItemLibrary::AddWeapon(std::string name, std::int32_t typeId, std::int32_t powerUpTypeId,
                                   std::int32_t minLvl) {
    engine::Actor* t = GetWorld().CreateTemplate(name);
    SFWeapon* w = t->AddComponent<SFWeapon>();
    w->Name = std::move(name);
    w->Type_Id = typeId;
    w->PowerUp_Type_Id = powerUpTypeId;
    w->minLvl = minLvl;
    // The weapon counterpart of the shared ship table, which is why the base tables are installed
    // before rows become weapons.
    w->WeaponBaseTypeValuesList = weaponBase_;
    w->ItemLibrary = this;
    Weapons.emplace_back(w);
    return w;
}

void SFItemLibrary::SetBaseTables(std::shared_ptr<const SFShipBaseTypeValuesList> ships,
                                  std::shared_ptr<const SFWeaponBaseTypeValuesList> weapons) {
    // A null argument becomes an empty table, so items handed the pointer below always have a
    // table to look in.
    shipBase_ = ships ? std::move(ships) : std::make_shared<SFShipBaseTypeValuesList>();
    weaponBase_ = weapons ? std::move(weapons) : std::make_shared<SFWeaponBaseTypeValuesList>();
    for (auto& r : Ships)
        if (SFPlayerShip* s = r.Get()) {
            // Each item holds its own pointer, so replacing the library's is not enough. The new
            // table goes in before ResetAll, so the reset does not run against the old one.
            s->ShipBaseTypeValuesList = shipBase_;
            s->ResetAll();
        }
    for (auto& r : Weapons)
        if (SFWeapon* w = r.Get()) {
            w->WeaponBaseTypeValuesList = weaponBase_;
            w->ResetAll();
        }
}

void SFItemLibrary::Clear() {
    // Destroys the template actors before the lists forget them; a reference that no longer
    // resolves is skipped.
    for (auto& r : Ships)
        if (SFPlayerShip* s = r.Get()) GetWorld().Destroy(&s->GetActor());
    for (auto& r : Weapons)
        if (SFWeapon* w = r.Get()) GetWorld().Destroy(&w->GetActor());
    Ships.clear();
    Weapons.clear();
}

bool SFItemLibrary::LoadCatalogue(const std::filesystem::path& resourcesDir) {
    const std::filesystem::path dir = resourcesDir / kFolder;
    bool ok = true;
    // Without this, a second load would append its rows after the old ones and shift the indices
    // by which items are found.
    Clear();

    auto none = [](auto&, std::size_t) {};
    auto shipBase = std::make_shared<SFShipBaseTypeValuesList>();
    // The &= operator does not short-circuit, so the remaining tables are loaded and checked even
    // after one has failed.
    ok &= LoadTable(dir / kShipBaseFile, kShipBaseFile, "ShipBaseTypeValues", shipBase->ShipBaseTypeValues,
                    false, none);
    auto weaponBase = std::make_shared<SFWeaponBaseTypeValuesList>();
    ok &= LoadTable(dir / kWeaponBaseFile, kWeaponBaseFile, "WeaponBaseTypeValues",
                    weaponBase->WeaponBaseTypeValues, false, none);
    // Called even if a table failed to load; the items then work with whatever rows could be read,
    // possibly none.
    SetBaseTables(shipBase, weaponBase);

    std::vector<ShipRow> ships;
    // Placeholder names count from 1, so an unreadable first row becomes "Ship 1".
    ok &= LoadTable(dir / kShipsFile, kShipsFile, "Ships", ships, true,
                    [](ShipRow& row, std::size_t i) { row.Name = "Ship " + std::to_string(i + 1); });
    for (ShipRow& row : ships) {
        SFPlayerShip* s = AddShip(row.Name, row.Type_Id, row.minLvl);
        // AddShip does not take the multipliers, so they are copied onto the finished template.
        s->DamageMultiplier = row.DamageMultiplier;
        s->AttackSpeedMultiplier = row.AttackSpeedMultiplier;
    }
    // Unreadable rows keep their places, so the list is empty only when the file could not be
    // used, lacks the array or holds an empty one. The last case raises no fault in LoadTable,
    // which is why ok is lowered here.
    if (Ships.empty()) {
        // A type no base table uses, with a variant whose default-base statistics are playable.
        engine::log::Warn("catalogue ", kShipsFile, ": no ships; using a single starter ship");
        AddShip("Kestrel", kStarterShipTypeId);
        ok = false;
    }
    std::vector<WeaponRow> weapons;
    ok &= LoadTable(dir / kWeaponsFile, kWeaponsFile, "Weapons", weapons, true,
                    [](WeaponRow& row, std::size_t i) { row.Name = "Weapon " + std::to_string(i + 1); });
    for (WeaponRow& row : weapons)
        AddWeapon(row.Name, row.Type_Id, row.PowerUp_Type_Id, row.minLvl);
    // The same fallback as for ships, so at least one weapon exists after loading.
    if (Weapons.empty()) {
        engine::log::Warn("catalogue ", kWeaponsFile, ": no weapons; using a single starter weapon");
        AddWeapon("Pulse Blaster", kStarterWeaponTypeId, 1);
        ok = false;
    }
    engine::log::Info("catalogue: ", Ships.size(), " ships and ", Weapons.size(), " weapons from ",
                      dir.string());
    // False means that something was faulty or replaced, not that the library is empty: there is
    // at least one ship and one weapon either way.
    return ok;
}
