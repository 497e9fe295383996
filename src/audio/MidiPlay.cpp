/*
 * Parses standard MIDI files into one tick-ordered event list and plays it through a TMidiOut
 * against a millisecond clock. ParseMidiFile checks the header, sets up a TTrackReader per track
 * and merges the tracks with a min-heap on next tick, collecting SysEx payloads and the loop mark
 * as it goes. TMidiPlayer::Load installs a song, and Play resets the playback state and skips
 * leading silence. Each Tick first runs a timed start-up sequence, then turns elapsed time into
 * ticks with AdvanceTime and sends the due events. Master volume, fade level and balance are
 * layered on each channel's own volume and pan controllers, both when those arrive and when the
 * settings change.
 */
#include "audio/MidiPlay.h"

#include "audio/AudioMixer.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <queue>

EInvalidMidiFile::EInvalidMidiFile() : EGameError("Arch. MIDI no válido") {}

namespace {

// A song file larger than this is refused before it is read.
constexpr std::streamoff MaxMidiFileSize = 16 << 20;

// ParseMidiFile installs this as SysEx entry 0, and Tick sends it before any song event.
const uint8_t GeneralMidiReset[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};

// Unsigned big-endian read of 1 to 4 bytes; for example, 00 00 00 06 gives 6.
uint32_t ReadBigEndian(const uint8_t* p, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
  return value;
}

// One track while the song is merged.
struct TTrackReader {
  // Points into the caller's buffer, so it is valid only while ParseMidiFile runs.
  const uint8_t* Data = nullptr;
  size_t Size = 0;
  size_t Pos = 0;
  // 0 means no status byte has been seen yet in this track.
  uint8_t RunningStatus = 0;
  // Absolute tick of the next unread event: the sum of all deltas so far.
  int64_t NextTick = 0;

  bool HasBytes() const { return Pos < Size; }
  size_t BytesLeft() const { return Size - Pos; }
  uint8_t ReadByte() {
    // A truncated track throws instead of reading into the next chunk.
    if (Pos >= Size) throw EInvalidMidiFile();
    return Data[Pos++];
  }
  // Variable-length quantity: 7 bits a byte, most significant first, at most 4 bytes.
  uint32_t ReadVarLen() {
    // For example, 81 40 gives (1 << 7) | 0x40 = 192. A fifth continuation byte throws, so values
    // stay below 2^28.
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const uint8_t b = ReadByte();
      value = value << 7 | (b & 0x7F);
      if (!(b & 0x80)) return value;
    }
    throw EInvalidMidiFile();
  }
  // A declared length inside the track must fit in what is left of it.
  const uint8_t* Take(uint32_t length) {
    // For example, a declared length of 10 with 4 bytes left throws.
    if (length > BytesLeft()) throw EInvalidMidiFile();
    const uint8_t* p = Data + Pos;
    Pos += length;
    return p;
  }
};

// Channel messages (first byte up to 0xEF) use running status: a data byte reuses this track's
// last status. Statuses 0xC0 to 0xDF carry one data byte and the others carry two, packed as
// status | data1 << 8 | data2 << 16.
void ReadEvent(TTrackReader& track, TMidiSong& song, TMidiEvent& event) {
  const uint8_t first = track.ReadByte();
  if (first <= 0xEF) {
    uint8_t status;
    uint8_t data1;
    if (first & 0x80) {
      status = first;
      track.RunningStatus = first;
      data1 = track.ReadByte();
    } else {
      // A data byte with no earlier status cannot be decoded.
      if (track.RunningStatus == 0) throw EInvalidMidiFile();
      status = track.RunningStatus;
      data1 = first;
    }
    uint8_t data2 = 0;
    if (status < 0xC0 || status > 0xDF) data2 = track.ReadByte();
    event.Kind = TMidiEvent::TKind::Short;
    event.ShortMsg = status | uint32_t(data1) << 8 | uint32_t(data2) << 16;
  } else if (first == 0xFF) {
    const uint8_t type = track.ReadByte();
    const uint32_t length = track.ReadVarLen();
    const uint8_t* data = track.Take(length);
    // Tempo data is 3 big-endian bytes of microseconds per quarter; for example, 07 A1 20 is
    // 500,000. Other meta events keep no data.
    if (type == 0x51) {
      if (length != 3) throw EInvalidMidiFile();
      event.Kind = TMidiEvent::TKind::Tempo;
      event.Tempo = static_cast<int32_t>(ReadBigEndian(data, 3));
    } else {
      event.Kind = TMidiEvent::TKind::Meta;
    }
  } else {
    // The file's payload lacks the leading F0, so it is put back in front before storage. F7
    // events are kept only as SysExF7, which playback skips.
    const uint32_t length = track.ReadVarLen();
    const uint8_t* data = track.Take(length);
    if (first == 0xF0) {
      event.Kind = TMidiEvent::TKind::SysEx;
      event.SysExIndex = static_cast<int32_t>(song.SysEx.size());
      std::vector<uint8_t> message;
      message.reserve(length + 1);
      message.push_back(first);
      message.insert(message.end(), data, data + length);
      song.SysEx.push_back(std::move(message));
    } else {
      event.Kind = TMidiEvent::TKind::SysExF7;
    }
  }
}

}  // namespace

// Opening at the end lets tellg give the size. An empty file returns an empty vector, which
// ParseMidiFile then refuses as shorter than 14 bytes.
std::vector<uint8_t> ReadMidiFileBytes(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary | std::ios::ate);
  if (!in) throw EInvalidMidiFile();
  const std::streamoff size = in.tellg();
  if (size < 0 || size > MaxMidiFileSize) throw EInvalidMidiFile();
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) throw EInvalidMidiFile();
  return bytes;
}

std::unique_ptr<TMidiSong> ParseMidiFile(const uint8_t* data, size_t size) {
  auto song = std::make_unique<TMidiSong>();
  // The 14-byte header is "MThd", length 6, format, track count and division; the format word is
  // not read.
  if (size < 14 || std::memcmp(data, "MThd", 4) != 0 || ReadBigEndian(data + 4, 4) != 6)
    throw EInvalidMidiFile();
  const int trackCount = static_cast<int>(ReadBigEndian(data + 10, 2));
  // A negative division counts SMPTE frames, which this sequencer does not play.
  const int division = static_cast<int16_t>(ReadBigEndian(data + 12, 2));
  if (division <= 0) throw EInvalidMidiFile();
  song->Division = division;

  // Each chunk must start with "MTrk" and fit in the bytes left. pos never passes size, so size -
  // pos does not wrap.
  std::vector<TTrackReader> tracks(trackCount);
  size_t pos = 14;
  for (TTrackReader& track : tracks) {
    if (size - pos < 8 || std::memcmp(data + pos, "MTrk", 4) != 0) throw EInvalidMidiFile();
    const uint32_t length = ReadBigEndian(data + pos + 4, 4);
    pos += 8;
    if (length > size - pos) throw EInvalidMidiFile();
    track.Data = data + pos;
    track.Size = length;
    pos += length;
    // Each track's first delta is read at once, so a zero-length chunk throws here.
    track.NextTick = track.ReadVarLen();
  }

  // Pushed before any event is read, so the reset is index 0 and the song's own SysEx indices
  // start at 1.
  song->SysEx.emplace_back(std::begin(GeneralMidiReset), std::end(GeneralMidiReset));

  // Merge: always the track with the smallest next tick, the lower track on ties.
  using TEntry = std::pair<int64_t, int>;
  // Min-heap on (tick, track): pair ordering breaks tick ties by the lower track index.
  std::priority_queue<TEntry, std::vector<TEntry>, std::greater<TEntry>> due;
  for (int i = 0; i < trackCount; ++i)
    if (tracks[i].HasBytes()) due.emplace(tracks[i].NextTick, i);
  // Index of the first event at the current tick. A loop jump to it replays every event at the
  // loop mark's tick, including those merged before the mark.
  size_t firstOfTick = 0;
  while (!due.empty()) {
    const int index = due.top().second;
    due.pop();
    TTrackReader& track = tracks[index];
    if (song->Events.size() >= TMidiSong::MaxEvents) throw EInvalidMidiFile();
    TMidiEvent event;
    event.Tick = track.NextTick;
    ReadEvent(track, *song, event);
    if (song->Events.empty() || song->Events.back().Tick != event.Tick) firstOfTick = song->Events.size();
    song->Events.push_back(event);
    // Controller 111 marks the loop point; if there are several, the last one wins.
    if (event.Kind == TMidiEvent::TKind::Short && (event.ShortMsg & 0xF0) == 0xB0 &&
        ((event.ShortMsg >> 8) & 0xFF) == 111) {
      song->LoopTick = event.Tick;
      song->LoopIndex = firstOfTick;
    }
    // A track leaves the heap once its bytes are used up.
    if (track.HasBytes()) {
      track.NextTick += track.ReadVarLen();
      due.emplace(track.NextTick, index);
    }
  }
  if (song->Events.empty()) throw EInvalidMidiFile();
  song->EndTick = song->Events.back().Tick;
  return song;
}

TMidiPlayer::TMidiPlayer(std::unique_ptr<TMidiOut> output) : Output_(std::move(output)) {}

// Stop sends its note-off messages while Output_ still exists.
TMidiPlayer::~TMidiPlayer() {
  Stop();
}

void TMidiPlayer::SetOutput(std::unique_ptr<TMidiOut> output) {
  Stop();
  Output_ = std::move(output);
}

// On any failure the current song is removed before the exception propagates, so no stale song
// stays loaded.
void TMidiPlayer::Load(const std::string& fileName) {
  std::unique_ptr<TMidiSong> song;
  try {
    const std::vector<uint8_t> bytes = ReadMidiFileBytes(fileName);
    song = ParseMidiFile(bytes.data(), bytes.size());
  } catch (...) {
    Load(nullptr, {});
    throw;
  }
  Load(std::move(song), fileName);
}

void TMidiPlayer::Load(std::unique_ptr<TMidiSong> song, const std::string& fileName) {
  Stop();
  Song_ = std::move(song);
  FileName_.clear();
  EventIndex_ = 0;
  if (!Song_) return;
  // Division × period in microseconds, divided by Quarter_, gives ticks per period; for example,
  // 480 × 1000 / 500,000 is 0.96 tick per millisecond, with the rest carried in Remainder_.
  // Controller 121 then goes to every channel.
  TicksScale_ = int64_t(Song_->Division) * PeriodMs * 1000;
  SendToAllChannels(121, 0);
  FileName_ = fileName;
}

void TMidiPlayer::Play() {
  Stop();
  // Volume, balance, tempo percentage and fade are all reset below, so setting them before Play
  // has no lasting effect.
  if (!Song_ || Song_->Events.empty()) return;
  EventIndex_ = 0;
  Position_ = 0;
  Remainder_ = 0;
  Balance_ = 50;
  Volume_ = 100;
  TempoPercent_ = 100;
  FadingIn_ = FadingOut_ = false;
  Level_ = 100;
  ResetRequested_ = ResetDone_ = BendRangeSent_ = VolumeApplied_ = PanApplied_ = false;
  Tempo_ = 500000;
  // The first tempo event anywhere in the song sets the starting tempo; otherwise it stays at
  // 500,000.
  for (const TMidiEvent& event : Song_->Events)
    if (event.Kind == TMidiEvent::TKind::Tempo) {
      Tempo_ = std::max<int64_t>(event.Tempo, 1);
      break;
    }
  ComputeQuarter();
  // Skip the leading silence, up to half a quarter before the first sound. The
  // arithmetic is on the low 16 bits of the tick, as songs have always been timed.
  for (const TMidiEvent& event : Song_->Events) {
    const uint32_t status = event.ShortMsg & 0xF0;
    const bool noteOn = event.Kind == TMidiEvent::TKind::Short && status == 0x90;
    const bool loopMark =
        event.Kind == TMidiEvent::TKind::Short && status == 0xB0 && ((event.ShortMsg >> 8) & 0xFF) == 111;
    const bool sysEx = event.Kind == TMidiEvent::TKind::SysEx || event.Kind == TMidiEvent::TKind::SysExF7;
    if (noteOn || loopMark || sysEx) {
      // For example, a first note at tick 960 with division 480 starts at 960 − 240 = 720; tick
      // 40000 reads as −25536 in 16 bits, so playback starts at 0.
      const int start = static_cast<int16_t>(event.Tick & 0xFFFF) - Song_->Division / 2;
      Position_ = std::max(0, start);
      break;
    }
  }
  std::fill(std::begin(ChannelVolume_), std::end(ChannelVolume_), 100);
  std::fill(std::begin(ChannelPan_), std::end(ChannelPan_), 64);
  Playing_ = true;
  EndReached_ = false;
  // The start-up steps in Tick are timed from this moment.
  StartTime_ = static_cast<int64_t>(Now_);
}

void TMidiPlayer::Stop() {
  if (!Playing_) return;
  Playing_ = false;
  EndReached_ = false;
  // Sends sustain off (64, value 0) and all notes off (123) to every channel; nothing is sent if
  // the player is not playing.
  for (int channel = 0; channel < 16; ++channel) {
    Send(0xB0 | channel | 64 << 8);
    Send(0xB0 | channel | 123 << 8);
  }
}

// Starts from level 0, and 0 ms jumps straight to 100. The volume is sent only once the start-up
// volume step has run; before that, Tick's step applies it.
void TMidiPlayer::FadeIn(int milliseconds) {
  FadingIn_ = true;
  FadingOut_ = false;
  FadeDuration_ = std::max(milliseconds, 0);
  Level_ = FadeStartLevel_ = 0;
  FadeStart_ = Now_;
  if (FadeDuration_ == 0) {
    FadingIn_ = false;
    Level_ = 100;
  }
  if (VolumeApplied_) ApplyVolume();
}

// Fades from the current level, so a fade-out during a fade-in starts where that fade had reached.
void TMidiPlayer::FadeOut(int milliseconds) {
  FadingOut_ = true;
  FadingIn_ = false;
  FadeDuration_ = std::max(milliseconds, 0);
  FadeStartLevel_ = Level_;
  FadeStart_ = Now_;
  if (FadeDuration_ == 0) {
    FadingOut_ = false;
    Level_ = 0;
  }
  if (VolumeApplied_) ApplyVolume();
}

// The value sent is pan + 2 × balance − 100: pan 64 with balance 75 gives 114, and balance 0 gives
// −36, clamped to 0.
void TMidiPlayer::SetBalance(int balance) {
  Balance_ = std::clamp(balance, 0, 100);
  if (PanApplied_) ApplyPan();
}

void TMidiPlayer::SetVolume(int volume) {
  Volume_ = std::clamp(volume, 0, 100);
  if (VolumeApplied_) ApplyVolume();
}

// The new quarter length takes effect at the next AdvanceTime.
void TMidiPlayer::SetTempo(int percent) {
  TempoPercent_ = std::clamp(percent, 1, 10000);
  ComputeQuarter();
}

void TMidiPlayer::Send(uint32_t message) {
  if (Output_) Output_->ShortMsg(message);
}

void TMidiPlayer::SendSysEx(size_t index) {
  // An out-of-range index sends nothing.
  if (Output_ && Song_ && index < Song_->SysEx.size())
    Output_->LongMsg(Song_->SysEx[index].data(), Song_->SysEx[index].size());
}

void TMidiPlayer::SendToAllChannels(int controller, int value) {
  for (int channel = 0; channel < 16; ++channel)
    Send(0xB0 | channel | uint32_t(controller) << 8 | uint32_t(value) << 16);
}

// For example, tempo 500,000 at 100% gives t = 500,000. Divisors 1 to 7 leave t / d ≥ 65536, and d
// = 8 leaves remainder 0, which no later d can beat, so Quarter_ is 500,000. If t ≥ 8,388,608 no d
// up to 128 fits, and 1024 is used: 10,000,000 becomes 9,999,360.
void TMidiPlayer::ComputeQuarter() {
  // The quarter length is kept as q x d with both factors below 65536, d picked with
  // the smallest rounding loss. A quarter shorter than a microsecond is taken as one.
  int64_t t = std::max<int64_t>(Tempo_ * 100 / TempoPercent_, 1);
  int64_t best = 0;
  int64_t bestRemainder = 0;
  for (int64_t d = 1; d <= 128; ++d) {
    if (t / d >= 65536) continue;
    if (best == 0 || t % d < bestRemainder) {
      best = d;
      bestRemainder = t % d;
    }
  }
  if (best == 0) best = 1024;
  Quarter_ = std::max<int64_t>(t / best * best, 1);
}

// Carries the remainder so that no time is lost. With TicksScale_ 480,000 and Quarter_ 500,000,
// the first ms gives n = 0 with 480,000 left over, and the second gives n = 1 with 460,000 left
// over.
void TMidiPlayer::AdvanceTime() {
  const int64_t x = TicksScale_ + Remainder_;
  const int64_t n = x / Quarter_;
  Remainder_ = x - n * Quarter_;
  Position_ += n;
}

// Start-up steps run at most one per call, each returning. They are, relative to StartTime_: +50
// the reset, +100 the bend range, +120 volume, +130 pan; playback begins after +140.
void TMidiPlayer::Tick(uint64_t now) {
  Now_ = now;
  if (!Playing_ || !Song_) return;
  const int64_t t = static_cast<int64_t>(now);
  int64_t& start = StartTime_;
  if (!ResetRequested_) {
    if (t >= start + 50) {
      ResetRequested_ = true;
      SendSysEx(0);
      ResetDone_ = true;
      // Re-anchoring means that even a late reset is followed by the later steps 50, 70, 80 and 90
      // ms after it was sent.
      start = t - 50;
    }
    return;
  }
  if (!ResetDone_) return;
  if (!BendRangeSent_ && t >= start + 100) {
    for (int channel = 0; channel < 16; ++channel) {
      // RPN 0,0 with data entry 2,0 sets each channel's pitch-bend range to 2 semitones.
      Send(0xB0 | channel | 101 << 8);
      Send(0xB0 | channel | 100 << 8);
      Send(0xB0 | channel | 6 << 8 | 2 << 16);
      Send(0xB0 | channel | 38 << 8);
    }
    BendRangeSent_ = true;
    return;
  }
  if (!VolumeApplied_ && t >= start + 120) {
    ApplyVolume();
    VolumeApplied_ = true;
    return;
  }
  if (!PanApplied_ && t >= start + 130) {
    ApplyPan();
    PanApplied_ = true;
    return;
  }
  if (t <= start + 140) return;
  AdvanceTime();
  // During a fade, the volume is refreshed at most once every 100 ms.
  if ((FadingIn_ || FadingOut_) && now - LastVolumeUpdate_ >= 100) ApplyVolume();
  SendDueEvents();
}

// Sends every event whose tick is at most Position_. Raw controller 7 and 10 values are stored per
// channel and sent scaled; for example, 100 with Volume_ 80 and Level_ 50 becomes 40. A tempo
// event changes the next AdvanceTime. A SysEx event ends this call, so the rest wait for the next
// tick.
void TMidiPlayer::SendDueEvents() {
  const std::vector<TMidiEvent>& events = Song_->Events;
  while (EventIndex_ < events.size() && events[EventIndex_].Tick <= Position_) {
    const TMidiEvent event = events[EventIndex_++];
    bool endTick = false;
    switch (event.Kind) {
      case TMidiEvent::TKind::Short: {
        uint32_t message = event.ShortMsg;
        if ((message & 0xF0) == 0xB0) {
          const int channel = message & 0x0F;
          const int controller = (message >> 8) & 0xFF;
          const int value = (message >> 16) & 0xFF;
          if (controller == 7) {
            ChannelVolume_[channel] = value;
            const int sent = std::clamp(value * Volume_ / 100 * Level_ / 100, 0, 127);
            message = (message & 0xFFFF) | uint32_t(sent) << 16;
          } else if (controller == 10) {
            ChannelPan_[channel] = value;
            const int sent = std::clamp(value + Balance_ * 2 - 100, 0, 127);
            message = (message & 0xFFFF) | uint32_t(sent) << 16;
          }
        }
        Send(message);
        break;
      }
      case TMidiEvent::TKind::Tempo:
        Tempo_ = std::max<int64_t>(event.Tempo, 1);
        ComputeQuarter();
        break;
      case TMidiEvent::TKind::SysEx:
        SendSysEx(event.SysExIndex);
        endTick = true;
        break;
      case TMidiEvent::TKind::Meta:
      case TMidiEvent::TKind::SysExF7:
        break;
    }
    if (EventIndex_ >= events.size()) {
      EndReached_ = true;
      // A loop point at (or past) the last event ends the song: it stays silent but
      // counts as playing. The same holds when the loop target's own tick is the end
      // tick, which would otherwise resend the whole song at once, forever.
      const size_t loop = Song_->LoopIndex;
      // The jump goes to the first event of the loop mark's tick and clears Remainder_, so timing
      // restarts exactly there.
      if (Song_->LoopTick < Song_->EndTick && loop < events.size() && events[loop].Tick < Song_->EndTick) {
        EventIndex_ = loop;
        Position_ = events[loop].Tick;
        Remainder_ = 0;
      }
    }
    if (endTick) return;
  }
}

// The level grows with elapsed time; for example, 250 ms into a 1000 ms fade-in from 0 gives 25.
// Each channel then gets its stored volume × Volume_ × Level_, clamped to 0–127, and the update
// time is stamped for Tick's 100 ms limit.
void TMidiPlayer::ApplyVolume() {
  if (FadingIn_ && FadeDuration_ > 0) {
    Level_ = FadeStartLevel_ + MulDiv(static_cast<int64_t>(Now_ - FadeStart_), 100, FadeDuration_);
    if (Level_ >= 100) {
      Level_ = 100;
      FadingIn_ = false;
    }
  } else if (FadingOut_ && FadeDuration_ > 0) {
    Level_ = FadeStartLevel_ - MulDiv(static_cast<int64_t>(Now_ - FadeStart_), 100, FadeDuration_);
    if (Level_ <= 0) {
      Level_ = 0;
      FadingOut_ = false;
    }
  }
  for (int channel = 0; channel < 16; ++channel) {
    const int value = std::clamp(MulDiv(MulDiv(ChannelVolume_[channel], Volume_, 100), Level_, 100), 0, 127);
    Send(0xB0 | channel | 7 << 8 | uint32_t(value) << 16);
  }
  LastVolumeUpdate_ = Now_;
}

void TMidiPlayer::ApplyPan() {
  // Uses the same formula as live pan events, so a change of balance shifts every channel's stored
  // pan.
  for (int channel = 0; channel < 16; ++channel) {
    const int value = std::clamp(ChannelPan_[channel] + Balance_ * 2 - 100, 0, 127);
    Send(0xB0 | channel | 10 << 8 | uint32_t(value) << 16);
  }
}
