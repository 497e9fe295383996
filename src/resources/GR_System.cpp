/*
 * Loads the window skin, the battle interface picture and the optional screen frame into sheets,
 * and draws windows, cursors, text and small interface pieces by copying fixed pixel areas out of
 * them. The constructor sizes every sheet and builds the extra glyphs; after that, Load or
 * LoadFromBitmaps must fill the other sheets before anything is drawn. Window drawing copies skin
 * palette indices as they are, so the target sheet must share the skin's palette. DrawText picks
 * each character's glyph into TextBoard, and TransferText then colours it from a gradient cell of
 * the skin and adds a shadow.
 */
#include "resources/GR_System.h"

#include <cstdio>
#include <vector>

#include "base/Errors.h"
#include "base/TextEncoding.h"
#include "resources/GR_ExFont.h"

TLcfSystemGraphic::TLcfSystemGraphic() {
  SystemSheet.SetSize(160, 80);
  // Cells are 12 x 12 pixels, so glyph n sits at column n % ExFontColumns and row n /
  // ExFontColumns.
  ExFontSheet.SetSize(ExFontColumns * 12, ExFontRows * 12);
  System2Sheet.SetSize(80, 96);
  System2Sheet.Transparent = true;
  GaugeBackSheet.SetSize(80, 16);
  GaugeBackSheet.Transparent = true;
  GaugeBackSheet.Opacity = 96;
  FrameSheet.SetSize(320, 240);
  FrameSheet.Transparent = true;
  TGlintBitmap exFont;
  BuildExFontBitmap(exFont);
  // BuildExGlyphs reads this sheet's pixels, so it has to run after the sheet is loaded.
  ExFontSheet.LoadFromBitmap(exFont);
  BuildExGlyphs();
}

TLcfSystemGraphic::~TLcfSystemGraphic() = default;

void TLcfSystemGraphic::BuildExGlyphs() {
  // Any pixel whose colour is not black is ink, as for rendered text.
  for (int n = 0; n < ExFontGlyphCount; ++n) {
    TLcfGlyph& glyph = ExGlyphs[n];
    // Reset first, so that only this sheet's ink sets bits in the rows.
    glyph = TLcfGlyph{};
    int left = (n % ExFontColumns) * 12, top = (n / ExFontColumns) * 12;
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 12; ++x) {
        const TGlintPaletteEntry& c = ExFontSheet.Palette[ExFontSheet.ScanLine(top + y)[left + x]];
        // Bit x of a row stands for pixel column x of the cell, counting from the left. For
        // example, ink at columns 0 and 3 gives the row value 9.
        if (c.Red | c.Green | c.Blue) glyph.Rows[y] |= static_cast<uint16_t>(1u << x);
      }
    }
  }
}

void TLcfSystemGraphic::LoadFromBitmaps(const TGlintBitmap& system, const TGlintBitmap& system2,
                                        const TGlintBitmap* frame) {
  SystemSheet.Clear();
  SystemSheet.LoadFromBitmap(system);
  System2Sheet.Clear();
  System2Sheet.LoadFromBitmap(system2);
  GaugeBackSheet.Clear();
  // With the gauge sheet's 16 rows, the origin (0, 64) takes rows 64 to 79 of System2.
  GaugeBackSheet.LoadFromBitmap(system2, 0, 64);
  FrameSheet.Clear();
  // DrawScreenFrame checks this flag, so a call without a frame draws no overlay.
  FrameLoaded = frame != nullptr;
  if (frame) FrameSheet.LoadFromBitmap(*frame);
}

void TLcfSystemGraphic::Load(const std::string& systemName, const std::string& system2Name,
                             const std::string& frameName) {
  // Every sheet below is filled through the loader, so a missing loader is reported before any
  // sheet is cleared.
  if (!Loader) throw EGameError("No picture loader for the system graphic");
  SystemSheet.Clear();
  Loader(SystemSheet, "System", systemName, 0, 0);
  System2Sheet.Clear();
  Loader(System2Sheet, "System2", system2Name, 0, 0);
  GaugeBackSheet.Clear();
  Loader(GaugeBackSheet, "System2", system2Name, 0, 64);
  FrameSheet.Clear();
  // An empty frame name leaves FrameSheet cleared and switches the overlay off.
  FrameLoaded = !frameName.empty();
  if (FrameLoaded) Loader(FrameSheet, "Frame", frameName, 0, 0);
}

void TLcfSystemGraphic::ApplySkin(const std::string& systemName, const std::string& system2Name,
                                  const std::string& frameName, bool tiled, bool secondFont) {
  // Load runs first; if it raises, the background mode and the font stay as they were.
  Load(systemName, system2Name, frameName);
  Tiled = tiled;
  SetFont(secondFont);
}

void TLcfSystemGraphic::SetFont(bool second) {
  SecondFont = second;
  Font.SetSecondFont(second);
}

TGlintPaletteEntry TLcfSystemGraphic::BackgroundColor() const {
  TGlintPaletteEntry entry = SystemSheet.Palette[SystemSheet.ScanLine(32)[0]];
  entry.Flags = 0;
  return entry;
}

// TransferText treats 0 as no shadow.
uint8_t TLcfSystemGraphic::ShadowIndex() const {
  return SystemSheet.ScanLine(32)[16];
}

// ---------------------------------------------------------------- window sheets

void TLcfSystemGraphic::DrawSkinPiece(TGlintSheet& sheet, int x, int y, int sx, int sy, int w, int h) {
  // Transparent is forced on so that index 0 is skipped, then the old value is put back so that
  // other users of SystemSheet see no change.
  bool transparent = SystemSheet.Transparent;
  SystemSheet.Transparent = true;
  sheet.Draw(x, y, SystemSheet, Bounds(sx, sy, w, h));
  SystemSheet.Transparent = transparent;
}

void TLcfSystemGraphic::DrawWindow(TGlintSheet& sheet, int x, int y, int width, int height) {
  DrawBackground(sheet, x, y, width, height);
  DrawFrame(sheet, x, y, width, height);
}

// Reads only the top-left 32 x 32 area of the skin and clips to the target sheet.
void TLcfSystemGraphic::DrawBackground(TGlintSheet& sheet, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return;
  // Column and row of the 32 x 32 pattern for each target column and row.
  std::vector<int> cx(width), ry(height);
  // Tiled repeats the pattern; stretched spreads it over the width. For a width of 100, column 50
  // reads pattern column 50 * 32 / 100 = 16, and column 99 reads 31.
  for (int j = 0; j < width; ++j) cx[j] = Tiled ? j % 32 : j * 32 / width;
  for (int i = 0; i < height; ++i) ry[i] = Tiled ? i % 32 : i * 32 / height;
  for (int i = 0; i < height; ++i) {
    int ty = y + i;
    if (ty < 0 || ty >= sheet.Height) continue;
    uint8_t* target = sheet.ScanLine(ty);
    const uint8_t* skin = SystemSheet.ScanLine(ry[i]);
    for (int j = 0; j < width; ++j) {
      int tx = x + j;
      if (tx >= 0 && tx < sheet.Width) target[tx] = skin[cx[j]];
    }
  }
}

void TLcfSystemGraphic::DrawFrame(TGlintSheet& sheet, int x, int y, int width, int height) {
  // pieces are 8 x 8, so nothing is drawn below that size.
  if (width < 8 || height < 8) return;
  // Sizes that are not a multiple of 8 round up. For a width of 20, nw is 3: one edge piece covers
  // 8 to 15, and the right corner at 12 to 19 overlaps it.
  int nw = (width + 7) / 8, nh = (height + 7) / 8;
  for (int i = 1; i <= nw - 2; ++i) {
    // Edge pieces alternate between skin columns 48 and 40, the top edge taken from skin row 0 and
    // the bottom edge from row 24.
    int sx = i % 2 ? 48 : 40;
    DrawSkinPiece(sheet, x + 8 * i, y, sx, 0, 8, 8);
    DrawSkinPiece(sheet, x + 8 * i, y + height - 8, sx, 24, 8, 8);
  }
  for (int i = 1; i <= nh - 2; ++i) {
    int sy = i % 2 ? 16 : 8;
    DrawSkinPiece(sheet, x, y + 8 * i, 32, sy, 8, 8);
    DrawSkinPiece(sheet, x + width - 8, y + 8 * i, 56, sy, 8, 8);
  }
  // Corners last: they cover an edge piece that runs into them.
  DrawSkinPiece(sheet, x, y, 32, 0, 8, 8);
  DrawSkinPiece(sheet, x + width - 8, y, 56, 0, 8, 8);
  DrawSkinPiece(sheet, x, y + height - 8, 32, 24, 8, 8);
  DrawSkinPiece(sheet, x + width - 8, y + height - 8, 56, 24, 8, 8);
}

void TLcfSystemGraphic::DrawCursor(TGlintSheet& sheet, const TRect& rect, int animationFrame) {
  int x = rect.Left, y = rect.Top, w = rect.Width(), h = rect.Height();
  if (w < 8 || h < 8) return;
  // Any non-zero frame selects the second cursor block at skin column 96; frame 0 uses column 64.
  int base = 64 + 32 * (animationFrame ? 1 : 0);
  int nw = (w + 7) / 8, nh = (h + 7) / 8;
  // The inside is filled first with alternating pieces; edges and then corners are drawn over it,
  // the same way DrawFrame does.
  for (int i = 1; i <= nh - 2; ++i)
    for (int j = 1; j <= nw - 2; ++j)
      DrawSkinPiece(sheet, x + 8 * j, y + 8 * i, base + (j % 2 ? 16 : 8), i % 2 ? 16 : 8, 8, 8);
  for (int i = 1; i <= nw - 2; ++i) {
    int sx = base + (i % 2 ? 16 : 8);
    DrawSkinPiece(sheet, x + 8 * i, y, sx, 0, 8, 8);
    DrawSkinPiece(sheet, x + 8 * i, y + h - 8, sx, 24, 8, 8);
  }
  for (int i = 1; i <= nh - 2; ++i) {
    int sy = i % 2 ? 16 : 8;
    DrawSkinPiece(sheet, x, y + 8 * i, base, sy, 8, 8);
    DrawSkinPiece(sheet, x + w - 8, y + 8 * i, base + 24, sy, 8, 8);
  }
  DrawSkinPiece(sheet, x, y, base, 0, 8, 8);
  DrawSkinPiece(sheet, x + w - 8, y, base + 24, 0, 8, 8);
  DrawSkinPiece(sheet, x, y + h - 8, base, 24, 8, 8);
  DrawSkinPiece(sheet, x + w - 8, y + h - 8, base + 24, 24, 8, 8);
}

namespace {

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Full-width punctuation that may hang in the last position of a line.
bool MayHang(char32_t cp) {
  return cp == 0x3001 || cp == 0x3002 || cp == 0xFF0C || cp == 0xFF0E;
}

}  // namespace

void TLcfSystemGraphic::DrawText(TGlintSheet& sheet, int x, int y, std::string_view text, int colour) {
  const int codePage = Font.CodePage();
  size_t pos = 0;
  // Each byte is a half-width cell of 6 pixels, so a double-byte character moves x on by 12.
  while (pos < text.size()) {
    char c = text[pos];
    if (c == '\x01') {
      // A narrow space: half the width of a byte.
      x += 3;
      ++pos;
      continue;
    }
    int consumed, bytes;  // bytes: the width in half-width cells
    const TLcfGlyph* glyph;
    std::string_view character;
    if (c == '$' && pos + 1 < text.size() && IsAsciiLetter(text[pos + 1])) {
      // An extra glyph, as wide as a full-width space.
      glyph = &ExGlyphs[ExFontIndex(text[pos + 1])];
      consumed = 2;
      bytes = 2;
    } else if (c == '$') {
      // "$$" prints one dollar sign; a "$" before anything else prints itself.
      glyph = &Font.Glyph("$");
      consumed = pos + 1 < text.size() && text[pos + 1] == '$' ? 2 : 1;
      bytes = 1;
    } else {
      // The code page decides how many bytes make one character.
      consumed = bytes = TextEncoding::CharLength(codePage, text, pos);
      character = text.substr(pos, consumed);
      glyph = &Font.Glyph(character);
    }
    // A character is drawn only when 6 pixels stay free past its cells. On a sheet 100 wide at x =
    // 82, a single byte ends at 94 and fits, while a double-byte one ends exactly at 100 and fits
    // only when MayHang allows it.
    int edge = x + 6 * bytes + 6;
    bool fits = edge < sheet.Width;
    // Only ordinary characters can hang; the "$" forms leave `character` empty.
    if (!fits && edge == sheet.Width && !character.empty())
      fits = MayHang(TextEncoding::DecodeChar(codePage, character));
    if (fits) {
      TextBoard = *glyph;
      TransferText(sheet, x, y, colour);
    }
    // x moves on even when nothing was drawn, so later characters keep their positions.
    x += 6 * bytes;
    pos += consumed;
  }
}

void TLcfSystemGraphic::TransferText(TGlintSheet& sheet, int x, int y, int colour) {
  if (colour < 0) colour = 0;
  const uint8_t shadow = ShadowIndex();
  // Colours pick a 16-pixel cell of the skin's gradient rows; for example, colour 13 starts at
  // (50, 68). Colours repeat every 20, so 20 looks like 0.
  const int cellX = 16 * (colour % 10) + 2, cellY = 48 + 16 * ((colour / 10) % 2) + 4;
  auto put = [&](int px, int py, uint8_t index) {
    if (px >= 0 && py >= 0 && px < sheet.Width && py < sheet.Height) sheet.ScanLine(py)[px] = index;
  };
  for (int i = 0; i < 12; ++i) {
    uint16_t row = TextBoard.Rows[i];
    if (!row) continue;
    // The ink colour varies by row and column, read from the same place in the gradient cell as
    // the glyph pixel.
    const uint8_t* gradient = SystemSheet.ScanLine(cellY + i) + cellX;
    for (int j = 0; j < 12; ++j) {
      if (!((row >> j) & 1)) continue;
      // The shadow sits one pixel right of and one below the ink; ink drawn later
      // always covers shadow drawn earlier.
      if (shadow) put(x + j + 1, y + i + 3, shadow);
      put(x + j, y + i + 2, gradient[j]);
    }
  }
}

// ---------------------------------------------------------------- board drawing

void TLcfSystemGraphic::DrawSkinOnBoard(TGlintBoard& board, int x, int y, const TRect& source) {
  bool transparent = SystemSheet.Transparent;
  SystemSheet.Transparent = true;
  board.Draw(x, y, SystemSheet, source);
  SystemSheet.Transparent = transparent;
}

void TLcfSystemGraphic::DrawUpArrow(TGlintBoard& board, int x, int y) {
  DrawSkinOnBoard(board, x, y, Bounds(40, 8, 16, 8));
}

void TLcfSystemGraphic::DrawDownArrow(TGlintBoard& board, int x, int y) {
  DrawSkinOnBoard(board, x, y, Bounds(40, 16, 16, 8));
}

void TLcfSystemGraphic::DrawAirshipShadow(TGlintBoard& board, int x, int y, int strength) {
  // A strength of 512 gives an opacity of 128. Afterwards the opacity is set to 255, not to
  // whatever it was before.
  SystemSheet.Opacity = strength / 4;
  DrawSkinOnBoard(board, x, y, Bounds(128, 32, 16, 16));
  DrawSkinOnBoard(board, x, y, Bounds(144, 32, 16, 16));
  SystemSheet.Opacity = 255;
}

void TLcfSystemGraphic::DrawTimer(TGlintBoard& board, int x, int y, int frames) {
  char text[32];
  // Minutes from frames / 3600 and seconds from (frames / 60) % 60; 7530 frames shows "02:05".
  std::snprintf(text, sizeof text, "%.2d:%.2d", frames / 3600, (frames / 60) % 60);
  // Only the first five characters are drawn, so from 100 minutes on the display is cut short.
  for (int i = 0; i < 5 && text[i]; ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      DrawSkinOnBoard(board, x + 8 * i, y, Bounds(32 + 8 * (c - '0'), 32, 8, 16));
    } else if (c == ':' && frames % 60 >= 30) {
      DrawSkinOnBoard(board, x + 8 * i, y, Bounds(112, 32, 8, 16));
    }
  }
}

void TLcfSystemGraphic::DrawShopIcon(TGlintBoard& board, int x, int y, int step, int kind) {
  // Icons are 8 x 8 cells: step picks the column from skin x 128, and kind picks the row.
  DrawSkinOnBoard(board, x, y, Bounds(128 + 8 * step, 8 * kind, 8, 8));
}

namespace {

void DrawGaugeFrom(TGlintBoard& board, TGlintSheet& sheet, int y0, int x, int y, int length) {
  // A 16-pixel left cap, a body stretched over 25 pixels and a right cap at x + 25. The fill then
  // stretches over `length` from that same start, taking source column 48 below 25 and 64 from 25
  // on.
  board.Draw(x - 16, y, sheet, Bounds(0, y0, 16, 16));
  board.StretchDraw(Rect(x, y, x + 25, y + 16), sheet, Bounds(16, y0, 16, 16));
  board.Draw(x + 25, y, sheet, Bounds(32, y0, 16, 16));
  if (length > 0)
    board.StretchDraw(Rect(x, y, x + length, y + 16), sheet, Bounds(length < 25 ? 48 : 64, y0, 16, 16));
}

}  // namespace

void TLcfSystemGraphic::DrawGauge(TGlintBoard& board, int x, int y, int style, int length) {
  // Style 0 reads System2 rows 32 to 47; style 1 reads rows 48 to 63.
  DrawGaugeFrom(board, System2Sheet, 32 + 16 * style, x, y, length);
}

void TLcfSystemGraphic::DrawGaugeBack(TGlintBoard& board, int x, int y, int length) {
  DrawGaugeFrom(board, GaugeBackSheet, 0, x, y, length);
}

int TLcfSystemGraphic::BattleCursorFrame(int frameCounter) {
  static constexpr int Frames[4] = {0, 1, 2, 1};
  int step = (frameCounter / 20) % 4;
  // C++ division rounds toward zero, so a negative counter can give a negative step. For example,
  // -25 gives -1, which becomes step 3, frame 1.
  if (step < 0) step += 4;
  return Frames[step];
}

void TLcfSystemGraphic::DrawBattleCursorA(TGlintBoard& board, int x, int y, int frameCounter) {
  board.Draw(x, y, System2Sheet, Bounds(16 * BattleCursorFrame(frameCounter), 0, 16, 16));
}

void TLcfSystemGraphic::DrawBattleCursorB(TGlintBoard& board, int x, int y, int frameCounter) {
  board.Draw(x, y, System2Sheet, Bounds(16 * BattleCursorFrame(frameCounter), 16, 16, 16));
}

void TLcfSystemGraphic::DrawBattleNumber(TGlintBoard& board, int x, int y, int value) {
  char text[32];
  // A minus sign is not drawn but still takes its 8-pixel slot; digits come from System2 row 80 at
  // x = 8 * digit.
  std::snprintf(text, sizeof text, "%.1d", value);
  for (int i = 0; text[i]; ++i)
    if (text[i] >= '0' && text[i] <= '9')
      board.Draw(x + 8 * i, y, System2Sheet, Bounds(8 * (text[i] - '0'), 80, 8, 16));
}

void TLcfSystemGraphic::DrawScreenFrame(TGlintBoard& board) {
  if (FrameLoaded) board.Draw(0, 0, FrameSheet, FrameSheet.GetRect());
}
