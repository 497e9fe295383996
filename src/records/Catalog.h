#pragma once
// Records and lists of the chunked format. A record class only describes its fields
// (DescribeChunk); the generic reader and writer here do all the work.
//
//   record:  chunks (field number, byte length, payload) then a packed 0
//   list:    packed count, then for each item: packed ID, then the item's record
//   sections (database and save files): chunks until the end of the data, no 0

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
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

// The field descriptor a record fills in for one field number.
struct TCatalogVarData {
  uint8_t Kind = ckNone;
  void* Data = nullptr;  // the field; for kinds 2, 4, 5 the std::string buffer or the object
  int32_t Size = 0;      // payload size of kinds 1, 6, 7; bytes to write for kind 2
  int32_t DefaultInt = 0;
  uint8_t DefaultByte = 0;
  double DefaultReal = 0;
  bool SkipEmpty = false;
  // Our additions. While reading, ChunkLength holds the payload length of the chunk
  // being described (so that a record can refuse to size a buffer the chunk cannot fill).
  size_t ChunkLength = 0;
  const char* Name = nullptr;  // field name shown by the data tool
  TChunkHint Hint = TChunkHint::None;
  int32_t CountOf = 0;    // this integer counts the entries of byte block field CountOf ...
  int32_t CountUnit = 0;  // ... each CountUnit bytes long (1 for a byte length)
};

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
// member, default and name. The table drives reading, writing, the reset to defaults,
// the last field and the names the data tool prints. Write it with the Lcf:: makers
// below, in ascending field order:
//
//   const TCatalogFields* TLcfFooItem::Fields() const {
//     using Self = TLcfFooItem;
//     static const TCatalogFields fields{
//         LCF_STRING(1, Name),
//         LCF_INT(2, Level, 1),
//         LCF_BYTE(3, Flying, 0),
//         Lcf::Custom(4, "Special"),  // answered by DescribeChunk
//     };
//     return &fields;
//   }
//
// A field the table cannot say (its shape depends on other fields) is a Custom entry:
// the record answers DescribeChunk for that field number, and resets it itself.

class TCatalogBaseItem;
using TFieldAddress = void* (*)(TCatalogBaseItem& record);

struct TCatalogField {
  int32_t Field = 0;
  uint8_t Kind = ckNone;     // ckNone with Custom set: ask DescribeChunk
  bool Custom = false;
  bool SkipEmpty = false;    // strings: not written when empty
  bool NoReset = false;      // the record resets this field itself
  TFieldAddress Address = nullptr;
  int32_t Size = 0;          // kinds 1, 6, 7: payload size
  int32_t DefaultInt = 0;    // kinds 0, 6 and one-byte fixed fields
  double DefaultReal = 0;
  const char* Name = nullptr;
  TChunkHint Hint = TChunkHint::None;
  int32_t CountOf = 0;
  int32_t CountUnit = 0;
};

class TCatalogFields {
 public:
  TCatalogFields(std::initializer_list<TCatalogField> fields);
  // The entry of a field number, or nullptr.
  const TCatalogField* Find(int field) const {
    return field > 0 && static_cast<size_t>(field) < Index.size() && Index[field] >= 0 ? &Entries[Index[field]]
                                                                                        : nullptr;
  }
  const std::vector<TCatalogField>& All() const { return Entries; }
  int LastField() const { return Entries.empty() ? 0 : Entries.back().Field; }
  // Fills a descriptor from an entry for a record.
  static void Describe(const TCatalogField& entry, TCatalogBaseItem& record, TCatalogVarData& d);
  // Sets every field that has a default to it (strings and blocks empty, sub-records
  // and lists reset).
  void ResetFields(TCatalogBaseItem& record) const;

 private:
  std::vector<TCatalogField> Entries;
  std::vector<int16_t> Index;  // field number -> entry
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
  static void* Get(TCatalogBaseItem& record) { return &(static_cast<Class&>(record).*M); }
};
// ... or element I of an array member.
template <auto M, size_t I>
struct TElement {
  using Class = typename TMemberOf<decltype(M)>::Class;
  using Type = std::remove_reference_t<decltype(std::declval<typename TMemberOf<decltype(M)>::Type&>()[0])>;
  static void* Get(TCatalogBaseItem& record) { return &(static_cast<Class&>(record).*M)[I]; }
};

TCatalogField Entry(int field, uint8_t kind, TFieldAddress address, const char* name);

template <class A>
TCatalogField IntOf(int field, int32_t defaultValue, const char* name) {
  static_assert(std::is_same_v<typename A::Type, int32_t>);
  TCatalogField f = Entry(field, ckInteger, &A::Get, name);
  f.DefaultInt = defaultValue;
  return f;
}
template <class A>
TCatalogField ByteOf(int field, uint8_t defaultValue, const char* name) {
  static_assert(sizeof(typename A::Type) == 1);
  TCatalogField f = Entry(field, ckByte, &A::Get, name);
  f.Size = 1;
  f.DefaultInt = defaultValue;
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
  f.SkipEmpty = skipEmpty;
  return f;
}
// Always written, exactly the member's size. One-byte fields reset to defaultValue,
// larger ones to zero bytes.
template <class A>
TCatalogField FixedOf(int field, int32_t defaultValue, const char* name, TChunkHint hint = TChunkHint::None) {
  static_assert(std::is_trivially_copyable_v<typename A::Type>);
  TCatalogField f = Entry(field, ckFixed, &A::Get, name);
  f.Size = static_cast<int32_t>(sizeof(typename A::Type));
  f.DefaultInt = defaultValue;
  f.Hint = hint;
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
void* ObjectOf(TCatalogBaseItem& record) {
  return static_cast<TCatalogObject*>(static_cast<typename A::Type*>(A::Get(record)));
}
// A sub-record or sub-list the record owns as a member (reset with it).
template <class A>
TCatalogField RecordOf(int field, const char* name) {
  static_assert(std::is_base_of_v<TCatalogObject, typename A::Type>);
  return Entry(field, ckRecord, &ObjectOf<A>, name);
}
template <class A>
TCatalogField ListOf(int field, const char* name) {
  static_assert(std::is_base_of_v<TCatalogObject, typename A::Type>);
  return Entry(field, ckList, &ObjectOf<A>, name);
}
// An integer that stores the entry count (unit: bytes per entry) of byte block blockField.
template <class A>
TCatalogField CountOf(int field, int32_t defaultValue, const char* name, int32_t blockField, int32_t unit) {
  TCatalogField f = IntOf<A>(field, defaultValue, name);
  f.CountOf = blockField;
  f.CountUnit = unit;
  return f;
}

// The same for a member pointer.
template <auto M>
TCatalogField Int(int field, int32_t def, const char* name) { return IntOf<TMember<M>>(field, def, name); }
template <auto M>
TCatalogField Byte(int field, uint8_t def, const char* name) { return ByteOf<TMember<M>>(field, def, name); }
template <auto M>
TCatalogField Real(int field, double def, const char* name) { return RealOf<TMember<M>>(field, def, name); }
template <auto M>
TCatalogField String(int field, bool skipEmpty, const char* name) {
  return StringOf<TMember<M>>(field, skipEmpty, name);
}
template <auto M>
TCatalogField Fixed(int field, int32_t def, const char* name, TChunkHint hint = TChunkHint::None) {
  return FixedOf<TMember<M>>(field, def, name, hint);
}
template <auto M>
TCatalogField Block(int field, const char* name, TChunkHint hint = TChunkHint::None) {
  return BlockOf<TMember<M>>(field, name, hint);
}
template <auto M>
TCatalogField Record(int field, const char* name) { return RecordOf<TMember<M>>(field, name); }
template <auto M>
TCatalogField List(int field, const char* name) { return ListOf<TMember<M>>(field, name); }
template <auto M>
TCatalogField Count(int field, int32_t def, const char* name, int32_t blockField, int32_t unit) {
  return CountOf<TMember<M>>(field, def, name, blockField, unit);
}

// A field the record answers itself in DescribeChunk (and resets itself).
TCatalogField Custom(int field, const char* name);
// The entry, reset by the record itself rather than to the table's default.
TCatalogField NoReset(TCatalogField entry);
}  // namespace Lcf

// Makers that name the field after the member (inside a table, with `using Self = ...`).
#define LCF_INT(field, member, def) Lcf::Int<&Self::member>(field, def, #member)
#define LCF_BYTE(field, member, def) Lcf::Byte<&Self::member>(field, def, #member)
#define LCF_REAL(field, member, def) Lcf::Real<&Self::member>(field, def, #member)
#define LCF_STRING(field, member) Lcf::String<&Self::member>(field, true, #member)
#define LCF_STRING_ALWAYS(field, member) Lcf::String<&Self::member>(field, false, #member)
#define LCF_FIXED(field, member, def) Lcf::Fixed<&Self::member>(field, def, #member)
#define LCF_BLOCK(field, member, hint) Lcf::Block<&Self::member>(field, #member, hint)
#define LCF_RECORD(field, member) Lcf::Record<&Self::member>(field, #member)
#define LCF_LIST(field, member) Lcf::List<&Self::member>(field, #member)
#define LCF_COUNT(field, member, def, blockField, unit) \
  Lcf::Count<&Self::member>(field, def, #member, blockField, unit)
// Element I of an array member: LCF_ELEMENT(Record, 91, SoundOverride, 0, "CursorSound").
#define LCF_ELEMENT(maker, field, member, index, ...) \
  Lcf::maker##Of<Lcf::TElement<&Self::member, index>>(field, __VA_ARGS__)

// A record.
class TCatalogBaseItem : public TCatalogObject {
 public:
  static constexpr int kMaxField = 999;

  // The record's field table; records without one answer DescribeChunk for every field.
  virtual const TCatalogFields* Fields() const { return nullptr; }
  // Describes one field: from the table (its Custom entries through DescribeCustom).
  // Records without a table override it. The data tool and the tests ask it.
  virtual void DescribeChunk(int field, TCatalogVarData& d, bool reading);
  // The Custom entries of the table.
  virtual void DescribeCustom(int field, TCatalogVarData& d, bool reading) {
    (void)field;
    (void)d;
    (void)reading;
  }
  // The highest field number the record ever describes; the writer asks no further.
  virtual int LastField() const;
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

 protected:
  // Hooks around the generic reader and writer (parse byte blocks, refresh counts).
  virtual void AfterLoad() {}
  virtual void BeforeSave() {}

 private:
  void LoadChunks(TLcfReadStream& stream, bool untilEnd);
  void SaveChunks(TLcfWriteStream& stream, bool terminate);
  void SaveChunk(TLcfWriteStream& stream, int field, const TCatalogVarData& d);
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

  size_t Count() const { return Items.size(); }
  TCatalogItem* ItemAt(size_t index) const { return index < Items.size() ? Items[index].get() : nullptr; }
  TCatalogItem* Find(int32_t id) const;
  // The item with that ID or the table error naming this list.
  TCatalogItem& GetItem(int32_t id) const;
  TCatalogItem& GetItemByIndex(size_t index) const;
  TCatalogItem* GetOrCreate(int32_t id);
  TCatalogItem* Add();
  // Removes the item and lowers the IDs of all later items by one.
  void Delete(int32_t id);
  void Clear() { Items.clear(); }
  void SetCount(size_t count);

  [[noreturn]] void RaiseMissing(int32_t id) const;

 protected:
  std::vector<std::unique_ptr<TCatalogItem>> Items;

 private:
  const char* TableNameText;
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
