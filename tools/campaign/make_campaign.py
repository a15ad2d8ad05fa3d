#!/usr/bin/env python3
"""Writes the campaign's level files, the campaign list, the number lists, the endless tiers and the level notes
into resources/Levels/ from the recipes in levels.py. Run it after changing a recipe and commit its output:

    python3 tools/campaign/make_campaign.py
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import levels  # noqa: E402

OUT = os.path.normpath(os.path.join(HERE, "..", "..", "resources", "Levels"))

# Entry path segments of each preset, for the duration estimate.
SEGMENTS = {
    "Path/Dive": 1, "Path/Drop": 2, "Path/Loop": 3, "Path/Sweep Left": 2, "Path/Sweep Right": 2,
    "Path/Loop Left": 3, "Path/Loop Right": 3, "Path/Pincer Left": 2, "Path/Pincer Right": 2,
    "Path/V Left": 1, "Path/V Right": 1, "Path/Swoop Left": 3, "Path/Swoop Right": 3,
    "Path/Spiral Left": 6, "Path/Spiral Right": 6, "Path/Flank Left": 2, "Path/Flank Right": 2,
    "Path/Zigzag Left": 4, "Path/Zigzag Right": 4,
}
# Seconds an enemy stays after reaching its slot: the second path's hold and flight off the field; enemies that
# stay until destroyed count an estimate of the time to shoot them down.
AFTER = {
    None: 6.0, "Path/Exit Down": 4.3, "Path/Exit Side": 5.5, "Path/Exit Left": 5.5, "Path/Exit Up": 6.0,
    "Path/Dive Through": 2.8, "Path/Patrol": 7.0, "Path/Orbit": 7.0, "Path/Patrol Leave": 7.0,
    "Path/Orbit Leave": 7.0,
}
# Expected credits an enemy drops (value x chance), before the level's factor, by kind and variant.
KIND_CREDITS = {"Diver": (1, 30), "Gunship": (20, 70), "Skimmer": (2, 35), "Warden": (10, 60), "Hauler": (5, 55),
                "Ram": (5, 50), "Mortar": (10, 65), "Turret": (20, 75), "Dart": (1, 30), "Hornet": (2, 35)}
VARIANT_CREDITS = {"": 1, " Mk2": 2, " Mk3": 5}


def enemy_credits(name):
    for kind, (value, chance) in KIND_CREDITS.items():
        if name.startswith(kind):
            variant = name[len(kind):]
            return value * VARIANT_CREDITS.get(variant, 1) * chance / 100
    return 0


def group_time(g):
    n = max(1, g.get("NumberOfSpawns", 1))
    if "AsteroidSpawnNumber" in g:
        # a bonus field spaces its rocks 10 s apart at difficulty 0
        delay = 10 if g["EnemiesToSpawn"] == ["Bonus Field"] else g.get("AsteroidSpawnDelay", 1)
        return g["AsteroidSpawnNumber"] * delay + 6
    start = g.get("DelayOffset", 0) + g.get("DelayAddPerSpawn", 0) * (n - 1)
    segs = SEGMENTS.get(g.get("PresetReference"), max(1, len(g.get("bezierPoints", [0, 0])) - 1))
    return start + segs / max(g.get("MoveSpeed", 1), 0.05) + AFTER.get(g.get("SecondIntro"), 6.0)


def wave_time(w):
    return max(group_time(g) for g in w["enemyGroups"])


def level_time(waves):
    # first wave to last clear, 1.5 s between waves; measured clears run about a quarter longer than the sum
    return 1.25 * sum(wave_time(w) for w in waves) + 1.5 * (len(waves) - 1)


def level_credits(waves):
    total = 0.0
    for w in waves:
        for g in w["enemyGroups"]:
            names = g["EnemiesToSpawn"]
            n = max(1, g.get("NumberOfSpawns", 1))
            if "AsteroidSpawnNumber" in g:
                total += g["AsteroidSpawnNumber"] * 2 * 0.3
                continue
            total += sum(enemy_credits(names[i % len(names)]) for i in range(n))
    return total


# credit factor of level id i: CREDIT_FACTOR[0] x (i + 3)^CREDIT_FACTOR[1], fitted to the target below
CREDIT_FACTOR = (43.4, 0.358)


def dump(path, data):
    text = json.dumps(data, indent=1)
    # keep vectors on one line: the files stay readable
    import re
    text = re.sub(r"\[\s+(-?[\d.]+),\s+(-?[\d.]+),\s+(-?[\d.]+)\s+\]", r"[\1, \2, \3]", text)
    text = re.sub(r'\[\s+("[^"\n]*"(?:,\s+"[^"\n]*")*)\s+\]', lambda m: "[" + re.sub(r",\s+", ", ", m.group(1)) + "]", text)
    with open(path, "w") as f:
        f.write(text + "\n")


def smooth_fit(values):
    """Least squares fit of log(v) = a + b log(i + 3): a smooth, rising curve through noisy per-level values."""
    xs = [math.log(i + 3) for i in range(len(values))]
    ys = [math.log(max(v, 1e-6)) for v in values]
    n = len(xs)
    mx, my = sum(xs) / n, sum(ys) / n
    b = sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sum((x - mx) ** 2 for x in xs)
    a = my - b * mx
    return [math.exp(a + b * x) for x in xs]


# area gates of the map: total stars a level asks for beyond the finished level before it
STAR_GATES = {10: 24, 20: 48}


def main():
    campaign = []
    last_boss = -1  # the map opens the level after a boss fight once that boss is beaten
    notes = ["# The campaign, level by level", "",
             "Written by `tools/campaign/make_campaign.py` from the recipes in `tools/campaign/levels.py`; edit "
             "those and run the script again. Times are the script's estimate of a clear at difficulty 0 (the "
             "sweep in BALANCE.md has the measured ones).", ""]
    level_waves = []
    for area in levels.AREAS:
        notes += [f"## {area['title']} ({area['background']})", "", area["note"], ""]
        notes += ["| Level | Waves | Est. time | Idea |", "|---|---|---|---|"]
        for entry in area["entries"]:
            if entry["boss"]:
                bid = entry["id"]
                waves = entry["waves"]
                dump(os.path.join(OUT, f"Boss{bid + 1}.json"), {"waves": waves})
                campaign.append({"id": bid, "boss": True, "scene": f"Boss{bid + 1}", "name": entry["name"],
                                 "file": f"Boss{bid + 1}.json", "background": area["background"]})
                last_boss = bid
                notes.append(f"| Boss {bid + 1}: {entry['name']} | {len(waves)} | boss | {entry['note']} |")
            else:
                lid = entry["id"]
                waves = entry["waves"]
                dump(os.path.join(OUT, f"Level{lid + 1}.json"), {"waves": waves})
                item = {"id": lid, "scene": f"Level{lid + 1}", "file": f"Level{lid + 1}.json",
                        "background": area["background"]}
                if campaign and campaign[-1].get("boss"):
                    item["bossBeatenNeeded"] = last_boss
                if lid in STAR_GATES:
                    item["starsNeeded"] = STAR_GATES[lid]
                campaign.append(item)
                t = level_time(waves)
                level_waves.append(waves)
                notes.append(f"| {lid + 1} | {len(waves)} | {int(t // 60)}:{int(t % 60):02d} | {entry['note']} |")
        notes.append("")
    dump(os.path.join(OUT, "Campaign.json"), {"levels": campaign})

    n = len(level_waves)
    times = [level_time(w) for w in level_waves]
    credits = [level_credits(w) for w in level_waves]
    # what a first clear should pay (BALANCING.md): 70 x (level + 3)^2.1 with the starter's 1.1 credit
    # multiplier, of which the automatic player picks up about 90 %
    target = [70 * (i + 3) ** 2.1 for i in range(n)]
    fitted = smooth_fit([t / (c * 1.1 * 0.9) for t, c in zip(target, credits)])
    # the factors are that fit, frozen: retuning one level's enemies must not shift every level's coins (the
    # automatic player's paths follow the coins). Refit when the campaign's enemies change as a whole.
    factor = [CREDIT_FACTOR[0] * (i + 3) ** CREDIT_FACTOR[1] for i in range(n)]
    drift = max(abs(f / g - 1) for f, g in zip(factor, fitted))
    if drift > 0.1:
        print(f"credit factors are {100 * drift:.0f} % off the fit to the levels' enemies: refit CREDIT_FACTOR")
    lists = {
        "CreditMultiplierList": {"Numbers": [round(f, 1) for f in factor]},
        "HPMultiplierList": {"Numbers": [round(1.0 * 1.032 ** i, 2) for i in range(n)]},
        # attacks set how many hits a ship survives on each difficulty (BALANCING.md): from 1.6 the hardest
        # difficulty forgives no hit of the starter ship, the easiest ten
        "AttacksMultiplierList": {"Numbers": [round(1.6 * 1.01 ** i, 2) for i in range(n)]},
        "PowerUpAmountList": {"Numbers": [4 + round(10 * i / (n - 1)) for i in range(n)]},
        "CompletionTimeEasyList": {"Numbers": [int(5 * round((t * 1.25 + 10) / 5)) for t in times]},
        "CompletionTimeHardList": {"Numbers": [int(5 * round((t * 0.85) / 5)) for t in times]},
        "CompletionTimeEasyListBoss": {"Numbers": levels.BOSS_TIMES_EASY},
        "CompletionTimeHardListBoss": {"Numbers": levels.BOSS_TIMES_HARD},
    }
    dump(os.path.join(OUT, "NumberLists.json"), lists)
    dump(os.path.join(OUT, "Endless.json"), levels.endless())
    with open(os.path.join(OUT, "CAMPAIGN.md"), "w") as f:
        f.write("\n".join(notes))
    for i, (t, c, f_) in enumerate(zip(times, credits, factor)):
        print(f"level {i + 1:2d}: {len(level_waves[i]):2d} waves, {t:5.0f} s, credits {c * f_:8.0f}")


if __name__ == "__main__":
    main()
