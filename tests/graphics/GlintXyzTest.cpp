/*
 * Tests TGlintXyz's writer and reader for the XYZ format. As XyzFile builds it, a file is the four
 * bytes XYZ1, then the width and height as little-endian 16-bit values, then a zlib stream. The
 * stream holds the 768-byte RGB palette followed by width x height index bytes. The tests cover
 * round trips, a stream shorter than the picture, and the exact error class and message for bad
 * headers, sizes and streams.
 */
#include "graphics/GlintXyz.h"

#include <gtest/gtest.h>

#include "base/Errors.h"
#include "graphics/ImageFixtures.h"

using namespace fixtures;

namespace {

TGlintBitmap MakeIndexed(int width, int height, uint32_t seed) {
  TGlintBitmap b;
  b.SetFormat(width, height, 8);
  b.Pixels = Pattern(size_t(width) * height, seed);
  TBytes colours = Pattern(1024, seed + 1);
  // Of every four pattern bytes, only the first three become red, green and blue; Flags stays 0,
  // matching what the reader gives back.
  for (int i = 0; i < 256; ++i) b.Palette[i] = {colours[i * 4], colours[i * 4 + 1], colours[i * 4 + 2], 0};
  return b;
}

TBytes XyzFile(int width, int height, const TBytes& stream) {
  // The header is 8 bytes, so the zlib stream starts at byte 8.
  TBytes out = {'X', 'Y', 'Z', '1'};
  PutLe16(out, uint32_t(width));
  PutLe16(out, uint32_t(height));
  out.insert(out.end(), stream.begin(), stream.end());
  return out;
}

}  // namespace

TEST(GlintXyz, WriterAndReaderRoundTrip) {
  for (auto [w, h] : {std::pair{1, 1}, {17, 3}, {320, 240}}) {
    TGlintBitmap source = MakeIndexed(w, h, uint32_t(w * 31 + h));
    source.Palette[5].Flags = 9;  // flags are not stored
    TBytes file = TGlintXyz::SaveToBuffer(source);
    ASSERT_TRUE(TGlintXyz::HasSignature(file.data(), file.size()));
    TGlintBitmap back;
    TGlintXyz::LoadFromMemory(back, file.data(), file.size());
    EXPECT_EQ(back.Width, w);
    EXPECT_EQ(back.Height, h);
    EXPECT_EQ(back.BitsPerPixel, 8);
    EXPECT_EQ(back.Pixels, source.Pixels);
    // The reader returns Flags as 0, so the source is reset to that before the palettes are
    // compared.
    source.Palette[5].Flags = 0;
    EXPECT_EQ(back.Palette, source.Palette);
  }
}

TEST(GlintXyz, ShortStreamLeavesTheRestZero) {
  TBytes raw = Pattern(768 + 10, 3);  // palette and 10 of the 4 x 4 pixels
  TGlintBitmap b;
  TBytes file = XyzFile(4, 4, Compress(raw));
  TGlintXyz::LoadFromMemory(b, file.data(), file.size());
  // The first 768 raw bytes are the palette, so the 10 pixels are raw[768..777] and the other 6 of
  // the 16 stay zero.
  EXPECT_EQ(TBytes(b.Pixels.begin(), b.Pixels.begin() + 10), TBytes(raw.begin() + 768, raw.end()));
  EXPECT_EQ(TBytes(b.Pixels.begin() + 10, b.Pixels.end()), TBytes(6, 0));
  EXPECT_EQ(b.Palette[255], (TGlintPaletteEntry{raw[765], raw[766], raw[767], 0}));
}

TEST(GlintXyz, Errors) {
  TBytes good = TGlintXyz::SaveToBuffer(MakeIndexed(8, 8, 5));
  TBytes badSignature = good;
  badSignature[3] = '2';
  // Dropping 9 bytes removes the stream's 4-byte Adler-32 trailer and 5 bytes of compressed data.
  TBytes truncated(good.begin(), good.end() - 9);
  TBytes damaged = good;
  damaged[8] = 0x00;  // zlib header
  struct TCase {
    const char* Name;
    TBytes File;
    std::string Message;
    bool InvalidGraphic;
  } cases[] = {
      {"bad signature", badSignature, "Invalid XYZ Image", true},
      {"header cut", TBytes(good.begin(), good.begin() + 6), "Invalid XYZ Image", true},
      // 768 + 65535 x 65535 does not fit 32 bits; far above the size cap anyway.
      {"65535 x 65535", XyzFile(65535, 65535, Compress({1, 2, 3})), "Invalid XYZ Image", true},
      // 16 MB of pixels from a stream of a dozen bytes.
      {"far more pixels than data", XyzFile(4096, 4096, Compress({1, 2, 3})), "Invalid XYZ Image", true},
      {"truncated stream", truncated, "Zlib Error", false},
      {"damaged stream", damaged, "Zlib Error", false},
      {"more data than the image", XyzFile(2, 2, Compress(TBytes(768 + 5, 1))), "Zlib Error", false},
  };
  // EInvalidGraphic is caught first, so a case reaches the second handler only when the thrown
  // error is not an EInvalidGraphic; what() must equal Message exactly.
  for (const TCase& c : cases) {
    TGlintBitmap b;
    try {
      TGlintXyz::LoadFromMemory(b, c.File.data(), c.File.size());
      ADD_FAILURE() << c.Name << ": loaded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_TRUE(c.InvalidGraphic) << c.Name;
      EXPECT_EQ(e.what(), c.Message) << c.Name;
    } catch (const EGameError& e) {
      EXPECT_FALSE(c.InvalidGraphic) << c.Name;
      EXPECT_EQ(e.what(), c.Message) << c.Name;
    }
  }
}

TEST(GlintXyz, WriterRefusesWhatTheFormatCannotHold) {
  TGlintBitmap trueColour;
  trueColour.SetFormat(2, 2, 24);
  EXPECT_THROW(TGlintXyz::SaveToBuffer(trueColour), EInvalidGraphic);
  TGlintBitmap wide;
  // 70000 does not fit the 16-bit width field, whose largest value is 65535.
  wide.SetFormat(70000, 1, 8);
  EXPECT_THROW(TGlintXyz::SaveToBuffer(wide), EInvalidGraphic);
}
