/*
 * Builds framed selection windows and the gold, help, item, skill, list and painted windows on top
 * of them. Each window keeps four sheets of its own size: a frame-only copy (BaseSheet), a content
 * sheet one row taller that holds the rows in a ring of VisibleRows+1 row slots, the composed
 * window sheet, and a background sheet that goes under it. Refresh redraws the visible rows into
 * their slots and copies each cell onto the frame. Scrolling by one row fills the spare slot and
 * slides the view over a few frames. Update, once per frame, advances the open and close steps,
 * the cursor and the slide, and Draw stretches the result onto the screen board.
 */
#include "scenes/GameWindows.h"

#include <algorithm>
#include <cstdio>

#include "base/TextEncoding.h"

namespace {

// Input bits of the logical buttons the cursor follows.
constexpr uint32_t DownBit = 1u << 0, LeftBit = 1u << 1, RightBit = 1u << 2, UpBit = 1u << 3;

// The 32-byte buffer holds any single formatted int32 with the short formats used here.
std::string Format(const char* format, int32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Copies a sheet's pixels and palette into another of the same size.
void CopySheet(TGlintSheet& target, const TGlintSheet& source) {
  // The colour table is rebuilt after the palette copy so the target draws with the source's
  // colours.
  target.Pixels = source.Pixels;
  target.Palette = source.Palette;
  target.UpdateColorTable();
}

}  // namespace

TLcfWindow::TLcfWindow(TWindowServices& services) : Services(services) {}

TLcfWindow::~TLcfWindow() = default;

bool TLcfWindow::CompactBattleLayout() const {
  // The option callbacks may be empty; an empty one counts as the option being off.
  return Scene() == SceneBattle && Services.SmallWindowOption && Services.SmallWindowOption() == 1;
}

bool TLcfWindow::TranslucentMode() const {
  int scene = Scene();
  return Services.TranslucentOption && Services.TranslucentOption() &&
         (scene == SceneField || scene == SceneBattle);
}

TRect TLcfWindow::ItemRect(int32_t index) const {
  // Left is offset 4 pixels from the item's text so the cursor box frames it. With 2 columns of
  // width 160 and TopRow 0, index 3 lands at left 164 and top 24.
  int32_t left = (index % Columns) * ColumnWidth + ItemLeft - 4;
  int32_t top = (index / Columns - TopRow) * RowHeight + ItemTop;
  return Rect(left, top, left + ItemWidth + 8, top + CursorHeight);
}

TRect TLcfWindow::ItemSlotRect(int32_t index) const {
  int32_t left = (index % Columns) * ColumnWidth + ItemLeft - 4;
  // Item rows map onto the content ring by row modulo VisibleRows+1, so with 12 visible rows, row
  // 14 sits in slot 1 whatever the scroll.
  int32_t top = ((index / Columns) % (VisibleRows + 1)) * RowHeight + ItemTop;
  return Rect(left, top, left + ItemWidth + 8, top + CursorHeight);
}

// Base windows draw nothing per item; subclasses override this.
void TLcfWindow::DrawItem(int32_t, int32_t, int32_t) {}

void TLcfWindow::Setup(int32_t x, int32_t y, int32_t width, int32_t height, bool animate) {
  const bool compact = CompactBattleLayout();
  const bool translucent = TranslucentMode();
  X = x;
  Y = y;
  // Negative sizes are clamped to 0, which leaves the window without a sheet (HasSheet false).
  Width = std::max(width, 0);
  Height = std::max(height, 0);
  if (Columns < 1) Columns = 1;
  // Columns must already be set before Setup is called, because the column width is derived from
  // it here.
  ColumnWidth = Width / Columns;
  RowHeight = compact ? 15 : 16;
  // One row's worth of height is kept for the frame. For example, an 80-pixel window at 16 per row
  // shows 4 rows, and a compact 68-pixel window at 15 per row shows 3.
  VisibleRows = std::max((Height - 16) / RowHeight, 0);
  ItemLeft = 8;
  ItemTop = compact ? 3 : 8;
  ItemWidth = ColumnWidth - 16;
  CursorHeight = compact ? 14 : 16;
  // ItemCount defaults to the visible rows; callers that list their own items overwrite it after
  // Setup.
  ItemCount = VisibleRows;
  CursorIndex = 0;
  TopRow = 0;
  ScrollOffset = 0;
  Active = 0;
  InputEnabled = 0;
  BlinkCounter = 0;
  FrameCounter = 0;
  // When this is set, Draw skips the background sheet so whatever is beneath shows through.
  SeeThrough = Services.TransparentMessages && Services.TransparentMessages();

  WindowSheet.SetSize(Width, Height);
  BaseSheet.SetSize(Width, Height);
  // The extra row is the ring's spare slot, where an incoming row is drawn during a scroll.
  ContentSheet.SetSize(Width, Height + RowHeight);
  BackSheet.SetSize(Width, Height);
  WindowSheet.Transparent = true;
  WindowSheet.Palette = System().SystemSheet.Palette;
  WindowSheet.UpdateColorTable();
  // A sheet of the same size keeps its old pixels; start from nothing so that the
  // frame-only (translucent) window shows no stale text.
  WindowSheet.FillRect(WindowSheet.GetRect(), 0);
  if (translucent) {
    System().DrawFrame(WindowSheet, 0, 0, Width, Height);
  } else {
    System().DrawWindow(WindowSheet, 0, 0, Width, Height);
  }
  // BaseSheet keeps the empty frame so that cells and whole refreshes can restore it under new
  // content.
  CopySheet(BaseSheet, WindowSheet);
  ContentSheet.FillRect(ContentSheet.GetRect(), 0);
  ContentSheet.Transparent = true;
  if (translucent) {
    BackSheet.Palette = System().SystemSheet.Palette;
    BackSheet.UpdateColorTable();
    BackSheet.Opacity = 160;
    System().DrawBackground(BackSheet, 0, 0, Width, Height);
  } else {
    // Nothing of the map shows through the window: black under it.
    BackSheet.Clear();
    BackSheet.Opacity = 255;
  }
  // A non-animated window starts fully open at step 8; an animated one grows from step 1.
  OpenStep = animate ? 1 : 8;
  // A close that has only just started (step 1) is dropped, so the window set up again stays open.
  if (CloseStep == 1) CloseStep = 0;
}

void TLcfWindow::SetupAndRefresh(int32_t x, int32_t y, int32_t width, int32_t height, bool animate) {
  Setup(x, y, width, height, animate);
  Refresh();
}

void TLcfWindow::DrawCell(int32_t index, bool withCursor) {
  if (!HasSheet()) return;
  // Cells of rows out of view would land on the frame.
  int32_t row = index / Columns - TopRow;
  // Negative indices and rows outside the view are ignored.
  if (index < 0 || row < 0 || row >= VisibleRows) return;
  TRect r = ItemRect(index);
  WindowSheet.Draw(r.Left, r.Top, BaseSheet, r);
  // While input is enabled, the cursor's last argument alternates every 10 blink frames; otherwise
  // it stays at 1.
  if (Active && withCursor) System().DrawCursor(WindowSheet, r, InputEnabled ? (BlinkCounter / 10) % 2 : 1);
  // Content is copied from the item's ring slot into its on-screen cell over the restored frame
  // and cursor.
  WindowSheet.Draw(r.Left, r.Top, ContentSheet, ItemSlotRect(index));
}

void TLcfWindow::SetCursor(int32_t index) {
  DrawCell(CursorIndex, false);
  // The index is clamped to the items; with no items it becomes 0.
  CursorIndex = std::max(std::min(index, ItemCount - 1), 0);
  int32_t row = CursorIndex / Columns;
  if (row < TopRow) {
    SetTopRow(row);
  } else if (row >= TopRow + VisibleRows) {
    // This scrolls just far enough that the cursor row becomes the bottom visible row.
    SetTopRow(row - VisibleRows + 1);
  }
}

void TLcfWindow::SetTopRow(int32_t row) {
  TopRow = row;
  // Jumping the top row redraws everything at once, with no slide.
  Refresh();
}

void TLcfWindow::SetActive(bool flag) {
  Active = flag;
  // Deactivating also disables input, and the cell is redrawn so the cursor appears or vanishes
  // straight away.
  if (!flag) InputEnabled = 0;
  BlinkCounter = 0;
  DrawCell(CursorIndex, true);
}

void TLcfWindow::SetInputEnabled(bool flag) {
  InputEnabled = flag;
  // Enabling input implies active.
  if (flag) Active = 1;
  BlinkCounter = 0;
  DrawCell(CursorIndex, true);
}

void TLcfWindow::Refresh() {
  if (!HasSheet()) return;
  WindowSheet.Pixels = BaseSheet.Pixels;
  ContentSheet.FillRect(ContentSheet.GetRect(), 0);
  // Every visible cell is copied, including those past ItemCount, so leftover cells show the blank
  // frame.
  for (int32_t n = 0; n < VisibleRows * Columns; ++n) {
    int32_t index = n + TopRow * Columns;
    if (index < ItemCount) {
      TRect slot = ItemSlotRect(index);
      // The +4 undoes the cursor offset in the slot rectangle, so text starts at ItemLeft.
      DrawItem(slot.Left + 4, slot.Top, index);
    }
    DrawCell(index, false);
  }
}

void TLcfWindow::ScrollDown() {
  for (int32_t c = 0; c < Columns; ++c) {
    // The row entering below the view goes into the ring slot that the current view leaves unused.
    int32_t index = c + (TopRow + VisibleRows) * Columns;
    TRect slot = ItemSlotRect(index);
    ContentSheet.FillRect(slot, 0);
    if (index < ItemCount) DrawItem(slot.Left + 4, slot.Top, index);
  }
  ++TopRow;
  // The negative offset is stepped back to 0 by Update, 4 pixels a frame, so a 16-pixel row slides
  // in 4 frames.
  ScrollOffset = -RowHeight;
}

void TLcfWindow::ScrollUp() {
  for (int32_t c = 0; c < Columns; ++c) {
    int32_t index = c + (TopRow - 1) * Columns;
    TRect slot = ItemSlotRect(index);
    ContentSheet.FillRect(slot, 0);
    if (index < ItemCount) DrawItem(slot.Left + 4, slot.Top, index);
  }
  --TopRow;
  // This mirrors ScrollDown: the row above is drawn into the spare slot and the view slides down
  // onto it.
  ScrollOffset = RowHeight;
}

void TLcfWindow::ComposeScrolled() {
  if (!HasSheet()) return;
  WindowSheet.Pixels = BaseSheet.Pixels;
  const int32_t r = VisibleRows, b = RowHeight, d = TopRow % (r + 1);
  // Where the view starts in the ring of row slots. Sliding down onto a top row in
  // slot 0 starts one slot before it, in the last slot: wrap instead of reading
  // above the ring.
  const int32_t ring = b * (r + 1);
  // With 4 rows of 16 the ring is 80 pixels. Scrolling down to TopRow 5 gives d = 0 and offset
  // -16, so c = 64: the view starts at the old top row in the last slot.
  const int32_t c = ((ScrollOffset + d * b) % ring + ring) % ring;
  // The view is copied in at most two pieces: from c to the end of the ring, then the rest from
  // the ring's start.
  const int32_t h1 = std::min(ring - c, b * r);
  WindowSheet.Draw(0, ItemTop, ContentSheet, Bounds(0, c + ItemTop, Width, h1));
  if (b * r - h1 > 0) WindowSheet.Draw(0, h1 + ItemTop, ContentSheet, Bounds(0, ItemTop, Width, b * r - h1));
}

void TLcfWindow::MoveCursor() {
  const uint32_t repeated = Services.RepeatedButtons ? Services.RepeatedButtons() : 0;
  int32_t cursor = CursorIndex;
  if (Columns > 1) {
    if (repeated & DownBit) {
      // Down moves a whole row when a lower row exists or rows remain below the view, and stops on
      // the last item.
      if (cursor < ItemCount - Columns || Columns * (TopRow + VisibleRows) < ItemCount)
        cursor = std::min(ItemCount - 1, cursor + Columns);
    }
    if (repeated & UpBit) {
      // Up does nothing in the first row.
      if (cursor >= Columns) cursor = std::max(0, cursor - Columns);
    }
    // Left and right step one item at a time, crossing row ends, and are clamped to the list.
    if (repeated & RightBit) cursor = std::min(ItemCount - 1, cursor + 1);
    if (repeated & LeftBit) cursor = std::max(0, cursor - 1);
  } else if (CustomCursor) {
    MoveCursorCustom();
    cursor = CursorIndex;
  } else {
    // A single-column list with no items keeps its cursor.
    if (ItemCount <= 0) return;
    if (ItemCount > VisibleRows) {
      if (repeated & DownBit) cursor = std::min(ItemCount - 1, cursor + 1);
      if (repeated & UpBit) cursor = std::max(0, cursor - 1);
    } else {
      // A short list that fits in view wraps, so down on the last of 3 items goes to item 0.
      if (repeated & DownBit) cursor = (cursor + 1) % ItemCount;
      if (repeated & UpBit) cursor = (cursor + ItemCount - 1) % ItemCount;
    }
  }
  // With no items, the multi-column clamps can produce -1; this keeps it at 0.
  if (cursor < 0) cursor = 0;
  CursorIndex = cursor;
  // A cursor that has left the view triggers a one-row slide.
  if (CursorIndex < TopRow * Columns) {
    ScrollUp();
  } else if (CursorIndex >= (TopRow + VisibleRows) * Columns) {
    ScrollDown();
  }
}

void TLcfWindow::Update() {
  ++FrameCounter;
  // A close in progress takes priority over opening; opening stops at step 8, which counts as
  // open.
  if (CloseStep >= 1 && CloseStep <= 8) {
    ++CloseStep;
  } else if (OpenStep >= 1 && OpenStep <= 7) {
    ++OpenStep;
  }
  if (CloseStep >= 8) {
    // Only a close begun by StartClose (OpenStep 0) frees the window when it reaches step 8. A
    // Setup during the close leaves the window open.
    if (OpenStep == 0) Close();
    CloseStep = 0;
  }
  if (!IsOpen() || !Active) return;
  // While a slide runs, the cursor neither moves nor blinks.
  if (ScrollOffset == 0) {
    if (InputEnabled) {
      int32_t old = CursorIndex;
      MoveCursor();
      if (CursorIndex != old) {
        if (Services.PlayCursorSound) Services.PlayCursorSound();
        DrawCell(old, false);
        BlinkCounter = 0;
      }
    }
    // The cursor cell is redrawn at each change of blink phase, every 10 frames.
    if (BlinkCounter % 10 == 0) DrawCell(CursorIndex, true);
    ++BlinkCounter;
  } else {
    ScrollOffset = ScrollOffset > 0 ? std::max(ScrollOffset - 4, 0) : std::min(ScrollOffset + 4, 0);
    if (ScrollOffset == 0) {
      // At the end of the slide, the final view is composed and the cursor cell is redrawn without
      // the cursor; the reset counter puts the cursor back next frame.
      ComposeScrolled();
      BlinkCounter = 0;
      DrawCell(CursorIndex, false);
    }
  }
}

void TLcfWindow::Draw() {
  if (!HasSheet() || !Services.Screen) return;
  TGlintBoard& screen = *Services.Screen;
  // During a slide the window is recomposed each frame from the frame and the ring, so no cursor
  // shows.
  if (ScrollOffset != 0) ComposeScrolled();
  double f;
  // This gives the fraction of the height cut from both top and bottom. OpenStep 1 or CloseStep 7
  // gives 0.5, a flat line; OpenStep 8 gives 0, full size.
  if (CloseStep == 8) {
    f = 0.5;
  } else if (CloseStep >= 1 && CloseStep <= 7) {
    f = CloseStep / 7.0 * 0.5;
  } else if (OpenStep < 1) {
    f = 0.5;
  } else {
    f = (1 - (OpenStep - 1) / 7.0) * 0.5;
  }
  // For example, Height 80 at OpenStep 4 gives f ≈ 0.286, c = 22, so a 36-pixel band centred on
  // the window.
  const int32_t c = static_cast<int32_t>(Height * f);
  const TRect dest = Rect(X, Y + c, X + Width, Y + Height - c);
  if (dest.Height() > 0) {
    if (!SeeThrough) screen.StretchDraw(dest, BackSheet, BackSheet.GetRect());
    screen.StretchDraw(dest, WindowSheet, WindowSheet.GetRect());
  }
  // The scroll arrows blink: shown for 20 frames, then hidden for 20.
  if ((FrameCounter / 20) % 2 == 1) return;
  if (TopRow > 0) System().DrawUpArrow(screen, X + Width / 2 - 8, Y);
  if ((TopRow + VisibleRows) * Columns < ItemCount)
    System().DrawDownArrow(screen, X + Width / 2 - 8, Y + Height - 8);
}

void TLcfWindow::Close() {
  // The window is deactivated before its sheets are released.
  SetActive(false);
  OpenStep = 0;
  CloseStep = 0;
  WindowSheet.FreePixels();
  BaseSheet.FreePixels();
  ContentSheet.FreePixels();
  BackSheet.FreePixels();
}

void TLcfWindow::StartClose() {
  if (!HasSheet()) return;
  // The contents are redrawn without a cursor before the window starts shrinking over the next 7
  // updates.
  Refresh();
  SetActive(false);
  OpenStep = 0;
  CloseStep = 1;
}

void TLcfWindow::DrawText(int32_t x, int32_t y, const std::string& text, int32_t colour, bool immediate) {
  if (!HasSheet()) return;
  System().DrawText(ContentSheet, x, y, text, colour);
  // Text is drawn into the content ring. Only at TopRow 0 do ring coordinates equal window
  // coordinates, so only then is it copied straight onto the window, in a box 6 pixels per byte
  // plus 1 wide and 13 high.
  if (immediate && TopRow == 0) {
    TRect area = Bounds(x, y + 2, 6 * static_cast<int32_t>(text.size()) + 1, 13);
    WindowSheet.Draw(area.Left, area.Top, ContentSheet, area);
  }
}

// ---------------------------------------------------------------- gold window

void TLcfGoldWindow::Refresh() {
  TLcfWindow::Refresh();
  // Nothing is drawn while the window is opening; Update refreshes again once it is open.
  if (!IsOpen() || !Services.Data) return;
  std::string currency = Services.Data->CurrencyWord();
  int32_t length = static_cast<int32_t>(currency.size());
  // The amount and the word are right-aligned. With Width 320 and "G", the amount starts at 270
  // and the word at 306.
  DrawText(Width - 6 * length - 44, 8, Format("%6d", Services.Data->Gold()), 0, true);
  DrawText(Width - 6 * length - 8, 8, currency, 1, true);
}

void TLcfGoldWindow::Update() {
  bool wasOpen = IsOpen();
  TLcfWindow::Update();
  // This refreshes when the window becomes open or stops being open, so the amount appears after
  // the grow animation.
  if (IsOpen() != wasOpen) Refresh();
}

// ---------------------------------------------------------------- help window

void TLcfHelpWindow::SetText(const std::string& text) {
  const int codePage = Services.System ? System().CodePage() : TextEncoding::DefaultCodePage;
  std::string narrowed;
  // The text is walked character by character with the code page's lengths, so a space byte inside
  // a multi-byte character is left alone.
  for (size_t pos = 0; pos < text.size();) {
    int length = TextEncoding::CharLength(codePage, text, pos);
    if (length == 1 && text[pos] == ' ') {
      narrowed += '\x01';
    } else {
      narrowed.append(text, pos, length);
    }
    pos += length;
  }
  // The window redraws only on a change, because item and skill windows call this every frame.
  if (narrowed != Text) {
    Text = narrowed;
    Refresh();
  }
}

void TLcfHelpWindow::Refresh() {
  TLcfWindow::Refresh();
  DrawText(8, 8, Text, 0, true);
}

void TLcfHelpWindow::Close() {
  Text.clear();
  TLcfWindow::Close();
}

// ---------------------------------------------------------------- item window

TLcfItemWindow::TLcfItemWindow(TWindowServices& services)
    : TLcfWindow(services), HelpWindow(std::make_unique<TLcfHelpWindow>(services)) {}

void TLcfItemWindow::Setup(int32_t actorId) {
  ActorId = actorId;
  Columns = 2;
  // The help strip across the top is set up without animation.
  HelpWindow->Setup(0, 0, 320, 32, false);
  Lines = Services.Data ? Services.Data->Items(actorId) : std::vector<TItemLine>{};
  if (Scene() == SceneBattle) {
    // Battle layout 2 puts the list at y 64; the others use 160. Compact windows start 12 lower
    // and are 12 shorter.
    int32_t baseY = Services.BattleLayout && Services.BattleLayout() == 2 ? 64 : 160;
    if (CompactBattleLayout()) {
      TLcfWindow::Setup(0, baseY + 12, 320, 68, true);
    } else {
      TLcfWindow::Setup(0, baseY, 320, 80, true);
    }
  } else {
    // Outside battle the list fills 208 pixels under the help strip: 12 rows of 2 columns.
    TLcfWindow::Setup(0, 32, 320, 208, true);
  }
  // Setup resets ItemCount to the visible rows, so the real count is set afterwards.
  ItemCount = static_cast<int32_t>(Lines.size());
  SetInputEnabled(true);
  Refresh();
  UpdateHelp();
}

void TLcfItemWindow::Refresh() {
  // The lines are fetched again on each refresh, so counts and usability follow the game.
  if (Services.Data) Lines = Services.Data->Items(ActorId);
  TLcfWindow::Refresh();
}

void TLcfItemWindow::DrawItem(int32_t x, int32_t y, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(Lines.size())) return;
  const TItemLine& item = Lines[index];
  // Colour 3 marks items that can't be used now.
  int32_t colour = item.Usable ? 0 : 3;
  DrawText(x, y, item.Name, colour, false);
  DrawText(x + 120, y, Format(": %2d", item.Count), colour, false);
}

int32_t TLcfItemWindow::CurrentItemId() const {
  // An empty list or an out-of-range cursor gives 0.
  if (CursorIndex < 0 || CursorIndex >= static_cast<int32_t>(Lines.size())) return 0;
  return Lines[CursorIndex].ItemId;
}

void TLcfItemWindow::UpdateHelp() {
  // A valid id also guarantees CursorIndex is inside Lines, since CurrentItemId checked it.
  bool valid = CurrentItemId() > 0;
  HelpWindow->SetText(valid ? Lines[CursorIndex].Description : std::string());
}

void TLcfItemWindow::Update() {
  TLcfWindow::Update();
  if (IsOpen()) UpdateHelp();
}

void TLcfItemWindow::Draw() {
  TLcfWindow::Draw();
  HelpWindow->Draw();
}

void TLcfItemWindow::Close() {
  // Sub-windows are closed before the list itself.
  HelpWindow->Close();
  TLcfWindow::Close();
}

// ---------------------------------------------------------------- skill window

TLcfSkillWindow::TLcfSkillWindow(TWindowServices& services)
    : TLcfWindow(services),
      HelpWindow(std::make_unique<TLcfHelpWindow>(services)),
      StatusWindow(std::make_unique<TLcfWindow>(services)),
      SkillPointWindow(std::make_unique<TLcfWindow>(services)) {}

int32_t TLcfSkillWindow::SkillCost(const TSkillLine& skill, const TActorLine& actor) {
  if (skill.CostIsPercent) {
    // A percentage cost uses integer division. For example, 10% of 57 max SP is 5, halved to 2.
    int32_t cost = actor.MaxSp * skill.Percent / 100;
    return actor.HalfSpCost ? cost / 2 : cost;
  }
  // A halved fixed cost rounds up: 5 becomes 3.
  return actor.HalfSpCost ? (skill.Cost + 1) / 2 : skill.Cost;
}

void TLcfSkillWindow::LoadLines(int32_t battleCommand) {
  Lines = Services.Data ? Services.Data->Skills(ActorId) : std::vector<TSkillLine>{};
  int32_t ordinal = Services.Data ? Services.Data->SkillSubsetOrdinal(battleCommand) : -1;
  if (ordinal >= 0) {
    // A skill-subset command lists the skills of its own type (types above 3).
    std::erase_if(Lines, [&](const TSkillLine& skill) { return skill.SkillType != ordinal + 4; });
  }
}

void TLcfSkillWindow::Setup(int32_t actorId, int32_t battleCommand) {
  ActorId = actorId;
  BattleCommand = battleCommand;
  Columns = 2;
  HelpWindow->Setup(0, 0, 320, 32, false);
  const bool battle = Scene() == SceneBattle;
  const int32_t layout = Services.BattleLayout ? Services.BattleLayout() : 0;
  // The SP box exists only in battle layout 0.
  if (battle && layout == 0) {
    if (CompactBattleLayout()) {
      SkillPointWindow->Setup(260, 154, 60, 20, false);
    } else {
      SkillPointWindow->Setup(260, 136, 60, 32, false);
    }
  }
  LoadLines(battleCommand);
  if (battle) {
    int32_t baseY = layout == 2 ? 64 : 160;
    if (CompactBattleLayout()) {
      TLcfWindow::Setup(0, baseY + 12, 320, 68, true);
    } else {
      TLcfWindow::Setup(0, baseY, 320, 80, true);
    }
  } else {
    StatusWindow->Setup(0, 32, 320, 32, false);
    // Outside battle, the actor's status strip sits between the help and a 176-pixel list of 10
    // rows.
    TLcfWindow::Setup(0, 64, 320, 176, true);
  }
  ItemCount = static_cast<int32_t>(Lines.size());
  SetInputEnabled(true);
  Refresh();
  UpdateHelp();
}

void TLcfSkillWindow::DrawStatus() {
  if (!Services.Data) return;
  // The actor is fetched once per status redraw.
  const TActorLine actor = Services.Data->Actor(ActorId);
  // The status strip is only drawn outside battle, where Setup gave it a sheet.
  if (Scene() != SceneBattle) {
    TLcfWindow& w = *StatusWindow;
    w.Refresh();
    w.DrawText(8, 8, actor.Name, 0, true);
    w.DrawText(88, 8, Services.Data->ShortLevelWord(), 1, true);
    w.DrawText(100, 8, Format("%2d", actor.Level), 0, true);
    w.DrawText(132, 8, actor.StateName, actor.StateColour, true);
    w.DrawText(186, 8, Services.Data->ShortHpWord(), 1, true);
    w.DrawText(198, 8, Format("%4d", actor.Hp), actor.HpColour, true);
    w.DrawText(222, 8, Format("/%4d", actor.MaxHp), 0, true);
    w.DrawText(258, 8, Services.Data->ShortSpWord(), 1, true);
    w.DrawText(270, 8, Format("%3d", actor.Sp), actor.SpColour, true);
    w.DrawText(288, 8, Format("/%3d", actor.MaxSp), 0, true);
  }
  if (SkillPointWindow->HasSheet()) {
    char text[32];
    std::snprintf(text, sizeof text, "%3d/%3d", actor.Sp, actor.MaxSp);
    SkillPointWindow->Refresh();
    // The compact SP box is 20 pixels tall, so its text sits at y 2 instead of 8.
    SkillPointWindow->DrawText(8, CompactBattleLayout() ? 2 : 8, text, 0, true);
  }
}

void TLcfSkillWindow::Refresh() {
  // The skills are reloaded on each refresh, so usability reflects current SP.
  LoadLines(BattleCommand);
  TLcfWindow::Refresh();
  DrawStatus();
}

void TLcfSkillWindow::DrawItem(int32_t x, int32_t y, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(Lines.size())) return;
  const TSkillLine& skill = Lines[index];
  // Without data, the cost is computed against a default actor.
  const TActorLine actor = Services.Data ? Services.Data->Actor(ActorId) : TActorLine{};
  int32_t colour = skill.Usable ? 0 : 3;
  DrawText(x, y, skill.Name, colour, false);
  DrawText(x + 120, y, Format("-%3d", SkillCost(skill, actor)), colour, false);
}

int32_t TLcfSkillWindow::CurrentSkillId() const {
  if (CursorIndex < 0 || CursorIndex >= static_cast<int32_t>(Lines.size())) return 0;
  return Lines[CursorIndex].SkillId;
}

void TLcfSkillWindow::UpdateHelp() {
  bool valid = CurrentSkillId() > 0;
  HelpWindow->SetText(valid ? Lines[CursorIndex].Description : std::string());
}

void TLcfSkillWindow::Update() {
  TLcfWindow::Update();
  if (IsOpen()) UpdateHelp();
}

void TLcfSkillWindow::Draw() {
  TLcfWindow::Draw();
  HelpWindow->Draw();
  // The status window draws nothing in battle, where it has no sheet.
  StatusWindow->Draw();
  const int32_t layout = Services.BattleLayout ? Services.BattleLayout() : 0;
  if (Scene() == SceneBattle && layout == 0) SkillPointWindow->Draw();
}

void TLcfSkillWindow::Close() {
  HelpWindow->Close();
  StatusWindow->Close();
  SkillPointWindow->Close();
  TLcfWindow::Close();
}

// ---------------------------------------------------------------- text boxes

void TLcfListWindow::SetLines(std::vector<TLine> lines, int32_t minimum) {
  Lines = std::move(lines);
  // A minimum above the line count leaves selectable blank rows; the cursor is pulled back inside
  // the new count.
  ItemCount = std::max(static_cast<int32_t>(Lines.size()), minimum);
  if (CursorIndex >= ItemCount) CursorIndex = std::max(ItemCount - 1, 0);
  Refresh();
}

void TLcfListWindow::DrawItem(int32_t x, int32_t y, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(Lines.size())) return;
  const TLine& line = Lines[index];
  DrawText(x, y, line.Text, line.Colour, false);
  if (!line.Extra.empty()) DrawText(x + line.ExtraX, y, line.Extra, line.Colour, false);
}

void TLcfPaintedWindow::Refresh() {
  TLcfWindow::Refresh();
  // Painting follows the base refresh, which has already cleared the content, and needs a sheet to
  // draw into.
  if (Paint && HasSheet()) Paint(*this);
}
