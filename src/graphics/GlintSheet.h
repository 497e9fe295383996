#pragma once
// Sheets (8-bit indexed pictures with their own palette) and boards (16-bit 5-6-5
// pictures). Every picture of the game is a sheet; the screen and every off-screen
// composition buffer is a board. Colour effects work on the 256 palette entries of a
// sheet (its colour table); blits only look indices up in that table, and the only
// per-pixel arithmetic is opacity blending.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/GlintBitmap.h"

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

constexpr TRect Rect(int left, int top, int right, int bottom) {
  return TRect{left, top, right, bottom};
}
constexpr TRect Bounds(int left, int top, int width, int height) {
  return TRect{left, top, left + width, top + height};
}

// 5-6-5 helpers.
constexpr uint16_t Rgb565(int r5, int g6, int b5) {
  return static_cast<uint16_t>(r5 * 2048 + g6 * 32 + b5);
}
constexpr int Red5(uint16_t c) {
  return c >> 11;
}
constexpr int Green6(uint16_t c) {
  return (c >> 5) & 63;
}
constexpr int Blue5(uint16_t c) {
  return c & 31;
}

class TGlintSheet;

// Tint, saturation and flash of a sheet. Two of them per sheet are combined.
class TGlintColorControl {
 public:
  explicit TGlintColorControl(TGlintSheet& owner);

  int Red = 100, Green = 100, Blue = 100, Gray = 100;
  int FlashRed = 0, FlashGreen = 0, FlashBlue = 0, FlashLevel = 0;

  void Reset(bool update);
  void SetTone(int red, int green, int blue, int gray, bool update);
  void SetFlash(int red, int green, int blue, int level, bool update);
  void SetAll(int red, int green, int blue, int gray, int flashRed, int flashGreen, int flashBlue,
              int flashLevel, bool update);

 private:
  TGlintSheet& Owner;
};

class TGlintSheet {
 public:
  TGlintSheet();
  ~TGlintSheet();
  TGlintSheet(const TGlintSheet&) = delete;
  TGlintSheet& operator=(const TGlintSheet&) = delete;

  std::vector<uint8_t> Pixels;  // Width x Height indices, top row first
  std::array<TGlintPaletteEntry, 256> Palette{};
  std::array<uint16_t, 256> ColorTable{};
  // Counts the rebuilds of ColorTable (UpdateColorTable, Clear), so that colours worked
  // out from it ahead of time can tell when they are stale. Write the table only
  // through those two.
  uint64_t ColorTableVersion = 0;
  int Width = 0;
  int Height = 0;
  bool Transparent = false;  // index 0 is never drawn
  int Opacity = 255;         // 255 or more: opaque
  bool AutoSize = false;     // loading resizes the sheet to the picture
  std::unique_ptr<TGlintColorControl> ColorControl1;
  std::unique_ptr<TGlintColorControl> ColorControl2;
  int Brightness = 100;  // percentage, taken over from the board before each blit

  void SetSize(int width, int height);
  void Clear();
  void FreePixels();
  void SetPaletteEntry(int index, uint8_t red, uint8_t green, uint8_t blue);
  void UpdateColorTable();
  void RotateHue(int degrees);
  TRect GetRect() const { return TRect{0, 0, Width, Height}; }
  uint8_t* ScanLine(int y) { return Pixels.data() + static_cast<size_t>(y) * Width; }
  const uint8_t* ScanLine(int y) const { return Pixels.data() + static_cast<size_t>(y) * Width; }

  // Takes pixels and palette from an 8-bit picture; anything else raises EInvalidGraphic.
  void LoadFromBitmap(const TGlintBitmap& bitmap, int originX = 0, int originY = 0);
  // Clears, then loads a picture file (BMP, PNG, XYZ). Errors are swallowed when
  // raiseErrors is false, which leaves the sheet cleared.
  void LoadFromFile(const std::string& fileName, int originX, int originY, bool raiseErrors);
  void LoadFromFile(const std::string& fileName, bool raiseErrors);

  void Mirror();
  bool SameRects(const TRect& a, const TRect& b) const;
  bool IsRectClear(const TRect& rect) const;
  bool IsRectSolid(const TRect& rect) const;
  void FillRect(const TRect& rect, uint8_t index);
  // Copies indices from another sheet (no palette mapping); index 0 is skipped when
  // the source is transparent.
  void Draw(int x, int y, const TGlintSheet& source, const TRect& sourceRect);

  // Follows the board's brightness; rebuilds the colour table when it changes.
  void TakeBrightness(int brightness) {
    if (brightness != Brightness) {
      Brightness = brightness;
      UpdateColorTable();
    }
  }
};

class TGlintBoard {
 public:
  TGlintBoard() = default;
  TGlintBoard(int width, int height) { SetSize(width, height); }

  int Pitch = 0;  // bytes from row 0 to row 1; 0 when the height is below 2
  int Brightness = 100;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetWidth(int width);
  void SetHeight(int height);
  void SetSize(int width, int height);
  void Clear();
  // Colour as 8-bit red, green, blue, adjusted by the board's brightness.
  void FillRect(const TRect& rect, uint8_t red, uint8_t green, uint8_t blue);
  uint16_t* ScanLine(int y) { return Pixels.data() + static_cast<size_t>(y) * FWidth; }
  const uint16_t* ScanLine(int y) const { return Pixels.data() + static_cast<size_t>(y) * FWidth; }
  uint16_t& Pixel(int x, int y) { return Pixels[static_cast<size_t>(y) * FWidth + x]; }
  uint16_t Pixel(int x, int y) const { return Pixels[static_cast<size_t>(y) * FWidth + x]; }
  const std::vector<uint16_t>& Data() const { return Pixels; }

  void CopyFrom(int x, int y, const TGlintBoard& source, const TRect& sourceRect);
  void Draw(int x, int y, TGlintSheet& source, const TRect& sourceRect);
  void StretchDraw(const TRect& destRect, TGlintSheet& source, const TRect& sourceRect);
  void ZoomDraw(double x, double y, TGlintSheet& source, const TRect& sourceRect, double halfWidth,
                double halfHeight, double zoom);
  // angle: 256 units per full turn.
  void RotateDraw(double x, double y, TGlintSheet& source, const TRect& sourceRect, double originX,
                  double originY, int angle, double zoom);
  void WaverDraw(int x, int y, TGlintSheet& source, const TRect& sourceRect, double halfWidth,
                 double halfHeight, int amplitude, int periodDivisor, int phase, double zoom);

 private:
  std::vector<uint16_t> Pixels;
  int FWidth = 0;
  int FHeight = 0;
  void Resize(int width, int height);
};

// Clips a blit in place: the source against its picture, then the destination
// against the target. Returns false when nothing is left to draw.
bool ClipBlit(int& sx, int& sy, int& w, int& h, int& dx, int& dy, int sourceWidth, int sourceHeight,
              int destWidth, int destHeight);

// Round to nearest, ties to even.
int RoundEven(double value);
// sin and cos of angle * pi / 128 for the 256 byte angles.
double SinTable(int angle);
double CosTable(int angle);
