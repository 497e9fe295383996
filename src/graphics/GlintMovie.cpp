#include "graphics/GlintMovie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>

#include "base/Errors.h"

namespace {

// Sound is decoded this far ahead of the picture, so that the audio front end never
// runs dry between two frames.
constexpr int64_t SoundLeadMs = 250;
// Pictures waiting for their time while the sound is read ahead; beyond this the
// sound waits instead (a file that stores them far apart).
constexpr size_t MaxQueuedPictures = 64;
// Largest picture and target accepted (a damaged header cannot ask for gigabytes).
constexpr int MaxSide = 8192;
// Longest time between two pictures: a damaged timestamp further ahead is taken as the
// next picture's time, so that a file cannot keep the game waiting for ages.
constexpr int64_t MaxGapMs = 10000;

void QuietFFmpeg() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

std::string Reason(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

struct TFrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using TFramePtr = std::unique_ptr<AVFrame, TFrameFree>;

struct TPicture {
  int64_t Ms = 0;
  TFramePtr Frame;
};

// Movie bytes held in memory, read through FFmpeg's custom I/O.
struct TMemoryInput {
  std::vector<uint8_t> Bytes;
  size_t Pos = 0;

  static int Read(void* opaque, uint8_t* buffer, int size) {
    auto* in = static_cast<TMemoryInput*>(opaque);
    const size_t n = std::min(size_t(std::max(size, 0)), in->Bytes.size() - in->Pos);
    if (n == 0) return AVERROR_EOF;
    std::memcpy(buffer, in->Bytes.data() + in->Pos, n);
    in->Pos += n;
    return int(n);
  }
  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto* in = static_cast<TMemoryInput*>(opaque);
    if (whence == AVSEEK_SIZE) return int64_t(in->Bytes.size());
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
      case SEEK_CUR:
        base = int64_t(in->Pos);
        break;
      case SEEK_END:
        base = int64_t(in->Bytes.size());
        break;
      default:
        break;
    }
    const int64_t pos = base + offset;
    if (pos < 0 || pos > int64_t(in->Bytes.size())) return -1;
    in->Pos = size_t(pos);
    return pos;
  }
};

}  // namespace

struct TGlintMovie::TState {
  std::unique_ptr<TMemoryInput> Memory;
  AVIOContext* Io = nullptr;
  AVFormatContext* Format = nullptr;
  AVCodecContext* Video = nullptr;
  AVCodecContext* Audio = nullptr;
  SwrContext* Resampler = nullptr;
  SwsContext* Scaler = nullptr;
  AVPacket* Packet = nullptr;
  AVFrame* Decoded = nullptr;
  int VideoStream = -1, AudioStream = -1;
  int SampleRate = 0;
  int SoundFormat = -1, SoundInRate = 0, SoundChannels = 0;  // what the resampler takes

  std::deque<TPicture> Queue;  // decoded pictures not yet due
  TFramePtr Current;           // the picture shown
  int64_t FirstPts = AV_NOPTS_VALUE;
  int64_t LastPictureMs = -1;
  int64_t FrameMs = 40;        // the time of one picture, from the stream's rate
  int64_t VideoEndMs = 0;      // when the last picture decoded has had its time
  std::vector<int16_t> Sound;  // decoded, not yet taken
  uint64_t SoundFrames = 0;    // decoded so far
  bool Ended = false;          // the file has been read to its end and the decoders drained
  std::vector<uint16_t> Scaled;

  ~TState() {
    sws_freeContext(Scaler);
    swr_free(&Resampler);
    avcodec_free_context(&Video);
    avcodec_free_context(&Audio);
    avformat_close_input(&Format);
    if (Io) {
      av_freep(&Io->buffer);
      avio_context_free(&Io);
    }
    av_packet_free(&Packet);
    av_frame_free(&Decoded);
  }

  int64_t SoundMs() const { return SampleRate > 0 ? int64_t(SoundFrames * 1000 / uint64_t(SampleRate)) : 0; }

  void TakePictures() {
    while (avcodec_receive_frame(Video, Decoded) == 0) {
      int64_t pts = Decoded->best_effort_timestamp;
      int64_t ms;
      if (pts == AV_NOPTS_VALUE) {
        ms = LastPictureMs < 0 ? 0 : LastPictureMs + FrameMs;
      } else {
        if (FirstPts == AV_NOPTS_VALUE) FirstPts = pts;
        ms = av_rescale_q(pts - FirstPts, Format->streams[VideoStream]->time_base, AVRational{1, 1000});
        ms = std::max<int64_t>(ms, 0);
        const int64_t previous = std::max<int64_t>(LastPictureMs, 0);
        if (ms > previous + MaxGapMs) ms = LastPictureMs < 0 ? 0 : LastPictureMs + FrameMs;
      }
      LastPictureMs = ms;
      VideoEndMs = std::max(VideoEndMs, ms + FrameMs);
      TPicture picture;
      picture.Ms = ms;
      picture.Frame.reset(av_frame_clone(Decoded));
      av_frame_unref(Decoded);
      if (picture.Frame) Queue.push_back(std::move(picture));
    }
  }

  void TakeSoundFrames() {
    while (avcodec_receive_frame(Audio, Decoded) == 0) {
      // The resampler was set up for the stream's first format: a frame that changes it
      // (a damaged file) is passed over rather than read with the wrong layout.
      const bool fits = Decoded->format == SoundFormat && Decoded->sample_rate == SoundInRate &&
                        Decoded->ch_layout.nb_channels == SoundChannels && Decoded->extended_data &&
                        Decoded->nb_samples > 0;
      const int room = fits ? swr_get_out_samples(Resampler, Decoded->nb_samples) : 0;
      if (room > 0) {
        const size_t old = Sound.size();
        Sound.resize(old + 2 * size_t(room));
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(Sound.data() + old)};
        const int got = swr_convert(Resampler, out, room, const_cast<const uint8_t**>(Decoded->extended_data),
                                    Decoded->nb_samples);
        Sound.resize(old + 2 * size_t(std::max(got, 0)));
        SoundFrames += uint64_t(std::max(got, 0));
      }
      av_frame_unref(Decoded);
    }
  }

  // Reads one packet and decodes it; at the end of the file drains the decoders.
  void ReadPacket() {
    const int result = av_read_frame(Format, Packet);
    if (result < 0) {
      avcodec_send_packet(Video, nullptr);
      TakePictures();
      if (Audio) {
        avcodec_send_packet(Audio, nullptr);
        TakeSoundFrames();
      }
      Ended = true;
      return;
    }
    // A damaged packet is passed over: the decoder shows what it can.
    if (Packet->stream_index == VideoStream) {
      if (avcodec_send_packet(Video, Packet) == 0) TakePictures();
    } else if (Audio && Packet->stream_index == AudioStream) {
      if (avcodec_send_packet(Audio, Packet) == 0) TakeSoundFrames();
    }
    av_packet_unref(Packet);
  }
};

TGlintMovie::TGlintMovie(const std::string& fileName, int sampleRate) : S(std::make_unique<TState>()) {
  Open(fileName, sampleRate);
}

TGlintMovie::TGlintMovie(std::vector<uint8_t> bytes, int sampleRate) : S(std::make_unique<TState>()) {
  S->Memory = std::make_unique<TMemoryInput>();
  S->Memory->Bytes = std::move(bytes);
  Open("", sampleRate);
}

TGlintMovie::~TGlintMovie() = default;

void TGlintMovie::Open(const std::string& fileName, int sampleRate) {
  QuietFFmpeg();
  const std::string shown = fileName.empty() ? "(in memory)" : fileName;
  auto fail = [&](const std::string& why) -> void {
    throw EGameError("Cannot play movie \"" + shown + "\": " + why);
  };
  S->Format = avformat_alloc_context();
  S->Packet = av_packet_alloc();
  S->Decoded = av_frame_alloc();
  if (!S->Format || !S->Packet || !S->Decoded) throw EGameError("Out of memory");
  if (S->Memory) {
    constexpr int BufferSize = 1 << 15;
    auto* buffer = static_cast<uint8_t*>(av_malloc(BufferSize));
    S->Io = buffer ? avio_alloc_context(buffer, BufferSize, 0, S->Memory.get(), TMemoryInput::Read, nullptr,
                                        TMemoryInput::Seek)
                   : nullptr;
    if (!S->Io) {
      av_free(buffer);
      throw EGameError("Out of memory");
    }
    S->Format->pb = S->Io;
    S->Format->flags |= AVFMT_FLAG_CUSTOM_IO;
  }
  int result = avformat_open_input(&S->Format, S->Memory ? nullptr : fileName.c_str(), nullptr, nullptr);
  if (result < 0) fail(Reason(result));  // FFmpeg freed the context
  result = avformat_find_stream_info(S->Format, nullptr);
  if (result < 0) fail(Reason(result));

  S->VideoStream = av_find_best_stream(S->Format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (S->VideoStream < 0) fail("no picture in it");
  const AVStream* video = S->Format->streams[S->VideoStream];
  const AVCodec* codec = avcodec_find_decoder(video->codecpar->codec_id);
  if (!codec) fail("its pictures are in a form this program cannot decode");
  S->Video = avcodec_alloc_context3(codec);
  if (!S->Video || avcodec_parameters_to_context(S->Video, video->codecpar) < 0)
    throw EGameError("Out of memory");
  S->Video->thread_count = 1;  // the same pictures on every machine, and movies are small
  result = avcodec_open2(S->Video, codec, nullptr);
  if (result < 0) fail(Reason(result));
  if (S->Video->width <= 0 || S->Video->height <= 0 || S->Video->width > MaxSide ||
      S->Video->height > MaxSide)
    fail("its picture size is not usable");
  const AVRational rate = av_guess_frame_rate(S->Format, const_cast<AVStream*>(video), nullptr);
  if (rate.num > 0 && rate.den > 0) S->FrameMs = std::clamp<int64_t>(1000LL * rate.den / rate.num, 1, 1000);

  // Sound is optional: a movie whose sound cannot be decoded plays silently.
  if (sampleRate <= 0) return;
  S->AudioStream = av_find_best_stream(S->Format, AVMEDIA_TYPE_AUDIO, -1, S->VideoStream, nullptr, 0);
  if (S->AudioStream < 0) return;
  const AVStream* audio = S->Format->streams[S->AudioStream];
  const AVCodec* soundCodec = avcodec_find_decoder(audio->codecpar->codec_id);
  if (!soundCodec) return;
  S->Audio = avcodec_alloc_context3(soundCodec);
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  if (!S->Audio || avcodec_parameters_to_context(S->Audio, audio->codecpar) < 0 ||
      avcodec_open2(S->Audio, soundCodec, nullptr) < 0 || S->Audio->sample_rate <= 0 ||
      S->Audio->ch_layout.nb_channels <= 0 ||
      swr_alloc_set_opts2(&S->Resampler, &stereo, AV_SAMPLE_FMT_S16, sampleRate, &S->Audio->ch_layout,
                          S->Audio->sample_fmt, S->Audio->sample_rate, 0, nullptr) < 0 ||
      swr_init(S->Resampler) < 0) {
    avcodec_free_context(&S->Audio);
    swr_free(&S->Resampler);
    return;
  }
  S->SampleRate = sampleRate;
  S->SoundFormat = S->Audio->sample_fmt;
  S->SoundInRate = S->Audio->sample_rate;
  S->SoundChannels = S->Audio->ch_layout.nb_channels;
}

int TGlintMovie::Width() const {
  return S->Video->width;
}
int TGlintMovie::Height() const {
  return S->Video->height;
}
bool TGlintMovie::HasSound() const {
  return S->Audio != nullptr;
}

void TGlintMovie::Advance(int64_t milliseconds) {
  for (;;) {
    // Of the pictures already due only the last is shown: the others go at once, so
    // that pictures stored with one time do not pile up.
    while (S->Queue.size() > 1 && S->Queue[1].Ms <= milliseconds) S->Queue.pop_front();
    // A picture beyond this moment tells that the one before is the one to show.
    const bool needPicture = S->Queue.empty() || S->Queue.back().Ms <= milliseconds;
    const bool needSound =
        S->Audio && S->SoundMs() < milliseconds + SoundLeadMs && S->Queue.size() < MaxQueuedPictures;
    if (S->Ended || (!needPicture && !needSound)) break;
    S->ReadPacket();
  }
  while (!S->Queue.empty() && (S->Queue.front().Ms <= milliseconds || !S->Current)) {
    S->Current = std::move(S->Queue.front().Frame);
    S->Queue.pop_front();
  }
}

std::vector<int16_t> TGlintMovie::TakeSound() {
  std::vector<int16_t> sound;
  sound.swap(S->Sound);
  return sound;
}

bool TGlintMovie::HasPicture() const {
  return S->Current != nullptr;
}

void TGlintMovie::Draw(TGlintBoard& board, const TRect& rect) {
  const AVFrame* frame = S->Current.get();
  const int w = rect.Width(), h = rect.Height();
  if (!frame || w <= 0 || h <= 0 || w > MaxSide || h > MaxSide || frame->width <= 0 || frame->height <= 0)
    return;
  // Bit-exact scaling: the same pixels on every processor, so headless runs repeat.
  S->Scaler = sws_getCachedContext(S->Scaler, frame->width, frame->height, AVPixelFormat(frame->format), w, h,
                                   AV_PIX_FMT_RGB565, SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr,
                                   nullptr, nullptr);
  if (!S->Scaler) return;
  S->Scaled.resize(size_t(w) * h);
  uint8_t* out[1] = {reinterpret_cast<uint8_t*>(S->Scaled.data())};
  const int pitch[1] = {w * 2};
  if (sws_scale(S->Scaler, frame->data, frame->linesize, 0, frame->height, out, pitch) <= 0) return;
  int sx = 0, sy = 0, cw = w, ch = h, dx = rect.Left, dy = rect.Top;
  if (!ClipBlit(sx, sy, cw, ch, dx, dy, w, h, board.Width(), board.Height())) return;
  for (int y = 0; y < ch; ++y)
    std::memcpy(board.ScanLine(dy + y) + dx, S->Scaled.data() + size_t(sy + y) * w + sx, size_t(cw) * 2);
}

bool TGlintMovie::Finished(int64_t milliseconds) const {
  return S->Ended && S->Queue.empty() && milliseconds >= std::max(S->VideoEndMs, S->SoundMs());
}
