#include "database/LD_Animation.h"

#include <algorithm>
#include <cstring>
#include <vector>

const TCatalogFields* TLcfAnimationCellItem::Fields() const {
  using Self = TLcfAnimationCellItem;
  static const TCatalogFields fields{
      LCF_BYTE(1, Visible, 1), LCF_INT(2, Cell, 0),          LCF_INT(3, X, 0),       LCF_INT(4, Y, 0),
      LCF_INT(5, Zoom, 100),   LCF_INT(6, Red, 100),         LCF_INT(7, Green, 100), LCF_INT(8, Blue, 100),
      LCF_INT(9, Gray, 100),   LCF_INT(10, Transparency, 0),
  };
  return &fields;
}

const TCatalogFields* TLcfAnimationPatternItem::Fields() const {
  using Self = TLcfAnimationPatternItem;
  static const TCatalogFields fields{LCF_LIST(1, Cells)};
  return &fields;
}

const TCatalogFields* TLcfAnimationTimingItem::Fields() const {
  using Self = TLcfAnimationTimingItem;
  static const TCatalogFields fields{
      LCF_INT(1, Frame, 0),          LCF_RECORD(2, Sound),       LCF_FIXED(3, FlashScope, 0),
      LCF_INT(4, FlashRed, 31),      LCF_INT(5, FlashGreen, 31), LCF_INT(6, FlashBlue, 31),
      LCF_INT(7, FlashStrength, 31), LCF_INT(8, Shake, 0),
  };
  return &fields;
}

const TCatalogFields* TLcfAnimationItem::Fields() const {
  using Self = TLcfAnimationItem;
  static const TCatalogFields fields{
      LCF_STRING(1, Name),
      LCF_STRING(2, FileName),
      LCF_BYTE(3, Large, 0),
      LCF_LIST(6, Timings),
      LCF_FIXED(9, Scope, 0),
      LCF_FIXED(10, VerticalPosition, 2),
      Lcf::ResetTo(LCF_LIST(12, Frames), 20),
  };
  return &fields;
}

void TLcfAnimationItem::Reset() {
  TCatalogItem::Reset();
  Kept.clear();
  Changed = true;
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
    Materialise();
    while (Items.size() > count) Items.pop_back();
    std::vector<int32_t> read;
    read.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      int32_t id = ReadPackedInt(stream);
      read.push_back(id);
      TCatalogItem* item = Find(id);
      if (!item && (Items.empty() || Items.back()->ID < id)) {
        Items.push_back(NewItem(id));
        item = Items.back().get();
        MarkFresh(*item);
      } else if (!item) {
        item = GetOrCreate(id);
      }
      item->LoadFromStream(stream);
    }
    // Stored lists are sorted, so this is mostly already in order.
    std::sort(read.begin(), read.end());
    std::erase_if(Items, [&](const std::unique_ptr<TCatalogItem>& item) {
      return !std::binary_search(read.begin(), read.end(), item->ID);
    });
  } catch (...) {
    Clear();
    throw;
  }
}
