// Ini files come with games (Tassel.ini) and from the user: any text gives values
// for every key the program reads, within bounds and quickly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSink.h"
#include "base/IniFile.h"
#include "base/TextEncoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TIniFile ini = TIniFile::FromText(std::string(reinterpret_cast<const char*>(data), size));
  FuzzUse(ini.ReadInteger("Tassel", "FullPackageFlag", 0));
  FuzzUse(ini.HasKey("tassel", "GAMETITLE"));
  FuzzUse(static_cast<int64_t>(ini.ReadString("Tassel", "GameTitle", "Sin título").size()));
  FuzzUse(static_cast<int64_t>(ini.ReadString("Audio", "SoundFont", "").size()));
  FuzzUse(static_cast<int64_t>(ini.ReadString("Keys", "Decision", "").size()));
  FuzzUse(TextEncoding::ParseCodePage(ini.ReadString("Tassel", "Encoding", "")));
  return 0;
}
