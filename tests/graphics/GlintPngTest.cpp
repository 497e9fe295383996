/*
 * Tests the PNG decoder on files built in two ways. MakePng and the chunk helpers write files byte
 * by byte, so a test can place filters, IDAT splits, bad CRCs and broken structure exactly.
 * WritePng uses libpng to cover every colour type, bit depth and interlace. Decode returns the
 * bitmap and ErrorOf the error text: indexed pictures come back as 8-bit indices with a palette,
 * all others as 32-bit B, G, R, A. Malformed or oversized input must give "Invalid PNG Image",
 * every truncation some non-empty error, while damage the picture does not need is passed over.
 */
#include "graphics/GlintPng.h"

#include <gtest/gtest.h>

#include "base/Errors.h"
#include "graphics/ImageFixtures.h"
#include "graphics/PngWriter.h"

using namespace fixtures;

namespace {

// The generic fixture helpers bound to TGlintPng; every test decodes through these two.
const auto Decode = DecodeWith<TGlintPng>;
const auto ErrorOf = DecodeErrorOf<TGlintPng>;

// One byte per pixel and a full palette, 768 = 256 entries of R, G, B; the palette is drawn from a
// different seed than the pixels.
TPngSpec Indexed(uint32_t width, uint32_t height, uint32_t seed = 1) {
  TPngSpec s;
  s.Width = width;
  s.Height = height;
  s.Palette = Pattern(768, seed + 7);
  s.Pixels = Pattern(width * height, seed);
  return s;
}

// Colour type 2 is RGB, so three bytes per pixel.
TPngSpec TrueColour(uint32_t width, uint32_t height, uint32_t seed = 2) {
  TPngSpec s;
  s.Width = width;
  s.Height = height;
  s.ColourType = 2;
  s.Pixels = Pattern(width * height * 3, seed);
  return s;
}

// Joins chunks in the given order, which lets tests reorder, repeat or insert chunks freely.
TBytes Concat(std::initializer_list<TBytes> parts) {
  TBytes out;
  for (const TBytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace

TEST(GlintPng, IndexedRowsThroughEveryFilterType) {
  TPngSpec s = Indexed(13, 10);
  // One filter type per row, so each type from 0 to 4 is decoded against rows above that used
  // different filters.
  s.Filters = {0, 1, 2, 3, 4, 4, 3, 2, 1, 0};
  TGlintBitmap b = Decode(MakePng(s));
  ASSERT_EQ(b.Width, 13);
  ASSERT_EQ(b.Height, 10);
  EXPECT_EQ(b.BitsPerPixel, 8);
  EXPECT_EQ(b.Pixels, s.Pixels);
  for (int i = 0; i < 256; ++i) {
    // The decoder stores 0 in each palette entry's fourth byte.
    EXPECT_EQ(b.Palette[i],
              (TGlintPaletteEntry{s.Palette[i * 3], s.Palette[i * 3 + 1], s.Palette[i * 3 + 2], 0}));
  }
}

TEST(GlintPng, TrueColourBecomesBgraThroughEveryFilterType) {
  TPngSpec s = TrueColour(7, 6);
  s.Filters = {4, 3, 2, 1, 0, 4};
  TGlintBitmap b = Decode(MakePng(s));
  ASSERT_EQ(b.BitsPerPixel, 32);
  // Each 3-byte RGB pixel becomes 4 bytes: 42 source bytes give 56.
  ASSERT_EQ(b.Pixels.size(), s.Pixels.size() / 3 * 4);
  for (size_t i = 0, o = 0; i < s.Pixels.size(); i += 3, o += 4) {
    // The output order is B, G, R, then alpha 255, since the file has no alpha.
    EXPECT_EQ(b.Pixels[o], s.Pixels[i + 2]);
    EXPECT_EQ(b.Pixels[o + 1], s.Pixels[i + 1]);
    EXPECT_EQ(b.Pixels[o + 2], s.Pixels[i]);
    EXPECT_EQ(b.Pixels[o + 3], 255);
  }
}

// Files of every colour type and bit depth, plain and interlaced, written by libpng.
// Palette pictures give their indices; the others their colours as B, G, R, A.
TEST(GlintPng, EveryColourTypeBitDepthAndInterlace) {
  struct TCase {
    int ColourType, Depth;
  } cases[] = {
      {PNG_COLOR_TYPE_PALETTE, 1},    {PNG_COLOR_TYPE_PALETTE, 2},     {PNG_COLOR_TYPE_PALETTE, 4},
      {PNG_COLOR_TYPE_PALETTE, 8},    {PNG_COLOR_TYPE_GRAY, 1},        {PNG_COLOR_TYPE_GRAY, 2},
      {PNG_COLOR_TYPE_GRAY, 4},       {PNG_COLOR_TYPE_GRAY, 8},        {PNG_COLOR_TYPE_GRAY, 16},
      {PNG_COLOR_TYPE_GRAY_ALPHA, 8}, {PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {PNG_COLOR_TYPE_RGB, 8},
      {PNG_COLOR_TYPE_RGB, 16},       {PNG_COLOR_TYPE_RGB_ALPHA, 8},   {PNG_COLOR_TYPE_RGB_ALPHA, 16}};
  // What a sample of the file becomes in 8 bits: small depths scale up, 16 bits round.
  auto to8 = [](uint32_t v, int depth) {
    // Scales to 0..255 with rounding for 16 bits: depth 2, value 1 gives 85; depth 16, value 128
    // gives (32640 + 32895) >> 16 = 0, while 129 gives 1.
    return depth == 16 ? uint8_t((v * 255 + 32895) >> 16) : uint8_t(v * 255 / ((1u << depth) - 1));
  };
  for (const TCase& c : cases)
    for (bool interlaced : {false, true}) {
      TPngImage image;
      image.Width = 11;  // odd sizes leave partial bytes and partial interlace blocks
      image.Height = 9;
      image.ColourType = c.ColourType;
      image.Depth = c.Depth;
      image.Interlaced = interlaced;
      const size_t pixels = size_t(image.Width) * image.Height;
      // Two noise bytes per sample are joined high byte first and then masked to the depth, so
      // 16-bit samples use their full range.
      TBytes noise = Pattern(pixels * image.Channels() * 2, uint32_t(c.ColourType * 100 + c.Depth));
      for (size_t i = 0; i < pixels * image.Channels(); ++i)
        image.Samples.push_back(uint16_t((noise[2 * i] << 8 | noise[2 * i + 1]) & ((1u << c.Depth) - 1)));
      // 3 << depth bytes is one entry per possible index: depth 4 gives 48 bytes, 16 entries.
      if (c.ColourType == PNG_COLOR_TYPE_PALETTE) image.Palette = Pattern(3 << c.Depth, 77);
      const std::string what = "colour type " + std::to_string(c.ColourType) + ", depth " +
                               std::to_string(c.Depth) + (interlaced ? ", interlaced" : "");
      TGlintBitmap b = Decode(WritePng(image));
      ASSERT_EQ(b.Width, 11) << what;
      ASSERT_EQ(b.Height, 9) << what;
      if (c.ColourType == PNG_COLOR_TYPE_PALETTE) {
        ASSERT_EQ(b.BitsPerPixel, 8) << what;
        for (size_t i = 0; i < pixels; ++i)
          ASSERT_EQ(b.Pixels[i], image.Samples[i]) << what << ", pixel " << i;
        // The highest index checks that the palette was read to its end: depth 2 means index 3,
        // bytes 9 to 11.
        const int last = (1 << c.Depth) - 1;
        EXPECT_EQ(b.Palette[last], (TGlintPaletteEntry{image.Palette[last * 3], image.Palette[last * 3 + 1],
                                                       image.Palette[last * 3 + 2], 0}))
            << what;
        continue;
      }
      ASSERT_EQ(b.BitsPerPixel, 32) << what;
      // Gray types 0 and 4 lack the colour bit, so their one sample fills R, G and B.
      const bool gray = !(c.ColourType & PNG_COLOR_MASK_COLOR);
      const bool alpha = c.ColourType & PNG_COLOR_MASK_ALPHA;
      for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = b.Pixels.data() + i * 4;
        const uint8_t r = to8(image.Sample(i, 0), c.Depth);
        const uint8_t g = gray ? r : to8(image.Sample(i, 1), c.Depth);
        const uint8_t bl = gray ? r : to8(image.Sample(i, 2), c.Depth);
        // Alpha is sample 1 for gray with alpha and sample 3 for RGBA.
        const uint8_t a = alpha ? to8(image.Sample(i, gray ? 1 : 3), c.Depth) : 255;
        ASSERT_EQ((TBytes{p[0], p[1], p[2], p[3]}), (TBytes{bl, g, r, a})) << what << ", pixel " << i;
      }
    }
}

// A transparent palette entry other than 0, or a transparent key colour, gives the
// picture an alpha channel; transparency of index 0 alone keeps the indices.
TEST(GlintPng, TransparencyChunk) {
  TPngImage indexed;
  indexed.ColourType = PNG_COLOR_TYPE_PALETTE;
  indexed.Width = 3;
  indexed.Samples = {0, 1, 2};
  indexed.Palette = {10, 11, 12, 20, 21, 22, 30, 31, 32};
  // Only index 0 is transparent, so the indices are kept.
  indexed.PaletteAlpha = {0};
  TGlintBitmap kept = Decode(WritePng(indexed));
  EXPECT_EQ(kept.BitsPerPixel, 8);
  EXPECT_EQ(kept.Pixels, (TBytes{0, 1, 2}));

  // Index 1 fully transparent forces expansion: entry (20, 21, 22) becomes bytes 22, 21, 20, 0.
  indexed.PaletteAlpha = {255, 0, 200};
  TGlintBitmap expanded = Decode(WritePng(indexed));
  ASSERT_EQ(expanded.BitsPerPixel, 32);
  EXPECT_EQ(expanded.Pixels, (TBytes{12, 11, 10, 255, 22, 21, 20, 0, 32, 31, 30, 200}));

  TPngImage keyed;
  keyed.Width = 2;
  keyed.Samples = {1, 2, 3, 4, 5, 6};
  // Only the second pixel matches the key, so it alone gets alpha 0.
  keyed.KeyColour = {4, 5, 6};
  EXPECT_EQ(Decode(WritePng(keyed)).Pixels, (TBytes{3, 2, 1, 255, 6, 5, 4, 0}));
}

TEST(GlintPng, IdatSplitAnywhereDecodesTheSame) {
  for (int colourType : {3, 2}) {
    TPngSpec s = colourType == 3 ? Indexed(21, 9) : TrueColour(21, 9);
    s.Filters = {1, 2, 3, 4};
    TGlintBitmap whole = Decode(MakePng(s));
    // Pieces from one byte upward cut the zlib stream inside its header, inside rows and on row
    // boundaries.
    for (size_t piece : {1, 2, 3, 5, 17, 64}) {
      s.IdatPiece = piece;
      TGlintBitmap split = Decode(MakePng(s));
      EXPECT_EQ(split.Pixels, whole.Pixels)
          << "colour type " << colourType << ", IDAT of " << piece << " bytes";
    }
  }
}

// With stored (uncompressed) deflate blocks the byte offsets of the rows are known:
// 2 bytes of zlib header, 5 bytes of block header, then rows of 1 + width bytes.
// Image data must come in consecutive IDATs: another chunk ends them, and rows that
// were not complete by then stay zero.
TEST(GlintPng, AnotherChunkBetweenIdatsEndsTheImageData) {
  TPngSpec s = Indexed(6, 4);
  // Level 0 writes stored blocks, so the row offsets used below are fixed.
  s.Level = 0;
  TBytes packed = Compress(FilterRows(s.Pixels, 6, 1, {}), 0);
  TBytes head =
      Concat({PngSignatureBytes(), PngChunk("IHDR", IhdrData(6, 4, 8, 3)), PngChunk("PLTE", s.Palette)});
  auto withTextAt = [&](size_t cut) {
    return Concat({head, PngChunk("IDAT", TBytes(packed.begin(), packed.begin() + cut)),
                   PngChunk("tEXt", {'a', 0, 'b'}),
                   PngChunk("IDAT", TBytes(packed.begin() + cut, packed.end())), PngChunk("IEND", {})});
  };
  TBytes twoRows(s.Pixels.begin(), s.Pixels.begin() + 12);
  twoRows.resize(24, 0);
  // Cut 21 = 2 + 5 + 2 × 7 ends exactly after two rows of filter byte plus 6 pixels; cut 24 is 3
  // bytes into row three, which still stays zero.
  EXPECT_EQ(Decode(withTextAt(2 + 5 + 2 * 7)).Pixels, twoRows);
  EXPECT_EQ(Decode(withTextAt(2 + 5 + 2 * 7 + 3)).Pixels, twoRows);
}

TEST(GlintPng, ShortPaletteLeavesTheRestBlackAndAncillaryChunksAreSkipped) {
  TPngSpec s = Indexed(8, 2);
  // Only 16 of the 256 entries are given.
  s.Palette.resize(16 * 3);
  // gAMA carries a bad CRC and tRNS makes only index 0 transparent, so both are skipped and the
  // indices stay 8-bit.
  s.BeforeIdat =
      Concat({PngChunk("gAMA", {0, 1, 0x86, 0xA0}, /*goodCrc=*/false), PngChunk("tRNS", {0, 255})});
  TGlintBitmap b = Decode(MakePng(s));
  EXPECT_EQ(b.Palette[15], (TGlintPaletteEntry{s.Palette[45], s.Palette[46], s.Palette[47], 0}));
  // Entries past the palette's end stay all zero.
  for (int i = 16; i < 256; ++i) EXPECT_EQ(b.Palette[i], TGlintPaletteEntry{}) << i;
  EXPECT_EQ(b.Pixels, s.Pixels);
}

TEST(GlintPng, DepthsTheFormatDoesNotAllowAreInvalid) {
  struct TCase {
    int Depth, ColourType;
  } cases[] = {{16, 3}, {4, 2}, {1, 6}, {2, 4}, {3, 0}, {8, 5}};
  for (const TCase& c : cases) {
    TPngSpec s = Indexed(4, 4);
    s.Depth = c.Depth;
    s.ColourType = c.ColourType;
    EXPECT_EQ(ErrorOf(MakePng(s)), "Invalid PNG Image")
        << "depth " << c.Depth << " colour type " << c.ColourType;
  }
}

TEST(GlintPng, MalformedStructureIsInvalid) {
  TPngSpec s = Indexed(4, 4);
  TBytes good = MakePng(s);
  TBytes ihdr = PngChunk("IHDR", IhdrData(4, 4, 8, 3));
  TBytes plte = PngChunk("PLTE", s.Palette);
  TBytes idat = PngChunk("IDAT", Compress(FilterRows(s.Pixels, 4, 1, {})));
  TBytes iend = PngChunk("IEND", {});
  TBytes sig = PngSignatureBytes();
  // IHDR data is 13 bytes; one extra byte makes 14.
  TBytes ihdr14 = IhdrData(4, 4, 8, 3);
  ihdr14.push_back(0);
  TBytes badSig = good;
  badSig[1] = 'Q';
  TBytes lengthPastEnd = good;
  // Byte 2 of PLTE's big-endian length field, which raises the length by 0x7F0000, far past the
  // file's end.
  lengthPastEnd[sig.size() + ihdr.size() + 2] = 0x7F;  // PLTE length
  struct TCase {
    const char* Name;
    TBytes File;
  } cases[] = {
      {"bad signature", badSig},
      {"IDAT before IHDR", Concat({sig, idat, ihdr, plte, iend})},
      {"PLTE before IHDR", Concat({sig, plte, ihdr, idat, iend})},
      // A second, wider header would outgrow the row buffers of the first.
      {"second IHDR", Concat({sig, ihdr, plte, PngChunk("IHDR", IhdrData(4000, 4, 8, 3)), idat, iend})},
      {"IHDR of 14 bytes", Concat({sig, PngChunk("IHDR", ihdr14), plte, idat, iend})},
      {"IHDR of 12 bytes",
       Concat({sig, PngChunk("IHDR", TBytes(ihdr14.begin(), ihdr14.begin() + 12)), iend})},
      {"zero width", Concat({sig, PngChunk("IHDR", IhdrData(0, 4, 8, 3)), plte, idat, iend})},
      {"zero height", Concat({sig, PngChunk("IHDR", IhdrData(4, 0, 8, 3)), plte, idat, iend})},
      {"gigapixel", Concat({sig, PngChunk("IHDR", IhdrData(100000, 100000, 8, 3)), plte, idat, iend})},
      // 64 MB of pixels from a file of a hundred bytes: no data could fill them.
      {"far more rows than data", Concat({sig, PngChunk("IHDR", IhdrData(4000, 4000, 8, 6)), idat, iend})},
      {"width 2^31", Concat({sig, PngChunk("IHDR", IhdrData(0x80000000u, 1, 8, 2)), idat, iend})},
      {"PLTE of 771 bytes", Concat({sig, ihdr, PngChunk("PLTE", TBytes(771, 1)), idat, iend})},
      {"chunk length past the end", lengthPastEnd},
      {"no IEND", Concat({sig, ihdr, plte, idat})},
      {"empty", {}},
  };
  // Every case must give the same message, with no distinction by cause.
  for (const TCase& c : cases) EXPECT_EQ(ErrorOf(c.File), "Invalid PNG Image") << c.Name;
  // Damage after the image data that does not touch the picture is passed over.
  EXPECT_EQ(Decode(Concat({sig, ihdr, plte, idat, PngChunk("IEND", {0})})).Pixels, s.Pixels);
}

TEST(GlintPng, EveryTruncationIsAnErrorNeverACrash) {
  TPngSpec s = TrueColour(9, 5);
  s.Filters = {4};
  // Small IDAT pieces mean the cuts fall inside many different chunks.
  s.IdatPiece = 11;
  TBytes file = MakePng(s);
  // Every prefix, from empty to one byte short of the whole file.
  for (size_t cut = 0; cut < file.size(); ++cut) {
    TBytes part(file.begin(), file.begin() + cut);
    EXPECT_NE(ErrorOf(part), "") << "cut at " << cut;
  }
}

TEST(GlintPng, ImageDataShortOrLongOrDamaged) {
  TPngSpec s = Indexed(5, 4);
  TBytes head =
      Concat({PngSignatureBytes(), PngChunk("IHDR", IhdrData(5, 4, 8, 3)), PngChunk("PLTE", s.Palette)});
  TBytes filtered = FilterRows(s.Pixels, 5, 1, {});
  auto withData = [&](const TBytes& packed) {
    return Concat({head, PngChunk("IDAT", packed), PngChunk("IEND", {})});
  };

  // Data for two whole rows only: the other rows stay zero.
  TGlintBitmap two = Decode(withData(Compress(TBytes(filtered.begin(), filtered.begin() + 12))));
  // Two rows of filter byte plus 5 pixels are 12 filtered bytes, giving 10 pixels.
  EXPECT_EQ(TBytes(two.Pixels.begin(), two.Pixels.begin() + 10),
            TBytes(s.Pixels.begin(), s.Pixels.begin() + 10));
  // The remaining two rows, 10 pixels, stay zero.
  EXPECT_EQ(TBytes(two.Pixels.begin() + 10, two.Pixels.end()), TBytes(10, 0));

  // Data ending inside a row: that row is not complete either.
  EXPECT_EQ(Decode(withData(Compress(TBytes(filtered.begin(), filtered.begin() + 14)))).Pixels, two.Pixels);

  // More data than the image: the picture is read, the surplus is never written.
  TBytes longer = filtered;
  // 600 bytes beyond the 24 the image needs.
  longer.insert(longer.end(), 600, 0x11);
  EXPECT_EQ(Decode(withData(Compress(longer))).Pixels, s.Pixels);

  // A damaged deflate stream.
  TBytes damaged = Compress(filtered);
  // Byte 2 is the first deflate byte after the zlib header; 0xFF sets block type 3, which deflate
  // reserves, so the stream cannot be inflated.
  damaged[2] = 0xFF;
  EXPECT_EQ(ErrorOf(withData(damaged)), "Invalid PNG Image");
}
