// Event script and move command parsers on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "base/Errors.h"
#include "database/LD_Event.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    TLcfReadStream stream(data, size);
    TLcfEventScriptList script;
    script.ParseFrom(stream);
    TLcfWriteStream out;
    script.WriteTo(out);
  } catch (const EGameError&) {
  }
  // A separate try with a fresh stream gives the move command parser the same bytes from the
  // start, even when the script parser raised an error.
  try {
    TLcfReadStream stream(data, size);
    auto commands = ParseMoveCommands(stream);
    TLcfWriteStream out;
    WriteMoveCommands(out, commands);
  } catch (const EGameError&) {
  }
  return 0;
}
