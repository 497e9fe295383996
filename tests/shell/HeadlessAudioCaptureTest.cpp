// What a headless run captures of its sound, and the WAVE file it writes from it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/headless/HeadlessPlatform.h"

namespace {

// Reads a little-endian 32-bit value at byte offset at; the top byte is cast first so that
// shifting a byte above 127 by 24 cannot overflow an int.
uint32_t U32(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

struct TCaptureCase {
  uint64_t Limit;           // frames; 0 = the default
  uint64_t ExpectedFrames;  // after 100 ms at 8000 Hz (800 frames)
  bool ExpectedFull;
};

}  // namespace

TEST(HeadlessAudioCapture, StopsAtItsLimitAndWritesConsistentSizes) {
  // Each 100 ms sleep at 8000 Hz yields 800 frames. A limit of exactly 800 keeps them all without
  // reporting full, while 300 or 1 stops early and reports full.
  const TCaptureCase cases[] = {{0, 800, false}, {800, 800, false}, {300, 300, true}, {1, 1, true}};
  for (const TCaptureCase& c : cases) {
    SCOPED_TRACE("limit " + std::to_string(c.Limit));
    Platform::THeadlessPlatform platform;
    if (c.Limit)
      platform.CaptureAudio(true, c.Limit);
    else
      platform.CaptureAudio(true);
    int16_t next = 0;
    // Fills interleaved stereo: left counts up from 0 and right is its negation, so the last kept
    // sample is -(frames - 1).
    ASSERT_TRUE(platform.OpenAudio(8000, [&](int16_t* frames, int count) {
      for (int i = 0; i < count; ++i) {
        frames[2 * i] = next;
        frames[2 * i + 1] = static_cast<int16_t>(-next);
        ++next;
      }
    }));
    platform.Sleep(100);
    ASSERT_EQ(platform.RenderedAudio().size(), 2 * c.ExpectedFrames);
    EXPECT_EQ(platform.AudioCaptureFull(), c.ExpectedFull);
    // The first frames are kept, in order.
    EXPECT_EQ(platform.RenderedAudio()[0], 0);
    EXPECT_EQ(platform.RenderedAudio()[2 * c.ExpectedFrames - 1], -static_cast<int>(c.ExpectedFrames - 1));

    const auto file =
        std::filesystem::temp_directory_path() / ("tassel_capture_" + std::to_string(getpid()) + ".wav");
    ASSERT_TRUE(platform.WriteAudioWave(file.string()));
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::filesystem::remove(file);
    // Two 16-bit channels make 4 bytes per frame. The header takes 44 bytes, offset 4 holds the
    // file size minus 8, 24 the sample rate and 40 the data size.
    const uint32_t dataBytes = static_cast<uint32_t>(4 * c.ExpectedFrames);
    ASSERT_EQ(bytes.size(), 44 + dataBytes);
    EXPECT_EQ(U32(bytes, 4), 36 + dataBytes);
    EXPECT_EQ(U32(bytes, 24), 8000u);
    EXPECT_EQ(U32(bytes, 40), dataBytes);
  }
}
