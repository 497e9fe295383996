// Ini files come with games (Tassel.ini) and from the user: any text gives values
// for every key the program reads, within bounds and quickly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/TextEncoding.h"
#include "base/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TIniFile ini = TIniFile::FromText(std::string(reinterpret_cast<const char*>(data), size));
  volatile int sink = 0;
  sink = sink + ini.ReadInteger("Tassel", "FullPackageFlag", 0) + ini.HasKey("tassel", "GAMETITLE");
  sink = sink + static_cast<int>(ini.ReadString("Tassel", "GameTitle", "Sin título").size());
  sink = sink + static_cast<int>(ini.ReadString("Audio", "SoundFont", "").size());
  sink = sink + static_cast<int>(ini.ReadString("Keys", "Decision", "").size());
  sink = sink + TextEncoding::ParseCodePage(ini.ReadString("Tassel", "Encoding", ""));
  return 0;
}
