#pragma once
// A small database and the state objects of the party around it, for the tests of the
// party, the actors and the teleport list.
//
// Actors: 1 Ann (curves 100 L HP, 10 L SP, 10+L attack, 20+L defence, 30+L spirit,
//         40+L agility; experience 100 per level; learns Heal at 1, Fire at 3),
//         2 Bob (all curves 1, two weapons), 3 Cid, 4 Dee, 5 Eve.
// Class 1 Knight: 200 L HP, no SP, 50+L attack, 60+L defence, spirit 5, agility 7;
//         experience 50 per level; learns Guard at 1 and Bash at 2.
// Skills: 1 Heal (ally, HP), 2 Fire (enemy, 5 SP), 3 Guard, 4 Bash, 5 Warp (teleport),
//         6 Slash (physical attribute 1).
// Items:  1 Sword (+10 attack), 2 Greatsword (two-handed, +30), 3 Cursed axe (two-handed,
//         cursed), 4 Shield (+5 defence), 5 Mail (inflicts Bless), 6 Helm, 7 Ring (half
//         SP cost), 8 Potion (medicine, 3 uses), 9 Dagger (Bob only), 10 Scroll (Warp).
// States: 1 death, 2 Weak (halves attack and spirit, 50), 3 Bless (persistent, doubles
//         attack and defence, 60), 4 Brave (doubles spirit, 51), 5 Poison (persistent,
//         10 HP every 2 steps), 6 Rage (berserk), 7 Mute (restricts magic from 3).

#include <memory>
#include <string>
#include <vector>

#include "base/GameRandom.h"
#include "database/LD_DataBase.h"
#include "state/GameContext.h"
#include "state/LGD_Message.h"
#include "state/LGD_Party.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "state/LGD_Teleport.h"

// A block of 16-bit little-endian values, as saves store ID lists.
inline std::string Words(std::initializer_list<int> values) {
  std::string bytes;
  size_t i = 0;
  for (int v : values) SetLE16(bytes, i++, static_cast<uint16_t>(v));
  return bytes;
}

// Records what the party and the actors ask of the rest of the program (the field's
// screen flash among it).
class TRecordingPartyHost : public TPartyHost, public TFieldServices {
 public:
  std::vector<std::string> Calls;
  std::vector<TLcfgUnitItem*> Troop;
  int32_t Effect = 0;  // what every skill would do
  int32_t Damage = 0;  // what every normal attack would do

  void PlaceParty(int32_t map, int32_t x, int32_t y) override {
    Calls.push_back("place " + std::to_string(map) + " " + std::to_string(x) + " " + std::to_string(y));
  }
  void FlashScreen(int r, int g, int b, int level, int frames) override {
    Calls.push_back("flash " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b) + " " +
                    std::to_string(level) + " " + std::to_string(frames));
  }
  void LoadFace(TGlintSheet& sheet, const std::string& name, int x, int y) override {
    Calls.push_back("face " + name + " " + std::to_string(x) + " " + std::to_string(y));
    sheet.FillRect(Rect(0, 0, 48, 48), 1);
  }
  int MonsterCount() const override { return static_cast<int>(Troop.size()); }
  TLcfgUnitItem* Monster(int index) const override {
    return index >= 0 && index < MonsterCount() ? Troop[index] : nullptr;
  }
  int32_t SkillEffect(const TLcfgUnitItem&, const TLcfgUnitItem&, const TLcfSkillItem&) override {
    return Effect;
  }
  int32_t AttackDamage(const TLcfgUnitItem&, const TLcfgUnitItem&) override { return Damage; }
};

// A battler of the other side with fixed stats.
class TTestMonster : public TLcfgUnitItem {
 public:
  int32_t MaxHp = 100;
  explicit TTestMonster(TGameContext* context, int32_t hp) {
    Context = context;
    Hp = hp;
  }
  const TCatalogFields* Fields() const override {
    static const TCatalogFields none{};
    return &none;
  }
  std::string GetName() const override { return "Slime"; }
  int32_t GetMaxHp() const override { return MaxHp; }
  int32_t GetMaxSp() const override { return 0; }
  int32_t GetBaseAttack() const override { return 10; }
  int32_t GetBaseDefence() const override { return 10; }
  int32_t GetBaseSpirit() const override { return 10; }
  int32_t GetBaseAgility() const override { return 10; }
  int32_t GetHandAgility() const override { return 10; }
  int GetAttributeRank(int) const override { return 2; }
  int GetStateRank(int) const override { return 2; }
  double GetCriticalChance() const override { return 0; }
  int32_t GetHitRate() const override { return 90; }
  bool IsSameSide(const TLcfgUnitItem& other) const override { return other.IsMonster(); }
  bool IsActor() const override { return false; }
  bool IsMonster() const override { return true; }
  void ChooseAutoAction() override { Action.Reset(); }
};

struct TPartyFixture {
  enum { Ann = 1, Bob, Cid, Dee, Eve };
  enum { Heal = 1, Fire, Guard, Bash, Warp, Slash };
  enum { Sword = 1, Greatsword, CursedAxe, Shield, Mail, Helm, Ring, Potion, Dagger, Scroll };
  enum { Death = 1, Weak, Bless, Brave, Poison, Rage, Mute };

  TLcfDataBase Data;
  TLcfgSystem System;
  TGameRandom Random{7};
  TRecordingPartyHost Host;
  TLcfMessagePool Pool;
  TGameContext Context;
  TLcfgPlayer Actors;
  TLcfgPartyInfo Party;
  TLcfgTeleport Teleports;
  TLcfgParty Sprite;  // the party on the map, with no map around it

  TPartyFixture() {
    BuildData();
    System.Context = &Context;
    Context.DataBase = &Data;
    Context.Random = &Random;
    Context.System = &System;
    Context.PartyHost = &Host;
    Context.Field = &Host;
    Context.MessagePool = &Pool;
    Context.Players = &Actors;
    Context.PartyInfo = &Party;
    Context.Teleports = &Teleports;
    Context.Members = &Party;
    Context.Party = &Sprite;
    Actors.Context = &Context;
    Party.Context = &Context;
    Teleports.Context = &Context;
    Sprite.Context = &Context;
    Sprite.Reset();
    Actors.ResetAll();
    Party.ResetFromDataBase();
  }

  TLcfgPlayerItem& Actor(int id) { return Actors.Get(id); }
  // The lines queued for the message window, taken out.
  std::vector<std::string> Messages() {
    std::vector<std::string> lines;
    while (Pool.Count() > 0) lines.push_back(Pool.Pop());
    return lines;
  }
  void Scene(int scene) { System.CurrentScene = static_cast<uint8_t>(scene); }

  void BuildData() {
    Data.Actors.SetCount(5);
    const char* const names[] = {"Ann", "Bob", "Cid", "Dee", "Eve"};
    for (int id = 1; id <= 5; ++id) Data.Actors.Get(id).Name = names[id - 1];
    TLcfPlayerItem& ann = Data.Actors.Get(Ann);
    for (int level = 1; level <= 99; ++level) {
      ann.Curves.SetCurve(0, level, 100 * level);
      ann.Curves.SetCurve(1, level, 10 * level);
      for (int p = 2; p < 6; ++p) ann.Curves.SetCurve(p, level, 10 * (p - 1) + level);
    }
    ann.ExpBase = 100;
    ann.ExpInflation = 0;
    ann.FaceName = "Faces1";
    ann.FaceIndex = 5;
    AddLearning(ann.Skills, 1, Heal);
    AddLearning(ann.Skills, 3, Fire);
    Data.Actors.Get(Bob).TwoWeapons = 1;
    Data.System.SetStartingParty({Ann, Bob});

    Data.Classes.SetCount(1);
    TLcfJobItem& knight = Data.Classes.Get(1);
    knight.Name = "Knight";
    for (int level = 1; level <= 99; ++level) {
      knight.Curves.SetCurve(0, level, 200 * level);
      knight.Curves.SetCurve(1, level, 0);
      knight.Curves.SetCurve(2, level, 50 + level);
      knight.Curves.SetCurve(3, level, 60 + level);
      knight.Curves.SetCurve(4, level, 5);
      knight.Curves.SetCurve(5, level, 7);
    }
    knight.ExpBase = 50;
    knight.ExpInflation = 0;
    knight.BattleCommands = {1, 2, 0, -1, -1, -1, 0};
    AddLearning(knight.Skills, 1, Guard);
    AddLearning(knight.Skills, 2, Bash);

    Data.Attributes.SetCount(2);
    Data.Attributes.Get(1).Magical = 0;
    Data.Attributes.Get(2).Magical = 1;

    Data.States.SetCount(7);
    TLcfStatusItem& weak = Data.States.Get(Weak);
    weak.ParamEffect = 0;
    weak.AffectsParam = {1, 0, 1, 0};
    TLcfStatusItem& bless = Data.States.Get(Bless);
    bless.Persistent = 1;
    bless.Priority = 60;
    bless.ParamEffect = 1;
    bless.AffectsParam = {1, 1, 0, 0};
    TLcfStatusItem& brave = Data.States.Get(Brave);
    brave.Priority = 51;
    brave.ParamEffect = 1;
    brave.AffectsParam = {0, 0, 1, 0};
    TLcfStatusItem& poison = Data.States.Get(Poison);
    poison.Persistent = 1;
    poison.Priority = 55;
    poison.HpChangeType = 0;
    poison.HpChangeMapSteps = 2;
    poison.HpChangeMap = 10;
    poison.SpChangeType = 2;
    Data.States.Get(Rage).Restriction = 2;
    TLcfStatusItem& mute = Data.States.Get(Mute);
    mute.RestrictMagic = 1;
    mute.RestrictMagicLevel = 3;

    Data.Skills.SetCount(6);
    const char* const skills[] = {"Heal", "Fire", "Guard", "Bash", "Warp", "Slash"};
    for (int id = 1; id <= 6; ++id) Data.Skills.Get(id).Name = skills[id - 1];
    TLcfSkillItem& heal = Data.Skills.Get(Heal);
    heal.Scope = TLcfSkillItem::scOneAlly;
    heal.Affects[0] = 1;
    heal.SpCost = 3;
    TLcfSkillItem& fire = Data.Skills.Get(Fire);
    fire.Scope = TLcfSkillItem::scOneEnemy;
    fire.Affects[0] = 1;
    fire.SpCost = 5;
    Data.Skills.Get(Warp).Type = TLcfSkillItem::stTeleport;
    TLcfSkillItem& slash = Data.Skills.Get(Slash);
    slash.Attributes.Set(1, 1, 0);
    slash.Affects[0] = 1;
    slash.MagicalRate = 0;

    Data.Items.SetCount(10);
    const char* const items[] = {"Sword", "Greatsword", "Cursed axe", "Shield", "Mail",
                                 "Helm",  "Ring",       "Potion",     "Dagger", "Scroll"};
    const int types[] = {1, 1, 1, 2, 3, 4, 5, 6, 1, 9};
    for (int id = 1; id <= 10; ++id) {
      TLcfItemItem& item = Data.Items.Get(id);
      item.Name = items[id - 1];
      item.Type = static_cast<uint8_t>(types[id - 1]);
    }
    Data.Items.Get(Sword).AttackBonus = 10;
    Data.Items.Get(Sword).Attributes.Set(1, 1, 0);
    Data.Items.Get(Greatsword).AttackBonus = 30;
    Data.Items.Get(Greatsword).TwoHanded = 1;
    Data.Items.Get(CursedAxe).TwoHanded = 1;
    Data.Items.Get(CursedAxe).Cursed = 1;
    Data.Items.Get(Shield).DefenseBonus = 5;
    TLcfItemItem& mail = Data.Items.Get(Mail);
    mail.StateMode = 1;
    mail.States.Set(Bless, 1, 0);
    Data.Items.Get(Ring).HalfSpCost = 1;
    Data.Items.Get(Potion).Uses = 3;
    Data.Items.Get(Dagger).Actors.Set(Ann, 0, 0);
    Data.Items.Get(Dagger).Actors.Set(Bob, 1, 0);
    Data.Items.Get(Scroll).SkillID = Warp;

    Data.Vocabulary.SetTerm(36, "up!");
    Data.Vocabulary.SetTerm(37, " learned");
    Data.Vocabulary.SetTerm(123, "Lv");
    Data.Battle.Commands.SetCount(4);
  }

  static void AddLearning(TLcfPlayerLearning& list, int level, int skill) {
    TLcfPlayerLearningItem* item = list.Add();
    item->Level = level;
    item->SkillID = skill;
  }
};
