#include "game/combat/SFItemLibrary.h"

#include <cmath>
#include <limits>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"

namespace {

using nlohmann::json;

// Collects the problems of one table so that each gets a line naming the file and the entry.
struct Reader {
    std::string file;
    bool ok = true;

    template <class... A> void Problem(const A&... parts) {
        ok = false;
        engine::log::Warn("catalogue ", file, ": ", parts...);
    }

    std::optional<json> Load(const std::filesystem::path& path, const char* arrayKey) {
        std::string why;
        auto text = engine::Files::ReadWhole(path, &why);
        if (!text) {
            ok = false;
            engine::log::Error("catalogue ", file, ": cannot be read (", why, ")");
            return std::nullopt;
        }
        json doc = json::parse(*text, nullptr, false);
        if (doc.is_discarded()) {
            ok = false;
            engine::log::Error("catalogue ", file, ": is not valid JSON");
            return std::nullopt;
        }
        if (!doc.is_object() || !doc.contains(arrayKey) || !doc[arrayKey].is_array()) {
            ok = false;
            engine::log::Error("catalogue ", file, ": has no array \"", arrayKey, "\"");
            return std::nullopt;
        }
        return std::move(doc[arrayKey]);
    }

    // An int32 member; a missing or unfitting value keeps `value` (a missing optional member silently).
    void Int(const json& e, std::size_t i, const char* key, std::int32_t& value, bool required) {
        if (!e.contains(key)) {
            if (required) Problem("entry ", i, " has no \"", key, "\"");
            return;
        }
        const json& v = e[key];
        constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
        constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
        if (v.is_number_unsigned()) {
            if (v.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi))
                value = static_cast<std::int32_t>(v.get<std::uint64_t>());
            else
                Problem("entry ", i, " \"", key, "\" is out of range");
        } else if (v.is_number_integer()) {
            if (v.get<std::int64_t>() >= lo && v.get<std::int64_t>() <= hi)
                value = static_cast<std::int32_t>(v.get<std::int64_t>());
            else
                Problem("entry ", i, " \"", key, "\" is out of range");
        } else {
            Problem("entry ", i, " \"", key, "\" is not a whole number");
        }
    }

    void Float(const json& e, std::size_t i, const char* key, float& value, bool required) {
        if (!e.contains(key)) {
            if (required) Problem("entry ", i, " has no \"", key, "\"");
            return;
        }
        const json& v = e[key];
        const double d = v.is_number() ? v.get<double>() : 0.0;
        if (v.is_number() && std::isfinite(d) && std::abs(d) <= std::numeric_limits<float>::max())
            value = static_cast<float>(d);
        else
            Problem("entry ", i, " \"", key, "\" is not a usable number");
    }

    void String(const json& e, std::size_t i, const char* key, std::string& value) {
        if (e.contains(key) && e[key].is_string() && !e[key].get<std::string>().empty())
            value = e[key].get<std::string>();
        else
            Problem("entry ", i, " has no usable \"", key, "\"");
    }

    bool Entry(const json& e, std::size_t i) {
        if (e.is_object()) return true;
        Problem("entry ", i, " is not an object");
        return false;
    }
};

constexpr std::int32_t kStarterShipTypeId = 8;
constexpr std::int32_t kStarterWeaponTypeId = 1;

void CheckTypeId(Reader& r, std::size_t i, std::int32_t typeId) {
    if (typeId % 100 != 0) r.Problem("entry ", i, " TypeId ", typeId, " is not a multiple of 100");
}

void CheckItemTypeId(Reader& r, std::size_t i, std::int32_t typeId) {
    if (typeId < 0)
        r.Problem("entry ", i, " Type_Id ", typeId, " is negative; its statistics will not be usable");
}

} // namespace

SFPlayerShip* SFItemLibrary::AddShip(std::string name, std::int32_t typeId, std::int32_t minLvl) {
    engine::Actor* t = GetWorld().CreateTemplate(name);
    SFPlayerShip* s = t->AddComponent<SFPlayerShip>();
    s->Name = std::move(name);
    s->Type_Id = typeId;
    s->minLvl = minLvl;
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
    w->WeaponBaseTypeValuesList = weaponBase_;
    w->ItemLibrary = this;
    Weapons.emplace_back(w);
    return w;
}

void SFItemLibrary::SetBaseTables(std::shared_ptr<const SFShipBaseTypeValuesList> ships,
                                  std::shared_ptr<const SFWeaponBaseTypeValuesList> weapons) {
    shipBase_ = ships ? std::move(ships) : std::make_shared<SFShipBaseTypeValuesList>();
    weaponBase_ = weapons ? std::move(weapons) : std::make_shared<SFWeaponBaseTypeValuesList>();
    for (auto& r : Ships)
        if (SFPlayerShip* s = r.Get()) {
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
    Clear();

    auto shipBase = std::make_shared<SFShipBaseTypeValuesList>();
    {
        Reader r{kShipBaseFile};
        if (auto rows = r.Load(dir / kShipBaseFile, "ShipBaseTypeValues")) {
            for (std::size_t i = 0; i < rows->size(); ++i) {
                const json& e = (*rows)[i];
                if (!r.Entry(e, i)) continue;
                SFShipBaseTypeValues b;
                r.Int(e, i, "TypeId", b.TypeId, true);
                r.Int(e, i, "HP", b.HP, true);
                r.Int(e, i, "Speed", b.Speed, true);
                r.Int(e, i, "Magnet", b.Magnet, true);
                r.Int(e, i, "PowerUpLimit", b.PowerUpLimit, true);
                CheckTypeId(r, i, b.TypeId);
                shipBase->ShipBaseTypeValues.push_back(b);
            }
        }
        ok &= r.ok;
    }
    auto weaponBase = std::make_shared<SFWeaponBaseTypeValuesList>();
    {
        Reader r{kWeaponBaseFile};
        if (auto rows = r.Load(dir / kWeaponBaseFile, "WeaponBaseTypeValues")) {
            for (std::size_t i = 0; i < rows->size(); ++i) {
                const json& e = (*rows)[i];
                if (!r.Entry(e, i)) continue;
                SFWeaponBaseTypeValues b;
                r.Int(e, i, "TypeId", b.TypeId, true);
                r.Int(e, i, "Damage", b.Damage, true);
                r.Int(e, i, "AttackSpeed", b.AttackSpeed, true);
                r.Float(e, i, "Coins", b.Coins, true);
                CheckTypeId(r, i, b.TypeId);
                weaponBase->WeaponBaseTypeValues.push_back(b);
            }
        }
        ok &= r.ok;
    }
    SetBaseTables(shipBase, weaponBase);

    // Entries keep their place even when malformed: the game state refers to items by index.
    {
        Reader r{kShipsFile};
        std::set<std::string> names;
        if (auto rows = r.Load(dir / kShipsFile, "Ships")) {
            for (std::size_t i = 0; i < rows->size(); ++i) {
                const json& e = (*rows)[i];
                std::string name = "Ship " + std::to_string(i + 1);
                std::int32_t typeId = 0, minLvl = 0;
                float dmg = 1, atk = 1;
                if (r.Entry(e, i)) {
                    r.String(e, i, "Name", name);
                    r.Int(e, i, "Type_Id", typeId, true);
                    r.Int(e, i, "minLvl", minLvl, false);
                    r.Float(e, i, "DamageMultiplier", dmg, false);
                    r.Float(e, i, "AttackSpeedMultiplier", atk, false);
                    CheckItemTypeId(r, i, typeId);
                }
                if (!names.insert(name).second)
                    r.Problem("entry ", i, " repeats the name \"", name,
                              "\"; both take the later place's values");
                SFPlayerShip* s = AddShip(name, typeId, minLvl);
                s->DamageMultiplier = dmg;
                s->AttackSpeedMultiplier = atk;
            }
        }
        if (Ships.empty()) {
            // A type no base table uses, with a variant whose default-base statistics are playable.
            r.Problem("no ships; using a single starter ship");
            AddShip("Kestrel", kStarterShipTypeId);
        }
        ok &= r.ok;
    }
    {
        Reader r{kWeaponsFile};
        std::set<std::string> names;
        if (auto rows = r.Load(dir / kWeaponsFile, "Weapons")) {
            for (std::size_t i = 0; i < rows->size(); ++i) {
                const json& e = (*rows)[i];
                std::string name = "Weapon " + std::to_string(i + 1);
                std::int32_t typeId = 0, powerUp = 0, minLvl = 0;
                if (r.Entry(e, i)) {
                    r.String(e, i, "Name", name);
                    r.Int(e, i, "Type_Id", typeId, true);
                    r.Int(e, i, "PowerUp_Type_Id", powerUp, true);
                    r.Int(e, i, "minLvl", minLvl, false);
                    CheckItemTypeId(r, i, typeId);
                    if (powerUp < 0 || powerUp > 6)
                        r.Problem("entry ", i, " PowerUp_Type_Id ", powerUp, " is outside 0..6");
                }
                if (!names.insert(name).second)
                    r.Problem("entry ", i, " repeats the name \"", name,
                              "\"; both take the later place's values");
                AddWeapon(name, typeId, powerUp, minLvl);
            }
        }
        if (Weapons.empty()) {
            r.Problem("no weapons; using a single starter weapon");
            AddWeapon("Pulse Blaster", kStarterWeaponTypeId, 1);
        }
        ok &= r.ok;
    }
    engine::log::Info("catalogue: ", Ships.size(), " ships and ", Weapons.size(), " weapons from ",
                      dir.string());
    return ok;
}
