/*
 * A debug screen for browsing and editing switches and variables, built from three windows driven
 * by the scene's Update. The left window lists the ten blocks of the current page, the right
 * window shows the IDs of the chosen block with names and values, and the value window edits one
 * variable. Input goes to whichever window has it enabled: Decision moves from left to right to
 * value, and Cancel steps back. Mode and the two block indices live on the scene and survive
 * Reset, and CurrentBlock picks the one for the active kind; a block index is page * 10 + row.
 */
#include "scenes/LS_Debug.h"

#include <cstdio>
#include <cstdlib>

#include "database/LD_DataBase.h"
#include "resources/GR_System.h"
#include "state/LGD_Map.h"
#include "state/LGD_System.h"

namespace {

// Both arguments are always passed to snprintf, and a format that uses only the number ignores the
// string; output is cut at 159 characters.
std::string Formatted(const char* format, int32_t a, const std::string& b = {}) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b.c_str());
  return text;
}

}  // namespace

// ---------------------------------------------------------------- left window

std::string TLcfDebugLeftWindow::Label(bool variables, int32_t first) {
  char text[48];
  // %.4d zero-pads each bound to four digits, so first 101 gives the range 0101-0110.
  std::snprintf(text, sizeof text, "%c\x01[\x01%.4d-%.4d\x01]", variables ? 'V' : 'I', first, first + 9);
  return text;
}

void TLcfDebugLeftWindow::Setup() {
  TLcfWindow::Setup(0, 32, 96, 176, false);
  SetInputEnabled(true);
  // The cursor starts on the remembered block's row within its page.
  SetCursor(Scene.CurrentBlock() % 10);
  Refresh();
}

void TLcfDebugLeftWindow::Refresh() {
  TLcfWindow::Refresh();
  // Row i labels IDs page * 100 + 10 * i + 1 onward; for block 23 the page is 2 and row 3 covers
  // 231-240.
  const int32_t page = Scene.CurrentBlock() / 10;
  for (int32_t i = 0; i < 10; ++i)
    DrawText(8, 16 * i + 8, Label(Scene.Mode != 0, page * 100 + 10 * i + 1), 0, true);
}

// ---------------------------------------------------------------- right window

void TLcfDebugRightWindow::Setup() {
  TLcfWindow::Setup(96, 32, 224, 176, false);
  SetCursor(Scene.RememberedRow);
  Refresh();
}

void TLcfDebugRightWindow::Refresh() {
  TLcfWindow::Refresh();
  const TLcfgSystem* system = Scene.GameContext().System;
  for (int32_t i = 0; i < 10; ++i) {
    // Block 23, row 0 gives ID 231; IDs past the database count are skipped, so the last page may
    // be partly blank.
    const int32_t id = Scene.CurrentBlock() * 10 + i + 1;
    const int32_t y = 16 * i + 8;
    if (Scene.Mode == 0) {
      if (id > Scene.SwitchCount()) continue;
      DrawText(8, y, Formatted("%.4d:%s", id, Scene.SwitchName(id)), 0, true);
      // Without a system object, every switch shows off and every variable shows 0.
      DrawText(180, y, system && system->GetSwitch(id) ? "[OK!!]" : "[OFF.]", 0, true);
    } else {
      if (id > Scene.VariableCount()) continue;
      DrawText(8, y, Formatted("%.4d:%s", id, Scene.VariableName(id)), 0, true);
      DrawText(168, y, Formatted("%8d", system ? system->GetVariable(id) : 0), 0, true);
    }
  }
}

// ---------------------------------------------------------------- value window

void TLcfDebugValueWindow::Setup() {
  TLcfWindow::Setup(120, 104, 110, 32, false);
  // Eight cells 12 pixels apart: cell 0 is the sign and cells 1-7 are digits; the cursor starts on
  // the last digit.
  Columns = 8;
  ItemCount = 8;
  ItemWidth = 6;
  ColumnWidth = 12;
  CursorIndex = 7;
  SetInputEnabled(true);
  Refresh();
}

namespace {
// Seven digits are all there is room for: larger values show their last seven.
std::string ValueText(int32_t value) {
  // Widening before llabs keeps the most negative int32 representable; -12345678 becomes the text
  // "-2345678".
  const int64_t magnitude = std::llabs(static_cast<int64_t>(value)) % 10000000;
  char text[16];
  std::snprintf(text, sizeof text, "%c%.7lld", value < 0 ? '-' : '+', static_cast<long long>(magnitude));
  return text;
}
}  // namespace

std::string TLcfDebugValueWindow::Text() const {
  return ValueText(Value);
}

int32_t TLcfDebugValueWindow::Edited(int32_t value, int32_t cell, bool up) {
  std::string text = ValueText(value);
  // Toggling the sign of zero yields "-0000000", which parses back to 0.
  if (cell <= 0) {
    text[0] = text[0] == '-' ? '+' : '-';
  } else if (cell < 8) {
    // Each digit turns round on its own, without carrying.
    const int digit = text[static_cast<size_t>(cell)] - '0';
    // Down adds 9, which is -1 modulo 10, so "+0000009" with cell 7 up becomes "+0000000", or 0,
    // with no carry into cell 6.
    text[static_cast<size_t>(cell)] = static_cast<char>('0' + (digit + (up ? 1 : 9)) % 10);
  }
  // The result is rebuilt from the text, so a value with more than seven digits loses its higher
  // digits on the first edit.
  return static_cast<int32_t>(std::strtoll(text.c_str(), nullptr, 10));
}

void TLcfDebugValueWindow::Update() {
  TLcfWindow::Update();
  if (!IsOpen() || !InputEnabled) return;
  // Without a repeated-buttons source, the value cannot be edited.
  const uint32_t repeated = Services.RepeatedButtons ? Services.RepeatedButtons() : 0;
  const bool up = repeated & InputButton::Bit(InputButton::Up);
  const bool down = repeated & InputButton::Bit(InputButton::Down);
  if (!up && !down) return;
  if (Services.PlayCursorSound) Services.PlayCursorSound();
  Value = Edited(Value, CursorIndex, up);
}

void TLcfDebugValueWindow::Draw() {
  if (IsOpen()) {
    const std::string text = Text();
    // Restores the frame from the base sheet, then redraws the cursor cell and digits every frame.
    WindowSheet.Pixels = BaseSheet.Pixels;
    ContentSheet.FillRect(ContentSheet.GetRect(), 0);
    DrawCell(CursorIndex, true);
    for (int32_t i = 0; i < 8; ++i)
      DrawText(ItemLeft + 12 * i, 8, text.substr(static_cast<size_t>(i), 1), 0, true);
  }
  TLcfWindow::Draw();
}

// ---------------------------------------------------------------- the scene

TLcfDebugScene::TLcfDebugScene(TGameContext& context, TWindowServices& services)
    : LeftWindow(services, *this),
      RightWindow(services, *this),
      ValueWindow(services),
      Context(context),
      Services(services) {}

TLcfDebugScene::~TLcfDebugScene() = default;

int32_t TLcfDebugScene::SwitchCount() const {
  return Context.DataBase ? static_cast<int32_t>(Context.DataBase->Switches.Count()) : 0;
}

int32_t TLcfDebugScene::VariableCount() const {
  return Context.DataBase ? static_cast<int32_t>(Context.DataBase->Variables.Count()) : 0;
}

std::string TLcfDebugScene::SwitchName(int32_t id) const {
  const TLcfSwitchItem* item = Context.DataBase ? Context.DataBase->Switches.Find(id) : nullptr;
  return item ? item->Name : std::string();
}

std::string TLcfDebugScene::VariableName(int32_t id) const {
  const TLcfVariableItem* item = Context.DataBase ? Context.DataBase->Variables.Find(id) : nullptr;
  return item ? item->Name : std::string();
}

void TLcfDebugScene::PlaySound(int which) {
  if (Context.System) Context.System->PlaySound(Context.System->SystemSound(which));
}

void TLcfDebugScene::Reset() {
  TLcfScene::Reset();
  // Clearing Started makes the next Update set the windows up again, while Mode, the blocks and
  // RememberedRow are kept.
  Started = 0;
  LeftWindow.Close();
  RightWindow.Close();
  ValueWindow.Close();
}

void TLcfDebugScene::TurnPage(uint8_t& mode, int32_t& switchBlock, int32_t& variableBlock, int32_t switches,
                              int32_t variables, int32_t row, bool forward) {
  // Example: 250 switches, mode 0, block 23, forward. lastPage is 249 / 100 = 2, which is not past
  // page 2, so the variable block becomes the row (3) and mode flips to variables. Going back from
  // variable block 3 (page 0) with 250 switches sets the switch block to 2 * 10 + 3 = 23. The
  // block being left is not changed.
  int32_t& block = mode ? variableBlock : switchBlock;
  int32_t& other = mode ? switchBlock : variableBlock;
  // (count - 1) div 100 truncates toward zero: no IDs at all still make one page.
  const int32_t lastPage = ((mode ? variables : switches) - 1) / 100;
  const int32_t otherLastPage = ((mode ? switches : variables) - 1) / 100;
  if (forward) {
    if (lastPage > block / 10) {
      block += 10;
      return;
    }
    other = row;
  } else {
    if (block / 10 >= 1) {
      block -= 10;
      return;
    }
    other = otherLastPage * 10 + row;
  }
  mode = !mode;
}

void TLcfDebugScene::Leave() {
  // Returns to the battle when the host reports monsters, otherwise to the field. The map's event
  // pages are then refreshed because switches and variables may have changed.
  RememberedRow = RightWindow.CursorIndex;
  Reset();
  Context.Sys().CurrentScene = Context.Host().MonsterCount() > 0 ? SceneBattle : SceneField;
  if (Context.Map) Context.Map->Events.RefreshPages();
}

void TLcfDebugScene::Update() {
  if (!Started) {
    Started = 1;
    LeftWindow.Setup();
    RightWindow.Setup();
  }
  LeftWindow.Update();
  RightWindow.Update();
  ValueWindow.Update();
  const TMultiInput& input = TheHost().Input();
  if (LeftWindow.InputEnabled) {
    int32_t& block = CurrentBlock();
    // Moving the left cursor changes only the row part of the block and keeps the page: block 23
    // with cursor 5 becomes 25.
    if (block % 10 != LeftWindow.CursorIndex) {
      block = block / 10 * 10 + LeftWindow.CursorIndex;
      RightWindow.Refresh();
    }
    const bool right = input.IsRepeated(InputButton::Right), left = input.IsRepeated(InputButton::Left);
    if (right || left) {
      PlaySound(WindowSound::Cursor);
      TurnPage(Mode, SwitchBlock, VariableBlock, SwitchCount(), VariableCount(), LeftWindow.CursorIndex,
               right);
      LeftWindow.Refresh();
      RightWindow.Refresh();
      LeftWindow.SetInputEnabled(true);
    } else if (input.IsPressed(InputButton::Decision)) {
      PlaySound(WindowSound::Decision);
      LeftWindow.SetInputEnabled(false);
      LeftWindow.SetActive(true);
      RightWindow.SetInputEnabled(true);
    } else if (input.IsPressed(InputButton::Cancel)) {
      PlaySound(WindowSound::Cancel);
      Leave();
    }
    return;
  }
  if (RightWindow.InputEnabled) {
    const int32_t id = CurrentBlock() * 10 + RightWindow.CursorIndex + 1;
    if (input.IsPressed(InputButton::Decision)) {
      // Decision on a row past the database count does nothing and plays no sound.
      if (Mode == 0 && id <= SwitchCount()) {
        PlaySound(WindowSound::Decision);
        Context.Sys().SetSwitch(id, Context.Sys().GetSwitch(id) ? 0 : 1);
        RightWindow.Refresh();
        RightWindow.SetInputEnabled(true);
      } else if (Mode == 1 && id <= VariableCount()) {
        PlaySound(WindowSound::Decision);
        RightWindow.SetInputEnabled(false);
        RightWindow.SetActive(true);
        // The value window opens with the variable's current value, and its Setup puts the cursor
        // on the last digit.
        ValueWindow.Value = Context.Sys().GetVariable(id);
        ValueWindow.Setup();
      }
    } else if (input.IsPressed(InputButton::Cancel)) {
      PlaySound(WindowSound::Cancel);
      LeftWindow.SetInputEnabled(true);
      RightWindow.SetActive(false);
    }
    return;
  }
  if (ValueWindow.InputEnabled) {
    const bool decide = input.IsPressed(InputButton::Decision);
    if (!decide && !input.IsPressed(InputButton::Cancel)) return;
    PlaySound(decide ? WindowSound::Decision : WindowSound::Cancel);
    ValueWindow.Close();
    if (decide)
      Context.Sys().SetVariable(VariableBlock * 10 + RightWindow.CursorIndex + 1, ValueWindow.Value);
    RightWindow.Refresh();
    RightWindow.SetInputEnabled(true);
  }
}

void TLcfDebugScene::Draw() {
  // Nothing is drawn before the first Update has set up the windows, or without system graphics.
  if (!Started || !Services.System) return;
  TGlintBoard& screen = Screen();
  const TGlintPaletteEntry back = Services.System->BackgroundColor();
  screen.FillRect(Rect(0, 0, ScreenWidth, ScreenHeight), back.Red, back.Green, back.Blue);
  LeftWindow.Draw();
  RightWindow.Draw();
  ValueWindow.Draw();
}
