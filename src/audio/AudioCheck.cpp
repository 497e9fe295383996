/*
 * Answers each check by running the loader that playback uses and returning the caught exception's
 * message, or "" once loading succeeds; music picks its loader from the first four bytes and falls
 * back to the file name only for MP3.
 */
#include "audio/AudioCheck.h"

#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>

#include "audio/MP3Player.h"
#include "audio/MidiPlay.h"
#include "audio/WavePlayer.h"
#include "base/TextHelpers.h"

std::string MusicFileProblem(const std::string& fileName) {
  try {
    // Zero-filled, so a file shorter than four bytes matches no signature.
    char magic[4] = {};
    {
      std::ifstream in(fileName, std::ios::binary);
      if (!in) return "cannot be opened";
      in.read(magic, 4);
    }
    if (std::memcmp(magic, "MThd", 4) == 0) {
      const std::vector<uint8_t> bytes = ReadMidiFileBytes(fileName);
      ParseMidiFile(bytes.data(), bytes.size());
      return "";
    }
    if (std::memcmp(magic, "RIFF", 4) == 0) {
      LoadWaveFile(fileName);
      return "";
    }
    const std::string extension = FoldAsciiCase(std::filesystem::path(fileName).extension().string());
    if (IsOggData(reinterpret_cast<const uint8_t*>(magic), sizeof magic) || extension == ".mp3") {
      TMP3Player::OpenFile(fileName);
      return "";
    }
    return "neither a MIDI, wave, Ogg nor MP3 file";
  } catch (const std::exception& error) {
    return error.what();
  }
}

std::string SoundFileProblem(const std::string& fileName) {
  try {
    // Only the wave loader is tried here.
    LoadWaveFile(fileName);
    return "";
  } catch (const std::exception& error) {
    return error.what();
  }
}
