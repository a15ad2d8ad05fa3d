/*
 * Loads item catalogues from JSON folders or builds them in code, then checks the resulting ships
 * and weapons, the log lines and the report made from them. The tests share the fixture's library
 * and world. TempResources supplies a throwaway folder where a test can write broken tables or
 * none at all. The shipped tables must load in full, while faulty ones must still leave something
 * to play with even though LoadCatalogue returns false. Each load runs under a LogCapture created
 * beforehand, so that the messages written while loading can be checked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/combat/SFItemLibraryReport.h"
#include "tests/game/combat/CatalogueFixture.h"

namespace {

namespace fs = std::filesystem;

// A resources folder of its own, removed afterwards.
struct TempResources {
    // The random suffix keeps parallel test runs out of each other's folder, which matters because
    // the destructor deletes the whole tree.
    fs::path root =
        fs::temp_directory_path() / ("skyrend-catalogue-" + std::to_string(std::random_device{}()));
    // The subfolder has to exist before Write is called, because an ofstream creates files but not
    // directories.
    TempResources() { fs::create_directories(root / SFItemLibrary::kFolder); }
    ~TempResources() {
        // The error_code overload reports a failed removal instead of throwing. An exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Binary mode stores the text byte for byte, so a column in an error message matches the
    // literal. The temporary stream closes at the end of the statement, so the file is complete
    // before the library reads it.
    void Write(const char* file, const std::string& text) const {
        std::ofstream(root / SFItemLibrary::kFolder / file, std::ios::binary) << text;
    }
};

using LibraryTest = CatalogueTest;

TEST_F(LibraryTest, ShippedCatalogueIsCompleteAndEveryItemIsPlayable) {
    engine::LogCapture log;
    ASSERT_TRUE(lib->LoadCatalogue(fs::path(SKYREND_SOURCE_DIR) / "resources"));
    // The message is only evaluated when the check fails, that is with at least two lines
    // captured, so front() never meets an empty list.
    EXPECT_TRUE(log.Lines().size() <= 1) << log.Lines().front().text; // only the summary line
    ASSERT_EQ(lib->Ships.size(), 13u);
    ASSERT_EQ(lib->Weapons.size(), 23u);

    // Names must be unique because a place is looked up by name and the last match wins. A
    // repeated name would give the earlier ship the later one's Uid.
    std::set<std::string> names;
    int prevLvl = 0;
    for (std::size_t i = 0; i < lib->Ships.size(); ++i) {
        const SFPlayerShip& s = *lib->Ships[i];
        SCOPED_TRACE(s.Name);
        EXPECT_TRUE(names.insert(s.Name).second);
        EXPECT_EQ(s.Uid(), static_cast<int>(i));
        EXPECT_NE(lib->ShipBaseTypeValuesList()->Find(s.Base_Type_Id()), nullptr);
        // The list is ordered by required level, and equal neighbours are allowed. Starting
        // prevLvl at 0 also rules out a negative first value.
        EXPECT_GE(s.minLvl, prevLvl);
        prevLvl = s.minLvl;
        // In play before any upgrade: the curve value at Min (the base itself when Min is 0).
        EXPECT_GE(s.GetTotalUpgradeHP(s.MinHPUpgrade()), 11);
        // 12 is the speed curve's value at 1, as 11 is the hit point curve's. When Min is 0 the
        // call returns the ship's own base, which must then reach that value too.
        EXPECT_GE(s.GetTotalUpgradeSpeed(s.MinSpeedUpgrade()), 12);
        // A minimum of 0 would mean that the base magnet lies outside the range searched for it.
        EXPECT_GE(s.MinMagnetUpgrade(), 1);
        EXPECT_GE(s.MinPowerUpUpgrade(), 1);
        for (auto [mi, ma] : {std::pair{s.MinHPUpgrade(), s.MaxHPUpgrade()},
                              std::pair{s.MinSpeedUpgrade(), s.MaxSpeedUpgrade()},
                              std::pair{s.MinMagnetUpgrade(), s.MaxMagnetUpgrade()},
                              std::pair{s.MinPowerUpUpgrade(), s.MaxPowerUpUpgrade()}})
            EXPECT_GT(ma, mi) << "every stat can be upgraded";
    }
    EXPECT_EQ(lib->Ships.front()->minLvl, 0);
    // Since the levels never decrease along the list, the last entry holds the highest
    // requirement.
    EXPECT_GE(lib->Ships.back()->minLvl, 29);

    // Weapons have places of their own, so a weapon may share its name with a ship. Both trackers
    // start afresh.
    names.clear();
    prevLvl = 0;
    for (std::size_t i = 0; i < lib->Weapons.size(); ++i) {
        const SFWeapon& w = *lib->Weapons[i];
        SCOPED_TRACE(w.Name);
        EXPECT_TRUE(names.insert(w.Name).second);
        EXPECT_EQ(w.Uid(), static_cast<int>(i));
        EXPECT_NE(lib->WeaponBaseTypeValuesList()->Find(w.Base_Type_Id()), nullptr);
        EXPECT_GE(w.minLvl, prevLvl);
        prevLvl = w.minLvl;
        EXPECT_GE(w.MinDamageUpgrade(), 1);
        EXPECT_GE(w.MinAttackSpeedUpgrade(), 1);
        // With a minimum of 0 this reads the weapon's own multiplier, so even an unupgraded weapon
        // must not reduce the coins earned.
        EXPECT_GE(w.GetTotalUpgradeCoins(w.MinCoinMultiplierUpgrade()), 1.0f);
        EXPECT_GE(w.PowerUp_Type_Id, 0);
        EXPECT_LE(w.PowerUp_Type_Id, 6);
        for (auto [mi, ma] : {std::pair{w.MinDamageUpgrade(), w.MaxDamageUpgrade()},
                              std::pair{w.MinAttackSpeedUpgrade(), w.MaxAttackSpeedUpgrade()},
                              std::pair{w.MinCoinMultiplierUpgrade(), w.MaxCoinMultiplierUpgrade()}})
            EXPECT_GT(ma, mi) << "every stat can be upgraded";
    }
    EXPECT_EQ(lib->Weapons.front()->minLvl, 0);
    EXPECT_GE(lib->Weapons.back()->minLvl, 29);
}

TEST_F(LibraryTest, MalformedEntriesKeepTheirPlaceAndTakeDefaults) {
    TempResources res;
    // The second row breaks two rules at once: HP is a text and TypeId 150 is no multiple of 100.
    // It is still kept as a row, with HP 0.
    res.Write(
        SFItemLibrary::kShipBaseFile,
        R"({"ShipBaseTypeValues": [{"TypeId": 100, "HP": 12, "Speed": 23, "Magnet": 4, "PowerUpLimit": 2},
                                         {"TypeId": 150, "HP": "lots", "Speed": 1, "Magnet": 1, "PowerUpLimit": 1}]})");
    res.Write(SFItemLibrary::kWeaponBaseFile, R"({"WeaponBaseTypeValues": []})");
    // Five entries go in and five ships must come out, because dropping one would shift the place,
    // and so the Uid, of those after it. The faults are a text, a bare number, a fraction, a
    // repeated name and two integers too large for 32 bits.
    res.Write(SFItemLibrary::kShipsFile,
              R"({"Ships": [{"Name": "Alpha", "Type_Id": "x"},
                            7,
                            {"Name": "Gamma", "Type_Id": 101, "minLvl": 2.5, "DamageMultiplier": 1.5},
                            {"Name": "Gamma", "Type_Id": 99999999999},
                            {"Name": "Delta", "Type_Id": 101, "minLvl": 18446744073709551615}]})");
    // The text breaks off after 44 characters, which is why the parse error is expected at column
    // 45.
    res.Write(SFItemLibrary::kWeaponsFile, R"({"Weapons": [{"Name": "Beam", "Type_Id": 501)");

    engine::LogCapture log;
    EXPECT_FALSE(lib->LoadCatalogue(res.root));
    ASSERT_EQ(lib->Ships.size(), 5u);
    EXPECT_EQ(lib->Ships[0]->Name, "Alpha");
    EXPECT_EQ(lib->Ships[0]->Type_Id, 0);
    // The made-up name counts from one, so index 1 becomes "Ship 2". The log messages count from
    // zero.
    EXPECT_EQ(lib->Ships[1]->Name, "Ship 2");
    EXPECT_EQ(lib->Ships[2]->Type_Id, 101);
    // The fraction 2.5 is neither rounded nor cut to 2; the field falls back to 0 while the
    // entry's valid multiplier is kept.
    EXPECT_EQ(lib->Ships[2]->minLvl, 0);
    EXPECT_EQ(lib->Ships[2]->DamageMultiplier, 1.5f);
    EXPECT_EQ(lib->Ships[2]->Uid(), 3) << "a repeated name takes the later place";
    EXPECT_EQ(lib->Ships[4]->minLvl, 0);
    ASSERT_EQ(lib->ShipBaseTypeValuesList()->ShipBaseTypeValues.size(), 2u);
    EXPECT_EQ(lib->ShipBaseTypeValuesList()->ShipBaseTypeValues[1].HP, 0);
    for (const char* line :
         {"ShipBaseTypeValues.json: ShipBaseTypeValues[1].HP: expected a whole number, not a text",
          "ShipBaseTypeValues[1].TypeId: TypeId 150 is not a multiple of 100",
          "Ships.json: Ships[0].Type_Id: expected a whole number, not a text",
          "Ships.json: Ships[1]: expected an object, not a number",
          "Ships[2].minLvl: expected a whole number, not a fraction",
          "Ships[3].Type_Id: must be between -2147483648 and 2147483647, not 99999999999",
          "Ships[4].minLvl: must be between -2147483648 and 2147483647, not 18446744073709551615",
          "Ships[3].Name: repeats the name \"Gamma\"", "Weapons.json: not valid JSON at line 1, column 45",
          "no weapons; using a single starter weapon"})
        EXPECT_TRUE(log.Contains(line)) << line;
    // The unreadable weapon file yields no entries at all, so a single starter takes their place
    // and must be able to do damage.
    ASSERT_EQ(lib->Weapons.size(), 1u);
    EXPECT_GE(lib->Weapons[0]->Damage(), 1);
}

TEST_F(LibraryTest, MissingTablesLeaveAPlayableStarter) {
    // Nothing is written here, so the folder exists but holds no tables.
    TempResources res;
    engine::LogCapture log;
    EXPECT_FALSE(lib->LoadCatalogue(res.root));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Ships.json: cannot be read"));
    ASSERT_EQ(lib->Ships.size(), 1u);
    ASSERT_EQ(lib->Weapons.size(), 1u);
    const SFPlayerShip& s = *lib->Ships[0];
    // The starter ship has to meet the same lower bounds as the shipped ones.
    EXPECT_GE(s.GetTotalUpgradeHP(s.MinHPUpgrade()), 11);
    EXPECT_GE(s.GetTotalUpgradeSpeed(s.MinSpeedUpgrade()), 12);
    EXPECT_GE(s.MinMagnetUpgrade(), 1);
    EXPECT_GE(lib->Weapons[0]->Damage(), 1);
}

TEST_F(LibraryTest, ReloadingReplacesTheTemplates) {
    const fs::path res = fs::path(SKYREND_SOURCE_DIR) / "resources";
    engine::LogCapture log;
    ASSERT_TRUE(lib->LoadCatalogue(res));
    // The Ref becomes null once its ship is gone, which a raw pointer could not show.
    engine::Ref<SFPlayerShip> first = lib->Ships[0];
    ASSERT_TRUE(lib->LoadCatalogue(res));
    // The frame lets the world finish removing the old templates before the handle is read.
    world.Step(1.0 / 60);
    EXPECT_EQ(first.Get(), nullptr);
    // Still 13 and not 26: the second load replaces the list instead of appending to it.
    EXPECT_EQ(lib->Ships.size(), 13u);
    EXPECT_EQ(lib->Ships[0]->ItemLibrary.Get(), lib);
}

TEST_F(LibraryTest, JsonReportHoldsEveryValueInShortestForm) {
    ShipBase({{100, 12, 23, 4, 2}});
    WeaponBase({{100, 6, 14, 24}});
    // The quote, backslash and line break must all be escaped, or the parse below fails or returns
    // a different name.
    lib->AddShip("Quote \" and \\ back\nslash", 101, 4);
    SFWeapon* w = lib->AddWeapon("Pulse", 100, 2, 1);
    lib->AddWeapon("Other", 105);

    const std::string text = catalogue_report::CatalogueJson(*lib);
    const nlohmann::json doc = nlohmann::json::parse(text);
    ASSERT_EQ(doc["ships"].size(), 1u);
    ASSERT_EQ(doc["weapons"].size(), 2u);
    const auto& s = doc["ships"][0];
    EXPECT_EQ(s["Name"], "Quote \" and \\ back\nslash");
    EXPECT_EQ(s["index"], 0);
    EXPECT_EQ(s["minLvl"], 4);
    EXPECT_EQ(s["base"],
              nlohmann::json::parse(R"({"TypeId":100,"HP":12,"Speed":23,"Magnet":4,"PowerUpLimit":2})"));
    const SFPlayerShip& ship = *lib->Ships[0];
    EXPECT_EQ(s["HP"], ship.HP());
    EXPECT_EQ(s["MaxSpeedUpgrade"], ship.MaxSpeedUpgrade());
    // Negative stars are reported as they are, not raised to zero.
    EXPECT_EQ(s["Stars"], -62);
    // Each series runs from argument 0 to 60, which makes 61 values, and the index equals the
    // argument. Element 8 is therefore the curve at 8.
    for (const char* series :
         {"GetTotalUpgradeHP", "CalculateShipWeapLimitUpgradeTime", "CalculateShipCostTokens"})
        EXPECT_EQ(s[series].size(), 61u) << series;
    EXPECT_EQ(s["GetTotalUpgradeHP"][8], 21);
    EXPECT_EQ(s["CalculateShipCostTokens"][10], 920);

    const auto& wj = doc["weapons"][1];
    EXPECT_EQ(wj["Uid"], 1);
    EXPECT_EQ(doc["weapons"][0]["PowerUp_Type_Id"], 2);
    EXPECT_EQ(doc["weapons"][0]["base"]["Coins"], 24);
    EXPECT_EQ(doc["weapons"][0]["CoinMultiplier"].get<double>(), 1.1)
        << "shortest float form, not 1.100000023841858";
    EXPECT_EQ(wj["GetTotalUpgradeCoins"][3].get<double>(), 1.3);
    // The shortest decimal form still identifies one float, so narrowing the parsed double gives
    // back the weapon's exact value.
    EXPECT_EQ(static_cast<float>(doc["weapons"][0]["AttackSpeed"].get<double>()), w->AttackSpeed());
    EXPECT_EQ(wj["GetTotalUpgradeAttackSpeed"].size(), 61u);
    // Power-up levels 0 to 20 make 21 entries, and level 0 multiplies by exactly 1.
    EXPECT_EQ(wj["GetWeaponPowerUpDamageMultiplier"].size(), 21u);
    EXPECT_EQ(wj["GetWeaponPowerUpDamageMultiplier"][0], 1);
    EXPECT_EQ(wj["CalculateWeaponDamageUpgradePrice"][1], 452);

    const std::string table = catalogue_report::CatalogueTable(*lib);
    EXPECT_NE(table.find("Pulse"), std::string::npos);
    EXPECT_NE(table.find("Ships (1)"), std::string::npos);
}

} // namespace
