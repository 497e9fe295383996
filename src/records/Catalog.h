#pragma once
// Records and lists of the chunked format. A record class only describes its fields
// (DescribeChunk); the generic reader and writer here do all the work.
//
//   record:  chunks (field number, byte length, payload) then a packed 0
//   list:    packed count, then for each item: packed ID, then the item's record
//   sections (database and save files): chunks until the end of the data, no 0

#include <cstdint>
#include <memory>
#include <string>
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

// A record.
class TCatalogBaseItem : public TCatalogObject {
 public:
  static constexpr int kMaxField = 999;

  virtual void DescribeChunk(int field, TCatalogVarData& d, bool reading) = 0;
  // The highest field number the record ever describes; the writer asks no further.
  // Small records that come in thousands (animation cells) answer it to save time.
  virtual int LastField() const { return kMaxField; }
  void Reset() override {}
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
