/*
 * Keeps the map's background picture and its scroll offset, measured in 1/32 pixel, and draws it
 * one map cell at a time. Configure copies the settings from the map state. LoadImage or
 * LoadFrameImage then builds Sheet with a 16-pixel wrap margin and calls FollowMap, so the offsets
 * match the new picture size. AutoScroll and the Scroll functions move the offsets while the map
 * scrolls, and DrawCell reads them. SetOffsetX and SetOffsetY keep an offset inside [0, image size
 * × 32).
 */
#include "state/LGD_Panorama.h"

#include <algorithm>

#include "resources/GR_Assets.h"
#include "state/LGD_Map.h"

namespace {
// Remainder that is never negative when n is positive: Mod(-5, 32) gives r = -5, which becomes 27.
// Every caller passes a positive n.
int64_t Mod(int64_t v, int64_t n) {
  const int64_t r = v % n;
  return r < 0 ? r + n : r;
}
}  // namespace

TLcfgPanorama::TLcfgPanorama() {
  // The sheet starts opaque. Configure may later set Sheet.Transparent from the map settings.
  Sheet.Transparent = false;
  Reset();
}

const TCatalogFields* TLcfgPanorama::Fields() const {
  static const TCatalogFields fields{};
  return &fields;
}

void TLcfgPanorama::Reset() {
  TCatalogBaseItem::Reset();
  OffsetX = OffsetY = 0;
  ImageWidth = ImageHeight = 0;
  Kept.clear();
}

void TLcfgPanorama::LoadFromStream(TLcfReadStream& stream) {
  // Everything is rebuilt from the map; what a file holds here is only carried along.
  Kept = std::string(stream.View(stream.Remaining()));
}

// An empty kept section is written as a single zero byte.
void TLcfgPanorama::SaveToStream(TLcfWriteStream& stream) {
  if (Kept.empty())
    stream.WriteByte(0);
  else
    stream.WriteBytes(Kept);
}

void TLcfgPanorama::Configure(const std::string& name, bool enabled, bool hLoop, bool vLoop, bool hAuto,
                              bool vAuto, int32_t hSpeed, int32_t vSpeed, bool mapLoopsH, bool mapLoopsV,
                              int32_t mapWidth, int32_t mapHeight, bool followsMap, bool transparent) {
  Name = name;
  Enabled = enabled;
  LoopsHorizontally = hLoop;
  LoopsVertically = vLoop;
  AutoScrollsHorizontally = hAuto;
  AutoScrollsVertically = vAuto;
  HorizontalSpeed = hSpeed;
  VerticalSpeed = vSpeed;
  MapLoopsHorizontally = mapLoopsH;
  MapLoopsVertically = mapLoopsV;
  MapWidth = mapWidth;
  MapHeight = mapHeight;
  FollowsMap = followsMap;
  Sheet.Transparent = transparent;
}

// The picture is first loaded into a temporary sheet. If it fails or has no size, a 16 by 16
// placeholder is drawn into that sheet instead.
void TLcfgPanorama::LoadFrom(const char* folder, const std::string& name) {
  TGlintSheet image;
  image.AutoSize = true;
  if (Context && Context->Assets) Context->Assets->LoadPicture(image, folder, name, TStandIn::Placeholder);
  if (image.Width <= 0 || image.Height <= 0) DrawPlaceholder(image, 16, 16);
  ImageWidth = image.Width;
  ImageHeight = image.Height;
  // Sheet is 16 pixels wider and taller than the picture to hold the wrap margin copied below.
  Sheet.SetSize(ImageWidth + 16, ImageHeight + 16);
  Sheet.Palette = image.Palette;
  Sheet.UpdateColorTable();
  // The temporary is drawn opaque so that every pixel is copied, including those in its
  // transparent colour.
  image.Transparent = false;
  Sheet.Draw(0, 0, image, image.GetRect());
  // The first 16 columns again after the picture, then the first 16 rows (full width).
  for (int y = 0; y < ImageHeight; ++y)
    for (int x = 0; x < 16; ++x) Sheet.ScanLine(y)[ImageWidth + x] = Sheet.ScanLine(y)[x % ImageWidth];
  // Each margin row is copied at full sheet width, so the row copy includes the column margin. The
  // modulo covers pictures shorter than 16 rows: with ImageHeight 10, margin rows 10..25 take rows
  // 0..9 and then 0..5. The column loop above does the same with x % ImageWidth.
  for (int y = 0; y < 16; ++y)
    std::copy_n(Sheet.ScanLine(y % ImageHeight), Sheet.Width, Sheet.ScanLine(ImageHeight + y));
  LoadedName = name;
}

// There are three cases. A disabled panorama gets zero sizes, so DrawCell draws nothing and the
// offsets fall to 0. A named one loads its picture. An enabled one without a name gets a cleared
// 32x32 sheet that counts as a 16x16 picture.
void TLcfgPanorama::LoadImage() {
  if (!Enabled) {
    ImageWidth = ImageHeight = 0;
    Sheet.SetSize(0, 0);
    LoadedName.clear();
  } else if (!Name.empty()) {
    LoadFrom("Panorama", Name);
  } else {
    ImageWidth = ImageHeight = 16;
    Sheet.SetSize(32, 32);
    Sheet.Clear();
    LoadedName.clear();
  }
  FollowMap();
}

void TLcfgPanorama::LoadFrameImage(const std::string& name) {
  LoadFrom("Frame", name);
}

void TLcfgPanorama::SetOffsetX(int64_t v) {
  // The wrap is the image width × 32 because offsets are in 1/32 pixel. With ImageWidth 320 the
  // range is 0..10239, so -32 becomes 10208.
  OffsetX = ImageWidth > 0 ? static_cast<int32_t>(Mod(v, int64_t{ImageWidth} * 32)) : 0;
}

void TLcfgPanorama::SetOffsetY(int64_t v) {
  OffsetY = ImageHeight > 0 ? static_cast<int32_t>(Mod(v, int64_t{ImageHeight} * 32)) : 0;
}

// Parallax applies only on an axis where neither the panorama nor the map loops. a is the map's
// scroll range beyond a 20×15 cell screen, and b is how far the picture exceeds 320×240. Example:
// MapWidth 40 gives a = 320, and ImageWidth 480 gives b = 160. At the right edge displayX = 5120,
// so OffsetX = 160 × 5120 × 2 / 320 = 5120, which is 160 pixels. The picture's right edge then
// meets the screen's. When a is 0 the offset is 0.
void TLcfgPanorama::FollowMap() {
  const int64_t displayX = Context && Context->Map ? Context->Map->DisplayX : 0;
  const int64_t displayY = Context && Context->Map ? Context->Map->DisplayY : 0;
  if (!LoopsHorizontally && !MapLoopsHorizontally) {
    const int64_t a = (int64_t{MapWidth} - 20) * 16, b = std::max<int64_t>(0, ImageWidth - 320);
    const int64_t c = std::min(a, b);
    OffsetX = a != 0 && FollowsMap ? static_cast<int32_t>(c * displayX * 2 / a) : 0;
  }
  if (!LoopsVertically && !MapLoopsVertically) {
    const int64_t a = (int64_t{MapHeight} - 15) * 16, b = std::max<int64_t>(0, ImageHeight - 240);
    const int64_t c = std::min(a, b);
    SetOffsetY(a != 0 && FollowsMap ? c * displayY * 2 / a : 0);
  }
}

// Auto-scrolling only runs on a looping axis. Each call moves the offset by the speed squared, in
// 1/32 pixel. A negative speed raises the offset and a positive one lowers it: speed 3 subtracts 9
// per call.
void TLcfgPanorama::AutoScroll() {
  if (LoopsHorizontally && AutoScrollsHorizontally) {
    const int64_t s = HorizontalSpeed;
    if (s < 0) SetOffsetX(OffsetX + s * s);
    if (s > 0) SetOffsetX(OffsetX - s * s);
  }
  if (LoopsVertically && AutoScrollsVertically) {
    const int64_t t = VerticalSpeed;
    if (t < 0) SetOffsetY(OffsetY + t * t);
    if (t > 0) SetOffsetY(OffsetY - t * t);
  }
}

// On a looping axis the offset moves by d. Otherwise d is ignored and the offset is recomputed
// from the map display.
void TLcfgPanorama::ScrollDown(int32_t d) {
  if (LoopsVertically)
    SetOffsetY(int64_t{OffsetY} + d);
  else
    FollowMap();
}

void TLcfgPanorama::ScrollUp(int32_t d) {
  if (LoopsVertically)
    SetOffsetY(int64_t{OffsetY} - d);
  else
    FollowMap();
}

void TLcfgPanorama::ScrollLeft(int32_t d) {
  if (LoopsHorizontally)
    SetOffsetX(int64_t{OffsetX} - d);
  else
    FollowMap();
}

void TLcfgPanorama::ScrollRight(int32_t d) {
  if (LoopsHorizontally)
    SetOffsetX(int64_t{OffsetX} + d);
  else
    FollowMap();
}

// sx is the pixel offset plus the board x, minus the shake so the panorama stays still while the
// tiles shake. sx is always below ImageWidth, so the 16-pixel piece ends inside the margin.
// Example: OffsetX 640 (20 px), x 100, ImageWidth 64 gives (20 + 64 + 100) mod 64 = 56. The piece
// spans 56..71, and 64..71 are copies of 0..7.
void TLcfgPanorama::DrawCell(TGlintBoard& board, int x, int y, int shakeX, int shakeY) {
  if (!Enabled || ImageWidth <= 0 || ImageHeight <= 0) return;
  const int sx = static_cast<int>(Mod(int64_t{OffsetX} / 32 + ImageWidth + x - shakeX, ImageWidth));
  const int sy = static_cast<int>(Mod(int64_t{OffsetY} / 32 + ImageHeight + y - shakeY, ImageHeight));
  board.Draw(x, y, Sheet, Bounds(sx, sy, 16, 16));
}
