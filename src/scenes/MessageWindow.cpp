/*
 * A message window that types expanded text into the window and then waits to close, reads a
 * choice or reads a number. StartMessage or StartBattleLine places the window and clears the state
 * of the last message. AddLine and AddChoice then expand each line: \V[n] and \_ are replaced in
 * one pass, and \N[n] in a second pass over that pass's output. Update counts down WaitFrames and
 * holds for a key after \!. It then calls Type until every line is typed, and Answer after that.
 * The gold window opened by \$ is updated, drawn and closed together with this window.
 */
#include "scenes/MessageWindow.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "base/TextEncoding.h"
#include "base/TextHelpers.h"
#include "input/MultiInput.h"
#include "state/LGD_System.h"

namespace {

// The mask of both the decision and the cancel bit; either press releases a \! wait.
constexpr uint32_t DecisionOrCancel =
    InputButton::Bit(InputButton::Decision) | InputButton::Bit(InputButton::Cancel);

// The two passes of expansion share their walk: two-byte characters and "\\" are
// copied as they are, and `code` may replace a backslash code at `i`.
template <class TCode>
std::string ExpandPass(std::string_view text, int codePage, TCode code) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    int length = TextEncoding::CharLength(codePage, text, i);
    // A trailing backslash, or one whose code the callback declines, is copied as a plain byte. A
    // doubled backslash is copied whole, so its second half never starts a code in either pass.
    if (length == 1 && text[i] == '\\' && i + 1 < text.size()) {
      if (text[i + 1] == '\\') {
        out += "\\\\";
        i += 2;
        continue;
      }
      if (code(text, i, out)) continue;
    }
    out.append(text, i, length);
    i += length;
  }
  return out;
}

}  // namespace

TLcfMessageWindow::TLcfMessageWindow(TWindowServices& services)
    : TLcfWindow(services), GoldWindow(std::make_unique<TLcfGoldWindow>(services)) {}

int TLcfMessageWindow::CodePage() const {
  return Services.System ? System().CodePage() : TextEncoding::DefaultCodePage;
}

uint32_t TLcfMessageWindow::Pressed() const {
  return Services.PressedButtons ? Services.PressedButtons() : 0;
}

void TLcfMessageWindow::Sound(int kind) const {
  if (Services.PlaySystemSound) Services.PlaySystemSound(kind);
}

bool TLcfMessageWindow::FaceShown() const {
  return Services.GameSystem && Services.GameSystem->HasFace();
}

bool TLcfMessageWindow::FaceOnLeft() const {
  return FaceShown() && Services.GameSystem->FaceRight == 0;
}

// ---------------------------------------------------------------- text

int32_t TLcfMessageWindow::NumericArgument(std::string_view text, size_t& pos, int codePage) {
  // Returns -1 and leaves pos alone when there is no '['. The scan to ']' steps by whole
  // characters, so the second byte of a two-byte character is never taken for the bracket. "[12a]"
  // gives 12, "[-5]" gives -5 and "[]" gives -1. pos ends past the ']' or, when it is unclosed, at
  // the end of the text.
  if (pos >= text.size() || text[pos] != '[') return -1;
  size_t end = pos + 1;
  while (end < text.size() && text[end] != ']') end += TextEncoding::CharLength(codePage, text, end);
  // The value of the longest start of the collected text that reads as a number.
  int32_t value = -1;
  size_t k = pos + 1;
  const bool negative = k < end && text[k] == '-';
  if (k < end && (text[k] == '-' || text[k] == '+')) ++k;
  int64_t n = 0;
  for (; k < end && text[k] >= '0' && text[k] <= '9'; ++k) {
    n = n * 10 + (text[k] - '0');
    // Digits stop at overflow, and the last value that fit is kept. The negative bound lets
    // "-2147483648" through.
    if (n > (negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1)) break;
    value = static_cast<int32_t>(negative ? -n : n);
  }
  pos = end < text.size() ? end + 1 : end;
  return value;
}

std::string TLcfMessageWindow::Expand(std::string_view text) const {
  const int codePage = CodePage();
  std::string first = ExpandPass(text, codePage, [&](std::string_view s, size_t& i, std::string& out) {
    // \V[n] becomes the variable's value in decimal, or 0 without a game system. \_ becomes the
    // byte 0x01, which Type uses to pull the pen back 3 pixels.
    switch (FoldAsciiCase(s[i + 1])) {
      case 'v': {
        size_t pos = i + 2;
        int32_t id = NumericArgument(s, pos, codePage);
        out += std::to_string(Services.GameSystem ? Services.GameSystem->GetVariable(id) : 0);
        i = pos;
        return true;
      }
      case '_':
        out += '\x01';
        i += 2;
        return true;
      default:
        return false;
    }
  });
  return ExpandPass(first, codePage, [&](std::string_view s, size_t& i, std::string& out) {
    if (FoldAsciiCase(s[i + 1]) != 'n') return false;
    size_t pos = i + 2;
    int32_t id = NumericArgument(s, pos, codePage);
    if (Services.Data) {
      // \N[0] names the first party member when there is one. Without Data the code is dropped and
      // nothing is written.
      if (id == 0 && Services.Data->PartyMember(0) > 0) id = Services.Data->PartyMember(0);
      out += Services.Data->ActorName(id);
    }
    i = pos;
    return true;
  });
}

// ---------------------------------------------------------------- opening and closing

void TLcfMessageWindow::ResetMessage() {
  Lines.clear();
  Columns = 1;
  ItemCount = 0;
  ItemLeft = 14;
  // The item area leaves 14 pixels on each side of the window.
  ItemWidth = Width - 28;
  LineIndex = 0;
  CharPos = 0;
  PenX = 0;
  TextColor = 0;
  TextSpeed = 1;
  WaitFrames = 0;
  WaitForKey = false;
  AutoClose = false;
  Instant = false;
  NumberDigits = 0;
  NumberVariable = 0;
  NumberValue = 0;
  CancelResult = 0;
  ChoiceResult = nullptr;
  InnCheck = 0;
  InnPrice = 0;
}

void TLcfMessageWindow::StartMessage() {
  // A number input of the last message left several columns.
  Columns = 1;
  // Outside the field the window always sits at the top, 320 by 80, with no opening. On the field,
  // Position 0, 1 or 2 puts it at y 0, 80 or 160.
  if (Scene() != SceneField) {
    Position = 0;
    Setup(0, 0, 320, 80, false);
  } else {
    TLcfgSystem* system = Services.GameSystem;
    Position = system ? std::clamp(system->MessagePosition, 0, 2) : 2;
    int y;
    // When the window avoids the party, the middle position with the party at y 130 moves to the
    // top (0). The top or bottom position moves to the bottom when the party is at y 100 or above,
    // and to the top when it is below 151.
    if (system && system->MessageAvoidsParty && Services.PartyScreenY && Services.PartyScreenY(y)) {
      if (Position == 1) {
        Position = y >= 120 ? 0 : 2;
      } else if (y <= 112) {
        Position = 2;
      } else if (y > 151) {
        Position = 0;
      }
    }
    // The opening is shown only for the first message since the last Close, which clears
    // AlreadyShown.
    Setup(0, 80 * Position, 320, 80, !AlreadyShown);
    AlreadyShown = true;
    if (system && system->MessageTransparent == 1) {
      WindowSheet.FillRect(WindowSheet.GetRect(), 0);
      BaseSheet.FillRect(BaseSheet.GetRect(), 0);
    }
  }
  ResetMessage();
}

void TLcfMessageWindow::StartBattleLine() {
  Columns = 1;
  Position = 0;
  Setup(0, 0, 320, 32, false);
  ResetMessage();
}

void TLcfMessageWindow::AddLine(const std::string& text) {
  if (LineCount() >= MaxLines) return;
  // A line that starts with \$ opens the gold window at once when it is the first line. Type's own
  // \$ handling does nothing if the window is already up.
  if (Lines.empty() && text.size() >= 2 && text[0] == '\\' && text[1] == '$') ShowGold();
  Lines.push_back(Expand(text));
}

void TLcfMessageWindow::AddChoice(const std::string& text) {
  // Choices begin below the lines added so far; after two lines, ItemTop is 40.
  if (ItemCount == 0) ItemTop = 16 * LineCount() + 8;
  AddLine("  " + text);
  ++ItemCount;
}

void TLcfMessageWindow::ShowGold() {
  if (Scene() != SceneField) return;
  TLcfGoldWindow& gold = *GoldWindow;
  // ShowGold does nothing while the gold window is shown and not closing. If it is half closed
  // (CloseStep 1), it is closed and set up again with no opening. It sits at the bottom when the
  // message is at the top, and at the top otherwise.
  if (gold.HasSheet() && gold.CloseStep == 0) return;
  const int32_t y = Position == 0 ? 208 : 0;
  if (gold.CloseStep == 1) {
    gold.Close();
    gold.SetupAndRefresh(232, y, 88, 32, false);
  } else {
    gold.SetupAndRefresh(232, y, 88, 32, true);
  }
}

void TLcfMessageWindow::Close() {
  Lines.clear();
  // Whoever waited for an answer may be gone once the window is.
  ChoiceResult = nullptr;
  GoldWindow->Close();
  AlreadyShown = false;
  TLcfWindow::Close();
}

void TLcfMessageWindow::StartClose() {
  GoldWindow->StartClose();
  TLcfWindow::StartClose();
  // In battle, StartClose closes the window at once instead of animating.
  if (Scene() == SceneBattle) Close();
}

// ---------------------------------------------------------------- typing

void TLcfMessageWindow::Update() {
  TLcfWindow::Update();
  GoldWindow->Update();
  // Typing starts only once the window is fully open (OpenStep 8).
  if (!HasSheet() || OpenStep != 8) return;
  if (WaitFrames > 0) {
    --WaitFrames;
    return;
  }
  if (WaitForKey) {
    if (!(Pressed() & DecisionOrCancel)) return;
    WaitForKey = false;
  }
  if (!Typed()) {
    Type();
  } else {
    Answer();
  }
}

void TLcfMessageWindow::Type() {
  const int codePage = CodePage();
  const bool faceLeft = FaceOnLeft();
  // Text past x 226 with a face, or past x 298 without one, still moves the pen but is not drawn.
  const int32_t lastPen = FaceShown() ? 226 : 298;
  while (!Typed()) {
    const std::string& line = Lines[LineIndex];
    const std::string_view text = line;
    const size_t length = line.size();
    if (CharPos == 0 && PenX == 0) {
      // Instant typing is chosen again at the start of every line: in test play, while Shift is
      // held.
      Instant = Services.TestPlay && Services.TestPlay() && Services.HeldButtons &&
                (Services.HeldButtons() & InputButton::Bit(InputButton::Shift));
    }
    // Codes at the typing position.
    while (static_cast<size_t>(CharPos) + 1 < length && text[CharPos] == '\\') {
      const int code = FoldAsciiCase(text[CharPos + 1]);
      if (code == 'c' || code == 's') {
        size_t pos = CharPos + 2;
        int32_t n = NumericArgument(text, pos, codePage);
        if (code == 'c') {
          if (n >= 0 && n < Colours) TextColor = n;
        } else {
          // A colour outside 0..Colours-1 is ignored; the speed is clamped to 1..MaxSpeed, so -1
          // from a missing argument becomes 1.
          TextSpeed = std::clamp(n, 1, MaxSpeed);
        }
        CharPos = static_cast<int32_t>(pos);
        continue;
      }
      if (code == '\\') {
        // The second backslash is printed.
        ++CharPos;
        break;
      }
      switch (code) {
        case '!':
          WaitForKey = true;
          FrameCounter = 0;
          break;
        case '$':
          ShowGold();
          break;
        case '.':
          if (!Instant) WaitFrames = 15;
          break;
        case '<':
          Instant = false;
          break;
        case '>':
          Instant = true;
          break;
        case '^':
          AutoClose = true;
          break;
        case '|':
          if (!Instant) WaitFrames = 60;
          break;
        default:
          break;
      }
      // A code is the backslash and one character, of one byte or two.
      CharPos += 1 + TextEncoding::CharLength(codePage, text, CharPos + 1);
      // Unless typing is instant, each code costs at least TextSpeed - 1 frames and ends this
      // frame's typing.
      if (!Instant) {
        WaitFrames = std::max(WaitFrames, TextSpeed - 1);
        return;
      }
    }

    // The next piece: up to two bytes, never splitting a "$" glyph pair.
    int32_t bytes = 0;
    if (static_cast<size_t>(CharPos) < length) {
      const size_t at = CharPos;
      bytes = TextEncoding::CharLength(codePage, text, at);
      // Two one-byte characters are drawn together unless the second starts a two-byte character,
      // is a backslash, or is a '$' after something other than '$'. Above speed 1, only "$$" stays
      // paired. At speed 1, "ab" is drawn as one piece and moves the pen 12 pixels.
      if (bytes == 1 && at + 1 < length) {
        const char second = text[at + 1];
        const bool pairBreaks = TextEncoding::CharLength(codePage, text, at + 1) == 2 || second == '\\' ||
                                (second == '$' && text[at] != '$');
        bytes = pairBreaks ? 1 : 2;
        if (TextSpeed > 1 && text[at] != '$') bytes = 1;
      }
      const std::string piece(text.substr(at, bytes));
      if (PenX <= lastPen) DrawText(PenX + (faceLeft ? 80 : 8), 16 * LineIndex + 8, piece, TextColor, true);
      CharPos += bytes;
      PenX += 6 * bytes;
      // "$$" takes one 6-pixel cell, and each 0x01 byte takes back 3 pixels.
      if (piece == "$$") PenX -= 6;
      PenX -= 3 * static_cast<int32_t>(std::count(piece.begin(), piece.end(), '\x01'));
    }
    if (static_cast<size_t>(CharPos) >= length) {
      CharPos = 0;
      PenX = 0;
      ++LineIndex;
    }
    if (Typed()) {
      FinishTyping();
      return;
    }
    if (Instant) continue;
    // Above speed 1 each piece waits bytes * speed / 2 frames; one byte at speed 3 waits 1 frame.
    if (TextSpeed >= 2) WaitFrames = std::max(WaitFrames, bytes * TextSpeed / 2);
    return;
  }
}

void TLcfMessageWindow::FinishTyping() {
  FrameCounter = 0;
  // With choices and a face, the items are narrowed by the face's width and moved right when the
  // face is on the left.
  if (ItemCount > 0) {
    if (FaceShown()) {
      ItemWidth = Width - 100;
      ItemLeft = FaceOnLeft() ? 86 : 14;
    }
    SetInputEnabled(true);
  }
  // One frame passes before Answer reads any key.
  WaitFrames = 1;
}

// ---------------------------------------------------------------- answers

void TLcfMessageWindow::Answer() {
  const uint32_t pressed = Pressed();
  const bool decision = pressed & InputButton::Bit(InputButton::Decision);
  const bool cancel = pressed & InputButton::Bit(InputButton::Cancel);
  if (!Active && NumberDigits > 0) {
    // On the first Answer of a number input, the window becomes a row of single-digit items 12
    // pixels apart, one for each digit.
    Columns = ItemCount = Digits();
    ItemLeft = FaceOnLeft() ? 92 : 20;
    ItemTop = 16 * LineCount() + 8;
    ItemWidth = 6;
    ColumnWidth = 12;
    SetInputEnabled(true);
  }
  if (!Active) {
    // A plain message closes on either key, or at once after \^.
    if (AutoClose || decision || cancel) StartClose();
    return;
  }
  if (NumberDigits > 0) {
    const uint32_t repeated = Services.RepeatedButtons ? Services.RepeatedButtons() : 0;
    if (repeated & InputButton::Bit(InputButton::Up)) ChangeDigit(1);
    if (repeated & InputButton::Bit(InputButton::Down)) ChangeDigit(-1);
    if (decision) {
      Sound(WindowSound::Decision);
      if (Services.GameSystem) Services.GameSystem->SetVariable(NumberVariable, NumberValue);
      StartClose();
    }
    return;
  }
  if (decision) {
    const int32_t gold = Services.Data ? Services.Data->Gold() : 0;
    // At an inn, the first choice buzzes and leaves the window open when the gold is below the
    // price.
    if (InnCheck && CursorIndex == 0 && gold < InnPrice) {
      Sound(WindowSound::Buzzer);
      return;
    }
    Sound(WindowSound::Decision);
    if (ChoiceResult) ChoiceResult(CursorIndex);
    StartClose();
  } else if (cancel && CancelResult != 0) {
    Sound(WindowSound::Cancel);
    // A CancelResult of 0 ignores cancel; otherwise cancel reports CancelResult - 1 as the choice.
    if (ChoiceResult) ChoiceResult(CancelResult - 1);
    StartClose();
  }
}

void TLcfMessageWindow::ChangeDigit(int delta) {
  int32_t place = 1;
  // The leftmost digit has the highest place value. With 3 digits and the cursor at 0, place is
  // 100, and 905 plus 1 turns its 9 into 0, giving 5. A digit wraps on its own and never carries.
  for (int i = CursorIndex + 1; i < Digits(); ++i) place *= 10;
  const int32_t digit = NumberValue / place % 10;
  NumberValue += ((digit + delta + 10) % 10 - digit) * place;
  if (Services.PlayCursorSound) Services.PlayCursorSound();
}

// ---------------------------------------------------------------- drawing

void TLcfMessageWindow::DrawDigits() {
  // The cell under the cursor starts again from the cursor alone.
  ContentSheet.FillRect(ItemSlotRect(CursorIndex), 0);
  DrawCell(CursorIndex, true);
  char digits[16];
  // The value is zero-padded to the digit count, and each digit is drawn in its own 12-pixel
  // column.
  std::snprintf(digits, sizeof digits, "%0*d", static_cast<int>(Digits()), NumberValue);
  for (int32_t i = 0; i < Digits(); ++i)
    DrawText(12 * i + ItemLeft, 16 * LineIndex + 8, std::string(1, digits[i]), 0, true);
}

void TLcfMessageWindow::Draw() {
  if (HasSheet() && NumberInputActive()) DrawDigits();
  TLcfWindow::Draw();
  if (IsOpen() && Services.Screen) {
    TGlintBoard& screen = *Services.Screen;
    if (FaceShown()) {
      TGlintSheet& face = Services.GameSystem->FaceSheet;
      // The face is drawn 16 pixels in from the window's left edge, or at x 256 within the window
      // when it is on the right.
      screen.Draw(X + (FaceOnLeft() ? 16 : 256), Y + 16, face, face.GetRect());
    }
    // The arrow blinks in 20-frame steps while a typed message or a \! wait is held for a key,
    // except with number input or \^.
    if (!Active && NumberDigits == 0 && (FrameCounter / 20) % 2 == 0 && (WaitForKey || Typed()) && !AutoClose)
      System().DrawDownArrow(screen, X + Width / 2 - 8, Y + Height - 8);
  }
  GoldWindow->Draw();
}
