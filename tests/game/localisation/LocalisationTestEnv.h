/*
 * Gives localisation tests a fresh translation manager for each test, fed from the fixture folder,
 * and undoes the global settings afterwards.
 */
#pragma once
// A translation manager over the small fixture tables (EN, KR, EL active), in-memory preferences.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Resources.h"
#include "game/localisation/TranslationManager.h"

namespace loctest {

inline std::string FixtureFolder() {
    return std::string(SKYREND_SOURCE_DIR) + "/tests/fixtures/translations";
}

class LocalisationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::SetLevel(engine::LogLevel::Off);
        engine::Preferences::UseMemoryOnly();
        engine::Resources::SetFolder(FixtureFolder());
        // Comes after the folder and the in-memory preferences are set, because a manager that had
        // already loaded would keep its earlier tables and language.
        orlivane::translation::TranslationManager::ResetInstance();
    }
    void TearDown() override {
        orlivane::translation::TranslationManager::ResetInstance();
        engine::Resources::SetFolder({});
        engine::log::SetLevel(engine::LogLevel::Info);
    }
    static orlivane::translation::TranslationManager& Tm() {
        return orlivane::translation::TranslationManager::Instance();
    }
};

} // namespace loctest
