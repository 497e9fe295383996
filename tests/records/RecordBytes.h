#pragma once
// Building and reading record bytes in tests.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "records/Catalog.h"

// Bytes from a list of values (each taken modulo 256).
inline std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

inline std::string Save(TCatalogObject& object) {
  TLcfWriteStream out;
  object.SaveToStream(out);
  return out.Take();
}

inline void Load(TCatalogObject& object, const std::string& bytes) {
  TLcfReadStream in(bytes);
  object.LoadFromStream(in);
}

// A record from (field, payload) pairs, with its end mark.
inline std::string Record(std::initializer_list<std::pair<int, std::string>> chunks) {
  TLcfWriteStream out;
  for (const auto& [field, payload] : chunks) {
    WritePackedInt(out, field);
    WritePackedString(out, payload);
  }
  WritePackedInt(out, 0);
  return out.Take();
}

// A packed integer's bytes.
inline std::string Packed(int32_t value) {
  TLcfWriteStream out;
  WritePackedInt(out, value);
  return out.Take();
}
