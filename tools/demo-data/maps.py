"""The demo's maps: terrain drawn as text (one character per cell, see tiles.py), then
houses, trees and objects stamped on, then the events."""
import math

from tiles import lower_tiles, upper_tiles


class Grid:
    def __init__(self, width, height, fill):
        self.width, self.height = width, height
        self.cells = [[fill] * width for _ in range(height)]

    def set(self, x, y, ch):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.cells[y][x] = ch

    def get(self, x, y):
        return self.cells[y][x]

    def rect(self, x, y, w, h, ch):
        for j in range(y, y + h):
            for i in range(x, x + w):
                self.set(i, j, ch)

    def text(self, x, y, rows):
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch != "?":
                    self.set(x + i, y + j, ch)

    def blob(self, cx, cy, rx, ry, ch, wobble=0.0, seed=0, only=None):
        for j in range(int(cy - ry) - 2, int(cy + ry) + 3):
            for i in range(int(cx - rx) - 2, int(cx + rx) + 3):
                a = math.atan2(j - cy, i - cx)
                r = 1 + wobble * math.sin(3 * a + seed) * 0.6 + wobble * math.sin(5 * a + 2 * seed) * 0.4
                u, v = (i - cx) / rx, (j - cy) / ry
                if u * u + v * v <= r * r and (only is None or (0 <= i < self.width and 0 <= j < self.height and self.cells[j][i] in only)):
                    self.set(i, j, ch)

    def rows(self):
        return ["".join(row) for row in self.cells]


def house(lower, x, y, width, roof="red", door=None, windows=True, shop=False):
    """A house of three rows: roof, eaves, wall. Returns the door cell."""
    left, mid, right = ("q", "e", "t") if roof == "red" else ("a", "n", "y")
    eleft, emid, eright = ("Q", "E", "T") if roof == "red" else ("A", "N", "G")
    lower.text(x, y, [left + mid * (width - 2) + right, eleft + emid * (width - 2) + eright])
    door = width // 2 if door is None else door
    wall = []
    for i in range(width):
        if i == door:
            wall.append("D")
        elif shop and i == door + 1:
            wall.append("$")
        elif windows and i in (1, width - 2):
            wall.append("Y" if roof == "red" else "Z")
        else:
            wall.append("P" if roof == "red" else "H")
    lower.text(x, y + 2, ["".join(wall)])
    return x + door, y + 2


def tree(upper, x, y, pine=False):
    upper.set(x, y - 1, "A" if pine else "T")
    upper.set(x, y, "V" if pine else "Y")


# ---------------------------------------------------------------- the town
def town():
    w, h = 30, 24
    lower, upper = Grid(w, h, "."), Grid(w, h, ".")
    # Paths and the plaza.
    lower.rect(4, 6, 18, 1, "p")
    lower.rect(14, 6, 2, 18, "p")
    lower.rect(5, 19, 20, 1, "p")
    lower.rect(10, 7, 9, 4, "c")
    lower.set(14, 8, "U")
    # The canal with its bridge.
    lower.rect(0, 12, w, 2, "=")
    lower.rect(14, 12, 2, 2, "I")
    # Flower beds and a patch of tall grass by the water.
    lower.rect(2, 8, 3, 2, "f")
    lower.rect(24, 8, 3, 2, "f")
    lower.blob(26, 16, 2.5, 1.5, "b")
    elder_door = house(lower, 2, 2, 5, "red")
    shop_door = house(lower, 18, 2, 5, "blue", door=1, shop=True)
    inn_door = house(lower, 2, 15, 6, "red", door=3)
    home_door = house(lower, 21, 15, 5, "blue")
    for (dx, dy) in (inn_door, home_door):
        lower.rect(dx, dy + 1, 1, 19 - dy - 1, "p")
    lower.rect(elder_door[0], 5, 1, 1, "p")
    lower.rect(shop_door[0], 5, 1, 1, "p")
    # Trees around the edge, lamps by the plaza, clutter by the houses.
    for x in range(0, w, 2):
        if not 12 <= x <= 17:
            tree(upper, x, 1)
        if not 12 <= x <= 17:
            tree(upper, x + (1 if x % 4 else 0), 23)
    for y in (4, 9, 17, 21):
        tree(upper, 0, y)
        tree(upper, w - 1, y)
    for (x, y) in ((9, 7), (19, 7), (9, 10), (19, 10)):
        upper.set(x, y - 1, "J")
        upper.set(x, y, "j")
    upper.text(8, 15, ["o", "o"])
    upper.text(27, 3, ["x", "o"])
    upper.set(7, 4, "p")
    upper.set(1, 4, "f")
    upper.set(17, 4, "f")
    upper.text(2, 7, ["---"])
    upper.text(24, 7, ["---"])
    for x in range(0, 14):
        upper.set(x, 11, "-") if x % 5 else upper.set(x, 11, "i")
    for x in range(16, w):
        upper.set(x, 11, "-") if x % 5 else upper.set(x, 11, "i")
    upper.set(12, 15, "S")
    upper.set(12, 16, "P")
    upper.set(4, 11, "v")
    upper.set(25, 11, "v")
    upper.set(10, 13, "L")
    upper.set(3, 12, "L")
    return lower, upper, {"elder_door": elder_door, "shop_door": shop_door, "inn_door": inn_door, "home_door": home_door}


# ---------------------------------------------------------------- the elder's house
def house_inside():
    w, h = 20, 15
    lower, upper = Grid(w, h, " "), Grid(w, h, ".")
    lower.rect(3, 1, 14, 1, "H")
    lower.text(3, 2, ["HZHH%HHHHZHHHH"])
    lower.rect(3, 3, 14, 9, "k")
    lower.rect(7, 5, 6, 5, "r")
    lower.rect(9, 12, 2, 1, "k")
    upper.text(4, 2, ["K", "k"])
    upper.text(5, 2, ["K", "k"])
    upper.text(15, 3, ["B", "E"])
    upper.text(4, 7, ["e"])
    upper.text(5, 7, ["h"])
    upper.text(3, 7, ["h"])
    upper.set(16, 10, "p")
    upper.set(3, 10, "o")
    upper.set(16, 6, "f")
    return lower, upper


# ---------------------------------------------------------------- the fields
def fields():
    w, h = 50, 40
    lower, upper = Grid(w, h, "."), Grid(w, h, ".")
    # The sea to the east and south, a beach along it.
    for y in range(h):
        for x in range(w):
            coast = 36 + 3 * math.sin(y * 0.35) + 2 * math.sin(y * 0.9 + 1)
            south = 33 + 2 * math.sin(x * 0.3)
            if x > coast or y > south:
                lower.set(x, y, "W")
            elif x > coast - 2 or y > south - 2:
                lower.set(x, y, "s")
    # Mountains to the north with the cave mouth, forests, a lake and its river.
    lower.blob(16, 3, 14, 4, "M", wobble=0.15, seed=1)
    lower.blob(33, 4, 6, 3, "M", wobble=0.2, seed=2)
    lower.blob(8, 20, 5, 4, "F", wobble=0.2, seed=3)
    lower.blob(27, 13, 4, 3, "F", wobble=0.25, seed=4)
    lower.blob(22, 27, 5, 2.5, "F", wobble=0.2, seed=5)
    lower.blob(14, 13, 5, 3.5, "~", wobble=0.15, seed=6)
    for x in range(18, 40):
        y = int(14 + 3 * math.sin(x * 0.25))
        for t in (y, y + 1):
            if lower.get(x, t) not in "W":
                lower.set(x, t, "~")
    lower.blob(30, 23, 3, 2, "m", wobble=0.3, seed=7)
    lower.blob(6, 30, 4, 2.5, "b", wobble=0.3, seed=8)
    lower.blob(20, 20, 3, 2, "f", wobble=0.3, seed=9)
    # Roads: town to the lake's boat landing, the north shore's landing to the cave, and
    # to the harbour. The old road over the river lost its bridge: the river is crossed
    # by boat.
    road = [(9, 27), (9, 24), (12, 24), (12, 20), (17, 20), (17, 17), (22, 17), (22, 8), (16, 8), (16, 7)]
    for (ax, ay), (bx, by) in zip(road, road[1:]):
        for x in range(min(ax, bx), max(ax, bx) + 1):
            for y in range(min(ay, by), max(ay, by) + 1):
                if lower.get(x, y) != "~":
                    lower.set(x, y, "p")
    # The lake runs out west to the edge of the map, so that the north is reached by water.
    lower.rect(0, 12, 11, 2, "~")
    lower.rect(14, 17, 1, 3, "p")
    lower.rect(14, 8, 1, 2, "p")
    lower.rect(14, 8, 3, 1, "p")
    for x in range(23, 34):
        if lower.get(x, 22) not in "~W":
            lower.set(x, 22, "p")
    lower.rect(22, 17, 1, 6, "p")
    # The cave mouth in the mountains' south face, the town and a harbour.
    lower.set(16, 6, "@")
    lower.text(8, 27, ["qet", "PDP"])
    # The pier runs from the end of the road over the beach and well out into the sea,
    # where the ship waits at its end.
    lower.rect(34, 22, 11, 1, "&")
    # Trees and rocks.
    for (x, y) in ((4, 10), (6, 12), (3, 15), (25, 30), (28, 29), (31, 10), (5, 25), (12, 31), (34, 26)):
        tree(upper, x, y, pine=(x + y) % 2 == 0)
    for (x, y) in ((19, 24), (26, 8), (11, 17), (29, 18)):
        upper.set(x, y, "r")
    upper.set(15, 16, "L")
    upper.set(13, 11, "L")
    return lower, upper, {"town": (9, 28), "cave": (16, 6), "boat": (14, 16), "ship": (45, 22), "airship": (12, 26)}


# ---------------------------------------------------------------- the cave
def cave():
    w, h = 30, 24
    lower, upper = Grid(w, h, " "), Grid(w, h, ".")
    # Chambers joined by passages.
    lower.rect(11, 17, 8, 6, "_")    # entrance hall
    lower.rect(13, 12, 4, 5, "_")    # passage north
    lower.rect(4, 8, 11, 7, "_")     # west chamber (spring)
    lower.rect(17, 8, 10, 8, "_")    # east chamber (lava)
    lower.rect(9, 2, 12, 6, "_")     # the golem's hall
    lower.rect(15, 7, 1, 2, "_")
    # Wall faces above each chamber's top edge.
    for y in range(1, h):
        for x in range(w):
            if lower.get(x, y) == "_" and lower.get(x, y - 1) == " ":
                lower.set(x, y - 1, "X" if (x * 7 + y) % 5 == 0 else "x")
    lower.blob(22, 11, 2.5, 1.5, "L")
    lower.set(7, 11, "h")
    lower.set(8, 11, "h")
    lower.blob(17.6, 20, 1.2, 1.4, "#")
    lower.blob(6, 13, 1.6, 1.3, "#")
    lower.rect(13, 4, 4, 2, "+")
    lower.set(14, 4, "*")
    lower.set(15, 4, "*")
    lower.set(15, 22, "^")
    for (x, y) in ((12, 18), (18, 21), (5, 9), (26, 14), (10, 3), (20, 3), (25, 9)):
        upper.set(x, y, "y" if (x + y) % 2 else "m")
    upper.set(24, 14, "z")
    upper.set(11, 21, "M")
    for (x, y) in ((11, 1), (18, 1), (13, 16), (16, 16)):
        upper.set(x, y, "w")
    return lower, upper


MAPS = {}


def build_all():
    t_low, t_up, town_spots = town()
    f_low, f_up, field_spots = fields()
    h_low, h_up = house_inside()
    c_low, c_up = cave()
    return {
        "town": (t_low, t_up, town_spots),
        "fields": (f_low, f_up, field_spots),
        "house": (h_low, h_up, {}),
        "cave": (c_low, c_up, {}),
    }


def layers(lower, upper):
    return lower_tiles(lower.rows()), upper_tiles(upper.rows())
