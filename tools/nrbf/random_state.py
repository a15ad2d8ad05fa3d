#!/usr/bin/env python3
"""Prints a random full save state as the JSON that `skyrend save write` takes. Argument: the seed."""
import json
import random
import sys

rng = random.Random(int(sys.argv[1]) if len(sys.argv) > 1 else 1)
i32 = lambda: rng.randint(-2**31, 2**31 - 1)
i64 = lambda: rng.randint(-2**63, 2**63 - 1)
flag = lambda: rng.random() < 0.5


def grid(dims, cell):
    if len(dims) == 1:
        return [cell() for _ in range(dims[0])]
    return [grid(dims[1:], cell) for _ in range(dims[0])]


words = ["", "x", "\u00e9t\u00e9", "\u65e5\u672c", "a b", "shared", "shared"]
quests = []
for _ in range(4):
    quests.append({
        "type": rng.randint(0, 4), "countCurrent": i32(), "countNeeded": i32(),
        "completed": flag(), "claimed": flag(), "tokenReward": i32(), "creditReward": i32(),
        "energyReward": i32(), "additionalValues": [rng.choice(words) for _ in range(rng.randint(0, 3))],
    })
state = {
    "NoAdSubscriptionExpirationTS": i64(), "LastFreeTokensClaimTS": i64(), "Credits": i32(), "Energy": i32(),
    "Tokens": i32(), "LastEnergyTimestamp": i64(), "Stars": i32(), "ActiveShip": i32(), "ActiveWeapon": i32(),
    "ShipsOwned": grid([200], flag), "ShipsUpgrades": grid([200, 4], i32),
    "ShipsUpgradesTimestamps": grid([200, 4], i64), "WeaponsOwned": grid([200], flag),
    "WeaponsUpgrades": grid([200, 3], i32), "WeaponsUpgradesTimestamps": grid([200, 3], i64),
    "LevelFinished": grid([500], flag), "LevelStar": grid([500, 8, 3], flag), "BossFinished": grid([500], flag),
    "BossStar": grid([500, 8, 3], flag), "DailyQuestProgress": quests, "LastDailyQuestsTimestamp": i64(),
}
json.dump({"saveData": state}, sys.stdout, ensure_ascii=False)
