#pragma once
// The font of window text: 12-pixel bitmap fonts rendered by FreeType. One byte of
// game text is 6 pixels wide, a two-byte character 12; each character comes out as
// a 12 x 12 cell of ink bits. Half-width characters come from the shinonome 6 x 12
// font, full-width ones from shinonome gothic (first font) or mincho (second font);
// characters they lack come from the fixed 6 x 12 Unicode font and the WenQuanYi
// 12-pixel font, and anything still missing (or bytes that do not decode) draws as
// an empty box. Rendered cells are cached per byte sequence, so drawing text never
// goes back to FreeType for a character it has seen.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Bit j (0..11) of row i set = ink at column j of row i.
struct TLcfGlyph {
  std::array<uint16_t, 12> Rows{};
  bool Ink(int x, int y) const { return (Rows[y] >> x) & 1; }
  bool Empty() const {
    for (uint16_t row : Rows)
      if (row) return false;
    return true;
  }
  bool operator==(const TLcfGlyph&) const = default;
};

class TLcfFont {
 public:
  explicit TLcfFont(int codePage = 1252);

  int CodePage() const { return FCodePage; }
  // Changing the page forgets every cached cell.
  void SetCodePage(int codePage);
  bool SecondFont() const { return FSecondFont; }
  void SetSecondFont(bool second) { FSecondFont = second; }

  // The cell of one character of game text (one byte, or a lead byte and its trail).
  const TLcfGlyph& Glyph(std::string_view bytes);

  // Renders a Unicode character into a cell of 6 or 12 pixels, without the cache.
  TLcfGlyph Render(char32_t codePoint, int cellWidth) const;

  // The box drawn for characters no font has.
  static TLcfGlyph MissingGlyph(int cellWidth);
  // Whether the font files were found (without them every character is a box).
  static bool FontsAvailable();

 private:
  int FCodePage;
  bool FSecondFont = false;
  // Cache: one table per font choice, indexed by the byte (0..255) or by
  // lead << 8 | trail; entries point into Cells, -1 = not rendered yet.
  std::array<std::vector<int32_t>, 2> CellIndex;
  std::vector<TLcfGlyph> Cells;
};
