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
from script import Script, PARTY

FACES = "Faces"
# Faces: 0..7 the heroes' sheet, 8..15 the townsfolk's.
FACE_ELDER, FACE_WOMAN, FACE_BOY, FACE_MERCHANT, FACE_INNKEEPER, FACE_FARMER, FACE_GIRL, FACE_SAILOR = range(8, 16)
FACE_GUARD = 4
UP, RIGHT, DOWN, LEFT = 0, 1, 2, 3
# Teleport directions: 0 keep, 1 up, 2 right, 3 down, 4 left.
T_UP, T_DOWN = 1, 3


def page(script=None, charset="", index=0, direction=DOWN, trigger=0, layer=1, move=0, frequency=3, speed=3,
         animation=0, condition=None, pattern=1):
    return {
        "Condition": condition or {"Flags": 0},
        "CharsetName": charset, "CharsetIndex": index, "Direction": direction, "Pattern": pattern, "Transparent": 0,
        "MoveType": move, "MoveFrequency": frequency, "Trigger": trigger, "Layer": layer, "NoOverlap": 0,
        "AnimationType": animation, "MoveSpeed": speed, "MoveRoute": {"Commands": []},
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
def town_events(spots):
    ex, ey = spots["elder_door"]
    elder1 = (Script().face(FACES, FACE_ELDER).message("Ah, the lanternbearers! Welcome to Willowmere.",
                                                       "The light in Glimmer Cave has gone dark.",
                                                       "Take this key. The cave lies north, past the lake.")
              .item(12).switch(2).sound("ItemUsed").no_face().message("Received the Cave Key!").done())
    elder2 = Script().face(FACES, FACE_ELDER).message("The golem guards the heart of the cave.",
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
        ("Lina", 11, 9, [page(woman, charset="Townsfolk", index=1, move=1, frequency=2)]),
        ("Pip", 21, 9, [page(boy, charset="Townsfolk", index=2, move=1, frequency=5, speed=4)]),
        ("Merchant", 21, 5, [page(merchant, charset="Townsfolk", index=3)]),
        ("Innkeeper", 7, 18, [page(inn, charset="Townsfolk", index=4)]),
        ("Guard", 16, 21, [page(guard, charset="Heroes", index=4, direction=LEFT)]),
        ("Chest", 28, 14, [page(chest, charset="Vehicles", index=3, direction=UP, animation=2),
                           page(None, charset="Vehicles", index=3, direction=DOWN, animation=2,
                                condition=switch_on(1))]),
        door("Elder's door", ex, ey, 4, 9, 11, T_UP),
        door("South gate", 14, 23, 2, 9, 29, T_DOWN, sound=None),
        door("South gate", 15, 23, 2, 9, 29, T_DOWN, sound=None),
        ("Shop door", spots["shop_door"][0], spots["shop_door"][1], [page(locked, layer=1)]),
        ("Inn door", spots["inn_door"][0], spots["inn_door"][1], [page(locked, layer=1)]),
        ("Home door", spots["home_door"][0], spots["home_door"][1], [page(locked, layer=1)]),
        save_crystal(17, 9),
        ("Well", 14, 8, [page(well, layer=1)]),
    ])


def house_events():
    girl = Script().face(FACES, FACE_GIRL).message("Grandpa says the cave used to glow all night.",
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
    sailor = Script().face(FACES, FACE_SAILOR).message("The ship at the pier is yours, lanternbearers.",
                                                       "Step aboard from the planks.").done()
    return events([
        door("Willowmere", tx, ty, 1, 14, 22, T_UP, sound=None),
        door("Glimmer Cave", cx, cy, 3, 15, 21, T_UP, sound=None),
        sign("Signpost", 10, 25, ["North: Glimmer Cave.", "East: the harbour."], tile=35),
        sign("Signpost", 18, 9, ["Glimmer Cave ahead.", "Beware the golem!"], tile=35),
        ("Sailor", 33, 21, [page(sailor, charset="Townsfolk", index=7, direction=LEFT)]),
    ])


def cave_events():
    spring = (Script().no_face().flash(12, 31, 20, 20, 8).recover_all().sound("Heal")
              .message("The spring's light washes over the party.", "HP and SP restored!").done())
    chest = (Script().sound("Chest").no_face().message("Inside the chest: an Ether and 150 G!").item(2).gold(150)
             .switch(3).done())
    door_script = (Script().if_item(12).sound("Door").no_face().message("The Cave Key turns in the lock.").switch(5)
                   .else_().no_face().message("A heavy door. It is locked.").end_if().done())
    golem = (Script().no_face().message("The great crystal stirs...").shake(6, 6, 10).flash(31, 31, 31, 24, 6)
             .battle(5, escape=0).switch(4).music("Glimmer").no_face()
             .message("The golem crumbles. Warm light fills the cave.", "Willowmere's lanterns will burn again.")
             .done())
    return events([
        door("Stairs up", 15, 22, 2, 16, 7, T_DOWN, sound=None),
        ("Spring", 7, 11, [page(spring, trigger=1, layer=0)]),
        ("Spring", 8, 11, [page(spring, trigger=1, layer=0)]),
        ("Chest", 26, 12, [page(chest, charset="Vehicles", index=3, direction=UP, animation=2),
                           page(None, charset="Vehicles", index=3, direction=DOWN, animation=2,
                                condition=switch_on(3))]),
        ("Locked door", 15, 7, [page(door_script, charset="Vehicles", index=4, direction=UP, animation=2),
                                page(None, condition=switch_on(5), layer=0)]),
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
            node(3, "Glimmer Cave", 0, 1, 1, 2, "Glimmer", 2, "Cave", encounters=(2, 4), steps=22),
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
