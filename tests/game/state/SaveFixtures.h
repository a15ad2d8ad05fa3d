#pragma once
// Shared by the save tests: the reference state that tools/nrbf/SaveFixtures.cs writes with the .NET
// formatter, a random full state, and access to the committed fixture files.
#include <cstdint>
#include <random>
#include <string>

#include "game/state/SaveData.h"

namespace testfix {

std::string FixturePath(const std::string& name);
std::string ReadFixture(const std::string& name);

// Keep in step with Reference() in tools/nrbf/SaveFixtures.cs.
SaveData ReferenceState(bool withBosses = true, int weaponSlots = 3);

// Every member random, with quests carrying strings (some empty, some non-ASCII).
SaveData RandomState(std::mt19937_64& rng);

} // namespace testfix
