/*
 * Renders a loaded catalogue as text in two forms: a JSON document with values and upgrade curves,
 * and a fixed-width table for reading. CatalogueJson owns one JsonWriter and passes it through
 * WriteShip and WriteWeapon, which append to its buffer in call order, so the order of the calls
 * is the order of the output. CatalogueTable builds its rows with Format and Span instead. Both
 * walk the lists by position and skip empty references, but print the list position as the entry's
 * number, so a skipped entry leaves a gap and the others still match the stored indices.
 */
#include "game/combat/SFItemLibraryReport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "game/combat/SFItemLibrary.h"

namespace catalogue_report {
namespace {

// A small streaming JSON writer: the report needs floats in their shortest float (not double) form, which
// general JSON libraries do not give. Object members go one per line; arrays of numbers stay on one line.
class JsonWriter {
public:
    // The text so far. It is complete only once each opened bracket has been closed; CatalogueJson
    // then moves it out.
    std::string out;

    void BeginObject() { Open('{', false); }
    void EndObject() { Close('}'); }
    // `flat`: items on one line.
    void BeginArray(bool flat) { Open('[', flat); }
    void EndArray() { Close(']'); }

    // Needs an open object, because levels_.back() has no meaning on an empty stack. The comma and
    // line break go before the key, so the value that follows must not write its own.
    void Key(const char* key) {
        Level& l = levels_.back();
        if (!l.first) out += ',';
        l.first = false;
        Newline(levels_.size());
        String(key);
        out += ": ";
        // Tells the next Prefix that the separator is already written; without it the value would
        // land on a new line after a second comma.
        afterKey_ = true;
    }
    void Int(long long v) {
        Prefix();
        out += std::to_string(v);
    }
    void Float(float v) {
        Prefix();
        // JSON has no notation for infinity or NaN, so both become null and the document stays
        // parseable.
        if (!std::isfinite(v)) {
            out += "null";
            return;
        }
        // to_chars without a precision gives the fewest digits that read back as the same float:
        // 0.1f becomes 0.1, where widening to double first would give 0.10000000149011612. It
        // writes no terminator, hence the append up to r.ptr.
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, r.ptr);
    }
    void Str(const std::string& s) {
        Prefix();
        String(s);
    }

    // Writes the values for 0 up to and including `last`, so a last of 60 gives 61 items. The
    // callback has to write exactly one value per call, since each value brings its own separator.
    template <class F> void Series(const char* key, int last, F value) {
        Key(key);
        BeginArray(true);
        for (int i = 0; i <= last; ++i)
            value(i);
        EndArray();
    }

private:
    // State of one open bracket. `first` stays true until something is written inside, which
    // decides both whether a comma is due and whether the closing bracket needs its own line.
    struct Level {
        bool flat;
        bool first = true;
    };

    // Runs before each value. A value after a key, or the root value, needs no separator; anything
    // else is an array item and gets a comma unless it is the first.
    void Prefix() {
        if (afterKey_ || levels_.empty()) {
            afterKey_ = false;
            return;
        }
        Level& l = levels_.back();
        if (!l.first) out += l.flat ? ", " : ",";
        if (!l.flat) Newline(levels_.size());
        l.first = false;
    }
    // Prefix has to run before the push: the separator belongs to the enclosing level, not to the
    // one being opened.
    void Open(char c, bool flat) {
        Prefix();
        out += c;
        levels_.push_back({flat});
    }
    // The level is popped before the line break, so the closing bracket lines up with the line
    // that opened it. An empty container closes on the same line, as in [].
    void Close(char c) {
        // A copy, because pop_back would leave a reference dangling.
        const Level l = levels_.back();
        levels_.pop_back();
        if (!l.first && !l.flat) Newline(levels_.size());
        out += c;
    }
    // Two spaces per open level: a key inside an object inside the root object sits at depth 2, so
    // after 4 spaces.
    void Newline(std::size_t depth) {
        out += '\n';
        out.append(depth * 2, ' ');
    }
    void String(const std::string& s) {
        out += '"';
        // Read as unsigned, since where char is signed the bytes of UTF-8 text above 0x7f would be
        // negative and fall into the control character branch. They pass through unchanged.
        for (unsigned char c : s) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
        out += '"';
    }

    // Open brackets, outermost first; the size of the stack is also the indentation depth.
    std::vector<Level> levels_;
    bool afterKey_ = false;
};

// The Put overloads choose the JSON form from the C++ type, so Field and the series lambdas need
// not name it. They are declared ahead of Field, which calls them.
void Put(JsonWriter& j, std::int32_t v) {
    j.Int(v);
}
void Put(JsonWriter& j, float v) {
    j.Float(v);
}
void Put(JsonWriter& j, const std::string& v) {
    j.Str(v);
}
template <class V> void Field(JsonWriter& j, const char* key, const V& value) {
    j.Key(key);
    Put(j, value);
}

// Writes one ship as an object: its own fields, the base values, the getters, then the curves. The
// strings are the member names a reader of the JSON looks up, so renaming one changes the format.
void WriteShip(JsonWriter& j, int index, const SFPlayerShip& s) {
    const int U = kLastUpgradeIndex;
    j.BeginObject();
    Field(j, "index", index);
    Field(j, "Name", s.Name);
    Field(j, "Type_Id", s.Type_Id);
    Field(j, "minLvl", s.minLvl);
    Field(j, "DamageMultiplier", s.DamageMultiplier);
    Field(j, "AttackSpeedMultiplier", s.AttackSpeedMultiplier);
    const SFShipBaseTypeValues b = s.BaseValues();
    j.Key("base");
    j.BeginObject();
    Field(j, "TypeId", b.TypeId);
    Field(j, "HP", b.HP);
    Field(j, "Speed", b.Speed);
    Field(j, "Magnet", b.Magnet);
    Field(j, "PowerUpLimit", b.PowerUpLimit);
    j.EndObject();
    // Pairs each output name with its getter. Only const getters without parameters that return
    // int32_t fit; one with another result type needs a Field call of its own.
    const std::pair<const char*, std::int32_t (SFPlayerShip::*)() const> props[] = {
        {"Base_Type_Id", &SFPlayerShip::Base_Type_Id},
        {"Uid", &SFPlayerShip::Uid},
        {"HP", &SFPlayerShip::HP},
        {"MinHPUpgrade", &SFPlayerShip::MinHPUpgrade},
        {"MaxHPUpgrade", &SFPlayerShip::MaxHPUpgrade},
        {"Speed", &SFPlayerShip::Speed},
        {"MinSpeedUpgrade", &SFPlayerShip::MinSpeedUpgrade},
        {"MaxSpeedUpgrade", &SFPlayerShip::MaxSpeedUpgrade},
        {"MagnetRadius", &SFPlayerShip::MagnetRadius},
        {"MinMagnetUpgrade", &SFPlayerShip::MinMagnetUpgrade},
        {"MaxMagnetUpgrade", &SFPlayerShip::MaxMagnetUpgrade},
        {"WeaponUpgradeLimit", &SFPlayerShip::WeaponUpgradeLimit},
        {"MinPowerUpUpgrade", &SFPlayerShip::MinPowerUpUpgrade},
        {"MaxPowerUpUpgrade", &SFPlayerShip::MaxPowerUpUpgrade},
        {"Price", &SFPlayerShip::Price},
        {"Tokens", &SFPlayerShip::Tokens},
        {"Stars", &SFPlayerShip::Stars},
    };
    for (const auto& [name, fn] : props)
        Field(j, name, (s.*fn)());
    // Same idea for functions of an upgrade index. They are evaluated over the whole range 0 to
    // 60, not just between the ship's own Min and Max indices.
    const std::pair<const char*, std::int32_t (SFPlayerShip::*)(std::int32_t) const> curves[] = {
        {"GetTotalUpgradeHP", &SFPlayerShip::GetTotalUpgradeHP},
        {"GetTotalUpgradeSpeed", &SFPlayerShip::GetTotalUpgradeSpeed},
        {"GetTotalUpgradeMagnet", &SFPlayerShip::GetTotalUpgradeMagnet},
        {"GetTotalUpgradePowerUp", &SFPlayerShip::GetTotalUpgradePowerUp},
        {"CalculateShipHPUpgradePrice", &SFPlayerShip::CalculateShipHPUpgradePrice},
        {"CalculateShipHPUpgradePriceTokens", &SFPlayerShip::CalculateShipHPUpgradePriceTokens},
        {"CalculateShipHPUpgradeTime", &SFPlayerShip::CalculateShipHPUpgradeTime},
        {"CalculateShipSpeedUpgradePrice", &SFPlayerShip::CalculateShipSpeedUpgradePrice},
        {"CalculateShipSpeedUpgradePriceTokens", &SFPlayerShip::CalculateShipSpeedUpgradePriceTokens},
        {"CalculateShipSpeedUpgradeTime", &SFPlayerShip::CalculateShipSpeedUpgradeTime},
        {"CalculateShipMagnetUpgradePrice", &SFPlayerShip::CalculateShipMagnetUpgradePrice},
        {"CalculateShipMagnetUpgradePriceTokens", &SFPlayerShip::CalculateShipMagnetUpgradePriceTokens},
        {"CalculateShipMagnetUpgradeTime", &SFPlayerShip::CalculateShipMagnetUpgradeTime},
        {"CalculateShipWeapLimitUpgradePrice", &SFPlayerShip::CalculateShipWeapLimitUpgradePrice},
        {"CalculateShipWeapLimitUpgradePriceTokens", &SFPlayerShip::CalculateShipWeapLimitUpgradePriceTokens},
        {"CalculateShipWeapLimitUpgradeTime", &SFPlayerShip::CalculateShipWeapLimitUpgradeTime},
    };
    // The lambda captures by reference, which is sound because Series calls it before returning
    // and keeps no copy.
    for (const auto& [name, fn] : curves)
        j.Series(name, U, [&](int u) { Put(j, (s.*fn)(u)); });
    // Static functions of the missing star count alone: no ship is passed in, and the argument is
    // stars, not an upgrade index.
    j.Series("CalculateShipCostCoins", U, [&](int r) { Put(j, SFPlayerShip::CalculateShipCostCoins(r)); });
    j.Series("CalculateShipCostTokens", U, [&](int r) { Put(j, SFPlayerShip::CalculateShipCostTokens(r)); });
    j.EndObject();
}

// Follows the layout of WriteShip, but calls the getters one by one, so that each result picks the
// integer or float form of Put by its own return type.
void WriteWeapon(JsonWriter& j, int index, const SFWeapon& w) {
    const int U = kLastUpgradeIndex;
    j.BeginObject();
    Field(j, "index", index);
    Field(j, "Name", w.Name);
    Field(j, "Type_Id", w.Type_Id);
    Field(j, "PowerUp_Type_Id", w.PowerUp_Type_Id);
    Field(j, "minLvl", w.minLvl);
    const SFWeaponBaseTypeValues b = w.BaseValues();
    j.Key("base");
    j.BeginObject();
    Field(j, "TypeId", b.TypeId);
    Field(j, "Damage", b.Damage);
    Field(j, "AttackSpeed", b.AttackSpeed);
    Field(j, "Coins", b.Coins);
    j.EndObject();
    Field(j, "Base_Type_Id", w.Base_Type_Id());
    Field(j, "Uid", w.Uid());
    Field(j, "Damage", w.Damage());
    Field(j, "MinDamageUpgrade", w.MinDamageUpgrade());
    Field(j, "MaxDamageUpgrade", w.MaxDamageUpgrade());
    Field(j, "AttackSpeed", w.AttackSpeed());
    Field(j, "MinAttackSpeedUpgrade", w.MinAttackSpeedUpgrade());
    Field(j, "MaxAttackSpeedUpgrade", w.MaxAttackSpeedUpgrade());
    Field(j, "CoinMultiplier", w.CoinMultiplier());
    Field(j, "MinCoinMultiplierUpgrade", w.MinCoinMultiplierUpgrade());
    Field(j, "MaxCoinMultiplierUpgrade", w.MaxCoinMultiplierUpgrade());
    Field(j, "Radius", w.Radius());
    Field(j, "MaxRadius", w.MaxRadius());
    Field(j, "Price", w.Price());
    Field(j, "Tokens", w.Tokens());
    Field(j, "Stars", w.Stars());
    // Kept out of the table below, which only takes functions returning int32_t.
    j.Series("GetTotalUpgradeDamage", U, [&](int u) { Put(j, w.GetTotalUpgradeDamage(u)); });
    j.Series("GetTotalUpgradeAttackSpeed", U, [&](int u) { Put(j, w.GetTotalUpgradeAttackSpeed(u)); });
    j.Series("GetTotalUpgradeCoins", U, [&](int u) { Put(j, w.GetTotalUpgradeCoins(u)); });
    const std::pair<const char*, std::int32_t (SFWeapon::*)(std::int32_t) const> prices[] = {
        {"CalculateWeaponDamageUpgradePrice", &SFWeapon::CalculateWeaponDamageUpgradePrice},
        {"CalculateWeaponDamageUpgradePriceTokens", &SFWeapon::CalculateWeaponDamageUpgradePriceTokens},
        {"CalculateWeaponDamageUpgradeTime", &SFWeapon::CalculateWeaponDamageUpgradeTime},
        {"CalculateWeaponAttackSpeedUpgradePrice", &SFWeapon::CalculateWeaponAttackSpeedUpgradePrice},
        {"CalculateWeaponAttackSpeedUpgradePriceTokens",
         &SFWeapon::CalculateWeaponAttackSpeedUpgradePriceTokens},
        {"CalculateWeaponAttackSpeedUpgradeTime", &SFWeapon::CalculateWeaponAttackSpeedUpgradeTime},
        {"CalculateWeaponCoinUpgradePrice", &SFWeapon::CalculateWeaponCoinUpgradePrice},
        {"CalculateWeaponCoinUpgradePriceTokens", &SFWeapon::CalculateWeaponCoinUpgradePriceTokens},
        {"CalculateWeaponCoinUpgradeTime", &SFWeapon::CalculateWeaponCoinUpgradeTime},
    };
    for (const auto& [name, fn] : prices)
        j.Series(name, U, [&](int u) { Put(j, (w.*fn)(u)); });
    j.Series("CalculateWeaponCostCoins", U, [&](int r) { Put(j, SFWeapon::CalculateWeaponCostCoins(r)); });
    j.Series("CalculateWeaponCostTokens", U, [&](int r) { Put(j, SFWeapon::CalculateWeaponCostTokens(r)); });
    // Indexed by power-up level instead of upgrade index, so these rows hold 21 values, for levels
    // 0 to 20.
    j.Series("GetWeaponPowerUpDamageMultiplier", kLastPowerUpLevel,
             [&](int l) { Put(j, w.PowerUpDamageMultiplierAt(l, false)); });
    j.Series("GetWeaponPowerUpAttackSpeedMultiplier", kLastPowerUpLevel,
             [&](int l) { Put(j, w.PowerUpAttackSpeedMultiplierAt(l, false)); });
    j.EndObject();
}

// Arguments go through C varargs: they must match the format exactly, and strings have to be
// passed as c_str(). Results longer than 511 characters are cut off there.
std::string Format(const char* fmt, auto... args) {
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

// "first->last [Min..Max]": the value in play before any upgrade and after the last one, and their indices.
std::string Span(double first, double last, std::int32_t mi, std::int32_t ma, const char* fmt) {
    // `fmt` is applied to each value separately and must take one double. With 100, 250, indices 1
    // and 10 and "%.0f" the result is "100->250 [1..10]".
    return Format(fmt, first) + "->" + Format(fmt, last) + Format(" [%d..%d]", mi, ma);
}

} // namespace

std::string CatalogueJson(const SFItemLibrary& library) {
    JsonWriter j;
    j.BeginObject();
    j.Key("ships");
    // Not flat, so each entry starts on a line of its own.
    j.BeginArray(false);
    for (std::size_t i = 0; i < library.Ships.size(); ++i)
        if (const SFPlayerShip* s = library.Ships[i].Get()) WriteShip(j, static_cast<int>(i), *s);
    j.EndArray();
    j.Key("weapons");
    j.BeginArray(false);
    for (std::size_t i = 0; i < library.Weapons.size(); ++i)
        if (const SFWeapon* w = library.Weapons[i].Get()) WriteWeapon(j, static_cast<int>(i), *w);
    j.EndArray();
    j.EndObject();
    j.out += '\n';
    // A member of a local is not moved implicitly on return; without std::move the whole text
    // would be copied.
    return std::move(j.out);
}

std::string CatalogueTable(const SFItemLibrary& library) {
    std::string out = Format("Ships (%zu)\n", library.Ships.size());
    // The column widths here and in the row format below have to be changed together, or the
    // headings drift away from their columns.
    out +=
        Format("%3s  %-14s %5s %6s %8s %7s %6s  %-20s %-20s %-14s %-16s %s\n", "#", "Name", "Type", "Unlock",
               "Price", "Tokens", "Stars", "Hit points", "Speed", "Magnet", "Power-ups", "Dmg/Atk x");
    for (std::size_t i = 0; i < library.Ships.size(); ++i) {
        const SFPlayerShip* s = library.Ships[i].Get();
        if (!s) continue;
        // Each pair holds the indices of the first and last upgrade of one stat; Span shows the
        // stat at both ends and then the indices.
        const std::int32_t h0 = s->MinHPUpgrade(), h1 = s->MaxHPUpgrade();
        const std::int32_t v0 = s->MinSpeedUpgrade(), v1 = s->MaxSpeedUpgrade();
        const std::int32_t m0 = s->MinMagnetUpgrade(), m1 = s->MaxMagnetUpgrade();
        const std::int32_t p0 = s->MinPowerUpUpgrade(), p1 = s->MaxPowerUpUpgrade();
        // minLvl counts from 0 and the table from 1, so a minLvl of 0 prints as 1. The strings
        // returned by Span live until the full statement ends, so their c_str() pointers remain
        // valid during the call.
        out +=
            Format("%3zu  %-14s %5d %6d %8d %7d %6d  %-20s %-20s %-14s %-16s %g/%g\n", i, s->Name.c_str(),
                   s->Type_Id, s->minLvl + 1, s->Price(), s->Tokens(), s->Stars(),
                   Span(s->GetTotalUpgradeHP(h0), s->GetTotalUpgradeHP(h1), h0, h1, "%.0f").c_str(),
                   Span(s->GetTotalUpgradeSpeed(v0), s->GetTotalUpgradeSpeed(v1), v0, v1, "%.0f").c_str(),
                   Span(s->GetTotalUpgradeMagnet(m0), s->GetTotalUpgradeMagnet(m1), m0, m1, "%.0f").c_str(),
                   Span(s->GetTotalUpgradePowerUp(p0), s->GetTotalUpgradePowerUp(p1), p0, p1, "%.0f").c_str(),
                   static_cast<double>(s->DamageMultiplier), static_cast<double>(s->AttackSpeedMultiplier));
    }
    out += Format("\nWeapons (%zu)\n", library.Weapons.size());
    out += Format("%3s  %-14s %5s %3s %6s %8s %7s %6s  %-20s %-24s %s\n", "#", "Name", "Type", "PU", "Unlock",
                  "Price", "Tokens", "Stars", "Damage", "Shots per second", "Credits x");
    for (std::size_t i = 0; i < library.Weapons.size(); ++i) {
        const SFWeapon* w = library.Weapons[i].Get();
        if (!w) continue;
        const std::int32_t d0 = w->MinDamageUpgrade(), d1 = w->MaxDamageUpgrade();
        const std::int32_t a0 = w->MinAttackSpeedUpgrade(), a1 = w->MaxAttackSpeedUpgrade();
        const std::int32_t c0 = w->MinCoinMultiplierUpgrade(), c1 = w->MaxCoinMultiplierUpgrade();
        // Same pattern as the ship rows, with two decimals for shots per second and one for
        // credits, where whole numbers would hide small steps.
        out +=
            Format("%3zu  %-14s %5d %3d %6d %8d %7d %6d  %-20s %-24s %s\n", i, w->Name.c_str(), w->Type_Id,
                   w->PowerUp_Type_Id, w->minLvl + 1, w->Price(), w->Tokens(), w->Stars(),
                   Span(w->GetTotalUpgradeDamage(d0), w->GetTotalUpgradeDamage(d1), d0, d1, "%.0f").c_str(),
                   Span(w->GetTotalUpgradeAttackSpeed(a0), w->GetTotalUpgradeAttackSpeed(a1), a0, a1, "%.2f")
                       .c_str(),
                   Span(w->GetTotalUpgradeCoins(c0), w->GetTotalUpgradeCoins(c1), c0, c1, "%.1f").c_str());
    }
    out += "\nUnlock: the level, counted from 1, that must be finished along with every level before it.\n"
           "Stats: the value in play before the first upgrade -> after the last [their upgrade indices].\n";
    return out;
}

} // namespace catalogue_report
