/*
 * Routes the game's music and sound requests to three players that render through one TAudioMixer:
 * a MIDI player that TMidiSource lets the mixer drive, a wave player with named channels, and an
 * MP3 player for Ogg and MP3 music. Every change to a player is made under the mixer's mutex,
 * because Render, the audio callback, takes that same lock; files and the soundfont load outside
 * it. The constructor opens the device and the MP3 player, OpenMidi and OpenWave add their
 * players, and PlayMusicFile opens only the wave player itself.
 */
#include "audio/AudioHarmony.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "base/TextHelpers.h"
#include "platform/Platform.h"

namespace {

// The name a file is known by in the sound channels.
std::string ExpandFileName(const std::string& fileName) {
  // On failure the name is kept as given; otherwise lexically_normal drops "." and ".." parts, so
  // "se/../se/a.wav" and "se/a.wav" name one channel.
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(fileName, error);
  return error ? fileName : full.lexically_normal().string();
}

std::string LowerExtension(const std::string& fileName) {
  return FoldAsciiCase(std::filesystem::path(fileName).extension().string());
}

}  // namespace

// Puts the sequencer's synthesiser into the mix and runs its tick routine on the
// mixer's clock.
class TAudioHarmony::TMidiSource : public TAudioSource {
 public:
  explicit TMidiSource(TMidiPlayer& player) : Player_(player) {}
  void Mix(float* mix, int frames) override {
    // With no output yet (still loading, or silent MIDI) nothing is added; otherwise the
    // synthesiser renders into Buffer_, which is summed into mix so other sources' samples stay.
    TMidiOut* output = Player_.Output();
    if (!output) return;
    Buffer_.resize(2 * static_cast<size_t>(frames));
    output->Render(Buffer_.data(), frames);
    for (int i = 0; i < 2 * frames; ++i) mix[i] += Buffer_[i];
  }
  void OnMillisecond(uint64_t now) override { Player_.Tick(now); }

 private:
  TMidiPlayer& Player_;
  std::vector<float> Buffer_;
};

TAudioHarmony::TAudioHarmony(Platform::TPlatform* platform, TAudioSettings settings)
    : Platform_(platform), Settings_(std::move(settings)) {
  Mixer_ = std::make_unique<TAudioMixer>(Settings_.SampleRate);
  if (Platform_) {
    TAudioMixer* mixer = Mixer_.get();
    try {
      // The callback holds a raw mixer pointer; the destructor closes the stream before Mixer_ is
      // destroyed.
      Device_ = Platform_->OpenAudio(mixer->SampleRate(),
                                     [mixer](int16_t* frames, int count) { mixer->Render(frames, count); });
    } catch (...) {
      // Any exception from opening means no device, and then no player can open.
      Device_ = false;
    }
    const int rate = Device_ ? Platform_->AudioSampleRate() : 0;
    // When the platform reports a rate, the mixer and its sources switch to it, under the lock
    // because the callback may already be running.
    if (rate > 0) {
      std::lock_guard lock(Mixer_->Mutex());
      Mixer_->SetSampleRate(rate);
    }
  } else {
    // Without a platform the players still open, and the owner renders them through Render.
    Device_ = true;
  }
  if (!Device_) return;
  try {
    // If making or adding the MP3 player throws, Mp3_ stays null and Ogg or MP3 music is refused.
    auto mp3 = std::make_unique<TMP3Player>();
    std::lock_guard lock(Mixer_->Mutex());
    Mixer_->AddSource(mp3.get());
    Mp3_ = std::move(mp3);
  } catch (...) {
  }
}

TAudioHarmony::~TAudioHarmony() {
  // No callback may run while the players go away.
  if (Platform_ && Device_) Platform_->CloseAudio();
}

bool TAudioHarmony::OpenMidi() {
  try {
    if (Midi_) return true;
    if (!Device_) return false;
    // Silent MIDI starts no synthesiser; the player runs with no output, and its source adds
    // nothing.
    if (!Settings_.SilentMidi) {
      SoundFont_ = FindSoundFont(Settings_.SoundFont);
      if (SoundFont_.empty()) return false;
      // Loading a soundfont takes a while (most of a second for a large one): it
      // happens beside the rest of the start-up, and the first song waits for it.
      SilenceFluidSynth();
      // Font and rate are copied into the task, so it reads no member while it runs; the
      // synthesiser is built at the rate current now.
      PendingSynth_ = std::async(std::launch::async, [font = SoundFont_, rate = Mixer_->SampleRate()] {
        return std::unique_ptr<TMidiOut>(std::make_unique<TFluidSynthOut>(font, rate));
      });
    }
    // The player runs without a synthesiser until EnsureSynth attaches the loaded one before the
    // first song.
    auto player = std::make_unique<TMidiPlayer>();
    auto source = std::make_unique<TMidiSource>(*player);
    std::lock_guard lock(Mixer_->Mutex());
    Mixer_->AddSource(source.get());
    Midi_ = std::move(player);
    MidiSource_ = std::move(source);
    return true;
  } catch (...) {
    return false;
  }
}

bool TAudioHarmony::CloseMidi() {
  try {
    // The player and source are moved out under the lock and destroyed after it, when the mixer
    // can no longer reach them.
    std::unique_ptr<TMidiPlayer> player;
    std::unique_ptr<TMidiSource> source;
    {
      std::lock_guard lock(Mixer_->Mutex());
      if (MidiSource_) Mixer_->RemoveSource(MidiSource_.get());
      if (Midi_) Midi_->Stop();
      player = std::move(Midi_);
      source = std::move(MidiSource_);
    }
    // Waiting keeps a load from running on after close; resetting the future makes it invalid, so
    // nothing is left pending.
    if (PendingSynth_.valid()) PendingSynth_.wait();
    PendingSynth_ = {};
    return true;
  } catch (...) {
    return false;
  }
}

bool TAudioHarmony::OpenWave() {
  try {
    if (Wave_) return true;
    if (!Device_) return false;
    auto player = std::make_unique<TWavePlayer>();
    std::lock_guard lock(Mixer_->Mutex());
    Mixer_->AddSource(player.get());
    Wave_ = std::move(player);
    // A new wave player starts with no reservations, and LastChannel_ = ChannelCount - 1 makes the
    // round robin begin at channel 0.
    Reserved_.fill(false);
    LastChannel_ = ChannelCount - 1;
    return true;
  } catch (...) {
    return false;
  }
}

bool TAudioHarmony::CloseWave() {
  try {
    std::unique_ptr<TWavePlayer> player;
    {
      std::lock_guard lock(Mixer_->Mutex());
      if (Wave_) Mixer_->RemoveSource(Wave_.get());
      player = std::move(Wave_);
      Reserved_.fill(false);
    }
    return true;
  } catch (...) {
    return false;
  }
}

void TAudioHarmony::EnsureSynth() {
  // Expects Midi_ to be open. get blocks until the soundfont has loaded and can succeed only once:
  // afterwards valid() is false.
  if (Midi_->Output() || !PendingSynth_.valid()) return;
  std::unique_ptr<TMidiOut> synth;
  try {
    synth = PendingSynth_.get();
  } catch (...) {
    // A soundfont that cannot be loaded is as good as no MIDI device.
    CloseMidi();
    // PlayMusicFile catches this and answers false; Midi_ is now null, so later MIDI files are
    // refused.
    throw;
  }
  std::lock_guard lock(Mixer_->Mutex());
  Midi_->SetOutput(std::move(synth));
}

bool TAudioHarmony::PlayMusicFile(const std::string& fileName) {
  try {
    // Stopping first means a failed request leaves silence, not the previous song.
    StopMusic();
    const std::string fullName = ExpandFileName(fileName);
    char magic[4] = {};
    {
      std::ifstream in(fullName, std::ios::binary);
      if (!in) return false;
      in.read(magic, 4);
    }
    // MIDI needs OpenMidi to have been called already; wave music opens its player below.
    if (std::memcmp(magic, "MThd", 4) == 0 && Midi_) {
      EnsureSynth();
      std::unique_ptr<TMidiSong> song;
      try {
        const std::vector<uint8_t> bytes = ReadMidiFileBytes(fullName);
        song = ParseMidiFile(bytes.data(), bytes.size());
      } catch (...) {
        std::lock_guard lock(Mixer_->Mutex());
        Midi_->Load(nullptr, {});
        return false;
      }
      std::lock_guard lock(Mixer_->Mutex());
      Midi_->Load(std::move(song), fullName);
      Midi_->Play();
      return true;
    }
    if (std::memcmp(magic, "RIFF", 4) == 0 && OpenWave()) {
      auto wave = LoadWaveFile(fullName);
      std::lock_guard lock(Mixer_->Mutex());
      Wave_->PlayMusic(std::move(wave), fullName);
      return true;
    }
    // Compressed music: Ogg (Vorbis or Opus) by content, MP3 by the name.
    const bool ogg = IsOggData(reinterpret_cast<const uint8_t*>(magic), sizeof magic);
    // Ogg is recognised by its first bytes, MP3 only by the extension, which is compared after
    // case folding.
    if ((ogg || LowerExtension(fullName) == ".mp3") && Mp3_) {
      auto stream = TMP3Player::OpenFile(fullName);
      std::lock_guard lock(Mixer_->Mutex());
      Mp3_->Play(std::move(stream));
      return true;
    }
    return false;
  } catch (...) {
    return false;
  }
}

bool TAudioHarmony::StopMusic() {
  try {
    std::lock_guard lock(Mixer_->Mutex());
    if (Mp3_) Mp3_->Stop();
    if (Wave_) Wave_->StopMusic();
    if (Midi_) Midi_->Stop();
    return true;
  } catch (...) {
    return false;
  }
}

bool TAudioHarmony::FadeInMusic(int milliseconds) {
  try {
    std::lock_guard lock(Mixer_->Mutex());
    if (Mp3_) Mp3_->FadeIn(milliseconds);
    if (Wave_) Wave_->FadeInMusic(milliseconds);
    if (Midi_) Midi_->FadeIn(milliseconds);
    return true;
  } catch (...) {
    return false;
  }
}

bool TAudioHarmony::FadeOutMusic(int milliseconds) {
  try {
    std::lock_guard lock(Mixer_->Mutex());
    if (Mp3_) Mp3_->FadeOut(milliseconds);
    if (Wave_) Wave_->FadeOutMusic(milliseconds);
    if (Midi_) Midi_->FadeOut(milliseconds);
    return true;
  } catch (...) {
    return false;
  }
}

bool TAudioHarmony::SetMusicVolume(int volume) {
  try {
    std::lock_guard lock(Mixer_->Mutex());
    if (Mp3_) Mp3_->SetVolume(volume);
    if (Wave_) Wave_->SetMusicVolume(volume);
    if (Midi_) Midi_->SetVolume(volume);
    return true;
  } catch (...) {
    return false;
  }
}

bool TAudioHarmony::SetMusicTempo(int tempo) {
  try {
    std::lock_guard lock(Mixer_->Mutex());
    if (Mp3_) Mp3_->SetTempo(tempo);
    if (Wave_) Wave_->SetMusicTempo(tempo);
    if (Midi_) Midi_->SetTempo(tempo);
    return true;
  } catch (...) {
    return false;
  }
}

bool TAudioHarmony::SetMusicBalance(int balance) {
  try {
    std::lock_guard lock(Mixer_->Mutex());
    if (Mp3_) Mp3_->SetBalance(balance);
    if (Wave_) Wave_->SetMusicBalance(balance);
    if (Midi_) Midi_->SetBalance(balance);
    return true;
  } catch (...) {
    return false;
  }
}

bool TAudioHarmony::IsMusicPlaying() {
  std::lock_guard lock(Mixer_->Mutex());
  return (Mp3_ && Mp3_->IsPlaying()) || (Wave_ && Wave_->IsMusicPlaying()) || (Midi_ && Midi_->IsPlaying());
}

bool TAudioHarmony::HasMusicEnded() {
  std::lock_guard lock(Mixer_->Mutex());
  return (Mp3_ && Mp3_->EndReached()) || (Midi_ && Midi_->EndReached());
}

int TAudioHarmony::GetMusicPosition() {
  std::lock_guard lock(Mixer_->Mutex());
  // The first player that is playing gives the position; MIDI's 64-bit position is clamped to
  // INT32_MAX and is read even when it is stopped.
  if (Mp3_ && Mp3_->IsPlaying()) return Mp3_->Seconds();
  if (Wave_ && Wave_->IsMusicPlaying()) return Wave_->MusicSeconds();
  if (Midi_) return static_cast<int>(std::min<int64_t>(Midi_->Position(), INT32_MAX));
  return 0;
}

// The caller holds the lock and Wave_ is open; a channel whose data was cleared never matches,
// whatever name it keeps.
int TAudioHarmony::FindChannel(const std::string& fullName) const {
  for (int channel = 0; channel < ChannelCount; ++channel)
    if (Wave_->Channel(channel).Data && Wave_->Channel(channel).FileName == fullName) return channel;
  return -1;
}

int TAudioHarmony::ChannelOf(const std::string& fileName) {
  if (!Wave_) return -1;
  std::lock_guard lock(Mixer_->Mutex());
  return FindChannel(ExpandFileName(fileName));
}

int TAudioHarmony::ChooseChannel() {
  // The first channel neither reserved nor playing; when all are busy, the channel
  // after the one last handed out, passing over reserved ones.
  int chosen = -1;
  for (int channel = 0; channel < ChannelCount && chosen < 0; ++channel)
    if (!Reserved_[channel] && !Wave_->IsChannelPlaying(channel)) chosen = channel;
  // Example: with every channel playing, none reserved and LastChannel_ = 3, step 1 picks channel
  // 4; when every channel is reserved, the answer is -1.
  for (int step = 1; step <= ChannelCount && chosen < 0; ++step) {
    const int channel = (LastChannel_ + step) % ChannelCount;
    if (!Reserved_[channel]) chosen = channel;
  }
  if (chosen >= 0) LastChannel_ = chosen;
  return chosen;
}

int TAudioHarmony::LoadIntoChannel(const std::string& fullName, std::shared_ptr<const TWaveData> data) {
  int channel;
  {
    std::lock_guard lock(Mixer_->Mutex());
    channel = FindChannel(fullName);
    // A file that a channel already holds is reused without reading it again.
    if (channel >= 0) return channel;
    channel = ChooseChannel();
    if (channel < 0) return -1;
    // The channel is emptied under the lock and the file is then read outside it, so the callback
    // never waits on disk.
    Wave_->ClearChannel(channel);
  }
  std::shared_ptr<const TWaveData> wave = std::move(data);
  try {
    if (!wave) wave = LoadWaveFile(fullName);
  } catch (...) {
    // A failed load leaves the channel cleared and answers -1.
    return -1;
  }
  std::lock_guard lock(Mixer_->Mutex());
  Wave_->LoadChannel(channel, std::move(wave), fullName);
  return channel;
}

bool TAudioHarmony::PlayInChannel(const std::string* fileName, const std::string& key,
                                  std::shared_ptr<const TWaveData> data, int volume, int balance, int tempo,
                                  bool reserve) {
  try {
    if ((!fileName && !data) || !OpenWave()) return false;
    // Files are held under their expanded name, data made in memory under the key as given.
    const int channel = LoadIntoChannel(fileName ? ExpandFileName(*fileName) : key, std::move(data));
    if (channel < 0) return false;
    // A reserved channel keeps its sound loaded without playing it, and ChooseChannel hands it to
    // no other sound.
    if (reserve) {
      Reserved_[channel] = true;
      return true;
    }
    std::lock_guard lock(Mixer_->Mutex());
    Wave_->PlayChannel(channel, volume, balance, tempo);
    return true;
  } catch (...) {
    return false;
  }
}

bool TAudioHarmony::PlaySound(const std::string& fileName, int volume, int balance, int tempo) {
  return PlayInChannel(&fileName, "", nullptr, volume, balance, tempo, false);
}

bool TAudioHarmony::LoadSound(const std::string& fileName) {
  return PlayInChannel(&fileName, "", nullptr, 0, 0, 0, true);
}

bool TAudioHarmony::PlaySound(const std::string& key, std::shared_ptr<const TWaveData> data, int volume,
                              int balance, int tempo) {
  return PlayInChannel(nullptr, key, std::move(data), volume, balance, tempo, false);
}

bool TAudioHarmony::LoadSound(const std::string& key, std::shared_ptr<const TWaveData> data) {
  return PlayInChannel(nullptr, key, std::move(data), 0, 0, 0, true);
}

bool TAudioHarmony::UnloadSound(const std::string& fileName) {
  try {
    if (!Wave_) return false;
    const std::string fullName = ExpandFileName(fileName);
    std::lock_guard lock(Mixer_->Mutex());
    // Matching the raw name too finds sounds held under a key; only the first reserved match is
    // released, and releasing lifts the reservation without clearing the channel.
    for (int channel = 0; channel < ChannelCount; ++channel)
      if (Reserved_[channel] &&
          (Wave_->Channel(channel).FileName == fullName || Wave_->Channel(channel).FileName == fileName)) {
        Reserved_[channel] = false;
        return true;
      }
    return false;
  } catch (...) {
    return false;
  }
}

bool TAudioHarmony::StopAllSounds() {
  try {
    if (!Wave_) return false;
    std::lock_guard lock(Mixer_->Mutex());
    Wave_->StopAllSounds();
    return true;
  } catch (...) {
    return false;
  }
}

void TAudioHarmony::SetUserVolumes(int music, int sounds) {
  // The mixer's setters expect its lock, so each one is forwarded under it.
  std::lock_guard lock(Mixer_->Mutex());
  Mixer_->SetUserVolumes(music, sounds);
}

void TAudioHarmony::SetMuted(bool muted) {
  std::lock_guard lock(Mixer_->Mutex());
  Mixer_->SetMuted(muted);
}
