/*
 * Draws one battle animation record from a sheet loaded through the Loader callback, together with
 * a mirrored copy whose cells are flipped in place. Setup must set FRecord before Load, because
 * Load reads its Large flag and loads nothing without a record; BuildTracks then sizes the flash
 * and shake tracks. DrawCell is the single drawing path: the four public draw methods choose the
 * cells and the extra flash. PlayFrameSounds reads the same timing list as BuildTracks.
 */
#include "resources/GR_Animation.h"

#include <algorithm>
#include <cmath>

#include "database/LD_Animation.h"

namespace {
// Large records use 128-pixel cells from "Battle2", the others 96-pixel cells from "Battle".
constexpr int SmallCell = 96, LargeCell = 128;
constexpr int TrackMargin = 10;  // the tracks run this many frames past the last one

// DrawCell calls this again before it uses the controls, so it never works with a missing one.
void EnsureControls(TGlintSheet& sheet) {
  if (!sheet.ColorControl1) sheet.ColorControl1 = std::make_unique<TGlintColorControl>(sheet);
  if (!sheet.ColorControl2) sheet.ColorControl2 = std::make_unique<TGlintColorControl>(sheet);
}
}  // namespace

// Both sheets start auto-sized and transparent, each with its two colour controls.
TLcfAnimationGraphic::TLcfAnimationGraphic() {
  for (TGlintSheet* sheet : {&Normal, &MirrorCopy}) {
    sheet->AutoSize = true;
    sheet->Transparent = true;
    EnsureControls(*sheet);
  }
}

// With no record, the count is 0.
int TLcfAnimationGraphic::FrameCount() const {
  return FRecord ? static_cast<int>(FRecord->Frames.Count()) : 0;
}

void TLcfAnimationGraphic::Setup(const TLcfAnimationItem* record, bool mirrored, bool tracksOff) {
  FRecord = record;
  FMirrored = mirrored;
  Load(record ? record->FileName : std::string());
  BuildTracks(tracksOff);
}

void TLcfAnimationGraphic::Load(const std::string& fileName) {
  if (fileName == FFileName) return;
  // The name is kept before the file is read: a sheet that fails to load is not tried
  // again for every animation that names it.
  FFileName = fileName;
  Normal.Clear();
  MirrorCopy.Clear();
  // With no record, an empty name or no Loader, both sheets stay cleared; DrawCell then stops at
  // the zero width.
  if (!FRecord || fileName.empty() || !Loader) return;
  const bool large = FRecord->Large != 0;
  const char* folder = large ? "Battle2" : "Battle";
  Loader(Normal, folder, fileName);
  Normal.Transparent = true;
  // The mirror is a copy of the loaded sheet with every cell flipped where it stands.
  MirrorCopy.SetSize(Normal.Width, Normal.Height);
  MirrorCopy.Pixels = Normal.Pixels;
  MirrorCopy.Palette = Normal.Palette;
  MirrorCopy.UpdateColorTable();
  MirrorCopy.Transparent = true;
  MirrorCells(MirrorCopy, large ? LargeCell : SmallCell);
}

// Example: with width 200 and cells of 96, each row reverses the spans 0–96, 96–192 and the last 8
// pixels among themselves.
void TLcfAnimationGraphic::MirrorCells(TGlintSheet& sheet, int cellSize) {
  if (cellSize <= 0) return;
  for (int y = 0; y < sheet.Height; ++y) {
    uint8_t* row = sheet.ScanLine(y);
    for (int left = 0; left < sheet.Width; left += cellSize) {
      const int right = std::min(left + cellSize, sheet.Width);
      std::reverse(row + left, row + right);
    }
  }
}

// Forgetting the file name makes the next Load of the same name read it again. The record and the
// tracks are kept.
void TLcfAnimationGraphic::Clear() {
  FFileName.clear();
  FMirrored = false;
  Normal.Clear();
  MirrorCopy.Clear();
}

// Each track has 10 entries past the last frame, and every entry starts as no flash and no shake.
// With tracksOff, they stay that way.
void TLcfAnimationGraphic::BuildTracks(bool tracksOff) {
  if (!FRecord) return;
  const size_t length = FRecord->Frames.Count() + TrackMargin;
  TargetTrack.assign(length, TAnimationFlash{});
  ScreenTrack.assign(length, TAnimationFlash{});
  ShakeTrack.assign(length, 0);
  if (tracksOff) return;
  const int64_t last = static_cast<int64_t>(length);
  for (size_t t = 0; t < FRecord->Timings.Count(); ++t) {
    const TLcfAnimationTimingItem& timing = *FRecord->Timings.ItemAt(t);
    const int64_t f = timing.Frame;
    // Each flash fades out over six frames, starting 7/6 as strong (capped at 31).
    for (int64_t j = f - 1; j <= f + 4; ++j) {
      if (j < 0 || j >= last) continue;
      const size_t i = static_cast<size_t>(j);
      const TAnimationFlash flash{
          timing.FlashRed, timing.FlashGreen, timing.FlashBlue,
          static_cast<int32_t>(std::min<int64_t>(31, int64_t{timing.FlashStrength} * (f - j + 6) / 6))};
      // A scope other than 1 or 2 writes no flash. The shake is written for every timing, clamped
      // to the 16-bit range.
      if (timing.FlashScope == 1) TargetTrack[i] = flash;
      if (timing.FlashScope == 2) ScreenTrack[i] = flash;
      ShakeTrack[i] = static_cast<int16_t>(std::clamp(timing.Shake, -32768, 32767));
    }
  }
}

// This is the frame of the last timing in list order, not the largest frame, capped at 20.
int TLcfAnimationGraphic::TimingSpan() const {
  if (!FRecord || FRecord->Timings.Count() == 0) return 0;
  return std::min(20, FRecord->Timings.ItemAt(FRecord->Timings.Count() - 1)->Frame);
}

void TLcfAnimationGraphic::DrawCell(TGlintBoard& board, int x, int y, int frame, int cellIndex,
                                    bool withScreenFlash, bool large, const TAnimationFlash* extra) {
  // A negative frame or cell, or a pattern or cell that is not found, draws nothing.
  if (!FRecord || frame < 0 || cellIndex < 0) return;
  const TLcfAnimationPatternItem* pattern = FRecord->Frames.ItemAt(static_cast<size_t>(frame));
  if (!pattern) return;
  const TLcfAnimationCellItem* cell = pattern->Cells.ItemAt(static_cast<size_t>(cellIndex));
  if (!cell) return;
  TGlintSheet& sheet = FMirrored ? MirrorCopy : Normal;
  if (sheet.Width <= 0) return;
  EnsureControls(sheet);
  // When mirrored, the cell's horizontal offset is reversed around the anchor.
  const int cx = FMirrored ? x - cell->X : x + cell->X;
  const int cy = y + cell->Y;
  const int s = large ? LargeCell : SmallCell;
  // Cell numbers outside the sheet give a rectangle that the blit clips.
  const int64_t number = cell->Cell;
  // The cell number is split into 5 columns with floor division. Example: 7 gives column 2, row 1;
  // −1 gives column 4, row −1. The clamp keeps row * s within int.
  const int64_t column = ((number % 5) + 5) % 5, row = number >= 0 ? number / 5 : (number - 4) / 5;
  const int64_t top = std::clamp<int64_t>(row * s, -(int64_t{1} << 24), int64_t{1} << 24);
  const TRect source{static_cast<int>(column * s), static_cast<int>(top), static_cast<int>(column * s + s),
                     static_cast<int>(top + s)};
  // Zoom is a percentage: 100 draws at scale 1.0.
  const double zoom = cell->Zoom / 100.0;
  // Outside the tracks, the screen flash is reset instead of being set to zero.
  if (withScreenFlash && frame < FrameCount() + TrackMargin) {
    const TAnimationFlash f = ScreenFlash(frame);
    sheet.ColorControl2->SetFlash(f.Red, f.Green, f.Blue, f.Level, true);
  } else {
    sheet.ColorControl2->Reset(true);
  }
  // Nothing of the cell drawn before carries over: tone and flash are set afresh.
  const TAnimationFlash flash = extra ? *extra : TAnimationFlash{};
  sheet.ColorControl1->SetAll(cell->Red, cell->Green, cell->Blue, cell->Gray, flash.Red, flash.Green,
                              flash.Blue, flash.Level, true);
  // Example: transparency 50 gives 127, and 100 gives 0.
  sheet.Opacity = (100 - std::clamp(cell->Transparency, 0, 100)) * 255 / 100;
  if (sheet.Opacity <= 0) return;  // wholly transparent: the board stays as it is
  board.ZoomDraw(cx, cy, sheet, source, s / 2, s / 2, zoom);
}

void TLcfAnimationGraphic::DrawPatternCell(TGlintBoard& board, int x, int y, int frame, int cellIndex,
                                           bool withScreenFlash, bool large) {
  DrawCell(board, x, y, frame, cellIndex, withScreenFlash, large, nullptr);
}

void TLcfAnimationGraphic::DrawPatternCellFlashed(TGlintBoard& board, int x, int y, int frame, int cellIndex,
                                                  bool large, int red, int green, int blue, double level) {
  // The level is rounded to the nearest integer by lrint.
  const TAnimationFlash extra{red, green, blue, static_cast<int32_t>(std::lrint(level))};
  DrawCell(board, x, y, frame, cellIndex, true, large, &extra);
}

void TLcfAnimationGraphic::DrawPattern(TGlintBoard& board, int x, int y, int frame, bool large) {
  if (!FRecord || frame < 0) return;
  const TLcfAnimationPatternItem* pattern = FRecord->Frames.ItemAt(static_cast<size_t>(frame));
  if (!pattern) return;
  // Only visible cells are drawn, always with the screen flash.
  for (size_t i = 0; i < pattern->Cells.Count(); ++i)
    if (pattern->Cells.ItemAt(i)->Visible)
      DrawCell(board, x, y, frame, static_cast<int>(i), true, large, nullptr);
}

void TLcfAnimationGraphic::DrawPatternFlashed(TGlintBoard& board, int x, int y, int frame, bool large,
                                              int red, int green, int blue, double level) {
  if (!FRecord || frame < 0) return;
  const TLcfAnimationPatternItem* pattern = FRecord->Frames.ItemAt(static_cast<size_t>(frame));
  if (!pattern) return;
  const TAnimationFlash extra{red, green, blue, static_cast<int32_t>(std::lrint(level))};
  // One extra flash is shared by every visible cell of the frame.
  for (size_t i = 0; i < pattern->Cells.Count(); ++i)
    if (pattern->Cells.ItemAt(i)->Visible)
      DrawCell(board, x, y, frame, static_cast<int>(i), true, large, &extra);
}

void TLcfAnimationGraphic::PlayFrameSounds(int frame) {
  if (!FRecord || !PlaySound) return;
  for (size_t t = 0; t < FRecord->Timings.Count(); ++t) {
    const TLcfAnimationTimingItem& timing = *FRecord->Timings.ItemAt(t);
    // A timing at frame 5 plays when called with frame 4. The 64-bit sum cannot overflow, and a
    // sound named "(OFF)" is skipped.
    if (int64_t{timing.Frame} == int64_t{frame} + 1 && timing.Sound.Name != "(OFF)") PlaySound(timing.Sound);
  }
}
