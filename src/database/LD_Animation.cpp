#include "database/LD_Animation.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

void TLcfAnimationCellItem::Reset() {
  Visible = 1;
  Cell = X = Y = 0;
  Zoom = Red = Green = Blue = Gray = 100;
  Transparency = 0;
}

void TLcfAnimationCellItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  switch (field) {
    case 1:
      DescribeByte(d, &Visible, 1, "Visible");
      break;
    case 2:
      DescribeInt(d, &Cell, 0, "Cell");
      break;
    case 3:
      DescribeInt(d, &X, 0, "X");
      break;
    case 4:
      DescribeInt(d, &Y, 0, "Y");
      break;
    case 5:
      DescribeInt(d, &Zoom, 100, "Zoom");
      break;
    case 6:
      DescribeInt(d, &Red, 100, "Red");
      break;
    case 7:
      DescribeInt(d, &Green, 100, "Green");
      break;
    case 8:
      DescribeInt(d, &Blue, 100, "Blue");
      break;
    case 9:
      DescribeInt(d, &Gray, 100, "Gray");
      break;
    case 10:
      DescribeInt(d, &Transparency, 0, "Transparency");
      break;
  }
}

void TLcfAnimationPatternItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  if (field == 1) DescribeList(d, &Cells, "Cells");
}

void TLcfAnimationTimingItem::Reset() {
  Frame = 0;
  Sound.Reset();
  FlashScope = 0;
  FlashRed = FlashGreen = FlashBlue = FlashStrength = 31;
  Shake = 0;
}

void TLcfAnimationTimingItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  switch (field) {
    case 1:
      DescribeInt(d, &Frame, 0, "Frame");
      break;
    case 2:
      DescribeRecord(d, &Sound, "Sound");
      break;
    case 3:
      DescribeFixed(d, &FlashScope, 1, "FlashScope");
      break;
    case 4:
      DescribeInt(d, &FlashRed, 31, "FlashRed");
      break;
    case 5:
      DescribeInt(d, &FlashGreen, 31, "FlashGreen");
      break;
    case 6:
      DescribeInt(d, &FlashBlue, 31, "FlashBlue");
      break;
    case 7:
      DescribeInt(d, &FlashStrength, 31, "FlashStrength");
      break;
    case 8:
      DescribeInt(d, &Shake, 0, "Shake");
      break;
  }
}

void TLcfAnimationItem::Reset() {
  Name.clear();
  FileName.clear();
  Large = 0;
  Timings.Clear();
  Scope = 0;
  VerticalPosition = 2;
  Frames.SetCount(20);
  Kept.clear();
  Changed = true;
}

void TLcfAnimationItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  switch (field) {
    case 1:
      DescribeString(d, &Name, true, "Name");
      break;
    case 2:
      DescribeString(d, &FileName, true, "FileName");
      break;
    case 3:
      DescribeByte(d, &Large, 0, "Large");
      break;
    case 6:
      DescribeList(d, &Timings, "Timings");
      break;
    case 9:
      DescribeFixed(d, &Scope, 1, "Scope");
      break;
    case 10:
      DescribeFixed(d, &VerticalPosition, 1, "VerticalPosition");
      break;
    case 12:
      DescribeList(d, &Frames, "Frames");
      break;
  }
}

void TLcfAnimationItem::Assign(const TCatalogBaseItem& source) {
  // A copy is always parsed from what the source writes, never skipped.
  Changed = true;
  TCatalogItem::Assign(source);
}

void TLcfAnimationItem::LoadFromStream(TLcfReadStream& stream) {
  // Skip only when the stored record is byte for byte the one kept: a record that
  // merely has the kept length would leave the fields stale and the stream misread.
  if (!Changed && !Kept.empty() && stream.Remaining() >= Kept.size() &&
      std::memcmp(stream.Current(), Kept.data(), Kept.size()) == 0) {
    stream.Skip(Kept.size());
    return;
  }
  const size_t start = stream.Position();
  const uint8_t* begin = stream.Current();
  TCatalogItem::LoadFromStream(stream);
  Kept.assign(reinterpret_cast<const char*>(begin), stream.Position() - start);
  Changed = false;
}

void TLcfAnimationItem::SaveToStream(TLcfWriteStream& stream) {
  TLcfWriteStream fields;
  TCatalogItem::SaveToStream(fields);
  if (!Changed && !Kept.empty()) {
    // The fields are public: compare them with what the kept bytes hold, so that a
    // change nobody marked is still written.
    TLcfAnimationItem stored;
    TLcfReadStream in(Kept);
    stored.TCatalogItem::LoadFromStream(in);
    TLcfWriteStream canonical;
    stored.TCatalogItem::SaveToStream(canonical);
    if (canonical.Bytes() == fields.Bytes()) {
      stream.WriteBytes(Kept);
      return;
    }
  }
  Kept = fields.Take();
  Changed = false;
  stream.WriteBytes(Kept);
}

void TLcfAnimation::LoadItem(size_t index, TLcfReadStream& stream) {
  if (TLcfAnimationItem* item = ItemAt(index)) item->MarkChanged();
  TCatalog::LoadItem(index, stream);
  ItemAt(index)->MarkChanged();
}

void TLcfAnimation::SaveItem(size_t index, TLcfWriteStream& stream) {
  if (TLcfAnimationItem* item = ItemAt(index)) item->MarkChanged();
  TCatalog::SaveItem(index, stream);
  ItemAt(index)->MarkChanged();
}

void TLcfAnimation::LoadFromStream(TLcfReadStream& stream) {
  try {
    // Every item takes at least two bytes (its ID and the end of its record).
    size_t count = ReadPackedLength(stream, 2);
    while (Items.size() > count) Items.pop_back();
    std::unordered_set<int32_t> read;
    for (size_t i = 0; i < count; ++i) {
      int32_t id = ReadPackedInt(stream);
      read.insert(id);
      GetOrCreate(id)->LoadFromStream(stream);
    }
    std::erase_if(Items, [&](const std::unique_ptr<TCatalogItem>& item) { return !read.contains(item->ID); });
  } catch (...) {
    Clear();
    throw;
  }
}
