"""The demo tile set's tiles: what each map character stands for, and how auto-tiles and
water pick the pattern that joins them to their neighbours."""

# Auto-tile numbers in the tile set picture.
AUTO = {"p": 0, "s": 1, "b": 2, "F": 3, "M": 4, "f": 5, "c": 6, "m": 7, "_": 8, "#": 9, "k": 10, "r": 11}
WATER = {"~": 0, "=": 1, "W": 2}
ANIMATED = {"L": 0, "h": 1, "w": 2}
# What else an auto-tile runs on into without an edge: beaches into the water, paths
# into doors, bridges and the pier, the paved square into its well, the mountains into
# the cave mouth cut in them.
JOINS = {"s": "~=W", "p": "DIB@&", "c": "U", "M": "@"}
# Water runs on under the pier's planks and under bridges: no shore is drawn along them.
WATER_JOINS = "&IB"
# Plain lower tiles by their number in the picture.
PLAIN = {
    ".": 0, ",": 1, "o": 2, "d": 3, "S": 4, "g": 5, "K": 6, "O": 7, "C": 8, "R": 9, " ": 10,
    "B": 11, "I": 12, "v": 13, "^": 14, "x": 15, "X": 16, "@": 17,
    "H": 18, "Y": 19, "D": 20, "P": 21, "$": 22, "Z": 23,
    "q": 24, "e": 25, "t": 26, "Q": 27, "E": 28, "T": 29,
    "a": 30, "n": 31, "y": 32, "A": 33, "N": 34, "G": 35,
    "|": 36, "U": 38, "&": 39, "j": 40, "%": 41, "*": 42, "+": 43,
}
# Upper tiles by map character.
UPPER = {
    ".": 0, " ": 0, "T": 1, "Y": 2, "A": 3, "V": 4, "u": 5, "-": 6, "l": 7, "i": 8, "s": 9,
    "o": 10, "x": 11, "p": 12, "f": 13, "r": 14, "g": 15, "J": 16, "j": 17, "e": 18, "h": 19,
    "B": 20, "E": 21, "K": 22, "k": 23, "c": 24, "C": 25, "y": 26, "m": 27, "z": 28, "w": 29,
    "S": 30, "P": 31, "H": 32, "M": 33, "L": 34, "a": 35, "v": 36,
}


def autotile_pattern(same):
    """same(dx, dy) -> True when the neighbour joins this cell. Returns 0..46."""
    u, d, l, r = same(0, -1), same(0, 1), same(-1, 0), same(1, 0)
    tl, tr, bl, br = same(-1, -1), same(1, -1), same(-1, 1), same(1, 1)
    open_sides = (not u, not d, not l, not r)
    U, D, L, R = open_sides
    if not (U or D or L or R):
        return (0 if tl else 1) + (0 if tr else 2) + (0 if br else 4) + (0 if bl else 8)
    if L and not (U or D or R):
        return 16 + (0 if tr else 1) + (0 if br else 2)
    if U and not (D or L or R):
        return 20 + (0 if br else 1) + (0 if bl else 2)
    if R and not (U or D or L):
        return 24 + (0 if bl else 1) + (0 if tl else 2)
    if D and not (U or L or R):
        return 28 + (0 if tl else 1) + (0 if tr else 2)
    if L and R and not (U or D):
        return 32
    if U and D and not (L or R):
        return 33
    if U and L and not (D or R):
        return 34 + (0 if br else 1)
    if U and R and not (D or L):
        return 36 + (0 if bl else 1)
    if D and R and not (U or L):
        return 38 + (0 if tl else 1)
    if D and L and not (U or R):
        return 40 + (0 if tr else 1)
    if U and L and R and not D:
        return 42
    if U and L and D and not R:
        return 43
    if L and D and R and not U:
        return 44
    if U and R and D and not L:
        return 45
    return 46


def lower_tiles(grid):
    """grid: list of equal-length strings. Returns the row-major lower layer."""
    height, width = len(grid), len(grid[0])

    def at(x, y):
        # Outside the map the terrain goes on as it is at the edge.
        x = min(max(x, 0), width - 1)
        y = min(max(y, 0), height - 1)
        return grid[y][x]

    tiles = []
    for y in range(height):
        for x in range(width):
            ch = grid[y][x]
            if ch in AUTO:
                joins = JOINS.get(ch, "") + ch
                pattern = autotile_pattern(lambda dx, dy: at(x + dx, y + dy) in joins)
                tiles.append(4000 + 50 * AUTO[ch] + pattern)
            elif ch in WATER:
                kind = WATER[ch]
                pattern = autotile_pattern(lambda dx, dy: at(x + dx, y + dy) in WATER or at(x + dx, y + dy) in WATER_JOINS)
                flags = 0
                # Where shallow water meets deep water (or deep meets shallow), the corner
                # quarters blend into the other water.
                for bit, (cx, cy) in ((1, (-1, -1)), (2, (1, -1)), (4, (-1, 1)), (8, (1, 1))):
                    near = [at(x + cx, y), at(x, y + cy), at(x + cx, y + cy)]
                    if all(n in WATER for n in near):
                        deep = [n == "W" for n in near]
                        if (kind != 2 and all(deep)) or (kind == 2 and not any(deep)):
                            flags |= bit
                tiles.append(1000 * kind + 50 * flags + pattern)
            elif ch in ANIMATED:
                tiles.append(3000 + 50 * ANIMATED[ch])
            elif ch in PLAIN:
                tiles.append(5000 + PLAIN[ch])
            else:
                raise ValueError("unknown lower map character %r at %d,%d" % (ch, x, y))
    return tiles


def upper_tiles(grid):
    tiles = []
    for y, row in enumerate(grid):
        for x, ch in enumerate(row):
            if ch not in UPPER:
                raise ValueError("unknown upper map character %r at %d,%d" % (ch, x, y))
            tiles.append(10000 + UPPER[ch])
    return tiles


# ---------------------------------------------------------------- tile set tables
# Tile class indices: 0..2 water, 3..5 animated, 6..17 auto-tiles, 18.. plain lower tiles.
BLOCK, OPEN, ABOVE, COUNTER = 0x00, 0x0F, 0x1F, 0x40
T_GRASS, T_FOREST, T_MOUNTAIN, T_SHALLOWS, T_DEEP, T_SAND, T_CAVE, T_TOWN, T_BUSH, T_LAVA, T_MARSH = range(1, 12)


def chipset_tables():
    lower = [OPEN] * 162
    terrain = [T_GRASS] * 162
    for k in range(3):
        lower[k] = BLOCK
        terrain[k] = T_DEEP if k == 2 else T_SHALLOWS
    lower[3], terrain[3] = BLOCK, T_LAVA       # lava
    lower[4], terrain[4] = OPEN, T_CAVE        # spring
    lower[5], terrain[5] = BLOCK, T_MOUNTAIN   # waterfall
    auto_terrain = [T_GRASS, T_SAND, T_BUSH, T_FOREST, T_MOUNTAIN, T_GRASS, T_TOWN, T_MARSH, T_CAVE, T_CAVE, T_TOWN, T_TOWN]
    for a in range(12):
        terrain[6 + a] = auto_terrain[a]
    lower[6 + 4] = BLOCK  # mountains
    lower[6 + 9] = BLOCK  # cave rock
    plain_block = [10, 15, 16, 18, 19, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 38, 40, 41]
    for t in plain_block:
        lower[18 + t] = BLOCK
    lower[18 + 11] = 0x02 | 0x04  # bridge across: left and right only
    lower[18 + 12] = 0x01 | 0x08  # bridge along: up and down only
    for t in (5, 13, 14, 15, 16, 17, 42, 43):
        terrain[18 + t] = T_CAVE
    for t in (6, 7, 8, 9, 11, 12, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41):
        terrain[18 + t] = T_TOWN
    terrain[18 + 4] = T_SAND
    upper = [OPEN] * 144
    upper[0] = ABOVE
    for u in range(1, 37):
        upper[u] = BLOCK
    for u in (1, 3, 16, 30, 34):  # crowns, lamp tops, statue heads, lily pads: above characters
        upper[u] = ABOVE
    upper[36] = ABOVE  # flower tuft: walk through
    upper[24] = BLOCK | COUNTER
    return terrain, lower, upper
