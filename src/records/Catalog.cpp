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

void DescribeField(TCatalogVarData& d, uint8_t kind, void* data, int32_t size, const char* name) {
  d.Kind = kind;
  d.Data = data;
  d.Size = size;
  d.DefaultInt = std::numeric_limits<int32_t>::max();
  d.Name = name;
}

void DescribeInt(TCatalogVarData& d, int32_t* data, int32_t defaultValue, const char* name) {
  d.Kind = ckInteger;
  d.Data = data;
  d.Size = 0;
  d.DefaultInt = defaultValue;
  d.Name = name;
}

void DescribeByte(TCatalogVarData& d, uint8_t* data, uint8_t defaultValue, const char* name) {
  d.Kind = ckByte;
  d.Data = data;
  d.Size = 1;
  d.DefaultByte = defaultValue;
  d.Name = name;
}

void DescribeReal(TCatalogVarData& d, double* data, double defaultValue, const char* name) {
  d.Kind = ckReal;
  d.Data = data;
  d.Size = 8;
  d.DefaultReal = defaultValue;
  d.Name = name;
}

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

void DescribeCount(TCatalogVarData& d, int32_t* data, int32_t defaultValue, const char* name,
                   int32_t blockField, int32_t unit) {
  DescribeInt(d, data, defaultValue, name);
  d.CountOf = blockField;
  d.CountUnit = unit;
}

// ---------------------------------------------------------------- field tables

TCatalogFields::TCatalogFields(std::initializer_list<TCatalogField> fields) : Entries(fields) {
  int last = 0;
  for (size_t i = 0; i < Entries.size(); ++i) {
    const int field = Entries[i].Field;
    // Tables are written by hand: a field out of order or twice is a programming error.
    if (field <= last || field > TCatalogBaseItem::kMaxField) RaiseAssertion("Catalog", __LINE__);
    last = field;
    if (Index.size() <= static_cast<size_t>(field)) Index.resize(static_cast<size_t>(field) + 1, -1);
    Index[field] = static_cast<int16_t>(i);
  }
}

void TCatalogFields::Describe(const TCatalogField& entry, TCatalogBaseItem& record, TCatalogVarData& d) {
  d.Kind = entry.Kind;
  d.Data = entry.Address(record);
  d.Size = entry.Kind == ckBlock ? static_cast<int32_t>(static_cast<std::string*>(d.Data)->size()) : entry.Size;
  d.DefaultInt = entry.DefaultInt;
  d.DefaultByte = static_cast<uint8_t>(entry.DefaultInt);
  d.DefaultReal = entry.DefaultReal;
  d.SkipEmpty = entry.SkipEmpty;
  d.Name = entry.Name;
  d.Hint = entry.Hint;
  d.CountOf = entry.CountOf;
  d.CountUnit = entry.CountUnit;
  if (entry.Kind == ckRecord || entry.Kind == ckList || entry.Kind == ckFixed) d.DefaultInt = INT32_MAX;
}

void TCatalogFields::ResetFields(TCatalogBaseItem& record) const {
  for (const TCatalogField& entry : Entries) {
    if (entry.Custom || entry.NoReset) continue;
    void* data = entry.Address(record);
    switch (entry.Kind) {
      case ckInteger:
        *static_cast<int32_t*>(data) = entry.DefaultInt;
        break;
      case ckByte:
        *static_cast<uint8_t*>(data) = static_cast<uint8_t>(entry.DefaultInt);
        break;
      case ckReal:
        *static_cast<double*>(data) = entry.DefaultReal;
        break;
      case ckString:
      case ckBlock:
        static_cast<std::string*>(data)->clear();
        break;
      case ckFixed:
        if (entry.Size == 1) {
          *static_cast<uint8_t*>(data) = static_cast<uint8_t>(entry.DefaultInt);
        } else if (entry.Size == 4) {
          std::memcpy(data, &entry.DefaultInt, 4);
        } else {
          std::memset(data, 0, static_cast<size_t>(entry.Size));
        }
        break;
      case ckRecord:
      case ckList:
        static_cast<TCatalogObject*>(data)->Reset();
        break;
      default:
        break;
    }
  }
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
TCatalogField Custom(int field, const char* name) {
  TCatalogField f;
  f.Field = field;
  f.Custom = true;
  f.Name = name;
  return f;
}
TCatalogField NoReset(TCatalogField entry) {
  entry.NoReset = true;
  return entry;
}
}  // namespace Lcf

// ---------------------------------------------------------------- records

void TCatalogBaseItem::DescribeChunk(int field, TCatalogVarData& d, bool reading) {
  const TCatalogFields* fields = Fields();
  if (!fields) return;
  const TCatalogField* entry = fields->Find(field);
  if (!entry) return;
  if (entry->Custom) {
    DescribeCustom(field, d, reading);
    if (!d.Name) d.Name = entry->Name;
  } else {
    TCatalogFields::Describe(*entry, *this, d);
  }
}

int TCatalogBaseItem::LastField() const {
  const TCatalogFields* fields = Fields();
  return fields ? fields->LastField() : kMaxField;
}

void TCatalogBaseItem::Reset() {
  if (const TCatalogFields* fields = Fields()) fields->ResetFields(*this);
}

void TCatalogBaseItem::Assign(const TCatalogBaseItem& source) {
  if (&source == this) return;
  TLcfWriteStream out;
  // Saving refreshes derived fields (counts, serialised scripts) but changes no value.
  const_cast<TCatalogBaseItem&>(source).SaveToStream(out);
  TLcfReadStream in(out.Bytes());
  LoadFromStream(in);
}

void TCatalogBaseItem::LoadFromStream(TLcfReadStream& stream) {
  LoadChunks(stream, false);
}
void TCatalogBaseItem::LoadSections(TLcfReadStream& stream) {
  LoadChunks(stream, true);
}
void TCatalogBaseItem::SaveToStream(TLcfWriteStream& stream) {
  SaveChunks(stream, true);
}
void TCatalogBaseItem::SaveSections(TLcfWriteStream& stream) {
  SaveChunks(stream, false);
}

void TCatalogBaseItem::LoadChunks(TLcfReadStream& stream, bool untilEnd) {
  Reset();
  const TCatalogFields* fields = Fields();
  TCatalogVarData d;
  for (;;) {
    if (untilEnd && stream.AtEnd()) break;
    int32_t field = ReadPackedInt(stream);
    if (field == 0 && !untilEnd) break;
    size_t length = ReadPackedLength(stream);
    size_t start = stream.Position();
    d = TCatalogVarData();
    d.ChunkLength = length;
    if (fields) {
      const TCatalogField* entry = fields->Find(field);
      if (entry && !entry->Custom)
        TCatalogFields::Describe(*entry, *this, d);
      else if (entry)
        DescribeCustom(field, d, true);
    } else {
      DescribeChunk(field, d, true);
    }
    switch (d.Kind) {
      case ckInteger: {
        // The stored length is not trusted for integers: the packed value is read
        // as it stands (within the enclosing data) and the chunk is skipped by length.
        TLcfReadStream value = stream;
        *static_cast<int32_t*>(d.Data) = ReadPackedInt(value);
        break;
      }
      case ckFixed:
      case ckByte:
      case ckReal:
        if (d.Size >= 0 && length == static_cast<size_t>(d.Size)) stream.ReadBytes(d.Data, length);
        break;
      case ckBlock: {
        auto* buffer = static_cast<std::string*>(d.Data);
        std::string_view bytes = stream.View(length);
        buffer->assign(bytes.data(), bytes.size());
        break;
      }
      case ckString: {
        std::string_view bytes = stream.View(length);
        static_cast<std::string*>(d.Data)->assign(bytes.data(), bytes.size());
        break;
      }
      case ckRecord:
      case ckList: {
        TLcfReadStream inner = stream.Sub(length);
        static_cast<TCatalogObject*>(d.Data)->LoadFromStream(inner);
        break;
      }
      default:
        break;
    }
    stream.Seek(start);
    stream.Skip(length);
  }
  AfterLoad();
}

void TCatalogBaseItem::SaveChunks(TLcfWriteStream& stream, bool terminate) {
  BeforeSave();
  TCatalogVarData d;
  if (const TCatalogFields* fields = Fields()) {
    for (const TCatalogField& entry : fields->All()) {
      d = TCatalogVarData();
      if (entry.Custom)
        DescribeCustom(entry.Field, d, false);
      else
        TCatalogFields::Describe(entry, *this, d);
      SaveChunk(stream, entry.Field, d);
    }
  } else {
    const int last = std::min(LastField(), kMaxField);
    for (int field = 1; field <= last; ++field) {
      d = TCatalogVarData();
      DescribeChunk(field, d, false);
      SaveChunk(stream, field, d);
    }
  }
  if (terminate) WritePackedInt(stream, 0);
}

void TCatalogBaseItem::SaveChunk(TLcfWriteStream& stream, int field, const TCatalogVarData& d) {
  switch (d.Kind) {
    case ckInteger: {
      int32_t value = *static_cast<int32_t*>(d.Data);
      if (value == d.DefaultInt) break;
      WritePackedInt(stream, field);
      WritePackedInt(stream, value, true);
      break;
    }
    case ckFixed:
      WritePackedInt(stream, field);
      WritePackedInt(stream, d.Size);
      stream.WriteBytes(d.Data, static_cast<size_t>(d.Size));
      break;
    case ckBlock: {
      const auto* buffer = static_cast<const std::string*>(d.Data);
      size_t size = std::min(buffer->size(), static_cast<size_t>(std::max(d.Size, 0)));
      WritePackedInt(stream, field);
      WritePackedInt(stream, static_cast<int32_t>(size));
      stream.WriteBytes(buffer->data(), size);
      break;
    }
    case ckString: {
      const auto* text = static_cast<const std::string*>(d.Data);
      if (d.SkipEmpty && text->empty()) break;
      WritePackedInt(stream, field);
      WritePackedString(stream, *text);
      break;
    }
    case ckRecord:
    case ckList: {
      TLcfWriteStream inner;
      static_cast<TCatalogObject*>(d.Data)->SaveToStream(inner);
      WritePackedInt(stream, field);
      WritePackedString(stream, inner.Bytes());
      break;
    }
    case ckByte: {
      uint8_t value = *static_cast<const uint8_t*>(d.Data);
      if (value == d.DefaultByte) break;
      WritePackedInt(stream, field);
      WritePackedInt(stream, 1);
      stream.WriteByte(value);
      break;
    }
    case ckReal: {
      double value;
      std::memcpy(&value, d.Data, 8);
      if (value == d.DefaultReal) break;
      WritePackedInt(stream, field);
      WritePackedInt(stream, 8);
      stream.WriteBytes(d.Data, 8);
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------- lists

void TCatalog::LoadItem(size_t index, TLcfReadStream& stream) {
  if (index >= Items.size()) RaiseAssertion("Catalog", __LINE__);
  Items[index]->LoadFromStream(stream);
}

void TCatalog::SaveItem(size_t index, TLcfWriteStream& stream) {
  if (index >= Items.size()) RaiseAssertion("Catalog", __LINE__);
  Items[index]->SaveToStream(stream);
}

void TCatalog::Assign(const TCatalog& source) {
  if (&source == this) return;
  Clear();
  for (const auto& item : source.Items) GetOrCreate(item->ID)->Assign(*item);
}

void TCatalog::LoadFromStream(TLcfReadStream& stream) {
  Clear();
  try {
    // Every item takes at least two bytes (its ID and the end of its record).
    size_t count = ReadPackedLength(stream, 2);
    for (size_t i = 0; i < count; ++i) {
      int32_t id = ReadPackedInt(stream);
      GetOrCreate(id)->LoadFromStream(stream);
    }
  } catch (...) {
    Clear();
    throw;
  }
}

void TCatalog::SaveToStream(TLcfWriteStream& stream) {
  WritePackedInt(stream, static_cast<int32_t>(Items.size()));
  for (size_t i = 0; i < Items.size(); ++i) {
    WritePackedInt(stream, Items[i]->ID);
    SaveItem(i, stream);
  }
}

TCatalogItem* TCatalog::Find(int32_t id) const {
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
  if (index >= Items.size()) RaiseMissing(static_cast<int32_t>(index) + 1);
  return *Items[index];
}

TCatalogItem* TCatalog::GetOrCreate(int32_t id) {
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
  int32_t id = Items.empty() ? 1 : Items.back()->ID + 1;
  Items.push_back(NewItem(id));
  return Items.back().get();
}

void TCatalog::Delete(int32_t id) {
  for (size_t i = 0; i < Items.size(); ++i) {
    if (Items[i]->ID != id) continue;
    Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(i));
    for (size_t k = i; k < Items.size(); ++k) Items[k]->SetID(Items[k]->ID - 1);
    return;
  }
}

void TCatalog::SetCount(size_t count) {
  Clear();
  Items.reserve(count);
  for (size_t i = 1; i <= count; ++i) Items.push_back(NewItem(static_cast<int32_t>(i)));
}

// ---------------------------------------------------------------- files

void CheckSignature(TLcfReadStream& stream, const char* expected, const char* message) {
  std::string signature;
  try {
    signature = ReadPackedString(stream);
  } catch (const EReadError&) {
    throw EReadError(message);
  }
  if (signature != expected) throw EReadError(message);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw EReadError("Cannot open file: " + path);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) throw EReadError("Cannot read file: " + path);
  return bytes;
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  if (!WriteFileReplacing(path, bytes)) throw EGameError("Cannot write file: " + path);
}
