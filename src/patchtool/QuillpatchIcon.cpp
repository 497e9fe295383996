/*
 * Turns a 32 by 32 character map into RGBA pixels: each character is looked up in a small palette,
 * and each map cell becomes a scale by scale block. The map and palette must agree, since an
 * unknown character or a row of another length throws std::logic_error while the icon is built.
 */
#include "patchtool/QuillpatchIcon.h"

#include <array>
#include <stdexcept>
#include <string_view>

namespace Quillpatch {

namespace {

// One character per pixel; see Palette for the colours.
constexpr std::array<std::string_view, 32> Art{
    ".............................k..", ".......................kkkkkkgk.",
    ".....................kkggggggswk", "...................kkgggggggswk.",
    "..................kggggggggswwk.", ".................kggggggggswwwk.",
    "................kggggggggswwwwk.", "...............kggggggggswwwwwk.",
    "...............kgggggggswwwwwwk.", "..............kgggggggswwwwwwk..",
    ".............kgggggggswwwwwwwk..", ".............kggggggswwwwwwwk...",
    ".............kgggggswwwwwwwwk...", "..kkkkkkkkkkkgggggswwwwwwwwk....",
    ".kppppppppppkggggswwwwwwwwk.....", ".kpprrprrprrkgggswwwwwwwwk......",
    ".kprppppppppkggswwwwwwwkk.......", ".kprpppppppkkgswwwwwwwk.........",
    ".kppppppppknnswwwwwkkk..........", ".kprppppppknnnkkkkkk............",
    ".kprpppppknknnkpprpk............", ".kpppppppkknkkppprpk............",
    ".kprppppknkkpppppppk............", ".kprppppbkppppppprpk............",
    ".kppppbbppppppppprpk............", ".kprpppppppppppppppk............",
    ".kprppppppppppppprpk............", ".kppppppppppppppprpk............",
    ".kprrprrprrprrprrppk............", ".kpppppppppppppppppk............",
    "..kkkkkkkkkkkkkkkkk.............", "................................",
};

struct TPaletteEntry {
  char Key;
  std::uint8_t R, G, B, A;
};

// Only '.' has alpha 0, which makes the background transparent.
constexpr std::array<TPaletteEntry, 9> Palette{{
    {'.', 0, 0, 0, 0},          // transparent
    {'k', 43, 34, 51, 255},     // outline
    {'w', 246, 243, 234, 255},  // feather, lit side
    {'g', 185, 195, 210, 255},  // feather, shaded side
    {'s', 120, 130, 150, 255},  // feather shaft
    {'n', 217, 164, 58, 255},   // brass nib
    {'b', 47, 95, 168, 255},    // ink
    {'p', 232, 196, 138, 255},  // cloth patch
    {'r', 192, 57, 43, 255},    // stitches
}};

// A linear search over nine entries, done for every output pixel; there is no default colour.
const TPaletteEntry& ColourOf(char key) {
  for (const TPaletteEntry& entry : Palette)
    if (entry.Key == key) return entry;
  throw std::logic_error("QuillpatchIcon: no colour for the art character");
}

}  // namespace

TIconImage QuillpatchIcon(int scale) {
  // A scale below 1 is treated as 1, so the smallest icon is 32 x 32.
  if (scale < 1) scale = 1;
  TIconImage icon;
  // The width comes from the first row; every row is checked against it below, once for each
  // output row it feeds.
  const int artWidth = static_cast<int>(Art[0].size());
  const int artHeight = static_cast<int>(Art.size());
  icon.Width = artWidth * scale;
  icon.Height = artHeight * scale;
  icon.Rgba.resize(static_cast<size_t>(icon.Width) * icon.Height * 4);
  for (int y = 0; y < icon.Height; ++y) {
    // Integer division maps output rows to art rows: at scale 2, output rows 6 and 7 both read
    // Art[3].
    const std::string_view row = Art[y / scale];
    if (static_cast<int>(row.size()) != artWidth) throw std::logic_error("QuillpatchIcon: ragged art");
    for (int x = 0; x < icon.Width; ++x) {
      const TPaletteEntry& c = ColourOf(row[x / scale]);
      // The size_t casts keep the index from overflowing int; pixels are packed row after row, 4
      // bytes each.
      std::uint8_t* pixel = &icon.Rgba[(static_cast<size_t>(y) * icon.Width + x) * 4];
      pixel[0] = c.R;
      pixel[1] = c.G;
      pixel[2] = c.B;
      pixel[3] = c.A;
    }
  }
  return icon;
}

}  // namespace Quillpatch
