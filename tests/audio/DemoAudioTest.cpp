// The demo game's music and sound effects as a player hears them: every song rendered
// offline through our sequencer and the synthesiser with the soundfont the player looks
// for first, every sound effect through the wave decoder. The figures (length, loop
// point, levels per second, silence at the start, clipping, DC offset, the last samples)
// are printed and held to bounds that a song or sound a player would notice as broken
// fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/AudioHarmony.h"
#include "audio/MidiPlay.h"
#include "audio/WavePlayer.h"

namespace fs = std::filesystem;

namespace {

constexpr int Rate = 44100;
constexpr double FullScale = 32768.0;

fs::path DemoFolder() {
  return fs::path(TASSEL_BINARY_DIR) / "games" / "demo";
}

std::vector<fs::path> FilesIn(const std::string& folder, const std::string& extension) {
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::directory_iterator it(DemoFolder() / folder, error), end; !error && it != end; it.increment(error))
    if (it->path().extension() == extension) files.push_back(it->path());
  std::sort(files.begin(), files.end());
  return files;
}

double Db(double level) {
  return level > 0 ? 20 * std::log10(level / FullScale) : -120.0;
}

// Peak and RMS of interleaved stereo frames [from, to), both sides together.
struct TSpan {
  double Peak = 0, Rms = 0;
  size_t FullScaleSamples = 0;
};
TSpan Measure(const std::vector<int16_t>& stereo, size_t from, size_t to) {
  TSpan span;
  to = std::min(to, stereo.size() / 2);
  if (to <= from) return span;
  double sum = 0;
  for (size_t i = 2 * from; i < 2 * to; ++i) {
    const double s = stereo[i];
    span.Peak = std::max(span.Peak, std::fabs(s));
    sum += s * s;
    if (stereo[i] >= 32767 || stereo[i] <= -32767) ++span.FullScaleSamples;
  }
  span.Rms = std::sqrt(sum / (2.0 * (to - from)));
  return span;
}

// Seconds from tick 0 to a tick, following the song's tempo events.
double SecondsAt(const TMidiSong& song, int64_t tick) {
  double seconds = 0;
  int64_t at = 0, tempo = 500000;
  for (const auto& event : song.Events) {
    if (event.Tick >= tick) break;
    if (event.Kind != TMidiEvent::TKind::Tempo) continue;
    seconds += double(event.Tick - at) * tempo / song.Division / 1e6;
    at = event.Tick;
    tempo = event.Tempo;
  }
  return seconds + double(tick - at) * tempo / song.Division / 1e6;
}

// The time signature's beats per bar (meta event 0x58), read from the file; 4 without one.
int BeatsPerBar(const std::vector<uint8_t>& file) {
  for (size_t i = 0; i + 4 < file.size(); ++i)
    if (file[i] == 0xFF && file[i + 1] == 0x58 && file[i + 2] == 4) return file[i + 3];
  return 4;
}

struct TSongFigures {
  std::string Name;
  bool Loops = false;
  double LoopSeconds = 0;  // from the song's start to its loop point
  double EndSeconds = 0;   // from the song's start to its last event
  double HeardEnd = 0;     // seconds after the request when the player reports the end
  double Silence = 0;      // seconds after the request before anything is heard
  TSpan Whole;
  std::vector<TSpan> Seconds;  // each whole second of the song's first pass
  TSpan AfterLoop;             // the third second after the end: the repeat, or silence
};

}  // namespace

TEST(DemoAudio, SongsAreAudibleUnclippedAndLoopWhereTheyMean) {
  const auto songs = FilesIn("Music", ".mid");
  if (songs.empty()) GTEST_SKIP() << "the demo game is not built";
  // The songs are balanced for the soundfont the player looks for first; another one
  // voices the instruments at other levels.
  TAudioSettings settings;
  settings.SampleRate = Rate;
  for (const auto& candidate : SoundFontCandidates())
    if (candidate.find("FluidR3_GM") != std::string::npos && FindSoundFont(candidate) == candidate)
      settings.SoundFont = candidate;
  if (settings.SoundFont.empty()) GTEST_SKIP() << "fluid-soundfont-gm is not installed";
  TAudioHarmony audio(nullptr, settings);
  ASSERT_TRUE(audio.OpenMidi());

  std::printf("%-11s %5s %6s %6s %6s %7s %7s %7s %7s  %s\n", "song", "loop", "loop s", "end s", "heard",
              "silence", "peak", "rms", "after", "rms per second (dBFS)");
  std::vector<int16_t> block(2 * Rate / 100);  // 10 ms, as a device callback would ask
  double quietest = 0, loudest = -120;
  for (const auto& path : songs) {
    TSongFigures f;
    f.Name = path.stem().string();
    SCOPED_TRACE(f.Name);
    const auto bytes = ReadMidiFileBytes(path.string());
    const auto song = ParseMidiFile(bytes.data(), bytes.size());
    const bool marked = std::any_of(song->Events.begin(), song->Events.end(), [](const TMidiEvent& e) {
      return e.Kind == TMidiEvent::TKind::Short && (e.ShortMsg & 0xFFF0) == 0x6FB0;
    });
    EXPECT_TRUE(marked) << "no controller 111: where the song repeats, or that it plays once, is left unsaid";
    f.Loops = song->LoopTick < song->EndTick;
    f.LoopSeconds = SecondsAt(*song, song->LoopTick);
    f.EndSeconds = SecondsAt(*song, song->EndTick);

    ASSERT_TRUE(audio.PlayMusicFile(path.string()));
    std::vector<int16_t> out;
    // Render the first pass, then three seconds more: the repeat, or the silence once the
    // last notes have died away.
    const size_t limit = static_cast<size_t>((f.EndSeconds + 10) * Rate);
    size_t endFrame = 0;
    while (out.size() / 2 < limit && (endFrame == 0 || out.size() / 2 < endFrame + 3 * Rate)) {
      audio.Render(block.data(), static_cast<int>(block.size() / 2));
      out.insert(out.end(), block.begin(), block.end());
      if (endFrame == 0 && audio.HasMusicEnded()) endFrame = out.size() / 2;
    }
    ASSERT_NE(endFrame, 0u) << "the song did not end within ten seconds of its length";
    f.HeardEnd = double(endFrame) / Rate;
    size_t first = 0;
    while (first < endFrame && std::abs(out[2 * first]) < 33 && std::abs(out[2 * first + 1]) < 33) ++first;
    f.Silence = double(first) / Rate;
    f.Whole = Measure(out, 0, endFrame);
    for (size_t s = first; s + Rate <= endFrame; s += Rate) f.Seconds.push_back(Measure(out, s, s + Rate));
    f.AfterLoop = Measure(out, endFrame + 2 * Rate, endFrame + 3 * Rate);
    audio.StopMusic();
    // Let the tails of the last notes die away before the next song.
    for (int i = 0; i < 300; ++i) audio.Render(block.data(), static_cast<int>(block.size() / 2));

    std::string perSecond;
    for (const auto& s : f.Seconds) perSecond += std::to_string(std::lround(Db(s.Rms))) + " ";
    std::printf("%-11s %5s %6.2f %6.2f %6.2f %7.3f %7.1f %7.1f %7.1f  %s\n", f.Name.c_str(),
                f.Loops ? "yes" : "no", f.LoopSeconds, f.EndSeconds, f.HeardEnd, f.Silence, Db(f.Whole.Peak),
                Db(f.Whole.Rms), Db(f.AfterLoop.Rms), perSecond.c_str());

    // Audible at once and all through, near the sound effects' loudness, never clipped.
    EXPECT_LT(f.Silence, 0.5);
    EXPECT_GT(Db(f.Whole.Rms), -27.0) << "too quiet beside the sound effects";
    EXPECT_LT(Db(f.Whole.Rms), -12.0) << "louder than the sound effects";
    EXPECT_LT(Db(f.Whole.Peak), -1.0) << "no headroom";
    EXPECT_EQ(f.Whole.FullScaleSamples, 0u) << "clipped";
    ASSERT_FALSE(f.Seconds.empty());
    for (size_t s = 0; s < f.Seconds.size(); ++s) EXPECT_GT(Db(f.Seconds[s].Rms), -33.0) << "second " << s;
    quietest = std::min(quietest, Db(f.Whole.Rms));
    loudest = std::max(loudest, Db(f.Whole.Rms));
    EXPECT_GT(f.EndSeconds, 8.0) << "too short to listen to";
    // The loop point and the end fall on bar lines, so the repeat keeps the beat; a
    // song that is not to repeat carries its loop point at its end and then falls silent.
    const int64_t bar = int64_t{song->Division} * BeatsPerBar(bytes);
    EXPECT_EQ(song->EndTick % bar, 0) << "the song does not end on a bar line";
    if (f.Loops) {
      EXPECT_EQ(song->LoopTick % bar, 0) << "the loop point is not on a bar line";
      EXPECT_GE(f.EndSeconds - f.LoopSeconds, 8.0) << "the repeated part is too short";
      EXPECT_GT(Db(f.AfterLoop.Rms), -40.0) << "silence after looping back";
    } else {
      EXPECT_EQ(song->LoopTick, song->EndTick) << "a song marked to play once repeats";
      EXPECT_LT(Db(f.AfterLoop.Rms), -50.0) << "still sounding after its end";
    }
  }
  // Walking from one map to the next should not call for the volume knob.
  EXPECT_LT(loudest - quietest, 8.0) << "the songs' loudness differs too much";
}

TEST(DemoAudio, SoundEffectsAreShortCleanAndUnclipped) {
  const auto sounds = FilesIn("Sound", ".wav");
  if (sounds.empty()) GTEST_SKIP() << "the demo game is not built";
  std::printf("%-14s %6s %7s %7s %8s %7s %7s\n", "sound", "length", "peak", "rms", "dc", "start", "end");
  for (const auto& path : sounds) {
    SCOPED_TRACE(path.stem().string());
    const auto wave = LoadWaveFile(path.string());
    ASSERT_GT(wave->Frames(), 0u);
    const auto& samples = wave->Samples;
    double peak = 0, sum = 0, squares = 0;
    for (int16_t s : samples) {
      peak = std::max(peak, std::fabs(double(s)));
      sum += s;
      squares += double(s) * s;
    }
    const double length = double(wave->Frames()) / wave->SampleRate;
    const double rms = std::sqrt(squares / samples.size());
    const double dc = sum / samples.size() / FullScale;
    // A sound that starts away from zero, or has not died away in its last millisecond,
    // clicks.
    const size_t edge = std::max<size_t>(1, wave->SampleRate / 1000) * wave->Channels;
    double start = 0, end = 0;
    for (size_t i = 0; i < size_t(wave->Channels); ++i)
      start = std::max(start, std::fabs(double(samples[i])));
    for (size_t i = 0; i < std::min(edge, samples.size()); ++i)
      end = std::max(end, std::fabs(double(samples[samples.size() - 1 - i])));
    std::printf("%-14s %6.3f %7.1f %7.1f %8.5f %7.1f %7.1f\n", path.stem().c_str(), length, Db(peak), Db(rms),
                dc, Db(start), Db(end));
    EXPECT_GE(length, 0.02);
    EXPECT_LE(length, 2.0);
    EXPECT_LT(Db(peak), -1.0) << "no headroom: clipped";
    EXPECT_GT(Db(rms), -24.0) << "too quiet beside the music";
    EXPECT_LT(std::fabs(dc), 0.01) << "DC offset";
    EXPECT_LT(Db(start), -30.0) << "clicks at its start";
    EXPECT_LT(Db(end), -30.0) << "clicks at its end";
  }
}
