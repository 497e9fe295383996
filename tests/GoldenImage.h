#pragma once
// Golden pictures, the one way for every test: a board is compared pixel for pixel with
// a PNG file kept in the source tree as tests/<subsystem>/golden/<name>.png.
//   TASSEL_UPDATE_GOLDEN=1   writes the golden files anew instead of comparing (look at
//                            every one before committing it)
//   build/golden-out/        where a picture that differs from its golden is written,
//                            under the same relative name, for a look
// The files are written by the program's own screenshot writer (8-bit RGB, unfiltered
// rows); the reader below takes only that form.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/BoardPng.h"
#include "graphics/GlintSheet.h"

// Reads a PNG as the screenshot writer makes it into a board; false for anything else.
inline bool ReadGoldenPng(const std::filesystem::path& fileName, TGlintBoard& board) {
  std::ifstream in(fileName, std::ios::binary);
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.size() < 8) return false;
  auto u32 = [&](size_t at) {
    return uint32_t{data[at]} << 24 | uint32_t{data[at + 1]} << 16 | uint32_t{data[at + 2]} << 8 |
           data[at + 3];
  };
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> packed;
  for (size_t at = 8; at + 12 <= data.size();) {
    const uint32_t length = u32(at);
    if (length > data.size() - at - 12) return false;
    const std::string type(data.begin() + static_cast<long>(at) + 4,
                           data.begin() + static_cast<long>(at) + 8);
    const uint8_t* body = data.data() + at + 8;
    if (type == "IHDR") {
      if (length < 13 || body[8] != 8 || body[9] != 2 || body[12] != 0) return false;
      width = u32(at + 8);
      height = u32(at + 12);
      if (width == 0 || height == 0 || width > 4096 || height > 4096) return false;
    } else if (type == "IDAT") {
      packed.insert(packed.end(), body, body + length);
    }
    at += 12 + length;
  }
  if (width == 0) return false;
  uLongf rawSize = static_cast<uLongf>(height) * (1 + 3 * width);
  std::vector<uint8_t> raw(rawSize);
  if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
      rawSize != raw.size())
    return false;
  board.SetSize(static_cast<int>(width), static_cast<int>(height));
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = raw.data() + static_cast<size_t>(y) * (1 + 3 * width);
    if (row[0] != 0) return false;
    for (uint32_t x = 0; x < width; ++x)
      board.Pixel(static_cast<int>(x), static_cast<int>(y)) =
          Rgb565(row[1 + 3 * x] >> 3, row[2 + 3 * x] >> 2, row[3 + 3 * x] >> 3);
  }
  return true;
}

// A contact sheet: rows of 320 x 240 frames side by side.
inline TGlintBoard ContactSheet(const std::vector<std::vector<const std::vector<uint16_t>*>>& rows) {
  size_t columns = 0;
  for (const auto& row : rows) columns = std::max(columns, row.size());
  TGlintBoard sheet(static_cast<int>(columns) * 320, static_cast<int>(rows.size()) * 240);
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const std::vector<uint16_t>& frame = *rows[r][c];
      for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
          sheet.Pixel(static_cast<int>(c) * 320 + x, static_cast<int>(r) * 240 + y) = frame[y * 320 + x];
    }
  }
  return sheet;
}

// Compares the board with tests/<relative> (e.g. "scenes/golden/item_list.png"), or
// writes that file when TASSEL_UPDATE_GOLDEN is 1.
inline void ExpectMatchesGolden(const TGlintBoard& actual, const std::string& relative) {
  namespace fs = std::filesystem;
  const fs::path golden = fs::path(TASSEL_SOURCE_DIR) / "tests" / relative;
  const char* update = std::getenv("TASSEL_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    fs::create_directories(golden.parent_path());
    ASSERT_TRUE(WriteBoardPng(actual, golden.string())) << golden;
    return;
  }
  TGlintBoard expected;
  ASSERT_TRUE(ReadGoldenPng(golden, expected)) << "missing or unreadable golden " << golden;
  int differing = 0, firstX = -1, firstY = -1;
  const bool sameSize = expected.Width() == actual.Width() && expected.Height() == actual.Height();
  if (sameSize) {
    for (int y = 0; y < actual.Height(); ++y)
      for (int x = 0; x < actual.Width(); ++x)
        if (expected.Pixel(x, y) != actual.Pixel(x, y) && !differing++) firstX = x, firstY = y;
  }
  if (sameSize && differing == 0) return;
  const fs::path out = fs::path(TASSEL_BINARY_DIR) / "golden-out" / relative;
  fs::create_directories(out.parent_path());
  WriteBoardPng(actual, out.string());
  if (!sameSize)
    ADD_FAILURE() << relative << " is " << actual.Width() << " x " << actual.Height() << ", its golden "
                  << expected.Width() << " x " << expected.Height() << "; actual written to " << out;
  else
    ADD_FAILURE() << relative << ": " << differing << " pixels differ, the first at (" << firstX << ", "
                  << firstY << "); actual written to " << out;
}
