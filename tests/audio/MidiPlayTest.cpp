// The sequencer: loading standard MIDI files and the timing of what it sends.

#include "audio/MidiPlay.h"

#include <gtest/gtest.h>

#include "audio/AudioFixtures.h"

using namespace AudioTest;

namespace {

// Every parse below goes through this wrapper; damaged input is expected to come back as an
// EInvalidMidiFile exception, not as a null song.
std::unique_ptr<TMidiSong> Parse(const std::vector<uint8_t>& bytes) {
  return ParseMidiFile(bytes.data(), bytes.size());
}

// A sequencer whose output records every message with the time it was sent.
struct TRig {
  // Declared before Player because members are built in declaration order and the Player
  // initializer hands Now to the recording output; RunUntil is the only place here that advances
  // it.
  uint64_t Now = 0;
  TMidiPlayer Player;
  // Non-owning pointer to the output the player was given; the static_cast in the constructor
  // relies on that output being a TRecordingOut.
  TRecordingOut* Out;

  TRig() : Player(std::make_unique<TRecordingOut>(Now)) {
    Out = static_cast<TRecordingOut*>(Player.Output());
  }
  void Load(const std::vector<uint8_t>& bytes) { Player.Load(Parse(bytes), "song.mid"); }
  // Whatever Play sends at once is cleared, so tests see only what later ticks send; the start-up
  // sequence still appears because it goes out from 50 ms on.
  void Start(const std::vector<uint8_t>& bytes) {
    Load(bytes);
    Player.Play();
    Out->Messages.clear();
  }
  // Now is incremented before each call, so RunUntil(200) from 0 ticks at 1, 2, ..., 200; a target
  // at or below Now does nothing, which lets a test resume where an earlier call stopped.
  void RunUntil(uint64_t time) {
    while (Now < time) Player.Tick(++Now);
  }
  // Messages matching a predicate, optionally from a time on.
  template <typename F>
  std::vector<TRecordingOut::TMessage> Where(F predicate, uint64_t from = 0) const {
    // Results keep the recording order, which is the order of sending, so index 0 is the earliest
    // match.
    std::vector<TRecordingOut::TMessage> result;
    for (const auto& m : Out->Messages)
      if (m.Time >= from && predicate(m)) result.push_back(m);
    return result;
  }
  // Note-ons are short messages with status 0x9n on any channel; long messages are excluded, and a
  // velocity of 0 is not filtered out.
  std::vector<TRecordingOut::TMessage> NoteOns(uint64_t from = 0) const {
    return Where([](const auto& m) { return m.Long.empty() && (m.Short & 0xF0) == 0x90; }, from);
  }
  // The channel is the low nibble of the status byte, so Controls(7, 1) keeps controller 7
  // messages whose status is 0xB1.
  std::vector<TRecordingOut::TMessage> Controls(int controller, int channel, uint64_t from = 0) const {
    return Where([=](const auto& m) { return m.IsControl(controller) && (m.Status() & 0x0F) == channel; },
                 from);
  }
};

// Key 60 on channel 0 starts at the given tick, stops 240 ticks later, and the track ends 480
// ticks after the start: at division 480, half a quarter sounding within one quarter.
std::vector<uint8_t> OneNoteAt(uint32_t tick, int division = 480) {
  TTrack track;
  track.NoteOn(tick, 0, 60).NoteOff(tick + 240, 0, 60).End(tick + 480);
  return MidiFile({track}, division, 0);
}

// Hand-built header of length 6, format 0, one track and division 0x01E0 = 480, then a track chunk
// copied as given, so malformed events reach the parser without passing through the TTrack
// builder.
std::vector<uint8_t> RawTrackFile(const std::vector<uint8_t>& trackBytes) {
  std::vector<uint8_t> out{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
  PutBig(out, static_cast<uint32_t>(trackBytes.size()), 4);
  out.insert(out.end(), trackBytes.begin(), trackBytes.end());
  return out;
}

}  // namespace

TEST(MidiParse, RejectsDamagedFiles) {
  const std::vector<uint8_t> good = OneNoteAt(0);
  // Copies the valid file and replaces one byte; the offsets assume the header chunk at 0 and the
  // track chunk at 14, so 7 is the low byte of the header length, 17 the last letter of MTrk and
  // 21 the low byte of the track length.
  auto patched = [&](size_t at, uint8_t value) {
    auto bytes = good;
    bytes[at] = value;
    return bytes;
  };
  // Delta times are variable-length quantities of at most four bytes, so four continuation bytes
  // followed by a fifth are refused; a tempo meta event must carry exactly three data bytes.
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
      {"empty file", {}},
      {"shorter than a header", {'M', 'T', 'h', 'd', 0, 0}},
      {"not MThd", patched(0, 'X')},
      {"header length 7", patched(7, 7)},
      {"missing MTrk", patched(17, 'x')},
      {"division 0", MidiFile({TTrack().NoteOn(0, 0, 60)}, 0)},
      {"SMPTE division", MidiFile({TTrack().NoteOn(0, 0, 60)}, 0xE728)},
      {"no tracks", MidiFile({})},
      {"empty track", RawTrackFile({})},
      {"track longer than the file", patched(21, good[21] + 1)},
      {"running status without status", RawTrackFile({0x00, 0x40, 0x40})},
      {"tempo of length 2", RawTrackFile({0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1})},
      {"tempo of length 4", RawTrackFile({0x00, 0xFF, 0x51, 0x04, 0x07, 0xA1, 0x20, 0x00})},
      {"meta longer than the track", RawTrackFile({0x00, 0xFF, 0x01, 0x10, 'a'})},
      {"system exclusive longer than the track", RawTrackFile({0x00, 0xF0, 0x7F, 0x41, 0xF7})},
      {"event cut short", RawTrackFile({0x00, 0x90, 0x40})},
      {"delta time of five bytes", RawTrackFile({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 0x40, 0x40})},
      {"delta time cut short", RawTrackFile({0x00, 0x90, 0x40, 0x40, 0x81})},
  };
  // Each case must throw EInvalidMidiFile with this message; any other exception type escapes the
  // try and fails the whole test.
  for (const auto& [name, bytes] : cases) {
    try {
      Parse(bytes);
      ADD_FAILURE() << name << " was accepted";
    } catch (const EInvalidMidiFile& error) {
      EXPECT_STREQ(error.what(), "Arch. MIDI no válido") << name;
    }
  }
}

TEST(MidiParse, MergesTracksByTickWithRunningStatus) {
  TTrack first, second;
  // The raw bytes at 200 carry no status, so they reuse the 0x90 of the note-on at 100 and merge
  // as a note-on of key 0x3E; ticks given to the builder are absolute.
  first.Tempo(0, 400000).NoteOn(100, 0, 60).Raw(200, {0x3E, 0x50}).End(300);
  // Running status survives a system-exclusive and a meta event; program changes
  // carry one data byte.
  second.NoteOn(50, 1, 40).SysEx(60, {0x41, 0xF7}).Raw(100, {0xFF, 0x01, 0x01, 'x'}).Raw(100, {0x42, 0x30});
  // The lone 0x06 at 160 reuses the program change status 0xC2 and takes one data byte, giving
  // 0xC2 | 6 << 8.
  second.Program(150, 2, 5).Raw(160, {0x06}).End(170);
  const auto song = Parse(MidiFile({first, second}));
  std::vector<std::pair<int64_t, uint32_t>> got;
  // ShortMsg packs the status in the low byte, the first data byte in bits 8 to 15 and the second
  // in 16 to 23; tempo, meta, system-exclusive and end events have it 0.
  for (const TMidiEvent& e : song->Events) got.emplace_back(e.Tick, e.ShortMsg);
  const std::vector<std::pair<int64_t, uint32_t>> expected = {
      {0, 0},                             // tempo
      {50, 0x91 | 40 << 8 | 100 << 16},   //
      {60, 0},                            // system exclusive
      {100, 0x90 | 60 << 8 | 100 << 16},  // the lower track first on a tie
      {100, 0},                           // meta
      {100, 0x91 | 0x42 << 8 | 0x30 << 16},
      {150, 0xC2 | 5 << 8},
      {160, 0xC2 | 6 << 8},
      {170, 0},  // end of the second track
      {200, 0x90 | 0x3E << 8 | 0x50 << 16},
      {300, 0},
  };
  EXPECT_EQ(got, expected);
  EXPECT_EQ(song->Events[0].Kind, TMidiEvent::TKind::Tempo);
  EXPECT_EQ(song->Events[0].Tempo, 400000);
  ASSERT_EQ(song->SysEx.size(), 2u);  // the General MIDI reset, then the song's
  EXPECT_EQ(song->SysEx[0], (std::vector<uint8_t>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
  EXPECT_EQ(song->SysEx[1], (std::vector<uint8_t>{0xF0, 0x41, 0xF7}));
  // Index 1 because SysEx slot 0 holds the reset the parser puts first; Events[2] is the system
  // exclusive at tick 60.
  EXPECT_EQ(song->Events[2].SysExIndex, 1);
  // EndTick is the last tick over all tracks, 300 from the first track rather than 170 from the
  // second; without controller 111 LoopTick stays 0.
  EXPECT_EQ(song->EndTick, 300);
  EXPECT_EQ(song->LoopTick, 0);
}

TEST(MidiParse, LoopPointIsTheEarliestEventOfItsTick) {
  TTrack first, second;
  first.NoteOn(0, 0, 60).NoteOn(1920, 0, 62).End(2880);
  second.Control(1920, 1, 111, 0).End(1920);
  // On tick 1920 the first track's note-on sorts before the second track's controller 111, so
  // LoopIndex points at that note, index 1, not at the controller.
  const auto song = Parse(MidiFile({first, second}));
  EXPECT_EQ(song->LoopTick, 1920);
  ASSERT_EQ(song->LoopIndex, 1u);
  EXPECT_EQ(song->Events[1].ShortMsg & 0xFF, 0x90u);
}

TEST(MidiParse, HoldsAtMostOneHundredThousandEvents) {
  for (const size_t count : {TMidiSong::MaxEvents, TMidiSong::MaxEvents + 1}) {
    TTrack track;
    // count - 1 note-ons at ticks 0 to count - 2 plus the end event make exactly count events, so
    // the first pass sits at the limit and the second is one over.
    for (size_t i = 0; i + 1 < count; ++i) track.NoteOn(static_cast<uint32_t>(i), 0, 60, 0);
    track.End(static_cast<uint32_t>(count));
    const auto bytes = MidiFile({track});
    if (count <= TMidiSong::MaxEvents)
      EXPECT_EQ(Parse(bytes)->Events.size(), count);
    else
      EXPECT_THROW(Parse(bytes), EInvalidMidiFile);
  }
}

TEST(MidiPlayer, StartUpSequenceComesBeforeTheFirstNote) {
  TRig rig;
  rig.Start(OneNoteAt(0));
  rig.RunUntil(200);
  const auto& messages = rig.Out->Messages;
  ASSERT_FALSE(messages.empty());
  // Times count from Play: reset at 50 ms, pitch-bend range at 100, volume at 120, pan at 130, and
  // the song's first event at 141 although it lies at tick 0.
  EXPECT_EQ(messages[0].Time, 50u);
  EXPECT_EQ(messages[0].Long, (std::vector<uint8_t>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
  // Pitch-bend range of two semitones on every channel at +100 ms.
  const auto rpn = rig.Where([](const auto& m) { return m.Time == 100; });
  // 16 channels times 4 controllers, in ascending channel order: 101 and 100 select registered
  // parameter 0, 6 sets its coarse value to 2 and 38 its fine value to 0.
  ASSERT_EQ(rpn.size(), 64u);
  for (int channel = 0; channel < 16; ++channel) {
    EXPECT_EQ(rpn[4 * channel].Short, uint32_t(0xB0 | channel | 101 << 8));
    EXPECT_EQ(rpn[4 * channel + 1].Short, uint32_t(0xB0 | channel | 100 << 8));
    EXPECT_EQ(rpn[4 * channel + 2].Short, uint32_t(0xB0 | channel | 6 << 8 | 2 << 16));
    EXPECT_EQ(rpn[4 * channel + 3].Short, uint32_t(0xB0 | channel | 38 << 8));
  }
  for (int channel = 0; channel < 16; ++channel) {
    const auto volume = rig.Controls(7, channel);
    const auto pan = rig.Controls(10, channel);
    ASSERT_EQ(volume.size(), 1u);
    ASSERT_EQ(pan.size(), 1u);
    EXPECT_EQ(volume[0].Time, 120u);
    EXPECT_EQ(volume[0].Data2(), 100);
    EXPECT_EQ(pan[0].Time, 130u);
    EXPECT_EQ(pan[0].Data2(), 64);
  }
  const auto notes = rig.NoteOns();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].Time, 141u);
}

TEST(MidiPlayer, SkipsLeadingSilenceAndKeepsTime) {
  struct TCase {
    uint32_t FirstNote;
    int TempoPercent;
    int64_t StartPosition;
    uint64_t NoteTime;
  };
  // Events run from +141 ms; at 120 beats a minute, division 480 advances 0.96 ticks
  // a millisecond, so the 240 ticks from 720 to 960 take 250 ms.
  const TCase cases[] = {
      {960, 100, 720, 390},
      {960, 200, 720, 265},
      {960, 50, 720, 640},
      {100, 100, 0, 141 + 104},
      // The start is computed on the low 16 bits of the tick: a first note past
      // tick 32767 starts from 0.
      {40000, 100, 0, 140 + 41667},
  };
  // Every expected time equals 140 plus the tick distance from the start position divided by ticks
  // per millisecond, rounded up: 240 / 0.96 = 250 gives 390, 240 / 1.92 = 125 gives 265 at 200 %,
  // and 100 / 0.96 = 104.17 gives 105, so 245.
  for (const TCase& c : cases) {
    TRig rig;
    rig.Start(OneNoteAt(c.FirstNote));
    // The percentage is set after Start but before the first Tick, so it governs every event;
    // Position is read before any time has passed.
    rig.Player.SetTempo(c.TempoPercent);
    EXPECT_EQ(rig.Player.Position(), c.StartPosition) << c.FirstNote;
    rig.RunUntil(c.NoteTime + 10);
    const auto notes = rig.NoteOns();
    ASSERT_EQ(notes.size(), 1u) << c.FirstNote << " at " << c.TempoPercent;
    EXPECT_EQ(notes[0].Time, c.NoteTime) << c.FirstNote << " at " << c.TempoPercent;
  }
}

TEST(MidiPlayer, QuarterLengthFollowsTempoEventsAndPercentage) {
  TTrack track;
  track.Tempo(0, 250000).NoteOn(0, 0, 60).Tempo(480, 600000).End(960);
  TRig rig;
  rig.Start(MidiFile({track}));
  // Quarter length is in microseconds, taken from the current tempo event and divided by the
  // percentage: 250000 at 100 %, 125000 at 200 %, and 600000 / 2 = 300000 once the tempo at tick
  // 480 has played.
  EXPECT_EQ(rig.Player.QuarterLength(), 250000);
  rig.Player.SetTempo(200);
  EXPECT_EQ(rig.Player.QuarterLength(), 125000);
  rig.RunUntil(500);  // past the second tempo event
  EXPECT_EQ(rig.Player.QuarterLength(), 300000);
  // Kept as two 16-bit factors: 60,000,000 / 3 has no divisor up to 128 that fits.
  rig.Player.SetTempo(3);
  EXPECT_EQ(rig.Player.QuarterLength(), 19999744);  // 20,000,000 -> 19531 x 1024
  // Percentages are clamped to 1..10000: 0 reads back as 1 and 20000 as 10000.
  rig.Player.SetTempo(0);
  EXPECT_EQ(rig.Player.TempoPercent(), 1);
  rig.Player.SetTempo(20000);
  EXPECT_EQ(rig.Player.TempoPercent(), 10000);
}

TEST(MidiPlayer, LoopsAfterTheLastEvent) {
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Song;
    int RepeatedKey;       // -1: the song stays silent after its end
    uint64_t RepeatAfter;  // ms between the first and the second sending of that key
  };
  TTrack withLoop, withoutLoop, loopAtEnd, oneTick;
  withLoop.NoteOn(0, 0, 60).NoteOff(480, 0, 60).Control(1920, 0, 111, 0).NoteOn(1920, 0, 62).End(2880);
  withoutLoop.NoteOn(0, 0, 60).NoteOff(480, 0, 60).End(2880);
  loopAtEnd.NoteOn(0, 0, 60).NoteOff(480, 0, 60).Control(2880, 0, 111, 0);
  oneTick.NoteOn(100, 0, 60).End(100);  // every event at one tick, no loop point
  // At 0.96 ticks a millisecond, looping from 1920 to the end at 2880 repeats key 62 every 960
  // ticks, 1000 ms; without controller 111 all 2880 ticks replay, 3000 ms. A loop point on the
  // last event, or every event on one tick, leaves nothing to repeat.
  const TCase cases[] = {
      {"controller 111", MidiFile({withLoop}), 62, 1000},
      {"no controller 111", MidiFile({withoutLoop}), 60, 3000},
      {"controller 111 at the end", MidiFile({loopAtEnd}), -1, 0},
      {"all at one tick", MidiFile({oneTick}), -1, 0},
  };
  for (const TCase& c : cases) {
    TRig rig;
    rig.Start(c.Song);
    // 7000 ms covers several passes of each song; after its end the player reports EndReached yet
    // stays playing.
    rig.RunUntil(7000);
    EXPECT_TRUE(rig.Player.IsPlaying()) << c.Name;
    EXPECT_TRUE(rig.Player.EndReached()) << c.Name;
    const auto notes = rig.NoteOns();
    if (c.RepeatedKey < 0) {
      EXPECT_EQ(notes.size(), 1u) << c.Name;
      continue;
    }
    std::vector<uint64_t> times;
    for (const auto& n : notes)
      if (n.Data1() == c.RepeatedKey) times.push_back(n.Time);
    ASSERT_GE(times.size(), 2u) << c.Name;
    EXPECT_NEAR(double(times[1] - times[0]), double(c.RepeatAfter), 1.0) << c.Name;
    // Key 60 lies before the loop point, so it plays only once; a return to tick 0 would send it
    // again.
    if (c.RepeatedKey == 62) {
      EXPECT_EQ(std::count_if(notes.begin(), notes.end(), [](const auto& n) { return n.Data1() == 60; }), 1)
          << "the song restarted from its beginning";
    }
  }
}

TEST(MidiPlayer, MasterVolumeAndFadeLevelScaleChannelVolume) {
  TTrack track;
  track.Control(0, 0, 7, 100).Control(0, 1, 7, 127).NoteOn(0, 0, 60).End(4800);
  TRig rig;
  rig.Start(MidiFile({track}));
  rig.Player.SetVolume(50);
  rig.RunUntil(200);
  // The start-up step (rounded) and the song's own controller 7 (truncated).
  EXPECT_EQ(rig.Controls(7, 0)[0].Data2(), 50);
  EXPECT_EQ(rig.Controls(7, 0)[1].Data2(), 50);
  EXPECT_EQ(rig.Controls(7, 1)[1].Data2(), 63);
  rig.Player.SetVolume(50);
  // Setting the volume re-sends controller 7 at once, and this path rounds: 63.5 becomes 64.
  EXPECT_EQ(rig.Controls(7, 1).back().Data2(), 64);
  rig.Player.SetVolume(150);
  EXPECT_EQ(rig.Player.Volume(), 100);
  // 150 is clamped to 100, so the song's 127 goes out unscaled.
  EXPECT_EQ(rig.Controls(7, 1).back().Data2(), 127);
}

TEST(MidiPlayer, FadesMoveInStepsAtLeast100msApart) {
  TTrack track;
  track.NoteOn(0, 0, 60).End(48000);
  TRig rig;
  rig.Start(MidiFile({track}));
  rig.RunUntil(200);
  // The first step goes out at 200 still at 100, then steps fall at least 100 ms apart and reach 0
  // by 1200 = 200 + 1000.
  rig.Player.FadeOut(1000);
  rig.RunUntil(1500);
  // From 200 on, leaving out the start-up step at 120.
  const auto out = rig.Controls(7, 0, 200);
  ASSERT_GE(out.size(), 10u);
  EXPECT_EQ(out.front().Time, 200u);
  EXPECT_EQ(out.front().Data2(), 100);
  for (size_t i = 1; i < out.size(); ++i) {
    EXPECT_GE(out[i].Time - out[i - 1].Time, 100u);
    EXPECT_LT(out[i].Data2(), out[i - 1].Data2());
  }
  EXPECT_EQ(out.back().Data2(), 0);
  EXPECT_LE(out.back().Time, 1200u);
  // A finished fade-out leaves the level at 0 without stopping the player.
  EXPECT_EQ(rig.Player.Level(), 0);
  EXPECT_TRUE(rig.Player.IsPlaying());

  // A fade-in from the start: silent at the volume step, full after the duration.
  TRig in;
  in.Start(MidiFile({track}));
  // Started before the first tick, the fade counts from 0, so the start-up step at 120 already
  // goes out as 100 × 120 / 500 = 24.
  in.Player.FadeIn(500);
  in.RunUntil(1000);
  const auto up = in.Controls(7, 0);
  ASSERT_GE(up.size(), 4u);
  EXPECT_EQ(up.front().Time, 120u);
  EXPECT_EQ(up.front().Data2(), 24);  // 120 ms of 500 already passed
  for (size_t i = 1; i < up.size(); ++i) EXPECT_GT(up[i].Data2(), up[i - 1].Data2());
  EXPECT_EQ(up.back().Data2(), 100);
}

TEST(MidiPlayer, BalanceShiftsEveryChannelsPan) {
  struct TCase {
    int Balance;
    int SongPan;
    int StartUpPan;
    int SentSongPan;
  };
  // At 50 pans pass unchanged; at 0 they move down by 100 and at 100 up by 100, clamped to 0..127:
  // 64 becomes 0 or 127, 120 becomes 20, 10 becomes 110.
  const TCase cases[] = {
      {50, 100, 64, 100}, {0, 100, 0, 0}, {0, 120, 0, 20}, {100, 10, 127, 110}, {100, 64, 127, 127}};
  for (const TCase& c : cases) {
    TTrack track;
    track.NoteOn(0, 0, 60).Control(480, 0, 10, c.SongPan).End(960);
    TRig rig;
    rig.Start(MidiFile({track}));
    // Set before the first tick, the balance already shapes the start-up pans sent at 130.
    rig.Player.SetBalance(c.Balance);
    rig.RunUntil(1000);
    for (int channel = 0; channel < 16; ++channel)
      EXPECT_EQ(rig.Controls(10, channel).at(0).Data2(), c.StartUpPan) << c.Balance << " on " << channel;
    EXPECT_EQ(rig.Controls(10, 0).at(1).Data2(), c.SentSongPan) << c.Balance;
    // Changed later, the balance is re-sent to every channel from the song's pans.
    rig.Player.SetBalance(50);
    // Channel 0 gets the song's own pan back; channel 5 never had one and returns to the start-up
    // 64.
    EXPECT_EQ(rig.Controls(10, 0).back().Data2(), c.SongPan);
    EXPECT_EQ(rig.Controls(10, 5).back().Data2(), 64);
  }
}

TEST(MidiPlayer, SystemExclusiveHoldsBackTheRestOfItsTick) {
  TTrack track;
  track.NoteOn(0, 0, 60)
      .SysEx(0, {0x41, 0x10, 0x42, 0xF7})
      .NoteOn(0, 0, 64)
      .Raw(0, {0xF7, 0x01, 0x00})
      .End(480);
  TRig rig;
  rig.Start(MidiFile({track}));
  rig.RunUntil(300);
  // Times after 140 leave out the start-up sequence, which ends at 130.
  const auto sent = rig.Where([](const auto& m) { return m.Time > 140 && !m.IsControl(7); });
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[0].Time, 141u);
  EXPECT_EQ(sent[0].Data1(), 60);
  EXPECT_EQ(sent[1].Long, (std::vector<uint8_t>{0xF0, 0x41, 0x10, 0x42, 0xF7}));
  EXPECT_EQ(sent[1].Time, 141u);
  // Key 60 and the system exclusive share 141; key 64 on the same tick waits for the next
  // millisecond.
  EXPECT_EQ(sent[2].Data1(), 64);
  EXPECT_EQ(sent[2].Time, 142u);
  // Events starting with F7 are never sent.
  EXPECT_EQ(rig.Where([](const auto& m) { return !m.Long.empty() && m.Long[0] == 0xF7; }).size(), 0u);
}

TEST(MidiPlayer, StopSilencesEveryChannel) {
  TRig rig;
  rig.Start(OneNoteAt(0));
  rig.RunUntil(300);
  rig.Out->Messages.clear();
  rig.Player.Stop();
  EXPECT_FALSE(rig.Player.IsPlaying());
  EXPECT_FALSE(rig.Player.EndReached());
  // Two controllers per channel in channel order, 64 then 123, both with value 0, and nothing
  // afterwards.
  ASSERT_EQ(rig.Out->Messages.size(), 32u);
  for (int channel = 0; channel < 16; ++channel) {
    EXPECT_EQ(rig.Out->Messages[2 * channel].Short, uint32_t(0xB0 | channel | 64 << 8));
    EXPECT_EQ(rig.Out->Messages[2 * channel + 1].Short, uint32_t(0xB0 | channel | 123 << 8));
  }
  // Ticks after Stop add no messages.
  rig.RunUntil(600);
  EXPECT_EQ(rig.Out->Messages.size(), 32u);
}

TEST(MidiPlayer, TempoOfZeroDoesNotStallTheSong) {
  TTrack track;
  // A tempo of 0 would give quarters no length; the player keeps at least 1, so tick 480000, 1000
  // quarters, is reached within 300 ms.
  track.Tempo(0, 0).NoteOn(0, 0, 60).NoteOn(480000, 0, 62).End(480000);
  TRig rig;
  rig.Start(MidiFile({track}));
  EXPECT_GE(rig.Player.QuarterLength(), 1);
  rig.RunUntil(300);
  EXPECT_GE(rig.NoteOns().size(), 2u);  // a quarter of a microsecond races through the song
}

TEST(MidiPlayer, BadFileLeavesThePlayerEmpty) {
  const auto folder = TempFolder("badmidi");
  const std::string good = WriteBytes(folder / "good.mid", OneNoteAt(0));
  const std::string bad = WriteBytes(folder / "bad.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 7});
  TRig rig;
  rig.Player.Load(good);
  EXPECT_EQ(rig.Player.FileName(), good);
  rig.Player.Play();
  EXPECT_TRUE(rig.Player.IsPlaying());
  // A failed Load, of a damaged or a missing file, throws EInvalidMidiFile and also drops the song
  // that was playing: stopped, Song null, FileName empty, and Play then does nothing.
  EXPECT_THROW(rig.Player.Load(bad), EInvalidMidiFile);
  EXPECT_THROW(rig.Player.Load((folder / "missing.mid").string()), EInvalidMidiFile);
  EXPECT_FALSE(rig.Player.IsPlaying());
  EXPECT_EQ(rig.Player.Song(), nullptr);
  EXPECT_EQ(rig.Player.FileName(), "");
  rig.Player.Play();
  EXPECT_FALSE(rig.Player.IsPlaying());
  std::filesystem::remove_all(folder);
}
