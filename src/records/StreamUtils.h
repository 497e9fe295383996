#pragma once
// Byte streams of the chunked record format: packed integers (7-bit groups, most
// significant first) and packed strings (a packed length, then the bytes).
//
// Every data and save file comes from outside, so the reader never trusts a length:
// reading past the end of the stream (or of the chunk it is narrowed to) raises
// EReadError, and lengths and counts are checked against what is left before use.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Reads from bytes owned by someone else (a whole file in memory, or one chunk of it).
class TLcfReadStream {
 public:
  TLcfReadStream() = default;
  TLcfReadStream(const void* data, size_t size)
      : Base(static_cast<const uint8_t*>(data)), Pos(0), End(size) {}
  explicit TLcfReadStream(std::string_view bytes) : TLcfReadStream(bytes.data(), bytes.size()) {}

  size_t Position() const { return Pos; }
  size_t Size() const { return End; }
  size_t Remaining() const { return End - Pos; }
  bool AtEnd() const { return Pos >= End; }
  // Moves to an absolute position; positions past the end raise the read error.
  void Seek(size_t position);
  void Skip(size_t count);

  // A stream over the next `length` bytes (which must be there); this stream is not moved.
  TLcfReadStream Sub(size_t length) const;
  // A stream over the rest of this one, starting at the current position.
  TLcfReadStream Rest() const { return Sub(Remaining()); }

  uint8_t ReadByte() {
    if (Pos >= End) RaiseEnd();
    return Base[Pos++];
  }
  // A packed integer (see ReadPackedInt); one-byte values, the most common, inline.
  int32_t ReadPacked() {
    if (Pos < End && Base[Pos] < 0x80) return Base[Pos++];
    return ReadPackedSlow();
  }
  // A packed length of one byte that fits in what is left (the common case); otherwise
  // false and the stream is not moved.
  bool ReadShortLength(size_t& length) {
    if (Pos >= End || Base[Pos] >= 0x80 || Base[Pos] >= End - Pos) return false;
    length = Base[Pos++];
    return true;
  }
  // Moves to a position known to lie within the stream (checked by the caller).
  void SetPositionChecked(size_t position) { Pos = position; }
  void ReadBytes(void* target, size_t count);
  std::string ReadString(size_t count);
  std::string_view View(size_t count);
  const uint8_t* Current() const { return Base + Pos; }

  [[noreturn]] static void RaiseEnd();

 private:
  int32_t ReadPackedSlow();

  const uint8_t* Base = nullptr;
  size_t Pos = 0;
  size_t End = 0;
};

// Appends to an owned, growing buffer.
class TLcfWriteStream {
 public:
  void WriteByte(uint8_t value) { Buffer.push_back(static_cast<char>(value)); }
  // A packed integer (see WritePackedInt); one-byte values inline.
  void WritePacked(int32_t value) {
    if (static_cast<uint32_t>(value) < 0x80)
      Buffer.push_back(static_cast<char>(value));
    else
      WritePackedSlow(value);
  }
  // A length written before the bytes it counts, when they are not known yet: Reserve
  // holds one byte for it and answers its place; FillLength writes the count of the
  // bytes written since, growing the place when the count needs more than one byte.
  size_t ReserveLength() {
    Buffer.push_back('\0');
    return Buffer.size() - 1;
  }
  void FillLength(size_t place);
  void WriteBytes(const void* data, size_t count) { Buffer.append(static_cast<const char*>(data), count); }
  void WriteBytes(std::string_view bytes) { Buffer.append(bytes); }
  size_t Size() const { return Buffer.size(); }
  const std::string& Bytes() const { return Buffer; }
  std::string Take() { return std::move(Buffer); }
  void Clear() { Buffer.clear(); }

 private:
  void WritePackedSlow(int32_t value);

  std::string Buffer;
};

// Reads a packed integer of any number of groups; overflowing bits are lost.
inline int32_t ReadPackedInt(TLcfReadStream& stream) {
  return stream.ReadPacked();
}
// Reads a packed integer used as a length or count: it must not be negative and must
// fit in what is left of the stream (a count of items takes at least `minBytesEach`
// bytes per item); otherwise the read error is raised.
size_t ReadPackedLengthSlow(TLcfReadStream& stream, size_t minBytesEach);
inline size_t ReadPackedLength(TLcfReadStream& stream, size_t minBytesEach = 1) {
  size_t length;
  if (minBytesEach <= 1 && stream.ReadShortLength(length)) return length;
  return ReadPackedLengthSlow(stream, minBytesEach);
}
// Number of bytes WritePackedInt uses for a value (1 to 5).
int PackedIntSize(int32_t value);
// Writes a packed integer in the fewest groups; with `withLength` the byte count
// (1 to 5) is written first, as integer chunks store it.
void WritePackedInt(TLcfWriteStream& stream, int32_t value, bool withLength = false);
std::string ReadPackedString(TLcfReadStream& stream);
void WritePackedString(TLcfWriteStream& stream, std::string_view value);

// Little-endian helpers for fixed-size fields and byte blocks of 16-bit entries.
inline uint16_t GetLE16(const std::string& bytes, size_t index) {
  if (index * 2 + 1 >= bytes.size()) return 0;
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[index * 2]) |
                               (static_cast<uint8_t>(bytes[index * 2 + 1]) << 8));
}
inline void SetLE16(std::string& bytes, size_t index, uint16_t value) {
  if (index * 2 + 1 >= bytes.size()) bytes.resize(index * 2 + 2, '\0');
  bytes[index * 2] = static_cast<char>(value & 0xFF);
  bytes[index * 2 + 1] = static_cast<char>(value >> 8);
}
