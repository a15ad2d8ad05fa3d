/*
 * Works out which map icons can be entered, and why not, from the finished flags and stars in
 * SFGameData, which it only reads. LockOf holds the lock rules; IsUnlocked, Blocker and
 * FocusPosition build on its answer, so a changed rule reaches them too. Difficulties follow a
 * separate rule that looks at earned stars and ignores locks.
 */
#include "game/progression/SFLevelSelection.h"

#include <algorithm>

#include "game/state/SFGameData.h"

namespace {

using MapIcon = SFLevelSelection::MapIcon;
using Lock = SFLevelSelection::Lock;

// Guards the grid reads: an id outside 0 to MAX_LEVELS - 1 counts as not done.
bool Valid(std::int32_t id) {
    return id >= 0 && id < SFGameData::MAX_LEVELS;
}
bool LevelDone(std::int32_t id) {
    return Valid(id) && SFGameData::LevelFinished.Get(id);
}
bool BossDone(std::int32_t id) {
    return Valid(id) && SFGameData::BossFinished.Get(id);
}

std::int32_t Count(const Grid<bool>& finished) {
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < SFGameData::MAX_LEVELS; ++i)
        if (finished.Get(i)) ++n;
    return n;
}

// The map counts finished levels and beaten bosses; a save from before the map had locks may hold a
// finished icon out of order, so its own flag counts as done too.
bool IconDone(const MapIcon& icon, std::int32_t levels, std::int32_t bosses) {
    return icon.IsBossLevel ? icon.LevelId < bosses || BossDone(icon.LevelId)
                            : icon.LevelId < levels || LevelDone(icon.LevelId);
}

} // namespace

// The order of the tests decides the reason given: a level short of both its boss and its stars
// reports Boss. A position past the end of the map reports Previous.
Lock SFLevelSelection::LockOf(std::span<const MapIcon> map, std::size_t position) {
    if (position >= map.size()) return Lock::Previous;
    const MapIcon& icon = map[position];
    const std::int32_t bosses = Count(SFGameData::BossFinished);
    if (!icon.IsBossLevel) {
        const std::int32_t n = icon.LevelId;
        // what was once finished stays open, whatever was earned or spent since
        if (n <= 0 || LevelDone(n)) return Lock::Open;
        if (!LevelDone(n - 1)) return Lock::Previous;
        // Boss ids start at 0, so with three bosses beaten a need for boss 2 is met (2 < 3). An id
        // of -1 skips the gate.
        if (icon.BossIdBeatenNeeded >= 0 && !(icon.BossIdBeatenNeeded < bosses || BossDone(icon.BossIdBeatenNeeded)))
            return Lock::Boss;
        if (icon.StarsNeeded > 0 && SFGameData::Stars < icon.StarsNeeded) return Lock::Stars;
        return Lock::Open;
    }
    if (position == 0 || BossDone(icon.LevelId)) return Lock::Open;
    if (!IconDone(map[position - 1], Count(SFGameData::LevelFinished), bosses)) return Lock::Previous;
    if (bosses >= 1 && icon.LevelId >= 1 && !(icon.LevelId - 1 < bosses || BossDone(icon.LevelId - 1)))
        return Lock::Boss;
    return Lock::Open;
}

// For Stars the icon itself comes back, so the caller can read its StarsNeeded.
MapIcon SFLevelSelection::Blocker(std::span<const MapIcon> map, std::size_t position) {
    if (position >= map.size()) return {};
    const MapIcon& icon = map[position];
    switch (LockOf(map, position)) {
    case Lock::Previous:
        if (icon.IsBossLevel) return position > 0 ? map[position - 1] : icon;
        return {icon.LevelId - 1, false};
    case Lock::Boss:
        return {icon.IsBossLevel ? icon.LevelId - 1 : icon.BossIdBeatenNeeded, true};
    default:
        return icon;
    }
}

bool SFLevelSelection::DifficultyUnlocked(std::int32_t id, bool boss, std::int32_t d) {
    if (d <= 0) return true;
    if (d >= SFGameData::DIFFICULTIES || !Valid(id)) return false;
    const Grid<bool>& stars = boss ? SFGameData::BossStar : SFGameData::LevelStar;
    for (int slot = 0; slot < 7; ++slot)
        if (!stars.Get(id, slot, d - 1)) return false;
    return true;
}

// Climbs until the first closed difficulty; an invalid id stays at 0.
std::int32_t SFLevelSelection::HighestDifficulty(std::int32_t id, bool boss) {
    std::int32_t d = 0;
    while (d + 1 < SFGameData::DIFFICULTIES && DifficultyUnlocked(id, boss, d + 1)) ++d;
    return d;
}

std::size_t SFLevelSelection::FocusPosition(std::span<const MapIcon> map) {
    if (map.empty()) return 0;
    if (newLevelIndex >= 0) {
        // Clamped in case the remembered index exceeds this map: index 14 on a map of 10 icons
        // focuses position 9.
        const auto last = std::min(static_cast<std::size_t>(newLevelIndex), map.size() - 1);
        return last + 1 < map.size() && IsUnlocked(map, last + 1) ? last + 1 : last;
    }
    std::size_t furthest = 0;
    for (std::size_t i = 0; i < map.size(); ++i)
        if (IsUnlocked(map, i)) furthest = i;
    return furthest;
}
