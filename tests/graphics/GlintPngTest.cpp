#include "graphics/GlintPng.h"

#include <gtest/gtest.h>

#include "graphics/ImageFixtures.h"
#include "base/Errors.h"

using namespace fixtures;

namespace {

const auto Decode = DecodeWith<TGlintPng>;
const auto ErrorOf = DecodeErrorOf<TGlintPng>;

TPngSpec Indexed(uint32_t width, uint32_t height, uint32_t seed = 1) {
  TPngSpec s;
  s.Width = width;
  s.Height = height;
  s.Palette = Pattern(768, seed + 7);
  s.Pixels = Pattern(width * height, seed);
  return s;
}

TPngSpec TrueColour(uint32_t width, uint32_t height, uint32_t seed = 2) {
  TPngSpec s;
  s.Width = width;
  s.Height = height;
  s.ColourType = 2;
  s.Pixels = Pattern(width * height * 3, seed);
  return s;
}

TBytes Concat(std::initializer_list<TBytes> parts) {
  TBytes out;
  for (const TBytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace

TEST(GlintPng, IndexedRowsThroughEveryFilterType) {
  TPngSpec s = Indexed(13, 10);
  s.Filters = {0, 1, 2, 3, 4, 4, 3, 2, 1, 0};
  TGlintBitmap b = Decode(MakePng(s));
  ASSERT_EQ(b.Width, 13);
  ASSERT_EQ(b.Height, 10);
  EXPECT_EQ(b.BitsPerPixel, 8);
  EXPECT_EQ(b.Pixels, s.Pixels);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(b.Palette[i],
              (TGlintPaletteEntry{s.Palette[i * 3], s.Palette[i * 3 + 1], s.Palette[i * 3 + 2], 0}));
  }
}

TEST(GlintPng, TrueColourBecomesBgrThroughEveryFilterType) {
  TPngSpec s = TrueColour(7, 6);
  s.Filters = {4, 3, 2, 1, 0, 4};
  TGlintBitmap b = Decode(MakePng(s));
  ASSERT_EQ(b.BitsPerPixel, 24);
  ASSERT_EQ(b.Pixels.size(), s.Pixels.size());
  for (size_t i = 0; i < s.Pixels.size(); i += 3) {
    EXPECT_EQ(b.Pixels[i], s.Pixels[i + 2]);
    EXPECT_EQ(b.Pixels[i + 1], s.Pixels[i + 1]);
    EXPECT_EQ(b.Pixels[i + 2], s.Pixels[i]);
  }
}

TEST(GlintPng, IdatSplitAnywhereDecodesTheSame) {
  for (int colourType : {3, 2}) {
    TPngSpec s = colourType == 3 ? Indexed(21, 9) : TrueColour(21, 9);
    s.Filters = {1, 2, 3, 4};
    TGlintBitmap whole = Decode(MakePng(s));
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
TEST(GlintPng, OtherChunksMayStandBetweenIdatsOnlyAtARowBoundary) {
  TPngSpec s = Indexed(6, 4);
  s.Level = 0;
  TBytes packed = Compress(FilterRows(s.Pixels, 6, 1, {}), 0);
  TBytes head =
      Concat({PngSignatureBytes(), PngChunk("IHDR", IhdrData(6, 4, 8, 3)), PngChunk("PLTE", s.Palette)});
  auto withTextAt = [&](size_t cut) {
    return Concat({head, PngChunk("IDAT", TBytes(packed.begin(), packed.begin() + cut)),
                   PngChunk("tEXt", {'a', 0, 'b'}),
                   PngChunk("IDAT", TBytes(packed.begin() + cut, packed.end())), PngChunk("IEND", {})});
  };
  size_t rowBoundary = 2 + 5 + 2 * 7;
  EXPECT_EQ(Decode(withTextAt(rowBoundary)).Pixels, s.Pixels);
  EXPECT_EQ(ErrorOf(withTextAt(rowBoundary + 3)), "Invalid PNG Image");
}

TEST(GlintPng, ShortPaletteLeavesTheRestBlackAndAncillaryChunksAreSkipped) {
  TPngSpec s = Indexed(8, 2);
  s.Palette.resize(16 * 3);
  s.BeforeIdat =
      Concat({PngChunk("gAMA", {0, 1, 0x86, 0xA0}, /*goodCrc=*/false), PngChunk("tRNS", {0, 255})});
  TGlintBitmap b = Decode(MakePng(s));
  EXPECT_EQ(b.Palette[15], (TGlintPaletteEntry{s.Palette[45], s.Palette[46], s.Palette[47], 0}));
  for (int i = 16; i < 256; ++i) EXPECT_EQ(b.Palette[i], TGlintPaletteEntry{}) << i;
  EXPECT_EQ(b.Pixels, s.Pixels);
}

TEST(GlintPng, UnsupportedFormats) {
  struct TCase {
    int Depth, ColourType, Interlace;
  } cases[] = {{4, 3, 0}, {1, 3, 0}, {16, 3, 0}, {16, 2, 0}, {8, 0, 0},
               {8, 4, 0}, {8, 6, 0}, {8, 3, 1},  {8, 2, 1}};
  for (const TCase& c : cases) {
    TPngSpec s = Indexed(4, 4);
    s.Depth = c.Depth;
    s.ColourType = c.ColourType;
    s.Interlace = c.Interlace;
    EXPECT_EQ(ErrorOf(MakePng(s)), "Unsupported PNG Image")
        << "depth " << c.Depth << " colour type " << c.ColourType << " interlace " << c.Interlace;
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
  TBytes ihdr14 = IhdrData(4, 4, 8, 3);
  ihdr14.push_back(0);
  TBytes badSig = good;
  badSig[1] = 'Q';
  TBytes lengthPastEnd = good;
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
      {"width 2^31", Concat({sig, PngChunk("IHDR", IhdrData(0x80000000u, 1, 8, 2)), idat, iend})},
      {"PLTE of 771 bytes", Concat({sig, ihdr, PngChunk("PLTE", TBytes(771, 1)), idat, iend})},
      {"chunk length past the end", lengthPastEnd},
      {"IEND with data", Concat({sig, ihdr, plte, idat, PngChunk("IEND", {0})})},
      {"no IEND", Concat({sig, ihdr, plte, idat})},
      {"empty", {}},
  };
  for (const TCase& c : cases) EXPECT_EQ(ErrorOf(c.File), "Invalid PNG Image") << c.Name;
}

TEST(GlintPng, EveryTruncationIsAnErrorNeverACrash) {
  TPngSpec s = TrueColour(9, 5);
  s.Filters = {4};
  s.IdatPiece = 11;
  TBytes file = MakePng(s);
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
  EXPECT_EQ(TBytes(two.Pixels.begin(), two.Pixels.begin() + 10),
            TBytes(s.Pixels.begin(), s.Pixels.begin() + 10));
  EXPECT_EQ(TBytes(two.Pixels.begin() + 10, two.Pixels.end()), TBytes(10, 0));

  // Data ending inside a row can never complete it.
  EXPECT_EQ(ErrorOf(withData(Compress(TBytes(filtered.begin(), filtered.begin() + 14)))),
            "Invalid PNG Image");

  // More data than the image: the picture is read, the surplus is never written.
  TBytes longer = filtered;
  longer.insert(longer.end(), 600, 0x11);
  EXPECT_EQ(Decode(withData(Compress(longer))).Pixels, s.Pixels);

  // A damaged deflate stream.
  TBytes damaged = Compress(filtered);
  damaged[2] = 0xFF;
  EXPECT_EQ(ErrorOf(withData(damaged)), "Invalid PNG Image");
}
