#pragma once
// Naming the file in a read error.

#include <string>

#include "base/Errors.h"

// Runs `read`; a read error comes out with the file's name in front of its message
// ("Map0003.lmu: ..."), so that the player learns which file is damaged.
template <class F>
void ReadNamingFile(const std::string& fileName, F&& read) {
  try {
    read();
  } catch (const EReadError& error) {
    throw EReadError(fileName + ": " + error.what());
  }
}
