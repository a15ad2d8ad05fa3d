#pragma once
// Reports of every computed catalogue value, for balancing and for checking the numbers by other means.
#include <string>

class SFItemLibrary;

namespace catalogue_report {

// Highest upgrade index (and missing-star count) the report evaluates, and the highest power-up level.
constexpr int kLastUpgradeIndex = 60;
constexpr int kLastPowerUpLevel = 20;

// {"ships": [...], "weapons": [...]}: per entry its identity, the base values used, every cached property and
// every function of an upgrade index as an array over 0..kLastUpgradeIndex (power-up multipliers over
// 0..kLastPowerUpLevel without the temporary maximum). Floats are written in their shortest round-trip form.
std::string CatalogueJson(const SFItemLibrary& library);

// A table for reading: per item its prices, star need, unlock level and each stat from its first to its last
// upgrade.
std::string CatalogueTable(const SFItemLibrary& library);

} // namespace catalogue_report
