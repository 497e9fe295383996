// Writes small MIDI, wave and Ogg files, one of each kind the loaders handle, as seeds
// for the fuzzers.
#include <cstdio>
#include <filesystem>

#include "audio/AudioFixtures.h"

using namespace AudioTest;

int main(int argc, char** argv) {
  // Exactly one argument, the destination folder, is accepted. Anything else prints the usage and
  // exits with 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: audio_seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  const auto midi = root / "midi";
  const auto wave = root / "wave";
  const auto ogg = root / "ogg";
  // These calls use no error_code, so a folder that cannot be made throws std::filesystem_error
  // and ends the program.
  std::filesystem::create_directories(midi);
  std::filesystem::create_directories(wave);
  std::filesystem::create_directories(ogg);

  TTrack simple;
  // A single-track file written as format 0.
  simple.Program(0, 0, 0).NoteOn(0, 0, 60).NoteOff(480, 0, 60).End(960);
  WriteBytes(midi / "format0.mid", MidiFile({simple}, 480, 0));

  TTrack conductor, melody, drums;
  // The conductor track carries two tempo changes, a universal SysEx and a raw text meta event.
  conductor.Tempo(0, 600000)
      .SysEx(0, {0x7E, 0x7F, 0x09, 0x01, 0xF7})
      .Raw(0, {0xFF, 0x03, 0x04, 'S', 'o', 'n', 'g'});
  conductor.Tempo(960, 400000).End(1920);
  melody.Control(0, 0, 7, 100)
      .Control(0, 0, 10, 30)
      .NoteOn(0, 0, 64)
      .Raw(240, {0x40, 0x00})
      .Raw(240, {0x43, 0x50});
  melody.Control(480, 0, 111, 0).Raw(720, {0xE0, 0x00, 0x50}).Raw(960, {0x90, 0x43, 0x00}).End(1920);
  // The 0xF7 event is a SysEx escape packet.
  drums.NoteOn(0, 9, 36).NoteOn(480, 9, 38).Raw(500, {0xF7, 0x02, 0x01, 0x02}).NoteOff(960, 9, 38).End(960);
  WriteBytes(midi / "format1.mid", MidiFile({conductor, melody, drums}, 96, 1));

  struct TWaveSeed {
    const char* Name;
    int Format;
    int Rate;
    int Channels;
  };
  const TWaveSeed seeds[] = {
      {"pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1},
      {"pcm8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 11025, 2},
      {"ima.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 22050, 1},
      {"msadpcm.wav", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 11025, 2},
      {"ulaw.wav", SF_FORMAT_WAV | SF_FORMAT_ULAW, 8000, 1},
      {"gsm.wav", SF_FORMAT_WAV | SF_FORMAT_GSM610, 8000, 1},
      {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 11025, 1},
      {"opus.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 8000, 2},
  };
  // The container bits of the format pick the folder: Ogg formats go under ogg and all others
  // under wave. The first failed write stops the run with exit status 1.
  for (const TWaveSeed& seed : seeds)
    if (!WriteTone(((seed.Format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG ? ogg : wave) / seed.Name,
                   seed.Format, seed.Rate, seed.Channels, 0.03)) {
      std::fprintf(stderr, "cannot write %s\n", seed.Name);
      return 1;
    }
  return 0;
}
