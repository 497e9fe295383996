#!/usr/bin/env python3
"""Writes the demo game's data sources (JSON for `tassel-lcf build`) into games/demo/data.

    tools/demo-data/make_demo_data.py [OUTDIR]

The JSON files are kept in the repository; run this after changing the maps, events or
database here, and commit both."""
import json
import os
import sys

import database
import maps
from script import Script, PARTY, MOVE_UP, MOVE_RIGHT, MOVE_DOWN, MOVE_LEFT

FACES = "Faces"
# Faces: 0..7 the heroes' sheet, 8..15 the townsfolk's.
FACE_ELDER, FACE_WOMAN, FACE_BOY, FACE_MERCHANT, FACE_INNKEEPER, FACE_FARMER, FACE_GIRL, FACE_SAILOR = range(8, 16)
FACE_GUARD = 4
FACE_ROWAN, FACE_ILSE = 0, 1
UP, RIGHT, DOWN, LEFT = 0, 1, 2, 3
# Page triggers.
ACTION, TOUCH, AUTORUN, PARALLEL = 0, 1, 3, 4
# Movement types: a fixed spot, random steps, a route of its own.
FIXED, RANDOM, CUSTOM = 0, 1, 6
# Switches (database.SWITCHES).
(SW_TOWN_CHEST, SW_ELDER, SW_CAVE_CHEST, SW_GOLEM, SW_DOOR_OPEN, SW_OPENING, SW_CRYSTAL_WEST, SW_CRYSTAL_EAST,
 SW_CRYSTAL_HALL, SW_ENDING) = range(1, 11)
RAIN = 1
# Teleport directions: 0 keep, 1 up, 2 right, 3 down, 4 left.
T_UP, T_DOWN = 1, 3


def page(script=None, charset="", index=0, direction=DOWN, trigger=0, layer=1, move=0, frequency=3, speed=3,
         animation=0, condition=None, pattern=1, transparent=0, route=()):
    return {
        "Condition": condition or {"Flags": 0},
        "CharsetName": charset, "CharsetIndex": index, "Direction": direction, "Pattern": pattern,
        "Transparent": transparent,
        "MoveType": move, "MoveFrequency": frequency, "Trigger": trigger, "Layer": layer, "NoOverlap": 0,
        "AnimationType": animation, "MoveSpeed": speed, "MoveRoute": {"Commands": [{"code": c} for c in route]},
        "Script": script if script is not None else Script().done(),
    }


def switch_on(number):
    return {"Flags": 1, "SwitchA": number}


def events(entries):
    out = []
    for ident, (name, x, y, pages) in enumerate(entries, start=1):
        out.append({"id": ident, "Name": name, "X": x, "Y": y,
                    "Pages": [dict(p, id=n) for n, p in enumerate(pages, start=1)]})
    return out


def door(name, x, y, to_map, tx, ty, direction, sound="Door"):
    s = Script()
    if sound:
        s.sound(sound)
    return (name, x, y, [page(s.teleport(to_map, tx, ty, direction).done(), trigger=1, layer=0)])


# A tile graphic is named by its upper tile number (0..143), not by its tile ID.
def sign(name, x, y, lines, tile=9):
    return (name, x, y, [page(Script().no_face().message(*lines).done(), index=tile, layer=1)])


def save_crystal(x, y):
    s = Script().no_face().message("A lantern crystal hums softly.", "Its light will remember your journey.")
    s.save_menu()
    return ("Crystal", x, y, [page(s.done(), charset="Vehicles", index=5, animation=1)])


# ---------------------------------------------------------------- map events
def opening():
    """The new game's first scene: the lanterns go out, the elder calls the hero, who is named."""
    s = (Script().tint(60, 60, 90, 100, 0, wait=False).show_picture(1, "Moon", 270, 30)
         .no_face().message("Night falls on Willowmere, the village of",
                            "lanterns... and one by one, they go dark.")
         .move_picture(1, 270, 50, magnify=120, tenths=20)
         .face(FACES, FACE_ELDER).message("Lanternbearer! Every flame in the",
                                          "village has gone out. The light of",
                                          "Glimmer Cave must have failed.")
         .face(FACES, FACE_ROWAN, right=1).message("Then I will go and rekindle it.")
         .face(FACES, FACE_ELDER).message("Brave child. Remind an old man of",
                                          "your name?")
         .name_input(1)
         .face(FACES, FACE_ROWAN, right=1).message("I am \\N[1]. I will bring the light", "back to Willowmere.")
         .face(FACES, FACE_ELDER).message("Then come and see me by my house,",
                                          "\\N[1]: northwest of the square.")
         .erase_picture(1).tint(100, 100, 100, 100, 10)
         # The story's party: the hero alone, until Ilse joins at the elder's (the
         # database's four heroes are the battle test's party).
         .join(2, leave=True).join(3, leave=True).join(4, leave=True).switch(SW_OPENING))
    return s.done()


def town_events(spots):
    ex, ey = spots["elder_door"]
    elder1 = (Script().face(FACES, FACE_ELDER).message("Take this key and some coin for the",
                                                       "road. Glimmer Cave lies north,",
                                                       "over the lake.")
              .item(12).gold(100).switch(SW_ELDER).sound("ItemUsed").no_face()
              .message("Received the Cave Key and 100 G!")
              .face(FACES, FACE_ILSE).message("Wait! I'm coming too. The stars", "will guide us in the dark.")
              .join(2).sound("ItemUsed").no_face().message("Ilse joined the party!").done())
    elder2 = Script().face(FACES, FACE_ELDER).message("The golem guards the cave's heart.",
                                                      "Rest at the inn before you go.").done()
    woman = (Script().face(FACES, FACE_WOMAN).message("Have you seen the canal at dusk?", "The lamps shine twice.")
             .choices(["It's lovely.", "Not yet."]).case(0, "It's lovely.")
             .message("Isn't it? I never tire of it.").case(1, "Not yet.")
             .message("Then stay until evening!").end_choices().done())
    boy = Script().face(FACES, FACE_BOY).message("I found a chest by the tall grass!", "Race you there!").done()
    merchant = Script().face(FACES, FACE_MERCHANT).message("Step right up!").shop([1, 2, 3, 8, 9, 10, 11]).done()
    inn = Script().face(FACES, FACE_INNKEEPER).message("A warm bed by the hearth?").inn(10).done()
    guard = Script().face(FACES, FACE_GUARD).message("Slimes and bats roam the fields.",
                                                    "Keep to the road and you'll be fine.").done()
    chest = (Script().sound("Chest").no_face().message("Inside the chest: two Potions!").item(1, 2).switch(1)
             .done())
    locked = Script().no_face().message("The door is locked.").done()
    # The old well at the plaza: dusk, rain and the moon rising, a flash of lightning
    # with its thunder, the moonlight over the party, then the evening clears again.
    well = (Script().no_face().message("You toss a coin into the old well.", "Clouds gather over Willowmere...")
            .tint(70, 70, 110, 90, 20).weather(1, 1)
            .show_picture(1, "Moon", 160, -30, magnify=60)
            .move_picture(1, 250, 60, magnify=100, tenths=30)
            .flash(31, 31, 31, 28, 4, wait=False).shake(5, 8, 6)
            .animation(4, PARTY).message("Moonlight glimmers through the rain.")
            .erase_picture(1).weather(0, 0).tint(100, 100, 100, 100, 20).done())
    return events([
        sign("Sign", 13, 21, ["WILLOWMERE", "The village of lanterns."]),
        ("Elder", 3, 5, [page(elder1, charset="Townsfolk", index=0),
                         page(elder2, charset="Townsfolk", index=0, condition=switch_on(2))]),
        ("Lina", 24, 10, [page(woman, charset="Townsfolk", index=1, move=CUSTOM, frequency=2,
                               route=[MOVE_RIGHT, MOVE_RIGHT, MOVE_LEFT, MOVE_LEFT])]),
        ("Pip", 19, 15, [page(boy, charset="Townsfolk", index=2, move=CUSTOM, frequency=5, speed=4,
                              route=[MOVE_DOWN, MOVE_DOWN, MOVE_UP, MOVE_UP])]),
        ("Merchant", 21, 5, [page(merchant, charset="Townsfolk", index=3)]),
        ("Innkeeper", 7, 18, [page(inn, charset="Townsfolk", index=4)]),
        ("Guard", 16, 21, [page(guard, charset="Heroes", index=4, direction=LEFT)]),
        ("Chest", 28, 14, [page(chest, charset="Vehicles", index=3, direction=UP, animation=2),
                           page(None, charset="Vehicles", index=3, direction=DOWN, animation=2,
                                condition=switch_on(1))]),
        door("Elder's door", ex, ey, 4, 9, 11, T_UP),
        gate("South gate", 14, 23),
        gate("South gate", 15, 23),
        ("Shop door", spots["shop_door"][0], spots["shop_door"][1], [page(locked, layer=1)]),
        ("Inn door", spots["inn_door"][0], spots["inn_door"][1], [page(locked, layer=1)]),
        ("Home door", spots["home_door"][0], spots["home_door"][1], [page(locked, layer=1)]),
        save_crystal(17, 9),
        ("Well", 14, 8, [page(well, layer=1)]),
        ("Opening", 0, 0, [page(opening(), trigger=AUTORUN, layer=0),
                           page(None, layer=0, condition=switch_on(SW_OPENING))]),
    ])


def gate(name, x, y):
    """The way out to the fields, where it rains."""
    return (name, x, y, [page(Script().weather(RAIN, 1).teleport(2, 9, 29, T_DOWN).done(), trigger=TOUCH, layer=0)])


def house_events():
    girl = Script().face(FACES, FACE_GIRL).message("Grandpa says the cave once glowed",
                                                   "all night long.",
                                                   "Will you bring the light back?").done()
    charts = Script().no_face().message("Old star charts, drawn by lamplight.").done()
    return events([
        door("Out", 9, 12, 1, 4, 5, T_DOWN),
        door("Out", 10, 12, 1, 4, 5, T_DOWN),
        ("Granddaughter", 12, 7, [page(girl, charset="Townsfolk", index=6, move=1, frequency=3)]),
        ("Charts", 4, 3, [page(charts, layer=0)]),
    ])


def field_events(spots):
    tx, ty = spots["town"]
    cx, cy = spots["cave"]
    sailor = Script().face(FACES, FACE_SAILOR).message("The flood took the bridge north.",
                                                       "Take the boat at the lake, or my",
                                                       "ship from the end of the pier.").done()
    home = Script().weather(0, 0).teleport(1, 14, 22, T_UP).done()
    cave_mouth = (Script().if_item(12).sound("Door").no_face().message("The Cave Key turns in the old lock.")
                  .weather(0, 0).teleport(3, 15, 21, T_UP).else_().no_face().message("An iron gate bars the cave.",
                                                                        "The elder of Willowmere keeps its key.")
                  .end_if().done())
    return events([
        ("Willowmere", tx, ty, [page(home, trigger=TOUCH, layer=0)]),
        ("Glimmer Cave", cx, cy, [page(cave_mouth, trigger=TOUCH, layer=0)]),
        sign("Signpost", 10, 25, ["North: Glimmer Cave, over the lake.", "East: the harbour."], tile=35),
        sign("Signpost", 18, 9, ["Glimmer Cave ahead.", "Beware the golem!"], tile=35),
        ("Sailor", 33, 21, [page(sailor, charset="Townsfolk", index=7, direction=LEFT)]),
    ])


def cave_events():
    spring = (Script().no_face().flash(12, 31, 20, 20, 8).recover_all().sound("Heal")
              .message("The spring's light washes over the party.", "HP and SP restored!").done())
    chest = (Script().sound("Chest").no_face().message("Inside the chest: an Ether and 150 G!").item(2).gold(150)
             .switch(3).done())
    door_script = Script().no_face().message("A heavy door without a lock.",
                                             "Three dark crystals stand in the cave...").done()

    def crystal(name, x, y, switch):
        lit = Script().sound("Heal").no_face().message("The crystal lights up!").switch(switch).done()
        return (name, x, y, [page(lit, charset="Vehicles", index=5, transparent=1),
                             page(None, charset="Vehicles", index=5, animation=1, condition=switch_on(switch))])

    # Watches the three crystals; when all are lit, the sealed door opens.
    seal = (Script().if_switch(SW_CRYSTAL_WEST).if_switch(SW_CRYSTAL_EAST).if_switch(SW_CRYSTAL_HALL)
            .shake(4, 5, 8).sound("Door").no_face().message("Somewhere, a heavy door grinds open.")
            .switch(SW_DOOR_OPEN).end_if().end_if().end_if().done())
    golem = (Script().no_face().message("The great crystal stirs...").shake(6, 6, 10).flash(31, 31, 31, 24, 6)
             .battle(5, escape=0).switch(SW_GOLEM).music("Glimmer").no_face()
             .message("The golem crumbles. Warm light fills the cave.", "Willowmere's lanterns will burn again.")
             .teleport(1, 14, 10, T_DOWN).switch(SW_ENDING).call_common(3).done())
    return events([
        ("Stairs up", 15, 22, [page(Script().weather(RAIN, 1).teleport(2, 16, 7, T_DOWN).done(), trigger=TOUCH,
                                    layer=0)]),
        ("Spring", 7, 11, [page(spring, trigger=1, layer=0)]),
        ("Spring", 8, 11, [page(spring, trigger=1, layer=0)]),
        ("Chest", 26, 12, [page(chest, charset="Vehicles", index=3, direction=UP, animation=2),
                           page(None, charset="Vehicles", index=3, direction=DOWN, animation=2,
                                condition=switch_on(3))]),
        ("Sealed door", 15, 7, [page(door_script, charset="Vehicles", index=4, direction=UP, animation=2),
                                page(None, condition=switch_on(SW_DOOR_OPEN), layer=0)]),
        crystal("West crystal", 10, 9, SW_CRYSTAL_WEST),
        crystal("East crystal", 19, 9, SW_CRYSTAL_EAST),
        crystal("Hall crystal", 13, 18, SW_CRYSTAL_HALL),
        ("Seal", 0, 0, [page(seal, trigger=PARALLEL, layer=0), page(None, layer=0, condition=switch_on(SW_DOOR_OPEN))]),
        ("Golem crystal", 15, 3, [page(golem, charset="Vehicles", index=5, animation=1),
                                  page(None, condition=switch_on(4), layer=0)]),
    ])


# ---------------------------------------------------------------- files
def map_document(lower, upper, event_list, panorama=None):
    low, up = maps.layers(lower, upper)
    data = {"ChipSetID": 1, "Width": lower.width, "Height": lower.height, "Wrapping": 0}
    if panorama:
        data.update({"PanoramaUsed": 1, "PanoramaName": panorama, "PanoramaLoopX": 1, "PanoramaLoopY": 1,
                     "PanoramaAutoX": 1, "PanoramaSpeedX": 1})
    data.update({"LowerLayer": low, "UpperLayer": up, "Events": event_list, "SaveCount": 1})
    return {"signature": "LcfMapUnit", "encoding": "CP1252", "data": data}


def music(name):
    return {"Name": name, "FadeTime": 0, "Volume": 100, "Tempo": 100, "Balance": 50}


def tree_document(spots):
    def node(ident, name, parent, depth, kind, music_type=0, music_name="(OFF)", backdrop_type=0, backdrop="",
             encounters=(), steps=25, permissions=1):
        n = {"id": ident, "Name": name, "Parent": parent, "Depth": depth, "NodeKind": kind,
             "MusicType": music_type, "Music": music(music_name), "BackdropType": backdrop_type}
        if backdrop:
            n["BackdropName"] = backdrop
        n.update({"Teleport": permissions, "Escape": permissions, "Save": permissions,
                  "Encounters": [{"id": i, "TroopID": t} for i, t in enumerate(encounters, start=1)],
                  "EncounterSteps": steps, "AreaRect": [0, 0, 0, 0]})
        return n

    f = spots
    return {"signature": "LcfMapTree", "encoding": "CP1252", "data": {
        "Maps": [
            node(0, "Lantern Vale", 0, 0, 0),
            node(1, "Willowmere", 0, 1, 1, 2, "Willowmere", 2, "Meadow"),
            node(2, "Vale Fields", 0, 1, 1, 2, "OpenRoad", 1, "", encounters=(1, 2, 3), steps=28),
            node(3, "Glimmer Cave", 0, 1, 1, 2, "Glimmer", 2, "Cave", encounters=(1, 2), steps=22),
            node(4, "Elder's House", 1, 2, 1, 1, permissions=0),
        ],
        "TreeOrder": [0, 1, 4, 2, 3],
        "ActiveNode": 1,
        "StartPositions": {"PartyMap": 1, "PartyX": 14, "PartyY": 10,
                           "BoatMap": 2, "BoatX": f["boat"][0], "BoatY": f["boat"][1],
                           "ShipMap": 2, "ShipX": f["ship"][0], "ShipY": f["ship"][1],
                           "AirshipMap": 2, "AirshipX": f["airship"][0], "AirshipY": f["airship"][1]},
    }}


def to_json(value, level=0, row=0):
    """JSON for people: short things on one line, tile layers one map row per line."""
    pad, inner = " " * level, " " * (level + 1)
    flat = json.dumps(value, ensure_ascii=False)
    if isinstance(value, list) and value and all(isinstance(v, int) for v in value):
        per_line = row or 24
        if len(value) <= per_line and not row:
            return flat
        lines = [", ".join(str(v) for v in value[i:i + per_line]) for i in range(0, len(value), per_line)]
        return "[\n" + ",\n".join(inner + line for line in lines) + "\n" + pad + "]"
    if len(flat) <= 110 or not isinstance(value, (list, dict)):
        return flat
    if isinstance(value, list):
        return "[\n" + ",\n".join(inner + to_json(v, level + 1) for v in value) + "\n" + pad + "]"
    width = value.get("Width", 0) if isinstance(value, dict) else 0
    parts = []
    for key, v in value.items():
        parts.append(inner + json.dumps(key) + ": " + to_json(v, level + 1, width if key.endswith("Layer") else 0))
    return "{\n" + ",\n".join(parts) + "\n" + pad + "}"


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "games", "demo", "data")
    os.makedirs(out, exist_ok=True)
    built = maps.build_all()
    t_low, t_up, t_spots = built["town"]
    f_low, f_up, f_spots = built["fields"]
    h_low, h_up, _ = built["house"]
    c_low, c_up, _ = built["cave"]
    documents = {
        "Tassel.ldb.json": database.document(),
        "Tassel.lmt.json": tree_document(f_spots),
        "Map0001.lmu.json": map_document(t_low, t_up, town_events(t_spots)),
        "Map0002.lmu.json": map_document(f_low, f_up, field_events(f_spots)),
        "Map0003.lmu.json": map_document(c_low, c_up, cave_events(), panorama="Starlight"),
        "Map0004.lmu.json": map_document(h_low, h_up, house_events()),
    }
    for name, doc in documents.items():
        with open(os.path.join(out, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(to_json(doc) + "\n")


if __name__ == "__main__":
    main()
