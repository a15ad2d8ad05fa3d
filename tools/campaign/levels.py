"""The campaign's recipes: three areas of ten levels and two boss fights each, and the endless tiers.

Each level is a list of waves; a wave is a list of formations (formations.py) flown from the path presets.
Area 1 (Azure) teaches divers, skimmers and gunships and brings the rams; its new pattern is the loop.
Area 2 (Crimson) brings the shield wardens (and haulers, turrets); its new pattern is the spiral, and heavy
enemies start to hold their slot (patrol) for a while before they leave. Area 3 (Ember) brings the mortar carriers; its new
pattern is the flank dive from behind the player, and everything comes in the strongest variants.
"""
from formations import diag, dive, grid, group, rocks, row, sided, vee, wall

ED, ES, EL, EU = "Path/Exit Down", "Path/Exit Side", "Path/Exit Left", "Path/Exit Up"
# Enemies that hold their slot patrol or circle for a round, then leave: on the hardest difficulty (24 times
# the hit points) a wave of heavies would otherwise stay open until the player breaks every one.
THRU, PATROL, ORBIT = "Path/Dive Through", "Path/Patrol Leave", "Path/Orbit Leave"


def mk(kind, v=1):
    return kind if v <= 1 else f"{kind} Mk{v}"


def W(*formations, pu=(1, 1), music=None, **extra):
    groups = []
    for f in formations:
        groups += f
    w = {"enemyGroups": groups, "MinPowerups": pu[0], "MaxPowerups": pu[1]}
    if music:
        w["music"] = music
    w.update(extra)
    return w


def first(music, waves):
    waves[0]["music"] = music
    return waves


def boss(music, warmup, template, name, hp=1.0, attacks=1.0):
    b = {"enemyGroups": [group(template, [[0, 38, 0]], speed=1, step=0, jitter=0)], "BossWave": True, "BossName": name,
         "music": "Boss"}
    for g in b["enemyGroups"]:
        for k in ("PresetReference", "MoveSpeed", "DelayAddPerSpawn", "enemyPickStyle"):
            g.pop(k, None)
    if hp != 1.0:
        b["HpMultiplier"] = hp
    if attacks != 1.0:
        b["AttacksMultiplier"] = attacks
    return first(music, warmup + [b])


D, S, G, R, Wd, H, T, M = "Diver", "Skimmer", "Gunship", "Ram", "Warden", "Hauler", "Turret", "Mortar"
A1, A2, A3 = "AreaAzure", "AreaCrimson", "AreaEmber"

# ---------------------------------------------------------------- area 1: Azure

azure = [
    dict(id=0, note="First flight: streams of divers sweep in from each side and leave; nothing stays, so "
                    "holding fire at the centre is enough to learn the ship.", waves=first(A1, [
        W(sided("sweep", D, row(5, 36, -8, 8), side="left", speed=0.55, step=0.35, exit=ED),
          sided("sweep", D, row(4, 32, -6, 6), side="right", speed=0.55, step=0.35, offset=3.5, exit=ED)),
        W(sided("sweep", D, row(5, 34, -8, 8), side="right", speed=0.55, step=0.35, exit=ED),
          sided("sweep", D, row(4, 38, -6, 6), side="left", speed=0.55, step=0.35, offset=3.5, exit=ED)),
        W(dive(D, row(6, 36, -9, 9), speed=0.6, step=0.25, exit=ED),
          dive(D, row(5, 32, -8, 8), speed=0.6, step=0.25, offset=3.0, exit=ED), pu=(1, 2)),
        W(sided("v", D, vee(7, 30, 2.8, 2.0), speed=0.6, step=0.15, exit=ED),
          sided("v", D, vee(5, 36, 3.2, 2.0), speed=0.6, step=0.15, offset=3.5, exit=ED)),
        W(sided("sweep", D, row(4, 32, -6, 6), side="left", speed=0.55, step=0.3, exit=ED),
          sided("sweep", D, row(4, 38, -6, 6), side="right", speed=0.55, step=0.3, offset=1.6, exit=ED),
          wall(D, row(6, 34, -9, 9), speed=0.5, offset=4.5, exit=ED), pu=(1, 2)),
    ])),
    dict(id=1, note="Skimmers arrive: they shoot back. A V of divers screens the first skimmer pair, then both "
                    "sides sweep in at once.", waves=first(A1, [
        W(sided("v", D, vee(5, 34, 3.6, 2.2), speed=0.6, step=0.3, exit=ED),
          sided("sweep", D, row(5, 38, -8, 8), side="right", speed=0.55, step=0.3, offset=3.0, exit=ED)),
        W(dive(S, row(2, 34, -5, 5), speed=0.45, step=0.4, exit=ES),
          sided("sweep", D, row(4, 38, -7, 7), side="left", speed=0.6, step=0.3, offset=1.0, exit=ED),
          sided("sweep", D, row(4, 30, -7, 7), side="right", speed=0.6, step=0.3, offset=4.0, exit=ED)),
        W(sided("sweep", D, row(5, 36, -8, 8), speed=0.55, step=0.3, exit=ED),
          dive(S, [[0, 38, 0]], speed=0.45, offset=3.0, exit=EU), pu=(1, 2)),
        W(dive(S, row(3, 36, -7, 7), speed=0.45, step=0.35, exit=ED),
          dive(D, row(4, 30, -6, 6), speed=0.6, step=0.2, offset=2.0, exit=ED),
          sided("v", D, vee(5, 34, 3.0, 2.0), speed=0.6, step=0.15, offset=5.0, exit=ED)),
        W(sided("v", D, vee(7, 34, 2.8, 2.0), speed=0.6, step=0.12, exit=ED),
          dive(S, row(2, 40, -3, 3), speed=0.45, step=0.3, offset=2.5, exit=ES),
          sided("sweep", D, row(5, 32, -8, 8), side="left", speed=0.55, step=0.3, offset=5.0, exit=ED), pu=(1, 2)),
    ])),
    dict(id=2, note="The first rocks: an asteroid field drifts through between formations, so the ship learns to "
                    "weave while it shoots.", waves=first(A1, [
        W(sided("sweep", D, row(6, 34, -9, 9), side="right", speed=0.55, step=0.28, exit=ED),
          sided("v", D, vee(5, 32, 3.2, 2.0), speed=0.6, step=0.2, offset=3.0, exit=ED)),
        W(rocks(8, 1.1, 7), dive(S, row(2, 36, -5, 5), speed=0.45, step=0.4, exit=ES),
          sided("v", D, vee(5, 32, 3.0, 2.2), speed=0.6, step=0.15, offset=2.0, exit=ED)),
        W(wall(D, row(8, 32, -9.5, 9.5), speed=0.55, exit=THRU), pu=(1, 2)),
        W(sided("v", S, vee(3, 34, 4.0, 2.5), speed=0.5, step=0.2, exit=ES),
          sided("sweep", D, row(4, 40, -7, 7), side="left", speed=0.6, step=0.3, offset=1.5, exit=ED)),
        W(rocks(10, 0.9, 8), rocks(2, kind="Bonus Field")),
        W(sided("sweep", D, row(5, 30, -8, 8), speed=0.55, step=0.25, exit=ED),
          dive(S, row(3, 38, -6, 6), speed=0.45, step=0.3, offset=1.5, exit=ED), pu=(1, 2)),
    ])),
    dict(id=3, note="The loop, this area's new pattern: divers come down past their slot and loop back up into "
                    "it, first from one side, then from both.", waves=first(A1, [
        W(sided("loop", D, row(5, 34, -8, 8), side="left", speed=0.6, step=0.3, exit=ED)),
        W(sided("loop", D, row(5, 36, -8, 8), side="right", speed=0.6, step=0.3, exit=ED),
          dive(S, row(2, 40, -4, 4), speed=0.45, step=0.3, offset=1.0, exit=ES)),
        W(sided("v", D, vee(7, 32, 2.4, 1.8), speed=0.6, step=0.12, exit=ED), pu=(1, 2)),
        W(rocks(8, 1.0, 8), sided("loop", S, row(3, 36, -6, 6), side="left", speed=0.5, step=0.45, exit=ES),
          sided("v", D, vee(5, 32, 3.2, 2.0), speed=0.6, step=0.2, offset=2.0, exit=ED)),
        W(sided("loop", D, row(8, 34, -9, 9), speed=0.6, step=0.25, exit=ED)),
        W(dive(S, row(4, 38, -8, 8), speed=0.45, step=0.3, exit=ED),
          sided("sweep", D, row(5, 30, -8, 8), side="left", speed=0.6, step=0.25, offset=1.5, exit=ED), pu=(1, 2)),
    ])),
    dict(id=4, note="Rams, this area's new enemy: they drift down harmlessly until shot, then turn red and "
                    "charge. Walls of divers teach to pick targets.", waves=first(A1, [
        W(dive(R, row(3, 36, -6, 6), speed=0.4, step=0.5, exit=ED)),
        W(wall(D, row(7, 36, -9, 9), speed=0.55, exit=ED),
          sided("sweep", S, row(2, 40, -4, 4), side="left", speed=0.5, step=0.4, offset=1.5, exit=ES)),
        W(sided("pincer", R, row(4, 30, -8, 8), speed=0.45, step=0.4, exit=ED), pu=(1, 2)),
        W(sided("loop", D, row(6, 34, -8, 8), speed=0.6, step=0.25, exit=ED),
          dive(R, row(2, 40, -3, 3), speed=0.4, step=0.4, offset=2.0, exit=ED)),
        W(rocks(10, 0.9, 8), dive(S, row(3, 38, -6, 6), speed=0.45, step=0.3, exit=ES)),
        W(sided("v", D, vee(7, 32, 2.8, 2.0), speed=0.6, step=0.1, exit=ED),
          sided("sweep", R, row(3, 38, -6, 6), side="right", speed=0.45, step=0.4, offset=1.2, exit=ED), pu=(1, 2)),
    ])),
    dict(id=5, note="Gunships: broad, slow, four gun ports. One at a time behind screens of divers; the level "
                    "ends on a gunship pair.", waves=first(A1, [
        W(dive(G, [[0, 38, 0]], speed=0.35, exit=ES),
          sided("sweep", D, row(5, 30, -8, 8), side="left", speed=0.6, step=0.3, offset=1.0, exit=ED)),
        W(sided("loop", D, row(6, 34, -8, 8), speed=0.6, step=0.25, exit=ED), pu=(1, 2)),
        W(sided("pincer", S, row(4, 34, -8, 8), speed=0.5, step=0.3, exit=ES),
          dive(R, row(2, 40, -5, 5), speed=0.4, step=0.5, offset=1.5, exit=ED)),
        W(rocks(12, 0.8, 8), dive(D, row(5, 36, -8, 8), speed=0.6, step=0.2, offset=0, exit=ED)),
        W(wall(D, row(8, 36, -9.5, 9.5), speed=0.55, exit=ED), dive(G, [[0, 42, 0]], speed=0.35, offset=1.5, exit=EU)),
        W(sided("v", S, vee(5, 34, 3.4, 2.2), speed=0.5, step=0.15, exit=ES), pu=(1, 2)),
        W(dive(G, row(2, 38, -5, 5), speed=0.35, step=0.8, exit=ES),
          sided("sweep", D, row(6, 30, -9, 9), speed=0.6, step=0.25, offset=2.0, exit=ED), pu=(1, 2)),
    ])),
    dict(id=6, note="Swoops: divers dive deep toward the ship and pull up into their slots. Crossing streams "
                    "from both corners keep the centre busy.", waves=first(A1, [
        W(sided("swoop", D, row(5, 36, -8, 8), speed=0.6, step=0.3, exit=ED)),
        W(sided("swoop", D, row(5, 34, -8, 8), side="right", speed=0.6, step=0.3, exit=ED),
          dive(S, row(3, 40, -6, 6), speed=0.45, step=0.3, offset=1.5, exit=ES), pu=(1, 2)),
        W(sided("sweep", D, row(5, 32, -8, 8), side="left", speed=0.6, step=0.25, exit=ED),
          sided("sweep", D, row(5, 38, -8, 8), side="right", speed=0.6, step=0.25, exit=ED),
          sided("v", D, vee(5, 32, 3.0, 2.2), speed=0.6, step=0.15, offset=3.0, exit=ED)),
        W(dive(G, [[-5, 38, 0]], speed=0.35, exit=ES), dive(G, [[5, 38, 0]], speed=0.35, offset=2.5, exit=EL),
          sided("pincer", R, row(2, 30, -6, 6), speed=0.45, step=0.3, offset=1.0, exit=THRU)),
        W(rocks(12, 0.8, 9), rocks(2, kind="Bonus Field"), pu=(1, 2)),
        W(sided("swoop", S, row(4, 36, -7, 7), speed=0.55, step=0.3, exit=ES),
          sided("v", D, vee(5, 32, 3.0, 2.2), speed=0.6, step=0.15, offset=2.0, exit=ED)),
        W(sided("loop", D, row(8, 34, -9, 9), speed=0.65, step=0.2, exit=ED),
          dive(G, [[0, 42, 0]], speed=0.35, offset=1.0, exit=EU), pu=(1, 2)),
    ])),
    dict(id=7, note="Mixed Mk2 trims for the first time: the crimson divers and amber skimmers take more hits. "
                    "V-shapes of skimmers fire in volleys.", waves=first(A1, [
        W(sided("v", [D, mk(D, 2)], vee(7, 36, 2.8, 2.0), speed=0.6, step=0.25, exit=ED)),
        W(sided("v", [S, mk(S, 2)], vee(5, 32, 3.6, 2.4), speed=0.5, step=0.15, exit=ES), pu=(1, 2)),
        W(sided("loop", mk(D, 2), row(6, 34, -8, 8), speed=0.6, step=0.25, exit=ED),
          dive(R, row(3, 40, -6, 6), speed=0.4, step=0.4, offset=1.0, exit=ED)),
        W(rocks(12, 0.8, 9), dive(G, [[0, 38, 0]], speed=0.35, exit=ES)),
        W(sided("swoop", [D, mk(D, 2)], row(6, 34, -8, 8), speed=0.6, step=0.25, exit=ED), pu=(1, 2)),
        W(wall([S, D, D], row(9, 36, -9.5, 9.5), speed=0.5, exit=ED)),
        W(dive(G, row(2, 38, -5, 5), speed=0.35, step=0.5, exit=ES),
          sided("pincer", mk(R, 2), row(2, 30, -7, 7), speed=0.45, step=0.3, offset=1.5, exit=ED), pu=(1, 2)),
    ])),
    dict(id=8, note="Rock run: two long asteroid fields frame the level, the waves between them come in as walls "
                    "and loops at a quicker pace.", waves=first(A1, [
        W(rocks(14, 0.7, 9), sided("sweep", D, row(4, 36, -6, 6), side="left", speed=0.65, step=0.3, exit=ED)),
        W(wall(mk(D, 2), row(9, 34, -9.5, 9.5), speed=0.6, exit=THRU),
          dive(S, row(2, 40, -4, 4), speed=0.5, step=0.3, offset=1.0, exit=ES)),
        W(sided("loop", [S, mk(S, 2)], row(4, 34, -7, 7), speed=0.55, step=0.3, exit=ES), pu=(1, 2)),
        W(dive(G, [[0, 38, 0]], speed=0.35, exit=EU), sided("pincer", R, row(4, 30, -8, 8), speed=0.5, step=0.3,
                                                            offset=1.0, exit=ED)),
        W(sided("swoop", mk(D, 2), row(6, 34, -8, 8), speed=0.65, step=0.2, exit=ED),
          sided("v", D, vee(5, 32, 3.0, 2.2), speed=0.6, step=0.15, offset=2.5, exit=ED)),
        W(sided("v", S, vee(5, 34, 3.6, 2.2), speed=0.5, step=0.15, exit=ES),
          dive(mk(R, 2), row(2, 40, -6, 6), speed=0.45, step=0.4, offset=1.5, exit=ED), pu=(1, 2)),
        W(dive(G, row(2, 36, -6, 6), speed=0.35, step=0.4, exit=ES),
          sided("sweep", D, row(5, 30, -8, 8), speed=0.65, step=0.2, offset=1.5, exit=ED)),
        W(rocks(16, 0.6, 10), rocks(2, kind="Bonus Field"), pu=(1, 2)),
    ])),
    dict(id=9, note="The area's last level reprises everything: loops, V-shapes, swoops and rams around two "
                    "gunship pairs, with the Mk2 trims throughout.", waves=first(A1, [
        W(sided("loop", [D, mk(D, 2)], row(8, 34, -9, 9), speed=0.65, step=0.2, exit=ED)),
        W(sided("v", [S, mk(S, 2)], vee(7, 32, 3.0, 2.0), speed=0.55, step=0.12, exit=ES), pu=(1, 2)),
        W(dive(G, row(2, 38, -5, 5), speed=0.35, step=0.6, exit=ES),
          sided("swoop", mk(D, 2), row(4, 32, -7, 7), speed=0.6, step=0.25, offset=1.5, exit=ED)),
        W(rocks(14, 0.7, 9), sided("pincer", mk(R, 2), row(4, 30, -8, 8), speed=0.5, step=0.3, exit=ED)),
        W(wall([mk(S, 2), D], row(8, 36, -9.5, 9.5), speed=0.55, exit=ED), pu=(1, 2)),
        W(sided("loop", mk(S, 2), row(4, 34, -7, 7), speed=0.55, step=0.3, exit=ES),
          dive(G, [[0, 42, 0]], speed=0.35, offset=1.0, exit=EU)),
        W(sided("sweep", mk(D, 2), row(6, 32, -9, 9), side="left", speed=0.65, step=0.2, exit=ED),
          sided("sweep", mk(D, 2), row(6, 38, -9, 9), side="right", speed=0.65, step=0.2, offset=1.0, exit=ED)),
        W(dive(mk(G, 2), row(2, 38, -5, 5), speed=0.35, step=0.5, exit=ES),
          sided("v", R, vee(3, 30, 4, 2), speed=0.45, step=0.2, offset=1.5, exit=ED), pu=(1, 2)),
    ])),
]

azure_boss = [
    dict(boss=True, id=0, name="AZURE WARDEN", note="Classic boss: a guardian ship that fans, aims and sweeps its "
         "shots; a diver screen first. On difficulty 2 a nose beam follows the ship and the turret lays mines.", waves=boss(A1, [
             W(sided("sweep", D, row(5, 34, -8, 8), side="left", speed=0.6, step=0.3, exit=ED), pu=(1, 2)),
             W(sided("v", S, vee(3, 34, 4, 2.5), speed=0.5, step=0.2, exit=ES), pu=(1, 2)),
         ], "BossWarden", "AZURE WARDEN")),
    dict(boss=True, id=1, name="AZURE BROOD", note="Phased boss: a lesser hive. Its two pods fall first; then the "
         "core is bared while the mandibles fire, and its fall ends the fight; a loop wave warms up. On difficulty 2 "
         "the pods lay mines and a beam sweeps from the maw.", waves=boss(A1, [
             W(sided("loop", [D, mk(D, 2)], row(6, 34, -8, 8), speed=0.6, step=0.25, exit=ED), pu=(1, 2)),
             W(dive(G, [[0, 38, 0]], speed=0.35, exit=ES), sided("pincer", R, row(2, 30, -6, 6), speed=0.45,
                                                                step=0.3, offset=1.0, exit=ED), pu=(1, 2)),
         ], "BossBrood", "AZURE BROOD")),
]

# ---------------------------------------------------------------- area 2: Crimson

crimson = [
    dict(id=10, note="Shield wardens, this area's new enemy: two emitters with a beam that closes while they fire. "
                     "The first pair holds its slots and patrols until shot down or gone.", waves=first(A2, [
        W(dive(Wd, row(2, 36, -5, 5), speed=0.35, step=0.6, exit=PATROL)),
        W(sided("loop", mk(D, 2), row(6, 34, -8, 8), speed=0.65, step=0.2, exit=ED),
          dive(S, row(2, 40, -4, 4), speed=0.5, step=0.3, offset=1.0, exit=ES)),
        W(sided("pincer", [S, mk(S, 2)], row(4, 32, -8, 8), speed=0.55, step=0.3, exit=ES),
          sided("v", mk(D, 2), vee(7, 30, 2.8, 2.0), speed=0.6, step=0.15, offset=2.0, exit=THRU), pu=(1, 2)),
        W(dive(Wd, [[0, 38, 0]], speed=0.35, exit=PATROL),
          sided("swoop", mk(D, 2), row(4, 32, -7, 7), speed=0.6, step=0.25, offset=1.5, exit=ED),
          sided("v", mk(D, 2), vee(7, 30, 2.8, 2.0), speed=0.6, step=0.15, offset=2.0, exit=THRU)),
        W(rocks(14, 0.7, 9), dive(mk(R, 2), row(2, 38, -6, 6), speed=0.45, step=0.4, exit=ED),
          sided("v", mk(D, 2), vee(7, 30, 2.8, 2.0), speed=0.6, step=0.15, offset=2.0, exit=THRU)),
        W(sided("v", mk(S, 2), vee(5, 34, 3.6, 2.2), speed=0.55, step=0.12, exit=ES),
          sided("v", mk(D, 2), vee(7, 30, 2.8, 2.0), speed=0.6, step=0.15, offset=2.0, exit=THRU)),
        W(dive(G, row(2, 40, -6, 6), speed=0.35, step=0.5, exit=ES),
          dive(Wd, [[0, 34, 0]], speed=0.35, offset=1.0, exit=PATROL), pu=(1, 2)),
        W(wall([mk(D, 2), D], row(9, 36, -9.5, 9.5), speed=0.6, exit=ED), pu=(1, 2)),
    ])),
    dict(id=11, note="The spiral, this area's new pattern: a stream turns a full circle above the ship before it "
                     "settles, so it can be raked on the way round.", waves=first(A2, [
        W(sided("spiral", mk(D, 2), row(6, 36, -8, 8), side="left", speed=0.85, step=0.3, exit=ED)),
        W(sided("spiral", mk(D, 2), row(6, 34, -8, 8), side="right", speed=0.85, step=0.3, exit=ED),
          dive(Wd, [[0, 40, 0]], speed=0.35, offset=2.0, exit=PATROL), pu=(1, 2)),
        W(sided("pincer", mk(R, 2), row(4, 30, -8, 8), speed=0.5, step=0.3, exit=ED),
          dive(S, row(3, 38, -6, 6), speed=0.5, step=0.3, offset=1.0, exit=ES)),
        W(rocks(14, 0.7, 10), sided("v", mk(S, 2), vee(3, 36, 4, 2), speed=0.5, step=0.2, exit=ES)),
        W(sided("spiral", [S, mk(D, 2)], row(8, 34, -9, 9), speed=0.85, step=0.25, exit=ED),
          sided("v", mk(D, 2), vee(7, 30, 2.8, 2.0), speed=0.6, step=0.15, offset=2.0, exit=THRU), pu=(1, 2)),
        W(dive(G, row(2, 38, -5, 5), speed=0.35, step=0.5, exit=ES),
          sided("loop", mk(D, 2), row(4, 32, -7, 7), speed=0.6, step=0.25, offset=1.5, exit=ED)),
        W(dive(Wd, row(2, 36, -6, 6), speed=0.35, step=0.5, exit=PATROL),
          sided("sweep", mk(S, 2), row(4, 40, -7, 7), side="left", speed=0.55, step=0.3, offset=1.0, exit=ES)),
        W(wall(mk(D, 2), row(9, 36, -9.5, 9.5), speed=0.6, exit=ED),
          dive(mk(G, 2), [[0, 42, 0]], speed=0.35, offset=1.5, exit=EU), pu=(1, 2)),
    ])),
    dict(id=12, note="Haulers carry rocks and throw them at the ship; shoot the rock or the hauler. They come "
                     "with pincers of skimmers to either side.", waves=first(A2, [
        W(dive(H, row(2, 38, -5, 5), speed=0.35, step=0.6, exit=ES),
          sided("v", mk(D, 2), vee(7, 30, 2.8, 2.0), speed=0.6, step=0.15, offset=2.0, exit=THRU)),
        W(sided("pincer", mk(S, 2), row(4, 34, -8, 8), speed=0.55, step=0.3, exit=ES),
          sided("v", mk(D, 2), vee(7, 30, 2.8, 2.0), speed=0.6, step=0.15, offset=3.0, exit=THRU),
          dive(H, [[0, 40, 0]], speed=0.35, offset=1.0, exit=EU)),
        W(sided("spiral", mk(D, 2), row(6, 34, -8, 8), speed=0.85, step=0.3, exit=ED),
          sided("pincer", mk(R, 2), row(4, 30, -8, 8), speed=0.5, step=0.3, offset=2.0, exit=THRU), pu=(1, 2)),
        W(dive(Wd, row(2, 36, -6, 6), speed=0.35, step=0.5, exit=PATROL),
          dive(H, [[0, 42, 0]], speed=0.35, offset=2.0, exit=ES),
          sided("v", mk(D, 2), vee(7, 30, 2.8, 2.0), speed=0.6, step=0.15, offset=2.0, exit=THRU)),
        W(rocks(16, 0.6, 10), sided("sweep", mk(D, 2), row(5, 34, -8, 8), side="right", speed=0.65, step=0.2,
                                    exit=ED)),
        W(sided("v", [mk(S, 2), mk(R, 2)], vee(5, 32, 3.6, 2.2), speed=0.5, step=0.15, exit=THRU), pu=(1, 2)),
        W(dive(G, row(2, 38, -6, 6), speed=0.35, step=0.5, exit=ES),
          dive(H, [[0, 34, 0]], speed=0.35, offset=1.0, exit=PATROL)),
        W(sided("loop", mk(D, 2), row(8, 34, -9, 9), speed=0.65, step=0.2, exit=ED),
          sided("v", mk(D, 2), vee(7, 30, 2.8, 2.0), speed=0.6, step=0.15, offset=2.0, exit=THRU)),
        W(dive(mk(H, 2), row(2, 38, -5, 5), speed=0.35, step=0.5, exit=PATROL),
          sided("swoop", mk(S, 2), row(4, 32, -7, 7), speed=0.55, step=0.3, offset=1.5, exit=ES), pu=(1, 2)),
    ])),
    dict(id=13, note="Zigzags: skimmer streams weave down across the field, so their fire comes from everywhere; "
                     "the wardens behind them patrol.", waves=first(A2, [
        W(sided("zigzag", mk(S, 2), row(5, 36, -8, 8), side="left", speed=0.7, step=0.35, exit=ES),
          sided("v", mk(D, 2), vee(7, 30, 2.8, 2.0), speed=0.6, step=0.15, offset=2.0, exit=THRU)),
        W(sided("zigzag", mk(D, 2), row(6, 34, -8, 8), side="right", speed=0.75, step=0.3, exit=ED),
          dive(Wd, [[0, 40, 0]], speed=0.35, offset=1.5, exit=PATROL)),
        W(sided("pincer", mk(R, 2), row(4, 30, -8, 8), speed=0.5, step=0.3, exit=ED),
          dive(H, row(2, 40, -5, 5), speed=0.35, step=0.5, offset=1.0, exit=ES), pu=(1, 2)),
        W(rocks(16, 0.6, 10), rocks(2, kind="Bonus Field")),
        W(sided("zigzag", [S, mk(S, 2)], row(6, 34, -9, 9), speed=0.7, step=0.3, exit=ES),
          dive(mk(G, 2), [[0, 42, 0]], speed=0.35, offset=2.0, exit=EU), pu=(1, 2)),
        W(sided("spiral", mk(D, 2), row(6, 34, -8, 8), speed=0.85, step=0.25, exit=ED)),
        W(dive(Wd, row(2, 36, -6, 6), speed=0.35, step=0.5, exit=PATROL),
          dive(H, [[0, 42, 0]], speed=0.35, offset=1.0, exit=PATROL)),
        W(wall([mk(S, 2), mk(D, 2)], row(9, 36, -9.5, 9.5), speed=0.6, exit=ED), pu=(1, 2)),
        W(sided("v", mk(R, 2), vee(5, 32, 3.6, 2.0), speed=0.5, step=0.15, exit=ED),
          dive(mk(G, 2), row(2, 40, -6, 6), speed=0.35, step=0.5, offset=1.0, exit=ES), pu=(1, 2)),
    ])),
    dict(id=14, note="Turrets: armoured gun platforms that sweep their barrel across the field. They drop in as a "
                     "wall and stay; everything else flies around them.", waves=first(A2, [
        W(wall(T, row(3, 38, -6, 6), speed=0.4, step=0.15, exit=PATROL)),
        W(sided("loop", mk(D, 2), row(6, 32, -8, 8), speed=0.65, step=0.2, exit=ED),
          dive(S, row(2, 40, -4, 4), speed=0.5, step=0.3, offset=1.0, exit=ES),
          sided("v", mk(D, 2), vee(7, 30, 2.8, 2.0), speed=0.6, step=0.15, offset=2.0, exit=THRU), pu=(1, 2)),
        W(sided("spiral", mk(S, 2), row(4, 34, -7, 7), speed=0.8, step=0.3, exit=ES),
          dive(Wd, [[0, 40, 0]], speed=0.35, offset=1.0, exit=PATROL)),
        W(rocks(16, 0.6, 10), dive(H, row(2, 38, -5, 5), speed=0.35, step=0.5, exit=ES)),
        W(wall(T, row(2, 36, -4, 4), speed=0.4, step=0.15, exit=PATROL),
          sided("pincer", mk(R, 2), row(4, 30, -8, 8), speed=0.5, step=0.3, offset=1.0, exit=ED),
          sided("v", mk(D, 2), vee(7, 30, 2.8, 2.0), speed=0.6, step=0.15, offset=2.0, exit=THRU), pu=(1, 2)),
        W(sided("zigzag", mk(D, 2), row(8, 34, -9, 9), speed=0.75, step=0.2, exit=ED),
          sided("v", mk(D, 2), vee(7, 30, 2.8, 2.0), speed=0.6, step=0.15, offset=2.0, exit=THRU)),
        W(dive(mk(G, 2), row(2, 38, -6, 6), speed=0.35, step=0.5, exit=ES),
          sided("v", mk(S, 2), vee(5, 32, 3.6, 2.2), speed=0.5, step=0.12, offset=1.5, exit=ES),
          sided("v", mk(D, 2), vee(7, 30, 2.8, 2.0), speed=0.6, step=0.15, offset=2.0, exit=THRU)),
        W(wall([T, mk(Wd, 2), T], row(3, 38, -6, 6), speed=0.4, step=0.15, exit=PATROL), pu=(1, 2)),
        W(sided("spiral", mk(D, 2), row(8, 34, -9, 9), speed=0.9, step=0.2, exit=ED),
          dive(mk(H, 2), [[0, 42, 0]], speed=0.35, offset=1.0, exit=ES), pu=(1, 2)),
    ])),
    dict(id=15, note="Crossfire: pairs of gunships hold the corners while pincers and zigzags cross between them; "
                     "the first level where three shooters fire at once.", waves=first(A2, [
        W(dive(mk(G, 2), row(2, 40, -7, 7), speed=0.35, step=0.4, exit=PATROL)),
        W(sided("pincer", mk(S, 2), row(6, 32, -9, 9), speed=0.55, step=0.25, exit=ES),
          sided("v", mk(D, 2), vee(7, 30, 2.8, 2.0), speed=0.6, step=0.15, offset=2.0, exit=THRU), pu=(1, 2)),
        W(sided("zigzag", mk(D, 2), row(6, 34, -8, 8), speed=0.75, step=0.25, exit=ED),
          dive(T, [[0, 40, 0]], speed=0.4, offset=1.0, exit=PATROL)),
        W(rocks(18, 0.55, 10), dive(H, row(2, 38, -6, 6), speed=0.35, step=0.5, exit=ES)),
        W(dive(Wd, row(3, 36, -7, 7), speed=0.35, step=0.4, exit=PATROL), pu=(1, 2)),
        W(sided("spiral", [mk(D, 2), mk(S, 2)], row(8, 34, -9, 9), speed=0.9, step=0.2, exit=ED),
          sided("v", mk(D, 2), vee(7, 30, 2.8, 2.0), speed=0.6, step=0.15, offset=2.0, exit=THRU)),
        W(sided("v", mk(R, 2), vee(5, 32, 3.6, 2.0), speed=0.5, step=0.15, exit=ED),
          dive(mk(G, 2), row(2, 40, -6, 6), speed=0.35, step=0.5, offset=1.0, exit=ES)),
        W(sided("loop", mk(S, 2), row(6, 34, -8, 8), speed=0.6, step=0.25, exit=ES),
          dive(mk(H, 2), [[0, 42, 0]], speed=0.35, offset=1.5, exit=PATROL),
          sided("v", mk(D, 2), vee(7, 30, 2.8, 2.0), speed=0.6, step=0.15, offset=2.0, exit=THRU), pu=(1, 2)),
        W(wall([mk(D, 2), mk(S, 2)], grid(5, 2, 34), speed=0.55, exit=THRU), pu=(1, 2)),
    ])),
    dict(id=16, note="Mk3 enters: the violet wardens and turrets. Spirals from both sides at once meet over the "
                     "centre.", waves=first(A2, [
        W(sided("spiral", mk(D, 2), row(6, 34, -8, 8), side="left", speed=0.9, step=0.25, exit=ED),
          sided("spiral", mk(D, 2), row(6, 38, -8, 8), side="right", speed=0.9, step=0.25, offset=0.8, exit=ED)),
        W(dive(mk(Wd, 3), [[0, 38, 0]], speed=0.35, exit=PATROL),
          sided("pincer", mk(S, 2), row(4, 32, -8, 8), speed=0.55, step=0.3, offset=1.0, exit=ES),
          sided("pincer", mk(R, 2), row(4, 30, -8, 8), speed=0.5, step=0.3, offset=2.0, exit=THRU),
          sided("v", mk(D, 2), vee(7, 30, 2.8, 2.0), speed=0.6, step=0.15, offset=2.0, exit=THRU), pu=(1, 2)),
        W(rocks(18, 0.55, 11), sided("swoop", mk(R, 2), row(4, 32, -7, 7), speed=0.55, step=0.3, exit=ED)),
        W(wall(T, row(3, 38, -7, 7), speed=0.4, step=0.15, exit=PATROL)),
        W(sided("zigzag", [mk(S, 2), mk(D, 2)], row(8, 34, -9, 9), speed=0.75, step=0.2, exit=ES), pu=(1, 2)),
        W(dive(mk(H, 2), row(2, 38, -6, 6), speed=0.35, step=0.5, exit=PATROL),
          sided("v", mk(D, 2), vee(7, 30, 2.8, 2.0), speed=0.6, step=0.1, offset=1.5, exit=ED)),
        W(dive(mk(G, 2), row(2, 40, -6, 6), speed=0.35, step=0.5, exit=ES),
          sided("loop", mk(S, 2), row(4, 32, -7, 7), speed=0.6, step=0.25, offset=1.0, exit=ES),
          sided("v", mk(D, 2), vee(7, 30, 2.8, 2.0), speed=0.6, step=0.15, offset=2.0, exit=THRU)),
        W(rocks(20, 0.5, 11), rocks(2, kind="Bonus Field"), pu=(1, 2)),
        W(sided("spiral", mk(R, 2), row(6, 34, -8, 8), speed=0.85, step=0.25, exit=ED),
          dive(mk(T, 3), [[0, 42, 0]], speed=0.4, offset=1.0, exit=PATROL), pu=(1, 2)),
    ])),
    dict(id=17, note="The hauler convoy: haulers cross in a slow V while skimmer escorts loop around them; rocks "
                     "come from both the field and the haulers.", waves=first(A2, [
        W(sided("v", mk(H, 2), vee(3, 36, 4.5, 2.5), speed=0.4, step=0.3, exit=ES),
          sided("v", mk(D, 2), vee(7, 30, 2.8, 2.0), speed=0.6, step=0.15, offset=2.5, exit=THRU)),
        W(sided("loop", mk(S, 2), row(6, 34, -8, 8), speed=0.6, step=0.25, exit=ES),
          dive(mk(H, 2), [[0, 42, 0]], speed=0.35, offset=1.5, exit=PATROL), pu=(1, 2)),
        W(rocks(20, 0.5, 11), sided("pincer", mk(R, 2), row(4, 30, -8, 8), speed=0.5, step=0.3, exit=ED)),
        W(dive(mk(Wd, 2), row(2, 38, -6, 6), speed=0.35, step=0.5, exit=PATROL),
          sided("spiral", mk(D, 2), row(6, 32, -8, 8), speed=0.9, step=0.2, offset=1.0, exit=ED)),
        W(sided("v", [mk(H, 2), mk(S, 2)], vee(5, 36, 3.8, 2.2), speed=0.45, step=0.2, exit=ES),
          sided("pincer", mk(R, 2), row(4, 30, -8, 8), speed=0.5, step=0.3, offset=2.0, exit=THRU), pu=(1, 2)),
        W(wall(T, row(2, 38, -5, 5), speed=0.4, exit=PATROL),
          sided("zigzag", mk(D, 2), row(6, 32, -8, 8), speed=0.75, step=0.25, offset=1.0, exit=ED)),
        W(dive(mk(G, 2), row(2, 40, -6, 6), speed=0.35, step=0.5, exit=ES),
          sided("swoop", mk(S, 2), row(4, 32, -7, 7), speed=0.55, step=0.3, offset=1.0, exit=ES)),
        W(sided("pincer", mk(H, 3), row(2, 36, -6, 6), speed=0.45, step=0.3, exit=PATROL),
          sided("loop", mk(D, 2), row(6, 32, -8, 8), speed=0.65, step=0.2, offset=1.5, exit=ED), pu=(1, 2)),
        W(wall([mk(S, 2), mk(D, 2), mk(R, 2)], grid(5, 2, 34), speed=0.55, exit=THRU), pu=(1, 2)),
    ])),
    dict(id=18, note="Fortress: turrets and wardens build a line across the top that must be broken while divers "
                     "swoop through the gaps.", waves=first(A2, [
        W(wall([T, mk(Wd, 2), T], row(3, 40, -7, 7), speed=0.4, step=0.15, exit=PATROL)),
        W(sided("swoop", mk(D, 2), row(6, 34, -8, 8), speed=0.65, step=0.2, exit=ED), pu=(1, 2)),
        W(dive(mk(H, 2), row(2, 36, -5, 5), speed=0.35, step=0.5, exit=PATROL),
          sided("pincer", mk(S, 2), row(4, 30, -8, 8), speed=0.55, step=0.3, offset=1.0, exit=ES),
          sided("v", mk(D, 2), vee(7, 30, 2.8, 2.0), speed=0.6, step=0.15, offset=2.0, exit=THRU)),
        W(rocks(20, 0.5, 11), sided("spiral", mk(R, 2), row(4, 32, -7, 7), speed=0.85, step=0.3, exit=ED)),
        W(wall([mk(T, 2), mk(G, 2)], row(4, 38, -8, 8), speed=0.4, step=0.12, exit=PATROL),
          sided("v", mk(D, 2), vee(7, 30, 2.8, 2.0), speed=0.6, step=0.15, offset=2.0, exit=THRU), pu=(1, 2)),
        W(sided("zigzag", [mk(S, 2), mk(D, 2)], row(8, 34, -9, 9), speed=0.75, step=0.2, exit=THRU)),
        W(dive(mk(Wd, 3), row(2, 38, -6, 6), speed=0.35, step=0.5, exit=PATROL),
          sided("v", mk(D, 2), vee(7, 30, 2.8, 2.0), speed=0.6, step=0.1, offset=1.0, exit=ED)),
        W(sided("loop", mk(S, 2), row(6, 34, -8, 8), speed=0.6, step=0.25, exit=ES),
          dive(mk(H, 2), [[0, 42, 0]], speed=0.35, offset=1.0, exit=ES), pu=(1, 2)),
        W(rocks(22, 0.45, 12), rocks(2, kind="Bonus Field")),
        W(wall([mk(T, 2), mk(Wd, 2), mk(T, 2)], row(3, 40, -7, 7), speed=0.4, step=0.15, exit=PATROL),
          sided("spiral", mk(D, 2), row(6, 32, -8, 8), speed=0.9, step=0.2, offset=1.5, exit=ED), pu=(1, 2)),
    ])),
    dict(id=19, note="The area's finale: every Crimson enemy, spirals and zigzags in Mk2 and Mk3, two fortress "
                     "lines and a closing wall of mixed fliers.", waves=first(A2, [
        W(sided("spiral", [mk(D, 2), mk(S, 2)], row(8, 34, -9, 9), speed=0.9, step=0.2, exit=ED)),
        W(wall([mk(T, 2), mk(Wd, 3)], row(4, 38, -8, 8), speed=0.4, step=0.12, exit=PATROL), pu=(1, 2)),
        W(sided("zigzag", mk(S, 2), row(6, 34, -8, 8), speed=0.75, step=0.25, exit=ES),
          dive(mk(H, 2), row(2, 40, -6, 6), speed=0.35, step=0.5, offset=1.0, exit=ES),
          sided("v", mk(D, 2), vee(7, 30, 2.8, 2.0), speed=0.6, step=0.15, offset=3.0, exit=THRU)),
        W(rocks(22, 0.45, 12), sided("pincer", mk(R, 3), row(4, 30, -8, 8), speed=0.5, step=0.3, exit=ED)),
        W(dive(mk(G, 3), [[0, 38, 0]], speed=0.35, exit=PATROL),
          sided("swoop", mk(D, 2), row(6, 32, -8, 8), speed=0.65, step=0.2, offset=1.0, exit=ED), pu=(1, 2)),
        W(sided("loop", [mk(S, 2), mk(S, 3)], row(6, 34, -8, 8), speed=0.6, step=0.25, exit=ES),
          sided("v", mk(D, 2), vee(7, 30, 2.8, 2.0), speed=0.6, step=0.15, offset=2.0, exit=THRU)),
        W(dive(mk(Wd, 3), row(2, 38, -6, 6), speed=0.35, step=0.5, exit=PATROL),
          dive(mk(H, 3), [[0, 42, 0]], speed=0.35, offset=1.0, exit=PATROL)),
        W(sided("v", [mk(R, 2), mk(D, 2)], vee(7, 30, 2.8, 2.0), speed=0.55, step=0.1, exit=ED), pu=(1, 2)),
        W(wall([mk(T, 3), mk(G, 2), mk(T, 3)], row(3, 38, -7, 7), speed=0.4, step=0.15, exit=PATROL)),
        W(wall([mk(S, 2), mk(D, 2), mk(R, 2)], grid(5, 2, 34), speed=0.55, exit=ED),
          sided("spiral", mk(D, 3), row(4, 30, -7, 7), speed=0.9, step=0.25, offset=2.0, exit=ED), pu=(1, 2)),
    ])),
]

crimson_boss = [
    dict(boss=True, id=2, name="CRIMSON HARRIER", note="Classic boss: a fast raider that strafes and fires bolt "
         "rakes; a spiral and a warden pair warm up. On difficulty 2 its wing tips lay mines.", waves=boss(A2, [
             W(sided("spiral", mk(D, 2), row(6, 34, -8, 8), speed=0.85, step=0.3, exit=ED), pu=(1, 2)),
             W(dive(Wd, row(2, 36, -5, 5), speed=0.35, step=0.5, exit=PATROL), pu=(1, 2)),
         ], "BossHarrier", "CRIMSON HARRIER", hp=1.4, attacks=2.6)),
    dict(boss=True, id=3, name="HIVE MATRIARCH", note="Phased boss: the full hive, pods, mandibles and a core with "
         "a spinning spiral gun. On difficulty 2 the pods lay mines and a beam sweeps from the maw.", waves=boss(A2, [
             W(sided("zigzag", mk(S, 2), row(6, 34, -8, 8), speed=0.75, step=0.25, exit=ES), pu=(1, 2)),
             W(wall([T, mk(Wd, 2), T], row(3, 38, -6, 6), speed=0.4, step=0.15, exit=PATROL), pu=(1, 2)),
         ], "BossHive", "HIVE MATRIARCH", hp=1.5)),
]

# ---------------------------------------------------------------- area 3: Ember

ember = [
    dict(id=20, note="Mortar carriers, this area's new enemy: they lob diamond shells that burst where they land. "
                     "Two hang back and patrol while divers stream in.", waves=first(A3, [
        W(dive(mk(M, 2), row(2, 40, -6, 6), speed=0.35, step=0.5, exit=PATROL)),
        W(sided("loop", mk(D, 2), row(6, 34, -8, 8), speed=0.65, step=0.2, exit=ED),
          dive(mk(S, 2), row(2, 40, -4, 4), speed=0.5, step=0.3, offset=1.0, exit=ES), pu=(1, 2)),
        W(sided("spiral", mk(S, 2), row(4, 34, -7, 7), speed=0.85, step=0.3, exit=ES),
          dive(mk(M, 2), row(2, 42, -5, 5), speed=0.35, step=0.5, offset=1.5, exit=PATROL)),
        W(rocks(22, 0.45, 12), dive(mk(H, 2), row(2, 38, -6, 6), speed=0.35, step=0.5, exit=ES),
          sided("flank", mk(R, 2), row(4, 32, -8, 8), speed=0.55, step=0.3, offset=1.5, exit=THRU)),
        W(wall([mk(T, 2), M, mk(T, 2)], row(3, 40, -7, 7), speed=0.4, step=0.15, exit=PATROL), pu=(1, 2)),
        W(sided("zigzag", mk(D, 2), row(8, 34, -9, 9), speed=0.8, step=0.2, exit=ED),
          dive(mk(M, 2), [[0, 42, 0]], speed=0.35, offset=1.0, exit=PATROL)),
        W(sided("pincer", mk(R, 2), row(4, 30, -8, 8), speed=0.5, step=0.3, exit=ED),
          dive(mk(Wd, 2), [[0, 40, 0]], speed=0.35, offset=1.0, exit=PATROL)),
        W(dive(mk(G, 2), row(2, 38, -6, 6), speed=0.35, step=0.5, exit=ES),
          sided("v", mk(S, 2), vee(5, 32, 3.6, 2.2), speed=0.5, step=0.12, offset=1.0, exit=ES), pu=(1, 2)),
        W(dive(mk(M, 2), row(2, 40, -6, 6), speed=0.35, step=0.5, exit=PATROL),
          sided("swoop", mk(D, 2), row(6, 32, -8, 8), speed=0.65, step=0.2, offset=1.5, exit=ED)),
        W(rocks(24, 0.4, 12), rocks(2, kind="Bonus Field"), pu=(1, 2)),
    ])),
    dict(id=21, note="The flank dive, this area's new pattern: divers climb up from behind the ship along the "
                     "edges and hook into their slots; watch the sides.", waves=first(A3, [
        W(sided("flank", mk(D, 2), row(8, 34, -9, 9), speed=0.6, step=0.25, exit=ED)),
        W(dive(mk(M, 2), row(2, 40, -6, 6), speed=0.35, step=0.5, exit=PATROL),
          sided("flank", mk(S, 2), row(4, 30, -7, 7), speed=0.55, step=0.35, offset=1.0, exit=ES), pu=(1, 2)),
        W(sided("spiral", mk(D, 2), row(8, 34, -9, 9), speed=0.9, step=0.2, exit=ED),
          dive(mk(M, 2), [[0, 42, 0]], speed=0.35, offset=1.0, exit=PATROL)),
        W(rocks(22, 0.45, 12), sided("flank", mk(R, 2), row(6, 32, -8, 8), speed=0.55, step=0.25, exit=ED)),
        W(wall([mk(T, 2), mk(M, 2), mk(T, 2)], row(3, 40, -7, 7), speed=0.4, step=0.15, exit=PATROL), pu=(1, 2)),
        W(sided("flank", [mk(D, 2), mk(D, 3)], row(8, 34, -9, 9), speed=0.6, step=0.25, exit=ED),
          dive(mk(M, 2), row(2, 42, -5, 5), speed=0.35, step=0.5, offset=1.5, exit=PATROL)),
        W(sided("zigzag", mk(S, 2), row(6, 34, -8, 8), speed=0.8, step=0.25, exit=ES),
          dive(mk(H, 2), row(2, 40, -6, 6), speed=0.35, step=0.5, offset=1.0, exit=ES)),
        W(dive(mk(G, 2), row(2, 38, -6, 6), speed=0.35, step=0.5, exit=PATROL),
          sided("flank", mk(D, 2), row(4, 30, -7, 7), speed=0.6, step=0.3, offset=1.5, exit=ED),
          dive(mk(M, 2), [[0, 44, 0]], speed=0.35, offset=1.0, exit=PATROL), pu=(1, 2)),
        W(sided("v", [mk(R, 2), mk(S, 2)], vee(7, 32, 2.8, 2.0), speed=0.55, step=0.1, exit=THRU)),
        W(wall([mk(S, 2), mk(D, 2)], grid(5, 2, 34), speed=0.55, exit=THRU),
          sided("flank", mk(D, 3), row(4, 30, -7, 7), speed=0.6, step=0.3, offset=2.0, exit=ED), pu=(1, 2)),
    ])),
    dict(id=22, note="Bombardment: mortar carriers behind a turret line shell the lower field, so the ship must "
                     "keep moving while it breaks the line.", waves=first(A3, [
        W(wall([M, T, M], row(3, 40, -7, 7), speed=0.4, step=0.15, exit=PATROL)),
        W(sided("loop", mk(D, 2), row(8, 34, -9, 9), speed=0.65, step=0.2, exit=ED), pu=(1, 2)),
        W(dive(M, row(2, 40, -6, 6), speed=0.35, step=0.5, exit=PATROL),
          sided("pincer", mk(S, 2), row(4, 30, -8, 8), speed=0.55, step=0.3, offset=1.0, exit=ES)),
        W(rocks(24, 0.4, 12), sided("flank", mk(R, 2), row(4, 32, -8, 8), speed=0.55, step=0.3, exit=ED)),
        W(sided("spiral", [mk(S, 2), mk(D, 2)], row(8, 34, -9, 9), speed=0.9, step=0.2, exit=ED), pu=(1, 2)),
        W(wall([mk(T, 2), mk(M, 2), mk(T, 2)], row(3, 40, -7, 7), speed=0.4, step=0.15, exit=PATROL)),
        W(dive(mk(H, 2), row(2, 36, -6, 6), speed=0.35, step=0.5, exit=PATROL),
          sided("flank", mk(D, 2), row(6, 32, -8, 8), speed=0.6, step=0.25, offset=1.0, exit=ED)),
        W(sided("zigzag", mk(S, 2), row(6, 34, -8, 8), speed=0.8, step=0.25, exit=ES),
          dive(mk(G, 2), [[0, 42, 0]], speed=0.35, offset=1.0, exit=PATROL), pu=(1, 2)),
        W(dive(mk(Wd, 3), row(2, 38, -6, 6), speed=0.35, step=0.5, exit=PATROL),
          dive(mk(M, 2), [[0, 42, 0]], speed=0.35, offset=1.0, exit=PATROL)),
        W(wall([mk(D, 2), mk(S, 2), mk(R, 2)], grid(5, 2, 34), speed=0.55, exit=ED), pu=(1, 2)),
    ])),
    dict(id=23, note="Ember storm: three long asteroid fields, the last a bonus field, with flank dives and "
                     "swoops between the rocks.", waves=first(A3, [
        W(rocks(24, 0.4, 12), sided("flank", mk(D, 2), row(4, 34, -7, 7), speed=0.6, step=0.3, exit=ED)),
        W(sided("swoop", mk(S, 2), row(6, 34, -8, 8), speed=0.6, step=0.25, exit=ES),
          dive(mk(M, 2), [[0, 42, 0]], speed=0.35, offset=1.0, exit=PATROL), pu=(1, 2)),
        W(dive(mk(M, 2), row(2, 40, -6, 6), speed=0.35, step=0.5, exit=PATROL),
          sided("spiral", mk(D, 2), row(6, 32, -8, 8), speed=0.9, step=0.2, offset=1.0, exit=ED)),
        W(rocks(26, 0.38, 13), dive(mk(H, 2), row(2, 38, -6, 6), speed=0.35, step=0.5, exit=ES)),
        W(wall([mk(T, 2), mk(Wd, 2), mk(T, 2)], row(3, 40, -7, 7), speed=0.4, step=0.15, exit=PATROL), pu=(1, 2)),
        W(sided("flank", [mk(R, 2), mk(D, 2)], row(8, 34, -9, 9), speed=0.6, step=0.25, exit=ED)),
        W(sided("zigzag", mk(S, 3), row(4, 34, -7, 7), speed=0.8, step=0.3, exit=ES),
          dive(mk(G, 2), [[0, 42, 0]], speed=0.35, offset=1.0, exit=PATROL)),
        W(sided("v", mk(D, 3), vee(7, 32, 2.8, 2.0), speed=0.6, step=0.1, exit=ED), pu=(1, 2)),
        W(dive(mk(M, 2), row(3, 40, -7, 7), speed=0.35, step=0.4, exit=PATROL),
          sided("pincer", mk(S, 2), row(4, 30, -8, 8), speed=0.55, step=0.3, offset=1.0, exit=ES)),
        W(rocks(28, 0.36, 13), rocks(2, kind="Bonus Field"), pu=(1, 2)),
        W(sided("loop", [mk(D, 2), mk(D, 3)], row(8, 34, -9, 9), speed=0.7, step=0.2, exit=ED),
          dive(mk(H, 3), [[0, 42, 0]], speed=0.35, offset=1.5, exit=PATROL), pu=(1, 2)),
    ])),
    dict(id=24, note="Gunship armada: Mk3 gunships hold the field in pairs while flank and pincer waves close in; "
                     "the heaviest fire of the area before its first boss.", waves=first(A3, [
        W(dive(mk(G, 2), row(2, 38, -6, 6), speed=0.35, step=0.5, exit=PATROL)),
        W(sided("flank", mk(D, 2), row(6, 34, -8, 8), speed=0.6, step=0.25, exit=ED),
          dive(mk(M, 2), [[0, 42, 0]], speed=0.35, offset=1.0, exit=PATROL), pu=(1, 2)),
        W(sided("pincer", [mk(S, 2), mk(S, 3)], row(6, 32, -9, 9), speed=0.55, step=0.25, exit=ES),
          dive(mk(M, 2), row(2, 42, -5, 5), speed=0.35, step=0.5, offset=1.0, exit=PATROL)),
        W(dive(mk(G, 3), [[0, 38, 0]], speed=0.35, exit=PATROL),
          sided("swoop", mk(R, 2), row(4, 32, -7, 7), speed=0.55, step=0.3, offset=1.0, exit=ED)),
        W(rocks(26, 0.38, 13), sided("flank", mk(S, 2), row(4, 30, -7, 7), speed=0.55, step=0.3, exit=ES), pu=(1, 2)),
        W(wall([mk(T, 2), mk(G, 2), mk(T, 2)], row(3, 40, -7, 7), speed=0.4, step=0.15, exit=PATROL)),
        W(sided("spiral", [mk(D, 2), mk(D, 3)], row(8, 34, -9, 9), speed=0.9, step=0.2, exit=ED),
          dive(mk(H, 2), row(2, 40, -6, 6), speed=0.35, step=0.5, offset=1.0, exit=ES)),
        W(dive(mk(G, 3), row(2, 38, -6, 6), speed=0.35, step=0.5, exit=PATROL),
          sided("v", mk(S, 2), vee(5, 30, 3.6, 2.0), speed=0.5, step=0.12, offset=1.5, exit=ES), pu=(1, 2)),
        W(sided("zigzag", mk(D, 3), row(6, 34, -8, 8), speed=0.8, step=0.25, exit=ED),
          dive(mk(Wd, 3), [[0, 42, 0]], speed=0.35, offset=1.0, exit=PATROL)),
        W(dive(mk(M, 3), row(2, 40, -6, 6), speed=0.35, step=0.5, exit=PATROL),
          sided("flank", mk(R, 2), row(6, 32, -8, 8), speed=0.55, step=0.25, offset=1.0, exit=THRU)),
        W(wall([mk(S, 2), mk(D, 3)], grid(5, 2, 34), speed=0.55, exit=ED), pu=(1, 2)),
    ])),
    dict(id=25, note="Dive-through: divers and rams arrive, pause and dive straight through the ship's row and "
                     "out, so the field below fills too.", waves=first(A3, [
        W(sided("v", mk(D, 2), vee(7, 34, 2.8, 2.0), speed=0.6, step=0.1, exit=THRU)),
        W(dive(mk(M, 2), [[0, 40, 0]], speed=0.35, exit=PATROL),
          sided("sweep", mk(D, 2), row(5, 32, -8, 8), side="left", speed=0.6, step=0.3, offset=1.0, exit=THRU),
          pu=(1, 2)),
        W(sided("flank", mk(S, 2), row(6, 34, -8, 8), speed=0.55, step=0.25, exit=ES)),
        W(rocks(26, 0.38, 13), wall(mk(D, 2), row(7, 36, -9, 9), speed=0.6, exit=THRU)),
        W(wall([mk(T, 2), mk(M, 2), mk(T, 2)], row(3, 40, -7, 7), speed=0.4, step=0.15, exit=PATROL), pu=(1, 2)),
        W(sided("spiral", mk(D, 2), row(8, 34, -9, 9), speed=0.9, step=0.2, exit=THRU)),
        W(dive(mk(G, 3), row(2, 38, -6, 6), speed=0.35, step=0.5, exit=PATROL),
          sided("pincer", mk(R, 3), row(4, 30, -8, 8), speed=0.5, step=0.3, offset=1.0, exit=THRU)),
        W(sided("zigzag", [mk(S, 2), mk(S, 3)], row(6, 34, -8, 8), speed=0.8, step=0.25, exit=ES), pu=(1, 2)),
        W(dive(mk(H, 3), row(2, 38, -6, 6), speed=0.35, step=0.5, exit=PATROL),
          sided("flank", mk(D, 3), row(6, 32, -8, 8), speed=0.6, step=0.25, offset=1.0, exit=THRU)),
        W(sided("loop", [mk(D, 2), mk(R, 2)], row(8, 34, -9, 9), speed=0.7, step=0.2, exit=THRU),
          dive(mk(Wd, 3), [[0, 42, 0]], speed=0.35, offset=1.5, exit=PATROL), pu=(1, 2)),
        W(wall([mk(S, 3), mk(D, 3)], grid(5, 2, 34), speed=0.55, exit=THRU), pu=(1, 2)),
    ])),
    dict(id=26, note="Orbits: shield wardens and mortars circle their slots instead of patrolling, so the gaps in "
                     "their shields open and close in turn.", waves=first(A3, [
        W(dive(mk(Wd, 2), row(3, 38, -7, 7), speed=0.35, step=0.4, exit=ORBIT)),
        W(sided("flank", mk(D, 3), row(6, 34, -8, 8), speed=0.6, step=0.25, exit=ED), pu=(1, 2)),
        W(dive(mk(M, 2), row(2, 40, -6, 6), speed=0.35, step=0.5, exit=ORBIT),
          sided("spiral", mk(S, 2), row(4, 32, -7, 7), speed=0.85, step=0.3, offset=1.0, exit=ES)),
        W(rocks(28, 0.36, 13), sided("pincer", mk(R, 3), row(4, 30, -8, 8), speed=0.5, step=0.3, exit=ED)),
        W(wall([mk(T, 3), mk(Wd, 3), mk(T, 3)], row(3, 40, -7, 7), speed=0.4, step=0.15, exit=ORBIT), pu=(1, 2)),
        W(sided("zigzag", [mk(D, 2), mk(D, 3)], row(8, 34, -9, 9), speed=0.8, step=0.2, exit=ED)),
        W(dive(mk(G, 3), row(2, 38, -6, 6), speed=0.35, step=0.5, exit=ORBIT),
          sided("flank", mk(S, 2), row(4, 30, -7, 7), speed=0.55, step=0.3, offset=1.0, exit=ES)),
        W(dive(mk(H, 3), row(2, 38, -6, 6), speed=0.35, step=0.5, exit=ORBIT),
          sided("v", mk(R, 2), vee(5, 30, 3.6, 2.0), speed=0.5, step=0.12, offset=1.5, exit=ED), pu=(1, 2)),
        W(sided("loop", mk(S, 3), row(6, 34, -8, 8), speed=0.65, step=0.25, exit=ES),
          dive(mk(M, 3), [[0, 42, 0]], speed=0.35, offset=1.0, exit=ORBIT)),
        W(rocks(28, 0.36, 14), rocks(2, kind="Bonus Field")),
        W(dive(mk(Wd, 3), row(2, 38, -6, 6), speed=0.35, step=0.5, exit=ORBIT),
          sided("spiral", mk(D, 3), row(6, 32, -8, 8), speed=0.9, step=0.2, offset=1.0, exit=ED), pu=(1, 2)),
        W(wall([mk(S, 3), mk(D, 3), mk(R, 3)], grid(5, 2, 34), speed=0.55, exit=ED), pu=(1, 2)),
    ])),
    dict(id=27, note="The gauntlet: a diagonal stream of Mk3s across the whole field every other wave, between "
                     "turret and mortar lines.", waves=first(A3, [
        W(sided("sweep", mk(D, 3), diag(8, -9, 30, 9, 40), side="left", speed=0.7, step=0.2, exit=ED)),
        W(wall([mk(T, 2), mk(M, 3), mk(T, 2)], row(3, 40, -7, 7), speed=0.4, step=0.15, exit=PATROL), pu=(1, 2)),
        W(sided("sweep", mk(S, 3), diag(6, 9, 30, -9, 40), side="right", speed=0.65, step=0.25, exit=ES),
          sided("flank", mk(R, 2), row(6, 32, -8, 8), speed=0.55, step=0.25, offset=1.0, exit=ED)),
        W(rocks(28, 0.36, 14), dive(mk(H, 3), row(2, 38, -6, 6), speed=0.35, step=0.5, exit=ES)),
        W(sided("sweep", [mk(D, 3), mk(S, 2)], diag(8, -9, 40, 9, 30), side="left", speed=0.7, step=0.2, exit=ED),
          dive(mk(M, 2), row(2, 42, -5, 5), speed=0.35, step=0.5, offset=1.0, exit=PATROL), pu=(1, 2)),
        W(dive(mk(G, 3), row(2, 38, -6, 6), speed=0.35, step=0.5, exit=PATROL),
          dive(mk(Wd, 3), [[0, 42, 0]], speed=0.35, offset=1.0, exit=ORBIT)),
        W(sided("spiral", mk(D, 3), row(8, 34, -9, 9), speed=0.9, step=0.2, exit=ED),
          dive(mk(M, 2), row(2, 42, -5, 5), speed=0.35, step=0.5, offset=1.0, exit=PATROL)),
        W(wall([mk(M, 3), mk(T, 3), mk(M, 3)], row(3, 40, -7, 7), speed=0.4, step=0.15, exit=PATROL), pu=(1, 2)),
        W(sided("sweep", mk(R, 3), diag(6, 9, 40, -9, 30), side="right", speed=0.6, step=0.3, exit=ED),
          sided("zigzag", mk(S, 3), row(4, 32, -7, 7), speed=0.8, step=0.3, offset=1.0, exit=ES)),
        W(sided("flank", [mk(D, 3), mk(S, 3)], row(8, 34, -9, 9), speed=0.6, step=0.2, exit=ED),
          sided("pincer", mk(R, 2), row(4, 30, -8, 8), speed=0.5, step=0.3, offset=1.0, exit=THRU)),
        W(dive(mk(H, 3), row(2, 38, -6, 6), speed=0.35, step=0.5, exit=PATROL),
          sided("pincer", mk(R, 3), row(4, 30, -8, 8), speed=0.5, step=0.3, offset=1.0, exit=ED), pu=(1, 2)),
        W(wall([mk(S, 3), mk(D, 3)], grid(5, 2, 34), speed=0.55, exit=ED), pu=(1, 2)),
    ])),
    dict(id=28, note="Siege: three waves of fortress lines with every heavy kind in Mk3, each broken up by a fast "
                     "flank dive.", waves=first(A3, [
        W(wall([mk(T, 3), mk(Wd, 3), mk(T, 3)], row(3, 40, -7, 7), speed=0.4, step=0.15, exit=PATROL)),
        W(sided("flank", mk(D, 3), row(8, 34, -9, 9), speed=0.65, step=0.2, exit=ED),
          dive(mk(M, 2), row(2, 42, -5, 5), speed=0.35, step=0.5, offset=1.0, exit=PATROL), pu=(1, 2)),
        W(dive(mk(M, 3), row(2, 40, -6, 6), speed=0.35, step=0.5, exit=PATROL),
          sided("swoop", mk(S, 3), row(4, 32, -7, 7), speed=0.6, step=0.3, offset=1.0, exit=ES)),
        W(rocks(30, 0.34, 14), sided("pincer", mk(R, 3), row(4, 30, -8, 8), speed=0.5, step=0.3, exit=ED),
          sided("flank", mk(D, 2), row(6, 32, -8, 8), speed=0.6, step=0.25, offset=1.0, exit=THRU)),
        W(wall([mk(G, 3), mk(H, 3), mk(G, 3)], row(3, 40, -7, 7), speed=0.4, step=0.15, exit=PATROL), pu=(1, 2)),
        W(sided("spiral", [mk(D, 3), mk(S, 3)], row(8, 34, -9, 9), speed=0.9, step=0.2, exit=ED),
          sided("flank", mk(R, 2), row(4, 32, -8, 8), speed=0.55, step=0.3, offset=1.0, exit=THRU)),
        W(dive(mk(Wd, 3), row(2, 38, -6, 6), speed=0.35, step=0.5, exit=ORBIT),
          sided("flank", mk(R, 3), row(4, 30, -7, 7), speed=0.55, step=0.3, offset=1.0, exit=ED)),
        W(sided("zigzag", mk(S, 3), row(6, 34, -8, 8), speed=0.8, step=0.25, exit=ES),
          dive(mk(M, 3), row(2, 42, -5, 5), speed=0.35, step=0.5, offset=1.0, exit=PATROL),
          sided("flank", mk(R, 2), row(4, 30, -8, 8), speed=0.55, step=0.3, offset=1.5, exit=THRU), pu=(1, 2)),
        W(wall([mk(T, 3), mk(M, 3), mk(T, 3)], row(3, 40, -7, 7), speed=0.4, step=0.15, exit=PATROL)),
        W(sided("loop", mk(D, 3), row(8, 34, -9, 9), speed=0.7, step=0.2, exit=ED),
          dive(mk(H, 3), row(2, 40, -6, 6), speed=0.35, step=0.5, offset=1.0, exit=ES),
          dive(mk(M, 2), [[0, 44, 0]], speed=0.35, offset=1.5, exit=PATROL)),
        W(rocks(30, 0.34, 15), rocks(2, kind="Bonus Field"), pu=(1, 2)),
        W(sided("flank", [mk(D, 3), mk(R, 3)], row(8, 34, -9, 9), speed=0.65, step=0.2, exit=ED),
          sided("pincer", mk(D, 2), row(4, 30, -8, 8), speed=0.55, step=0.3, offset=1.0, exit=THRU),
          dive(mk(G, 3), [[0, 42, 0]], speed=0.35, offset=1.5, exit=PATROL), pu=(1, 2)),
    ])),
    dict(id=29, note="The last campaign level: every enemy kind in its strongest trim, every pattern of the three "
                     "areas in turn, the longest level before the final boss.", waves=first(A3, [
        W(sided("loop", mk(D, 3), row(8, 34, -9, 9), speed=0.7, step=0.2, exit=ED),
          dive(mk(M, 3), row(2, 42, -5, 5), speed=0.35, step=0.5, offset=1.5, exit=PATROL)),
        W(sided("v", [mk(S, 3), mk(R, 3)], vee(7, 32, 2.8, 2.0), speed=0.55, step=0.1, exit=ES), pu=(1, 2)),
        W(wall([mk(T, 3), mk(Wd, 3), mk(T, 3)], row(3, 40, -7, 7), speed=0.4, step=0.15, exit=PATROL),
          sided("spiral", mk(D, 3), row(4, 30, -7, 7), speed=0.9, step=0.3, offset=1.5, exit=ED)),
        W(rocks(30, 0.34, 15), sided("flank", mk(S, 3), row(4, 32, -7, 7), speed=0.55, step=0.3, exit=ES)),
        W(dive(mk(M, 3), row(3, 40, -7, 7), speed=0.35, step=0.4, exit=ORBIT),
          sided("zigzag", mk(D, 3), row(6, 32, -8, 8), speed=0.8, step=0.25, offset=1.0, exit=ED), pu=(1, 2)),
        W(sided("swoop", [mk(S, 3), mk(D, 3)], row(8, 34, -9, 9), speed=0.65, step=0.2, exit=ES)),
        W(dive(mk(G, 3), row(2, 38, -6, 6), speed=0.35, step=0.5, exit=PATROL),
          dive(mk(H, 3), [[0, 42, 0]], speed=0.35, offset=1.0, exit=PATROL)),
        W(sided("pincer", mk(R, 3), row(4, 30, -8, 8), speed=0.5, step=0.3, exit=THRU),
          sided("flank", mk(D, 2), row(6, 32, -8, 8), speed=0.6, step=0.25, offset=1.0, exit=THRU), pu=(1, 2)),
        W(wall([mk(M, 3), mk(T, 3), mk(M, 3)], row(3, 40, -7, 7), speed=0.4, step=0.15, exit=PATROL),
          sided("flank", mk(D, 3), row(6, 32, -8, 8), speed=0.65, step=0.2, offset=1.5, exit=ED)),
        W(sided("sweep", mk(S, 3), diag(8, -9, 30, 9, 40), side="left", speed=0.7, step=0.2, exit=ES)),
        W(dive(mk(Wd, 3), row(2, 38, -6, 6), speed=0.35, step=0.5, exit=ORBIT),
          sided("spiral", [mk(D, 3), mk(R, 3)], row(8, 34, -9, 9), speed=0.9, step=0.2, offset=1.0, exit=ED),
          pu=(1, 2)),
        W(wall([mk(S, 3), mk(D, 3), mk(R, 3)], grid(5, 2, 34), speed=0.55, exit=ED),
          dive(mk(G, 3), [[0, 44, 0]], speed=0.35, offset=2.0, exit=PATROL), pu=(1, 2)),
    ])),
]


def leave_aside(entries):
    """Mk3 fliers that would leave down through the ship's row leave by the side instead: their bodies hit three
    times as hard as the first trim's, one collision on the hardest difficulty ends the run."""
    for e in entries:
        for w in e["waves"]:
            for g in w["enemyGroups"]:
                if g.get("SecondIntro") == ED and any("Mk3" in n for n in g["EnemiesToSpawn"]):
                    g["SecondIntro"] = ES
    return entries


ember = leave_aside(ember)


def dive_through(entries):
    """Divers that would wait in their slot and then leave downwards dive through the ship's row soon after they
    arrive instead: the area's divers do not give the ship time to line up under a gap."""
    for e in entries:
        for w in e["waves"]:
            for g in w["enemyGroups"]:
                if g.get("SecondIntro") == ED and all(n.startswith(D) for n in g["EnemiesToSpawn"]):
                    g["SecondIntro"] = THRU
    return entries


crimson = dive_through(crimson)


def ram_through(entries):
    """Ember's second-trim divers and rams dive through the ship's row instead of waiting to leave downwards: a
    player who reads shells and beams still has to dodge bodies, and leaving by the bottom would only give time."""
    for e in entries:
        for w in e["waves"]:
            for g in w["enemyGroups"]:
                if g.get("SecondIntro") == ED and all(n.startswith((D, R)) for n in g["EnemiesToSpawn"]):
                    g["SecondIntro"] = THRU
    return entries


ember = ram_through(ember)

ember_boss = [
    dict(boss=True, id=4, name="EMBER BASTION", note="Classic boss: a fortress with heavy guns and a beam; mortar "
         "carriers and a flank dive warm up. On difficulty 2 twin beams rake after the ship and the outer guns lay "
         "mines.", waves=boss(A3, [
             W(sided("flank", mk(D, 2), row(6, 34, -8, 8), speed=0.6, step=0.25, exit=ED), pu=(1, 2)),
             W(dive(M, row(2, 40, -6, 6), speed=0.35, step=0.5, exit=PATROL), pu=(1, 2)),
         ], "BossBastion", "EMBER BASTION", hp=1.8)),
    dict(boss=True, id=5, name="DRILL CORSAIR", note="Phased boss, the campaign's last: the gun ring turns, the drill "
         "breaks off and hunts the ship, then the reactor lies bare. On difficulty 2 beams sweep from its flanks and "
         "the side turrets lay mines throughout.", waves=boss(A3, [
             W(sided("spiral", [mk(D, 3), mk(S, 2)], row(8, 34, -9, 9), speed=0.9, step=0.2, exit=ED), pu=(1, 2)),
             W(wall([mk(T, 2), mk(M, 2), mk(T, 2)], row(3, 40, -7, 7), speed=0.4, step=0.15, exit=PATROL), pu=(1, 2)),
         ], "BossDrillship", "DRILL CORSAIR", hp=2.0)),
]


def interleave(levels_, bosses):
    # the first boss after the area's fifth level, the second closes the area
    out = levels_[:5] + [bosses[0]] + levels_[5:] + [bosses[1]]
    for e in out:
        e.setdefault("boss", False)
    return out


AREAS = [
    dict(title="Area 1: Azure", background="Azure", entries=interleave(azure, azure_boss),
         note="Divers, skimmers and gunships; the rams are the area's new enemy (level 5) and the loop its new "
              "pattern (level 4). Everything flies through and leaves: no enemy waits to be killed."),
    dict(title="Area 2: Crimson", background="Crimson", entries=interleave(crimson, crimson_boss),
         note="Shield wardens are the area's new enemy (level 11), haulers and turrets follow; the spiral is its "
              "new pattern (level 12). Heavy enemies now hold their slot and patrol a round before they leave; "
              "divers no longer wait in their slot but dive straight through the ship's row."),
    dict(title="Area 3: Ember", background="Ember", entries=interleave(ember, ember_boss),
         note="Mortar carriers are the area's new enemy (level 21); the flank dive from behind the ship is its new "
              "pattern (level 22). Mk3 trims throughout, which leave by the side; Mk2 divers and rams dive through the "
              "ship's row; wardens and mortars orbit their slots."),
]

# seconds of a boss fight at difficulty 0 for the easy and the fast star (the runtime scales them by difficulty)
BOSS_TIMES_EASY = [120, 150, 150, 180, 170, 210]
BOSS_TIMES_HARD = [60, 80, 80, 95, 90, 110]


# ---------------------------------------------------------------- endless mode

def endless():
    """Five tiers of ten wave templates, weakest first; every enemy kind appears, the trims rise by tier."""
    tiers = []
    for t in range(5):
        v = 1 if t == 0 else (2 if t < 3 else 3)
        lo = 1 if t < 2 else 2
        sp = 0.55 + 0.05 * t
        stay = ES if t < 2 else PATROL
        waves = [
            W(sided("sweep", mk(D, lo), row(6, 34, -9, 9), side="left" if t % 2 else "right", speed=sp, step=0.25,
                    exit=ED)),
            W(sided("v", mk(S, lo), vee(5, 32, 3.6, 2.2), speed=sp, step=0.12, exit=ES)),
            W(sided("loop", [mk(D, lo), mk(D, v)], row(8, 34, -9, 9), speed=sp + 0.05, step=0.2, exit=ED)),
            W(dive(mk(G, v), row(2, 38, -6, 6), speed=0.35, step=0.5, exit=stay),
              sided("pincer", mk(R, lo), row(4, 30, -8, 8), speed=sp, step=0.3, offset=1.0, exit=ED)),
            W(rocks(12 + 4 * t, 0.8 - 0.08 * t, 8 + t), dive(mk(H, v), row(2, 40, -6, 6), speed=0.35, step=0.5,
                                                           exit=ES)),
            W(sided("spiral", mk(D, v), row(6, 34, -8, 8), speed=0.85, step=0.25, exit=ED),
              dive(mk(Wd, v), [[0, 40, 0]], speed=0.35, offset=1.0, exit=stay)),
            W(wall([mk(T, v), mk(M, lo), mk(T, v)], row(3, 40, -7, 7), speed=0.4, step=0.15, exit=stay)),
            W(sided("zigzag", mk(S, v), row(6, 34, -8, 8), speed=0.75, step=0.25, exit=ES),
              dive(mk(M, v), [[0, 42, 0]], speed=0.35, offset=1.0, exit=stay)),
            W(sided("flank", [mk(D, v), mk(R, v)], row(6, 34, -8, 8), speed=0.6, step=0.25, exit=ED)),
            W(wall([mk(S, v), mk(D, v), mk(R, lo)], grid(5, 2, 34), speed=0.55, exit=ED),
              sided("swoop", mk(S, lo), row(4, 30, -7, 7), speed=0.6, step=0.3, offset=1.5, exit=ES), pu=(1, 2)),
        ]
        tiers.append({"waves": waves})
    return {"WavesPerTier": 10, "music": A3, "tiers": tiers}
