"""The demo's database, written as the data tool's JSON: every table by its field names."""
from tiles import chipset_tables
from script import Script

NUM_STATES, NUM_ATTRIBUTES, NUM_ACTORS = 5, 5, 4


def curves(hp, sp, atk, dfn, spi, agi):
    """Each argument is (value at level 1, value at level 99); values grow smoothly."""
    values = []
    for lo, hi, cap in (hp + (9999,), sp + (999,), atk + (999,), dfn + (999,), spi + (999,), agi + (999,)):
        for level in range(1, 100):
            t = (level - 1) / 98
            values.append(min(cap, int(round(lo + (hi - lo) * (t ** 1.15)))))
    return values


def id_set(members, size):
    """One entry per ID from 1 to size: 1 for a member, 0 otherwise."""
    return [1 if i in members else 0 for i in range(1, size + 1)]


def numbered(records):
    """A list whose items are numbered from 1 in order."""
    return [dict({"id": i}, **r) for i, r in enumerate(records, start=1)]


# ---------------------------------------------------------------- actors and classes
ACTORS = [
    # name, title, character index, class, curves, equipment (weapon, shield, armour, helmet, accessory), skills
    ("Rowan", "Lamplighter", 0, 1, curves((48, 3200), (6, 220), (16, 520), (14, 480), (8, 260), (12, 380)), (4, 9, 8, 10, 0),
     [(1, 3), (6, 7)]),
    ("Ilse", "Star Reader", 1, 2, curves((30, 1900), (22, 680), (8, 260), (9, 290), (20, 620), (11, 360)), (5, 0, 8, 0, 11),
     [(1, 1), (4, 4), (8, 8)]),
    ("Mara", "Hearth Keeper", 2, 3, curves((38, 2400), (18, 560), (10, 320), (12, 380), (18, 560), (10, 330)), (6, 9, 8, 10, 0),
     [(1, 2), (3, 6), (9, 9)]),
    ("Tobin", "Wayfinder", 3, 4, curves((40, 2700), (10, 300), (13, 440), (11, 360), (10, 300), (18, 560)), (7, 0, 8, 10, 0),
     [(1, 5), (5, 10)]),
]
CLASSES = ["Warden", "Stargazer", "Cleric", "Ranger"]
COMMANDS = [("Attack", 0), ("Skill", 1), ("Defend", 3), ("Item", 4), ("Escape", 5)]


def learning(learn):
    return numbered([{"Level": level, "SkillID": skill} for level, skill in learn])


def actors():
    table = []
    for i, (name, title, index, klass, curve, equip, learn) in enumerate(ACTORS, start=1):
        table.append({
            "Name": name, "Title": title, "CharsetName": "Heroes", "CharsetIndex": index,
            "InitialLevel": 1, "FinalLevel": 50, "CanCritical": 1, "CriticalRate": 30,
            "FaceName": "Faces", "FaceIndex": index,
            "Curves": curve, "ExpBase": 30, "ExpInflation": 25, "ExpCorrection": 0,
            "InitialEquipment": list(equip), "UnarmedAnimation": 5, "ClassID": klass,
            "BattleX": 240 + 10 * i, "BattleY": 80 + 24 * i, "BattlerAnimation": i,
            "Skills": learning(learn),
            "BattleCommands": [1, 2, 3, 4, -1, -1, -1],
        })
    return numbered(table)


def classes():
    table = []
    for i, name in enumerate(CLASSES, start=1):
        actor = ACTORS[i - 1]
        table.append({
            "Name": name, "Curves": actor[4], "ExpBase": 30, "ExpInflation": 25, "BattlerAnimation": 1,
            "Skills": learning(actor[6]),
            "BattleCommands": [1, 2, 3, 4, -1, -1, 0],
        })
    return numbered(table)


# ---------------------------------------------------------------- skills
ANIM_SLASH, ANIM_FIRE, ANIM_ICE, ANIM_HEAL, ANIM_HIT = 1, 2, 3, 4, 5


def cba(actors=NUM_ACTORS):
    """Battler settings of a skill: one default entry per actor."""
    return [{"id": a} for a in range(1, actors + 1)]


# Rows of the battle weapon sheet "Weapons": the four heroes' weapons, then the arrow.
WEAPON_SWORD, WEAPON_STAFF, WEAPON_MACE, WEAPON_BOW, WEAPON_ARROW = range(5)


def weapon_cba(graphic, movement=0, after_image=0, ranged=False):
    """Battler settings of a weapon: the same for every actor."""
    r = {"WeaponDisplay": 0, "WeaponIndex": graphic, "Movement": movement, "AfterImage": after_image}
    if ranged:
        r.update({"Ranged": 1, "RangedIndex": WEAPON_ARROW, "RangedSpeed": 0})
    return [dict({"id": a}, **r) for a in range(1, NUM_ACTORS + 1)]


def skills():
    def skill(name, desc, message, sp, scope, anim, atk=0, spi=3, base=0, variance=4, hp=True, states=(),
              attrs=(), heal=False):
        r = {"Name": name, "Description": desc, "UsingMessage1": message, "Type": 0, "SpCost": sp, "Scope": scope,
             "AnimationID": anim, "PhysicalRate": atk, "MagicalRate": spi, "Variance": variance, "Power": base,
             "HitRate": 100}
        if hp:
            r["AffectHp"] = 1
        if states:
            r["States"] = id_set(set(states), NUM_STATES)
        if attrs:
            r["Attributes"] = id_set(set(attrs), NUM_ATTRIBUTES)
        r["BattlerAnimations"] = cba()
        return r

    return numbered([
        skill("Ember", "A small fire on one foe.", " casts Ember!", 4, 0, ANIM_FIRE, base=22, spi=5, attrs=[3]),
        skill("Mend", "Restores one ally's HP.", " calls on the hearth's warmth!", 4, 3, ANIM_HEAL, base=40, spi=4),
        skill("Lantern Strike", "A heavy blow lit by the lamp.", " swings the lantern blade!", 3, 0, ANIM_SLASH,
              atk=6, spi=0, base=15, attrs=[1]),
        skill("Frost", "Icy shards on every foe.", " casts Frost!", 8, 1, ANIM_ICE, base=28, spi=5, attrs=[4]),
        skill("Aimed Shot", "A careful shot at one foe.", " takes aim!", 3, 0, ANIM_HIT, atk=5, spi=0, base=10),
        skill("Purify", "Cures poison.", " purifies!", 3, 3, ANIM_HEAL, base=0, spi=0, hp=False, states=[2]),
        skill("Rally", "Heals a little and steels the party.", " rallies the party!", 6, 4, ANIM_HEAL, base=25, spi=3),
        skill("Starfall", "Falling stars on every foe.", " calls down the stars!", 14, 1, ANIM_HIT, base=60, spi=6,
              attrs=[5]),
        skill("Sanctuary", "Restores every ally's HP.", " raises a sanctuary!", 12, 4, ANIM_HEAL, base=70, spi=4),
        skill("Volley", "Arrows on every foe.", " looses a volley!", 7, 1, ANIM_HIT, atk=4, spi=0, base=12),
    ])


# ---------------------------------------------------------------- items
def items():
    everyone = set(range(1, NUM_ACTORS + 1))

    def item(name, desc, kind, price, **fields):
        return dict({"Name": name, "Description": desc, "Type": kind, "Price": price}, **fields)

    def equip(r, who):
        r["Actors"] = id_set(set(who), NUM_ACTORS)
        return r

    return numbered([
        item("Potion", "Restores 60 HP.", 6, 20, RecoverHp=60),
        item("Ether", "Restores 20 SP.", 6, 60, RecoverSp=20),
        item("Antidote", "Cures poison.", 6, 15, States=id_set({2}, NUM_STATES)),
        # The sword dashes to its target leaving after-images; the bow shoots arrows.
        equip(item("Lamp Sword", "A sword forged by lamplight.", 1, 120, AttackBonus=12, HitRate=92,
                   AnimationID=ANIM_SLASH, BattlerAnimations=weapon_cba(WEAPON_SWORD, movement=3, after_image=1)),
              [1]),
        equip(item("Oak Staff", "A staff of old oak.", 1, 80, AttackBonus=5, SpiritBonus=6, HitRate=90,
                   AnimationID=ANIM_HIT, BattlerAnimations=weapon_cba(WEAPON_STAFF, movement=1)), [2]),
        equip(item("Iron Mace", "Heavy and honest.", 1, 100, AttackBonus=10, HitRate=88, AnimationID=ANIM_HIT,
                   BattlerAnimations=weapon_cba(WEAPON_MACE, movement=2)), [3]),
        equip(item("Short Bow", "Light and quick.", 1, 110, AttackBonus=9, AgilityBonus=3, HitRate=95,
                   AnimationID=ANIM_HIT, BattlerAnimations=weapon_cba(WEAPON_BOW, ranged=True)), [4]),
        equip(item("Leather Vest", "Soft leather armour.", 3, 60, DefenseBonus=6), everyone),
        equip(item("Buckler", "A small round shield.", 2, 50, DefenseBonus=4), [1, 3]),
        equip(item("Cap", "A sturdy cap.", 4, 30, DefenseBonus=2), everyone),
        equip(item("Star Charm", "Quickens the mind.", 5, 200, SpiritBonus=5, AgilityBonus=2), everyone),
        item("Cave Key", "Opens the way in Glimmer Cave.", 0, 0),
    ])


# ---------------------------------------------------------------- monsters and troops
def monsters():
    def monster(name, graphic, hp, sp, atk, dfn, spi, agi, exp, gold, drop=0, chance=0, acts=((0, 0, 1, 50),)):
        return {
            "Name": name, "FileName": graphic, "MaxHp": hp, "MaxSp": sp, "Attack": atk, "Defense": dfn,
            "Spirit": spi, "Agility": agi, "Exp": exp, "Gold": gold, "DropItem": drop, "DropChance": chance,
            "Actions": numbered([{"Kind": kind, "Basic": basic, "SkillID": skill, "Rating": rating}
                                 for kind, basic, skill, rating in acts]),
        }

    return numbered([
        monster("Slime", "Slime", 22, 0, 11, 8, 6, 7, 4, 6, drop=1, chance=20),
        monster("Dusk Bat", "Bat", 18, 0, 13, 6, 6, 16, 5, 5, acts=((0, 0, 1, 50), (0, 1, 1, 30))),
        monster("Goblin", "Goblin", 40, 0, 18, 12, 6, 10, 9, 14, drop=3, chance=25, acts=((0, 0, 1, 50), (0, 2, 1, 25))),
        monster("Wisp", "Wisp", 34, 30, 10, 10, 18, 14, 12, 12, drop=2, chance=20,
                acts=((0, 0, 1, 40), (1, 0, 1, 50))),
        monster("Glimmer Golem", "Golem", 70, 40, 15, 10, 8, 8, 120, 300, drop=11, chance=100,
                acts=((0, 0, 1, 50), (0, 4, 1, 30), (1, 0, 1, 30))),
    ])


def troops():
    def troop(name, members, pages=()):
        t = {"Name": name, "Members": numbered([{"MonsterID": m, "X": x, "Y": y} for m, x, y in members])}
        if pages:
            t["Pages"] = numbered(pages)
        return t

    # The golem speaks when the battle starts (the party's turn 0) and cracks open at half
    # its HP, with a battle animation on it.
    # The crack happens once: it needs the switch the awakening turned on, and turns it off.
    awake = SWITCHES.index("Golem awake") + 1
    awakens = {"Trigger": {"Flags": [1 << 3, 0], "TurnA": 0, "TurnB": 0},
               "Script": Script().message("The golem's heart blazes with stolen light!").switch(awake).done()}
    cracks = {"Trigger": {"Flags": [1 | 1 << 5, 0], "SwitchA": awake, "MonsterIndex": 0, "MonsterHpMin": 0,
                          "MonsterHpMax": 50},
              "Script": Script().switch(awake, on=False).message("The golem cracks! Light spills out!")
              .battle_animation(ANIM_ICE, 0).done()}

    return numbered([
        troop("Slime x2", [(1, 90, 120), (1, 150, 130)]),
        troop("Bat and Slime", [(2, 100, 90), (1, 150, 135)]),
        troop("Goblins", [(3, 80, 120), (3, 150, 125)]),
        troop("Wisps", [(4, 90, 100), (4, 150, 110), (2, 120, 150)]),
        troop("Glimmer Golem", [(5, 120, 110)], pages=[awakens, cracks]),
    ])


# ---------------------------------------------------------------- terrain, attributes, states
def terrain():
    def ground(name, backdrop, rate=100, boat=0, ship=0, airship=1, land=1, bush=0, damage=0):
        return {"Name": name, "Damage": damage, "EncounterRate": rate, "BackdropName": backdrop,
                "BoatPass": boat, "ShipPass": ship, "AirshipPass": airship, "AirshipLand": land, "BushDepth": bush}

    return numbered([
        ground("Grass", "Meadow"),
        ground("Forest", "Forest", rate=150, land=0),
        ground("Mountain", "Meadow", rate=0, land=0),
        ground("Shallows", "Meadow", rate=0, boat=1, land=0),
        ground("Deep Sea", "Meadow", rate=0, ship=1, land=0),
        ground("Sand", "Meadow", rate=80),
        ground("Cave", "Cave", airship=0, land=0),
        ground("Town", "Meadow", rate=0),
        ground("Tall Grass", "Meadow", rate=150, bush=1),
        ground("Lava", "Cave", rate=0, airship=0, land=0, damage=10),
        ground("Marsh", "Forest", rate=120, bush=2, damage=1),
        # Not on any map: battles on it (the battle test's terrain argument) show two
        # scrolling frames, a dusk sky and drifting mist.
        dict(ground("Dusk Hills", "Meadow", rate=0), BackgroundType=1,
             Frame1Name="Dusk", Frame1LoopX=1, Frame1SpeedX=1,
             Frame2Shown=1, Frame2Name="Mist", Frame2LoopX=1, Frame2LoopY=1, Frame2SpeedX=-3, Frame2SpeedY=1),
    ])


def attributes():
    table = [("Blade", 0), ("Blunt", 0), ("Fire", 1), ("Ice", 1), ("Light", 1)]
    return numbered([{"Name": n, "Magical": k} for n, k in table])


def states():
    def state(name, persist, colour, priority, restriction, messages, **fields):
        r = {"Name": name, "Persistent": persist, "Color": colour, "Priority": priority, "Restriction": restriction}
        # In the order of the record: the turn and restriction fields, the texts, the HP changes.
        r.update({k: v for k, v in fields.items() if not k.startswith("HpChange")})
        for k, text in enumerate(messages):
            if text:
                r["Message%d" % (k + 1)] = text
        r.update({k: v for k, v in fields.items() if k.startswith("HpChange")})
        return r

    return numbered([
        state("Fallen", 1, 5, 100, 1, [" has fallen!", " is struck down!", "", "", " is revived!"]),
        state("Poison", 1, 6, 40, 0, [" is poisoned!", " is poisoned!", " is hurt by poison!", "", " recovers from poison."],
              AutoRelease=0, HpChangeBattlePercent=10, HpChangeMapSteps=4, HpChangeMap=2),
        state("Sleep", 0, 9, 60, 1, [" falls asleep!", " falls asleep!", " is asleep.", "", " wakes up!"],
              HoldTurns=1, AutoRelease=50, HitRelease=100),
        state("Confused", 0, 8, 55, 3, [" is confused!", " is confused!", " is confused.", "", " comes to."],
              HoldTurns=1, AutoRelease=40, HitRelease=50),
        state("Silence", 0, 3, 50, 0, [" is silenced!", " is silenced!", "", "", " can speak again."],
              HoldTurns=2, AutoRelease=50, RestrictMagic=1, RestrictMagicLevel=1),
    ])


def animations():
    def animation(name, row, flash, shake=0, sound_name="(OFF)", scope=0, screen_flash=None):
        frames = [{"Cells": [{"id": 1, "Cell": row * 5 + f // 2, "Zoom": 100 + (f % 2) * 10}]} for f in range(10)]
        timings = [{"Frame": 1, "Sound": snd(sound_name), "FlashScope": 1, "FlashRed": flash[0],
                    "FlashGreen": flash[1], "FlashBlue": flash[2], "FlashStrength": 24, "Shake": shake}]
        if screen_flash:
            # A flash of the whole screen and a screen shake a few frames in.
            timings.append({"Frame": 4, "Sound": snd("(OFF)"), "FlashScope": 2, "FlashRed": screen_flash[0],
                            "FlashGreen": screen_flash[1], "FlashBlue": screen_flash[2], "FlashStrength": 20,
                            "Shake": 2})
        return {"Name": name, "FileName": "Effects", "Large": 0, "Timings": numbered(timings), "Scope": scope,
                "VerticalPosition": 1, "Frames": numbered(frames)}

    return numbered([
        animation("Slash", 0, (31, 31, 31), sound_name="Slash"),
        animation("Fire", 1, (31, 16, 4), sound_name="Fire"),
        animation("Ice", 2, (16, 28, 31), sound_name="Ice", screen_flash=(20, 28, 31)),
        animation("Heal", 3, (12, 31, 16), sound_name="Heal"),
        animation("Hit", 4, (31, 28, 12), shake=1, sound_name="EnemyDamaged"),
    ])


def chipsets():
    terrain_ids, lower, upper = chipset_tables()
    return numbered([{"Name": "Countryside", "GraphicName": "Countryside", "Terrain": list(terrain_ids),
                      "LowerPassage": list(lower), "UpperPassage": list(upper),
                      "AnimationType": 0, "AnimationSpeed": 0}])


POSE_NAMES = ["Standing", "Right hand", "Left hand", "Skill", "Standing", "Hurt", "Fallen", "Guard",
              "Step forward", "Step back", "Victory", "Item"]


def battler_animations():
    """One side-view battler per hero: poses 0..11 from rows of its sheet, the rest standing."""
    table = []
    for actor in ACTORS:
        poses = []
        for p in range(32):
            pose = {"Name": POSE_NAMES[p]} if p < len(POSE_NAMES) else {}
            pose.update({"FileName": actor[0], "Row": p if p < len(POSE_NAMES) else 0, "AsAnimation": 0})
            poses.append(pose)
        weapons = [{"Name": n, "FileName": "Weapons", "Row": row}
                   for row, n in enumerate(["Sword", "Staff", "Mace", "Bow", "Arrow"])]
        table.append({"Name": actor[0], "Speed": 20, "Poses": numbered(poses),
                      "Weapons": numbered(weapons + [{}] * (32 - len(weapons)))})
    return numbered(table)


def battle():
    return {"AutoPlacement": 1, "BattleLayout": 0,
            "Commands": numbered([{"Name": n, "Type": t} for n, t in COMMANDS]),
            "DefeatCommonEvent": 1}


# ---------------------------------------------------------------- named sections
def music(name, volume=100):
    return {"Name": name, "FadeTime": 0, "Volume": volume, "Tempo": 100, "Balance": 50}


def snd(name, volume=90):
    return {"Name": name, "Volume": volume, "Tempo": 100, "Balance": 50}


def system():
    return {
        "BoatName": "Vehicles", "ShipName": "Vehicles", "AirshipName": "Vehicles",
        "BoatIndex": 0, "ShipIndex": 1, "AirshipIndex": 2,
        "TitleName": "Lantern", "GameOverName": "Fallen", "SystemName": "Midnight", "System2Name": "Battle",
        "Party": [1, 2, 3, 4],
        "MenuCommands": [1, 2, 3, 5, 7, 4],
        "TitleMusic": music("Lantern"), "BattleMusic": music("Clash"), "VictoryMusic": music("Triumph"),
        "InnMusic": music("Hearth"), "BoatMusic": music("Seaward"), "ShipMusic": music("Seaward"),
        "AirshipMusic": music("Skyward"), "GameOverMusic": music("Ashes"),
        "CursorSound": snd("Cursor"), "DecisionSound": snd("Decision"), "CancelSound": snd("Cancel"),
        "BuzzerSound": snd("Buzzer"), "BattleStartSound": snd("BattleStart"), "EscapeSound": snd("Escape"),
        "EnemyAttackSound": snd("EnemyAttack"), "EnemyDamagedSound": snd("EnemyDamaged"),
        "ActorDamagedSound": snd("ActorDamaged"), "DodgeSound": snd("Evade"),
        "EnemyDefeatedSound": snd("EnemyDefeated"), "ItemUsedSound": snd("ItemUsed"),
        "TeleportEraseTransition": 0, "TeleportShowTransition": 0,
        "BattleStartEraseTransition": 2, "BattleStartShowTransition": 0,
        "BattleEndEraseTransition": 0, "BattleEndShowTransition": 0,
        "BattleTestBackdrop": "Meadow",
        "BattleTestParty": [{"id": i, "ActorID": i, "Level": 5, "Weapon": ACTORS[i - 1][5][0]} for i in range(1, 5)],
    }


def vocabulary():
    v = {
        "Initiative": "You strike first!", "EscapeFailure": "Couldn't get away!", "Victory": "Victory!",
        "Defeat": "The party has fallen...", "ExpReceived": " experience gained.", "GoldReceivedBefore": "Found ",
        "GoldReceivedAfter": "!", "ItemFound": " found!", "LevelUp": " is now level", "SkillLearned": " learned!",
        "BattleStart": " appeared!", "BattleMessage": "",
        "Possessed": "Owned", "Equipped": "Equipped", "Currency": "G",
        "BattleFight": "Fight", "BattleAuto": "Auto", "BattleEscape": "Run",
        "MenuItem": "Items", "MenuSkill": "Skills", "MenuEquipment": "Equip", "MenuSave": "Save", "MenuQuit": "Quit",
        "NewGame": "New Game", "LoadGame": "Continue", "ExitGame": "Quit",
        "MenuStatus": "Status", "MenuRow": "Row", "MenuOrder": "Order",
        "BattleModeWait": "Wait", "BattleModeActive": "Active",
        "LevelLong": "Level", "HpLong": "HP", "SpLong": "SP", "NormalStatus": "Normal", "Exp": "Exp",
        "LevelShort": "Lv", "HpShort": "HP", "SpShort": "SP", "SpCost": "Cost",
        "Attack": "Attack", "Defense": "Defense", "Spirit": "Spirit", "Agility": "Agility",
        "Weapon": "Weapon", "Shield": "Shield", "Armor": "Armor", "Helmet": "Helmet", "Accessory": "Accessory",
        "SavePrompt": "Save to which file?", "LoadPrompt": "Load which file?", "File": "File",
        "QuitQuestion": "Quit the game?", "Yes": "Yes", "No": "No",
    }
    shop = ["Welcome! Lamps, potions, all sorts.", "Anything else?", "Buy", "Sell", "Leave",
            "What would you like?", "How many?", "Thank you!", "What will you sell?", "How many?", "A fair trade."]
    keys = ["Greeting", "GreetingAgain", "Buy", "Sell", "Leave", "BuyPrompt", "BuyAmount", "Bought", "SellPrompt",
            "SellAmount", "Sold"]
    for s in range(3):
        for k, key in enumerate(keys):
            v["Shop%d%s" % (s, key)] = shop[k]
    inn = ["Rest by the hearth? One night is", ".", "The beds are warm.", "Stay", "Leave"]
    for s in range(2):
        for k in range(5):
            v["Inn%dText%d" % (s, k + 1)] = inn[k]
    return v


def common_events():
    revive = Script().no_face().message("...the lantern's light calls you back.").recover_all().done()
    treasure = Script().sound("Chest").done()
    # Back in the village: the lanterns burn again, the credits, and the title.
    ending = (Script().tint(50, 50, 80, 100, 0, wait=False).music("Lantern").wait(10)
              .tint(110, 100, 85, 100, 20).face("Faces", 8).message("Look! Every lantern is burning",
                                                                     "again! Thank you, \\N[1],",
                                                                     "and thank you, Ilse.")
              .face("Faces", 1).message("The stars shine brighter too.")
              .show_picture(1, "Moon", 160, 130, magnify=50)
              .move_picture(1, 160, 70, magnify=150, tenths=20)
              .no_face().message("LANTERN VALE", "a Tassel demo")
              .message("Maps, pictures, music and sounds:", "all made by the demo's own generators.")
              .message("Thank you for playing!").erase_picture(1).wait(10).return_to_title().done())
    return [
        {"id": 1, "Name": "Rekindle", "Trigger": 5, "SwitchFlag": 0, "SwitchID": 1, "Script": revive},
        {"id": 2, "Name": "Treasure Sound", "Trigger": 5, "SwitchFlag": 0, "SwitchID": 1, "Script": treasure},
        {"id": 3, "Name": "Ending", "Trigger": 5, "SwitchFlag": 0, "SwitchID": 1, "Script": ending},
    ]


SWITCHES = ["Town chest opened", "Elder greeted", "Cave chest opened", "Golem defeated", "Sealed door open",
            "Opening seen", "West crystal lit", "East crystal lit", "Hall crystal lit", "Ending seen", "Golem awake"]
VARIABLES = ["Crystals touched"]


def document():
    data = {
        "Actors": actors(),
        "Skills": skills(),
        "Items": items(),
        "Monsters": monsters(),
        "Troops": troops(),
        "Terrains": terrain(),
        "Attributes": attributes(),
        "States": states(),
        "Animations": animations(),
        "ChipSets": chipsets(),
        "Vocabulary": vocabulary(),
        "System": system(),
        "Switches": [{"id": i, "Name": n} for i, n in enumerate(SWITCHES, start=1)],
        "Variables": [{"id": i, "Name": n} for i, n in enumerate(VARIABLES, start=1)],
        "CommonEvents": common_events(),
        "Battle": battle(),
        "Classes": classes(),
        "BattlerAnimations": battler_animations(),
    }
    return {"signature": "LcfDataBase", "encoding": "CP1252", "data": data}
