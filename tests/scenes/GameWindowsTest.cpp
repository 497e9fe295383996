#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "scenes/WindowFixtures.h"

namespace {

constexpr uint32_t Down = 1u << 0, Left = 1u << 1, Right = 1u << 2, Up = 1u << 3;

// A window listing n plain items, open, with the cursor under input.
struct TList : TLcfWindow {
  using TLcfWindow::TLcfWindow;
  int Drawn = 0;
  void DrawItem(int32_t x, int32_t y, int32_t index) override {
    ++Drawn;
    DrawText(x, y, "Row " + std::to_string(index), 0, false);
  }
  void Open(int columns, int height, int items) {
    Columns = columns;
    Setup(0, 0, 160, height, false);
    ItemCount = items;
    Refresh();
    SetInputEnabled(true);
  }
};

bool CursorDrawnAt(const TLcfWindow& w, const TRect& r) {
  // The demo cursor's fill colour appears only where a cursor is.
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) {
      uint8_t index = w.WindowSheet.ScanLine(y)[x];
      if (index == DemoSkin::CursorFill || index == DemoSkin::CursorFillDim) return true;
    }
  return false;
}

}  // namespace

TEST(GameWindows, OneColumnWrapsWhenAllItemsShowElseStopsAndScrolls) {
  TGame game;
  TList list(game.Services);
  list.Open(1, 96, 4);  // 5 visible rows
  ASSERT_EQ(list.VisibleRows, 5);
  game.Frame(list);
  for (int i = 0; i < 3; ++i) game.Frame(list, Down);
  EXPECT_EQ(list.CursorIndex, 3);
  game.Frame(list, Down);
  EXPECT_EQ(list.CursorIndex, 0);  // wrapped to the first
  game.Frame(list, Up);
  EXPECT_EQ(list.CursorIndex, 3);
  EXPECT_EQ(game.CursorSounds, 5);

  TList longList(game.Services);
  longList.Open(1, 96, 7);
  game.Frame(longList, Up);
  EXPECT_EQ(longList.CursorIndex, 0);  // stops at the top
  for (int i = 0; i < 10; ++i) {
    game.Frame(longList, Down);
    for (int k = 0; k < 4; ++k) game.Frame(longList);  // let each slide finish
  }
  EXPECT_EQ(longList.CursorIndex, 6);  // stops at the bottom
  EXPECT_EQ(longList.TopRow, 2);
  game.Frame(longList, Left | Right);
  EXPECT_EQ(longList.CursorIndex, 6);  // one column: left and right do nothing
}

TEST(GameWindows, TwoColumnsMoveByRowsWithoutWrapping) {
  TGame game;
  TList list(game.Services);
  list.Open(2, 96, 5);
  struct Case {
    int From;
    uint32_t Button;
    int To;
  };
  const Case cases[] = {{2, Down, 4}, {3, Down, 3},  {4, Down, 4}, {1, Up, 1},
                        {3, Up, 1},   {4, Right, 4}, {0, Left, 0}, {3, Right, 4}};
  for (const Case& c : cases) {
    list.CursorIndex = c.From;
    game.Frame(list, c.Button);
    EXPECT_EQ(list.CursorIndex, c.To) << c.From << " " << c.Button;
  }
}

TEST(GameWindows, ScrollingSlidesFourPixelsAFrameBeforeTheCursorReturns) {
  TGame game;
  TList list(game.Services);
  list.Open(1, 96, 9);
  list.SetCursor(4);
  game.Frame(list);
  ASSERT_TRUE(CursorDrawnAt(list, list.ItemRect(4)));
  game.Frame(list, Down);
  EXPECT_EQ(list.TopRow, 1);
  EXPECT_EQ(list.ScrollOffset, -16);
  const int expected[] = {-12, -8, -4, 0};
  for (int offset : expected) {
    list.Draw();  // composes the slide; the cursor is not part of it
    EXPECT_FALSE(CursorDrawnAt(list, Rect(0, 0, list.Width, list.Height)));
    game.Frame(list);
    EXPECT_EQ(list.ScrollOffset, offset);
  }
  EXPECT_FALSE(CursorDrawnAt(list, Rect(0, 0, list.Width, list.Height)));
  game.Frame(list);
  EXPECT_TRUE(CursorDrawnAt(list, list.ItemRect(5)));
  // The rows now show items 1..5 in order: row k shows the text of item k + 1.
  TList fresh(game.Services);
  fresh.Open(1, 96, 9);
  fresh.SetTopRow(1);
  fresh.SetActive(false);
  list.SetActive(false);
  EXPECT_EQ(list.WindowSheet.Pixels, fresh.WindowSheet.Pixels);
}

TEST(GameWindows, SlidingDownOntoTheFirstRingSlotShowsTheRightRows) {
  // 3 visible rows use a ring of 4 slots; scrolling from top row 3 to 4 brings a top
  // row that lives in slot 0. At the start of the slide the view is still rows 3..5.
  TGame game;
  TList list(game.Services);
  list.Open(1, 64, 12);
  ASSERT_EQ(list.VisibleRows, 3);
  list.SetCursor(5);
  ASSERT_EQ(list.TopRow, 3);
  game.Frame(list, Down);
  ASSERT_EQ(list.TopRow, 4);
  ASSERT_EQ(list.ScrollOffset, -16);
  list.SetActive(false);
  list.ComposeScrolled();
  TList still(game.Services);
  still.Open(1, 64, 12);
  still.SetTopRow(3);
  still.SetActive(false);
  EXPECT_EQ(list.WindowSheet.Pixels, still.WindowSheet.Pixels);
  // Halfway, rows 3..6 shifted by 8 pixels; at its end, rows 4..6.
  list.ScrollOffset = -8;
  list.ComposeScrolled();
  for (int y = 8; y < 8 + 40; ++y)
    for (int x = 0; x < list.Width; ++x) {
      // Only the text slides; the background stays.
      auto text = [](uint8_t i) { return i >= DemoSkin::TextFirst || i == DemoSkin::Shadow; };
      ASSERT_EQ(text(list.WindowSheet.ScanLine(y)[x]), text(still.WindowSheet.ScanLine(y + 8)[x]))
          << x << "," << y;
    }
  list.ScrollOffset = 0;
  list.ComposeScrolled();
  still.SetTopRow(4);
  EXPECT_EQ(list.WindowSheet.Pixels, still.WindowSheet.Pixels);
}

TEST(GameWindows, GeometryAndOpeningAndClosing) {
  TGame game;
  TLcfWindow window(game.Services);
  window.Setup(10, 20, 100, 32, true);
  EXPECT_EQ(window.VisibleRows, 1);
  EXPECT_EQ(window.OpenStep, 1);
  EXPECT_FALSE(window.IsOpen());
  for (int i = 0; i < 7; ++i) {
    EXPECT_FALSE(window.IsOpen()) << i;
    game.Frame(window);
  }
  EXPECT_TRUE(window.IsOpen());
  // Compact battle layout.
  game.CurrentScene = TLcfWindow::SceneBattle;
  game.SmallWindows = 1;
  window.Setup(0, 0, 320, 80, false);
  EXPECT_EQ(window.RowHeight, 15);
  EXPECT_EQ(window.ItemTop, 3);
  EXPECT_EQ(window.CursorHeight, 14);
  EXPECT_EQ(window.VisibleRows, 4);
  // Closing takes 7 updates and frees the sheets.
  window.StartClose();
  for (int i = 0; i < 6; ++i) {
    game.Frame(window);
    EXPECT_TRUE(window.HasSheet()) << i;
  }
  game.Frame(window);
  EXPECT_FALSE(window.HasSheet());
  // Set up again while closing: the window stays.
  window.Setup(0, 0, 100, 64, false);
  window.StartClose();
  game.Frame(window);
  window.Setup(0, 0, 100, 64, false);
  for (int i = 0; i < 8; ++i) game.Frame(window);
  EXPECT_TRUE(window.IsOpen());
}

TEST(GameWindows, OpeningSqueezesAboutTheMiddle) {
  TGame game;
  TLcfWindow window(game.Services);
  window.Setup(0, 0, 64, 64, true);
  game.Screen.FillRect(Bounds(0, 0, 320, 240), 0, 255, 0);
  const uint16_t green = game.Screen.Pixel(0, 0);
  window.Draw();  // step 1: no height at all
  EXPECT_EQ(game.Screen.Pixel(32, 32), green);
  for (int i = 0; i < 3; ++i) game.Frame(window);  // step 4: c = Trunc(64 x 4 / 14) = 18
  window.Draw();
  EXPECT_EQ(game.Screen.Pixel(32, 17), green);
  EXPECT_NE(game.Screen.Pixel(32, 18), green);
  EXPECT_NE(game.Screen.Pixel(32, 45), green);
  EXPECT_EQ(game.Screen.Pixel(32, 46), green);
}

TEST(GameWindows, BackgroundIndexZeroShowsBlackUnlessSeeThrough) {
  for (bool seeThrough : {false, true}) {
    TGame game;
    game.Transparent = seeThrough;
    // A background with a hole where the frame's corner is empty too.
    TGlintBitmap skin, skin2;
    DemoSkin::BuildSystem(skin);
    DemoSkin::BuildSystem2(skin2);
    skin.Row(0)[0] = 0;
    game.System.LoadFromBitmaps(skin, skin2, nullptr);
    TLcfWindow window(game.Services);
    window.Setup(0, 0, 64, 64, false);
    game.Screen.FillRect(Bounds(0, 0, 320, 240), 0, 255, 0);
    const uint16_t green = game.Screen.Pixel(0, 0);
    window.Draw();
    ASSERT_EQ(window.WindowSheet.ScanLine(0)[0], 0);
    EXPECT_EQ(game.Screen.Pixel(0, 0), seeThrough ? green : 0) << seeThrough;
  }
  // Translucent windows: the background is blended over the map.
  TGame game;
  game.Translucent = true;
  TLcfWindow window(game.Services);
  window.Setup(0, 0, 64, 64, false);
  game.Screen.FillRect(Bounds(0, 0, 320, 240), 0, 255, 0);
  window.Draw();
  EXPECT_EQ(window.BackSheet.Opacity, 160);
  EXPECT_EQ(window.WindowSheet.ScanLine(30)[30], 0);  // frame only in the window sheet
  uint16_t mid = game.Screen.Pixel(30, 30);
  EXPECT_GT(Green6(mid), 20);  // the map's green shows through
  EXPECT_GT(Blue5(mid), 0);    // under the blue background
}

TEST(GameWindows, DownArrowOnlyWithRowsBelowAndBothBlink) {
  TGame game;
  TList list(game.Services);
  auto shown = [&](int y) {
    game.Screen.Clear();
    list.Draw();
    const uint16_t ink = game.System.SystemSheet.ColorTable[DemoSkin::ArrowInk];
    for (int dy = 0; dy < 8; ++dy)
      for (int dx = -8; dx < 8; ++dx)
        if (game.Screen.Pixel(list.X + list.Width / 2 + dx, y + dy) == ink) return true;
    return false;
  };
  list.Open(1, 96, 5);  // all rows fit
  EXPECT_FALSE(shown(96 - 8));
  list.Open(1, 96, 6);
  EXPECT_TRUE(shown(96 - 8));
  EXPECT_FALSE(shown(0));
  list.SetTopRow(1);
  EXPECT_TRUE(shown(0));
  EXPECT_FALSE(shown(96 - 8));  // rows 1..5: nothing below
  list.SetTopRow(0);
  list.FrameCounter = 20;  // arrows hidden for frames 20..39
  EXPECT_FALSE(shown(96 - 8));
  list.FrameCounter = 40;
  EXPECT_TRUE(shown(96 - 8));
}

TEST(GameWindows, GoldHelpAndPool) {
  TGame game;
  game.Data.GoldHeld = 1234;
  TLcfGoldWindow gold(game.Services);
  gold.Setup(232, 0, 88, 32, true);
  gold.Refresh();
  EXPECT_TRUE(gold.ContentSheet.IsRectClear(gold.ContentSheet.GetRect()));  // not open yet: no text
  for (int i = 0; i < 7; ++i) game.Frame(gold);
  EXPECT_FALSE(gold.ContentSheet.IsRectClear(gold.ContentSheet.GetRect()));  // refreshed when it opened
  // The currency word starts at Width - 6 x 4 - 8 = 56, the number "  1234" at 20.
  EXPECT_FALSE(gold.ContentSheet.IsRectClear(Rect(56, 10, 80, 22)));
  EXPECT_FALSE(gold.ContentSheet.IsRectClear(Rect(32, 10, 56, 22)));
  EXPECT_TRUE(gold.ContentSheet.IsRectClear(Rect(0, 0, 30, 32)));

  TLcfHelpWindow help(game.Services);
  help.Setup(0, 0, 320, 32, false);
  help.SetText("Heals a little");
  EXPECT_EQ(help.Text,
            "Heals\x01"
            "a\x01little");
  TGlintSheet before;
  before.SetSize(320, 32);
  before.Pixels = help.WindowSheet.Pixels;
  help.SetText("Heals a little");  // the same text: nothing redrawn
  EXPECT_EQ(before.Pixels, help.WindowSheet.Pixels);
  game.System.SetCodePage(932);
  help.SetText("\x82\xA0 \x82\xA2");
  EXPECT_EQ(help.Text, "\x82\xA0\x01\x82\xA2");
  help.Close();
  EXPECT_TRUE(help.Text.empty());
  EXPECT_FALSE(help.HasSheet());

  TLcfMessagePool pool;
  pool.Add("one");
  pool.Add("");
  pool.Add("three");
  EXPECT_EQ(pool.Count(), 3);
  EXPECT_EQ(pool.Pop(), "one");
  EXPECT_EQ(pool.Pop(), "");
  EXPECT_EQ(pool.Pop(), "three");
  EXPECT_EQ(pool.Pop(), "");
  pool.Add("x");
  pool.Clear();
  EXPECT_EQ(pool.Count(), 0);
}

TEST(GameWindows, ItemWindowPlacesItselfAndFollowsTheCursor) {
  TGame game;
  game.Data.ItemCountHeld = 5;
  TLcfItemWindow items(game.Services);
  items.Setup(0);
  EXPECT_EQ(items.Y, 32);
  EXPECT_EQ(items.Height, 208);
  EXPECT_EQ(items.Columns, 2);
  EXPECT_EQ(items.ItemCount, 5);
  EXPECT_TRUE(items.InputEnabled);
  EXPECT_EQ(items.HelpWindow->Text,
            "About\x01item\x01"
            "1");
  for (int i = 0; i < 7; ++i) game.Frame(items);
  game.Frame(items, Right);
  EXPECT_EQ(items.HelpWindow->Text,
            "About\x01item\x01"
            "2");
  // Battle placements.
  struct Case {
    int Layout, Small, Y, Height;
  };
  const Case cases[] = {{0, 0, 160, 80}, {2, 0, 64, 80}, {1, 1, 172, 68}, {2, 1, 76, 68}};
  game.CurrentScene = TLcfWindow::SceneBattle;
  for (const Case& c : cases) {
    game.Layout = c.Layout;
    game.SmallWindows = c.Small;
    items.Setup(1);
    EXPECT_EQ(items.Y, c.Y) << c.Layout << c.Small;
    EXPECT_EQ(items.Height, c.Height) << c.Layout << c.Small;
  }
  items.Close();
  EXPECT_FALSE(items.HelpWindow->HasSheet());
}

TEST(GameWindows, SkillCostsAndSubsets) {
  struct Case {
    int32_t Cost;
    bool Percent;
    int32_t Pct, MaxSp;
    bool Half;
    int32_t Shown;
  };
  const Case cases[] = {
      {7, false, 0, 50, false, 7}, {7, false, 0, 50, true, 4}, {8, false, 0, 50, true, 4},
      {0, true, 10, 55, false, 5}, {0, true, 10, 55, true, 2}, {0, true, 100, 999, false, 999},
  };
  for (const Case& c : cases) {
    TSkillLine skill;
    skill.Cost = c.Cost;
    skill.CostIsPercent = c.Percent;
    skill.Percent = c.Pct;
    TActorLine actor;
    actor.MaxSp = c.MaxSp;
    actor.HalfSpCost = c.Half;
    EXPECT_EQ(TLcfSkillWindow::SkillCost(skill, actor), c.Shown);
  }
  TGame game;
  for (int i = 1; i <= 6; ++i) {
    TSkillLine skill;
    skill.SkillId = i;
    skill.Name = "Skill " + std::to_string(i);
    skill.SkillType = i <= 3 ? 0 : 4 + (i % 2);
    game.Data.SkillList.push_back(skill);
  }
  TLcfSkillWindow skills(game.Services);
  skills.Setup(1, 0);
  EXPECT_EQ(skills.ItemCount, 6);
  EXPECT_TRUE(skills.StatusWindow->HasSheet());
  game.CurrentScene = TLcfWindow::SceneBattle;
  skills.Setup(1, 10);  // the first subset command: skills of type 4
  ASSERT_EQ(skills.ItemCount, 2);
  EXPECT_EQ(skills.Lines[0].SkillId, 4);
  EXPECT_EQ(skills.Lines[1].SkillId, 6);
  EXPECT_TRUE(skills.SkillPointWindow->HasSheet());
}

TEST(GameWindowsGolden, ScrollingItemListWithCursorAndArrows) {
  TGame game;
  game.Data.ItemCountHeld = 40;
  game.Screen.FillRect(Bounds(0, 0, 320, 240), 24, 40, 24);
  TLcfItemWindow items(game.Services);
  items.Setup(0);
  for (int i = 0; i < 7; ++i) game.Frame(items);
  // Walk down 15 rows (two columns): the list scrolls by three rows.
  for (int i = 0; i < 15; ++i) {
    game.Frame(items, Down);
    for (int k = 0; k < 4; ++k) game.Frame(items);
  }
  game.Frame(items, Right);
  while (items.FrameCounter % 40 != 0) game.Frame(items);  // arrows and cursor both shown
  EXPECT_EQ(items.CursorIndex, 31);
  EXPECT_EQ(items.TopRow, 4);
  items.Draw();
  ExpectMatchesGolden(game.Screen, "scenes/golden/item_list.png");
}
