// The party sprite and the map's events ask the party information and the actors: the
// leader's sheet, terrain damage and its guard, the steps with the members' step
// effects, and the page conditions on items, actors and timers.
#include <gtest/gtest.h>

#include <string>

#include "state/FieldFixture.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_Teleport.h"

namespace {

// The field with actors 1 and 2 (of three, 100 HP each) in the party in place of the
// recording members. Item 1 is armour that guards against terrain damage, item 2 a
// potion; state 2 is poison, 10 HP at every step.
struct TMembersField : TFieldFixture {
  enum { Guard = 1, Potion = 2, Poison = 2 };
  TLcfgPlayer Actors;
  TLcfgPartyInfo Info;

  TMembersField() {
    Db.Actors.SetCount(3);
    for (int id = 1; id <= 3; ++id) {
      TLcfPlayerItem& actor = Db.Actors.Get(id);
      actor.Name = "Actor" + std::to_string(id);
      actor.CharsetName = "Sheet" + std::to_string(id);
      actor.CharsetIndex = id;
      for (int level = 1; level <= 99; ++level) actor.Curves.SetCurve(0, level, 100);
    }
    Db.System.SetStartingParty({1, 2});
    Db.Items.SetCount(2);
    Db.Items.Get(Guard).Type = TLcfItemItem::itArmor;
    Db.Items.Get(Guard).NoTerrainDamage = 1;
    Db.Items.Get(Potion).Type = TLcfItemItem::itMedicine;
    Db.States.SetCount(2);
    TLcfStatusItem& poison = Db.States.Get(Poison);
    poison.Persistent = 1;
    poison.HpChangeType = 0;
    poison.HpChangeMapSteps = 1;
    poison.HpChangeMap = 10;
    Context.Players = &Actors;
    Context.PartyInfo = &Info;
    Context.Members = &Info;
    Actors.Context = Info.Context = &Context;
    Actors.ResetAll();
    Info.ResetFromDataBase();
  }
  TLcfgPlayerItem& Actor(int id) { return Actors.Get(id); }
};

}  // namespace

TEST(PartyMembers, TheSpriteShowsTheLeaderAsHeLooksNow) {
  TMembersField f;
  f.Party.RefreshSprite();
  EXPECT_EQ(f.Party.SpriteName, "Sheet1");
  EXPECT_EQ(f.Party.SpriteIndex, 1);
  EXPECT_EQ(f.Party.Transparency, 0);
  // A graphic changed by a script, then another leader, then nobody.
  f.Actor(1).SetCharset("Ghost", 4, true);
  f.Party.RefreshSprite();
  EXPECT_EQ(f.Party.SpriteName, "Ghost");
  EXPECT_EQ(f.Party.SpriteIndex, 4);
  EXPECT_EQ(f.Party.Transparency, 3);
  f.Info.RemoveMember(1);
  f.Party.RefreshSprite();
  EXPECT_EQ(f.Party.SpriteName, "Sheet2");
  f.Info.RemoveMember(2);
  f.Party.RefreshSprite();
  EXPECT_EQ(f.Party.SpriteName, "");
}

TEST(PartyMembers, TerrainHurtsTheActorsWithoutKillingAndSparesTheGuarded) {
  struct Case {
    int32_t Damage;
    bool Guarded;
    int32_t Hp1, Hp2;
  };
  // Actor 1 starts at 100 HP, actor 2 at 3.
  const Case cases[] = {{5, false, 95, 1}, {5, true, 100, 1}, {-50, false, 100, 53}};
  for (const Case& c : cases) {
    TMembersField f;
    TLcfGroundItem& swamp = *f.Db.Terrains.GetOrCreate(3);
    swamp.Damage = c.Damage;
    f.Map.CurrentChipSet.Terrain[TileFlagIndex(5003)] = 3;
    f.Tile(6, 5, 5003);
    f.Actor(2).Hp = 3;
    if (c.Guarded) f.Actor(1).SetEquipment(TLcfgPlayerItem::slArmour, TMembersField::Guard);
    f.Hold({Platform::VK::Right});
    f.Frame();
    EXPECT_EQ(f.Actor(1).Hp, c.Hp1) << c.Damage << " " << c.Guarded;
    EXPECT_EQ(f.Actor(2).Hp, c.Hp2) << c.Damage << " " << c.Guarded;
    EXPECT_TRUE(f.Actor(2).IsAlive());
  }
}

TEST(PartyMembers, EachStepCountsAndRunsTheMembersStepEffects) {
  TMembersField f;
  f.Actor(1).SetStateTurns(TMembersField::Poison, 1);
  f.Hold({Platform::VK::Right});
  f.Frame();
  f.Release();
  f.Frames(8);
  EXPECT_EQ(f.Party.X, 6);
  EXPECT_EQ(f.Info.StepCount, 1);
  EXPECT_EQ(f.Actor(1).Hp, 90);
  EXPECT_EQ(f.Actor(2).Hp, 100);
  EXPECT_EQ(f.Field.Flashes, 1);
}

TEST(PartyMembers, PagesFollowTheItemsTheActorsAndTheTimers) {
  struct Case {
    uint8_t Flag;
    const char* Name;
  };
  const Case cases[] = {{TLcfEventCondition::cfItem, "item"},
                        {TLcfEventCondition::cfActor, "actor"},
                        {TLcfEventCondition::cfTimer1, "timer"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMembersField f;
    f.AddEvent(1, 3, 3);
    TLcfEventPageItem& page = *f.Stored.Events.Find(1)->Pages.GetOrCreate(2);
    page.Condition.Flags = c.Flag;
    page.Condition.Item = TMembersField::Potion;
    page.Condition.Actor = 3;
    page.Condition.Timer1 = 1;  // at most one whole second left
    TLcfgEventItem& event = f.Map.Events.Get(1);
    f.Info.SetTimer(0, 3);
    f.Map.Events.RefreshPages();
    ASSERT_EQ(event.PageId(), 1);
    switch (c.Flag) {
      case TLcfEventCondition::cfItem:
        // Held, then only worn by a member: both count.
        f.Info.GainItem(TMembersField::Potion, 1);
        f.Map.Events.RefreshPages();
        EXPECT_EQ(event.PageId(), 2);
        f.Info.LoseItem(TMembersField::Potion, 1);
        f.Map.Events.RefreshPages();
        EXPECT_EQ(event.PageId(), 1);
        page.Condition.Item = TMembersField::Guard;
        f.Actor(2).SetEquipment(TLcfgPlayerItem::slArmour, TMembersField::Guard);
        f.Map.Events.RefreshPages();
        EXPECT_EQ(event.PageId(), 2);
        break;
      case TLcfEventCondition::cfActor:
        f.Info.AddMember(3);
        f.Map.Events.RefreshPages();
        EXPECT_EQ(event.PageId(), 2);
        break;
      default: {
        // The running timer turns the page by itself when its second changes.
        f.Info.StartTimer(0, true, false);
        int frames = 0;
        while (event.PageId() == 1 && frames < 1000) {
          f.Info.UpdateTimers();
          ++frames;
        }
        EXPECT_EQ(event.PageId(), 2);
        EXPECT_EQ(f.Info.TimerSeconds(0), 1);
        EXPECT_EQ(frames, 120);
      }
    }
  }
}

TEST(PartyMembers, FlyingOrAboardTheActorsCannotTeleport) {
  TMembersField f;
  TLcfgTeleport teleports;
  teleports.Context = &f.Context;
  f.Context.Teleports = &teleports;
  teleports.SetTeleport(4, 1, 1, false, 0);
  f.System.TeleportAllowed = 1;
  f.System.CurrentScene = 1;  // the menu
  f.Db.Skills.SetCount(1);
  f.Db.Skills.Get(1).Type = TLcfSkillItem::stTeleport;
  f.Actor(1).LearnSkill(1);
  f.Actor(1).Sp = 10;
  EXPECT_TRUE(f.Actor(1).CanUseSkill(1));
  // Aboard the boat (as the decision key leaves it).
  f.Party.Aboard = 1;
  f.Party.VehicleKind = TLcfgParty::vkBoat;
  EXPECT_FALSE(f.Actor(1).CanUseSkill(1));
  f.Party.LeaveVehicleNow();
  EXPECT_TRUE(f.Actor(1).CanUseSkill(1));
}
