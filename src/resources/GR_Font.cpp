#include "resources/GR_Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "base/Files.h"
#include "base/Iconv.h"
#include "base/TextEncoding.h"

namespace {

enum TFace {
  HalfLatin,
  HalfKana,
  FullGothic,
  FullMincho,
  KoreanGothic,
  KoreanMincho,
  FallbackHalf,
  FallbackFull,
  FaceCount
};

const char* const FaceFiles[FaceCount] = {
    "shnm6x12a.pcf.gz",   // ISO 8859-1, 6 x 12
    "shnm6x12r.pcf.gz",   // JIS X 0201 (half-width katakana), 6 x 12
    "shnmk12.pcf.gz",     // JIS X 0208 gothic, 12 x 12
    "shnmk12min.pcf.gz",  // JIS X 0208 mincho, 12 x 12
    "gulim12.pcf.gz",     // KS X 1001 gothic, 12 x 12
    "batang12.pcf.gz",    // KS X 1001 serif, 12 x 12
    "6x12.pcf.gz",        // Unicode, 6 x 12
    "wenquanyi_9pt.pcf",  // Unicode CJK, 12 pixels
};

// Where the fonts are looked for: TASSEL_FONT_DIR (a list separated by ':'), then
// the system's X11 bitmap font folder.
std::vector<std::filesystem::path> FontFolders() {
  std::vector<std::filesystem::path> folders;
  const std::string list = EnvironmentValue("TASSEL_FONT_DIR");
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) folders.emplace_back(list.substr(start, end - start));
    start = end + 1;
  }
  folders.emplace_back("/usr/share/fonts/X11/misc");
  folders.emplace_back("/usr/share/fonts/X11/75dpi");
  return folders;
}

// The FreeType library and the faces, opened once for the whole program.
class TFontLibrary {
 public:
  TFontLibrary() {
    if (FT_Init_FreeType(&Library) != 0) {
      Library = nullptr;
      return;
    }
    auto folders = FontFolders();
    for (int f = 0; f < FaceCount; ++f) {
      for (const auto& folder : folders) {
        std::filesystem::path path = folder / FaceFiles[f];
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        // FreeType can read .gz fonts itself, but a backward seek in a compressed
        // stream inflates it again from the start, for every glyph; so the fonts
        // are held inflated in memory.
        Buffers[f] = ReadFont(path);
        if (Buffers[f].empty()) continue;
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(Library, reinterpret_cast<const FT_Byte*>(Buffers[f].data()),
                               static_cast<FT_Long>(Buffers[f].size()), 0, &face) != 0) {
          Buffers[f].clear();
          continue;
        }
        if (face->num_fixed_sizes > 0) FT_Select_Size(face, 0);
        if (face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
        Faces[f] = face;
        break;
      }
    }
    Jis = TIconv("EUC-JP-MS", "UTF-32LE");
    if (!Jis.IsOpen()) Jis = TIconv("EUC-JP", "UTF-32LE");
    Ks = TIconv("EUC-KR", "UTF-32LE");
  }
  ~TFontLibrary() {
    for (FT_Face face : Faces)
      if (face) FT_Done_Face(face);
    if (Library) FT_Done_FreeType(Library);
  }
  TFontLibrary(const TFontLibrary&) = delete;
  TFontLibrary& operator=(const TFontLibrary&) = delete;

  FT_Face Face(TFace f) const { return Faces[f]; }

  // Row and cell (as 0x2121..0x7E7E) of a character in JIS X 0208 or KS X 1001, or 0.
  unsigned JisCode(char32_t cp) { return RowCell(Jis, cp); }
  unsigned KsCode(char32_t cp) { return RowCell(Ks, cp); }

 private:
  FT_Library Library = nullptr;
  FT_Face Faces[FaceCount] = {};
  std::string Buffers[FaceCount];  // the font files, which memory faces read from

  // A font file, inflated when it is gzip-compressed; empty on failure. Bitmap fonts
  // are small: anything past 64 MB is not one of ours.
  static std::string ReadFont(const std::filesystem::path& path) {
    constexpr size_t Limit = 64u << 20;
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) return {};
    std::string out;
    char buffer[65536];
    int n;
    while ((n = gzread(file, buffer, sizeof buffer)) > 0 && out.size() < Limit) out.append(buffer, n);
    bool failed = n < 0 || out.size() >= Limit;
    gzclose(file);
    return failed ? std::string() : out;
  }
  TIconv Jis, Ks;

  // Both sets are encoded in EUC as two bytes of 0xA1..0xFE.
  static unsigned RowCell(const TIconv& converter, char32_t cp) {
    std::string out;
    if (!converter.ConvertCodePoint(cp, out) || out.size() != 2) return 0;
    const uint8_t first = static_cast<uint8_t>(out[0]), second = static_cast<uint8_t>(out[1]);
    if (first < 0xA1 || second < 0xA1) return 0;
    return (first & 0x7F) << 8 | (second & 0x7F);
  }
};

TFontLibrary& Fonts() {
  static TFontLibrary library;
  return library;
}

// Renders glyph `code` of a face into the cell, baseline on the face's ascent.
// Returns false when the face has no such glyph.
bool RenderFrom(TFace f, unsigned code, int cellWidth, TLcfGlyph& glyph) {
  FT_Face face = Fonts().Face(f);
  if (!face || code == 0) return false;
  FT_UInt index = FT_Get_Char_Index(face, code);
  if (index == 0) return false;
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return false;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
  if (ascent <= 0 || ascent > 12) ascent = 10;
  int top = ascent - face->glyph->bitmap_top;
  int left = face->glyph->bitmap_left;
  // Fonts with a taller line than the cell (the CJK fallback) would lose their
  // bottom rows: move such glyphs up (and left) until they fit.
  int rows = static_cast<int>(bitmap.rows), width = static_cast<int>(bitmap.width);
  if (top + rows > 12) top = 12 - rows;
  if (top < 0) top = 0;
  if (left + width > cellWidth) left = cellWidth - width;
  if (left < 0) left = 0;
  glyph = TLcfGlyph{};
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    int y = top + static_cast<int>(row);
    if (y < 0 || y >= 12) continue;
    const uint8_t* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    for (unsigned col = 0; col < bitmap.width; ++col) {
      int x = left + static_cast<int>(col);
      if (x < 0 || x >= cellWidth) continue;
      bool ink = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (line[col >> 3] >> (7 - (col & 7))) & 1
                                                         : line[col] >= 128;
      if (ink) glyph.Rows[y] |= static_cast<uint16_t>(1u << x);
    }
  }
  return true;
}

bool IsControl(char32_t cp) {
  return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0);
}

}  // namespace

TLcfFont::TLcfFont(int codePage) : FCodePage(codePage) {
  SetCodePage(codePage);
}

void TLcfFont::SetCodePage(int codePage) {
  FCodePage = TextEncoding::IsKnownCodePage(codePage) ? codePage : TextEncoding::DefaultCodePage;
  for (auto& index : CellIndex) index.assign(65536, -1);
  Cells.clear();
}

const TLcfGlyph& TLcfFont::Glyph(std::string_view bytes) {
  if (bytes.empty()) {
    static const TLcfGlyph blank{};
    return blank;
  }
  unsigned key = static_cast<uint8_t>(bytes[0]);
  if (bytes.size() >= 2) key = key << 8 | static_cast<uint8_t>(bytes[1]);
  int32_t& slot = CellIndex[FSecondFont ? 1 : 0][key];
  if (slot < 0) {
    std::string_view character = bytes.substr(0, bytes.size() >= 2 ? 2 : 1);
    char32_t cp = TextEncoding::DecodeChar(FCodePage, character);
    Cells.push_back(Render(cp, character.size() == 2 ? 12 : 6));
    slot = static_cast<int32_t>(Cells.size() - 1);
  }
  return Cells[slot];
}

TLcfGlyph TLcfFont::Render(char32_t cp, int cellWidth) const {
  TLcfGlyph glyph;
  if (cp == 0xFFFD) return MissingGlyph(cellWidth);
  if (IsControl(cp) || cp == 0x20 || cp == 0x3000) return glyph;
  if (cellWidth <= 6) {
    if (cp >= 0xFF61 && cp <= 0xFF9F && RenderFrom(HalfKana, cp - 0xFF61 + 0xA1, 6, glyph)) return glyph;
    if (cp <= 0xFF && RenderFrom(HalfLatin, cp, 6, glyph)) return glyph;
    if (RenderFrom(FallbackHalf, cp, 6, glyph)) return glyph;
    return MissingGlyph(6);
  }
  // Each script from a font of its own tradition first: Chinese pages from the
  // Chinese font, Korean from the Korean one, everything else from the Japanese one.
  auto japanese = [&] {
    return RenderFrom(FSecondFont ? FullMincho : FullGothic, Fonts().JisCode(cp), 12, glyph);
  };
  auto korean = [&] {
    return RenderFrom(FSecondFont ? KoreanMincho : KoreanGothic, Fonts().KsCode(cp), 12, glyph);
  };
  auto chinese = [&] { return RenderFrom(FallbackFull, cp, 12, glyph); };
  bool done = false;
  if (FCodePage == 936 || FCodePage == 950) {
    done = chinese() || japanese() || korean();
  } else if (FCodePage == 949) {
    done = korean() || japanese() || chinese();
  } else {
    done = japanese() || korean() || chinese();
  }
  if (done || RenderFrom(FallbackHalf, cp, 12, glyph)) return glyph;
  return MissingGlyph(12);
}

TLcfGlyph TLcfFont::MissingGlyph(int cellWidth) {
  // An outlined box one pixel inside the cell, as tall as a capital letter.
  TLcfGlyph glyph;
  int right = (cellWidth <= 6 ? 6 : 12) - 2;
  for (int y = 1; y <= 10; ++y) {
    if (y == 1 || y == 10) {
      for (int x = 1; x <= right; ++x) glyph.Rows[y] |= static_cast<uint16_t>(1u << x);
    } else {
      glyph.Rows[y] |= static_cast<uint16_t>(1u << 1 | 1u << right);
    }
  }
  return glyph;
}

bool TLcfFont::FontsAvailable() {
  return Fonts().Face(HalfLatin) && Fonts().Face(FullGothic) && Fonts().Face(FullMincho);
}
