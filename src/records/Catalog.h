#pragma once
// Records and lists of the chunked format. A record class only describes its fields,
// once, in a field table; the generic reader and writer here do all the work.
//
//   record:  chunks (field number, byte length, payload) then a packed 0
//   list:    packed count, then for each item: packed ID, then the item's record
//   sections (database and save files): chunks until the end of the data, no 0

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "records/StreamUtils.h"

enum TChunkKind : uint8_t {
  ckInteger = 0,  // packed integer; the chunk length is its byte count
  ckFixed = 1,    // exactly Size bytes, always written
  ckBlock = 2,    // any number of bytes (a std::string used as a byte buffer)
  ckString = 3,   // the bytes of a string
  ckRecord = 4,   // an owned object (record or list) that reads and writes itself
  ckList = 5,     // the same, said of a list
  ckByte = 6,     // exactly 1 byte
  ckReal = 7,     // exactly 8 bytes, little-endian IEEE 754 double
  ckNone = 8      // no such field
};

// How the bytes of a fixed field or byte block are laid out. The runtime ignores
// this; the data tool uses it to show the bytes in a readable form.
enum class TChunkHint : uint8_t { None, Bytes8, Words16, Ints32, Script, MoveCommands };

class TCatalogObject {
 public:
  virtual ~TCatalogObject() = default;
  virtual void Reset() = 0;
  virtual void LoadFromStream(TLcfReadStream& stream) = 0;
  virtual void SaveToStream(TLcfWriteStream& stream) = 0;
};

class TCatalogBaseItem;
class TCatalog;

// What one field is, in one record object: the table entry made concrete (the address
// of the member, a block's length). Custom fields fill it in themselves; the data tool
// reads it.
struct TCatalogVarData {
  uint8_t Kind = ckNone;
  void* Data = nullptr;  // the field; for kinds 2, 4, 5 the std::string buffer or the object
  int32_t Size = 0;      // payload size of kinds 1, 6, 7; bytes to write for kind 2
  int32_t DefaultInt = 0;
  uint8_t DefaultByte = 0;
  double DefaultReal = 0;
  bool SkipEmpty = false;
  bool Always = false;  // integers, bytes and reals: written even at their default
  // Our additions. While reading, ChunkLength holds the payload length of the chunk
  // being described (so that a record can refuse to size a buffer the chunk cannot fill).
  size_t ChunkLength = 0;
  const char* Name = nullptr;  // field name shown by the data tool
  TChunkHint Hint = TChunkHint::None;
  int32_t CountOf = 0;    // this integer counts the entries of byte block field CountOf ...
  int32_t CountUnit = 0;  // ... each CountUnit bytes long (1 for a byte length)
};

// For custom fields (see Lcf::Custom): fill in a descriptor.
void DescribeField(TCatalogVarData& d, uint8_t kind, void* data, int32_t size, const char* name);
void DescribeInt(TCatalogVarData& d, int32_t* data, int32_t defaultValue, const char* name);
void DescribeByte(TCatalogVarData& d, uint8_t* data, uint8_t defaultValue, const char* name);
void DescribeReal(TCatalogVarData& d, double* data, double defaultValue, const char* name);
void DescribeString(TCatalogVarData& d, std::string* data, bool skipEmpty, const char* name);
// Kind 1 of `size` bytes at `data`.
void DescribeFixed(TCatalogVarData& d, void* data, int32_t size, const char* name,
                   TChunkHint hint = TChunkHint::None);
// Kind 2: a byte block held in a std::string.
void DescribeBlock(TCatalogVarData& d, std::string* data, const char* name,
                   TChunkHint hint = TChunkHint::None);
// Kind 4 and 5: an owned sub-record or sub-list.
void DescribeRecord(TCatalogVarData& d, TCatalogObject* object, const char* name);
void DescribeList(TCatalogVarData& d, TCatalogObject* object, const char* name);
// An integer that stores the entry count (or byte length, unit 1) of byte block `blockField`.
void DescribeCount(TCatalogVarData& d, int32_t* data, int32_t defaultValue, const char* name,
                   int32_t blockField, int32_t unit);

// ---------------------------------------------------------------- field tables
// A record class describes its saved fields once, in a table: field number, kind,
// member, default and name. The table drives reading, writing, the reset to defaults
// and the names the data tool prints. Write it with the LCF_ makers below (they name
// the field after the member), in ascending field order:
//
//   const TCatalogFields* TLcfFooItem::Fields() const {
//     using Self = TLcfFooItem;
//     static const TCatalogFields fields{
//         LCF_STRING(1, Name),                      // left out when empty
//         LCF_INT(2, Level, 1),                     // left out at its default, 1
//         LCF_BYTE(3, Flying, 0),
//         LCF_FIXED(4, Kind, 0),                    // always written
//         LCF_LIST(5, Members),                     // sub-lists and sub-records
//         Lcf::ResetTo(LCF_LIST(6, Pages), 1),      // a reset leaves one item
//         LCF_BYTE_LIST(7, States, "StateCount", "States"),  // fields 7 and 8
//         Lcf::Custom(9, "Special"),                // answered by DescribeCustom
//     };
//     return &fields;
//   }
//
// The default is the value a field is left out at when writing and the value a reset
// gives it (Lcf::ResetTo sets another reset value, Lcf::Always writes the field even at
// its default). Reset() needs overriding only for what the table cannot say, and then
// calls the table's reset first. A field whose shape depends on other fields or on the
// record's state is Custom: the record answers DescribeCustom for it and resets it
// itself; a member object that describes its own chunk is LCF_OBJECT.

class TCatalogBaseItem;
struct TCatalogField;
// Where a field lives in a record; the hooks of a field.
using TFieldAddress = void* (*)(TCatalogBaseItem& record, const TCatalogField& entry);
using TFieldDescribe = void (*)(TCatalogBaseItem& record, const TCatalogField& entry, TCatalogVarData& d,
                                bool reading);
using TFieldHook = void (*)(TCatalogBaseItem& record, const TCatalogField& entry);

struct TCatalogField {
  enum : uint8_t { ffSkipEmpty = 1, ffAlways = 2, ffNoReset = 4 };

  int32_t Field = 0;
  uint8_t Kind = ckNone;
  uint8_t Flags = 0;
  TChunkHint Hint = TChunkHint::None;
  int32_t Size = 0;        // kinds 1, 6, 7: payload size
  int32_t DefaultInt = 0;  // kinds 0, 6 and one-byte fixed fields: left out at this value
  int32_t ResetInt = 0;    // ... and reset to this one; lists: the number of items a reset leaves
  int32_t CountOf = 0;     // this integer counts the entries of byte block CountOf ...
  int32_t CountUnit = 0;   // ... each CountUnit bytes long
  double DefaultReal = 0;
  std::string_view ResetBytes;  // strings and blocks: what a reset leaves
  const char* Name = nullptr;
  TFieldAddress Address = nullptr;
  // Set for custom fields: describes the field for the record at hand.
  TFieldDescribe Describe = nullptr;
  // Optional: replaces the reset by kind; runs after the record is read; before it is written.
  TFieldHook Reset = nullptr;
  TFieldHook Loaded = nullptr;
  TFieldHook Saving = nullptr;
  // The field's distance from the start of the record, learnt by the table from the
  // first record it serves (see TCatalogFields::Learn); -1 until then and for custom fields.
  ptrdiff_t Offset = -1;

  bool Custom() const { return Describe != nullptr; }
  bool Has(uint8_t flag) const { return (Flags & flag) != 0; }
  void* In(TCatalogBaseItem& record) const { return Address(record, *this); }
  // The same as In, without the call, once the table has learnt the offsets.
  void* At(TCatalogBaseItem& record) const { return reinterpret_cast<char*>(&record) + Offset; }
};

class TCatalogFields {
 public:
  // Entries in ascending field order (a table out of order is a programming error).
  TCatalogFields(std::initializer_list<TCatalogField> fields);
  explicit TCatalogFields(std::vector<TCatalogField> fields);
  // The table of a derived record: the base class's entries, then its own (numbered above them).
  TCatalogFields(const TCatalogFields& base, std::initializer_list<TCatalogField> more);
  // The entry of a field number, or nullptr.
  const TCatalogField* Find(int32_t field) const {
    const auto index = static_cast<uint32_t>(field);
    return index < Index.size() && Index[index] >= 0 ? &Entries[static_cast<size_t>(Index[index])] : nullptr;
  }
  const std::vector<TCatalogField>& All() const { return Entries; }
  // Describes an entry for a record (custom entries through their Describe).
  static void Describe(const TCatalogField& entry, TCatalogBaseItem& record, TCatalogVarData& d,
                       bool reading);
  // Every field to its reset value (strings empty, blocks their reset bytes, sub-records
  // reset, sub-lists with their reset count of items); custom fields without a reset
  // hook and NoReset fields are left to the record.
  void ResetFields(TCatalogBaseItem& record) const;
  void RunLoaded(TCatalogBaseItem& record) const;
  void RunSaving(TCatalogBaseItem& record) const;
  // Every accessor answers a place at a fixed distance from the record it is given (a
  // member, an element of a member array, a part of a member): the first record the
  // table serves tells the distances, and the reader, writer and reset then add them
  // instead of calling the accessors. Cheap after the first call.
  void Learn(TCatalogBaseItem& record) const {
    if (!Learnt.load(std::memory_order_acquire)) LearnOffsets(record);
  }

  // What the reader needs of an entry, packed small (after Learn).
  struct TSlot {
    ptrdiff_t Offset;
    const TCatalogField* Entry;
    int32_t Size;
    uint8_t Kind;  // ckNone: a custom field, described by its entry
  };
  // The slot of a field number, or nullptr (after Learn).
  const TSlot* Slot(int32_t field) const {
    const auto index = static_cast<uint32_t>(field);
    return index < Index.size() && Index[index] >= 0 ? &Slots[static_cast<size_t>(Index[index])] : nullptr;
  }

 private:
  void Build();
  void LearnOffsets(TCatalogBaseItem& record) const;
  mutable std::vector<TCatalogField> Entries;  // mutable for the offsets only
  mutable std::atomic<bool> Learnt{false};
  mutable std::mutex Learning;
  std::vector<int16_t> Index;                 // field number -> entry
  std::vector<const TCatalogField*> Loaders;  // entries with a Loaded hook
  std::vector<const TCatalogField*> Savers;   // entries with a Saving hook
  // Made by Learn: the slots, one per entry, and the reset grouped by what it stores, so
  // that a record's reset is a few tight loops rather than a walk through the entries.
  template <class T>
  struct TStore {
    ptrdiff_t Offset;
    T Value;
  };
  mutable std::vector<TSlot> Slots;
  mutable std::vector<TStore<int32_t>> ResetInts;   // integers and 4-byte fixed fields
  mutable std::vector<TStore<uint8_t>> ResetBytes;  // bytes and 1-byte fixed fields
  mutable std::vector<TStore<double>> ResetReals;
  mutable std::vector<ptrdiff_t> ResetEmpty;              // strings and blocks that reset empty
  mutable std::vector<const TCatalogField*> ResetOthers;  // hooks, records, strings with bytes
};

namespace Lcf {
template <class>
struct TMemberOf;
template <class C, class M>
struct TMemberOf<M C::*> {
  using Class = C;
  using Type = M;
};

// Accessors: where a field lives in a record of class C. A member...
template <auto M>
struct TMember {
  using Class = typename TMemberOf<decltype(M)>::Class;
  using Type = typename TMemberOf<decltype(M)>::Type;
  static Type& Ref(TCatalogBaseItem& record) { return static_cast<Class&>(record).*M; }
  static void* Get(TCatalogBaseItem& record, const TCatalogField&) { return &Ref(record); }
};
// ... element I of an array member...
template <auto M, size_t I>
struct TElement {
  using Class = typename TMemberOf<decltype(M)>::Class;
  // The tables learn each field's distance from the start of the record: the element
  // must lie inside the record, in a fixed array (not in a container's own memory).
  static_assert(
      std::is_array_v<typename TMemberOf<decltype(M)>::Type> ||
          requires { std::tuple_size<typename TMemberOf<decltype(M)>::Type>::value; },
      "an element field needs a fixed array member");
  using Type = std::remove_reference_t<decltype(std::declval<typename TMemberOf<decltype(M)>::Type&>()[0])>;
  static Type& Ref(TCatalogBaseItem& record) { return (static_cast<Class&>(record).*M)[I]; }
  static void* Get(TCatalogBaseItem& record, const TCatalogField&) { return &Ref(record); }
};
// ... or member N of member M (a helper object's parts).
template <auto M, auto N>
struct TNested {
  using Class = typename TMemberOf<decltype(M)>::Class;
  using Type = typename TMemberOf<decltype(N)>::Type;
  static Type& Ref(TCatalogBaseItem& record) { return (static_cast<Class&>(record).*M).*N; }
  static void* Get(TCatalogBaseItem& record, const TCatalogField&) { return &Ref(record); }
};

TCatalogField Entry(int field, uint8_t kind, TFieldAddress address, const char* name);

template <class A>
TCatalogField IntOf(int field, int32_t defaultValue, const char* name) {
  static_assert(std::is_same_v<typename A::Type, int32_t>);
  TCatalogField f = Entry(field, ckInteger, &A::Get, name);
  f.DefaultInt = f.ResetInt = defaultValue;
  return f;
}
template <class A>
TCatalogField ByteOf(int field, uint8_t defaultValue, const char* name) {
  static_assert(sizeof(typename A::Type) == 1);
  TCatalogField f = Entry(field, ckByte, &A::Get, name);
  f.Size = 1;
  f.DefaultInt = f.ResetInt = defaultValue;
  return f;
}
template <class A>
TCatalogField RealOf(int field, double defaultValue, const char* name) {
  static_assert(std::is_same_v<typename A::Type, double>);
  TCatalogField f = Entry(field, ckReal, &A::Get, name);
  f.Size = 8;
  f.DefaultReal = defaultValue;
  return f;
}
template <class A>
TCatalogField StringOf(int field, bool skipEmpty, const char* name) {
  static_assert(std::is_same_v<typename A::Type, std::string>);
  TCatalogField f = Entry(field, ckString, &A::Get, name);
  if (skipEmpty) f.Flags |= TCatalogField::ffSkipEmpty;
  return f;
}
// Always written, exactly the member's size. A single value resets to defaultValue, an
// array (std::array) to defaultValue in every element.
template <class A>
TCatalogField FixedOf(int field, int32_t defaultValue, const char* name, TChunkHint hint = TChunkHint::None) {
  using T = typename A::Type;
  static_assert(std::is_trivially_copyable_v<T>);
  TCatalogField f = Entry(field, ckFixed, &A::Get, name);
  f.Size = static_cast<int32_t>(sizeof(T));
  f.DefaultInt = f.ResetInt = defaultValue;
  f.Hint = hint;
  if constexpr (requires(T & t) { t.fill(typename T::value_type()); }) {
    f.Reset = [](TCatalogBaseItem& record, const TCatalogField& entry) {
      A::Ref(record).fill(static_cast<typename T::value_type>(entry.ResetInt));
    };
  } else {
    static_assert(sizeof(T) == 1 || sizeof(T) == 4, "a fixed field is one value of 1 or 4 bytes or an array");
  }
  return f;
}
template <class A>
TCatalogField BlockOf(int field, const char* name, TChunkHint hint = TChunkHint::None) {
  static_assert(std::is_same_v<typename A::Type, std::string>);
  TCatalogField f = Entry(field, ckBlock, &A::Get, name);
  f.Hint = hint;
  return f;
}
template <class A>
void* ObjectAt(TCatalogBaseItem& record, const TCatalogField&) {
  return static_cast<TCatalogObject*>(&A::Ref(record));
}
// A sub-record or sub-list the record owns as a member (reset with it).
template <class A>
TCatalogField RecordOf(int field, const char* name) {
  static_assert(std::is_base_of_v<TCatalogObject, typename A::Type>);
  return Entry(field, ckRecord, &ObjectAt<A>, name);
}
void ResetList(TCatalogBaseItem& record, const TCatalogField& entry);
template <class A>
TCatalogField ListOf(int field, const char* name) {
  static_assert(std::is_base_of_v<TCatalogObject, typename A::Type>);
  TCatalogField f = Entry(field, ckList, &ObjectAt<A>, name);
  f.Reset = &ResetList;
  return f;
}
// An integer that stores the entry count (unit: bytes per entry) of byte block blockField.
template <class A>
TCatalogField CountOf(int field, int32_t defaultValue, const char* name, int32_t blockField, int32_t unit) {
  TCatalogField f = IntOf<A>(field, defaultValue, name);
  f.CountOf = blockField;
  f.CountUnit = unit;
  return f;
}

// A member object that describes its own chunk: it has Describe(d, reading) and
// Reset(), and may have Loaded() (run after the record is read) and Saving() (before
// it is written).
template <class A>
TCatalogField ObjectOf(int field, const char* name) {
  using T = typename A::Type;
  TCatalogField f = Entry(field, ckNone, &A::Get, name);
  f.Describe = [](TCatalogBaseItem& record, const TCatalogField&, TCatalogVarData& d, bool reading) {
    A::Ref(record).Describe(d, reading);
  };
  f.Reset = [](TCatalogBaseItem& record, const TCatalogField&) { A::Ref(record).Reset(); };
  if constexpr (requires(T & t) { t.Loaded(); })
    f.Loaded = [](TCatalogBaseItem& record, const TCatalogField&) { A::Ref(record).Loaded(); };
  if constexpr (requires(T & t) { t.Saving(); })
    f.Saving = [](TCatalogBaseItem& record, const TCatalogField&) { A::Ref(record).Saving(); };
  return f;
}

// A field the record answers itself in DescribeCustom (and resets itself).
TCatalogField Custom(int field, const char* name);

// Modifiers of an entry.
// Reset to another value than the default (integers and bytes), to these bytes (strings
// and blocks), or to that many items (lists).
TCatalogField ResetTo(TCatalogField entry, int32_t value);
TCatalogField ResetTo(TCatalogField entry, std::string_view bytes);
// Written even at its default.
TCatalogField Always(TCatalogField entry);
// Reset by the record itself rather than by the table.
TCatalogField NoReset(TCatalogField entry);
// Named otherwise than its member.
TCatalogField Named(TCatalogField entry, const char* name);
}  // namespace Lcf

// The makers, naming the field after the member (inside a table, with `using Self = ...`).
#define LCF_INT(field, member, def) Lcf::IntOf<Lcf::TMember<&Self::member>>(field, def, #member)
#define LCF_BYTE(field, member, def) Lcf::ByteOf<Lcf::TMember<&Self::member>>(field, def, #member)
#define LCF_REAL(field, member, def) Lcf::RealOf<Lcf::TMember<&Self::member>>(field, def, #member)
#define LCF_STRING(field, member) Lcf::StringOf<Lcf::TMember<&Self::member>>(field, true, #member)
#define LCF_STRING_ALWAYS(field, member) Lcf::StringOf<Lcf::TMember<&Self::member>>(field, false, #member)
// A fixed field: one value, or an array (every element reset to 0) with the layout hint.
#define LCF_FIXED(field, member, def) Lcf::FixedOf<Lcf::TMember<&Self::member>>(field, def, #member)
#define LCF_ARRAY(field, member, hint) Lcf::FixedOf<Lcf::TMember<&Self::member>>(field, 0, #member, hint)
#define LCF_BLOCK(field, member, hint) Lcf::BlockOf<Lcf::TMember<&Self::member>>(field, #member, hint)
#define LCF_RECORD(field, member) Lcf::RecordOf<Lcf::TMember<&Self::member>>(field, #member)
#define LCF_LIST(field, member) Lcf::ListOf<Lcf::TMember<&Self::member>>(field, #member)
#define LCF_COUNT(field, member, def, blockField, unit) \
  Lcf::CountOf<Lcf::TMember<&Self::member>>(field, def, #member, blockField, unit)
#define LCF_OBJECT(field, member) Lcf::ObjectOf<Lcf::TMember<&Self::member>>(field, #member)
// Element I of an array member, with its own name and the maker's other arguments:
// LCF_ELEMENT(Record, 91, SoundOverride, 0, "CursorSound"), LCF_ELEMENT(Int, 11, Rates, 0, 300, "RateA").
#define LCF_ELEMENT(maker, field, member, index, ...) \
  Lcf::maker##Of<Lcf::TElement<&Self::member, index>>(field, __VA_ARGS__)
// Member `part` of helper object `member`: LCF_PART(Int, 5, Trigger, Turn, 0, "Turn").
#define LCF_PART(maker, field, member, part, ...) \
  Lcf::maker##Of<Lcf::TNested<&Self::member, &decltype(Self::member)::part>>(field, __VA_ARGS__)

// A record.
class TCatalogBaseItem : public TCatalogObject {
 public:
  // The record's field table.
  virtual const TCatalogFields* Fields() const = 0;
  // The custom fields of the table (Lcf::Custom), for reading or writing. While reading,
  // d.ChunkLength holds the length of the chunk at hand.
  virtual void DescribeCustom(int field, TCatalogVarData& d, bool reading) {
    (void)field;
    (void)d;
    (void)reading;
  }
  // Describes one field of this record (nothing for field numbers the table lacks); the
  // data tool and the tests ask it.
  void DescribeChunk(int field, TCatalogVarData& d, bool reading);
  // Every field to its default, as the table gives them. Records with more to reset
  // override it and call this first.
  void Reset() override;
  // Copies by serialisation.
  virtual void Assign(const TCatalogBaseItem& source);
  void LoadFromStream(TLcfReadStream& stream) override;
  void SaveToStream(TLcfWriteStream& stream) override;

  // The body of a section list: chunks until the end of the stream, no terminating 0.
  void LoadSections(TLcfReadStream& stream);
  void SaveSections(TLcfWriteStream& stream);

  // Records come and go by the thousand (a database holds tens of thousands of list
  // items): small ones are taken from a pool of blocks of their size.
  static void* operator new(size_t size);
  static void operator delete(void* block, size_t size) noexcept;

 protected:
  // Hooks around the generic reader and writer (parse byte blocks, refresh counts); the
  // fields' own hooks run before AfterLoad and after BeforeSave.
  virtual void AfterLoad() {}
  virtual void BeforeSave() {}

 private:
  friend class TCatalog;
  void LoadChunks(TLcfReadStream& stream, bool untilEnd);
  void SaveChunks(TLcfWriteStream& stream, bool terminate);
  // Set by a list on an item it has just made: the item holds its reset state already,
  // so the next load need not reset it again.
  bool Fresh = false;
};

// A record with an ID, the element of a list.
class TCatalogItem : public TCatalogBaseItem {
 public:
  int32_t ID = 0;
  std::string Name;

  virtual void SetID(int32_t id) { ID = id; }
};

// A list of items kept sorted by ascending ID.
class TCatalog : public TCatalogObject {
 public:
  explicit TCatalog(const char* tableName = "list") : TableNameText(tableName) {}
  TCatalog(const TCatalog&) = delete;
  TCatalog& operator=(const TCatalog&) = delete;

  // The virtual constructor of the items (ItemClass.Create).
  virtual std::unique_ptr<TCatalogItem> NewItem(int32_t id) const = 0;
  const char* TableName() const { return TableNameText; }

  virtual void LoadItem(size_t index, TLcfReadStream& stream);
  virtual void SaveItem(size_t index, TLcfWriteStream& stream);
  virtual void Assign(const TCatalog& source);
  void Reset() override { Clear(); }
  void LoadFromStream(TLcfReadStream& stream) override;
  void SaveToStream(TLcfWriteStream& stream) override;

  size_t Count() const {
    Materialise();
    return Items.size();
  }
  TCatalogItem* ItemAt(size_t index) const {
    Materialise();
    return index < Items.size() ? Items[index].get() : nullptr;
  }
  TCatalogItem* Find(int32_t id) const;
  // The item with that ID or the table error naming this list.
  TCatalogItem& GetItem(int32_t id) const;
  TCatalogItem& GetItemByIndex(size_t index) const;
  TCatalogItem* GetOrCreate(int32_t id);
  TCatalogItem* Add();
  // Removes the item and lowers the IDs of all later items by one.
  void Delete(int32_t id);
  void Clear() {
    Items.clear();
    Pending = 0;
  }
  void SetCount(size_t count);
  // The same as SetCount, but the items are made only when the list is first looked at:
  // a record's reset gives some lists default items that a load then mostly replaces.
  void SetCountLater(size_t count) {
    Items.clear();
    Pending = count;
  }

  [[noreturn]] void RaiseMissing(int32_t id) const;

 protected:
  // For lists that load their own way: the item was just made by NewItem.
  static void MarkFresh(TCatalogItem& item) { item.Fresh = true; }
  // Makes the items SetCountLater promised; every use of Items goes through it first
  // (the accessors here do).
  void Materialise() const {
    if (Pending) MakePending();
  }
  // Mutable for the promised items only: looking at a list makes them.
  mutable std::vector<std::unique_ptr<TCatalogItem>> Items;

 private:
  void MakePending() const;
  const char* TableNameText;
  mutable size_t Pending = 0;
};

// A list of items of class T with typed access.
template <class T>
class TCatalogOf : public TCatalog {
 public:
  using ItemType = T;
  using TCatalog::TCatalog;

  std::unique_ptr<TCatalogItem> NewItem(int32_t id) const override {
    auto item = std::make_unique<T>();
    item->SetID(id);
    return item;
  }
  T* ItemAt(size_t index) const { return static_cast<T*>(TCatalog::ItemAt(index)); }
  T* Find(int32_t id) const { return static_cast<T*>(TCatalog::Find(id)); }
  T& Get(int32_t id) const { return static_cast<T&>(GetItem(id)); }
  T& GetByIndex(size_t index) const { return static_cast<T&>(GetItemByIndex(index)); }
  T* GetOrCreate(int32_t id) { return static_cast<T*>(TCatalog::GetOrCreate(id)); }
  T* Add() { return static_cast<T*>(TCatalog::Add()); }
};

// Reads a file signature (a packed string) and raises the read error with `message`
// unless it is `expected`.
void CheckSignature(TLcfReadStream& stream, const char* expected, const char* message);
// Reads a whole file into memory; raises EReadError when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// Writes a file through a temporary name and a rename, so a failed write keeps the old file.
void WriteWholeFile(const std::string& path, const std::string& bytes);
