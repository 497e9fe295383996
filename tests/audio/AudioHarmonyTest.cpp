// The audio front end rendered into memory: what a run would hear.

#include "audio/AudioHarmony.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio/AudioFixtures.h"
#include "platform/Platform.h"

using namespace AudioTest;

namespace {

// Output rate that TestSettings hands the mixer, so Frames() counts output frames: Frames(0.25) is
// 11025; the device test instead runs the mixer at the platform's 48000.
constexpr int Rate = 44100;

// The small soundfont keeps the tests quick; any General MIDI one will do.
TAudioSettings TestSettings() {
  TAudioSettings settings;
  // HaveSoundFont passes this path to FindSoundFont, and the tests that need the synthesiser skip
  // when nothing is found there.
  settings.SoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  settings.SampleRate = Rate;
  return settings;
}

size_t Frames(double seconds) {
  // Truncates toward zero: Frames(0.049) is 2160, not 2160.9.
  return static_cast<size_t>(seconds * Rate);
}

// Renders in device-sized pieces, as the audio callback would.
std::vector<int16_t> Render(TAudioHarmony& audio, double seconds) {
  // Output is interleaved stereo with two int16 per frame, so the vector holds 2 × Frames(seconds)
  // samples and the loop counts frames, not samples.
  std::vector<int16_t> out(2 * Frames(seconds));
  for (size_t done = 0; done < out.size() / 2;) {
    // The last piece may be shorter than 512, so exactly the requested number of frames is
    // rendered and no samples are left unwritten.
    const int n = static_cast<int>(std::min<size_t>(512, out.size() / 2 - done));
    audio.Render(out.data() + 2 * done, n);
    done += n;
  }
  return out;
}

double Db(double hundredths) {
  // Turns hundredths of a dB into a linear gain: Db(-2000) is 0.1, Db(-1750) is about 0.133 and
  // Db(-3000) is about 0.0316.
  return std::pow(10.0, hundredths / 2000.0);
}

class AudioHarmonyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own folder named after it, so files written by different tests never mix;
    // TearDown deletes the folder afterwards.
    Folder = TempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }
  std::string Path(const std::string& name) const { return (Folder / name).string(); }
  std::string Constant(const std::string& name, double seconds, int16_t level = 8000, int rate = 22050,
                       int channels = 1) {
    // Writes `seconds * rate` frames that all hold the one value `level`, by default 8000 at 22050
    // Hz mono, and returns the file's path.
    return WriteBytes(Folder / name, ConstantWave(rate, channels, static_cast<int>(seconds * rate), level));
  }
  std::string Song(const std::string& name, const std::vector<TTrack>& tracks) {
    return WriteBytes(Folder / name, MidiFile(tracks));
  }
  bool HaveSoundFont() const { return !FindSoundFont(TestSettings().SoundFont).empty(); }

  std::filesystem::path Folder;
};

}  // namespace

TEST_F(AudioHarmonyTest, SoundPlaysOnceForItsLengthAtItsTempo) {
  const std::string sound = Constant("beep.wav", 0.25);  // 5512 frames at 22050 Hz
  // Length scales inversely with tempo: the 5512 source frames become 11024 output frames at 44100
  // Hz and tempo 100, 5512 at tempo 200 and 22048 at tempo 50.
  for (const auto& [tempo, frames] : {std::pair{100, 11024}, {200, 5512}, {50, 22048}}) {
    TAudioHarmony audio(nullptr, TestSettings());
    ASSERT_TRUE(audio.PlaySound(sound, 100, 50, tempo));
    const auto out = Render(audio, 1.0);
    const auto [first, last] = AudibleSpan(out);
    EXPECT_EQ(first, 0u) << tempo;
    EXPECT_NEAR(double(last - first), frames, 1.0) << tempo;
    // Frame 100 lies well inside the sound, and volume 100 with balance 50 leaves samples
    // unattenuated, so the left sample is exactly the written 8000.
    EXPECT_EQ(out[2 * 100], 8000) << tempo;
    // After a one-second render the sound has finished and its channel has stopped, because sounds
    // play once and do not loop.
    EXPECT_FALSE(audio.WavePlayer()->IsChannelPlaying(0)) << tempo;
  }
}

// A sound made in memory plays from a channel held under its key, as a file does under
// its name; loaded, it keeps the channel until unloaded by the same key.
TEST_F(AudioHarmonyTest, SoundsMadeInMemoryPlayUnderTheirKey) {
  auto wave = std::make_shared<TWaveData>();
  wave->SampleRate = 22050;
  wave->Channels = 1;
  // 5512 frames at 22050 Hz, the same length as the 0.25 s file in the test above.
  wave->Samples.assign(5512, 8000);
  TAudioHarmony audio(nullptr, TestSettings());
  // Loading reserves a channel under the key; the play that follows passes the same wave data
  // under that key.
  ASSERT_TRUE(audio.LoadSound("stand-in:tick", wave));
  ASSERT_TRUE(audio.PlaySound("stand-in:tick", wave, 100, 50, 100));
  const auto out = Render(audio, 0.5);
  const auto [first, last] = AudibleSpan(out);
  EXPECT_EQ(first, 0u);
  // The same 11024-frame span that a 0.25 s file gives at tempo 100.
  EXPECT_NEAR(double(last - first), 11024, 1.0);
  EXPECT_TRUE(audio.IsReserved(0));
  EXPECT_TRUE(audio.UnloadSound("stand-in:tick"));
  EXPECT_FALSE(audio.IsReserved(0));
  // An unknown key with no wave data is refused.
  EXPECT_FALSE(audio.PlaySound("stand-in:none", nullptr, 100, 50, 100));
}

TEST_F(AudioHarmonyTest, VolumeAndBalanceFollowTheAttenuationMapping) {
  // The tone is written at the output rate, so no resampling can move the measured RMS.
  const std::string sound = Constant("tone.wav", 0.5, 16000, Rate);
  struct TCase {
    int Volume, Balance;
    double Left, Right;
  };
  // Attenuation (volume x 35 - 3500) and pan (balance x 60 - 3000) in hundredths of a dB.
  const TCase cases[] = {
      {100, 50, 1.0, 1.0},        {50, 50, Db(-1750), Db(-1750)},      {100, 0, 1.0, Db(-3000)},
      {100, 100, Db(-3000), 1.0}, {80, 25, Db(-700), Db(-700 - 1500)}, {0, 50, 0.0, 0.0},
      {150, -20, 1.0, Db(-3000)},  // clamped
  };
  // Worked case {80, 25}: 80 × 35 − 3500 = −700 on both sides, and the pan 25 × 60 − 3000 = −1500
  // applies to the right only, giving −700 on the left and −2200 on the right.
  for (const TCase& c : cases) {
    TAudioHarmony audio(nullptr, TestSettings());
    ASSERT_TRUE(audio.PlaySound(sound, c.Volume, c.Balance, 100));
    const auto levels = Rms(Render(audio, 0.2), 0, Frames(0.2));
    // The tolerance is 1% plus one sample unit, so the silent cases whose expected level is 0 can
    // still pass.
    EXPECT_NEAR(levels.Left, 16000 * c.Left, 16000 * c.Left * 0.01 + 1) << c.Volume << "/" << c.Balance;
    EXPECT_NEAR(levels.Right, 16000 * c.Right, 16000 * c.Right * 0.01 + 1) << c.Volume << "/" << c.Balance;
  }
}

TEST_F(AudioHarmonyTest, WaveMusicFadeInRampsOnTheFiftyMillisecondTimer) {
  // The music lasts only 0.3 s and wave music loops, so the fade is measured across several
  // repeats.
  const std::string music = Constant("music.wav", 0.3, 16000, Rate);
  TAudioHarmony audio(nullptr, TestSettings());
  ASSERT_TRUE(audio.PlayMusicFile(music));
  ASSERT_TRUE(audio.FadeInMusic(1000));
  const auto out = Render(audio, 1.5);
  // RMS over one 50 ms timer window, from 10 frames past its start up to 49 ms, so a level step at
  // the tick boundary falls outside the window.
  auto level = [&](double ms) { return Rms(out, Frames(ms / 1000) + 10, Frames((ms + 49) / 1000)).Left; };
  EXPECT_EQ(level(0), 0.0);
  // The level holds between timer ticks and steps up at each one.
  EXPECT_NEAR(level(500), 16000 * Db(50 * 35 - 3500), 20);
  // By 900 ms the fade has reached volume 90: 90 × 35 − 3500 = −350, a gain of about 0.668, which
  // is near 10690.
  EXPECT_NEAR(level(900), 16000 * Db(90 * 35 - 3500), 40);
  // The 1000 ms fade has finished by 1100 ms, so the level is back at full scale.
  EXPECT_NEAR(level(1100), 16000, 20);
  double previous = 0;
  // Every window must be at least as loud as the one before it: the fade only ever rises.
  for (int ms = 0; ms < 1400; ms += 50) {
    EXPECT_GE(level(ms), previous) << ms;
    previous = level(ms);
  }
  EXPECT_TRUE(audio.IsMusicPlaying());  // wave music loops
  EXPECT_FALSE(audio.HasMusicEnded());
}

TEST_F(AudioHarmonyTest, FadeOutOfWaveMusicReachesSilenceButKeepsPlaying) {
  TAudioHarmony audio(nullptr, TestSettings());
  ASSERT_TRUE(audio.PlayMusicFile(Constant("music.wav", 3.0, 16000, Rate)));
  // 0.2 s of music plays at full level before the fade begins.
  Render(audio, 0.2);
  ASSERT_TRUE(audio.FadeOutMusic(500));
  const auto out = Render(audio, 1.0);
  // The first 40 ms after the fade request are still heard at full level.
  EXPECT_NEAR(Rms(out, 0, Frames(0.04)).Left, 16000, 20);
  // From 550 ms the 500 ms fade has finished and the output is exactly zero.
  EXPECT_EQ(Rms(out, Frames(0.55), Frames(1.0)).Left, 0.0);
  EXPECT_TRUE(audio.IsMusicPlaying());
  // 0.2 + 1.0 = 1.2 s have been rendered, which the position reports in whole seconds as 1.
  EXPECT_EQ(audio.GetMusicPosition(), 1);  // seconds into the file
}

// The player's volumes scale music and sound effects apart, on top of the game's own
// levels; muting silences both.
TEST_F(AudioHarmonyTest, PlayerVolumesScaleMusicAndSoundsApart) {
  const std::string music = Constant("music.wav", 1.0, 16000, Rate);
  const std::string sound = Constant("sound.wav", 1.0, 8000, Rate);
  struct TCase {
    int Music, Sounds;
    bool Muted;
    double Level;
  };
  // Each expected level is music 16000 × music volume plus sound 8000 × sound volume: 50/100 gives
  // 8000 + 8000 = 16000, and 100/25 gives 16000 + 2000 = 18000.
  const TCase cases[] = {{100, 100, false, 24000}, {50, 100, false, 16000}, {100, 25, false, 18000},
                         {0, 100, false, 8000},    {0, 0, false, 0},        {100, 100, true, 0},
                         {150, -5, false, 16000}};  // clamped to 0..100
  for (const TCase& c : cases) {
    TAudioHarmony audio(nullptr, TestSettings());
    audio.SetUserVolumes(c.Music, c.Sounds);
    audio.SetMuted(c.Muted);
    ASSERT_TRUE(audio.PlayMusicFile(music));
    ASSERT_TRUE(audio.PlaySound(sound, 100, 50, 100));
    // A window from 50 to 150 ms, clear of the start of both players.
    const auto levels = Rms(Render(audio, 0.2), Frames(0.05), Frames(0.15));
    EXPECT_NEAR(levels.Left, c.Level, 1.0) << c.Music << "/" << c.Sounds << "/" << c.Muted;
    EXPECT_NEAR(levels.Right, c.Level, 1.0) << c.Music << "/" << c.Sounds << "/" << c.Muted;
  }
}

TEST_F(AudioHarmonyTest, MidiSongThroughTheSynthesiserIsAudibleAndLoops) {
  if (!HaveSoundFont()) GTEST_SKIP() << "no General MIDI soundfont installed";
  TTrack track;
  // Note 60 sounds from tick 0 to 240; controller 111 at tick 480 marks the loop point; note 67
  // sounds from 480 to 720; the song ends at 960.
  track.Program(0, 0, 0).NoteOn(0, 0, 60, 110).NoteOff(240, 0, 60);
  track.Control(480, 0, 111, 0).NoteOn(480, 0, 67, 110).NoteOff(720, 0, 67).End(960);
  TAudioHarmony audio(nullptr, TestSettings());
  ASSERT_TRUE(audio.OpenMidi());
  ASSERT_TRUE(audio.PlayMusicFile(Song("song.mid", {track})));
  const auto out = Render(audio, 3.0);
  // Events start at +141 ms; the song ends at tick 960, one second later, and goes
  // back to the loop point at tick 480 every half second.
  const TLevels first = Rms(out, Frames(0.15), Frames(0.35));
  EXPECT_GT(first.Left, 100);
  EXPECT_GT(first.Right, 100);
  // Each return to the loop point comes 1.141 s + k × 0.5 s after the start; the check skips the
  // first 10 ms of each.
  for (double loopStart : {1.141, 1.641, 2.141, 2.641})
    EXPECT_GT(Rms(out, Frames(loopStart + 0.01), Frames(loopStart + 0.2)).Left, 100) << loopStart;
  EXPECT_TRUE(audio.IsMusicPlaying());
  // Reports true once the end has been passed, even though playback continues from the loop point.
  EXPECT_TRUE(audio.HasMusicEnded());
  // For MIDI the position is counted in ticks, and after looping it lies between the loop point
  // and the end.
  EXPECT_GE(audio.GetMusicPosition(), 480);
  EXPECT_LT(audio.GetMusicPosition(), 960);

  // Balance 0 pans every channel hard left.
  ASSERT_TRUE(audio.SetMusicBalance(0));
  const auto left = Render(audio, 1.0);
  const TLevels panned = Rms(left, Frames(0.3), Frames(1.0));
  // Hard left means the left side must be more than ten times as loud as the right.
  EXPECT_GT(panned.Left, 10 * panned.Right + 1);

  ASSERT_TRUE(audio.StopMusic());
  EXPECT_FALSE(audio.IsMusicPlaying());
  const auto after = Render(audio, 3.0);
  // Three seconds after stopping, the last second must be nearly silent: the stop also ends the
  // notes that were sounding.
  EXPECT_LT(Rms(after, Frames(2.0), Frames(3.0)).Left, 1.0);  // all notes off, tails gone
}

TEST_F(AudioHarmonyTest, SilentMidiKeepsTheSongsTimingWithoutASynthesiser) {
  TTrack track;
  track.NoteOn(0, 0, 60).NoteOff(240, 0, 60).End(960);
  TAudioSettings settings = TestSettings();
  // The soundfont path does not exist, but with SilentMidi the song is still sequenced for its
  // timing.
  settings.SoundFont = Path("none.sf2");
  settings.SilentMidi = true;
  TAudioHarmony audio(nullptr, settings);
  ASSERT_TRUE(audio.OpenMidi());
  ASSERT_TRUE(audio.PlayMusicFile(Song("song.mid", {track})));
  const auto out = Render(audio, 1.0);
  // An audible span that ends at 0 means nothing was heard.
  EXPECT_EQ(AudibleSpan(out).second, 0u);
  EXPECT_FALSE(audio.HasMusicEnded());
  // The end is due at 1.141 s, so the first 1.0 s render stops short of it and this 0.2 s render
  // passes it.
  Render(audio, 0.2);  // the end comes 141 ms + 1000 ms after the start
  EXPECT_TRUE(audio.HasMusicEnded());
  EXPECT_TRUE(audio.IsMusicPlaying());
}

TEST_F(AudioHarmonyTest, ASoundFontThatCannotBeLoadedMeansNoMidi) {
  TTrack track;
  track.NoteOn(0, 0, 60).End(960);
  TAudioSettings settings = TestSettings();
  settings.SoundFont =
      WriteBytes(Folder / "broken.sf2", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 's', 'f', 'b', 'k'});
  TAudioHarmony audio(nullptr, settings);
  // OpenMidi still succeeds; the failure only appears at the first play.
  ASSERT_TRUE(audio.OpenMidi());
  EXPECT_FALSE(audio.PlayMusicFile(Song("song.mid", {track})));
  // After the failed load there is no MIDI player, and a second try fails in the same way.
  EXPECT_EQ(audio.MidiPlayer(), nullptr);
  EXPECT_FALSE(audio.PlayMusicFile(Song("song.mid", {track})));
  // Wave music still plays.
  EXPECT_TRUE(audio.PlayMusicFile(Constant("music.wav", 0.5)));
}

TEST_F(AudioHarmonyTest, FifthQuickRepeatRestartsTheFirstVoice) {
  const std::string sound = Constant("long.wav", 2.0);
  TAudioHarmony audio(nullptr, TestSettings());
  // Four plays of one sound 100 ms apart, each adding a voice on the same channel.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(audio.PlaySound(sound, 100, 50, 100));
    Render(audio, 0.1);
  }
  const int channel = audio.ChannelOf(sound);
  ASSERT_GE(channel, 0);
  const TWaveBuffer& buffer = audio.WavePlayer()->Channel(channel);
  for (const TWaveVoice& voice : buffer.Voices) EXPECT_TRUE(voice.IsPlaying());
  // Voice 0 started first, so it is furthest into the sound.
  EXPECT_GT(buffer.Voices[0].PositionFrames(), buffer.Voices[3].PositionFrames());
  // A fifth quick play restarts voice 0 from frame 0 instead of taking a new channel.
  ASSERT_TRUE(audio.PlaySound(sound, 100, 50, 100));
  EXPECT_EQ(audio.ChannelOf(sound), channel);
  EXPECT_EQ(buffer.Voices[0].PositionFrames(), 0u);
  EXPECT_GT(buffer.Voices[1].PositionFrames(), buffer.Voices[3].PositionFrames());
  // Four overlapping voices of the same sound add up.
  const auto out = Render(audio, 0.05);
  // Four voices each at 8000 add up to 32000 in the first frame.
  EXPECT_EQ(out[0], 32000);
}

TEST_F(AudioHarmonyTest, BusyChannelsAreTakenInTurnAndReservedOnesNever) {
  TAudioHarmony audio(nullptr, TestSettings());
  std::vector<std::string> system;
  // Sounds that are loaded take channels 0 to 3 in order and hold them reserved.
  for (int i = 0; i < 4; ++i) {
    system.push_back(Constant("system" + std::to_string(i) + ".wav", 0.05));
    ASSERT_TRUE(audio.LoadSound(system.back()));
    EXPECT_EQ(audio.ChannelOf(system.back()), i);
    EXPECT_TRUE(audio.IsReserved(i));
  }
  // Twelve long sounds fill channels 4 to 15 in turn.
  for (int i = 4; i < 16; ++i) {
    const std::string sound = Constant("busy" + std::to_string(i) + ".wav", 5.0);
    ASSERT_TRUE(audio.PlaySound(sound, 100, 50, 100));
    EXPECT_EQ(audio.ChannelOf(sound), i);
  }
  // Every channel busy or reserved: the one after the last handed out (15) is 0,
  // which is reserved, and so are 1 to 3.
  const std::string extra = Constant("extra.wav", 5.0);
  ASSERT_TRUE(audio.PlaySound(extra, 100, 50, 100));
  // Counting on past 15 wraps round to the reserved channels 0 to 3, so the first non-reserved
  // channel, 4, is taken over and busy4.wav loses its channel.
  EXPECT_EQ(audio.ChannelOf(extra), 4);
  EXPECT_EQ(audio.ChannelOf(Path("busy4.wav")), -1);
  const std::string another = Constant("another.wav", 5.0);
  ASSERT_TRUE(audio.PlaySound(another, 100, 50, 100));
  // The next sound takes the next channel in turn, 5.
  EXPECT_EQ(audio.ChannelOf(another), 5);
  // A reserved sound plays on its own channel.
  ASSERT_TRUE(audio.PlaySound(system[2], 100, 50, 100));
  EXPECT_EQ(audio.ChannelOf(system[2]), 2);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(audio.ChannelOf(system[i]), i);
    EXPECT_TRUE(audio.IsReserved(i));
  }
  // Released and idle, a system channel is the first free one again.
  ASSERT_TRUE(audio.UnloadSound(system[0]));
  EXPECT_FALSE(audio.IsReserved(0));
  ASSERT_TRUE(audio.StopAllSounds());
  const std::string later = Constant("later.wav", 0.1);
  ASSERT_TRUE(audio.PlaySound(later, 100, 50, 100));
  // With channel 0 unloaded and every sound stopped, 0 is the first free channel again.
  EXPECT_EQ(audio.ChannelOf(later), 0);
  // A sound that fails to load leaves its channel empty.
  EXPECT_FALSE(audio.PlaySound(Path("missing.wav"), 100, 50, 100));
  ASSERT_TRUE(audio.StopAllSounds());
  EXPECT_FALSE(audio.PlaySound(WriteBytes(Folder / "bad.wav", {'R', 'I', 'F', 'F', 1, 2}), 100, 50, 100));
  // The failed load leaves its channel empty, so later.wav, which sat idle on channel 0 after
  // StopAllSounds, is held by no channel.
  EXPECT_EQ(audio.ChannelOf(later), -1);
}

TEST_F(AudioHarmonyTest, MusicIsChosenByContentThenByExtension) {
  // One second of stereo audio at the output rate, at level 4000.
  const auto wave = ConstantWave(Rate, 2, Rate, 4000);
  const std::string waveAsMid = WriteBytes(Folder / "wave.mid", wave);
  const std::string waveAsMp3 = WriteBytes(Folder / "wave.MP3", wave);
  const std::string mp3 = Path("tone.mp3");
  ASSERT_TRUE(WriteTone(mp3, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, Rate, 2, 1.0));
  // The same MP3 bytes under an extension the test expects to be refused.
  const std::string mp3Renamed = WriteBytes(Folder / "tone.bin", ReadBytes(mp3));
  // 5000 identical bytes under a .mp3 name, which the test expects to be refused.
  const std::string noise = WriteBytes(Folder / "noise.mp3", std::vector<uint8_t>(5000, 0x5A));
  const std::string ogg = Path("tone.ogg");
  ASSERT_TRUE(WriteTone(ogg, SF_FORMAT_OGG | SF_FORMAT_VORBIS, Rate, 2, 0.5));
  const std::string oggAsMid = WriteBytes(Folder / "ogg.mid", ReadBytes(ogg));
  TTrack track;
  track.NoteOn(0, 0, 60).NoteOff(480, 0, 60).End(960);
  const std::string midiAsWav = Song("song.wav", {track});

  TAudioHarmony audio(nullptr, TestSettings());
  // Whether MIDI is expected to play depends on a soundfont being found.
  const bool midi = HaveSoundFont() && audio.OpenMidi();
  struct TCase {
    std::string File;
    bool Plays;
    const char* Player;
  };
  const TCase cases[] = {
      {waveAsMid, true, "wave"}, {waveAsMp3, true, "wave"}, {mp3, true, "mp3"},
      {mp3Renamed, false, ""},   {noise, false, ""},        {Path("missing.mid"), false, ""},
      {midiAsWav, midi, "midi"}, {oggAsMid, true, "mp3"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(audio.PlayMusicFile(c.File), c.Plays) << c.File;
    // The lock lasts only for this pass of the loop, so the next PlayMusicFile runs after it has
    // been released.
    std::lock_guard lock(audio.Mixer().Mutex());
    const std::string player = audio.MP3Player()->IsPlaying()                               ? "mp3"
                               : audio.WavePlayer() && audio.WavePlayer()->IsMusicPlaying() ? "wave"
                               : audio.MidiPlayer() && audio.MidiPlayer()->IsPlaying()      ? "midi"
                                                                                            : "";
    EXPECT_EQ(player, c.Plays ? c.Player : "") << c.File;
  }
}

TEST_F(AudioHarmonyTest, Mp3MusicIsAudibleAndLoops) {
  const std::string mp3 = Path("tone.mp3");
  // A half-second mono tone at 22050 Hz, played back at the 44100 output rate.
  ASSERT_TRUE(WriteTone(mp3, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 22050, 1, 0.5, 440, 0.5));
  TAudioHarmony audio(nullptr, TestSettings());
  ASSERT_TRUE(audio.PlayMusicFile(mp3));
  // Balance 100 keeps the right side at full level and lowers the left by 30 dB (−3000).
  ASSERT_TRUE(audio.SetMusicBalance(100));
  const auto out = Render(audio, 1.6);
  const TLevels first = Rms(out, Frames(0.1), Frames(0.4));
  // The RMS of a sine at half of full scale is about 11585; the wide tolerance allows for coding
  // loss.
  EXPECT_NEAR(first.Right, 32768 * 0.5 / std::sqrt(2.0), 1500);
  EXPECT_NEAR(first.Left, first.Right * Db(-3000), 50);
  // By 1.1 s the 0.5 s file has run out at least once, so this window hears it looping.
  EXPECT_GT(Rms(out, Frames(1.1), Frames(1.4)).Right, 8000);  // the second time round
  EXPECT_TRUE(audio.HasMusicEnded());
  EXPECT_TRUE(audio.IsMusicPlaying());
  // The position is given in whole seconds into the current pass, which a 0.5 s file never reaches
  // 1.
  EXPECT_EQ(audio.GetMusicPosition(), 0);
  ASSERT_TRUE(audio.SetMusicTempo(200));
  ASSERT_TRUE(audio.StopMusic());
  EXPECT_FALSE(audio.IsMusicPlaying());
  // Stopping clears both the playing flag and the ended flag.
  EXPECT_FALSE(audio.HasMusicEnded());
}

// Ogg Vorbis and Opus music, written by libsndfile: streamed like MP3, with the wave
// player's volume, balance, tempo, fade and loop rules.
TEST_F(AudioHarmonyTest, OggMusicLoopsAndFollowsTheLevels) {
  struct TCase {
    const char* Name;
    int Format, Rate, Channels;
  } cases[] = {{"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, 1},
               {"opus.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, 2}};
  for (const TCase& c : cases) {
    const std::string file = Path(c.Name);
    ASSERT_TRUE(WriteTone(file, c.Format, c.Rate, c.Channels, 0.5, 440, 0.5)) << c.Name;
    // The RMS of a sine at half of full scale, about 11585.
    const double full = 32768 * 0.5 / std::sqrt(2.0);

    TAudioHarmony audio(nullptr, TestSettings());
    ASSERT_TRUE(audio.PlayMusicFile(file)) << c.Name;
    ASSERT_TRUE(audio.SetMusicBalance(100));
    // 0.45 s stays short of the file's 0.5 s length, so the end has not yet been reported.
    auto out = Render(audio, 0.45);
    const TLevels first = Rms(out, Frames(0.1), Frames(0.4));
    EXPECT_NEAR(first.Right, full, full * 0.1) << c.Name;
    EXPECT_NEAR(first.Left, first.Right * Db(-3000), 100) << c.Name;
    EXPECT_FALSE(audio.HasMusicEnded()) << c.Name;
    out = Render(audio, 0.5);
    EXPECT_GT(Rms(out, Frames(0.2), Frames(0.4)).Right, full * 0.9) << c.Name << ": the second time round";
    EXPECT_TRUE(audio.HasMusicEnded()) << c.Name;
    EXPECT_TRUE(audio.IsMusicPlaying()) << c.Name;

    // Tempo 200: the file runs out in half the time.
    ASSERT_TRUE(audio.PlayMusicFile(file));
    // At tempo 200 the 0.5 s file runs out after 0.25 s, inside the 0.3 s render.
    ASSERT_TRUE(audio.SetMusicTempo(200));
    Render(audio, 0.3);
    EXPECT_TRUE(audio.HasMusicEnded()) << c.Name;

    // Volume 50 (-17.5 dB), then a fade-out to silence that keeps playing.
    ASSERT_TRUE(audio.PlayMusicFile(file));
    ASSERT_TRUE(audio.SetMusicVolume(50));
    out = Render(audio, 0.3);
    // Volume 50 gives 50 × 35 − 3500 = −1750, a gain of about 0.133.
    EXPECT_NEAR(Rms(out, Frames(0.1), Frames(0.3)).Left, full * Db(-1750), full * 0.02) << c.Name;
    ASSERT_TRUE(audio.FadeOutMusic(200));
    out = Render(audio, 0.5);
    // The 200 ms fade has finished well before the 300 ms mark.
    EXPECT_EQ(Rms(out, Frames(0.3), Frames(0.5)).Left, 0.0) << c.Name;
    EXPECT_TRUE(audio.IsMusicPlaying()) << c.Name;
  }
}

TEST_F(AudioHarmonyTest, OggSoundPlaysOnceForItsLength) {
  const std::string sound = Path("chime.ogg");
  // A 0.25 s tone written at the output rate, so its length maps to frames directly.
  ASSERT_TRUE(WriteTone(sound, SF_FORMAT_OGG | SF_FORMAT_VORBIS, Rate, 1, 0.25, 440, 0.5));
  TAudioHarmony audio(nullptr, TestSettings());
  ASSERT_TRUE(audio.PlaySound(sound, 100, 50, 100));
  const auto out = Render(audio, 0.6);
  const auto [first, last] = AudibleSpan(out);
  EXPECT_LT(first, 10u);
  // The last audible frame lies near Frames(0.25) = 11025, within Frames(0.01) = 441.
  EXPECT_NEAR(double(last), Frames(0.25), Frames(0.01));
  EXPECT_GT(Rms(out, Frames(0.05), Frames(0.2)).Left, 32768 * 0.5 / std::sqrt(2.0) * 0.9);
  // A damaged Ogg file is refused like a damaged wave file.
  std::vector<uint8_t> cut = ReadBytes(sound);
  // Only the first 60 bytes are kept.
  cut.resize(60);
  EXPECT_FALSE(audio.PlaySound(WriteBytes(Folder / "cut.ogg", cut), 100, 50, 100));
}

TEST_F(AudioHarmonyTest, RenderingIsTheSameWhateverTheCallbackSize) {
  const std::string sound = Constant("beep.wav", 0.3, 9000);
  // Stereo music at 32000 Hz, so resampling runs alongside tempo 130, a fade-in and a panned
  // sound.
  const std::string music = Constant("music.wav", 0.7, 3000, 32000, 2);
  auto run = [&](int piece) {
    TAudioHarmony audio(nullptr, TestSettings());
    audio.PlayMusicFile(music);
    audio.SetMusicTempo(130);
    audio.FadeInMusic(400);
    audio.PlaySound(sound, 90, 30, 70);
    std::vector<int16_t> out(2 * Rate);
    for (size_t done = 0; done < out.size() / 2;) {
      const int n = static_cast<int>(std::min<size_t>(piece, out.size() / 2 - done));
      audio.Render(out.data() + 2 * done, n);
      done += n;
    }
    // 44100 frames at 44100 Hz advance the mixer clock by exactly 1000 ms.
    EXPECT_EQ(audio.Mixer().Now(), 1000u);
    return out;
  };
  // One piece of a full second is the reference; pieces of 1 and 441 frames must match it sample
  // for sample.
  const auto whole = run(Rate);
  EXPECT_EQ(run(1), whole);
  EXPECT_EQ(run(441), whole);
}

namespace {

// A platform with only an audio device, opened or not.
class TAudioOnlyPlatform : public Platform::TPlatform {
 public:
  // When device is false, OpenAudio fails; rate is what AudioSampleRate reports.
  TAudioOnlyPlatform(bool device, int rate) : Device_(device), Rate_(rate) {}
  void OpenVideo(bool, bool) override {}
  void SetScreenMode(bool, bool) override {}
  void SetCaption(const std::string&) override {}
  void Present(const uint16_t*, int, int, int) override {}
  void DisplayRect(int& l, int& t, int& w, int& h) const override { l = t = w = h = 0; }
  bool IsActive() const override { return true; }
  void PumpEvents(std::vector<Platform::Event>&) override {}
  bool IsKeyDown(int) const override { return false; }
  bool IsMouseButtonDown(int) const override { return false; }
  bool HasGamePad() const override { return false; }
  int PadAxis(int) const override { return 0; }
  bool IsPadButtonDown(Platform::PadButton) const override { return false; }
  uint64_t Milliseconds() override { return 0; }
  void Sleep(int) override {}
  void WaitEvent() override {}
  bool OpenAudio(int, Platform::AudioCallback callback) override {
    if (!Device_) return false;
    // The callback is kept so the test can drive the mixer just as the device would.
    Callback = std::move(callback);
    return true;
  }
  void CloseAudio() override {
    Callback = nullptr;
    // Counts closes, so the tests can check that the device is closed once when it was opened and
    // never when it was not.
    ++Closed;
  }
  int AudioSampleRate() const override { return Rate_; }
  void LockAudio() override {}
  void UnlockAudio() override {}
  // Counts message boxes, so a test can check that a missing device stays silent.
  void MessageBox(const std::string&, const std::string&, Platform::MessageKind) override { ++Messages; }

  Platform::AudioCallback Callback;
  int Closed = 0;
  int Messages = 0;

 private:
  bool Device_;
  int Rate_;
};

}  // namespace

TEST_F(AudioHarmonyTest, WithoutADeviceEverythingIsSilentlyRefused) {
  TAudioOnlyPlatform platform(false, 0);
  const std::string sound = Constant("beep.wav", 0.1);
  {
    TAudioHarmony audio(&platform, TestSettings());
    EXPECT_FALSE(audio.HasDevice());
    EXPECT_FALSE(audio.OpenMidi());
    EXPECT_FALSE(audio.OpenWave());
    EXPECT_FALSE(audio.PlayMusicFile(sound));
    EXPECT_FALSE(audio.PlaySound(sound, 100, 50, 100));
    EXPECT_FALSE(audio.LoadSound(sound));
    EXPECT_FALSE(audio.IsMusicPlaying());
    EXPECT_EQ(audio.GetMusicPosition(), 0);
    // With nothing playing, stopping the music still reports success.
    EXPECT_TRUE(audio.StopMusic());
  }
  // No device was opened, so none is closed, and the refusals raise no message box.
  EXPECT_EQ(platform.Closed, 0);
  EXPECT_EQ(platform.Messages, 0);
}

TEST_F(AudioHarmonyTest, TheDeviceCallbackDrivesTheMixerAtTheDeviceRate) {
  TAudioOnlyPlatform platform(true, 48000);
  {
    TAudioHarmony audio(&platform, TestSettings());
    ASSERT_TRUE(audio.HasDevice());
    ASSERT_TRUE(platform.Callback);
    // The mixer takes the device's 48000 rather than the 44100 in the settings.
    EXPECT_EQ(audio.Mixer().SampleRate(), 48000);
    ASSERT_TRUE(audio.PlaySound(Constant("beep.wav", 0.1, 8000, 48000), 100, 50, 100));
    std::vector<int16_t> out(2 * 48000);
    // A single callback of 48000 frames is one second of output.
    platform.Callback(out.data(), 48000);
    const auto [first, last] = AudibleSpan(out);
    // 0.1 s × 48000 = 4800 frames; source and device share the same rate, so no resampling changes
    // the length.
    EXPECT_EQ(last - first, 4800u);
    EXPECT_EQ(audio.Mixer().Now(), 1000u);
  }
  // Destroying the front end closes the opened device exactly once.
  EXPECT_EQ(platform.Closed, 1);
}
