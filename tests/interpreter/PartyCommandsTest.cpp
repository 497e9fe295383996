/*
 * Tests the party commands of the event interpreter (gold, items, members, actor figures,
 * equipment, simulated attacks, names, graphics and timers) as well as branch conditions and
 * variable operands that read the party, its actors, the troop and map characters. TPartyScripts
 * extends TPartyFixture with a stored map, a live map and its own scripter and interpreter, all
 * joined through the fixture's context. Run executes one command for one map frame, Holds wraps a
 * condition in a branch that writes 1 into variable 99, and Operand reads one operand into
 * variable 98. The page tests add events whose second page depends on a condition, to show that
 * pages change right after a command alters what they test.
 */
#include <gtest/gtest.h>

#include "database/LD_Map.h"
#include "interpreter/ScriptWorld.h"
#include "state/LGD_Event.h"
#include "state/LGD_Map.h"
#include "state/PartyFixture.h"

namespace {

using Calls = std::vector<std::string>;

// The party of the state tests (Ann and Bob; Cid, Dee and Eve wait) with a map
// interpreter of its own, on a map whose events have a second page for what the
// commands change.
struct TPartyScripts : TPartyFixture {
  // Stored holds the events' pages and conditions; Map holds the live events built from them. The
  // constructor puts both into the context.
  TLcfMap Stored;
  TLcfgMap Map;
  TLcfgScripter Scripter;
  // The initializer reads Context from the fixture base, which C++ constructs before any member
  // here.
  TEventInterpreter Interpreter{Context, TestCommands()};
  // Counts CheckGameOver calls; the commands that touch members or actors are expected to ask once
  // per line.
  struct THost : TScriptHost {
    int GameOverChecks = 0;
    void CheckGameOver() override { ++GameOverChecks; }
  } ScriptHost;

  TPartyScripts() {
    Context.StoredMap = &Stored;
    Context.Map = &Map;
    Map.Context = &Context;
    Map.Events.Context = &Context;
    Map.CharSets.Loader = nullptr;
    // The leader's sprite takes these charset names, so the member tests can see who leads;
    // ResetAll follows the edits to the database actors.
    Data.Actors.Get(Ann).CharsetName = "AnnSheet";
    Data.Actors.Get(Bob).CharsetName = "BobSheet";
    Actors.ResetAll();
    Scripter.Context = &Context;
    Interpreter.Host = &ScriptHost;
    // Log lines are discarded, since these tests check state, not messages.
    Interpreter.Log = [](const std::string&) {};
  }
  void Run(int32_t code, std::vector<int32_t> params, std::string text = {}) {
    // Each line runs as a one-line script of common event 1 for a single map frame.
    Scripter.StartScript(0, MakeScript({{code, 0, std::move(params), std::move(text)}}),
                         TScriptOrigin::OfCommonEvent(1));
    Interpreter.RunMapFrame(Scripter);
  }
  // One line of a branch: 1 when the condition holds, 0 when not (in variable 99).
  int32_t Holds(std::vector<int32_t> params, std::string text = {}) {
    // Variable 99 is cleared first so a 1 left by an earlier call cannot pass for this condition.
    System.SetVariable(99, 0);
    Scripter.StartScript(
        0,
        MakeScript(
            {{12010, 0, std::move(params), std::move(text)}, {10220, 1, {0, 99, 0, 0, 0, 1}}, {22011, 0}}),
        TScriptOrigin::OfCommonEvent(1));
    Interpreter.RunMapFrame(Scripter);
    return System.GetVariable(99);
  }
  // An event whose page 2 holds under `condition` (one of its flags set).
  void AddEvent(int32_t id, const TLcfEventCondition& condition) {
    // Page 1 has no condition and page 2 has the given one; the live event with the same id is
    // created next to the stored one.
    TLcfEventItem& stored = *Stored.Events.GetOrCreate(id);
    stored.Pages.GetOrCreate(1);
    stored.Pages.GetOrCreate(2)->Condition = condition;
    Map.Events.GetOrCreate(id);
  }
  int32_t PageOf(int32_t id) { return Map.Events.Get(id).PageId(); }
  int32_t Operand(int32_t kind, int32_t a, int32_t b = 0) {
    // The variable line assigns into variable 98 the operand of the given kind with arguments a
    // and b.
    Run(10220, {0, 98, 0, 0, kind, a, b});
    return System.GetVariable(98);
  }
};

}  // namespace

TEST(PartyCommands, GoldAndItemsGoThroughThePartysLimits) {
  struct Case {
    const char* Name;
    int32_t Code;
    std::vector<int32_t> Params;
    int32_t Gold, Potions, Swords;
  };
  // Before: 500 gold, 2 potions; variable 1 = 8 (the potion), variable 2 = 3.
  const Case cases[] = {
      {"gain gold", 10310, {0, 0, 250}, 750, 2, 0},
      {"lose more gold than held", 10310, {1, 0, 900}, 0, 2, 0},
      {"gain gold past the limit", 10310, {0, 0, 2000000000}, 999999, 2, 0},
      {"gold from a variable", 10310, {0, 1, 2}, 503, 2, 0},
      {"an unknown gold operation", 10310, {2, 0, 100}, 500, 2, 0},
      {"gain items", 10320, {0, 0, 1, 0, 4}, 500, 2, 4},
      {"item and count from variables", 10320, {0, 1, 1, 1, 2}, 500, 5, 0},
      {"lose more items than held", 10320, {1, 0, 8, 0, 5}, 500, 0, 0},
      {"gain items past 99", 10320, {0, 0, 8, 0, 500}, 500, 99, 0},
  };
  // A fresh party per case: 500 gold and 2 potions before each line.
  for (const Case& c : cases) {
    TPartyScripts w;
    w.Party.Gold = 500;
    w.Party.GainItem(TPartyFixture::Potion, 2);
    w.System.SetVariable(1, TPartyFixture::Potion);
    w.System.SetVariable(2, 3);
    w.Run(c.Code, c.Params);
    EXPECT_EQ(w.Party.Gold, c.Gold) << c.Name;
    EXPECT_EQ(w.Party.ItemInInventory(TPartyFixture::Potion), c.Potions) << c.Name;
    EXPECT_EQ(w.Party.ItemInInventory(TPartyFixture::Sword), c.Swords) << c.Name;
  }
}

TEST(PartyCommands, MembersJoinAndLeave) {
  TPartyScripts w;
  // Cid joins as third member; Ann still leads, so the sprite keeps her sheet, and the host is
  // asked about game over once.
  w.Run(10330, {0, 0, TPartyFixture::Cid});
  EXPECT_EQ(w.Party.Members, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(w.Sprite.SpriteName, "AnnSheet");
  EXPECT_EQ(w.ScriptHost.GameOverChecks, 1);
  w.System.SetVariable(4, TPartyFixture::Ann);
  w.Scene(1);  // not the field: no game-over check
  // {1, 1, 4} removes the actor named by variable 4, Ann, so Bob leads and the sprite takes his
  // sheet.
  w.Run(10330, {1, 1, 4});
  EXPECT_EQ(w.Party.Members, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(w.Sprite.SpriteName, "BobSheet");  // the new leader's
  EXPECT_EQ(w.ScriptHost.GameOverChecks, 1);
  w.Run(10330, {0, 0, 77});                  // no such actor
  w.Run(10330, {2, 0, TPartyFixture::Dee});  // an unknown operation
  EXPECT_EQ(w.Party.Members, (std::vector<int32_t>{2, 3}));
}

TEST(PartyCommands, TheActorOperandIsThePartyOneActorOrTheActorInAVariable) {
  struct Case {
    std::vector<int32_t> Operand;
    std::vector<int32_t> Gained;  // actors whose experience rose
  };
  // Variable 3 = 5 (Eve).
  const Case cases[] = {{{0, 0}, {1, 2}}, {{1, 3}, {3}}, {{2, 3}, {5}}, {{1, 42}, {}}};
  for (const Case& c : cases) {
    TPartyScripts w;
    w.System.SetVariable(3, TPartyFixture::Eve);
    std::vector<int32_t> params = c.Operand;
    params.insert(params.end(), {0, 0, 10});
    w.Run(10410, params);
    std::vector<int32_t> gained;
    for (int id = 1; id <= 5; ++id)
      if (w.Actor(id).Exp > 0) gained.push_back(id);
    EXPECT_EQ(gained, c.Gained) << c.Operand[0] << " " << c.Operand[1];
    // The game-over check comes once even when no actor gained anything.
    EXPECT_EQ(w.ScriptHost.GameOverChecks, 1);
  }
  TPartyScripts empty;
  empty.Party.Members.clear();
  // Even with an empty party, the line still asks about game over once.
  empty.Run(10490, {0, 0});
  EXPECT_EQ(empty.ScriptHost.GameOverChecks, 1);
}

TEST(PartyCommands, ActorOperations) {
  using F = TPartyFixture;
  TPartyScripts w;
  TLcfgPlayerItem& ann = w.Actor(F::Ann);
  // p4 2 raises Ann from level 1 to 3, learning Fire on the way, and p5 1 announces it in
  // messages.
  w.Run(10420, {1, F::Ann, 0, 0, 2, 1});  // two levels, announced
  EXPECT_EQ(ann.Level, 3);
  EXPECT_TRUE(ann.HasSkill(F::Fire));
  EXPECT_FALSE(w.Messages().empty());
  w.Run(10410, {1, F::Ann, 1, 0, 50});  // 200 - 50 experience: level 2
  EXPECT_EQ(ann.Exp, 150);
  EXPECT_EQ(ann.Level, 2);
  // p2 0 raises and 1 lowers; p3 picks the figure, 2 for attack and 0 for max HP, and the change
  // is kept in Modifiers.
  w.Run(10430, {1, F::Ann, 0, 2, 0, 7});  // attack + 7
  EXPECT_EQ(ann.Modifiers[2], 7);
  w.Run(10430, {1, F::Ann, 1, 0, 0, 50});  // max HP - 50
  EXPECT_EQ(ann.Modifiers[0], -50);
  w.Run(10440, {1, F::Ann, 0, 0, F::Slash});
  EXPECT_TRUE(ann.HasSkill(F::Slash));
  w.Run(10440, {1, F::Ann, 1, 0, F::Heal});
  EXPECT_FALSE(ann.HasSkill(F::Heal));
  w.Run(10480, {1, F::Ann, 0, F::Weak});
  EXPECT_TRUE(ann.HasState(F::Weak));
  w.Run(10480, {1, F::Ann, 1, F::Weak});
  EXPECT_FALSE(ann.HasState(F::Weak));
  ann.Sp = 0;
  w.Run(10470, {1, F::Ann, 0, 0, 5});
  EXPECT_EQ(ann.Sp, 5);
  w.Run(10470, {1, F::Ann, 1, 0, 9});
  EXPECT_EQ(ann.Sp, 0);
  // With p5 0 the damage leaves at least 1 HP; with p5 1 it may kill, and a dead actor then gains
  // no HP.
  w.Run(10460, {1, F::Ann, 1, 0, 100000, 0});  // damage that may not kill
  EXPECT_EQ(ann.Hp, 1);
  w.Run(10460, {1, F::Ann, 1, 0, 100000, 1});
  EXPECT_EQ(ann.Hp, 0);
  w.Run(10460, {1, F::Ann, 0, 0, 50});  // the dead gain nothing
  EXPECT_EQ(ann.Hp, 0);
  // Full recovery brings HP back to its maximum and removes the death state.
  w.Run(10490, {1, F::Ann});
  EXPECT_EQ(ann.Hp, ann.GetMaxHp());
  EXPECT_FALSE(ann.HasState(F::Death));
}

TEST(PartyCommands, EquipmentFindsTheSlotOfItsItem) {
  using F = TPartyFixture;
  struct Case {
    const char* Name;
    int32_t Actor;
    std::vector<int32_t> Items;  // equipped in this order
    // The five slots are weapon, other hand, armour, helmet and accessory; 0 is an empty slot.
    std::array<uint16_t, 5> Expected;
  };
  const Case cases[] = {
      {"a weapon, a shield, armour, a helmet, an accessory",
       F::Ann,
       {F::Sword, F::Shield, F::Mail, F::Helm, F::Ring},
       {F::Sword, F::Shield, F::Mail, F::Helm, F::Ring}},
      {"a second weapon goes into the other hand of a two-weapon actor",
       F::Bob,
       {F::Sword, F::Dagger},
       {F::Sword, F::Dagger, 0, 0, 0}},
      {"but not a two-handed one", F::Bob, {F::Sword, F::Greatsword}, {F::Greatsword, 0, 0, 0, 0}},
      {"one-weapon actors replace their weapon",
       F::Ann,
       {F::Sword, F::Greatsword},
       {F::Greatsword, 0, 0, 0, 0}},
      {"an item that is not worn", F::Ann, {F::Potion}, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    TPartyScripts w;
    for (int32_t item : c.Items) {
      // Each item is gained before being equipped, since equipping takes it from the inventory.
      w.Party.GainItem(item, 1);
      w.Run(10450, {1, c.Actor, 0, 0, item});
    }
    EXPECT_EQ(w.Actor(c.Actor).Equipment, c.Expected) << c.Name;
  }
  TPartyScripts w;
  for (int32_t item : {F::Sword, F::Shield, F::Helm}) w.Party.GainItem(item, 1);
  for (int32_t item : {F::Sword, F::Shield, F::Helm}) w.Run(10450, {1, F::Ann, 0, 0, item});
  // p2 1 removes equipment: p3 1 empties the shield's slot, p3 5 every slot.
  w.Run(10450, {1, F::Ann, 1, 1});  // the shield's slot
  EXPECT_EQ(w.Actor(F::Ann).Equipment, (std::array<uint16_t, 5>{F::Sword, 0, 0, F::Helm, 0}));
  w.Run(10450, {1, F::Ann, 1, 5});  // every slot
  EXPECT_EQ(w.Actor(F::Ann).Equipment, (std::array<uint16_t, 5>{}));
  // Removed items go back to the inventory, so the one sword is held again.
  EXPECT_EQ(w.Party.ItemInInventory(F::Sword), 1);
}

TEST(PartyCommands, SimulatedAttack) {
  using F = TPartyFixture;
  TPartyScripts w;
  TLcfgPlayerItem& ann = w.Actor(F::Ann);  // defence 21, spirit 31 at level 1
  ASSERT_EQ(ann.GetDefence(), 21);
  ASSERT_EQ(ann.GetSpirit(), 31);
  const int32_t hp = ann.Hp;
  // 50 - 400 * 21 / 400 - 800 * 31 / 800 = -2: no damage.
  w.Run(10500, {1, F::Ann, 50, 400, 800, 0, 1, 7});
  EXPECT_EQ(w.System.GetVariable(7), 0);
  EXPECT_EQ(ann.Hp, hp);
  // 60 - 200 * 21 / 400 - 100 * 31 / 800 = 60 - 10 - 3 = 47.
  w.Run(10500, {1, F::Ann, 60, 200, 100, 0, 1, 7});
  EXPECT_EQ(w.System.GetVariable(7), 47);
  EXPECT_EQ(ann.Hp, hp - 47);
  // A spread of 10: 47 + r - 23 with r in 0..47, and no variable written.
  for (int i = 0; i < 20; ++i) {
    ann.Hp = 90;
    w.Run(10500, {1, F::Ann, 60, 200, 100, 10, 0, 8});
    // The bounds 24 and 71 are 47 - 23 and 47 + 24, the two ends of the spread.
    EXPECT_GE(90 - ann.Hp, 24);
    EXPECT_LE(90 - ann.Hp, 71);
  }
  EXPECT_EQ(w.System.GetVariable(8), 0);
  // A spread of 100 (470 around 47) may take the damage below 0: it stays at 0, never heals.
  bool zero = false;
  // Forty tries make a zero all but sure: about half of a spread of -235..235 around 47 falls
  // below 0.
  for (int i = 0; i < 40; ++i) {
    ann.Hp = 90;
    w.Run(10500, {1, F::Ann, 60, 200, 100, 100, 1, 8});
    EXPECT_GE(w.System.GetVariable(8), 0);
    EXPECT_EQ(ann.Hp, std::max(0, 90 - w.System.GetVariable(8)));
    zero = zero || w.System.GetVariable(8) == 0;
  }
  EXPECT_TRUE(zero);
}

TEST(PartyCommands, NamesTitlesGraphicsFacesClassesAndCommands) {
  using F = TPartyFixture;
  TPartyScripts w;
  w.Run(10610, {F::Ann}, "Anna");
  EXPECT_EQ(w.Actor(F::Ann).GetName(), "Anna");
  w.Run(10620, {F::Ann}, "Hero");
  EXPECT_EQ(w.Actor(F::Ann).GetTitle(), "Hero");
  // p1 3 is the charset index and p2 1 transparency; Ann leads, so the sprite follows at once.
  w.Run(10630, {F::Ann, 3, 1}, "People");
  EXPECT_EQ(w.Actor(F::Ann).GetCharsetName(), "People");
  EXPECT_EQ(w.Actor(F::Ann).GetCharsetIndex(), 3);
  EXPECT_TRUE(w.Actor(F::Ann).CharsetTransparent());
  EXPECT_EQ(w.Sprite.SpriteName, "People");  // Ann leads
  EXPECT_EQ(w.Sprite.SpriteIndex, 3);
  w.Host.Calls.clear();
  // The host gets one call for Bob's face, placed by his member position; an actor that does not
  // exist makes none.
  w.Run(10640, {F::Bob, 6}, "Faces2");
  EXPECT_EQ(w.Actor(F::Bob).GetFaceName(), "Faces2");
  EXPECT_EQ(w.Host.Calls, Calls{"face Faces2 96 48"});  // Bob is the second member
  w.Run(10640, {77, 6}, "Faces2");                      // no such actor
  // 1007 sets the combo command and its count, 1008 the class from p2, and 1009 {1, Ann, 3, 1}
  // adds battle command 3.
  w.Run(1007, {F::Ann, 2, 3});
  EXPECT_EQ(w.Actor(F::Ann).ComboCommand, 2);
  EXPECT_EQ(w.Actor(F::Ann).ComboCount, 3);
  w.Run(1008, {1, F::Ann, 1, 0, 0, 0, 0});
  EXPECT_EQ(w.Actor(F::Ann).GetClassId(), 1);
  w.Run(1009, {1, F::Ann, 3, 1});
  EXPECT_NE(std::find(w.Actor(F::Ann).BattleCommands.begin(), w.Actor(F::Ann).BattleCommands.end(), 3),
            w.Actor(F::Ann).BattleCommands.end());
}

TEST(PartyCommands, BranchesOnThePartyAndItsActors) {
  using F = TPartyFixture;
  TPartyScripts w;
  w.Party.Gold = 300;
  w.Party.SetTimer(0, 10);  // 659 frames: 10 seconds
  w.Party.SetTimer(1, 3);
  w.Party.GainItem(F::Potion, 1);
  w.Actor(F::Bob).Equip(TLcfgPlayerItem::slHelmet, 0);
  w.Party.GainItem(F::Helm, 1);
  w.Actor(F::Bob).Equip(TLcfgPlayerItem::slHelmet, F::Helm);
  w.Actor(F::Ann).AddState(F::Weak);
  struct Case {
    const char* Name;
    std::vector<int32_t> Params;
    std::string Text;
    int32_t Expected;
  };
  // Kind 5's p2 picks the actor test: 0 membership, 1 name (from the text, case-sensitive), 2
  // level at least, 3 HP at least, 4 skill, 5 equipment, 6 state. At exactly 10 seconds, "at least
  // 10" and "at most 10" both hold.
  const Case cases[] = {
      {"timer 1 at least 10 s", {2, 10, 0}, "", 1},
      {"timer 1 at least 11 s", {2, 11, 0}, "", 0},
      {"timer 1 at most 10 s", {2, 10, 1}, "", 1},
      {"timer 2 at most 2 s", {10, 2, 1}, "", 0},
      {"gold at least 300", {3, 300, 0}, "", 1},
      {"gold at most 299", {3, 299, 1}, "", 0},
      {"a potion held", {4, F::Potion, 0}, "", 1},
      {"a helm equipped counts as held", {4, F::Helm, 0}, "", 1},
      {"no sword", {4, F::Sword, 1}, "", 1},
      {"Ann in the party", {5, F::Ann, 0}, "", 1},
      {"Cid in the party", {5, F::Cid, 0}, "", 0},
      {"Ann's name", {5, F::Ann, 1}, "Ann", 1},
      {"the name's case counts", {5, F::Ann, 1}, "ann", 0},
      {"Ann at level 1 or more", {5, F::Ann, 2, 1}, "", 1},
      {"Ann at level 2 or more", {5, F::Ann, 2, 2}, "", 0},
      {"Ann's HP at least 100", {5, F::Ann, 3, 100}, "", 1},
      {"Ann's HP at least 101", {5, F::Ann, 3, 101}, "", 0},
      {"Ann knows Heal", {5, F::Ann, 4, F::Heal}, "", 1},
      {"Bob knows Heal", {5, F::Bob, 4, F::Heal}, "", 0},
      {"Bob wears the helm", {5, F::Bob, 5, F::Helm}, "", 1},
      {"Ann is weak", {5, F::Ann, 6, F::Weak}, "", 1},
      {"Bob is weak", {5, F::Bob, 6, F::Weak}, "", 0},
      {"an unknown actor test", {5, F::Ann, 7, 0}, "", 0},
      {"an actor that does not exist", {5, 77, 0}, "", 0},
      {"an unknown kind", {42, 0, 0}, "", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(w.Holds(c.Params, c.Text), c.Expected) << c.Name;
}

TEST(PartyCommands, VariableOperandsOfThePartyAndItsActors) {
  using F = TPartyFixture;
  TPartyScripts w;
  w.Party.Gold = 1234;
  // 659 frames read as 10 whole seconds and 125 frames as 2.
  w.Party.TimerFrames = {659, 125};
  w.Party.BattleCount = 7;
  w.Party.VictoryCount = 5;
  w.Party.DefeatCount = 1;
  w.Party.EscapeCount = 2;
  w.Party.GainItem(F::Potion, 3);
  w.Party.GainItem(F::Sword, 2);
  // Equipping takes one of the two swords, so one is held and one worn.
  w.Actor(F::Ann).Equip(TLcfgPlayerItem::slWeapon, F::Sword);
  TTestMonster slime(&w.Context, 42);
  // The troop's only monster is a test monster with 42 HP; a troop index with no monster reads 0.
  w.Host.Troop = {&slime};
  struct Case {
    const char* Name;
    int32_t Kind, A, B;
    int32_t Expected;
  };
  const Case cases[] = {
      {"potions held", 4, F::Potion, 0, 3},
      {"swords held beside the one worn", 4, F::Sword, 0, 1},
      {"swords worn", 4, F::Sword, 1, 1},
      {"an unknown item figure", 4, F::Sword, 2, 0},
      {"Ann's level", 5, F::Ann, 0, 1},
      {"Ann's HP", 5, F::Ann, 2, 100},
      {"Ann's max HP", 5, F::Ann, 4, 100},
      {"Ann's max SP", 5, F::Ann, 5, 10},
      {"Ann's attack with the sword", 5, F::Ann, 6, 21},
      {"Ann's agility", 5, F::Ann, 9, 41},
      {"Ann's weapon", 5, F::Ann, 10, F::Sword},
      {"Ann's accessory", 5, F::Ann, 14, 0},
      {"an unknown actor figure", 5, F::Ann, 15, 0},
      {"an actor that does not exist", 5, 77, 0, 0},
      {"gold", 7, 0, 0, 1234},
      {"timer 1 in whole seconds", 7, 1, 0, 10},
      {"party size", 7, 2, 0, 2},
      {"battles", 7, 4, 0, 7},
      {"victories", 7, 5, 0, 5},
      {"defeats", 7, 6, 0, 1},
      {"escapes", 7, 7, 0, 2},
      {"timer 2", 7, 9, 0, 2},
      {"the monster's HP", 8, 0, 0, 42},
      {"the monster's max HP", 8, 0, 2, 100},
      {"the monster's attack", 8, 0, 4, 10},
      {"no monster there", 8, 1, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(w.Operand(c.Kind, c.A, c.B), c.Expected) << c.Name;
}

TEST(PartyCommands, Timers) {
  TPartyScripts w;
  w.System.SetVariable(3, 20);
  // p0 0 sets a timer: p1 is the source (0 the seconds in p2, 1 the variable named by p2) and p5
  // the timer index.
  w.Run(10230, {0, 0, 5, 0, 0, 0});  // timer 1: 5 seconds
  EXPECT_EQ(w.Party.TimerSeconds(0), 5);
  w.Run(10230, {0, 1, 3, 0, 0, 1});  // timer 2: variable 3's seconds
  EXPECT_EQ(w.Party.TimerSeconds(1), 20);
  w.Run(10230, {0, 2, 3, 0, 0, 1});  // an unknown source sets nothing
  EXPECT_EQ(w.Party.TimerSeconds(1), 20);
  // p0 1 starts the timer in p5; p3 makes it visible and p4 keeps it running in battle.
  w.Run(10230, {1, 0, 0, 1, 0, 0});
  EXPECT_EQ(w.Party.TimerRunning[0], 1);
  EXPECT_EQ(w.Party.TimerVisible[0], 1);
  EXPECT_EQ(w.Party.TimerInBattle[0], 0);
  w.Run(10230, {1, 0, 0, 0, 1, 1});
  EXPECT_EQ(w.Party.TimerRunning[1], 1);
  EXPECT_EQ(w.Party.TimerVisible[1], 0);
  EXPECT_EQ(w.Party.TimerInBattle[1], 1);
  // p0 2 stops the timer in p5.
  w.Run(10230, {2, 0, 0, 0, 0, 0});
  EXPECT_EQ(w.Party.TimerRunning[0], 0);
}

TEST(PartyCommands, WhatPagesAskIsSeenAtOnce) {
  using F = TPartyFixture;
  struct Case {
    const char* Name;
    int32_t Code;
    std::vector<int32_t> Params;
    int32_t Page;  // of the event that asks
  };
  // Event 1 turns to page 2 with a potion held, 2 with Cid in the party, 3 while
  // timer 1 shows at most 5 seconds (so at first), 4 with switch 5 on, 5 with
  // variable 5 at 0 (1 at first).
  const Case cases[] = {
      {"an item gained", 10320, {0, 0, F::Potion, 0, 1}, 2}, {"a member joins", 10330, {0, 0, F::Cid}, 2},
      {"a timer set", 10230, {0, 0, 10, 0, 0, 0}, 1},        {"a switch turned on", 10210, {0, 5, 0, 0}, 2},
      {"keys read at once, none held", 11610, {5, 0, 1}, 2},
  };
  // Case i checks event i + 1, the event whose condition its command touches.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    TPartyScripts w;
    w.System.SetVariable(5, 1);
    TLcfEventCondition item, cid, timer, on, none;
    item.Flags = TLcfEventCondition::cfItem;
    item.Item = F::Potion;
    cid.Flags = TLcfEventCondition::cfActor;
    cid.Actor = F::Cid;
    timer.Flags = TLcfEventCondition::cfTimer1;
    timer.Timer1 = 5;
    on.Flags = TLcfEventCondition::cfSwitchA;
    on.SwitchA = 5;
    none.Flags = TLcfEventCondition::cfVariable;
    none.Variable = 5;
    none.Compare = 0;
    none.VariableValue = 0;
    // Ids are taken from the count, so the five events get ids 1 to 5 in the order listed.
    for (const TLcfEventCondition* condition : {&item, &cid, &timer, &on, &none})
      w.AddEvent(static_cast<int32_t>(w.Map.Events.Count() + 1), *condition);
    const int32_t event = static_cast<int32_t>(i + 1);
    // At first only events 3 (the timer is still 0) and 5 (variable 5 is 1, not 0) stay on page 1
    // at odds: event 3 starts on page 2 and event 5 on page 1, like the others, so each case
    // starts on the opposite page.
    ASSERT_EQ(w.PageOf(event), c.Page == 2 ? 1 : 2) << c.Name;
    // Setting timer 1 to 10 seconds moves event 3 back to page 1, and reading keys with none held
    // writes 0 into variable 5, turning event 5 to page 2.
    w.Run(c.Code, c.Params);
    EXPECT_EQ(w.PageOf(event), c.Page) << c.Name;
  }
}

TEST(PartyCommands, CharactersInVariablesAndBranches) {
  TPartyScripts w;
  // The event's map number is the stored map's ID; the party's comes from its sprite.
  w.Stored.ID = 9;
  w.AddEvent(1, TLcfEventCondition{});
  TLcfgEventItem& event = w.Map.Events.Get(1);
  event.X = 2;
  event.Y = 5;
  event.FacingDirection = TLcfgCharacter::dUp;
  w.Sprite.MapId = 3;
  w.Sprite.X = 4;
  w.Sprite.Y = 7;
  w.Sprite.FacingDirection = TLcfgCharacter::dLeft;
  w.Sprite.VehicleKind = TLcfgParty::vkShip;
  w.Map.DisplayX = 16 * 16;  // the screen shows the map from its second column
  struct Case {
    const char* Name;
    int32_t Character, Figure, Expected;
  };
  // Figure 0 is the map, 1 x, 2 y, 3 the facing (left reads 4, up 8), 4 and 5 the screen position,
  // which depends on DisplayX; 10001 names the party.
  const Case values[] = {
      {"the party's map", 10001, 0, 3},      {"the party's x", 10001, 1, 4}, {"the party's y", 10001, 2, 7},
      {"the party faces left", 10001, 3, 4}, {"its screen x", 10001, 4, 56}, {"its screen y", 10001, 5, 128},
      {"the event's map", 1, 0, 9},          {"the event's x", 1, 1, 2},     {"the event faces up", 1, 3, 8},
      {"an unknown figure", 1, 6, 0},
  };
  for (const Case& c : values) EXPECT_EQ(w.Operand(6, c.Character, c.Figure), c.Expected) << c.Name;
  struct Branch {
    const char* Name;
    std::vector<int32_t> Params;
    int32_t Expected;
  };
  // For kind 6, p2 0 asks for up and 3 for left; kind 7 asks for the vehicle: 0 boat, 1 ship, 2
  // airship.
  const Branch branches[] = {
      {"the party faces left", {6, 10001, 3}, 1},
      {"the party does not face up", {6, 10001, 0}, 0},
      {"the event faces up", {6, 1, 0}, 1},
      {"an unknown facing", {6, 1, 4}, 0},
      {"on the ship", {7, 1}, 1},
      {"not on the boat", {7, 0}, 0},
      {"not on the airship", {7, 2}, 0},
  };
  for (const Branch& c : branches) EXPECT_EQ(w.Holds(c.Params), c.Expected) << c.Name;
}
