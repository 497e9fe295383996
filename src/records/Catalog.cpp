/*
 * Serialises records and lists as chunked binary data: a record is a run of (field number, length,
 * bytes) chunks, driven by a field table for its type. A TCatalogFields table is checked and
 * indexed when it is built. On first use it learns each field's byte offset from a real record,
 * producing the slots the loader reads through and precomputed reset stores. LoadChunks and
 * SaveChunks handle plain kinds inline and send custom fields through a TCatalogVarData
 * descriptor. TCatalog lists keep items in ascending ID order, can defer creating them, and save a
 * count followed by (ID, record) pairs; records come from per-thread size-class pools unless the
 * address sanitizer is on.
 */
#include "records/Catalog.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "base/Errors.h"
#include "base/Files.h"

// Fills the parts shared by every kind; DefaultInt gets INT32_MAX, the same value Describe gives
// kinds that have no default.
void DescribeField(TCatalogVarData& d, uint8_t kind, void* data, int32_t size, const char* name) {
  d.Kind = kind;
  d.Data = data;
  d.Size = size;
  d.DefaultInt = std::numeric_limits<int32_t>::max();
  d.Name = name;
}

// Size 0 because integers are written packed, with no fixed length.
void DescribeInt(TCatalogVarData& d, int32_t* data, int32_t defaultValue, const char* name) {
  d.Kind = ckInteger;
  d.Data = data;
  d.Size = 0;
  d.DefaultInt = defaultValue;
  d.Name = name;
}

// Size 1, so a loaded chunk is accepted only when it is exactly one byte long.
void DescribeByte(TCatalogVarData& d, uint8_t* data, uint8_t defaultValue, const char* name) {
  d.Kind = ckByte;
  d.Data = data;
  d.Size = 1;
  d.DefaultByte = defaultValue;
  d.Name = name;
}

// Size 8, so a loaded chunk is copied only when it holds exactly one double.
void DescribeReal(TCatalogVarData& d, double* data, double defaultValue, const char* name) {
  d.Kind = ckReal;
  d.Data = data;
  d.Size = 8;
  d.DefaultReal = defaultValue;
  d.Name = name;
}

// With skipEmpty set, an empty string is left out of the saved stream.
void DescribeString(TCatalogVarData& d, std::string* data, bool skipEmpty, const char* name) {
  d.Kind = ckString;
  d.Data = data;
  d.Size = 0;
  d.SkipEmpty = skipEmpty;
  d.Name = name;
}

void DescribeFixed(TCatalogVarData& d, void* data, int32_t size, const char* name, TChunkHint hint) {
  DescribeField(d, ckFixed, data, size, name);
  d.Hint = hint;
}

// The size is the buffer's length at the moment of describing, and SaveDescribed writes at most
// that many bytes.
void DescribeBlock(TCatalogVarData& d, std::string* data, const char* name, TChunkHint hint) {
  DescribeField(d, ckBlock, data, static_cast<int32_t>(data->size()), name);
  d.Hint = hint;
}

void DescribeRecord(TCatalogVarData& d, TCatalogObject* object, const char* name) {
  DescribeField(d, ckRecord, object, 0, name);
}

void DescribeList(TCatalogVarData& d, TCatalogObject* object, const char* name) {
  DescribeField(d, ckList, object, 0, name);
}

// An integer descriptor that also records which block field it counts and in what unit.
void DescribeCount(TCatalogVarData& d, int32_t* data, int32_t defaultValue, const char* name,
                   int32_t blockField, int32_t unit) {
  DescribeInt(d, data, defaultValue, name);
  d.CountOf = blockField;
  d.CountUnit = unit;
}

// ---------------------------------------------------------------- field tables

TCatalogFields::TCatalogFields(std::initializer_list<TCatalogField> fields) : Entries(fields) {
  Build();
}

TCatalogFields::TCatalogFields(std::vector<TCatalogField> fields) : Entries(std::move(fields)) {
  Build();
}

// Extends a base table: the base's entries come first, then the new ones, and Build requires the
// added field numbers to be above the base's.
TCatalogFields::TCatalogFields(const TCatalogFields& base, std::initializer_list<TCatalogField> more)
    : Entries(base.Entries) {
  Entries.insert(Entries.end(), more.begin(), more.end());
  Build();
}

void TCatalogFields::Build() {
  // last starts at 0, so field numbers must be 1 or more and strictly rising; e.g. 1, 2, 5 passes
  // while 1, 3, 3 fails.
  int last = 0;
  for (size_t i = 0; i < Entries.size(); ++i) {
    const TCatalogField& entry = Entries[i];
    // Tables are written by hand: a field out of order or twice, or an entry that says
    // neither where its field lives nor how to describe it, is a programming error.
    if (entry.Field <= last || entry.Field > INT16_MAX || (!entry.Address && !entry.Describe))
      RaiseAssertion("Catalog", __LINE__);
    last = entry.Field;
    // Index maps a field number to its entry's position, with -1 for gaps; it grows to the largest
    // field number plus one, so the INT16_MAX cap bounds its size.
    if (Index.size() <= static_cast<size_t>(entry.Field))
      Index.resize(static_cast<size_t>(entry.Field) + 1, -1);
    Index[static_cast<size_t>(entry.Field)] = static_cast<int16_t>(i);
  }
  // Entries is not resized after this point, so the pointers kept for the hooks stay valid.
  for (const TCatalogField& entry : Entries) {
    if (entry.Loaded) Loaders.push_back(&entry);
    if (entry.Saving) Savers.push_back(&entry);
  }
}

// Runs only once per table, under a lock, on the first record of the type. Each plain field's
// offset is its address in that record minus the record's address, so later loads and resets work
// from offsets alone. Learnt is checked again under the lock, so when two threads race only one
// builds the lists.
void TCatalogFields::LearnOffsets(TCatalogBaseItem& record) const {
  std::lock_guard<std::mutex> lock(Learning);
  if (Learnt.load(std::memory_order_relaxed)) return;
  Slots.clear();
  for (TCatalogField& entry : Entries) {
    if (!entry.Custom())
      entry.Offset = static_cast<char*>(entry.In(record)) - reinterpret_cast<char*>(&record);
    // Custom fields get slot kind ckNone, which sends them to the default branch of LoadChunks,
    // where they are described.
    Slots.push_back({entry.Custom() ? 0 : entry.Offset, &entry, entry.Size,
                     entry.Custom() ? uint8_t(ckNone) : entry.Kind});
    // Fields flagged NoReset keep their values through Reset, and a field with its own Reset hook
    // runs that hook instead of a stored value.
    if (entry.Has(TCatalogField::ffNoReset)) continue;
    if (entry.Reset) {
      ResetOthers.push_back(&entry);
      continue;
    }
    if (entry.Custom()) continue;
    switch (entry.Kind) {
      case ckInteger:
        ResetInts.push_back({entry.Offset, entry.ResetInt});
        break;
      case ckByte:
        ResetBytes.push_back({entry.Offset, static_cast<uint8_t>(entry.ResetInt)});
        break;
      case ckReal:
        ResetReals.push_back({entry.Offset, entry.DefaultReal});
        break;
      // A one-byte fixed field resets as a byte, any other as a 4-byte store; e.g. Size 1 with
      // ResetInt 3 stores the byte 3.
      case ckFixed:
        // Arrays have their own reset (see Lcf::FixedOf).
        if (entry.Size == 1)
          ResetBytes.push_back({entry.Offset, static_cast<uint8_t>(entry.ResetInt)});
        else
          ResetInts.push_back({entry.Offset, entry.ResetInt});
        break;
      case ckString:
      case ckBlock:
        // A string with no reset bytes is just cleared; one that has reset bytes goes to the
        // slower list that assigns them.
        if (entry.ResetBytes.empty())
          ResetEmpty.push_back(entry.Offset);
        else
          ResetOthers.push_back(&entry);
        break;
      case ckRecord:
      case ckList:
        ResetOthers.push_back(&entry);
        break;
      default:
        break;
    }
  }
  // The release store ensures that a thread which reads true with acquire also sees the offsets
  // and lists built above.
  Learnt.store(true, std::memory_order_release);
}

// A custom entry fills the descriptor through its own function and takes the table's name when it
// gave none. A plain entry is copied from the table, with a block's size taken from its buffer's
// current length.
void TCatalogFields::Describe(const TCatalogField& entry, TCatalogBaseItem& record, TCatalogVarData& d,
                              bool reading) {
  if (entry.Describe) {
    entry.Describe(record, entry, d, reading);
    if (d.Kind != ckNone && !d.Name) d.Name = entry.Name;
    return;
  }
  d.Kind = entry.Kind;
  d.Data = entry.In(record);
  d.Size =
      entry.Kind == ckBlock ? static_cast<int32_t>(static_cast<std::string*>(d.Data)->size()) : entry.Size;
  switch (entry.Kind) {
    case ckInteger:
      d.DefaultInt = entry.DefaultInt;
      break;
    case ckByte:
      d.DefaultByte = static_cast<uint8_t>(entry.DefaultInt);
      break;
    case ckReal:
      d.DefaultReal = entry.DefaultReal;
      break;
    case ckString:
      break;
    default:
      d.DefaultInt = INT32_MAX;  // always written
  }
  d.SkipEmpty = entry.Has(TCatalogField::ffSkipEmpty);
  d.Always = entry.Has(TCatalogField::ffAlways);
  d.Name = entry.Name;
  d.Hint = entry.Hint;
  d.CountOf = entry.CountOf;
  d.CountUnit = entry.CountUnit;
}

void TCatalogFields::ResetFields(TCatalogBaseItem& record) const {
  // Learn must come first, because the reset lists are built from a real record's offsets.
  Learn(record);
  char* base = reinterpret_cast<char*>(&record);
  // Fixed fields may be unaligned members: stores go through memcpy.
  for (const auto& store : ResetInts) std::memcpy(base + store.Offset, &store.Value, 4);
  for (const auto& store : ResetBytes) base[store.Offset] = static_cast<char>(store.Value);
  for (const auto& store : ResetReals) std::memcpy(base + store.Offset, &store.Value, 8);
  // Strings are cleared in place, through their offset.
  for (ptrdiff_t offset : ResetEmpty) reinterpret_cast<std::string*>(base + offset)->clear();
  // Fields with a Reset hook run it; otherwise strings take their reset bytes, and records and
  // lists reset themselves.
  for (const TCatalogField* entry : ResetOthers) {
    if (entry->Reset) {
      entry->Reset(record, *entry);
      continue;
    }
    void* data = entry->At(record);
    if (entry->Kind == ckString || entry->Kind == ckBlock)
      static_cast<std::string*>(data)->assign(entry->ResetBytes);
    else
      static_cast<TCatalogObject*>(data)->Reset();
  }
}

void TCatalogFields::RunLoaded(TCatalogBaseItem& record) const {
  for (const TCatalogField* entry : Loaders) entry->Loaded(record, *entry);
}

void TCatalogFields::RunSaving(TCatalogBaseItem& record) const {
  for (const TCatalogField* entry : Savers) entry->Saving(record, *entry);
}

namespace Lcf {
TCatalogField Entry(int field, uint8_t kind, TFieldAddress address, const char* name) {
  TCatalogField f;
  f.Field = field;
  f.Kind = kind;
  f.Address = address;
  f.Name = name;
  return f;
}
// Resetting a list only records how many items it will hold, with a negative ResetInt counting as
// 0; the items themselves are made later.
void ResetList(TCatalogBaseItem& record, const TCatalogField& entry) {
  auto* list = static_cast<TCatalog*>(static_cast<TCatalogObject*>(entry.At(record)));
  list->SetCountLater(static_cast<size_t>(std::max(entry.ResetInt, 0)));
}
// The entry has no address; its describe function passes the field number to the record's
// DescribeCustom.
TCatalogField Custom(int field, const char* name) {
  TCatalogField f;
  f.Field = field;
  f.Name = name;
  f.Describe = [](TCatalogBaseItem& record, const TCatalogField& entry, TCatalogVarData& d, bool reading) {
    record.DescribeCustom(entry.Field, d, reading);
  };
  return f;
}
// Each builder returns a changed copy, so the builders can be nested around Entry or Custom.
TCatalogField ResetTo(TCatalogField entry, int32_t value) {
  entry.ResetInt = value;
  return entry;
}
TCatalogField ResetTo(TCatalogField entry, std::string_view bytes) {
  entry.ResetBytes = bytes;
  return entry;
}
TCatalogField Always(TCatalogField entry) {
  entry.Flags |= TCatalogField::ffAlways;
  return entry;
}
TCatalogField NoReset(TCatalogField entry) {
  entry.Flags |= TCatalogField::ffNoReset;
  return entry;
}
TCatalogField Named(TCatalogField entry, const char* name) {
  entry.Name = name;
  return entry;
}
}  // namespace Lcf

// ---------------------------------------------------------------- the record pool

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Pooling is off under the address sanitizer, which is detected through either GCC's macro or
// Clang's __has_feature.
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

// Blocks of 16, 32, ... 512 bytes. A freed block goes on the list of its size of the
// thread that frees it and is given out again before new memory; new memory is cut from
// chunks that are never handed back (the pool keeps the most records a game has held at
// once). Under the address sanitizer records use the general allocator, which checks them.
constexpr size_t kGrain = 16;
// With 16-byte grains and 32 classes, pooled blocks run up to 512 bytes; anything larger uses the
// general allocator.
constexpr size_t kClasses = 32;
constexpr size_t kChunk = 64 * 1024;

// A free block stores the link to the next one in its own first bytes, so the free lists need no
// extra memory.
struct TFreeBlock {
  TFreeBlock* Next;
};
// Per-thread state: the head of one free list for each size class, and the unused tail [Cursor,
// End) of the current chunk.
struct TPoolCache {
  TFreeBlock* Free[kClasses];
  char* Cursor;
  char* End;
};
// Plain data: zero at the start of each thread, nothing to destroy at its end.
thread_local TPoolCache PoolCache;

char* NewChunk() {
  // The chunks stay reachable from here, so that a leak checker counts them as held.
  static std::mutex lock;
  // The list is allocated with new and never deleted, so the chunks stay valid through static
  // destruction at exit.
  static auto* chunks = new std::vector<std::unique_ptr<char[]>>();
  std::lock_guard<std::mutex> guard(lock);
  // Chunk memory is left uninitialised; objects are constructed in it after new returns.
  chunks->push_back(std::make_unique_for_overwrite<char[]>(kChunk));
  return chunks->back().get();
}

}  // namespace

void* TCatalogBaseItem::operator new(size_t size) {
  // An empty request and anything over 512 bytes go to the general allocator.
  if (!kPooled || size == 0 || size > kGrain * kClasses) return ::operator new(size);
  // The class is (size - 1) / 16: 24 bytes gives class 1, a 32-byte block, and 512 gives class 31.
  const size_t index = (size - 1) / kGrain;
  TPoolCache& cache = PoolCache;
  if (TFreeBlock* block = cache.Free[index]) {
    cache.Free[index] = block->Next;
    return block;
  }
  const size_t bytes = (index + 1) * kGrain;
  // On a thread's first use Cursor and End are both null, so the gap is 0 and a chunk is taken.
  // When a block no longer fits, the rest of the old chunk is left unused.
  if (static_cast<size_t>(cache.End - cache.Cursor) < bytes) {
    cache.Cursor = NewChunk();
    cache.End = cache.Cursor + kChunk;
  }
  void* block = cache.Cursor;
  cache.Cursor += bytes;
  return block;
}

// The size must be the one passed to new, so that the same class is found; e.g. 24 bytes returns
// to the list of class 1.
void TCatalogBaseItem::operator delete(void* block, size_t size) noexcept {
  if (!block) return;
  if (!kPooled || size == 0 || size > kGrain * kClasses) return ::operator delete(block);
  TPoolCache& cache = PoolCache;
  auto* free = static_cast<TFreeBlock*>(block);
  const size_t index = (size - 1) / kGrain;
  free->Next = cache.Free[index];
  cache.Free[index] = free;
}

// ---------------------------------------------------------------- records

void TCatalogBaseItem::DescribeChunk(int field, TCatalogVarData& d, bool reading) {
  // A field number the table does not have leaves d untouched.
  if (const TCatalogField* entry = Fields()->Find(field)) TCatalogFields::Describe(*entry, *this, d, reading);
}

void TCatalogBaseItem::Reset() {
  Fields()->ResetFields(*this);
}

// Copies by saving the source to bytes and loading them back, so every field, nested record and
// list is copied the same way it is stored.
void TCatalogBaseItem::Assign(const TCatalogBaseItem& source) {
  if (&source == this) return;
  TLcfWriteStream out;
  // Saving refreshes derived fields (counts, serialised scripts) but changes no value.
  const_cast<TCatalogBaseItem&>(source).SaveToStream(out);
  TLcfReadStream in(out.Bytes());
  // Loading resets this record first unless it is marked fresh.
  LoadFromStream(in);
}

// A record read on its own stops at a 0 field, while sections run to the end of the stream.
void TCatalogBaseItem::LoadFromStream(TLcfReadStream& stream) {
  LoadChunks(stream, false);
}
void TCatalogBaseItem::LoadSections(TLcfReadStream& stream) {
  LoadChunks(stream, true);
}
// A record written on its own ends with a 0 field, while sections are written without one.
void TCatalogBaseItem::SaveToStream(TLcfWriteStream& stream) {
  SaveChunks(stream, true);
}
void TCatalogBaseItem::SaveSections(TLcfWriteStream& stream) {
  SaveChunks(stream, false);
}

namespace {

// A chunk of a custom field, through its descriptor.
void LoadDescribed(TLcfReadStream& stream, const TCatalogVarData& d, size_t length) {
  switch (d.Kind) {
    case ckInteger: {
      // The value is read from a copy of the stream, which leaves the chunk to be skipped by its
      // stored length.
      TLcfReadStream value = stream;
      *static_cast<int32_t*>(d.Data) = ReadPackedInt(value);
      break;
    }
    case ckFixed:
    case ckByte:
    case ckReal:
      // Fixed-size kinds are copied only when the chunk's length matches, and otherwise the field
      // keeps its value.
      if (d.Size >= 0 && length == static_cast<size_t>(d.Size)) stream.ReadBytes(d.Data, length);
      break;
    case ckBlock:
    case ckString: {
      std::string_view bytes = stream.View(length);
      static_cast<std::string*>(d.Data)->assign(bytes.data(), bytes.size());
      break;
    }
    case ckRecord:
    case ckList: {
      // A nested object reads from a sub-stream limited to its chunk, so it cannot read past the
      // chunk.
      TLcfReadStream inner = stream.Sub(length);
      static_cast<TCatalogObject*>(d.Data)->LoadFromStream(inner);
      break;
    }
    default:
      break;
  }
}

// One chunk of each kind, as both the table's walk and the described (custom) fields
// write them. Integers, bytes and reals are left out at their default unless `always`.
void WriteIntChunk(TLcfWriteStream& stream, int field, int32_t value, int32_t defaultValue, bool always) {
  // A value equal to its default is left out; e.g. with default 0, a value of 0 writes nothing,
  // while 5 writes the field number and then the packed 5.
  if (value == defaultValue && !always) return;
  stream.WritePacked(field);
  WritePackedInt(stream, value, true);
}
void WriteByteChunk(TLcfWriteStream& stream, int field, uint8_t value, uint8_t defaultValue, bool always) {
  if (value == defaultValue && !always) return;
  stream.WritePacked(field);
  stream.WritePacked(1);
  stream.WriteByte(value);
}
// Reals are compared as doubles but written as their 8 raw bytes.
void WriteRealChunk(TLcfWriteStream& stream, int field, const void* data, double defaultValue, bool always) {
  double value;
  std::memcpy(&value, data, 8);
  if (value == defaultValue && !always) return;
  stream.WritePacked(field);
  stream.WritePacked(8);
  stream.WriteBytes(data, 8);
}
// Fixed data is written whatever its value.
void WriteFixedChunk(TLcfWriteStream& stream, int field, const void* data, int32_t size) {
  stream.WritePacked(field);
  stream.WritePacked(size);
  stream.WriteBytes(data, static_cast<size_t>(size));
}
void WriteStringChunk(TLcfWriteStream& stream, int field, std::string_view bytes, bool skipEmpty) {
  if (skipEmpty && bytes.empty()) return;
  stream.WritePacked(field);
  WritePackedString(stream, bytes);
}
// The length is reserved before the object is written and filled in afterwards, since the object's
// size is known only then.
void WriteObjectChunk(TLcfWriteStream& stream, int field, TCatalogObject& object) {
  stream.WritePacked(field);
  const size_t place = stream.ReserveLength();
  object.SaveToStream(stream);
  stream.FillLength(place);
}

void SaveDescribed(TLcfWriteStream& stream, int field, const TCatalogVarData& d) {
  switch (d.Kind) {
    case ckInteger:
      WriteIntChunk(stream, field, *static_cast<const int32_t*>(d.Data), d.DefaultInt, d.Always);
      break;
    case ckFixed:
      WriteFixedChunk(stream, field, d.Data, d.Size);
      break;
    case ckBlock: {
      const auto* buffer = static_cast<const std::string*>(d.Data);
      // At most d.Size bytes of the buffer are written; e.g. a 10-byte buffer with Size 4 writes
      // 4. Empty blocks are still written.
      const size_t size = std::min(buffer->size(), static_cast<size_t>(std::max(d.Size, 0)));
      WriteStringChunk(stream, field, std::string_view(*buffer).substr(0, size), false);
      break;
    }
    case ckString:
      WriteStringChunk(stream, field, *static_cast<const std::string*>(d.Data), d.SkipEmpty);
      break;
    case ckRecord:
    case ckList:
      WriteObjectChunk(stream, field, *static_cast<TCatalogObject*>(d.Data));
      break;
    case ckByte:
      WriteByteChunk(stream, field, *static_cast<const uint8_t*>(d.Data), d.DefaultByte, d.Always);
      break;
    case ckReal:
      WriteRealChunk(stream, field, d.Data, d.DefaultReal, d.Always);
      break;
    default:
      break;
  }
}

}  // namespace

void TCatalogBaseItem::LoadChunks(TLcfReadStream& stream, bool untilEnd) {
  // A record that is not fresh is reset first, so that fields absent from the stream keep their
  // reset values; clearing Fresh makes the next load reset again.
  if (!Fresh) Reset();
  Fresh = false;
  const TCatalogFields& fields = *Fields();
  fields.Learn(*this);
  char* base = reinterpret_cast<char*>(this);
  for (;;) {
    if (untilEnd && stream.AtEnd()) break;
    const int32_t field = stream.ReadPacked();
    if (field == 0 && !untilEnd) break;
    const size_t length = ReadPackedLength(stream);
    const size_t start = stream.Position();
    // A field number with no slot is skipped by its length.
    if (const TCatalogFields::TSlot* slot = fields.Slot(field)) {
      void* data = base + slot->Offset;
      // Integers are most chunks, and most are one byte: tested before the switch.
      if (slot->Kind == ckInteger && length >= 1 && *stream.Current() < 0x80) {
        *static_cast<int32_t*>(data) = *stream.Current();
        // A first byte below 0x80 is the whole packed value, e.g. the byte 0x05 loads 5; the chunk
        // is then skipped by its stored length.
        stream.SetPositionChecked(start + length);
        continue;
      }
      switch (slot->Kind) {
        case ckInteger: {
          // The stored length is not trusted for integers: the packed value is read
          // as it stands (within the enclosing data) and the chunk is skipped by length.
          TLcfReadStream value = stream;
          *static_cast<int32_t*>(data) = value.ReadPacked();
          break;
        }
        case ckByte:
          // A byte chunk of any other length leaves the field unchanged.
          if (length == 1) *static_cast<uint8_t*>(data) = *stream.Current();
          break;
        case ckFixed:
        case ckReal:
          // Mostly one byte or one 32-bit value: copies of a known size, without a call.
          if (length != static_cast<size_t>(slot->Size))
            break;
          else if (length == 1)
            *static_cast<uint8_t*>(data) = *stream.Current();
          else if (length == 4)
            std::memcpy(data, stream.Current(), 4);
          else
            std::memcpy(data, stream.Current(), length);
          break;
        case ckBlock:
        case ckString:
          // Strings take the chunk's bytes as they stand, with no terminator added.
          static_cast<std::string*>(data)->assign(reinterpret_cast<const char*>(stream.Current()), length);
          break;
        case ckRecord:
        case ckList: {
          TLcfReadStream inner = stream.Sub(length);
          static_cast<TCatalogObject*>(data)->LoadFromStream(inner);
          break;
        }
        // Custom fields arrive here with kind ckNone: a descriptor is built for reading, given the
        // chunk length, and the data is loaded through it.
        default: {
          const TCatalogField& entry = *slot->Entry;
          TCatalogVarData d;
          d.ChunkLength = length;
          entry.Describe(*this, entry, d, true);
          LoadDescribed(stream, d, length);
          break;
        }
      }
    }
    // The length was checked against what is left when it was read.
    stream.SetPositionChecked(start + length);
  }
  // The Loaded hooks run once all chunks are in, followed by the type's AfterLoad.
  fields.RunLoaded(*this);
  AfterLoad();
}

void TCatalogBaseItem::SaveChunks(TLcfWriteStream& stream, bool terminate) {
  // BeforeSave and the Saving hooks both run before any field is written, so derived fields are
  // current when written.
  BeforeSave();
  const TCatalogFields& fields = *Fields();
  fields.Learn(*this);
  fields.RunSaving(*this);
  // Fields are written in table order, which Build keeps rising by field number.
  for (const TCatalogField& entry : fields.All()) {
    const int field = entry.Field;
    if (entry.Custom()) {
      TCatalogVarData d;
      entry.Describe(*this, entry, d, false);
      SaveDescribed(stream, field, d);
      continue;
    }
    const void* data = entry.At(*this);
    const bool always = entry.Has(TCatalogField::ffAlways);
    switch (entry.Kind) {
      case ckInteger:
        WriteIntChunk(stream, field, *static_cast<const int32_t*>(data), entry.DefaultInt, always);
        break;
      case ckByte:
        WriteByteChunk(stream, field, *static_cast<const uint8_t*>(data),
                       static_cast<uint8_t>(entry.DefaultInt), always);
        break;
      case ckReal:
        WriteRealChunk(stream, field, data, entry.DefaultReal, always);
        break;
      case ckFixed:
        WriteFixedChunk(stream, field, data, entry.Size);
        break;
      case ckBlock:
        WriteStringChunk(stream, field, *static_cast<const std::string*>(data), false);
        break;
      case ckString:
        WriteStringChunk(stream, field, *static_cast<const std::string*>(data),
                         entry.Has(TCatalogField::ffSkipEmpty));
        break;
      case ckRecord:
      case ckList:
        WriteObjectChunk(stream, field, *static_cast<TCatalogObject*>(const_cast<void*>(data)));
        break;
      default:
        break;
    }
  }
  // Only a record written on its own gets the 0 terminator.
  if (terminate) stream.WriteByte(0);
}

// ---------------------------------------------------------------- lists

void TCatalog::MakePending() const {
  // Creates the deferred items with IDs 1..count, after setting Pending back to 0.
  const size_t count = Pending;
  Pending = 0;
  Items.reserve(count);
  for (size_t i = 1; i <= count; ++i) Items.push_back(NewItem(static_cast<int32_t>(i)));
}

void TCatalog::LoadItem(size_t index, TLcfReadStream& stream) {
  Materialise();
  // An index past the end of the list is a programming error.
  if (index >= Items.size()) RaiseAssertion("Catalog", __LINE__);
  Items[index]->LoadFromStream(stream);
}

void TCatalog::SaveItem(size_t index, TLcfWriteStream& stream) {
  Materialise();
  if (index >= Items.size()) RaiseAssertion("Catalog", __LINE__);
  Items[index]->SaveToStream(stream);
}

void TCatalog::Assign(const TCatalog& source) {
  if (&source == this) return;
  Clear();
  source.Materialise();
  // Each item is copied under the same ID, through the record's Assign.
  for (const auto& item : source.Items) GetOrCreate(item->ID)->Assign(*item);
}

void TCatalog::LoadFromStream(TLcfReadStream& stream) {
  Clear();
  try {
    // Every item takes at least two bytes (its ID and the end of its record).
    size_t count = ReadPackedLength(stream, 2);
    Items.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      int32_t id = ReadPackedInt(stream);
      // An ID above the last is appended and marked fresh, which skips the reset LoadChunks would
      // otherwise do. An out-of-order or repeated ID goes through GetOrCreate, and a repeated one
      // loads over the earlier item.
      if (Items.empty() || Items.back()->ID < id) {
        // Stored lists are sorted: a new item at the end, which needs no second reset.
        Items.push_back(NewItem(id));
        MarkFresh(*Items.back());
        Items.back()->LoadFromStream(stream);
      } else {
        GetOrCreate(id)->LoadFromStream(stream);
      }
    }
  } catch (...) {
    // On any failure the list is emptied before the exception goes on, so no half-read list
    // remains.
    Clear();
    throw;
  }
}

void TCatalog::SaveToStream(TLcfWriteStream& stream) {
  Materialise();
  // Written as the item count, then each item's ID followed by its record.
  stream.WritePacked(static_cast<int32_t>(Items.size()));
  for (size_t i = 0; i < Items.size(); ++i) {
    stream.WritePacked(Items[i]->ID);
    SaveItem(i, stream);
  }
}

TCatalogItem* TCatalog::Find(int32_t id) const {
  Materialise();
  // An ID above the last is absent. IDs 1..n sit at index id - 1; otherwise the items are scanned.
  // E.g. with IDs 1, 2, 4, Find(4) is beyond the three items and is found by the scan.
  if (Items.empty() || Items.back()->ID < id) return nullptr;
  if (id >= 1 && static_cast<size_t>(id) <= Items.size() && Items[id - 1]->ID == id)
    return Items[id - 1].get();
  for (const auto& item : Items)
    if (item->ID == id) return item.get();
  return nullptr;
}

void TCatalog::RaiseMissing(int32_t id) const {
  throw EGameError(std::string(TableNameText) + ": ID " + std::to_string(id) + " is not defined");
}

TCatalogItem& TCatalog::GetItem(int32_t id) const {
  TCatalogItem* item = Find(id);
  if (!item) RaiseMissing(id);
  return *item;
}

TCatalogItem& TCatalog::GetItemByIndex(size_t index) const {
  Materialise();
  // The bad index is reported as a 1-based ID in the error.
  if (index >= Items.size()) RaiseMissing(static_cast<int32_t>(index) + 1);
  return *Items[index];
}

TCatalogItem* TCatalog::GetOrCreate(int32_t id) {
  Materialise();
  // Appends when the ID is above the last, and otherwise returns the existing item or inserts
  // before the first larger ID; e.g. with IDs 1 and 3, GetOrCreate(2) goes between them.
  if (Items.empty() || Items.back()->ID < id) {
    Items.push_back(NewItem(id));
    return Items.back().get();
  }
  if (TCatalogItem* found = Find(id)) return found;
  auto position = Items.begin();
  while (position != Items.end() && (*position)->ID < id) ++position;
  return Items.insert(position, NewItem(id))->get();
}

TCatalogItem* TCatalog::Add() {
  Materialise();
  // The new ID is one past the last, so gaps are not filled: IDs 1, 2, 5 give 6.
  int32_t id = Items.empty() ? 1 : Items.back()->ID + 1;
  Items.push_back(NewItem(id));
  return Items.back().get();
}

void TCatalog::Delete(int32_t id) {
  Materialise();
  for (size_t i = 0; i < Items.size(); ++i) {
    if (Items[i]->ID != id) continue;
    Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(i));
    // Every later item is renumbered down by one; e.g. deleting 2 from IDs 1, 2, 3 leaves 1, 2. An
    // ID that is not present changes nothing.
    for (size_t k = i; k < Items.size(); ++k) Items[k]->SetID(Items[k]->ID - 1);
    return;
  }
}

void TCatalog::SetCount(size_t count) {
  // Sets the count and then creates the items at once, instead of waiting for first access.
  SetCountLater(count);
  MakePending();
}

// ---------------------------------------------------------------- files

void CheckSignature(TLcfReadStream& stream, const char* expected, const char* message) {
  // A failed read and a different string both raise the same EReadError, carrying the caller's
  // message.
  std::string signature;
  try {
    signature = ReadPackedString(stream);
  } catch (const EReadError&) {
    throw EReadError(message);
  }
  if (signature != expected) throw EReadError(message);
}

std::string ReadWholeFile(const std::string& path) {
  // Binary mode keeps the bytes exactly as they are in the file.
  std::ifstream file(path, std::ios::binary);
  if (!file) throw EReadError("Cannot open file: " + path);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // bad() reports a failed read; reaching the end of the file alone is not an error.
  if (file.bad()) throw EReadError("Cannot read file: " + path);
  return bytes;
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  // A false result from WriteFileReplacing becomes an EGameError naming the path.
  if (!WriteFileReplacing(path, bytes)) throw EGameError("Cannot write file: " + path);
}
