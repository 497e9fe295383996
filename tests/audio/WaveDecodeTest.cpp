// Decoding wave files: the encodings old games use, and files that are not waves.

#include <gtest/gtest.h>

#include <cmath>

#include "audio/AudioFixtures.h"
#include "audio/MP3Player.h"
#include "audio/WavePlayer.h"

using namespace AudioTest;

namespace {

// Each test gets a folder named after itself, created in SetUp and removed with its contents in
// TearDown, so files from one test never reach another.
class WaveDecodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = TempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }
  std::filesystem::path Folder;
};

// RMS of one channel of interleaved samples, where frame i of channel c sits at i × Channels + c;
// no frames gives 0 instead of a division by zero.
double SampleRms(const TWaveData& wave, int channel) {
  double sum = 0;
  const size_t frames = wave.Frames();
  for (size_t i = 0; i < frames; ++i)
    sum += double(wave.Samples[i * wave.Channels + channel]) * wave.Samples[i * wave.Channels + channel];
  return frames ? std::sqrt(sum / frames) : 0;
}

// Writes a little-endian 32-bit value over four existing bytes; nothing is appended, so the vector
// must already reach at + 4.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

TEST_F(WaveDecodeTest, DecodesTheEncodingsOldGamesUse) {
  struct TCase {
    const char* Name;
    int Format;
    int Rate;
    int Channels;
    double Tolerance;  // of the level, relative
  };
  const TCase cases[] = {
      {"PCM 16-bit mono", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 0.01},
      {"PCM 8-bit stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 11025, 2, 0.02},
      {"PCM 24-bit stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 44100, 2, 0.01},
      {"float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1, 0.01},
      {"IMA ADPCM", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 22050, 1, 0.05},
      {"Microsoft ADPCM", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 22050, 2, 0.05},
      {"GSM 6.10", SF_FORMAT_WAV | SF_FORMAT_GSM610, 8000, 1, 0.2},
      {"mu-law", SF_FORMAT_WAV | SF_FORMAT_ULAW, 8000, 1, 0.03},
      {"A-law", SF_FORMAT_WAV | SF_FORMAT_ALAW, 8000, 1, 0.03},
  };
  // A sine's RMS is its peak over the square root of 2; at half of the 16-bit full scale 32768
  // that is about 11585.
  const double expected = 0.5 / std::sqrt(2.0) * 32768;
  for (const TCase& c : cases) {
    // One path serves every case; each WriteTone overwrites the file of the previous case.
    const std::string path = (Folder / "tone.wav").string();
    ASSERT_TRUE(WriteTone(path, c.Format, c.Rate, c.Channels, 0.5, 440, 0.5)) << c.Name;
    const auto wave = LoadWaveFile(path);
    EXPECT_EQ(wave->SampleRate, c.Rate) << c.Name;
    EXPECT_EQ(wave->Channels, c.Channels) << c.Name;
    // Block codecs may pad the last block.
    EXPECT_NEAR(double(wave->Frames()), c.Rate * 0.5, 2100) << c.Name;
    for (int channel = 0; channel < c.Channels; ++channel)
      EXPECT_NEAR(SampleRms(*wave, channel), expected, expected * c.Tolerance) << c.Name;
  }
}

TEST_F(WaveDecodeTest, DecodesMpegAudioInsideAWaveFile) {
  const std::string mp3 = (Folder / "tone.mp3").string();
  ASSERT_TRUE(WriteTone(mp3, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 22050, 1, 0.5, 440, 0.5));
  const std::vector<uint8_t> payload = ReadBytes(mp3);
  // A wave file with the MPEG Layer-3 format tag around the MP3 frames.
  std::vector<uint8_t> wave = ConstantWave(22050, 1, 0, 0);
  wave[20] = 0x55;
  Put32(wave, 40, static_cast<uint32_t>(payload.size()));
  wave.insert(wave.end(), payload.begin(), payload.end());
  // The RIFF size counts everything after its own eight bytes, so it is rewritten once the payload
  // is appended.
  Put32(wave, 4, static_cast<uint32_t>(wave.size() - 8));
  const auto decoded = DecodeWave(wave.data(), wave.size());
  EXPECT_EQ(decoded->SampleRate, 22050);
  // Comes back as two channels although the tone was written mono.
  EXPECT_EQ(decoded->Channels, 2);
  EXPECT_NEAR(double(decoded->Frames()), 11025, 2500);
  EXPECT_NEAR(SampleRms(*decoded, 0), 0.5 / std::sqrt(2.0) * 32768, 2000);
}

TEST_F(WaveDecodeTest, RefusesWhatIsNotAWaveFile) {
  const std::vector<uint8_t> good = ConstantWave(22050, 1, 100, 1000);
  // Offsets in the 44-byte header: 0 RIFF, 8 WAVE, 12 format chunk id, 16 its size, 20 encoding,
  // 22 channels, 24 rate, 36 data chunk id, 40 data size.
  auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
    auto out = good;
    std::copy(bytes.begin(), bytes.end(), out.begin() + at);
    return out;
  };
  // cut(36) stops before the data chunk; cut(44) keeps the data chunk header with no samples.
  auto cut = [&](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + size); };
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
      {"empty", {}},
      {"not RIFF", patched(0, {'R', 'I', 'F', 'X'})},
      {"not WAVE", patched(8, {'A', 'V', 'I', ' '})},
      {"no format chunk", patched(12, {'f', 'a', 'c', 't'})},
      {"no data chunk", patched(36, {'l', 'i', 's', 't'})},
      {"format chunk too short", patched(16, {10, 0, 0, 0})},
      {"format chunk past the end", patched(16, {0xF0, 0xFF, 0xFF, 0x7F})},
      {"no channels", patched(22, {0, 0})},
      {"sample rate 0", patched(24, {0, 0, 0, 0})},
      {"header only", cut(36)},
      {"empty data", cut(44)},
      {"unknown encoding", patched(20, {0x34, 0x12})},
  };
  for (const auto& [name, bytes] : cases) {
    try {
      DecodeWave(bytes.data(), bytes.size());
      ADD_FAILURE() << name << " was accepted";
    } catch (const EInvalidWaveFile& error) {
      EXPECT_STREQ(error.what(), "Invalid wave file") << name;
    }
  }
}

TEST_F(WaveDecodeTest, FileCutShortPlaysWhatItHolds) {
  std::vector<uint8_t> wave = ConstantWave(22050, 2, 1000, 1234);
  // Two 16-bit channels take 4 bytes a frame, so 400 bytes are 100 of the 1000 frames; DataSize
  // reports the 3600 bytes present, not the 4000 the header claims.
  wave.resize(wave.size() - 400);  // 100 frames missing, sizes unchanged
  const TRiffWaveInfo info = ParseRiffWave(wave.data(), wave.size());
  EXPECT_EQ(info.DataOffset, 44u);
  EXPECT_EQ(info.DataSize, 3600u);
  const auto decoded = DecodeWave(wave.data(), wave.size());
  EXPECT_EQ(decoded->Frames(), 900u);
  EXPECT_EQ(decoded->Samples.back(), 1234);
}

TEST_F(WaveDecodeTest, SkipsOtherChunksAndOddPadding) {
  std::vector<uint8_t> wave = ConstantWave(8000, 1, 10, -77);
  // An odd-sized chunk (padded to even) between format and data.
  const std::vector<uint8_t> extra = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  // The 3-byte LIST chunk plus its pad byte adds 12 bytes at offset 36, moving the data from 44 to
  // 56, and the RIFF size is updated to match.
  wave.insert(wave.begin() + 36, extra.begin(), extra.end());
  Put32(wave, 4, static_cast<uint32_t>(wave.size() - 8));
  const TRiffWaveInfo info = ParseRiffWave(wave.data(), wave.size());
  EXPECT_EQ(info.FormatTag, 1);
  EXPECT_EQ(info.Channels, 1);
  EXPECT_EQ(info.SampleRate, 8000u);
  EXPECT_EQ(info.BitsPerSample, 16);
  EXPECT_EQ(info.DataOffset, 56u);
  const auto decoded = DecodeWave(wave.data(), wave.size());
  ASSERT_EQ(decoded->Frames(), 10u);
  EXPECT_EQ(decoded->Samples[9], -77);
}

TEST_F(WaveDecodeTest, WrittenWaveReadsBack) {
  std::vector<int16_t> frames;
  for (int i = 0; i < 300; ++i) {
    frames.push_back(static_cast<int16_t>(i * 100 - 15000));
    frames.push_back(static_cast<int16_t>(-i));
  }
  const std::string path = (Folder / "out.wav").string();
  // 300 stereo frames at 32000 Hz must read back sample for sample; writing into a missing folder
  // returns false.
  ASSERT_TRUE(WriteWaveFile(path, frames.data(), 300, 32000));
  const auto wave = LoadWaveFile(path);
  EXPECT_EQ(wave->SampleRate, 32000);
  EXPECT_EQ(wave->Channels, 2);
  EXPECT_EQ(wave->Samples, frames);
  EXPECT_FALSE(WriteWaveFile((Folder / "no-such-folder" / "out.wav").string(), frames.data(), 300, 32000));
}
