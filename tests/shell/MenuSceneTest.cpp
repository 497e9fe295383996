// The main menu run in the headless program on the demo game: its commands, items and
// skills used on members, equipment with its trial values, status, order, saving
// through the save screen and quitting, plus the rules it applies on one member.
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "database/LD_DataBase.h"
#include "scenes/LS_Menu.h"
#include "scenes/LS_SaveFile.h"
#include "shell/SceneRun.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/SaveData.h"

namespace fs = std::filesystem;

namespace {

TLcfgPlayerItem& Actor(TGameMain& main, int32_t id) {
  return *main.SaveData().Actors.Find(id);
}
TLcfMenuScene& Menu(TGameMain& main) {
  return *dynamic_cast<TLcfMenuScene*>(main.Scene(SceneMenu));
}

// The demo's menu lines: Items, Skills, Equip, Status, Order, Save, Quit. The menu is
// open at frame 26; each screen change takes 10 frames.
class MenuScene : public TSceneRun {};

}  // namespace

TEST_F(MenuScene, APotionFromTheItemListHealsTheMemberUnderTheCursor) {
  int32_t hp = 0, potions = 0;
  after = [&](TGameMain& main) {
    hp = Actor(main, 2).Hp;
    potions = main.SaveData().PartyInfo.ItemInInventory(1);
  };
  // Items; the potion; Down to the second member; use it.
  Run(SceneMenu, "30 tap Enter\n50 tap Enter\n70 tap Down\n72 tap Enter\n", 90,
      [&](TGameMain& main) {
        main.SaveData().PartyInfo.GainItem(1, 2);
        main.SaveData().PartyInfo.GainGold(345);
        Actor(main, 2).Hp = 10;
        Actor(main, 4).Row = 1;
      },
      {28, 85});
  EXPECT_EQ(hp, 30) << "healed by 60 up to the maximum";
  EXPECT_EQ(potions, 1);
  EXPECT_EQ(LastScene, SceneMenu);
  ASSERT_EQ(Shots.size(), 2u);
  ExpectMatchesGolden(Shots[28], "shell/golden/menu_commands.png");
  ExpectMatchesGolden(Shots[85], "shell/golden/menu_item_target.png");
}

TEST_F(MenuScene, MendFromMarasSkillsHealsTheChosenMemberAndCostsHerSp) {
  int32_t rowanHp = 0, maraSp = 0, maraMaxSp = 0;
  after = [&](TGameMain& main) {
    rowanHp = Actor(main, 1).Hp;
    maraSp = Actor(main, 3).Sp;
    maraMaxSp = Actor(main, 3).GetMaxSp();
  };
  // Skills; Mara (third); Mend (her only skill); Rowan (first); use.
  Run(SceneMenu,
      "30 tap Down\n32 tap Enter\n34 tap Down\n36 tap Down\n38 tap Enter\n60 tap Enter\n80 tap Enter\n", 95,
      [&](TGameMain& main) { Actor(main, 1).Hp = 5; });
  EXPECT_GT(rowanHp, 5);
  EXPECT_EQ(maraSp, maraMaxSp - 4);
}

// Equip for Rowan: down to the accessory slot, into the list (the Star Charm is
// highlighted and tried), then decide or cancel.
TEST_F(MenuScene, EquipmentTriesTheHighlightedItemAndEquipsItOnlyOnDecision) {
  for (bool decide : {true, false}) {
    SCOPED_TRACE(decide ? "decide" : "cancel");
    std::array<uint16_t, 5> equipment{}, before{};
    int32_t charms = -1;
    after = [&](TGameMain& main) {
      equipment = Actor(main, 1).Equipment;
      charms = main.SaveData().PartyInfo.ItemInInventory(11);
    };
    Shots.clear();
    Run(SceneMenu,
        "30 tap Down\n32 tap Down\n34 tap Enter\n36 tap Enter\n50 tap Up\n52 tap Enter\n" +
            std::string(decide ? "70 tap Enter\n" : "70 tap X\n"),
        80,
        [&](TGameMain& main) {
          main.SaveData().PartyInfo.GainItem(11, 1);
          before = Actor(main, 1).Equipment;
        },
        {65});
    if (decide) {
      EXPECT_EQ(equipment[4], 11);
      EXPECT_EQ(charms, 0);
      ExpectMatchesGolden(Shots[65], "shell/golden/menu_equipment_trial.png");
    } else {
      EXPECT_EQ(equipment, before) << "the trial is undone";
      EXPECT_EQ(charms, 1);
    }
  }
}

TEST_F(MenuScene, OrderPutsTheMembersInTheOrderChosen) {
  std::vector<int32_t> members;
  after = [&](TGameMain& main) { members = main.SaveData().PartyInfo.Members; };
  // Order (fifth); Tobin, Mara, Ilse, Rowan; Ok.
  Run(SceneMenu,
      "30 tap Up\n32 tap Up\n34 tap Up\n36 tap Enter\n"
      "50 tap Up\n52 tap Enter\n54 tap Up\n56 tap Enter\n58 tap Up\n60 tap Enter\n62 tap Up\n64 tap Enter\n"
      "66 tap Enter\n",
      90, nullptr, {65});
  EXPECT_EQ(members, (std::vector<int32_t>{4, 3, 2, 1}));
  ExpectMatchesGolden(Shots[65], "shell/golden/menu_order.png");
}

TEST_F(MenuScene, StatusShowsTheChosenMemberAndRightMovesToTheNext) {
  int32_t chosen = -1;
  after = [&](TGameMain& main) { chosen = Menu(main).ChosenMember; };
  // Status (fourth); Ilse; Right twice and Left once: Mara.
  Run(SceneMenu,
      "30 tap Up\n32 tap Up\n34 tap Up\n36 tap Up\n38 tap Enter\n40 tap Down\n42 tap Enter\n"
      "60 tap Right\n80 tap Right\n100 tap Left\n",
      120, nullptr, {58});
  EXPECT_EQ(chosen, 2);
  ExpectMatchesGolden(Shots[58], "shell/golden/menu_status.png");
}

// In the equipment slots too, Right and Left change the member and Cancel goes back to
// the commands.
TEST_F(MenuScene, EquipmentSlotsChangeMemberAndCancelBackToTheCommands) {
  int32_t chosen = -1, state = -1;
  after = [&](TGameMain& main) {
    chosen = Menu(main).ChosenMember;
    state = Menu(main).MenuState;
  };
  Run(SceneMenu,
      "30 tap Down\n32 tap Down\n34 tap Enter\n36 tap Enter\n"
      "60 tap Right\n80 tap Right\n100 tap Left\n",
      120, nullptr, {});
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(state, TLcfMenuScene::msEquipment);
  Run(SceneMenu, "30 tap Down\n32 tap Down\n34 tap Enter\n36 tap Enter\n60 tap X\n", 80, nullptr, {});
  EXPECT_EQ(state, TLcfMenuScene::msCommand);
}

// Save (sixth line) opens the save screen, which writes slot 1 and comes back to the
// menu; the file loads with the party's gold.
TEST_F(MenuScene, SaveGoesThroughTheSaveScreenAndComesBackToTheMenu) {
  Run(SceneMenu, "30 tap Up\n32 tap Up\n34 tap Enter\n70 tap Enter\n", 110,
      [](TGameMain& main) { main.SaveData().PartyInfo.GainGold(777); });
  EXPECT_EQ(LastScene, SceneMenu);
  ASSERT_TRUE(fs::is_regular_file(Game / "Save01.lsd"));
  TLcfDataBase base;
  TGameContext context;
  context.DataBase = &base;
  TLcfgSaveData data(context);
  data.SaveFolder = Game.string() + "/";
  ASSERT_TRUE(data.LoadSlotHeader(1));
  EXPECT_GT(data.Header.SaveTime, 0);
  EXPECT_EQ(data.Header.LeaderName, "Rowan");
}

TEST_F(MenuScene, QuitRestartsAtTheTitleAndCancelLeavesForTheField) {
  // Quit line (last, Up from the first); Yes.
  Run(SceneMenu, "30 tap Up\n32 tap Enter\n50 tap Enter\n", 120, nullptr);
  EXPECT_EQ(LastScene, SceneTitle);
  EXPECT_EQ(Field.Updates, 0);
  Run(SceneMenu, "30 tap X\n", 60, nullptr);
  EXPECT_EQ(LastScene, SceneField);
  EXPECT_GT(Field.Updates, 0);
}

// ---------------------------------------------------------------- rules on one member

TEST_F(MenuScene, MedicineRules) {
  struct TCase {
    const char* Name;
    int32_t Hp;  // before; the member's max HP is set to 100
    int32_t Percent, Amount;
    bool ReviveOnly, CuresDeath;
    int32_t HpAfter;
    bool Used;
  };
  const TCase cases[] = {
      {"heals a living member", 40, 0, 30, false, false, 70, true},
      {"full HP: nothing to do", 100, 0, 30, false, false, 100, false},
      {"revival on a living member does nothing", 40, 50, 0, true, true, 40, false},
      {"50% revives a dead member with 50 HP", 0, 50, 0, true, true, 50, true},
      {"healing alone does not revive", 0, 0, 30, false, false, 0, false},
  };
  after = [&](TGameMain& main) {
    TLcfgPlayerItem& member = Actor(main, 1);
    member.Modifiers[0] = 100 - (member.GetMaxHp() - member.Modifiers[0]);
    ASSERT_EQ(member.GetMaxHp(), 100);
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.Name);
      member.FullRecovery();
      if (c.Hp == 0)
        member.AddState(TLcfgUnitItem::DeathState);
      else
        member.Hp = c.Hp;
      ASSERT_EQ(member.Hp, c.Hp);
      TLcfItemItem medicine;
      medicine.Type = TLcfItemItem::itMedicine;
      medicine.RecoverHpPercent = c.Percent;
      medicine.RecoverHp = c.Amount;
      medicine.KoOnly = c.ReviveOnly;
      if (c.CuresDeath) medicine.States.Set(TLcfgUnitItem::DeathState, 1, 0);
      EXPECT_EQ(TLcfMenuScene::ApplyMedicine(member, medicine), c.Used);
      EXPECT_EQ(member.Hp, c.HpAfter);
    }
  };
  Run(SceneMenu, "", 1, nullptr);
}

TEST(MenuRules, SkillCostShownInTheTargetScreen) {
  struct TCase {
    bool Percent;
    int32_t Cost, MaxSp;
    bool Half;
    const char* Text;
    int32_t X;
  } cases[] = {
      {false, 5, 0, false, "  5", 110},   {false, 5, 0, true, "  2", 110},  // shows cost div 2, pays 3
      {true, 150, 20, false, " 30", 104}, {true, 150, 20, true, " 15", 104},
      {true, 50, 20, false, "10", 110},   {true, 99, 100, true, "49", 110},
  };
  for (const TCase& c : cases) {
    TLcfSkillItem skill;
    skill.SpPercent = c.Percent;
    skill.SpCostPercent = c.Percent ? c.Cost : 0;
    skill.SpCost = c.Percent ? 0 : c.Cost;
    int32_t x = 0;
    EXPECT_EQ(TLcfMenuScene::SkillCostText(skill, c.MaxSp, c.Half, x), c.Text) << c.Cost << " " << c.Half;
    EXPECT_EQ(x, c.X);
  }
}
