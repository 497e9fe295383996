#pragma once
// Windows: framed boxes drawn from the system graphic that hold a grid of selectable
// items with a blinking cursor, scroll by rows with a short slide, show scroll arrows
// and open and close by growing from and shrinking to a horizontal line. A window
// composes itself in 8-bit sheets on the skin's palette and stretches the result
// onto the screen board. Also here: the gold, help, item and skill windows.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphics/GlintSheet.h"
#include "resources/GR_System.h"
#include "state/LGD_Message.h"

class TLcfgSystem;

// ---------------------------------------------------------------- what windows need

// One entry of an item list (the party's, or a battle actor's).
struct TItemLine {
  int32_t ItemId = 0;
  std::string Name;
  int32_t Count = 0;
  bool Usable = false;  // can be used now (by the party, or by that actor)
  std::string Description;
};

// One skill of an actor.
struct TSkillLine {
  int32_t SkillId = 0;
  std::string Name;
  std::string Description;
  int32_t Cost = 0;            // skill points
  bool CostIsPercent = false;  // the cost is a percentage of the maximum
  int32_t Percent = 0;
  int32_t SkillType = 0;
  bool Usable = false;
};

// The status line of an actor, with the colours the actor's state gives.
struct TActorLine {
  std::string Name;
  int32_t Level = 1;
  std::string StateName;
  int32_t StateColour = 0;
  int32_t Hp = 0, MaxHp = 0, HpColour = 0;
  int32_t Sp = 0, MaxSp = 0, SpColour = 0;
  bool HalfSpCost = false;
};

// The game values the basic windows show, filled by the party, actor, item and
// skill units and the vocabulary. The defaults are an empty game.
class TWindowData {
 public:
  virtual ~TWindowData() = default;
  virtual int32_t Gold() const { return 0; }
  virtual std::string CurrencyWord() const { return "G"; }
  virtual std::string ShortLevelWord() const { return "L"; }
  virtual std::string ShortHpWord() const { return "H"; }
  virtual std::string ShortSpWord() const { return "S"; }
  // actorId <= 0: the party's item kinds (menu); else that actor's battle items.
  virtual std::vector<TItemLine> Items(int32_t /*actorId*/) const { return {}; }
  virtual std::vector<TSkillLine> Skills(int32_t /*actorId*/) const { return {}; }
  virtual TActorLine Actor(int32_t /*actorId*/) const { return {}; }
  // For a battle command: its ordinal among the skill-subset commands, or -1 when
  // it is not one.
  virtual int32_t SkillSubsetOrdinal(int32_t /*battleCommand*/) const { return -1; }
  // The name of an actor ("" for none), and the actor at a position of the party (0
  // when the position is empty).
  virtual std::string ActorName(int32_t /*actorId*/) const { return {}; }
  virtual int32_t PartyMember(int32_t /*position*/) const { return 0; }
};

// The running game as windows see it. The running game owns one and fills it
// (TSceneHost::WindowServices); tests fill their own. Every window is made with the
// services it uses.
struct TWindowServices {
  TLcfSystemGraphic* System = nullptr;
  TGlintBoard* Screen = nullptr;
  std::function<uint32_t()> RepeatedButtons;  // the input's Repeated mask
  std::function<void()> PlayCursorSound;
  std::function<int()> CurrentScene;          // 0 field, 2 battle, ...
  std::function<bool()> TransparentMessages;  // the system state's transparent-message option
  std::function<int()> SmallWindowOption;     // battle settings: 1 = small windows in battle
  std::function<bool()> TranslucentOption;    // battle settings: translucent windows
  std::function<int()> BattleLayout;          // battle settings: layout 0..2
  TWindowData* Data = nullptr;

  // What the message window needs besides.
  std::function<uint32_t()> PressedButtons;  // the input's Pressed mask
  std::function<uint32_t()> HeldButtons;     // the input's Held mask
  std::function<void(int)> PlaySystemSound;  // one of WindowSound
  std::function<bool()> TestPlay;            // started by the authoring tool for a test
  // The party sprite's screen y, when the field shows it.
  std::function<bool(int& y)> PartyScreenY;
  // Message options, the face of the message and the variables.
  TLcfgSystem* GameSystem = nullptr;
};

// The system sounds windows play (their numbers among the system's sounds).
namespace WindowSound {
constexpr int Cursor = 0, Decision = 1, Cancel = 2, Buzzer = 3;
}

// ---------------------------------------------------------------- the base window

class TLcfWindow {
 public:
  static constexpr int SceneField = 0, SceneBattle = 2;

  explicit TLcfWindow(TWindowServices& services);
  virtual ~TLcfWindow();
  TLcfWindow(const TLcfWindow&) = delete;
  TLcfWindow& operator=(const TLcfWindow&) = delete;

  int32_t Columns = 1;
  TGlintSheet WindowSheet, BaseSheet, ContentSheet, BackSheet;
  int32_t X = 0, Y = 0, Width = 0, Height = 0;
  int32_t ColumnWidth = 0, RowHeight = 16, VisibleRows = 0;
  int32_t ItemLeft = 8, ItemTop = 8, ItemWidth = 0, CursorHeight = 16;
  int32_t ItemCount = 0;
  int32_t CursorIndex = 0, TopRow = 0;
  int32_t ScrollOffset = 0;
  uint8_t Active = 0;
  uint8_t InputEnabled = 0;
  int32_t BlinkCounter = 0;
  int32_t OpenStep = 0, CloseStep = 0;
  int32_t FrameCounter = 0;
  bool SeeThrough = false;
  uint8_t CustomCursor = 0;

  // Slots in the order of the window classes' operations.
  virtual TRect ItemRect(int32_t index) const;
  virtual TRect ItemSlotRect(int32_t index) const;
  virtual void DrawItem(int32_t x, int32_t y, int32_t index);
  virtual void ScrollDown();
  virtual void ScrollUp();
  virtual void MoveCursor();
  virtual void ComposeScrolled();
  virtual void MoveCursorCustom() {}
  virtual void Refresh();
  virtual void Close();
  virtual void StartClose();
  virtual void Update();
  virtual void Draw();
  virtual void DrawText(int32_t x, int32_t y, const std::string& text, int32_t colour, bool immediate);

  void Setup(int32_t x, int32_t y, int32_t width, int32_t height, bool animate);
  void SetupAndRefresh(int32_t x, int32_t y, int32_t width, int32_t height, bool animate);
  bool HasSheet() const { return WindowSheet.Width > 0; }
  bool IsOpen() const { return HasSheet() && CloseStep == 0 && OpenStep == 8; }
  void DrawCell(int32_t index, bool withCursor);
  void SetCursor(int32_t index);
  void SetTopRow(int32_t row);
  void SetActive(bool flag);
  void SetInputEnabled(bool flag);

  // Whether the current scene uses the compact battle layout or translucent windows.
  bool CompactBattleLayout() const;
  bool TranslucentMode() const;

 protected:
  TWindowServices& Services;
  TLcfSystemGraphic& System() const { return *Services.System; }
  int Scene() const { return Services.CurrentScene ? Services.CurrentScene() : SceneField; }
};

// ---------------------------------------------------------------- basic windows

class TLcfGoldWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  void Refresh() override;
  void Update() override;
};

class TLcfHelpWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  std::string Text;
  // Single-byte spaces become the byte 01 (a narrow space); refreshes on a change.
  void SetText(const std::string& text);
  void Refresh() override;
  void Close() override;
};

class TLcfItemWindow : public TLcfWindow {
 public:
  explicit TLcfItemWindow(TWindowServices& services);
  std::unique_ptr<TLcfHelpWindow> HelpWindow;
  int32_t ActorId = 0;
  std::vector<TItemLine> Lines;

  void Setup(int32_t actorId);
  void DrawItem(int32_t x, int32_t y, int32_t index) override;
  void Refresh() override;
  void Update() override;
  void Draw() override;
  void Close() override;
  // The item under the cursor, or 0.
  int32_t CurrentItemId() const;

 private:
  void UpdateHelp();
};

class TLcfSkillWindow : public TLcfWindow {
 public:
  explicit TLcfSkillWindow(TWindowServices& services);
  std::unique_ptr<TLcfHelpWindow> HelpWindow;
  std::unique_ptr<TLcfWindow> StatusWindow;
  std::unique_ptr<TLcfWindow> SkillPointWindow;
  int32_t ActorId = 0;
  std::vector<TSkillLine> Lines;  // the skills listed (the id list of a subset command)

  void Setup(int32_t actorId, int32_t battleCommand);
  void DrawItem(int32_t x, int32_t y, int32_t index) override;
  void Refresh() override;
  void Update() override;
  void Draw() override;
  void Close() override;
  int32_t CurrentSkillId() const;
  // The cost shown for a skill (percentages of the maximum, halved for some actors).
  static int32_t SkillCost(const TSkillLine& skill, const TActorLine& actor);

 private:
  void UpdateHelp();
  void DrawStatus();
  void LoadLines(int32_t battleCommand);
  int32_t BattleCommand = 0;
};

// ---------------------------------------------------------------- text boxes

// A list of lines, one per item: a text and, at an offset to its right, a second text
// (a count or a price), each line in its own colour. The lines scroll with the window.
class TLcfListWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  struct TLine {
    TLine() = default;
    TLine(std::string text, int32_t colour, std::string extra = {}, int32_t extraX = 0)
        : Text(std::move(text)), Colour(colour), Extra(std::move(extra)), ExtraX(extraX) {}
    std::string Text;
    int32_t Colour = 0;
    std::string Extra;
    int32_t ExtraX = 0;
  };
  std::vector<TLine> Lines;

  // Takes the lines as the items (at least `minimum` of them) and redraws.
  void SetLines(std::vector<TLine> lines, int32_t minimum = 0);
  void DrawItem(int32_t x, int32_t y, int32_t index) override;
};

// A window whose contents a scene paints whenever it is refreshed, at fixed places.
class TLcfPaintedWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  std::function<void(TLcfPaintedWindow&)> Paint;
  void Refresh() override;
};
