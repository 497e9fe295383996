/*
 * Loads golden screenshots and compares presented frames against them pixel for pixel.
 * ReadScreenshotPng walks the PNG chunks, takes the size from IHDR, joins every IDAT body,
 * inflates the result with zlib and converts each RGB pixel to RGB565. ContactSheet tiles 320 x
 * 240 frames into one board. ExpectMatchesGolden either writes that board as the new golden, or
 * reads the golden back and compares it, writing the actual picture under the build directory on a
 * mismatch.
 */
#pragma once
// Golden screenshots: contact sheets of presented frames, compared pixel for pixel
// with PNG files under tests/scenes/golden/. TASSEL_UPDATE_GOLDEN=1 writes them anew
// (look at every one before committing it); a mismatch writes the actual picture
// next to the build for inspection.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/BoardPng.h"
#include "graphics/GlintSheet.h"

// Reads an 8-bit RGB PNG without filters (as the screenshot writer makes them) into a
// board; false for anything else.
inline bool ReadScreenshotPng(const std::string& fileName, TGlintBoard& board) {
  std::ifstream in(fileName, std::ios::binary);
  // A missing or unreadable file gives an empty vector, which the size check below turns into
  // false.
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.size() < 8) return false;
  // Big-endian read: bytes 00 00 01 40 give 320.
  auto u32 = [&](size_t at) {
    return uint32_t{data[at]} << 24 | uint32_t{data[at + 1]} << 16 | uint32_t{data[at + 2]} << 8 |
           data[at + 3];
  };
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> packed;
  // Starts past the 8-byte signature. Each chunk costs 12 bytes beyond its body: length, type and
  // a trailing CRC.
  for (size_t at = 8; at + 12 <= data.size();) {
    uint32_t length = u32(at);
    // Written as a subtraction so a huge length cannot overflow; the loop condition already keeps
    // at + 12 within the data.
    if (length > data.size() - at - 12) return false;
    std::string type(data.begin() + at + 4, data.begin() + at + 8);
    const uint8_t* body = data.data() + at + 8;
    if (type == "IHDR") {
      // Bytes 8, 9 and 12 of the header are bit depth, colour type (2 is RGB) and interlace
      // method.
      if (length < 13 || body[8] != 8 || body[9] != 2 || body[12] != 0) return false;
      width = u32(at + 8);
      height = u32(at + 12);
      // The 4096 cap keeps the raw size below computable from these two values.
      if (width == 0 || height == 0 || width > 4096 || height > 4096) return false;
    } else if (type == "IDAT") {
      packed.insert(packed.end(), body, body + length);
    }
    at += 12 + length;
  }
  if (width == 0) return false;
  // One filter byte plus 3 bytes per pixel per row: 320 x 240 needs 240 * 961 = 230640 bytes.
  uLongf rawSize = static_cast<uLongf>(height) * (1 + 3 * width);
  std::vector<uint8_t> raw(rawSize);
  // The inflated data must fill the buffer exactly, so a short stream fails as well as a broken
  // one.
  if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
      rawSize != raw.size())
    return false;
  board.SetSize(static_cast<int>(width), static_cast<int>(height));
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = raw.data() + static_cast<size_t>(y) * (1 + 3 * width);
    // Only filter type 0 (none) is accepted on each row.
    if (row[0] != 0) return false;
    for (uint32_t x = 0; x < width; ++x)
      board.Pixel(x, y) = Rgb565(row[1 + 3 * x] >> 3, row[2 + 3 * x] >> 2, row[3 + 3 * x] >> 3);
  }
  return true;
}

// A contact sheet: rows of frames, each frame 320 x 240.
inline TGlintBoard ContactSheet(const std::vector<std::vector<const std::vector<uint16_t>*>>& rows) {
  // The widest row sets the sheet width; cells past the end of a shorter row are left as
  // constructed.
  size_t columns = 0;
  for (const auto& row : rows) columns = std::max(columns, row.size());
  TGlintBoard sheet(static_cast<int>(columns) * 320, static_cast<int>(rows.size()) * 240);
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      // Each pointer must point at a frame of at least 320 * 240 pixels.
      const std::vector<uint16_t>& frame = *rows[r][c];
      for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
          sheet.Pixel(static_cast<int>(c) * 320 + x, static_cast<int>(r) * 240 + y) = frame[y * 320 + x];
    }
  }
  return sheet;
}

inline void ExpectMatchesGolden(const TGlintBoard& actual, const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path golden = fs::path(TASSEL_SOURCE_DIR) / "tests/scenes/golden" / (name + ".png");
  const char* update = std::getenv("TASSEL_UPDATE_GOLDEN");
  // Only the exact value "1" switches to writing.
  if (update && std::string(update) == "1") {
    fs::create_directories(golden.parent_path());
    ASSERT_TRUE(WriteBoardPng(actual, golden.string())) << golden;
    return;
  }
  TGlintBoard expected;
  // The ASSERT returns from this function on failure, so no comparison runs without a golden.
  ASSERT_TRUE(ReadScreenshotPng(golden.string(), expected)) << "missing or unreadable golden " << golden;
  bool same = expected.Width() == actual.Width() && expected.Height() == actual.Height() &&
              expected.Data() == actual.Data();
  if (!same) {
    const fs::path out = fs::path(TASSEL_BINARY_DIR) / "scenes-actual" / (name + ".png");
    fs::create_directories(out.parent_path());
    WriteBoardPng(actual, out.string());
    ADD_FAILURE() << name << " differs from its golden picture; actual written to " << out;
  }
}
