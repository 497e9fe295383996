#!/usr/bin/env python3
"""Writes the demo's play-through input script (games/demo/playthrough.txt): the keys a
player presses from the title to the ending, one step at a time, with a comment naming
each step.

    tools/demo-data/make_playthrough.py [OUTFILE]

Frames are those of the headless clock (60 a second), which runs on through the fades;
each step starts where the one before it left off, so a step can be made longer or
shorter without touching the others. Walks run a little longer than the way is, against
a wall or an edge, where that keeps the party on the right cell whatever the timing."""
import os
import sys

# Frames one step takes at the party's normal speed.
CELL = 8


class Player:
    def __init__(self):
        self.frame = 0
        self.lines = []

    def step(self, text):
        self.lines.append("")
        self.lines.append("# " + text)

    def wait(self, frames):
        self.frame += frames

    def tap(self, key, times=1, gap=8):
        for _ in range(times):
            self.lines.append("%d tap %s" % (self.frame, key))
            self.frame += gap

    def walk(self, key, cells):
        """Holds a direction key for `cells` steps: it is let go during the last one, which
        the party finishes."""
        frames = cells * CELL - 4
        self.lines.append("%d down %s" % (self.frame, key))
        self.lines.append("%d up %s" % (self.frame + frames, key))
        self.frame += frames + 12

    def face(self, key):
        """Turns toward a neighbour that stands in the way (a step into it only turns)."""
        self.walk(key, 1)

    def fight(self, frames):
        """A battle: Enter every few frames chooses Fight, Attack and the first target
        until the battle is over, and closes its last messages."""
        self.tap("Enter", times=frames // 10, gap=10)

    def text(self):
        return "\n".join(self.lines).lstrip("\n") + "\n"


def play():
    p = Player()
    p.lines.append("# The demo game played from the title to the ending (tools/demo-data/make_playthrough.py).")
    p.step("The title: New Game")
    p.wait(40)
    p.tap("Enter", gap=60)
    p.step("The opening: the lanterns go out (the moon rises between the first two messages)")
    p.wait(100)
    p.tap("Enter", gap=240)
    p.step("The elder and the hero speak; the elder asks the hero's name")
    p.tap("Enter", times=3, gap=150)
    p.step("The name input: A, D, A, then the confirm cell")
    p.wait(150)
    p.tap("Enter", gap=10)
    p.tap("Right", times=3)
    p.tap("Enter", gap=10)
    p.tap("Left", times=3)
    p.tap("Enter", gap=10)
    p.tap("Up")
    p.tap("Left")
    p.tap("Enter", gap=150)
    p.step("The hero's answer and the elder's; the night's tint fades")
    p.tap("Enter", times=2, gap=150)
    p.wait(60)
    p.step("To the elder by his house: left, up to the road, left along it; talk to him")
    p.walk("Left", 1)
    p.walk("Up", 4)
    p.walk("Left", 10)
    p.face("Up")
    p.tap("Enter", gap=150)
    p.step("He gives the Cave Key and 100 G; Ilse joins")
    p.tap("Enter", times=4, gap=150)
    p.step("To the merchant along the road; talk to him")
    p.walk("Right", 18)
    p.face("Up")
    p.tap("Enter", gap=150)
    p.tap("Enter", gap=200)
    p.step("The shop: Buy, a Potion, one more (two), confirm; leave")
    p.tap("Enter", gap=60)
    p.tap("Enter", gap=60)
    p.tap("Right", gap=30)
    p.tap("Enter", gap=100)
    p.tap("Escape", gap=60)
    p.tap("Escape", gap=200)
    p.step("To the lantern crystal on the square; touch it and save in slot 1")
    p.walk("Left", 4)
    p.walk("Down", 3)
    p.tap("Enter", gap=150)
    p.tap("Enter", gap=200)
    p.tap("Enter", gap=200)
    p.step("The menu: Quit, Yes: back to the title")
    p.tap("Escape", gap=120)
    p.tap("Up", gap=30)
    p.tap("Enter", gap=60)
    p.tap("Enter", gap=200)
    p.step("The title: Continue, slot 1")
    p.tap("Down", gap=30)
    p.tap("Enter", gap=120)
    p.tap("Enter", gap=200)
    p.wait(100)
    p.step("Over the bridge to the innkeeper; talk to her, stay the night (10 G)")
    p.walk("Left", 2)
    p.walk("Down", 11)
    p.walk("Left", 8)
    p.face("Up")
    p.tap("Enter", gap=150)
    p.tap("Enter", gap=150)
    p.tap("Enter", gap=700)
    p.step("Out through the south gate into the rain")
    p.walk("Right", 7)
    p.walk("Down", 5)
    p.wait(150)
    p.step("The fields: around the village's gatehouse, up the road to the lake's landing")
    p.walk("Right", 2)
    p.walk("Up", 5)
    p.walk("Right", 3)
    p.walk("Up", 8)
    p.step("Board the boat and sail north over the lake to the far shore; go ashore")
    p.tap("Enter", gap=80)
    p.walk("Up", 8)
    p.tap("Enter", gap=80)
    p.step("Up the road to the cave mouth; the Cave Key opens its gate")
    p.walk("Up", 1)
    p.walk("Right", 2)
    p.walk("Up", 3)
    p.wait(80)
    p.tap("Enter", gap=200)
    p.step("The cave: light the hall's crystal")
    p.walk("Up", 2)
    p.walk("Left", 2)
    p.face("Up")
    p.tap("Enter", gap=100)
    p.tap("Enter", gap=100)
    p.step("North through the passage; light the west chamber's crystal")
    p.walk("Right", 1)
    p.walk("Up", 3)
    p.step("A bat and a slime attack in the passage")
    p.fight(1400)
    p.walk("Up", 7)
    p.walk("Left", 3)
    p.face("Left")
    p.tap("Enter", gap=100)
    p.tap("Enter", gap=100)
    p.step("Across to the east chamber; light its crystal: the sealed door opens")
    p.walk("Down", 3)
    p.walk("Right", 8)
    p.walk("Up", 2)
    p.face("Up")
    p.tap("Enter", gap=100)
    p.tap("Enter", gap=150)
    p.tap("Enter", gap=150)
    p.step("Back west; two slimes attack on the way")
    p.walk("Down", 1)
    p.fight(2000)
    p.step("Through the open door to the golem's crystal; touch it")
    p.walk("Down", 1)
    p.walk("Left", 5)
    p.walk("Up", 4)
    p.walk("Right", 1)
    p.walk("Up", 5)
    p.tap("Enter", gap=150)
    p.step("The golem wakes: the boss battle")
    p.fight(1800)
    p.step("The golem crumbles; home to the village, where the lanterns burn again; the credits")
    p.wait(100)
    p.tap("Enter", times=8, gap=160)
    p.step("The ending returns to the title")
    p.wait(400)
    return p


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "games", "demo",
                                                              "playthrough.txt")
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write(play().text())


if __name__ == "__main__":
    main()
