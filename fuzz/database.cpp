// Database loader on arbitrary bytes: any input loads or raises a read error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "database/LD_DataBase.h"
#include "shell/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TLcfDataBase db;
  try {
    db.LoadFromBytes(std::string(reinterpret_cast<const char*>(data), size));
    db.SaveToBytes();
  } catch (const EGameError&) {
  }
  return 0;
}
