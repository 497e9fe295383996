#pragma once
// Pulls the text out of a data file without knowing its records: walks the chunk
// structure and keeps the leaves that look like strings. Good enough to feed
// code-page detection in tests.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace LcfStrings {

inline bool ReadInt(const std::string& d, size_t& pos, size_t end, uint32_t& value) {
  value = 0;
  for (int i = 0; i < 5; ++i) {
    if (pos >= end) return false;
    uint8_t b = static_cast<uint8_t>(d[pos++]);
    value = (value << 7) | (b & 0x7F);
    if (!(b & 0x80)) return true;
  }
  return false;
}

bool ParseBlock(const std::string& d, size_t pos, size_t end, std::vector<std::string>& out, int depth);

// A record: chunks until a 0 field number that ends exactly at `end`.
inline bool ParseRecord(const std::string& d, size_t& pos, size_t end, std::vector<std::string>& out,
                        int depth) {
  while (true) {
    uint32_t field, length;
    if (!ReadInt(d, pos, end, field)) return false;
    if (field == 0) return true;
    if (field > 999 || !ReadInt(d, pos, end, length) || length > end - pos) return false;
    size_t chunkEnd = pos + length;
    if (length > 0 && !ParseBlock(d, pos, chunkEnd, out, depth + 1)) {
      std::string leaf = d.substr(pos, length);
      bool printable = true;
      for (char c : leaf) printable &= static_cast<uint8_t>(c) >= 0x20;
      // Packed integers of two or more bytes look like short strings; leave them out.
      bool packedInt = leaf.size() <= 5 && static_cast<uint8_t>(leaf.back()) < 0x80;
      for (size_t i = 0; packedInt && i + 1 < leaf.size(); ++i)
        packedInt = static_cast<uint8_t>(leaf[i]) >= 0x80;
      if (printable && !packedInt) out.push_back(leaf);
    }
    pos = chunkEnd;
  }
}

inline bool ParseBlock(const std::string& d, size_t start, size_t end, std::vector<std::string>& out,
                       int depth) {
  if (depth > 8) return false;
  std::vector<std::string> found;
  size_t pos = start;
  if (ParseRecord(d, pos, end, found, depth) && pos == end) {
    out.insert(out.end(), found.begin(), found.end());
    return true;
  }
  found.clear();
  pos = start;
  uint32_t count;
  if (!ReadInt(d, pos, end, count) || count == 0 || count > end - pos) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t id;
    if (!ReadInt(d, pos, end, id) || !ParseRecord(d, pos, end, found, depth)) return false;
  }
  if (pos != end) return false;
  out.insert(out.end(), found.begin(), found.end());
  return true;
}

// The strings of a database or save file (top level: signature, then sections).
inline std::vector<std::string> FromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> out;
  size_t pos = 0;
  uint32_t length;
  if (!ReadInt(d, pos, d.size(), length) || length > d.size() - pos) return out;
  pos += length;
  while (pos < d.size()) {
    uint32_t field;
    if (!ReadInt(d, pos, d.size(), field) || !ReadInt(d, pos, d.size(), length) || length > d.size() - pos)
      break;
    ParseBlock(d, pos, pos + length, out, 0);
    pos += length;
  }
  return out;
}

}  // namespace LcfStrings
