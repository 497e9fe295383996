#include <gtest/gtest.h>

#include <set>

#include "GoldenImage.h"
#include "input/MultiInput.h"
#include "scenes/MessageWindow.h"
#include "scenes/WindowFixtures.h"

namespace {

constexpr uint32_t Bit(int button) {
  return InputButton::Bit(button);
}
const uint32_t Decision = Bit(InputButton::Decision), Cancel = Bit(InputButton::Cancel);
const uint32_t Up = Bit(InputButton::Up), Down = Bit(InputButton::Down);
const uint32_t Left = Bit(InputButton::Left), Right = Bit(InputButton::Right);

bool IsInk(uint8_t index) {
  return index >= DemoSkin::TextFirst && index < DemoSkin::TextFirst + 80;
}

// The columns of a text line of the window that hold ink, and the colours used there.
struct TInk {
  int First = -1, Last = -1;
  std::set<int> Colours;
  bool Any() const { return First >= 0; }
};
TInk InkOf(const TLcfWindow& w, int line, int fromX = 0, int toX = 320) {
  TInk ink;
  const int top = 16 * line + 8 + 2;
  for (int x = std::max(fromX, 0); x < std::min(toX, w.Width); ++x)
    for (int y = top; y < top + 12 && y < w.Height; ++y) {
      uint8_t index = w.WindowSheet.ScanLine(y)[x];
      if (!IsInk(index)) continue;
      if (ink.First < 0) ink.First = x;
      ink.Last = x;
      ink.Colours.insert((index - DemoSkin::TextFirst) / 4);
    }
  return ink;
}

// A message window of a game, in a scene other than the field unless asked: it opens
// at the top at once.
struct TMessage {
  TGame Game;
  TLcfMessageWindow Window{Game.Services};

  explicit TMessage(int scene = SceneBattleOrMenu) { Game.CurrentScene = scene; }
  static constexpr int SceneBattleOrMenu = 1;

  void Show(std::initializer_list<std::string> lines) {
    Window.StartMessage();
    for (const std::string& line : lines) Window.AddLine(line);
  }
  void Frame(uint32_t repeated = 0, uint32_t pressed = 0) { Game.Frame(Window, repeated, pressed); }
  // Frames until every line is typed (at most `limit`); returns the count.
  int TypeAll(int limit = 1000) {
    int frames = 0;
    while (!Window.Typed() && frames < limit) {
      Frame();
      ++frames;
    }
    return frames;
  }
};

}  // namespace

TEST(MessageWindow, NumericArguments) {
  struct Case {
    const char* Text;
    int32_t Value;
    size_t End;  // where the reading stops
  };
  const Case cases[] = {
      {"[5]x", 5, 3},
      {"[-42]", -42, 5},
      {"x[5]", -1, 0},
      {"[]", -1, 2},
      {"[12a]", 12, 5},
      {"[a1]", -1, 4},
      {"[7", 7, 2},
      {"[+3]", 3, 4},
      {"[2147483647]", 2147483647, 12},
      {"[99999999999]", 999999999, 13},
  };
  for (const Case& c : cases) {
    size_t pos = 0;
    EXPECT_EQ(TLcfMessageWindow::NumericArgument(c.Text, pos, 1252), c.Value) << c.Text;
    EXPECT_EQ(pos, c.End) << c.Text;
  }
}

TEST(MessageWindow, LinesExpandVariablesNamesAndNarrowSpaces) {
  TMessage m;
  m.Game.GameSystem.SetVariable(1, 2);
  m.Game.GameSystem.SetVariable(3, -42);
  m.Game.Data.ActorNames = {"Alex", "Bria"};
  m.Game.Data.Party = {2, 1};
  struct Case {
    const char* Text;
    const char* Expanded;
  };
  const Case cases[] = {
      {"\\V[3]", "-42"},
      {"x\\v[3]!", "x-42!"},
      {"\\V", "0"},  // no argument: variable -1, which reads 0
      {"\\N[1] and \\n[2]", "Alex and Bria"},
      {"\\N[0]", "Bria"},  // the first party member
      {"\\N[9]", ""},
      {"\\N[\\V[1]]", "Bria"},  // variables first, then names
      {"a\\_b",
       "a\x01"
       "b"},
      {"\\\\V[3]", "\\\\V[3]"},  // an escaped backslash stays, and starts no code
      {"\\\\\\V[3]", "\\\\-42"},
      {"\\C[2]\\S[3]\\$\\!", "\\C[2]\\S[3]\\$\\!"},  // typing codes stay for typing
  };
  for (const Case& c : cases) EXPECT_EQ(m.Window.Expand(c.Text), c.Expanded) << c.Text;

  m.Game.Data.Party.clear();
  EXPECT_EQ(m.Window.Expand("<\\N[0]>"), "<>");
  // In Shift-JIS a two-byte character may end in the backslash byte: no code there.
  m.Game.System.SetCodePage(932);
  EXPECT_EQ(m.Window.Expand("\x83\x5CV[3]\\V[3]"), "\x83\x5CV[3]-42");
}

TEST(MessageWindow, TypesTwoCharactersAFrameAtSpeedOneAndWaitsBetweenCharactersWhenSlower) {
  TMessage m;
  m.Show({"Hello"});
  std::vector<int> pens;
  while (!m.Window.Typed()) {
    m.Frame();
    pens.push_back(m.Window.CharPos);
    ASSERT_LT(pens.size(), 10u);
  }
  EXPECT_EQ(pens, (std::vector<int>{2, 4, 0}));  // "He", "ll", "o"
  // Glyphs stand 6 pixels apart from x 8 on the first line, 8 pixels from the top.
  TInk ink = InkOf(m.Window, 0);
  EXPECT_GE(ink.First, 8);
  EXPECT_LT(ink.First, 10);
  EXPECT_LT(ink.Last, 8 + 30);
  EXPECT_GT(ink.Last, 8 + 24);
  EXPECT_EQ(ink.Colours, std::set<int>{0});

  // At speed 4 one character every three frames.
  TMessage slow;
  slow.Show({"\\S[4]abc", "d"});
  std::vector<int> typedAt;
  int before = 0;
  for (int frame = 1; frame <= 12; ++frame) {
    slow.Frame();
    int now = slow.Window.LineIndex * 100 + slow.Window.CharPos;
    if (now != before) typedAt.push_back(frame);
    before = now;
  }
  EXPECT_EQ(typedAt, (std::vector<int>{1, 4, 7, 10}));
}

TEST(MessageWindow, ColourAndSpeedCodes) {
  struct Case {
    const char* Text;
    int Colour, Speed;
  };
  const Case cases[] = {
      {"\\C[2]A", 2, 1},  {"\\c[19]A", 19, 1},      {"\\C[25]A", 0, 1},
      {"\\C[-1]A", 0, 1}, {"\\C[3]\\C[20]A", 3, 1}, {"\\S[0]A", 0, 1},
      {"\\SA", 0, 1},     {"\\S[99]A", 0, 20},      {"\\s[5]A", 0, 5},
  };
  for (const Case& c : cases) {
    TMessage m;
    m.Show({c.Text});
    m.TypeAll();
    EXPECT_EQ(m.Window.TextColor, c.Colour) << c.Text;
    EXPECT_EQ(m.Window.TextSpeed, c.Speed) << c.Text;
    // The glyph takes its gradient from the colour's cell of the skin.
    EXPECT_EQ(InkOf(m.Window, 0).Colours, std::set<int>{c.Colour}) << c.Text;
  }
  // A colour changes mid-line: the letters before it keep theirs.
  TMessage m;
  m.Show({"ab\\C[4]cd"});
  m.TypeAll();
  EXPECT_EQ(InkOf(m.Window, 0, 0, 20).Colours, std::set<int>{0});
  EXPECT_EQ(InkOf(m.Window, 0, 20, 40).Colours, std::set<int>{4});
}

TEST(MessageWindow, PausesAndInstantDisplay) {
  struct Case {
    const char* Text;
    bool TestPlay, Shift;
    int Frames;  // until everything is typed
  };
  const Case cases[] = {
      {"ab", false, false, 1},
      {"a\\|b", false, false, 1 + 1 + 60 + 1},  // "a", the code, 60 frames, "b"
      {"a\\.b", false, false, 1 + 1 + 15 + 1},
      {"\\S[3]a\\.b", false, false, 1 + 1 + 1 + 15 + 1},    // "a" and its frame, the code, 15, "b"
      {"\\S[20]a\\<b", false, false, 1 + 10 + 1 + 19 + 1},  // a code waits as long as the speed asks
      {"a\\|b", true, true, 1},                             // test play with Shift: all at once
      {"a\\|b", true, false, 63},
      {"a\\|b", false, true, 63},
      {"\\>a\\|b\\<cd", false, false, 1 + 1},  // instant from the code on, then the code ending it waits
      {"x\\qy", false, false, 3},              // an unknown code costs its frame
  };
  for (const Case& c : cases) {
    TMessage m;
    m.Game.TestPlay = c.TestPlay;
    m.Game.Held = c.Shift ? Bit(InputButton::Shift) : 0;
    m.Show({c.Text});
    EXPECT_EQ(m.TypeAll(), c.Frames) << c.Text;
    EXPECT_FALSE(InkOf(m.Window, 0).Colours.empty()) << c.Text;
  }
  // Instant mode is taken again at the start of each line.
  TMessage m;
  m.Game.TestPlay = true;
  m.Game.Held = Bit(InputButton::Shift);
  m.Show({"first line", "second line", "third"});
  m.Frame();
  m.Game.Held = 0;
  EXPECT_TRUE(m.Window.Typed());
}

TEST(MessageWindow, DollarGlyphsAreNeverSplit) {
  // Pieces at speed 1: "$A" (12 pixels), "$$" (one dollar, 6 pixels), "B".
  TMessage m;
  m.Show({"$A$$B"});
  std::vector<std::pair<int, int>> steps;
  while (!m.Window.Typed()) {
    m.Frame();
    steps.emplace_back(m.Window.CharPos, m.Window.PenX);
  }
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{2, 12}, {4, 18}, {0, 0}}));
  // The extra glyph takes 12 pixels, the dollar 6, then B.
  EXPECT_TRUE(InkOf(m.Window, 0, 8, 20).Any());
  EXPECT_TRUE(InkOf(m.Window, 0, 20, 26).Any());
  EXPECT_TRUE(InkOf(m.Window, 0, 26, 32).Any());
  EXPECT_FALSE(InkOf(m.Window, 0, 33, 320).Any());

  // A letter before a glyph goes alone; at higher speeds too the pair stays whole.
  TMessage fast;
  fast.Show({"\\S[2]x$Ayz"});
  std::vector<int> positions;
  while (!fast.Window.Typed()) {
    fast.Frame();
    if (positions.empty() || positions.back() != fast.Window.CharPos)
      positions.push_back(fast.Window.CharPos);
  }
  EXPECT_EQ(positions, (std::vector<int>{6, 8, 9, 0}));  // "x", "$A", "y"
}

TEST(MessageWindow, LongLinesAreConsumedWithoutDrawingPastTheEdge) {
  struct Case {
    bool Face, Right;
    int FirstX, LastX;  // ink limits
  };
  const Case cases[] = {{false, false, 8, 312}, {true, false, 80, 312}, {true, true, 8, 240}};
  for (const Case& c : cases) {
    TMessage m;
    if (c.Face) {
      m.Game.GameSystem.FaceName = "Faces";
      m.Game.GameSystem.FacePending = 1;
      m.Game.GameSystem.FaceRight = c.Right;
    }
    m.Show({std::string(80, 'W'), "next"});
    m.TypeAll();
    EXPECT_EQ(m.Window.LineIndex, 2);
    TInk ink = InkOf(m.Window, 0);
    EXPECT_GE(ink.First, c.FirstX);
    EXPECT_LT(ink.First, c.FirstX + 3);
    EXPECT_LE(ink.Last, c.LastX);
    EXPECT_GT(ink.Last, c.LastX - 12);
    EXPECT_TRUE(InkOf(m.Window, 1).Any());
  }
}

TEST(MessageWindow, PlacementAvoidsTheParty) {
  struct Case {
    int Position;
    bool Avoid;
    int PartyY;  // < 0: unknown
    int WindowY;
  };
  const Case cases[] = {
      {0, true, 100, 160}, {0, true, 160, 0},  {0, true, 130, 0},   {0, true, 112, 160},
      {2, true, 100, 160}, {2, true, 152, 0},  {2, true, 151, 160}, {1, true, 120, 0},
      {1, true, 119, 160}, {1, false, 50, 80}, {0, true, -1, 0},    {2, false, 200, 160},
  };
  for (const Case& c : cases) {
    TMessage m(TLcfWindow::SceneField);
    m.Game.GameSystem.MessagePosition = c.Position;
    m.Game.GameSystem.MessageAvoidsParty = c.Avoid;
    m.Game.PartyY = c.PartyY;
    m.Window.StartMessage();
    EXPECT_EQ(m.Window.Y, c.WindowY) << c.Position << " " << c.PartyY;
    EXPECT_EQ(m.Window.OpenStep, 1);  // it opens animated the first time
  }
  // Elsewhere: at the top, at once.
  TMessage menu;
  menu.Game.GameSystem.MessagePosition = 2;
  menu.Window.StartMessage();
  EXPECT_EQ(menu.Window.Y, 0);
  EXPECT_EQ(menu.Window.OpenStep, 8);
  menu.Window.StartBattleLine();
  EXPECT_EQ(menu.Window.Height, 32);
}

TEST(MessageWindow, ClosesOnAKeyOrByItselfAndTheArrowSaysWhichWaits) {
  auto arrowShown = [](TMessage& m) {
    m.Game.Screen.Clear();
    m.Window.Draw();
    const uint16_t ink = m.Game.System.SystemSheet.ColorTable[DemoSkin::ArrowInk];
    for (int dy = 0; dy < 8; ++dy)
      for (int dx = -8; dx < 8; ++dx)
        if (m.Game.Screen.Pixel(160 + dx, 72 + dy) == ink) return true;
    return false;
  };
  TMessage m;
  m.Show({"Hi"});
  EXPECT_FALSE(arrowShown(m));  // still typing
  m.TypeAll();
  m.Frame();  // the frame after the last line
  EXPECT_TRUE(arrowShown(m));
  for (int i = 0; i < 10; ++i) m.Frame();
  EXPECT_TRUE(m.Window.IsOpen());  // waits for a key
  m.Window.FrameCounter = 20;
  EXPECT_FALSE(arrowShown(m));  // it blinks
  m.Frame(0, Cancel);
  EXPECT_EQ(m.Window.CloseStep, 1);

  TMessage auto_;
  auto_.Show({"Bye\\^"});
  auto_.TypeAll();
  auto_.Frame();
  EXPECT_FALSE(arrowShown(auto_));
  auto_.Frame();
  EXPECT_EQ(auto_.Window.CloseStep, 1);  // no key needed

  // "\!" stops typing until a key, with the arrow showing meanwhile.
  TMessage wait;
  wait.Show({"ab\\!cd"});
  for (int i = 0; i < 20; ++i) wait.Frame();
  EXPECT_TRUE(wait.Window.WaitForKey);
  EXPECT_EQ(wait.Window.CharPos, 4);
  EXPECT_TRUE(arrowShown(wait));
  wait.Frame(0, Decision);
  EXPECT_FALSE(wait.Window.WaitForKey);
  EXPECT_TRUE(wait.Window.Typed());  // "cd" typed in the same frame
  EXPECT_TRUE(wait.Window.IsOpen());
}

TEST(MessageWindow, ChoicesWithTheirCancelRule) {
  struct Case {
    int32_t CancelResult;
    uint32_t Moves;  // repeated on one frame before the answer
    uint32_t Key;
    int32_t Stored;  // -1: nothing
    int Sound;
  };
  const Case cases[] = {
      {0, 0, Decision, 0, WindowSound::Decision},  {0, Down, Decision, 1, WindowSound::Decision},
      {0, Up, Decision, 2, WindowSound::Decision}, {0, 0, Cancel, -1, -1},
      {5, 0, Cancel, 4, WindowSound::Cancel},      {2, Down, Cancel, 1, WindowSound::Cancel},
  };
  for (const Case& c : cases) {
    TMessage m;
    m.Show({"Which way?"});
    int32_t stored = -1;
    m.Window.CancelResult = c.CancelResult;
    m.Window.ChoiceResult = [&](int32_t v) { stored = v; };
    for (const char* choice : {"North", "South", "Stay"}) m.Window.AddChoice(choice);
    EXPECT_EQ(m.Window.ItemTop, 24);
    EXPECT_EQ(m.Window.Lines[1], "  North");
    m.TypeAll();
    EXPECT_TRUE(m.Window.InputEnabled);
    m.Frame();
    m.Frame(c.Moves);
    m.Game.Sounds.clear();
    m.Frame(0, c.Key);
    EXPECT_EQ(stored, c.Stored) << c.CancelResult << " " << c.Key;
    EXPECT_EQ(m.Window.CloseStep, c.Stored >= 0 ? 1 : 0);
    EXPECT_EQ(m.Game.Sounds, c.Sound >= 0 ? std::vector<int>{c.Sound} : std::vector<int>{});
  }
  // The inn refuses to let a party without the price stay.
  for (int32_t gold : {49, 50}) {
    TMessage m;
    m.Game.Data.GoldHeld = gold;
    m.Show({"50 gold a night."});
    int32_t stored = -1;
    m.Window.ChoiceResult = [&](int32_t v) { stored = v; };
    m.Window.InnCheck = 1;
    m.Window.InnPrice = 50;
    m.Window.AddChoice("Stay");
    m.Window.AddChoice("Leave");
    m.TypeAll();
    m.Frame();
    m.Frame(0, Decision);
    EXPECT_EQ(stored, gold < 50 ? -1 : 0);
    EXPECT_EQ(m.Game.Sounds, std::vector<int>{gold < 50 ? WindowSound::Buzzer : WindowSound::Decision});
  }
}

TEST(MessageWindow, NumberInputDigits) {
  TMessage m;
  m.Show({"How many?"});
  m.Window.NumberDigits = 3;
  m.Window.NumberVariable = 7;
  m.TypeAll();
  m.Frame();  // the last line's frame
  m.Frame();  // the digits get the cursor
  ASSERT_TRUE(m.Window.NumberInputActive());
  EXPECT_EQ(m.Window.Columns, 3);
  EXPECT_EQ(m.Window.ItemTop, 24);
  struct Step {
    uint32_t Repeated;
    int32_t Value, Cursor;
  };
  const Step steps[] = {
      {Up, 100, 0},    {Up, 200, 0},   {Down, 100, 0},  {Down, 0, 0},    {Down, 900, 0},  // wraps 0 -> 9
      {Right, 900, 1}, {Down, 990, 1}, {Right, 990, 2}, {Right, 990, 2}, {Up, 991, 2},
      {Left, 991, 1},  {Up, 901, 1},
  };
  int cursorSounds = m.Game.CursorSounds;
  for (const Step& s : steps) {
    m.Frame(s.Repeated);
    EXPECT_EQ(m.Window.NumberValue, s.Value);
    EXPECT_EQ(m.Window.CursorIndex, s.Cursor);
  }
  EXPECT_EQ(m.Game.CursorSounds - cursorSounds, 11);  // every change and move but the blocked one
  // The digits stand 12 pixels apart from x 20 on the line under the text.
  m.Window.Draw();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(InkOf(m.Window, 1, 20 + 12 * i, 26 + 12 * i).Any()) << i;
    EXPECT_FALSE(InkOf(m.Window, 1, 27 + 12 * i, 32 + 12 * i).Any()) << i;
  }
  m.Frame(0, Decision);
  EXPECT_EQ(m.Game.GameSystem.GetVariable(7), 901);
  EXPECT_EQ(m.Window.CloseStep, 1);
  EXPECT_EQ(m.Game.Sounds, std::vector<int>{WindowSound::Decision});
}

TEST(MessageWindow, FaceOnEitherSideMovesTextAndChoices) {
  struct Case {
    bool Right;
    int TextX, FaceX, ItemLeft;
  };
  const Case cases[] = {{false, 80, 16, 86}, {true, 8, 256, 14}};
  for (const Case& c : cases) {
    TMessage m;
    TLcfgSystem& system = m.Game.GameSystem;
    system.FaceName = "Faces";
    system.FacePending = 1;
    system.FaceRight = c.Right;
    system.FaceSheet.SetPaletteEntry(9, 255, 0, 255);
    system.FaceSheet.UpdateColorTable();
    system.FaceSheet.FillRect(system.FaceSheet.GetRect(), 9);
    m.Show({"Hm."});
    m.Window.AddChoice("Yes");
    m.TypeAll();
    EXPECT_EQ(InkOf(m.Window, 0).First / 2, c.TextX / 2);
    EXPECT_EQ(m.Window.ItemWidth, 220);
    EXPECT_EQ(m.Window.ItemLeft, c.ItemLeft);
    m.Window.Draw();
    const uint16_t magenta = system.FaceSheet.ColorTable[9];
    EXPECT_EQ(m.Game.Screen.Pixel(c.FaceX, 16), magenta);
    EXPECT_EQ(m.Game.Screen.Pixel(c.FaceX + 47, 63), magenta);
    EXPECT_NE(m.Game.Screen.Pixel(c.FaceX - 1, 16), magenta);
    EXPECT_NE(m.Game.Screen.Pixel(c.FaceX + 48, 16), magenta);
  }
  // Without the pending flag (a queued battle text) there is no face.
  TMessage m;
  m.Game.GameSystem.FaceName = "Faces";
  m.Show({"Hm."});
  m.TypeAll();
  EXPECT_EQ(InkOf(m.Window, 0).First / 2, 4);
}

TEST(MessageWindow, GoldWindowOpensWithTheMessageInTheField) {
  struct Case {
    int Position;
    int GoldY;
  };
  for (const Case& c : {Case{0, 208}, Case{2, 0}}) {
    TMessage m(TLcfWindow::SceneField);
    m.Game.GameSystem.MessageAvoidsParty = 0;
    m.Game.GameSystem.MessagePosition = c.Position;
    m.Game.Data.GoldHeld = 75;
    m.Window.StartMessage();
    m.Window.AddLine("\\$You have:");
    EXPECT_TRUE(m.Window.GoldWindow->HasSheet());  // at once, before typing
    EXPECT_EQ(m.Window.GoldWindow->Y, c.GoldY);
    EXPECT_EQ(m.Window.GoldWindow->OpenStep, 1);
    m.TypeAll();
    EXPECT_TRUE(m.Window.GoldWindow->IsOpen());
    m.Window.StartClose();
    EXPECT_EQ(m.Window.GoldWindow->CloseStep, 1);
    // Shown again while it has just begun to close: back at once, without animation.
    m.Window.ShowGold();
    EXPECT_EQ(m.Window.GoldWindow->OpenStep, 8);
    EXPECT_FALSE(m.Window.GoldWindow->ContentSheet.IsRectClear(m.Window.GoldWindow->ContentSheet.GetRect()));
  }
  // The code in the text shows it when typing reaches it; never outside the field.
  TMessage field(TLcfWindow::SceneField);
  field.Show({"Price: \\$ok"});
  EXPECT_FALSE(field.Window.GoldWindow->HasSheet());
  field.TypeAll();
  EXPECT_TRUE(field.Window.GoldWindow->HasSheet());
  TMessage menu;
  menu.Show({"\\$Gold"});
  EXPECT_FALSE(menu.Window.GoldWindow->HasSheet());
}

TEST(MessageWindow, AMessageFollowingAtOnceReusesTheClosingWindow) {
  TMessage m(TLcfWindow::SceneField);
  m.Window.StartMessage();
  m.Window.AddLine("One");
  EXPECT_EQ(m.Window.OpenStep, 1);
  for (int i = 0; i < 7; ++i) m.Frame();
  m.TypeAll();
  m.Frame();
  m.Frame(0, Decision);
  ASSERT_EQ(m.Window.CloseStep, 1);
  m.Window.StartMessage();  // the next message, in the frame the first began to close
  EXPECT_EQ(m.Window.CloseStep, 0);
  EXPECT_EQ(m.Window.OpenStep, 8);
  EXPECT_EQ(m.Window.LineCount(), 0);
  // Closed to the end, the next one opens animated again.
  m.Window.AddLine("Two");
  m.TypeAll();
  m.Frame();
  m.Frame(0, Decision);
  for (int i = 0; i < 7; ++i) m.Frame();
  EXPECT_FALSE(m.Window.HasSheet());
  EXPECT_FALSE(m.Window.AlreadyShown);
  m.Window.StartMessage();
  EXPECT_EQ(m.Window.OpenStep, 1);
  // In battle a closing window goes at once.
  TMessage battle(TLcfWindow::SceneBattle);
  battle.Show({"Hit!"});
  battle.Window.StartClose();
  EXPECT_FALSE(battle.Window.HasSheet());
}

TEST(MessageWindow, QueuedLinesFillPagesOfFour) {
  struct Case {
    std::vector<std::string> Queue;
    std::vector<std::string> Shown;
    int Left;
  };
  const Case cases[] = {
      {{"a", "", "b"}, {"a"}, 1},
      {{"", "x"}, {"x"}, 0},  // an empty line on an empty page is dropped
      {{"1", "2", "3", "4", "5"}, {"1", "2", "3", "4"}, 1},
      {{"", ""}, {}, 0},
  };
  for (const Case& c : cases) {
    TMessage m;
    TLcfMessagePool pool;
    for (const std::string& line : c.Queue) pool.Add(line);
    m.Window.StartMessage();
    EXPECT_EQ(m.Window.TakeFromPool(pool), !c.Shown.empty());
    EXPECT_EQ(m.Window.Lines, c.Shown);
    EXPECT_EQ(pool.Count(), c.Left);
  }
}

// What a player sees: a face on the left, coloured words, a glyph, the gold window
// and a choice with the cursor; then a number input over the map.
TEST(MessageWindow, GoldenMessageWithFaceColoursAndChoices) {
  TMessage m(TLcfWindow::SceneField);
  TGame& game = m.Game;
  game.Data.GoldHeld = 1250;
  TLcfgSystem& system = game.GameSystem;
  system.MessagePosition = 2;
  system.MessageAvoidsParty = 0;
  system.FaceName = "Faces";
  system.FacePending = 1;
  // A round face: skin, eyes and hair.
  TGlintSheet& face = system.FaceSheet;
  face.SetPaletteEntry(1, 250, 210, 170);
  face.SetPaletteEntry(2, 40, 30, 30);
  face.SetPaletteEntry(3, 150, 80, 40);
  face.UpdateColorTable();
  face.FillRect(face.GetRect(), 0);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      int dx = x - 24, dy = y - 26;
      if (dx * dx + dy * dy < 18 * 18) face.ScanLine(y)[x] = dy < -8 ? 3 : 1;
    }
  face.FillRect(Bounds(17, 24, 4, 4), 2);
  face.FillRect(Bounds(28, 24, 4, 4), 2);
  face.FillRect(Bounds(20, 35, 9, 2), 2);

  auto map = [&] {
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x)
        game.Screen.Pixel(x, y) = ((x / 16 + y / 16) % 2) ? Rgb565(6, 20, 6) : Rgb565(8, 26, 8);
  };
  m.Window.StartMessage();
  m.Window.AddLine("\\$Welcome to \\C[2]Harbour Town\\C[0]!");
  m.Window.AddLine("The $A ferry leaves at \\C[4]noon\\C[0].");
  m.Window.CancelResult = 2;
  m.Window.AddChoice("Buy a ticket");
  m.Window.AddChoice("Not today");
  for (int i = 0; i < 200 && !m.Window.InputEnabled; ++i) m.Frame();
  m.Frame(Down);
  for (int i = 0; i < 12; ++i) m.Frame();
  map();
  m.Window.Draw();
  std::vector<uint16_t> first = game.Screen.Data();

  TMessage n(TLcfWindow::SceneField);
  n.Game.GameSystem.MessagePosition = 0;
  n.Game.GameSystem.MessageAvoidsParty = 0;
  n.Window.StartMessage();
  n.Window.AddLine("How many \\C[1]potions\\C[0]?");
  n.Window.NumberDigits = 4;
  for (int i = 0; i < 40; ++i) n.Frame();
  n.Frame(Up);
  n.Frame(Right);
  n.Frame(Down);
  for (int i = 0; i < 30; ++i) n.Frame();
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      n.Game.Screen.Pixel(x, y) = ((x / 16 + y / 16) % 2) ? Rgb565(6, 20, 6) : Rgb565(8, 26, 8);
  n.Window.Draw();
  std::vector<uint16_t> second = n.Game.Screen.Data();
  ExpectMatchesGolden(ContactSheet({{&first, &second}}), "scenes/golden/message_window.png");
}
