/*
 * Implements the checked reads of TLcfReadStream and the packed-integer encoding shared by both
 * streams. Every read compares its count with Remaining() and throws EReadError through RaiseEnd
 * before touching memory, so a failed read leaves the position where it was. A packed integer is
 * 7-bit groups, highest first, with the top bit set on every byte but the last. WritePackedSlow
 * and FillLength both go through PackGroups, so they produce the same bytes for the same value.
 */
#include "records/StreamUtils.h"

#include <cstring>

#include "base/Errors.h"

void TLcfReadStream::RaiseEnd() {
  throw EReadError("Unexpected end of data while reading a record");
}

// A position equal to End is allowed and leaves the stream at its end.
void TLcfReadStream::Seek(size_t position) {
  if (position > End) RaiseEnd();
  Pos = position;
}

void TLcfReadStream::Skip(size_t count) {
  if (count > Remaining()) RaiseEnd();
  Pos += count;
}

// The new stream points into the same bytes and does not copy them, so it is valid only as long as
// those bytes are.
TLcfReadStream TLcfReadStream::Sub(size_t length) const {
  if (length > Remaining()) RaiseEnd();
  return TLcfReadStream(Base + Pos, length);
}

void TLcfReadStream::ReadBytes(void* target, size_t count) {
  if (count > Remaining()) RaiseEnd();
  if (count) std::memcpy(target, Base + Pos, count);
  Pos += count;
}

std::string TLcfReadStream::ReadString(size_t count) {
  if (count > Remaining()) RaiseEnd();
  std::string result(reinterpret_cast<const char*>(Base + Pos), count);
  Pos += count;
  return result;
}

// Unlike ReadString, the result refers to the stream's bytes and does not own them.
std::string_view TLcfReadStream::View(size_t count) {
  if (count > Remaining()) RaiseEnd();
  std::string_view result(reinterpret_cast<const char*>(Base + Pos), count);
  Pos += count;
  return result;
}

// Example: bytes 0x82 0x2C give 2, then (2 << 7) | 0x2C = 300. Groups beyond the fifth shift the
// oldest bits out of the 32.
int32_t TLcfReadStream::ReadPackedSlow() {
  uint32_t value = 0;
  uint8_t byte;
  do {
    byte = ReadByte();
    value = (value << 7) | (byte & 0x7F);
  } while (byte & 0x80);
  return static_cast<int32_t>(value);
}

size_t ReadPackedLengthSlow(TLcfReadStream& stream, size_t minBytesEach) {
  // Stored as signed 32 bits; a negative value can never be a length.
  uint32_t value = static_cast<uint32_t>(ReadPackedInt(stream));
  // A value with the top bit set was negative as a signed integer.
  if (value > 0x7FFFFFFFu) throw EReadError("Invalid length in record data");
  if (minBytesEach == 0) minBytesEach = 1;
  // Dividing rather than multiplying cannot overflow. Example: with minBytesEach 2 and 10 bytes
  // left, counts up to 5 pass.
  if (value > stream.Remaining() / minBytesEach)
    throw EReadError("Length in record data runs past the end of its chunk");
  return value;
}

int PackedIntSize(int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  if (v < (1u << 7)) return 1;
  if (v < (1u << 14)) return 2;
  if (v < (1u << 21)) return 3;
  if (v < (1u << 28)) return 4;
  // Any negative value has bit 31 set once cast, so it always takes 5 bytes.
  return 5;
}

namespace {
// The groups of a packed integer into `out` (at least 5 bytes); answers their count.
int PackGroups(int32_t value, char* out) {
  const uint32_t v = static_cast<uint32_t>(value);
  const int groups = PackedIntSize(value);
  // Example: 300 gives one leading group 0x82 (300 >> 7 = 2, flagged), then 0x2C.
  for (int g = groups - 1; g > 0; --g) *out++ = static_cast<char>(((v >> (7 * g)) & 0x7F) | 0x80);
  *out = static_cast<char>(v & 0x7F);
  return groups;
}
}  // namespace

void TLcfWriteStream::WritePackedSlow(int32_t value) {
  char bytes[5];
  Buffer.append(bytes, static_cast<size_t>(PackGroups(value, bytes)));
}

void TLcfWriteStream::FillLength(size_t place) {
  // Counts only the bytes after the reserved one. Example: 200 bytes need two groups, so one zero
  // byte is inserted after place, and 0x81 0x48 are copied over place and that byte.
  const size_t length = Buffer.size() - place - 1;
  char bytes[5];
  const int groups = PackGroups(static_cast<int32_t>(length), bytes);
  // Sub-records are mostly short: a longer length moves what follows it once.
  if (groups > 1) Buffer.insert(place + 1, static_cast<size_t>(groups - 1), '\0');
  std::memcpy(Buffer.data() + place, bytes, static_cast<size_t>(groups));
}

void WritePackedInt(TLcfWriteStream& stream, int32_t value, bool withLength) {
  if (withLength) stream.WriteByte(static_cast<uint8_t>(PackedIntSize(value)));
  stream.WritePacked(value);
}

std::string ReadPackedString(TLcfReadStream& stream) {
  size_t length = ReadPackedLength(stream);
  return stream.ReadString(length);
}

void WritePackedString(TLcfWriteStream& stream, std::string_view value) {
  stream.WritePacked(static_cast<int32_t>(value.size()));
  stream.WriteBytes(value);
}
