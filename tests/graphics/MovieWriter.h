/*
 * Writes a short movie file with FFmpeg's encoders, giving each picture one solid colour and, if
 * asked, adding a stereo sine tone. WriteMovie opens an output whose container comes from the
 * path, sets up a video encoder and an optional audio encoder, and writes the header. For each
 * picture it fills an RGB buffer, converts it to YUV420P with swscale and encodes it. It then
 * encodes enough tone to reach that picture's end time. Encode is the shared step that sends a
 * frame (or null to drain) and writes every packet that results. A single ok flag skips every
 * later step after the first failure, but the cleanup at the end always runs.
 */
#pragma once
// Short movies written by FFmpeg's own encoders for the tests: a solid colour per
// picture (chosen by the test) and, if asked, a sine tone.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fixtures {

struct TRgb8 {
  uint8_t R = 0, G = 0, B = 0;
};

// Everything WriteMovie needs to make a movie; the defaults give a 64x48 movie at 10 fps lasting
// one second.
struct TMovieRecipe {
  std::string Path;  // the extension chooses the container (.avi, .mpg, .mp4, .ogv, ...)
  int Width = 64, Height = 48, Fps = 10, Frames = 10;
  std::function<TRgb8(int frame)> Colour = [](int) { return TRgb8{200, 40, 40}; };
  std::function<int64_t(int frame)> Pts;  // a picture's time in 1/Fps; none: its number
  AVCodecID VideoCodec = AV_CODEC_ID_MPEG4;
  bool Sound = true;
  AVCodecID AudioCodec = AV_CODEC_ID_MP2;
  int SampleRate = 44100;
  // Amplitude is a fraction of full scale: for S16 it is multiplied by 32767, so 0.5 peaks at
  // lround(16383.5) = 16384.
  double ToneHz = 440, Amplitude = 0.5;
};

namespace movie_writer {

// EAGAIN (the encoder wants more input) and EOF (a drain has finished) are the normal ends of the
// loop. Any send, receive or write error makes the result false.
inline bool Encode(AVFormatContext* out, AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
  if (avcodec_send_frame(codec, frame) < 0) return false;
  AVPacket* packet = av_packet_alloc();
  bool ok = true;
  for (;;) {
    const int r = avcodec_receive_packet(codec, packet);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) break;
    if (r < 0) {
      ok = false;
      break;
    }
    // Packets come out stamped in the codec's time base, and avformat_write_header may have
    // changed the stream's time base, so they are rescaled before muxing.
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    if (av_interleaved_write_frame(out, packet) < 0) ok = false;
  }
  av_packet_free(&packet);
  return ok;
}

}  // namespace movie_writer

// False when the movie cannot be written (an encoder missing from the FFmpeg build).
inline bool WriteMovie(const TMovieRecipe& recipe) {
  using namespace movie_writer;
  // The log level is process-wide, so this also silences any later FFmpeg use in the same test
  // binary.
  av_log_set_level(AV_LOG_QUIET);
  AVFormatContext* out = nullptr;
  // With no format name or format given, the container is guessed from the path's extension; an
  // unrecognised extension fails here before anything else is allocated.
  if (avformat_alloc_output_context2(&out, nullptr, nullptr, recipe.Path.c_str()) < 0 || !out) return false;
  bool ok = true;
  const AVCodec* videoCodec = avcodec_find_encoder(recipe.VideoCodec);
  AVStream* videoStream = avformat_new_stream(out, nullptr);
  AVCodecContext* video = videoCodec ? avcodec_alloc_context3(videoCodec) : nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* audioStream = nullptr;
  // A missing encoder leaves video null, and every later step checks ok, so control falls through
  // to cleanup and the function returns false.
  if (!video || !videoStream) ok = false;
  if (ok) {
    video->width = recipe.Width;
    video->height = recipe.Height;
    // With a time base of 1/Fps, a picture's pts counts pictures: at 10 fps, pts 3 is 0.3 s.
    video->time_base = AVRational{1, recipe.Fps};
    video->framerate = AVRational{recipe.Fps, 1};
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    video->gop_size = 5;
    video->bit_rate = 400000;
    // Formats that store codec headers globally need them in extradata, and the flag only takes
    // effect if it is set before avcodec_open2.
    if (out->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ok = avcodec_open2(video, videoCodec, nullptr) >= 0 &&
         avcodec_parameters_from_context(videoStream->codecpar, video) >= 0;
    videoStream->time_base = video->time_base;
  }
  if (ok && recipe.Sound) {
    const AVCodec* audioCodec = avcodec_find_encoder(recipe.AudioCodec);
    audioStream = avformat_new_stream(out, nullptr);
    audio = audioCodec ? avcodec_alloc_context3(audioCodec) : nullptr;
    ok = audio && audioStream;
    if (ok) {
      // The encoder's first listed sample format is taken. The fill loop below writes samples only
      // for interleaved S16 and planar FLTP.
      audio->sample_fmt = audioCodec->sample_fmts ? audioCodec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
      audio->sample_rate = recipe.SampleRate;
      AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
      av_channel_layout_copy(&audio->ch_layout, &stereo);
      audio->bit_rate = 128000;
      // With a time base of 1/SampleRate, audio pts count samples, which matches how soundDone is
      // used as the block pts.
      audio->time_base = AVRational{1, recipe.SampleRate};
      if (out->oformat->flags & AVFMT_GLOBALHEADER) audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
      ok = avcodec_open2(audio, audioCodec, nullptr) >= 0 &&
           avcodec_parameters_from_context(audioStream->codecpar, audio) >= 0;
      audioStream->time_base = audio->time_base;
    }
  }
  // AVFMT_NOFILE formats do their own I/O, so only the other formats get a file opened here.
  if (ok && !(out->oformat->flags & AVFMT_NOFILE))
    ok = avio_open(&out->pb, recipe.Path.c_str(), AVIO_FLAG_WRITE) >= 0;
  if (ok) ok = avformat_write_header(out, nullptr) >= 0;

  AVFrame* picture = av_frame_alloc();
  SwsContext* toYuv =
      sws_getContext(recipe.Width, recipe.Height, AV_PIX_FMT_RGB24, recipe.Width, recipe.Height,
                     AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
  std::vector<uint8_t> rgb(size_t(recipe.Width) * recipe.Height * 3);
  int64_t soundDone = 0;
  // soundTotal is the movie's length in samples, using integer division: 44100 * 10 / 10 = 44100
  // with the defaults.
  const int64_t soundTotal = int64_t(recipe.SampleRate) * recipe.Frames / recipe.Fps;
  for (int f = 0; ok && f < recipe.Frames; ++f) {
    const TRgb8 c = recipe.Colour(f);
    for (size_t i = 0; i < rgb.size(); i += 3) {
      rgb[i] = c.R;
      rgb[i + 1] = c.G;
      rgb[i + 2] = c.B;
    }
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = recipe.Width;
    picture->height = recipe.Height;
    // av_frame_unref reset format, width and height after the previous picture, so they are set
    // again before each buffer is allocated.
    ok = av_frame_get_buffer(picture, 0) >= 0;
    const uint8_t* src[1] = {rgb.data()};
    const int srcPitch[1] = {recipe.Width * 3};
    if (ok) sws_scale(toYuv, src, srcPitch, 0, recipe.Height, picture->data, picture->linesize);
    picture->pts = recipe.Pts ? recipe.Pts(f) : f;
    if (ok) ok = Encode(out, video, videoStream, picture);
    av_frame_unref(picture);
    // The sound up to the end of this picture.
    const int64_t soundDue = int64_t(recipe.SampleRate) * (f + 1) / recipe.Fps;
    // Only whole blocks are written, so the sound can run ahead of soundDue and the next picture
    // then needs fewer blocks. With 1152-sample MP2 blocks, picture 0 gets four blocks (4608
    // samples), and picture 1 (due 8820) gets four more (9216).
    while (ok && audio && soundDone < soundDue && soundDone < soundTotal) {
      AVFrame* block = av_frame_alloc();
      block->format = audio->sample_fmt;
      block->sample_rate = audio->sample_rate;
      av_channel_layout_copy(&block->ch_layout, &audio->ch_layout);
      // An encoder that takes any block length reports frame_size 0, and 1024 samples are used
      // instead.
      block->nb_samples = audio->frame_size > 0 ? audio->frame_size : 1024;
      ok = av_frame_get_buffer(block, 0) >= 0;
      for (int i = 0; ok && i < block->nb_samples; ++i) {
        const double v =
            recipe.Amplitude * std::sin(2 * M_PI * recipe.ToneHz * double(soundDone + i) / recipe.SampleRate);
        for (int ch = 0; ch < 2; ++ch) {
          if (audio->sample_fmt == AV_SAMPLE_FMT_S16)
            reinterpret_cast<int16_t*>(block->data[0])[2 * i + ch] = int16_t(std::lround(v * 32767));
          else if (audio->sample_fmt == AV_SAMPLE_FMT_FLTP)
            reinterpret_cast<float*>(block->data[ch])[i] = float(v);
        }
      }
      block->pts = soundDone;
      soundDone += block->nb_samples;
      if (ok) ok = Encode(out, audio, audioStream, block);
      av_frame_free(&block);
    }
  }
  // A null frame drains the packets the encoder still holds, and these must be written before the
  // trailer.
  if (ok) ok = Encode(out, video, videoStream, nullptr);
  if (ok && audio) ok = Encode(out, audio, audioStream, nullptr);
  if (ok) ok = av_write_trailer(out) >= 0;
  // Cleanup runs whatever ok is; avcodec_free_context leaves an already-null context alone.
  sws_freeContext(toYuv);
  av_frame_free(&picture);
  avcodec_free_context(&video);
  avcodec_free_context(&audio);
  // Only a file opened above is closed here; an AVFMT_NOFILE format has no pb of its own to close.
  if (out->pb && !(out->oformat->flags & AVFMT_NOFILE)) avio_closep(&out->pb);
  avformat_free_context(out);
  return ok;
}

}  // namespace fixtures
