// Key bindings come from the user's configuration file: any text must give either a
// key table or a clear message, within bounds and quickly.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "input/MultiInput.h"
#include "platform/headless/HeadlessPlatform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<std::pair<std::string, std::string>> entries;
  std::string line;
  while (std::getline(text, line)) {
    size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    entries.emplace_back(line.substr(0, equals), line.substr(equals + 1));
  }
  Platform::THeadlessPlatform platform;
  TMultiInput input(platform);
  ApplyKeyBindings(input, entries);
  input.Sample();
  input.Update();
  return 0;
}
