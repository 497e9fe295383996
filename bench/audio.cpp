// The audio path's cost per second of audio, as a fraction of real time: the
// `RealTime` counter is the processor time spent per second of audio rendered
// (shown as seconds; 0.05 s means 5% of one core). Goal: the whole path, MIDI music
// through the synthesiser plus sound effects, under 5% of one core.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "BenchGoals.h"

#include "../tests/audio/AudioFixtures.h"
#include "audio/AudioHarmony.h"

using namespace AudioTest;

namespace {

constexpr int Rate = 44100;
constexpr int Callback = 1024;  // frames per device callback

struct TFiles {
  std::filesystem::path Folder = TempFolder("bench");
  std::string Song;
  std::string DenseSong;
  std::vector<std::string> Sounds;
  std::string WaveMusic;

  TFiles() {
    // A typical game tune: melody, bass, chords and drums, 8 to 16 voices at once.
    TTrack melody, bass, chords, drums;
    melody.Program(0, 0, 73).Control(0, 0, 91, 40);
    bass.Program(0, 1, 33);
    chords.Program(0, 2, 48).Control(0, 2, 91, 60);
    for (uint32_t bar = 0; bar < 32; ++bar) {
      const uint32_t t = bar * 1920;
      for (int i = 0; i < 8; ++i)
        melody.NoteOn(t + i * 240, 0, 72 + (i * 5 + bar) % 12)
            .NoteOff(t + i * 240 + 200, 0, 72 + (i * 5 + bar) % 12);
      bass.NoteOn(t, 1, 36 + bar % 5)
          .NoteOff(t + 900, 1, 36 + bar % 5)
          .NoteOn(t + 960, 1, 43)
          .NoteOff(t + 1900, 1, 43);
      for (int k : {60, 64, 67}) chords.NoteOn(t, 2, k + bar % 3);
      for (int k : {60, 64, 67}) chords.NoteOff(t + 1900, 2, k + bar % 3);
      for (int i = 0; i < 4; ++i)
        drums.NoteOn(t + i * 480, 9, i % 2 ? 38 : 36).NoteOn(t + i * 480 + 240, 9, 42);
    }
    melody.End(32 * 1920);
    bass.End(32 * 1920);
    chords.End(32 * 1920);
    drums.End(32 * 1920);
    Song = WriteBytes(Folder / "song.mid", MidiFile({melody, bass, chords, drums}));

    // A dense one: sixteen channels holding four-note chords, restruck every quarter.
    std::vector<TTrack> tracks(16);
    for (int c = 0; c < 16; ++c) {
      tracks[c].Program(0, c, (c * 8) % 128);
      for (uint32_t q = 0; q < 128; ++q) {
        for (int k = 0; k < 4; ++k) tracks[c].NoteOn(q * 480, c, 48 + c + 3 * k);
        for (int k = 0; k < 4; ++k) tracks[c].NoteOff(q * 480 + 470, c, 48 + c + 3 * k);
      }
      tracks[c].End(128 * 480);
    }
    DenseSong = WriteBytes(Folder / "dense.mid", MidiFile(tracks));

    for (int i = 0; i < 8; ++i) {
      Sounds.push_back((Folder / ("sound" + std::to_string(i) + ".wav")).string());
      WriteTone(Sounds.back(), SF_FORMAT_WAV | SF_FORMAT_PCM_16, i % 2 ? 22050 : 44100, 1 + i % 2, 2.0,
                300 + 50 * i);
    }
    WaveMusic = (Folder / "music.wav").string();
    WriteTone(WaveMusic, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 5.0);
  }
  ~TFiles() { std::filesystem::remove_all(Folder); }
};

TFiles& Files() {
  static TFiles files;
  return files;
}

// Renders one second of audio per iteration, in callback-sized pieces.
void RenderSeconds(benchmark::State& state, TAudioHarmony& audio) {
  std::vector<int16_t> out(2 * Callback);
  for (auto _ : state) {
    for (int done = 0; done < Rate; done += Callback)
      audio.Render(out.data(), std::min(Callback, Rate - done));
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["RealTime"] =
      benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void PlayEffects(TAudioHarmony& audio, int count) {
  for (int i = 0; i < count; ++i)
    audio.PlaySound(Files().Sounds[i % Files().Sounds.size()], 90, 30 + 5 * i, 100 + 10 * i);
}

void BM_MixerIdle(benchmark::State& state) {
  TAudioHarmony audio(nullptr, {});
  audio.OpenWave();
  RenderSeconds(state, audio);
}

// Wave music and eight sound effects, kept going.
void BM_MixerWaveMusicAndEffects(benchmark::State& state) {
  TAudioHarmony audio(nullptr, {});
  audio.PlayMusicFile(Files().WaveMusic);
  audio.SetMusicTempo(110);
  std::vector<int16_t> out(2 * Callback);
  for (auto _ : state) {
    PlayEffects(audio, 8);
    for (int done = 0; done < Rate; done += Callback)
      audio.Render(out.data(), std::min(Callback, Rate - done));
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["RealTime"] =
      benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Synth(benchmark::State& state, const std::string& song, int effects) {
  TAudioHarmony audio(nullptr, {});
  if (!audio.OpenMidi() || !audio.PlayMusicFile(song)) {
    state.SkipWithError("no General MIDI soundfont");
    return;
  }
  std::vector<int16_t> warm(2 * Rate);
  audio.Render(warm.data(), Rate);  // past the start-up sequence
  std::vector<int16_t> out(2 * Callback);
  for (auto _ : state) {
    PlayEffects(audio, effects);
    for (int done = 0; done < Rate; done += Callback)
      audio.Render(out.data(), std::min(Callback, Rate - done));
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["RealTime"] =
      benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SynthGameTune(benchmark::State& state) {
  Synth(state, Files().Song, 0);
}
void BM_SynthDenseSong(benchmark::State& state) {
  Synth(state, Files().DenseSong, 0);
}
// The whole path as a game uses it: MIDI music and eight sound effects.
void BM_WholePathTuneAndEffects(benchmark::State& state) {
  Synth(state, Files().Song, 8);
}

}  // namespace

BENCHMARK(BM_MixerIdle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixerWaveMusicAndEffects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SynthGameTune)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SynthDenseSong)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholePathTuneAndEffects)->Unit(benchmark::kMillisecond);

// One iteration renders one second of audio: its processor time is the share of a core.
int main(int argc, char** argv) {
  return RunWithGoals(argc, argv, [](const TGoalReporter& r) {
    PrintGoal("audio: MIDI music and 8 effects", 100 * r.Time("BM_WholePathTuneAndEffects"), "%core",
              TGoal::AtMost, 5);
    PrintGoal("audio: wave music and 8 effects", 100 * r.Time("BM_MixerWaveMusicAndEffects"), "%core",
              TGoal::None);
  });
}
