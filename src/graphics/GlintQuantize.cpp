#include "graphics/GlintQuantize.h"

#include <dlfcn.h>
#include <libimagequant.h>

#include <cstring>
#include <memory>
#include <vector>

#include "base/Errors.h"

namespace {

constexpr uint32_t NoColour = 0xFFFFFFFFu;

uint32_t ColourAt(const uint8_t* p) {  // B, G, R in memory
  return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

TGlintPaletteEntry Entry(uint32_t rgb) {
  return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 0};
}

// Colour -> index for at most 255 colours; open addressing, linear probing.
class TColourTable {
 public:
  // The index of a colour, adding it when there is room; -1 when the table is full.
  int Find(uint32_t rgb) {
    size_t slot = (rgb * 2654435761u) >> (32 - Bits);
    for (;;) {
      if (Keys[slot] == rgb) return Values[slot];
      if (Keys[slot] == NoColour) {
        if (Count == 255) return -1;
        Keys[slot] = rgb;
        Values[slot] = uint8_t(++Count);
        Order[Count] = rgb;
        return Count;
      }
      slot = (slot + 1) & (Size - 1);
    }
  }
  int Count = 0;
  uint32_t Order[256] = {};  // colour of each index 1..Count

 private:
  static constexpr int Bits = 10;
  static constexpr size_t Size = size_t(1) << Bits;
  uint32_t Keys[Size];
  uint8_t Values[Size] = {};

 public:
  TColourTable() { std::fill(std::begin(Keys), std::end(Keys), NoColour); }
};

int CountColours(const TGlintBitmap& bitmap, const std::vector<uint8_t>& transparent) {
  std::vector<uint64_t> seen(size_t(1) << 18, 0);  // one bit per 24-bit colour
  const int bpp = bitmap.BitsPerPixel / 8;
  int count = 0;
  for (size_t i = 0; i < transparent.size(); ++i) {
    if (transparent[i] && bitmap.Conversion.Alpha) continue;
    const uint32_t c = ColourAt(bitmap.Pixels.data() + i * bpp);
    uint64_t& word = seen[c >> 6];
    const uint64_t bit = uint64_t(1) << (c & 63);
    if (!(word & bit)) {
      word |= bit;
      ++count;
    }
  }
  return count;
}

// libimagequant sums its colours on as many threads as OpenMP gives it, so the palette
// it chooses depends, in the last bits, on the machine. One thread keeps a picture's
// palette, and so every run that shows it, the same everywhere. The setting holds for
// the calling thread only.
class TOneOpenMpThread {
 public:
  TOneOpenMpThread() {
    using TGet = int (*)();
    Set = reinterpret_cast<TSet>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"));
    auto get = reinterpret_cast<TGet>(dlsym(RTLD_DEFAULT, "omp_get_max_threads"));
    if (Set && get) {
      Saved = get();
      Set(1);
    }
  }
  ~TOneOpenMpThread() {
    if (Set && Saved > 0) Set(Saved);
  }
  TOneOpenMpThread(const TOneOpenMpThread&) = delete;
  TOneOpenMpThread& operator=(const TOneOpenMpThread&) = delete;

 private:
  using TSet = void (*)(int);
  TSet Set = nullptr;
  int Saved = 0;
};

struct TLiqFree {
  void operator()(liq_attr* p) const { liq_attr_destroy(p); }
  void operator()(liq_image* p) const { liq_image_destroy(p); }
  void operator()(liq_result* p) const { liq_result_destroy(p); }
};

// Chooses 255 colours for the opaque pixels and writes their indices (1..255).
void Quantise(TGlintBitmap& bitmap, const std::vector<uint8_t>& transparent, std::vector<uint8_t>& indices) {
  const size_t count = transparent.size();
  const int bpp = bitmap.BitsPerPixel / 8;
  std::vector<uint8_t> rgba(count * 4);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = bitmap.Pixels.data() + i * bpp;
    uint8_t* q = rgba.data() + i * 4;
    if (transparent[i]) continue;  // (0, 0, 0, 0)
    q[0] = p[2];
    q[1] = p[1];
    q[2] = p[0];
    q[3] = 255;
  }
  TOneOpenMpThread oneThread;
  std::unique_ptr<liq_attr, TLiqFree> attr(liq_attr_create());
  if (!attr) throw EGameError("Out of memory");
  liq_set_max_colors(attr.get(), 255);
  // Pictures are converted while the game waits: speed 8 measured a third of the time
  // of the default for the same error.
  liq_set_speed(attr.get(), 8);
  std::unique_ptr<liq_image, TLiqFree> image(
      liq_image_create_rgba(attr.get(), rgba.data(), bitmap.Width, bitmap.Height, 0));
  liq_result* raw = nullptr;
  if (!image || liq_image_quantize(image.get(), attr.get(), &raw) != LIQ_OK || !raw)
    throw EInvalidGraphic("Invalid graphic: its colours cannot be reduced");
  std::unique_ptr<liq_result, TLiqFree> result(raw);
  liq_set_dithering_level(result.get(), 1.0f);
  std::vector<uint8_t> remapped(count);
  if (liq_write_remapped_image(result.get(), image.get(), remapped.data(), remapped.size()) != LIQ_OK)
    throw EInvalidGraphic("Invalid graphic: its colours cannot be reduced");
  const liq_palette* palette = liq_get_palette(result.get());
  const int colours = std::min<int>(palette->count, 255);
  for (int i = 0; i < colours; ++i) {
    const liq_color& c = palette->entries[i];
    bitmap.Palette[i + 1] = {c.r, c.g, c.b, 0};
  }
  for (size_t i = 0; i < count; ++i)
    if (!transparent[i]) indices[i] = uint8_t(std::min<int>(remapped[i], colours - 1) + 1);
}

}  // namespace

void ConvertToIndexed(TGlintBitmap& bitmap) {
  if (bitmap.BitsPerPixel == 8) return;
  if (bitmap.BitsPerPixel != 24 && bitmap.BitsPerPixel != 32) throw EInvalidGraphic("Invalid graphic format");
  const int bpp = bitmap.BitsPerPixel / 8;
  const size_t count = size_t(bitmap.Width) * size_t(std::max(bitmap.Height, 0));
  if (bitmap.Pixels.size() < count * bpp) throw EInvalidGraphic("Invalid graphic format");

  TGlintConversion conversion;
  conversion.SourceBits = bitmap.BitsPerPixel;
  std::vector<uint8_t> transparent(count, 0);
  if (bpp == 4) {
    for (size_t i = 0; i < count; ++i) {
      transparent[i] = bitmap.Pixels[i * 4 + 3] < 128;
      conversion.Alpha |= transparent[i] != 0;
    }
  }
  // Index 0: the transparent pixels' colour (the first one's), or the top-left colour.
  uint32_t key = NoColour;
  if (conversion.Alpha) {
    for (size_t i = 0; i < count && key == NoColour; ++i)
      if (transparent[i]) key = ColourAt(bitmap.Pixels.data() + i * bpp);
  } else if (count > 0) {
    key = ColourAt(bitmap.Pixels.data());
    for (size_t i = 0; i < count; ++i) transparent[i] = ColourAt(bitmap.Pixels.data() + i * bpp) == key;
  }
  std::array<TGlintPaletteEntry, 256> palette{};
  if (key != NoColour) palette[0] = Entry(key);

  std::vector<uint8_t> indices(count, 0);
  auto table = std::make_unique<TColourTable>();
  bool exact = true;
  for (size_t i = 0; i < count && exact; ++i) {
    if (transparent[i]) continue;
    const int index = table->Find(ColourAt(bitmap.Pixels.data() + i * bpp));
    if (index < 0)
      exact = false;
    else
      indices[i] = uint8_t(index);
  }
  bitmap.Conversion = conversion;
  if (exact) {
    for (int i = 1; i <= table->Count; ++i) palette[i] = Entry(table->Order[i]);
    bitmap.Conversion.Colours = table->Count + (conversion.Alpha || key == NoColour ? 0 : 1);
    bitmap.Palette = palette;
  } else {
    bitmap.Conversion.Colours = CountColours(bitmap, transparent);
    bitmap.Conversion.Quantised = true;
    bitmap.Palette = palette;
    Quantise(bitmap, transparent, indices);
  }
  bitmap.BitsPerPixel = 8;
  bitmap.Pixels = std::move(indices);
}
