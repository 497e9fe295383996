"""The demo's database. Tables the data tool shows by name are written as JSON fields;
the others as encoded "chunkNN" sections (lcf.py) until the tool knows them."""
from lcf import Rec, lst, sound, packed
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


def actors():
    items = []
    for i, (name, title, index, klass, curve, equip, learn) in enumerate(ACTORS, start=1):
        r = Rec().str(1, name).str(2, title).str(3, "Heroes").int(4, index).int(7, 1).int(8, 50)
        r.byte(9, 1).int(10, 30).str(15, "Faces").int(16, index)
        r.words(31, curve).int(41, 30).int(42, 25).int(43, 0)
        r.words(51, equip).int(56, 5).int(57, klass).int(59, 240 + 10 * i).int(60, 80 + 24 * i).int(62, i)
        r.sub(63, lst([(n, Rec().int(1, level).int(2, skill)) for n, (level, skill) in enumerate(learn, start=1)]))
        r.ints32(80, [1, 2, 3, 4, -1, -1, -1])
        items.append((i, r))
    return lst(items)


def classes():
    items = []
    for i, name in enumerate(CLASSES, start=1):
        curve = ACTORS[i - 1][4]
        r = Rec().str(1, name).words(31, curve).int(41, 30).int(42, 25).int(62, 1)
        r.sub(63, lst([(n, Rec().int(1, lv).int(2, sk)) for n, (lv, sk) in enumerate(ACTORS[i - 1][6], start=1)]))
        r.ints32(80, [1, 2, 3, 4, -1, -1, 0])
        items.append((i, r))
    return lst(items)


# ---------------------------------------------------------------- skills
ANIM_SLASH, ANIM_FIRE, ANIM_ICE, ANIM_HEAL, ANIM_HIT = 1, 2, 3, 4, 5


def cba(actors=NUM_ACTORS):
    return lst([(a, Rec()) for a in range(1, actors + 1)])


def skills():
    def skill(name, desc, message, sp, scope, anim, atk=0, spi=3, base=0, variance=4, hp=True, states=(),
              attrs=(), heal=False):
        r = Rec()
        r.str(1, name).str(2, desc).str(3, message).byte(8, 0).int(11, sp).byte(12, scope).int(14, anim)
        r.int(21, atk).int(22, spi).int(23, variance).int(24, base).int(25, 100)
        if hp:
            r.byte(31, 1)
        if states:
            r.idset(41, 42, set(states), NUM_STATES)
        if attrs:
            r.idset(43, 44, set(attrs), NUM_ATTRIBUTES)
        r.sub(50, cba())
        return r

    table = [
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
    ]
    return lst(list(enumerate(table, start=1)))


# ---------------------------------------------------------------- items
def items():
    everyone = set(range(1, NUM_ACTORS + 1))

    def item(name, desc, kind, price, **f):
        r = Rec().str(1, name).str(2, desc).byte(3, kind).int(5, price)
        for field, value in f.items():
            number = int(field[1:])
            r.int(number, value)
        return r

    def equip(r, who):
        return r.idset(61, 62, set(who), NUM_ACTORS)

    table = [
        item("Potion", "Restores 60 HP.", 6, 20, f33=60),
        item("Ether", "Restores 20 SP.", 6, 60, f35=20),
        item("Antidote", "Cures poison.", 6, 15).idset(63, 64, {2}, NUM_STATES),
        equip(item("Lamp Sword", "A sword forged by lamplight.", 1, 120, f11=12, f17=92, f20=ANIM_SLASH), [1]),
        equip(item("Oak Staff", "A staff of old oak.", 1, 80, f11=5, f13=6, f17=90, f20=ANIM_HIT), [2]),
        equip(item("Iron Mace", "Heavy and honest.", 1, 100, f11=10, f17=88, f20=ANIM_HIT), [3]),
        equip(item("Short Bow", "Light and quick.", 1, 110, f11=9, f14=3, f17=95, f20=ANIM_HIT), [4]),
        equip(item("Leather Vest", "Soft leather armour.", 3, 60, f12=6), everyone),
        equip(item("Buckler", "A small round shield.", 2, 50, f12=4), [1, 3]),
        equip(item("Cap", "A sturdy cap.", 4, 30, f12=2), everyone),
        equip(item("Star Charm", "Quickens the mind.", 5, 200, f13=5, f14=2), everyone),
        item("Cave Key", "Opens the way in Glimmer Cave.", 0, 0),
    ]
    return lst(list(enumerate(table, start=1)))


# ---------------------------------------------------------------- monsters and troops
def monsters():
    def monster(name, graphic, hp, sp, atk, dfn, spi, agi, exp, gold, drop=0, chance=0, acts=((0, 0, 1, 50),)):
        r = Rec().str(1, name).str(2, graphic).int(4, hp).int(5, sp).int(6, atk).int(7, dfn).int(8, spi).int(9, agi)
        r.int(11, exp).int(12, gold).int(13, drop).int(14, chance)
        patterns = []
        for n, (kind, basic, skill, rating) in enumerate(acts, start=1):
            patterns.append((n, Rec().byte(1, kind).byte(2, basic).int(3, skill).int(13, rating)))
        r.sub(42, lst(patterns))
        return r

    table = [
        monster("Slime", "Slime", 22, 0, 11, 8, 6, 7, 4, 6, drop=1, chance=20),
        monster("Dusk Bat", "Bat", 18, 0, 13, 6, 6, 16, 5, 5, acts=((0, 0, 1, 50), (0, 1, 1, 30))),
        monster("Goblin", "Goblin", 40, 0, 18, 12, 6, 10, 9, 14, drop=3, chance=25, acts=((0, 0, 1, 50), (0, 2, 1, 25))),
        monster("Wisp", "Wisp", 34, 30, 10, 10, 18, 14, 12, 12, drop=2, chance=20,
                acts=((0, 0, 1, 40), (1, 0, 1, 50))),
        monster("Glimmer Golem", "Golem", 420, 40, 34, 28, 18, 9, 120, 300, drop=11, chance=100,
                acts=((0, 0, 1, 50), (0, 4, 1, 30), (1, 0, 4, 45))),
    ]
    return lst(list(enumerate(table, start=1)))


def troops():
    def troop(name, members):
        r = Rec().str(1, name)
        r.sub(2, lst([(n, Rec().int(1, m).int(2, x).int(3, y)) for n, (m, x, y) in enumerate(members, start=1)]))
        return r

    table = [
        troop("Slime x2", [(1, 90, 120), (1, 150, 130)]),
        troop("Bat and Slime", [(2, 100, 90), (1, 150, 135)]),
        troop("Goblins", [(3, 80, 120), (3, 150, 125)]),
        troop("Wisps", [(4, 90, 100), (4, 150, 110), (2, 120, 150)]),
        troop("Glimmer Golem", [(5, 120, 110)]),
    ]
    return lst(list(enumerate(table, start=1)))


# ---------------------------------------------------------------- terrain, attributes, states
def terrain():
    def ground(name, backdrop, rate=100, boat=0, ship=0, airship=1, land=1, bush=0, damage=0):
        r = Rec().str(1, name).int(2, damage).int(3, rate).str(4, backdrop)
        r.byte(5, boat).byte(6, ship).byte(7, airship).byte(9, land).raw(11, [bush])
        return r

    table = [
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
    ]
    return lst(list(enumerate(table, start=1)))


def attributes():
    table = [("Blade", 0), ("Blunt", 0), ("Fire", 1), ("Ice", 1), ("Light", 1)]
    return lst([(i, Rec().str(1, n).raw(2, [k])) for i, (n, k) in enumerate(table, start=1)])


def states():
    def state(name, persist, colour, priority, restriction, messages, **f):
        r = Rec().str(1, name).raw(2, [persist]).int(3, colour).int(4, priority).raw(5, [restriction])
        for k, text in enumerate(messages):
            if text:
                r.str(51 + k, text)
        for field, value in f.items():
            r.int(int(field[1:]), value)
        return r

    table = [
        state("Fallen", 1, 5, 100, 1, [" has fallen!", " is struck down!", "", "", " is revived!"]),
        state("Poison", 1, 6, 40, 0, [" is poisoned!", " is poisoned!", " is hurt by poison!", "", " recovers from poison."],
              f61=10, f63=4, f64=2, f22=0),
        state("Sleep", 0, 9, 60, 1, [" falls asleep!", " falls asleep!", " is asleep.", "", " wakes up!"], f21=1, f22=50,
              f23=100),
        state("Confused", 0, 8, 55, 3, [" is confused!", " is confused!", " is confused.", "", " comes to."], f21=1, f22=40,
              f23=50),
        state("Silence", 0, 3, 50, 0, [" is silenced!", " is silenced!", "", "", " can speak again."], f21=2, f22=50,
              f43=1, f44=1),
    ]
    return lst(list(enumerate(table, start=1)))


def animations():
    def animation(name, row, flash, shake=0, sound_name="(OFF)", scope=0):
        frames = []
        for f in range(10):
            cell = Rec().int(2, row * 5 + f // 2).int(5, 100 + (f % 2) * 10)
            frames.append((f + 1, Rec().sub(1, lst([(1, cell)]))))
        timings = [(1, Rec().int(1, 1).sub(2, sound(sound_name, 90)).raw(3, [1]).int(4, flash[0]).int(5, flash[1])
                       .int(6, flash[2]).int(7, 24).int(8, shake))]
        return (Rec().str(1, name).str(2, "Effects").byte(3, 0).sub(6, lst(timings)).raw(9, [scope]).raw(10, [1])
                .sub(12, lst(frames)))

    table = [
        animation("Slash", 0, (31, 31, 31), sound_name="Slash"),
        animation("Fire", 1, (31, 16, 4), sound_name="Fire"),
        animation("Ice", 2, (16, 28, 31), sound_name="Ice"),
        animation("Heal", 3, (12, 31, 16), sound_name="Heal"),
        animation("Hit", 4, (31, 28, 12), shake=1, sound_name="EnemyDamaged"),
    ]
    return lst(list(enumerate(table, start=1)))


def chipsets():
    terrain_ids, lower, upper = chipset_tables()
    r = Rec().str(1, "Countryside").str(2, "Countryside").words(3, terrain_ids).raw(4, lower).raw(5, upper)
    r.int(11, 0).int(12, 0)
    return lst([(1, r)])


POSE_NAMES = ["Standing", "Right hand", "Left hand", "Skill", "Standing", "Hurt", "Fallen", "Guard",
              "Step forward", "Step back", "Victory", "Item"]


def battler_animations():
    """One side-view battler per hero: poses 0..11 from rows of its sheet, the rest standing."""
    items = []
    for i, actor in enumerate(ACTORS, start=1):
        poses = []
        for p in range(32):
            row = p if p < len(POSE_NAMES) else 0
            name = POSE_NAMES[p] if p < len(POSE_NAMES) else ""
            rec = Rec().str(2, actor[0]).int(3, row).int(4, 0)
            if name:
                rec.str(1, name)
            poses.append((p + 1, rec))
        weapons = [(w + 1, Rec()) for w in range(32)]
        items.append((i, Rec().str(1, actor[0]).int(2, 20).sub(10, lst(poses)).sub(11, lst(weapons))))
    return lst(items)


def battle():
    r = Rec().int(2, 1).int(7, 0)
    r.sub(10, lst([(i, Rec().str(1, n).int(2, t)) for i, (n, t) in enumerate(COMMANDS, start=1)]))
    r.int(16, 1)
    return r.encode()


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
    return [
        {"id": 1, "Name": "Rekindle", "Trigger": 5, "SwitchFlag": 0, "SwitchID": 1, "Script": revive},
        {"id": 2, "Name": "Treasure Sound", "Trigger": 5, "SwitchFlag": 0, "SwitchID": 1, "Script": treasure},
    ]


SWITCHES = ["Town chest opened", "Elder greeted", "Cave chest opened", "Golem defeated", "Cave key taken"]
VARIABLES = ["Crystals touched"]


def document():
    data = {
        "chunk11": actors().hex(),
        "chunk12": skills().hex(),
        "chunk13": items().hex(),
        "chunk14": monsters().hex(),
        "chunk15": troops().hex(),
        "chunk16": terrain().hex(),
        "chunk17": attributes().hex(),
        "chunk18": states().hex(),
        "chunk19": animations().hex(),
        "chunk20": chipsets().hex(),
        "Vocabulary": vocabulary(),
        "System": system(),
        "Switches": [{"id": i, "Name": n} for i, n in enumerate(SWITCHES, start=1)],
        "Variables": [{"id": i, "Name": n} for i, n in enumerate(VARIABLES, start=1)],
        "CommonEvents": common_events(),
        "chunk29": battle().hex(),
        "chunk30": classes().hex(),
        "chunk32": battler_animations().hex(),
    }
    return {"signature": "LcfDataBase", "encoding": "CP1252", "data": data}
