/*
 * Decodes compressed music held in memory into interleaved 16-bit stereo and plays it, looping,
 * into the mixer's float buffer. TMpegStream feeds the whole byte buffer to an mpg123 handle in
 * feed mode. TSndFileStream reads through libsndfile from an in-memory source and converts its
 * float samples. Both Open methods decode a short probe and then rewind, so bytes that yield no
 * frames are refused before playback. TMP3Player::OpenFile picks the stream type and Play installs
 * it; Mix then walks a buffer that Refill tops up one block at a time, with a 32.32 fixed-point
 * position and linear interpolation.
 */
#include "audio/MP3Player.h"

#include <mpg123.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "audio/SoundMemory.h"

namespace {

// 64 << 20 is 67,108,864 bytes, the cap handed to ReadSoundFileBytes.
constexpr size_t MaxMp3FileSize = size_t(64) << 20;
// Frames per decode block, both in DecodeMpegAudio and in each Refill. The staging buffers hold
// twice this many int16 values, one for each channel.
constexpr int DecodeBlockFrames = 4096;

void InitMpg123() {
  // call_once makes the first Restart on any thread run mpg123_init before any handle is created.
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
}

}  // namespace

TMpegStream::TMpegStream() = default;

TMpegStream::~TMpegStream() {
  if (Handle_) mpg123_delete(Handle_);
}

// Serves both for opening and for rewinding: it creates the handle on first use, reopens it in
// feed mode and feeds the whole of Bytes_ again. Formats are cleared and then only stereo signed
// 16-bit is allowed at each listed rate, so every decoded frame is 4 bytes.
bool TMpegStream::Restart() {
  if (!Handle_) {
    InitMpg123();
    int error = MPG123_OK;
    Handle_ = mpg123_new(nullptr, &error);
    if (!Handle_) return false;
    mpg123_param(Handle_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO, 0);
    mpg123_format_none(Handle_);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i) mpg123_format(Handle_, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }
  if (mpg123_open_feed(Handle_) != MPG123_OK) return false;
  // With empty bytes nothing is fed; Read then decodes nothing and Open fails at its probe.
  return Bytes_.empty() || mpg123_feed(Handle_, Bytes_.data(), Bytes_.size()) == MPG123_OK;
}

// Bytes_ must keep the data for later Rewind calls to refeed it. The 1152-frame probe must return
// audio, which also sets SampleRate_, before the stream is rewound to its first frame.
bool TMpegStream::Open(std::vector<uint8_t> bytes) {
  Bytes_ = std::move(bytes);
  if (!Restart()) return false;
  std::vector<int16_t> probe(2 * 1152);
  if (Read(probe.data(), 1152) <= 0) return false;
  return Rewind();
}

bool TMpegStream::Rewind() {
  return Restart();
}

// maxFrames * 4 is the byte count for 16-bit stereo. MPG123_NEW_FORMAT reports the stream format;
// the rate is taken then, and a call that produced no samples is retried, at most 16 times. No
// frames are returned until a rate is known, so a caller never gets samples while SampleRate() is
// 0.
int TMpegStream::Read(int16_t* stereo, int maxFrames) {
  if (!Handle_ || maxFrames <= 0) return 0;
  for (int attempt = 0; attempt < 16; ++attempt) {
    size_t done = 0;
    const int result = mpg123_read(Handle_, reinterpret_cast<unsigned char*>(stereo),
                                   static_cast<size_t>(maxFrames) * 4, &done);
    if (result == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0, encoding = 0;
      if (mpg123_getformat(Handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0) return 0;
      SampleRate_ = static_cast<int>(rate);
      if (done == 0) continue;
    }
    if (SampleRate_ <= 0) return 0;
    return static_cast<int>(done / 4);
  }
  return 0;
}

// Decodes in blocks of at most DecodeBlockFrames until maxFrames or the end; for example, 10,000
// frames are read as 4096, 4096 and 1808. The rate is copied after the first successful read, when
// Read has already required it.
std::shared_ptr<const TWaveData> DecodeMpegAudio(const uint8_t* data, size_t size, size_t maxFrames) {
  TMpegStream stream;
  if (!stream.Open(std::vector<uint8_t>(data, data + size))) return nullptr;
  auto wave = std::make_shared<TWaveData>();
  wave->Channels = 2;
  std::vector<int16_t> block(2 * DecodeBlockFrames);
  size_t frames = 0;
  while (frames < maxFrames) {
    const int want = static_cast<int>(std::min<size_t>(DecodeBlockFrames, maxFrames - frames));
    const int got = stream.Read(block.data(), want);
    if (got <= 0) break;
    if (wave->SampleRate == 0) wave->SampleRate = stream.SampleRate();
    wave->Samples.insert(wave->Samples.end(), block.begin(), block.begin() + 2 * got);
    frames += got;
  }
  if (frames == 0 || wave->SampleRate <= 0) return nullptr;
  return wave;
}

// ---------------------------------------------------------------- libsndfile streams

struct TSndFileStream::TState {
  // Bytes the SNDFILE handle reads from; they live in the same heap object, so their address stays
  // fixed even if the stream object moves.
  TSoundMemory Memory;
  SNDFILE* Sound = nullptr;
  int Channels = 0;
  // sf_close runs in the destructor body, before Memory is destroyed.
  ~TState() {
    if (Sound) sf_close(Sound);
  }
};

TSndFileStream::TSndFileStream() = default;
TSndFileStream::~TSndFileStream() = default;

// Replaces any earlier state, which closes its handle. Requires 1 to 64 channels and a rate of 1
// to 1,000,000 Hz, and a 64-frame probe must decode before the stream is sought back to frame 0.
bool TSndFileStream::Open(std::vector<uint8_t> bytes) {
  State_ = std::make_unique<TState>();
  State_->Memory.Bytes = std::move(bytes);
  SF_INFO info{};
  State_->Sound = OpenSoundMemory(State_->Memory, info);
  if (!State_->Sound || info.channels < 1 || info.channels > 64 || info.samplerate < 1 ||
      info.samplerate > 1000000)
    return false;
  State_->Channels = info.channels;
  SampleRate_ = info.samplerate;
  std::vector<int16_t> probe(2 * 64);
  if (Read(probe.data(), 64) <= 0) return false;
  return Rewind();
}

int TSndFileStream::Read(int16_t* stereo, int maxFrames) {
  if (!State_ || !State_->Sound || maxFrames <= 0) return 0;
  const int channels = State_->Channels;
  // Block_ is reused across calls and grows to maxFrames × channels floats; for example, 4096
  // frames of 6 channels take 24,576 floats.
  Block_.resize(size_t(maxFrames) * channels);
  // Read as floats and clipped here: decoded Vorbis and Opus samples may pass full scale.
  const sf_count_t got = sf_readf_float(State_->Sound, Block_.data(), maxFrames);
  // Scales by 32768 with rounding, clamps to the int16 range and turns NaN or infinity into 0; for
  // example, 1.2 gives 39321.6, then 39322, then 32767.
  auto sample = [](float v) {
    const float scaled = std::nearbyint(v * 32768.0f);
    return static_cast<int16_t>(std::isfinite(scaled) ? std::clamp(scaled, -32768.0f, 32767.0f) : 0.0f);
  };
  for (sf_count_t i = 0; i < got; ++i) {
    stereo[2 * i] = sample(Block_[i * channels]);
    // Only the first two channels are kept, and mono is copied to both sides.
    stereo[2 * i + 1] = sample(Block_[i * channels + (channels > 1 ? 1 : 0)]);
  }
  // A negative count from libsndfile is reported as 0, the same as the end.
  return got > 0 ? static_cast<int>(got) : 0;
}

bool TSndFileStream::Rewind() {
  return State_ && State_->Sound && sf_seek(State_->Sound, 0, SEEK_SET) == 0;
}

// ---------------------------------------------------------------- player

std::unique_ptr<TMusicStream> TMP3Player::OpenFile(const std::string& fileName) {
  // The whole file is read and test-decoded here, before Play installs the stream; bytes that are
  // not Ogg go to mpg123.
  std::vector<uint8_t> bytes = ReadSoundFileBytes(fileName, MaxMp3FileSize);
  if (IsOggData(bytes.data(), bytes.size())) {
    auto stream = std::make_unique<TSndFileStream>();
    if (!stream->Open(std::move(bytes))) throw EGameError("No audio in " + fileName);
    return stream;
  }
  auto stream = std::make_unique<TMpegStream>();
  if (!stream->Open(std::move(bytes))) throw EGameError("No audio in " + fileName);
  return stream;
}

// Setting Step_ to 0 makes the first Refill compute the step. Playing_ is true only if that refill
// produced audio. EndReached_ is cleared afterwards, because that refill may already have looped.
void TMP3Player::Play(std::unique_ptr<TMusicStream> stream) {
  Stop();
  Stream_ = std::move(stream);
  if (!Stream_) return;
  Buffer_.clear();
  Pos_ = 0;
  FramesDecoded_ = 0;
  Levels_.Reset();
  Step_ = 0;
  Playing_ = Refill();
  EndReached_ = false;
}

// The stream and the buffer are kept; Mix returns at once while Playing_ is false, and only Play
// restarts playback.
void TMP3Player::Stop() {
  Playing_ = false;
  EndReached_ = false;
}

void TMP3Player::FadeIn(int milliseconds) {
  Levels_.Fade.In(milliseconds, Now_);
  Levels_.UpdateGains();
}

void TMP3Player::FadeOut(int milliseconds) {
  Levels_.Fade.Out(milliseconds, Now_);
  Levels_.UpdateGains();
}

void TMP3Player::SetVolume(int volume) {
  Levels_.SetVolume(volume);
}

void TMP3Player::SetTempo(int tempo) {
  Levels_.SetTempo(tempo);
  UpdateStep();
}

void TMP3Player::SetBalance(int balance) {
  Levels_.SetBalance(balance);
}

// Played frames are those decoded in this pass minus those still buffered ahead of Pos_. For
// example, 100,000 decoded, an 8192-frame buffer and index 1000 give 100,000 − 7192 = 92,808
// frames, which is 2 s at 44,100 Hz. After a loop, FramesDecoded_ restarts at 0, and so does this
// count.
int TMP3Player::Seconds() const {
  if (!Stream_ || Stream_->SampleRate() <= 0) return 0;
  const uint64_t buffered = Buffer_.size() / 2 - std::min<uint64_t>(Pos_ >> 32, Buffer_.size() / 2);
  const uint64_t played = FramesDecoded_ > buffered ? FramesDecoded_ - buffered : 0;
  return static_cast<int>(played / uint64_t(Stream_->SampleRate()));
}

void TMP3Player::UpdateStep() {
  // Until a stream with a known rate exists, Step_ stays 0, which Refill takes as the cue to
  // retry.
  if (!Stream_ || Stream_->SampleRate() <= 0) return;
  Step_ = Levels_.Step(Stream_->SampleRate(), OutputRate_);
}

void TMP3Player::SetOutputRate(int sampleRate) {
  OutputRate_ = std::max(sampleRate, 1);
  UpdateStep();
}

// Frames before Pos_'s integer index are dropped and Pos_ is shifted by the same amount, keeping
// its fraction. For example, with 4097 frames buffered and index 4096, 4096 frames are erased, the
// index becomes 0, and a new block follows the kept frame so interpolation can reach it.
bool TMP3Player::Refill() {
  // Keep the frame being played and what follows; decode another block after it.
  const size_t used = std::min<size_t>(Pos_ >> 32, Buffer_.size() / 2);
  Buffer_.erase(Buffer_.begin(), Buffer_.begin() + 2 * used);
  Pos_ -= uint64_t(used) << 32;
  const size_t old = Buffer_.size();
  Buffer_.resize(old + 2 * DecodeBlockFrames);
  const int rate = Stream_->SampleRate();
  int got = Stream_->Read(Buffer_.data() + old, DecodeBlockFrames);
  if (got <= 0) {
    // The end of the file: go round again.
    EndReached_ = true;
    FramesDecoded_ = 0;
    // The first block after the rewind is appended right after the old last frame, so the loop
    // joins without a gap.
    got = Stream_->Rewind() ? Stream_->Read(Buffer_.data() + old, DecodeBlockFrames) : 0;
  }
  Buffer_.resize(old + 2 * static_cast<size_t>(std::max(got, 0)));
  if (got <= 0) return false;
  FramesDecoded_ += got;
  // The step is recomputed on the first fill or when this read changed the stream's rate.
  if (Step_ == 0 || rate != Stream_->SampleRate()) UpdateStep();
  return true;
}

// Adds into mix rather than overwriting it. Interpolation needs frames index and index + 1, so the
// loop refills until both are buffered. For example, a Step_ of 0x80000000 advances half a frame
// per output frame, with frac at 0.5 on every other frame. The gains are scaled by 1/32768 to map
// int16 to about ±1.
void TMP3Player::Mix(float* mix, int frames) {
  if (!Playing_) return;
  constexpr float Scale = 1.0f / 32768.0f;
  constexpr float FracScale = 1.0f / 4294967296.0f;
  const float left = Levels_.GainLeft * Scale;
  const float right = Levels_.GainRight * Scale;
  for (int i = 0; i < frames; ++i) {
    uint64_t index = Pos_ >> 32;
    while (index + 1 >= Buffer_.size() / 2) {
      if (!Refill()) {
        Playing_ = false;
        return;
      }
      index = Pos_ >> 32;
    }
    const int16_t* p = Buffer_.data() + 2 * index;
    const float frac = static_cast<float>(Pos_ & 0xFFFFFFFFu) * FracScale;
    mix[2 * i] += (p[0] + (p[2] - p[0]) * frac) * left;
    mix[2 * i + 1] += (p[1] + (p[3] - p[1]) * frac) * right;
    Pos_ += Step_;
  }
}

// Now_ is kept for fades started later. A running fade advances only on multiples of FadeTimerMs.
void TMP3Player::OnMillisecond(uint64_t now) {
  Now_ = now;
  if (now % TWavePlayer::FadeTimerMs != 0 || !Levels_.Fade.Running()) return;
  Levels_.Fade.Update(now);
  Levels_.UpdateGains();
}
