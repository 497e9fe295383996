#pragma once
// Character sheets: a cache keyed by file name, and the drawing of one 24 x 32
// sprite frame with the character's transparency, an optional grey look and a
// half-transparent lower part (characters standing in bushes).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/GlintSheet.h"

class TLcfCharSetGraphic {
 public:
  static constexpr int SheetWidth = 288;
  static constexpr int SheetHeight = 256;
  // Below this many names Purge keeps the sheets of earlier maps.
  static constexpr size_t PurgeThreshold = 20;

  // Reads a picture file into a sheet (errors raised); the owner sets it (the game's
  // "CharSet" folder). Without one the sheets stay clear.
  using TImageLoader = std::function<void(TGlintSheet& sheet, const std::string& name)>;

  std::vector<std::string> Names;
  std::vector<std::unique_ptr<TGlintSheet>> Sheets;
  std::vector<bool> Marks;  // in use by the current map
  // Drawing settings, set by the caller before each draw.
  bool Transparent = false;
  int32_t TransparencyLevel = 0;  // 0..7
  bool Grayscale = false;
  TImageLoader Loader;

  // The index of a sheet, loading it when it is not cached; marks it in use.
  int Acquire(const std::string& name);
  int IndexOf(const std::string& name) const;
  TGlintSheet& Sheet(int index) { return *Sheets[static_cast<size_t>(index)]; }
  size_t Count() const { return Names.size(); }
  void ClearMarks();
  // Drops unmarked sheets while 20 or more names are cached; the last entry stays.
  void Purge();
  void Clear();

  // Draws a frame with (x, y) the bottom centre of the sprite. lowerPart: 0 whole
  // frame, 1 the bottom 11 rows half transparent, 2 the bottom 16 rows, 3 all of it.
  void DrawCharacter(TGlintBoard& board, int x, int y, int sheetIndex, int character, int direction,
                     int frame, int lowerPart);
  // The 24 x 32 source rectangle of a frame (frame 3 shows column 1).
  static TRect FrameRect(int character, int direction, int frame);
};
