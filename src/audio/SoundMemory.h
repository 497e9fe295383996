#pragma once
// libsndfile reading a file held in memory (wave files and Ogg streams are read whole
// before they are decoded).

#include <sndfile.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct TSoundMemory {
  std::vector<uint8_t> Bytes;  // owned bytes, when Data is not given
  const uint8_t* Data = nullptr;
  sf_count_t Size = 0;
  sf_count_t Pos = 0;
};

// Opens the bytes (Data and Size, or else Bytes) for reading; null when libsndfile
// cannot. The memory must outlive the handle.
SNDFILE* OpenSoundMemory(TSoundMemory& memory, SF_INFO& info);
