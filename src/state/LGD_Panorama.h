#pragma once
// The map's background picture, seen through the transparent parts of the lower tile
// layer: its looping, its automatic scrolling and its parallax against the map. Nothing
// of it is saved: it is configured from the map state whenever a map is entered, its
// settings change or a game is loaded. (A save's section for it is kept as it was read.)

#include <cstdint>
#include <string>

#include "graphics/GlintSheet.h"
#include "records/Catalog.h"
#include "state/GameContext.h"

class TLcfgPanorama : public TCatalogBaseItem {
 public:
  int32_t OffsetX = 0, OffsetY = 0;  // 1/32 pixel
  // The picture with its first 16 columns and rows repeated after it, so that any 16 x 16
  // piece starting inside the picture wraps around.
  TGlintSheet Sheet;
  int32_t ImageWidth = 0, ImageHeight = 0;
  std::string Name;
  std::string LoadedName;  // the picture in Sheet
  uint8_t Enabled = 0, LoopsHorizontally = 0, LoopsVertically = 0;
  uint8_t AutoScrollsHorizontally = 0, AutoScrollsVertically = 0;
  uint8_t MapLoopsVertically = 0, MapLoopsHorizontally = 0, FollowsMap = 1;
  int32_t HorizontalSpeed = 0, VerticalSpeed = 0;
  int32_t MapWidth = 20, MapHeight = 15;

  // The display position (FollowMap) and the pictures (the assets) come from the context.
  TGameContext* Context = nullptr;

  TLcfgPanorama();
  void Reset() override;
  const TCatalogFields* Fields() const override;
  void LoadFromStream(TLcfReadStream& stream) override;
  void SaveToStream(TLcfWriteStream& stream) override;

  void Configure(const std::string& name, bool enabled, bool hLoop, bool vLoop, bool hAuto, bool vAuto,
                 int32_t hSpeed, int32_t vSpeed, bool mapLoopsH, bool mapLoopsV, int32_t mapWidth,
                 int32_t mapHeight, bool followsMap, bool transparent);
  void LoadImage();
  // The battle's background from the "Frame" folder, whatever Enabled says.
  void LoadFrameImage(const std::string& name);
  void SetOffsetX(int64_t v);
  void SetOffsetY(int64_t v);
  void FollowMap();
  void AutoScroll();
  void ScrollDown(int32_t d);
  void ScrollUp(int32_t d);
  void ScrollLeft(int32_t d);
  void ScrollRight(int32_t d);
  // The panorama under one map cell at (x, y) of the board; it does not shake with the tiles.
  void DrawCell(TGlintBoard& board, int x, int y, int shakeX, int shakeY);

 private:
  std::string Kept;  // the saved section, written back as it was read
  void LoadFrom(const char* folder, const std::string& name);
};
