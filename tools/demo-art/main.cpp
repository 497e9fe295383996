// demo-art: draws every picture of the demo game into OUTDIR (the game folder).
#include <cstdio>
#include <exception>
#include <string>

#include "ArtParts.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: demo-art OUTDIR\n");
    return 2;
  }
  try {
    std::string root = argv[1];
    MakeChipSets(root);
    MakeCharSets(root);
    MakeFaces(root);
    MakeBattlers(root);
    MakeInterface(root);
    MakeBattleArt(root);
    MakeScenery(root);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "demo-art: %s\n", error.what());
    return 1;
  }
  return 0;
}
