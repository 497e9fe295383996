#include "graphics/GlintPng.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "graphics/GlintImage.h"
#include "base/Errors.h"

namespace {

constexpr uint8_t PngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

constexpr uint32_t ChunkType(const char (&name)[5]) {
  return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 |
         uint32_t(uint8_t(name[2])) << 8 | uint32_t(uint8_t(name[3]));
}
constexpr uint32_t IHDR = ChunkType("IHDR"), PLTE = ChunkType("PLTE"), IDAT = ChunkType("IDAT"),
                   IEND = ChunkType("IEND");

[[noreturn]] void Invalid() {
  throw EInvalidGraphic("Invalid PNG Image");
}
[[noreturn]] void Unsupported() {
  throw EInvalidGraphic("Unsupported PNG Image");
}

uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

int Paeth(int a, int b, int c) {
  int p = a + b - c;
  int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes the row filter in place; row[0] is the filter type, prev has the same layout.
void Unfilter(uint8_t* row, const uint8_t* prev, size_t length, size_t bpp) {
  uint8_t* x = row + 1;
  const uint8_t* b = prev + 1;
  switch (row[0]) {
    case 0:
      break;
    case 1:
      for (size_t i = bpp; i < length; ++i) x[i] = uint8_t(x[i] + x[i - bpp]);
      break;
    case 2:
      for (size_t i = 0; i < length; ++i) x[i] = uint8_t(x[i] + b[i]);
      break;
    case 3:
      for (size_t i = 0; i < bpp && i < length; ++i) x[i] = uint8_t(x[i] + b[i] / 2);
      for (size_t i = bpp; i < length; ++i) x[i] = uint8_t(x[i] + (x[i - bpp] + b[i]) / 2);
      break;
    case 4:
      for (size_t i = 0; i < bpp && i < length; ++i) x[i] = uint8_t(x[i] + b[i]);
      for (size_t i = bpp; i < length; ++i) x[i] = uint8_t(x[i] + Paeth(x[i - bpp], b[i], b[i - bpp]));
      break;
    default:  // unknown filter: the row stays as inflated
      break;
  }
}

class TPngReader {
 public:
  TPngReader(TGlintBitmap& bitmap, const uint8_t* data, size_t size)
      : Bitmap(bitmap), Data(data), Size(size) {
    std::memset(&Stream, 0, sizeof Stream);
    if (inflateInit(&Stream) != Z_OK) throw EGameError("Zlib Error");
  }
  ~TPngReader() { inflateEnd(&Stream); }
  TPngReader(const TPngReader&) = delete;
  TPngReader& operator=(const TPngReader&) = delete;

  void Read() {
    Pos = sizeof PngSignature;
    for (bool first = true;; first = false) {
      TChunk chunk = NextChunk();
      if (first != (chunk.Type == IHDR)) Invalid();  // exactly one IHDR, and first
      switch (chunk.Type) {
        case IHDR:
          ReadHeader(chunk);
          break;
        case PLTE:
          ReadPalette(chunk);
          break;
        case IDAT:
          ReadImageData(chunk);
          break;
        case IEND:
          if (chunk.Length != 0) Invalid();
          return;
        default:  // ancillary or unknown: skipped
          break;
      }
    }
  }

 private:
  struct TChunk {
    uint32_t Length = 0;
    uint32_t Type = 0;
    const uint8_t* Data = nullptr;
  };

  // Reads a chunk header, its data and its CRC (which is not checked). A chunk that
  // does not fit in what is left of the file is invalid.
  TChunk NextChunk() {
    if (Size - Pos < 8) Invalid();
    TChunk chunk;
    chunk.Length = BigEndian32(Data + Pos);
    chunk.Type = BigEndian32(Data + Pos + 4);
    Pos += 8;
    if (chunk.Length > 0x7FFFFFFFu || uint64_t(chunk.Length) + 4 > Size - Pos) Invalid();
    chunk.Data = Data + Pos;
    Pos += size_t(chunk.Length) + 4;
    return chunk;
  }

  void ReadHeader(const TChunk& chunk) {
    if (chunk.Length != 13) Invalid();
    const uint8_t* p = chunk.Data;
    uint32_t width = BigEndian32(p), height = BigEndian32(p + 4);
    uint8_t depth = p[8], colourType = p[9], interlace = p[12];
    int bits = 0;
    if (colourType == 2) {
      if (depth != 8) Unsupported();
      bits = 24;
    } else if (colourType == 3) {
      if (depth != 8) Unsupported();
      bits = 8;
    } else {
      Unsupported();
    }
    if (interlace != 0) Unsupported();
    if (width == 0 || height == 0 || uint64_t(width) * height > MaxImagePixels) Invalid();
    ColourType = colourType;
    Bitmap.SetFormat(int(width), int(height), bits);
    BytesPerPixel = size_t(bits + 7) / 8;
    RowLength = size_t(width) * BytesPerPixel;
    Current.assign(RowLength + 1, 0);
    Previous.assign(RowLength + 1, 0);
  }

  void ReadPalette(const TChunk& chunk) {
    if (chunk.Length > 768) Invalid();
    uint8_t triples[768] = {};
    std::memcpy(triples, chunk.Data, chunk.Length);
    for (int i = 0; i < 256; ++i)
      Bitmap.Palette[i] = {triples[i * 3], triples[i * 3 + 1], triples[i * 3 + 2], 0};
  }

  void Feed(const TChunk& chunk) {
    Stream.next_in = const_cast<Bytef*>(chunk.Data);
    Stream.avail_in = chunk.Length;
  }

  // Decodes rows from the next undecoded one while this chunk has input. A row cut
  // by the end of a chunk continues in the next chunk, which must then be IDAT.
  void ReadImageData(const TChunk& chunk) {
    Feed(chunk);
    while (NextRow < Bitmap.Height && Stream.avail_in > 0) {
      size_t filled = 0;
      for (;;) {
        Stream.next_out = Current.data() + filled;
        Stream.avail_out = uInt(Current.size() - filled);
        int result = inflate(&Stream, Z_NO_FLUSH);
        filled = Current.size() - Stream.avail_out;
        if (filled == Current.size()) break;
        if (result == Z_MEM_ERROR) throw EGameError("Zlib Error");
        // A damaged stream, or one that ends inside a row, can never complete it.
        if (result != Z_OK && result != Z_BUF_ERROR) Invalid();
        TChunk next = NextChunk();
        if (next.Type != IDAT) Invalid();
        Feed(next);
      }
      Unfilter(Current.data(), Previous.data(), RowLength, BytesPerPixel);
      uint8_t* target = Bitmap.Row(NextRow);
      std::memcpy(target, Current.data() + 1, RowLength);
      if (ColourType == 2) {
        for (size_t i = 0; i + 2 < RowLength; i += 3) std::swap(target[i], target[i + 2]);
      }
      std::swap(Current, Previous);
      ++NextRow;
    }
  }

  TGlintBitmap& Bitmap;
  const uint8_t* Data;
  size_t Size;
  size_t Pos = 0;
  z_stream Stream;
  int ColourType = 0;
  size_t BytesPerPixel = 1;
  size_t RowLength = 0;
  std::vector<uint8_t> Current, Previous;
  int NextRow = 0;
};

}  // namespace

bool TGlintPng::HasSignature(const uint8_t* data, size_t size) {
  return size >= 4 && std::memcmp(data, PngSignature, 4) == 0;
}

void TGlintPng::LoadFromMemory(TGlintBitmap& bitmap, const uint8_t* data, size_t size) {
  bitmap = TGlintBitmap{};
  if (size < sizeof PngSignature || std::memcmp(data, PngSignature, sizeof PngSignature) != 0) Invalid();
  TPngReader reader(bitmap, data, size);
  reader.Read();
}
