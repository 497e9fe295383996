// demo-audio: writes the demo game's music and sound effects into OUTDIR.
#include <cstdio>
#include <exception>

#include "DemoAudio.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: demo-audio OUTDIR\n");
    return 2;
  }
  try {
    MakeMusic(argv[1]);
    MakeSounds(argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "demo-audio: %s\n", error.what());
    return 1;
  }
  return 0;
}
