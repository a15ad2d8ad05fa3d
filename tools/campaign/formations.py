"""Formation builders: each returns the enemy groups of one formation, composed from the path presets.

Coordinates are play-field units (x -11..11 for the player, enemies' slots usually at y 28..42).
"""

PRESET_SIDES = {
    "loop": ("Path/Loop Left", "Path/Loop Right"),
    "pincer": ("Path/Pincer Left", "Path/Pincer Right"),
    "v": ("Path/V Left", "Path/V Right"),
    "swoop": ("Path/Swoop Left", "Path/Swoop Right"),
    "spiral": ("Path/Spiral Left", "Path/Spiral Right"),
    "flank": ("Path/Flank Left", "Path/Flank Right"),
    "zigzag": ("Path/Zigzag Left", "Path/Zigzag Right"),
    # the sweeps are named for the way they fly: "Sweep Right" comes in from the left
    "sweep": ("Path/Sweep Right", "Path/Sweep Left"),
}


def r1(v):
    return round(float(v), 2)


def pt(x, y):
    return [r1(x), r1(y), 0]


def row(n, y, x0=-8.0, x1=8.0):
    if n == 1:
        return [pt((x0 + x1) / 2, y)]
    return [pt(x0 + (x1 - x0) * i / (n - 1), y) for i in range(n)]


def vee(n, y, spread=3.0, rise=2.2, inverted=False):
    """Slots of a V: the point at the centre, wings rising behind it (inverted: an arrow pointing up)."""
    out = []
    for i in range(n):
        k = (i + 1) // 2
        side = -1 if i % 2 else 1
        dy = -rise * k if inverted else rise * k
        out.append(pt(side * spread * k if i else 0, y + dy))
    return out


def diag(n, x0, y0, x1, y1):
    if n == 1:
        return [pt(x0, y0)]
    return [pt(x0 + (x1 - x0) * i / (n - 1), y0 + (y1 - y0) * i / (n - 1)) for i in range(n)]


def grid(cols, rows, y, dx=3.6, dy=3.0):
    out = []
    for r in range(rows):
        off = (dx / 2) if r % 2 else 0
        for c in range(cols):
            x = (c - (cols - 1) / 2) * dx + off
            if abs(x) <= 10.5:
                out.append(pt(x, y + r * dy))
    return out


def group(enemies, slots, preset=None, exit=None, speed=0.5, step=0.3, offset=0.0, n=None, pick="Iterative",
          jitter=None, **extra):
    g = {
        "EnemiesToSpawn": list(enemies) if isinstance(enemies, (list, tuple)) else [enemies],
        "enemyPickStyle": pick,
        "spawnPoints": slots,
        "pointPickStyle": "Iterative",
        "NumberOfSpawns": n if n is not None else len(slots),
        "MoveSpeed": r1(speed),
        "DelayAddPerSpawn": r1(step),
    }
    if offset:
        g["DelayOffset"] = r1(offset)
    # a little slack in each spawn's start: formations stay readable, but no two runs fly exactly alike
    jitter = r1(min(0.3, max(0.05, 0.5 * step))) if jitter is None else jitter
    if jitter:
        g["RandomizeTime"] = jitter
    if preset:
        g["PresetReference"] = preset
    if exit:
        g["SecondIntro"] = exit
    g.update(extra)
    return g


def split(slots):
    """Left and right halves of a slot list (centre slot on the left)."""
    left = [s for s in slots if s[0] <= 0]
    right = [s for s in slots if s[0] > 0]
    return left, right


def sided(kind, enemies, slots, side="both", **kw):
    """Slots flown to from one side or both halves from their own side (a pincer of the path kind)."""
    lp, rp = PRESET_SIDES[kind]
    if side == "left":
        return [group(enemies, slots, lp, **kw)]
    if side == "right":
        return [group(enemies, slots, rp, **kw)]
    left, right = split(slots)
    out = []
    if left:
        out.append(group(enemies, left[::-1], lp, **kw))
    if right:
        out.append(group(enemies, right, rp, **kw))
    return out


def dive(enemies, slots, **kw):
    return [group(enemies, slots, "Path/Dive", **kw)]


def wall(enemies, slots, **kw):
    kw.setdefault("step", 0.06)
    return [group(enemies, slots, "Path/Drop", **kw)]


def rocks(count, delay=1.2, speed=7.0, kind="Asteroid Field", offset=0.0):
    g = {
        "EnemiesToSpawn": [kind],
        "spawnPoints": [[0, 50, 0]],
        "AsteroidSpawnNumber": count,
        "AsteroidSpawnDelay": r1(delay),
        "AsteroidSpeed": r1(speed),
    }
    if offset:
        g["DelayOffset"] = r1(offset)
    return [g]
