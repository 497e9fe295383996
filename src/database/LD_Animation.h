#pragma once
// Battle animations: frames of cells and timings of sounds, flashes and shakes.

#include <array>
#include <cstdint>
#include <string>

#include "database/LD_System.h"
#include "records/Catalog.h"

// A database holds thousands of animation cells, frames and timings: their members start
// at the table's reset values (checked by a test), so their constructors skip the reset.

class TLcfAnimationCellItem : public TCatalogItem {
 public:
  uint8_t Visible = 1;
  int32_t Cell = 0;
  int32_t X = 0, Y = 0;
  int32_t Zoom = 100;
  int32_t Red = 100, Green = 100, Blue = 100, Gray = 100;
  int32_t Transparency = 0;

  const TCatalogFields* Fields() const override;
};
class TLcfAnimationCell : public TCatalogOf<TLcfAnimationCellItem> {
 public:
  TLcfAnimationCell() : TCatalogOf("Animation cell") {}
};

class TLcfAnimationPatternItem : public TCatalogItem {
 public:
  TLcfAnimationCell Cells;

  const TCatalogFields* Fields() const override;
};
class TLcfAnimationPattern : public TCatalogOf<TLcfAnimationPatternItem> {
 public:
  TLcfAnimationPattern() : TCatalogOf("Animation frame") {}
};

class TLcfAnimationTimingItem : public TCatalogItem {
 public:
  int32_t Frame = 0;
  TLcfSound Sound;
  uint8_t FlashScope = 0;
  int32_t FlashRed = 31, FlashGreen = 31, FlashBlue = 31, FlashStrength = 31;
  int32_t Shake = 0;

  const TCatalogFields* Fields() const override;
};
class TLcfAnimationTiming : public TCatalogOf<TLcfAnimationTimingItem> {
 public:
  TLcfAnimationTiming() : TCatalogOf("Animation timing") {}
};

// An animation keeps the exact bytes of its record as last read or written: saving an
// animation whose fields did not change writes those bytes again, and loading the same
// record again skips it instead of parsing it a second time.
class TLcfAnimationItem : public TCatalogItem {
 public:
  std::string FileName;
  uint8_t Large = 0;
  TLcfAnimationTiming Timings;
  uint8_t Scope = 0;
  uint8_t VerticalPosition = 2;
  TLcfAnimationPattern Frames;

  TLcfAnimationItem() { Reset(); }
  void Reset() override;
  const TCatalogFields* Fields() const override;
  void Assign(const TCatalogBaseItem& source) override;
  void LoadFromStream(TLcfReadStream& stream) override;
  void SaveToStream(TLcfWriteStream& stream) override;

  // The next load parses the record and the next save serialises the fields.
  void MarkChanged() { Changed = true; }
  bool IsChanged() const { return Changed; }
  const std::string& KeptBytes() const { return Kept; }

 private:
  std::string Kept;
  bool Changed = true;
};

class TLcfAnimation : public TCatalogOf<TLcfAnimationItem> {
 public:
  TLcfAnimation() : TCatalogOf("Battle animation") {}
  // Copies between lists always parse and serialise again.
  void LoadItem(size_t index, TLcfReadStream& stream) override;
  void SaveItem(size_t index, TLcfWriteStream& stream) override;
  // Reuses the items already there: an item loaded before from the same bytes is not
  // parsed again. Items the stored list does not hold are removed.
  void LoadFromStream(TLcfReadStream& stream) override;
};
