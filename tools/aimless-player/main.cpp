// aimless-player: writes the input script of a randomly wandering player for a headless
// run (`tassel --headless --input FILE`).
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "AimlessPlayer.h"

namespace {

// Prints the help to standard error and returns 2. main returns that status for any unknown flag,
// any flag whose value is missing or rejected by ParseCount, and a run without both --seed and
// --frames.
int Usage() {
  std::fprintf(stderr,
               "usage: aimless-player --seed N --frames N [--opening N] [-o FILE]\n"
               "Writes an input script that walks in random directions and presses Decision\n"
               "(Enter) and Cancel (Escape) now and then, for --frames frames; the same seed\n"
               "gives the same script. During the opening (600 frames unless given) it only\n"
               "presses Decision, so that the title's first command, a new game, is taken.\n"
               "Without -o the script goes to standard output.\n"
               "Example: aimless-player --seed 3 --frames 12000 -o walk.txt\n"
               "         tassel --headless --seed 3 --game DIR --input walk.txt --frames 12000\n");
  return 2;
}

// A whole non-negative decimal number, or false.
bool ParseCount(const char* text, unsigned long long limit, unsigned long long& value) {
  // text is null when the flag is the last argument, so a dangling "--seed" fails here instead of
  // being dereferenced.
  if (!text || !*text) return false;
  char* end = nullptr;
  // errno is cleared first so that only an overflow from this call shows. For example,
  // "18446744073709551616" sets ERANGE and is refused even though strtoull returns its maximum.
  errno = 0;
  value = std::strtoull(text, &end, 10);
  // end must reach the terminator, so "12x" fails. The leading '-' test is there because strtoull
  // accepts a minus sign and negates the result. The limit is checked last against the parsed
  // value.
  return *end == '\0' && errno == 0 && text[0] != '-' && value <= limit;
}

}  // namespace

int main(int argc, char** argv) {
  TAimlessOptions options;
  std::string output;
  bool haveSeed = false, haveFrames = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    unsigned long long value = 0;
    if (arg == "--seed" && ParseCount(next, UINT64_MAX, value)) {
      options.Seed = value;
      haveSeed = true;
      ++i;
    } else if (arg == "--frames" && ParseCount(next, 100'000'000, value)) {
      options.Frames = static_cast<int>(value);
      haveFrames = true;
      ++i;
    } else if (arg == "--opening" && ParseCount(next, 100'000'000, value)) {
      options.Opening = static_cast<int>(value);
      ++i;
    } else if (arg == "-o" && next) {
      output = next;
      ++i;
    } else {
      return Usage();
    }
  }
  if (!haveSeed || !haveFrames) return Usage();
  const std::string script = AimlessScript(options);
  // An empty output path means standard output. The exit status is 1 if the final flush reports an
  // error.
  if (output.empty()) {
    std::fwrite(script.data(), 1, script.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  std::ofstream file(output, std::ios::binary);
  file << script;
  // The stream is closed before it is tested, so write errors that appear only when the buffer is
  // flushed also lead to the message and exit status 1.
  file.close();
  if (!file) {
    std::fprintf(stderr, "aimless-player: cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}
