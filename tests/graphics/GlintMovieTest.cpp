// Movies written by FFmpeg's encoders, played by the display on the headless clock.

#include "graphics/GlintMovie.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "graphics/GlintDraw.h"
#include "graphics/MovieWriter.h"
#include "platform/headless/HeadlessPlatform.h"

using namespace fixtures;
namespace fs = std::filesystem;

namespace {

// Records what a movie hands to the audio front end.
struct TSoundProbe : IMovieSound {
  int Rate = 44100;
  int Opens = 0, Closes = 0;
  std::vector<int16_t> Samples;
  int Open() override {
    ++Opens;
    return Rate;
  }
  void Push(const int16_t* stereo, size_t frames) override {
    Samples.insert(Samples.end(), stereo, stereo + 2 * frames);
  }
  void Close() override { ++Closes; }
};

// Red for the first half second, blue for the second, at 10 pictures a second.
TRgb8 RedThenBlue(int frame) {
  return frame < 5 ? TRgb8{220, 30, 30} : TRgb8{30, 30, 220};
}

int Red(uint16_t c) {
  return (c >> 11) * 255 / 31;
}
int Blue(uint16_t c) {
  return (c & 31) * 255 / 31;
}

class GlintMovie : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("tassel_movie_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
  std::string Movie(const std::string& name, TMovieRecipe recipe = {}) {
    recipe.Path = (Dir / name).string();
    recipe.Colour = RedThenBlue;
    EXPECT_TRUE(WriteMovie(recipe)) << name;
    return recipe.Path;
  }
  fs::path Dir;
};

// What the screen showed at the middle of the movie's rectangle, sampled on every
// round of the display's wait, by the virtual time.
struct TPlayback {
  std::vector<std::pair<uint64_t, uint16_t>> Centre;
  uint64_t Start = 0, End = 0;
  uint16_t At(uint64_t ms) const {
    uint16_t seen = 0;
    for (const auto& [time, colour] : Centre)
      if (time - Start <= ms) seen = colour;
    return seen;
  }
};

TPlayback Play(Platform::THeadlessPlatform& platform, TGlintDraw& display, const std::string& file,
               const TRect& rect) {
  TPlayback playback;
  display.OnWaitTick = [&] {
    playback.Centre.emplace_back(
        platform.Milliseconds(),
        display.Board().Pixel(rect.Left + rect.Width() / 2, rect.Top + rect.Height() / 2));
  };
  playback.Start = platform.Milliseconds();
  display.PlayMovie(file, rect.Left, rect.Top, rect.Width(), rect.Height());
  playback.End = platform.Milliseconds();
  display.OnWaitTick = nullptr;
  return playback;
}

}  // namespace

TEST_F(GlintMovie, PlaysIntoItsRectangleOnTheDisplaysClockWithItsSound) {
  const std::string file = Movie("intro.avi");
  Platform::THeadlessPlatform platform;
  TGlintDraw display(platform);
  display.SetFrameRate(60);
  display.Initialize();
  TSoundProbe sound;
  display.MovieSound = &sound;
  display.Board().FillRect(Bounds(0, 0, 320, 240), 0, 255, 0);
  const TRect rect = Bounds(100, 60, 128, 96);  // the 64 x 48 movie doubled

  const TPlayback playback = Play(platform, display, file, rect);
  EXPECT_GE(playback.End - playback.Start, 1000u);
  EXPECT_LT(playback.End - playback.Start, 1100u);
  EXPECT_GT(Red(playback.At(200)), 180);
  EXPECT_LT(Blue(playback.At(200)), 70);
  EXPECT_GT(Blue(playback.At(800)), 180);
  EXPECT_LT(Red(playback.At(800)), 70);
  // The last picture stays; outside the rectangle nothing was touched.
  TGlintBoard& board = display.Board();
  EXPECT_GT(Blue(board.Pixel(rect.Left, rect.Top)), 150);
  EXPECT_GT(Blue(board.Pixel(rect.Right - 1, rect.Bottom - 1)), 150);
  EXPECT_EQ(board.Pixel(rect.Left - 1, rect.Top), Rgb565(0, 63, 0));
  EXPECT_EQ(board.Pixel(rect.Right, rect.Bottom - 1), Rgb565(0, 63, 0));
  EXPECT_EQ(display.MovieRect(), TRect{});

  // A second of a 440 Hz tone at half of full scale, handed on in order.
  EXPECT_EQ(sound.Opens, 1);
  EXPECT_EQ(sound.Closes, 1);
  const size_t frames = sound.Samples.size() / 2;
  EXPECT_NEAR(double(frames), 44100.0, 44100.0 * 0.05);
  double sum = 0;
  for (size_t i = 4410; i < 39690; ++i) sum += double(sound.Samples[2 * i]) * sound.Samples[2 * i];
  EXPECT_NEAR(std::sqrt(sum / (39690 - 4410)), 32767 * 0.5 / std::sqrt(2.0), 1500);
}

// Every container and coding the games ship movies in.
TEST_F(GlintMovie, EveryKindOfMovieFile) {
  struct TCase {
    const char* Name;
    AVCodecID Video, Audio;
  } cases[] = {{"a.avi", AV_CODEC_ID_MPEG4, AV_CODEC_ID_MP2},
               {"b.mpg", AV_CODEC_ID_MPEG1VIDEO, AV_CODEC_ID_MP2},
               {"c.wmv", AV_CODEC_ID_WMV2, AV_CODEC_ID_WMAV2},
               {"d.mp4", AV_CODEC_ID_MPEG4, AV_CODEC_ID_AAC},
               {"e.ogv", AV_CODEC_ID_THEORA, AV_CODEC_ID_VORBIS}};
  for (const TCase& c : cases) {
    TMovieRecipe recipe;
    recipe.VideoCodec = c.Video;
    recipe.AudioCodec = c.Audio;
    recipe.Path = (Dir / c.Name).string();
    recipe.Colour = RedThenBlue;
    if (c.Video == AV_CODEC_ID_MPEG1VIDEO)
      recipe.Fps = 25, recipe.Frames = 25;  // MPEG-1 knows no 10 a second
    if (!WriteMovie(recipe)) {
      ADD_FAILURE() << c.Name << ": FFmpeg cannot write it here";
      continue;
    }
    Platform::THeadlessPlatform platform;
    TGlintDraw display(platform);
    display.SetFrameRate(60);
    display.Initialize();
    TSoundProbe sound;
    display.MovieSound = &sound;
    const TPlayback playback = Play(platform, display, recipe.Path, Bounds(0, 0, 320, 240));
    EXPECT_GT(Red(playback.At(200)), 180) << c.Name;
    EXPECT_GT(Blue(playback.At(900)), 180) << c.Name;
    EXPECT_NEAR(double(sound.Samples.size() / 2), 44100.0, 44100.0 * 0.1) << c.Name;
  }
}

TEST_F(GlintMovie, ARunRepeatsExactly) {
  const std::string file = Movie("intro.mpg", [] {
    TMovieRecipe recipe;
    recipe.VideoCodec = AV_CODEC_ID_MPEG1VIDEO;
    recipe.Fps = 25;
    recipe.Frames = 25;
    return recipe;
  }());
  std::vector<std::pair<uint64_t, uint16_t>> first;
  std::vector<int16_t> firstSound;
  for (int run = 0; run < 2; ++run) {
    Platform::THeadlessPlatform platform;
    TGlintDraw display(platform);
    display.SetFrameRate(60);
    display.Initialize();
    TSoundProbe sound;
    display.MovieSound = &sound;
    const TPlayback playback = Play(platform, display, file, Bounds(10, 10, 200, 150));
    if (run == 0) {
      first = playback.Centre;
      firstSound = sound.Samples;
    } else {
      EXPECT_EQ(playback.Centre, first);
      EXPECT_EQ(sound.Samples, firstSound);
    }
  }
}

TEST_F(GlintMovie, F12AndCloseRequestsEndTheMovieAndUnreadableFilesRaise) {
  const std::string file = Movie("intro.avi");
  Platform::THeadlessPlatform platform;
  TGlintDraw display(platform);
  display.SetFrameRate(60);
  display.Initialize();
  TSoundProbe sound;
  display.MovieSound = &sound;
  // F12 is the restart signal: it ends the movie and leaves the frame loop quietly.
  platform.SetScript(Platform::ParseInputScript("18 tap F12\n"));
  display.OnMain = [&] { display.PlayMovie(file, 0, 0, 0, 0); };
  display.Idle();
  EXPECT_LT(platform.Milliseconds(), 500u);
  EXPECT_EQ(sound.Closes, 1);
  EXPECT_EQ(display.MovieRect(), TRect{});
  // A close request ends it too, and the program.
  platform.SetScript(Platform::ParseInputScript("60 quit\n"));
  EXPECT_THROW(display.Idle(), EGlintDrawAbort);
  EXPECT_EQ(sound.Closes, 2);

  // A file FFmpeg cannot read is an error naming it; nothing is left playing.
  const std::string junk = (Dir / "junk.avi").string();
  std::ofstream(junk) << "RIFF....AVI not really a movie";
  try {
    display.PlayMovie(junk, 0, 0, 320, 240);
    ADD_FAILURE() << "a damaged movie played";
  } catch (const EGameError& error) {
    EXPECT_NE(std::string(error.what()).find("junk.avi"), std::string::npos) << error.what();
  }
  EXPECT_EQ(sound.Closes, 3);
  EXPECT_THROW(display.PlayMovie((Dir / "missing.avi").string(), 0, 0, 320, 240), EGameError);
  // Without a sound device the movie plays silently.
  display.MovieSound = nullptr;
  platform.SetScript({});
  EXPECT_NO_THROW(display.PlayMovie(file, 0, 0, 32, 24));
}

// A picture stored an hour after the one before (a damaged file; Matroska keeps the time) is shown as the
// next picture: the movie does not keep the game waiting.
TEST_F(GlintMovie, ATimeFarAheadDoesNotStallTheGame) {
  TMovieRecipe recipe;
  recipe.VideoCodec = AV_CODEC_ID_MPEG4;
  recipe.Sound = false;
  recipe.Pts = [](int frame) { return frame < 9 ? int64_t(frame) : int64_t(36000); };
  const std::string file = Movie("stall.mkv", recipe);
  Platform::THeadlessPlatform platform;
  TGlintDraw display(platform);
  display.SetFrameRate(60);
  display.Initialize();
  const TPlayback playback = Play(platform, display, file, Bounds(0, 0, 320, 240));
  EXPECT_GE(playback.End - playback.Start, 900u);
  EXPECT_LT(playback.End - playback.Start, 1100u);
  EXPECT_GT(Blue(playback.At(950)), 180);
}

// The movie fuzzer starts from these files in fuzz/seeds/movie/. They are made here;
// TASSEL_WRITE_SEEDS=1 ./test_graphics --gtest_filter='GlintMovieSeeds.*' writes them again.
TEST(GlintMovieSeeds, EverySeedIsThereAndPlays) {
  const bool write = std::getenv("TASSEL_WRITE_SEEDS") != nullptr;
  struct TSeed {
    const char* Name;
    AVCodecID Video, Audio;
  } seeds[] = {{"tiny.avi", AV_CODEC_ID_MPEG4, AV_CODEC_ID_MP2},
               {"tiny.mpg", AV_CODEC_ID_MPEG1VIDEO, AV_CODEC_ID_MP2}};
  for (const TSeed& seed : seeds) {
    const fs::path path = fs::path(TASSEL_SOURCE_DIR) / "fuzz" / "seeds" / "movie" / seed.Name;
    if (write) {
      TMovieRecipe recipe;
      recipe.Path = path.string();
      recipe.Width = recipe.Height = 16;
      recipe.Fps = 25;
      recipe.Frames = 3;
      recipe.VideoCodec = seed.Video;
      recipe.AudioCodec = seed.Audio;
      recipe.SampleRate = 22050;
      recipe.Colour = [](int frame) { return TRgb8{uint8_t(frame * 80), 100, 200}; };
      fs::create_directories(path.parent_path());
      ASSERT_TRUE(WriteMovie(recipe)) << path;
    }
    TGlintMovie movie(path.string(), 22050);
    movie.Advance(1000);
    EXPECT_TRUE(movie.HasPicture()) << path;
    EXPECT_TRUE(movie.Finished(1000)) << path;
  }
}
