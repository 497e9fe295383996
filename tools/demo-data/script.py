"""Event scripts written as Python calls. Each helper returns script lines in the data
tool's form ({"code", "indent", "text", "params"}); `Script` keeps the nesting."""

# Character operands.
PARTY, BOAT, SHIP, AIRSHIP, THIS_EVENT = 10001, 10002, 10003, 10004, 10005


class Script:
    def __init__(self):
        self.lines = []
        self.indent = 0

    def add(self, code, params=(), text=""):
        self.lines.append({"code": code, "indent": self.indent, "text": text, "params": list(params)})
        return self

    # --- messages
    def face(self, name, index, right=0):
        return self.add(10130, [index, right, 0], name)

    def no_face(self):
        return self.add(10130, [0, 0, 0], "")

    def message(self, *lines):
        self.add(10110, [], lines[0])
        for line in lines[1:]:
            self.add(20110, [], line)
        return self

    # --- data
    def switch(self, number, on=True):
        return self.add(10210, [0, number, number, 0 if on else 1])

    def variable_add(self, number, amount):
        return self.add(10220, [0, number, number, 1, 0, amount])

    def gold(self, amount):
        return self.add(10310, [0 if amount >= 0 else 1, 0, abs(amount)])

    def item(self, item_id, count=1):
        return self.add(10320, [0 if count >= 0 else 1, 0, item_id, 0, abs(count)])

    def join(self, actor_id, leave=False):
        return self.add(10330, [1 if leave else 0, 0, actor_id])

    def recover_all(self):
        return self.add(10490, [0, 0])

    def call_common(self, number):
        return self.add(1005, [number])

    # --- flow
    def if_switch(self, number, on=True):
        self.add(12010, [0, number, 0 if on else 1])
        self.indent += 1
        return self

    def if_item(self, item_id):
        self.add(12010, [4, item_id, 0])
        self.indent += 1
        return self

    def else_(self):
        self.add(10)
        self.indent -= 1
        self.add(22010)
        self.indent += 1
        return self

    def end_if(self):
        self.add(10)
        self.indent -= 1
        return self.add(22011)

    def choices(self, options, cancel=0):
        """Starts a choice; follow with case(i) ... end_choices()."""
        self.add(10140, [cancel], "/".join(options))
        self.choice_open = False
        return self

    def case(self, index, label):
        if getattr(self, "choice_open", False):
            self.add(10)
            self.indent -= 1
        self.add(20140, [index], label)
        self.indent += 1
        self.choice_open = True
        return self

    def end_choices(self):
        self.add(10)
        self.indent -= 1
        self.choice_open = False
        return self.add(20141)

    def erase_event(self):
        return self.add(12320)

    def wait(self, tenths):
        return self.add(11410, [tenths])

    # --- field, screen and sound
    def teleport(self, map_id, x, y, direction=0):
        return self.add(10810, [map_id, x, y, direction])

    def sound(self, name, volume=100, tempo=100, balance=50):
        return self.add(11550, [volume, tempo, balance], name)

    def music(self, name, fade=0, volume=100, tempo=100, balance=50):
        return self.add(11510, [fade, volume, tempo, balance], name)

    def flash(self, r, g, b, level, tenths, wait=True):
        return self.add(11040, [r, g, b, level, tenths, 1 if wait else 0])

    def shake(self, power, speed, tenths, wait=True):
        return self.add(11050, [power, speed, tenths, 1 if wait else 0])

    def tint(self, r, g, b, sat, tenths, wait=True):
        return self.add(11030, [r, g, b, sat, tenths, 1 if wait else 0])

    def weather(self, kind, strength):
        return self.add(11070, [kind, strength])

    def show_picture(self, number, name, x, y, magnify=100, transparency=0):
        return self.add(11110, [number, 0, x, y, 0, magnify, transparency, 1, 100, 100, 100, 100, 0, 0,
                                transparency], name)

    def move_picture(self, number, x, y, magnify=100, transparency=0, tenths=10, wait=True):
        return self.add(11120, [number, 0, x, y, 0, magnify, transparency, 1, 100, 100, 100, 100, 0, 0, tenths,
                                1 if wait else 0, transparency])

    def erase_picture(self, number):
        return self.add(11130, [number])

    def animation(self, anim_id, target=THIS_EVENT, wait=True):
        return self.add(11210, [anim_id, target, 1 if wait else 0, 0])

    def move_route(self, target, commands, repeat=False, skip=True, frequency=8):
        return self.add(11330, [target, frequency, 1 if repeat else 0, 1 if skip else 0] + list(commands))

    def wait_moves(self):
        return self.add(11340)

    def battle(self, troop, escape=1, defeat_continues=0):
        """A battle with victory and defeat branches when defeat_continues is set."""
        return self.add(10710, [0, troop, 0, escape, defeat_continues, 0])

    def shop(self, goods):
        return self.add(10720, [0, 0, 0, 0] + list(goods))

    def inn(self, price):
        return self.add(10730, [0, price, 0])

    def name_input(self, actor_id, page=0, keep_name=False):
        return self.add(10740, [actor_id, page, 1 if keep_name else 0])

    def save_menu(self):
        return self.add(11910)

    def return_to_title(self):
        return self.add(12510)

    def battle_animation(self, anim_id, target=0, wait=True):
        """In a troop's page: animation on the monster at troop position `target` (-1 all)."""
        return self.add(13260, [anim_id, target, 1 if wait else 0])

    def done(self):
        assert self.indent == 0, "unclosed block"
        return self.lines + [{"code": 0, "indent": 0, "text": "", "params": []}]


# Move command codes (their meaning is the character's): a few used by the demo.
MOVE_UP, MOVE_RIGHT, MOVE_DOWN, MOVE_LEFT = 0, 1, 2, 3
TURN_UP, TURN_RIGHT, TURN_DOWN, TURN_LEFT = 12, 13, 14, 15
