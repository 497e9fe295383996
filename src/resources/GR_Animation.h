#pragma once
// The drawing side of one battle animation: its sheet and a mirrored copy, the flash and
// shake tracks built from the timing list, one frame drawn at an anchor point and the
// sounds of a frame. The owner counts the frames (two game frames per animation frame)
// and applies the target flashes and shakes to its own objects.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/GlintSheet.h"

class TLcfAnimationItem;
class TLcfSound;

struct TAnimationFlash {
  int32_t Red = 0, Green = 0, Blue = 0, Level = 0;
  bool operator==(const TAnimationFlash&) const = default;
};

class TLcfAnimationGraphic {
 public:
  // Loads a sheet from a folder ("Battle" or "Battle2") by name; the running game's
  // assets, or a test's pictures. Unset: no sheet is loaded.
  std::function<void(TGlintSheet& sheet, const char* folder, const std::string& name)> Loader;
  // Plays a sound request; unset: the animation is silent.
  std::function<void(const TLcfSound& sound)> PlaySound;

  TLcfAnimationGraphic();

  void Setup(const TLcfAnimationItem* record, bool mirrored, bool tracksOff);
  void Load(const std::string& fileName);
  void Clear();
  void BuildTracks(bool tracksOff);

  const TLcfAnimationItem* Record() const { return FRecord; }
  const std::string& FileName() const { return FFileName; }
  bool Mirrored() const { return FMirrored; }
  int FrameCount() const;

  void DrawPatternCell(TGlintBoard& board, int x, int y, int frame, int cellIndex, bool withScreenFlash,
                       bool large);
  void DrawPattern(TGlintBoard& board, int x, int y, int frame, bool large);
  void DrawPatternCellFlashed(TGlintBoard& board, int x, int y, int frame, int cellIndex, bool large, int red,
                              int green, int blue, double level);
  void DrawPatternFlashed(TGlintBoard& board, int x, int y, int frame, bool large, int red, int green,
                          int blue, double level);
  void PlayFrameSounds(int frame);

  // Track entries; an index outside the tracks reads as no flash, no shake.
  TAnimationFlash TargetFlash(int frame) const { return At(TargetTrack, frame); }
  TAnimationFlash ScreenFlash(int frame) const { return At(ScreenTrack, frame); }
  int Shake(int frame) const {
    return frame >= 0 && frame < static_cast<int>(ShakeTrack.size()) ? ShakeTrack[static_cast<size_t>(frame)]
                                                                     : 0;
  }
  int TimingSpan() const;

  TGlintSheet& NormalSheet() { return Normal; }
  TGlintSheet& MirrorSheet() { return MirrorCopy; }

  // Mirrors every cell of a sheet of s x s cells left to right where it stands, whatever
  // the number of columns and rows (a partial cell at the right edge within its width).
  static void MirrorCells(TGlintSheet& sheet, int cellSize);

 private:
  const TLcfAnimationItem* FRecord = nullptr;
  std::string FFileName;
  TGlintSheet Normal, MirrorCopy;
  std::vector<TAnimationFlash> TargetTrack, ScreenTrack;
  std::vector<int16_t> ShakeTrack;
  bool FMirrored = false;

  static TAnimationFlash At(const std::vector<TAnimationFlash>& track, int frame) {
    return frame >= 0 && frame < static_cast<int>(track.size()) ? track[static_cast<size_t>(frame)]
                                                                : TAnimationFlash{};
  }
  void DrawCell(TGlintBoard& board, int x, int y, int frame, int cellIndex, bool withScreenFlash, bool large,
                const TAnimationFlash* extra);
};
