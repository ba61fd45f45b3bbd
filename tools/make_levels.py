#!/usr/bin/env python3
"""Writes assets/scenes/level1.json … level30.json from the level table below.

Every level scene is the shared level base plus the variables its parts read and the level's
coins. Run from anywhere: python3 tools/make_levels.py
"""
import json
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SCENES = ROOT / "assets" / "scenes"
COIN_TEMPLATE = ROOT / "assets" / "templates" / "coin.json"

# Grid size of each level's maze, frame column and row included (the generator's table).
MAZE_SIZE = {
    1: (11, 11), 2: (12, 13), 3: (14, 15), 4: (16, 16), 5: (17, 18),
    6: (18, 19), 7: (20, 20), 8: (22, 21), 9: (22, 23), 10: (24, 24),
    11: (25, 25), 12: (26, 26), 13: (27, 27), 14: (28, 28), 15: (29, 29),
    16: (30, 30), 17: (31, 31), 18: (32, 32), 19: (33, 33), 20: (34, 34),
    21: (6, 60), 22: (6, 64), 23: (10, 20), 24: (15, 22), 25: (16, 23),
    26: (17, 23), 27: (6, 64), 28: (8, 64), 29: (10, 64), 30: (10, 64),
}

# Coins it costs to unlock a level; the first level of each page is always open.
PRICE = {
    2: 5, 3: 10, 4: 10, 5: 10,
    6: 20, 7: 20, 8: 20, 9: 20, 10: 20,
    11: 30, 12: 30, 13: 30, 14: 30, 15: 30,
    16: 40, 17: 40, 18: 40, 19: 40, 20: 40,
    22: 10, 23: 10, 24: 10, 25: 10,
    26: 15, 27: 15, 28: 15,
    29: 20, 30: 20,
}
LAST_OF_PAGE = (20, 30)
COIN_SPARE = 9           # three continues on top of the next level's price: the late mazes are hard
LAST_LEVEL_COINS = 10    # the last level of a page leads to no purchase
COIN_HEIGHT = 0.6
CELL = 2                 # world units per maze cell, on the ground plane
SPAWN_HEIGHT = 0.5       # the spawners' drop height: the ball's centre height on the floor
SPAWN_MARGIN = 1.5       # keeps spawn areas off the outer walls
RING_DEPTH = 2           # the finish rings' thickness outward
WALL_HALF = 0.1          # half the wall thickness
GROUND_BORDER = 12       # ground beyond the maze on each side, for the rolled-out ball


def coins_of(level):
    if level in LAST_OF_PAGE:
        return LAST_LEVEL_COINS
    return PRICE[level + 1] + COIN_SPARE


def coin_cells(width, height, count):
    """Playable cells, start and frame excluded, nearest the start first and spread out.

    Cells are ranked by corridor-free distance from the start (x + y), then taken at an even
    stride over the nearer half of the grid, so the first coins lie near the start and the rest
    spread along the way. A carved maze is a spanning tree, so every cell is reachable.
    """
    cells = [(x, y) for x in range(width - 1) for y in range(height - 1) if (x, y) != (0, 0)]
    cells.sort(key=lambda c: (c[0] + c[1], abs(c[0] - c[1]), c[0]))
    pool = cells[: max(count, len(cells) // 2)]
    stride = len(pool) / count
    return [pool[int(i * stride)] for i in range(count)]


def level_vars(level):
    width, height = MAZE_SIZE[level]
    # The playable area spans [-1, CELL * (n - 1) - 1] on each axis.
    size_x, size_z = CELL * (width - 1), CELL * (height - 1)
    center_x, center_z = size_x / 2 - 1, size_z / 2 - 1
    west, south = -1 - WALL_HALF, -1 - WALL_HALF
    east, north = size_x - 1 + WALL_HALF, size_z - 1 + WALL_HALF
    marker = "none" if level == 2 else f"l{level}"
    on_page1 = level <= LAST_OF_PAGE[0]
    return {
        "tag": f"l{level}",
        "level": level,
        "onPage1": on_page1,
        "onPage2": not on_page1,
        "pageScene": "Menu" if on_page1 else "Menu2",
        "marker": marker,
        "markerComponents": [] if level == 2 else [{"type": marker}],
        "cellSize": [CELL, 0, CELL],
        "gridW": width,
        "gridH": height,
        "mazeCenter": [center_x, 0, center_z],
        "mazeSize": [size_x, 0, size_z],
        "ringWestPos": [west - RING_DEPTH / 2, 0.5, center_z],
        "ringEastPos": [east + RING_DEPTH / 2, 0.5, center_z],
        "ringSouthPos": [center_x, 0.5, south - RING_DEPTH / 2],
        "ringNorthPos": [center_x, 0.5, north + RING_DEPTH / 2],
        "ringXSize": [size_x + 2 * RING_DEPTH, 2, RING_DEPTH],
        "ringZSize": [RING_DEPTH, 2, size_z + 2 * RING_DEPTH],
        # The glowing strip on the ground that shows where the way out leads.
        "ringXGlow": [size_x + 2 * RING_DEPTH, 0.04, RING_DEPTH],
        "ringZGlow": [RING_DEPTH, 0.04, size_z + 2 * RING_DEPTH],
        "spawnSize": [size_x - 1 - SPAWN_MARGIN, SPAWN_HEIGHT, size_z - 1 - SPAWN_MARGIN],
        "groundPos": [center_x, -0.5, center_z],
        "groundSize": [size_x + 2 * GROUND_BORDER, 1, size_z + 2 * GROUND_BORDER],
        # The level's own page, for the back button of parts/level_buttons.json.
        "onPage1": level <= LAST_OF_PAGE[0],
        "onPage2": level > LAST_OF_PAGE[0],
    }


def placed(template, name, position):
    o = {"name": name, "position": position}
    o.update({k: v for k, v in template.items() if k not in o})
    return o


def coin_objects(level, coin):
    width, height = MAZE_SIZE[level]
    coins = coin_cells(width, height, coins_of(level))
    return [placed(coin, f"Coin{i}", [CELL * x, COIN_HEIGHT, CELL * y]) for i, (x, y) in enumerate(coins, 1)]


# Lava pools of the last levels: small, at a cell corner, so a ball rolling down the middle of
# a corridor passes beside them. Their overlay reference resolves in the scene, so they are
# written out here rather than copied from a template.
LAVA_LEVELS = range(27, 31)
LAVA_ROWS = (0.55, 0.7, 0.85)  # fractions of the maze's length, in its far half
LAVA_CORNER = 0.7              # offset of a pool's centre from its cell's centre
LAVA_POOL = {
    "tag": "lava",
    "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [0.3, 0.04, 0.3], "center": [0, 0.04, 0]},  # clear of the ground
        {"type": "AudioSource", "clip": "lava"},
        {"type": "lava", "Perehod": "Canvas/Perehod"},
    ],
    "children": [
        {"name": "Visual", "position": [0, 0.01, 0], "scale": [0.3, 0.02, 0.3],
         "components": [{"type": "MeshRenderer", "mesh": "box", "material": "lava"}]},
    ],
}


def lava_objects(level):
    """Pools at the outer (east) corners of cells in the last column: beyond the spawners' drop
    area, which ends SPAWN_MARGIN inside the east wall, and on the outside of any turn there."""
    if level not in LAVA_LEVELS:
        return []
    width, height = MAZE_SIZE[level]
    x = CELL * (width - 2) + LAVA_CORNER
    objects = []
    for i, row in enumerate(LAVA_ROWS, 1):
        side = LAVA_CORNER if i % 2 else -LAVA_CORNER
        z = CELL * round(row * (height - 2)) + side
        objects.append({"name": f"Lava{i}", "position": [x, 0, z], **LAVA_POOL})
    return objects


def tidy(value):
    """Whole numbers without a decimal point."""
    if isinstance(value, float) and value.is_integer():
        return int(value)
    if isinstance(value, list):
        return [tidy(v) for v in value]
    if isinstance(value, dict):
        return {k: tidy(v) for k, v in value.items()}
    return value


def dump(value, indent=""):
    """JSON with small arrays and objects on one line, so the files stay readable."""
    one_line = json.dumps(value)
    if len(one_line) <= 100 or not isinstance(value, (list, dict)):
        return one_line
    inner = indent + "  "
    if isinstance(value, list):
        items = [inner + dump(v, inner) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + indent + "]"
    items = [inner + json.dumps(k) + ": " + dump(v, inner) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + indent + "}"


def main():
    coin = json.loads(COIN_TEMPLATE.read_text())
    for level in range(1, 31):
        scene = {"base": "level_base", "vars": level_vars(level), "objects": coin_objects(level, coin) + lava_objects(level)}
        (SCENES / f"level{level}.json").write_text(dump(tidy(scene)) + "\n")


if __name__ == "__main__":
    main()
