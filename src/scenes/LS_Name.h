#pragma once
// Name input: the actor's face, the name typed so far and a grid of characters on
// pages (letters and digits; the extra glyphs; for games in a multi-byte code page
// also that script's characters), with the page switch and the confirm cells.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/GlintSheet.h"
#include "scenes/GameScenes.h"
#include "scenes/GameWindows.h"
#include "state/GameContext.h"

// The name typed so far, under a cursor that waits where the next character goes.
class TLcfNameViewWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  std::string Name;
  void Setup();
  void SetName(const std::string& text);
  void Refresh() override;
};

// The grid of 10 columns and 9 rows of the current page.
class TLcfNameInputWindow : public TLcfWindow {
 public:
  static constexpr int Columns10 = 10, Rows = 9;
  static constexpr int SwitchColumn = 6, ConfirmColumn = 8, CommandRow = 8;

  explicit TLcfNameInputWindow(TWindowServices& services) : TLcfWindow(services) {}
  int32_t Column = 0, Row = 0, Page = 0;
  // The game's code page decides which pages there are.
  int CodePage = 1252;

  void Setup();
  void SetPage(int32_t page);
  void MoveTo(int32_t column, int32_t row);
  void Refresh() override;
  void Update() override;

  int32_t PageCount() const;
  // The text of a cell of the current page; "" for a cell that cannot be chosen.
  std::string Cell(int32_t column, int32_t row) const;
  // The cell the cursor reaches from (column, row) with one direction key (0 down,
  // 1 left, 2 right, 3 up), passing over cells that cannot be chosen.
  void Step(int direction, int32_t& column, int32_t& row) const;
  // The 90 cells of a page in a code page (pages beyond the first two hold the
  // script's characters of a multi-byte code page).
  static std::vector<std::string> PageCells(int codePage, int32_t page);
  static int32_t PagesFor(int codePage);
};

class TLcfNameScene : public TLcfScene {
 public:
  static constexpr size_t MaxTyped = 10;  // a name longer than this takes no more

  TLcfNameScene(TGameContext& context, TWindowServices& services);
  ~TLcfNameScene() override;

  uint8_t Started = 0;
  TLcfWindow FaceWindow;
  TLcfNameViewWindow NameWindow;
  TLcfNameInputWindow CharWindow;
  TGlintSheet FaceSheet;
  // Set by the name command before it switches to this scene.
  int32_t ActorId = 0;
  int32_t Page = 0;
  uint8_t KeepName = 0;

  void Reset() override;
  void Update() override;
  void Draw() override;

 private:
  TGameContext& Context;
  TWindowServices& Services;
  void Start();
  void Finish();
  void PlaySound(int which);
};
