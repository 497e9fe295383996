/*
 * Caches character sheets by file name in three parallel vectors (Names, Sheets, Marks) that share
 * one index, and draws single frames from them. A map pass calls ClearMarks, then Acquire for each
 * sheet it uses, then Purge to drop the unmarked ones. DrawCharacter takes an index that Acquire
 * returned and writes the caller's drawing settings onto that sheet before each draw.
 */
#include "resources/GR_CharSet.h"

#include <algorithm>

int TLcfCharSetGraphic::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < Names.size(); ++i)
    if (Names[i] == name) return static_cast<int>(i);
  return -1;
}

// A hit only sets the mark. A miss appends at the end, so indices already handed out stay valid
// until Purge.
int TLcfCharSetGraphic::Acquire(const std::string& name) {
  const int found = IndexOf(name);
  if (found >= 0) {
    Marks[static_cast<size_t>(found)] = true;
    return found;
  }
  auto sheet = std::make_unique<TGlintSheet>();
  sheet->SetSize(SheetWidth, SheetHeight);
  // Load before caching, so a failed load leaves no half-made entry behind.
  if (Loader) Loader(*sheet, name);
  // Forces the fixed 288 x 256 size again, whatever size the loader left, so the fixed source
  // rectangles from FrameRect stay inside the sheet.
  sheet->SetSize(SheetWidth, SheetHeight);
  Names.push_back(name);
  Sheets.push_back(std::move(sheet));
  Marks.push_back(true);
  return static_cast<int>(Names.size() - 1);
}

void TLcfCharSetGraphic::ClearMarks() {
  std::fill(Marks.begin(), Marks.end(), false);
}

// The last entry is never examined. Each erase shifts every later index down by one, so callers
// must Acquire again after a purge. Example: with 21 names and entries 2 and 5 unmarked, both go,
// leaving 19.
void TLcfCharSetGraphic::Purge() {
  size_t i = 0;
  while (i + 1 < Names.size()) {
    if (Marks[i]) {
      ++i;
      continue;
    }
    if (Names.size() < PurgeThreshold) break;
    Names.erase(Names.begin() + static_cast<std::ptrdiff_t>(i));
    Sheets.erase(Sheets.begin() + static_cast<std::ptrdiff_t>(i));
    Marks.erase(Marks.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void TLcfCharSetGraphic::Clear() {
  Sheets.clear();
  Names.clear();
  Marks.clear();
  Transparent = false;
  TransparencyLevel = 0;
  Grayscale = false;
}

// Characters sit in a 4 x 2 grid of 72 x 128 blocks. Example: character 5, direction 2, frame 3
// gives left 72 + 24 = 96 and top 128 + 64 = 192.
TRect TLcfCharSetGraphic::FrameRect(int character, int direction, int frame) {
  const int left = 72 * (character % 4) + 24 * (frame == 3 ? 1 : frame);
  const int top = 128 * (character / 4) + 32 * direction;
  return Bounds(left, top, 24, 32);
}

void TLcfCharSetGraphic::DrawCharacter(TGlintBoard& board, int x, int y, int sheetIndex, int character,
                                       int direction, int frame, int lowerPart) {
  if (sheetIndex < 0 || static_cast<size_t>(sheetIndex) >= Sheets.size()) return;
  // Values come from map data and saves: anything outside the sheet draws nothing.
  if (character < 0 || character > 7 || direction < 0 || direction > 3 || frame < 0 || frame > 3) return;
  TGlintSheet& sheet = *Sheets[static_cast<size_t>(sheetIndex)];
  const TRect source = FrameRect(character, direction, frame);
  sheet.Transparent = Transparent;
  sheet.ColorControl1->SetTone(100, 100, 100, Grayscale ? 0 : 100, true);
  // Level 0 gives opacity 255 (half 127); level 7 gives 45 (half 22).
  const int full = 255 - 30 * std::clamp<int32_t>(TransparencyLevel, 0, 7);
  const int half = full / 2;
  const int left = x - 12;
  switch (lowerPart) {
    case 0:
      sheet.Opacity = full;
      board.Draw(left, y - 32, sheet, source);
      break;
    case 1:
    case 2: {
      // The top 32 - lower rows draw at full opacity and the bottom lower rows at half, both
      // ending at y.
      const int lower = lowerPart == 1 ? 11 : 16;
      sheet.Opacity = full;
      board.Draw(left, y - 32, sheet, Rect(source.Left, source.Top, source.Right, source.Bottom - lower));
      sheet.Opacity = half;
      board.Draw(left, y - lower, sheet,
                 Rect(source.Left, source.Bottom - lower, source.Right, source.Bottom));
      break;
    }
    case 3:
      sheet.Opacity = half;
      board.Draw(left, y - 32, sheet, source);
      break;
    default:
      break;
  }
}
