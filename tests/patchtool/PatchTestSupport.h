#pragma once
// Shared by the patch tool's tests: a scratch folder, files made of bytes, and a file
// layer that fails the calls a test picks.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "patchtool/PatchFileSystem.h"
#include "patchtool/Quillpatch.h"

namespace PatchTest {

using TBytes = std::vector<std::uint8_t>;

// A fresh folder under the system's temporary folder, removed with everything in it.
class TScratchDir {
 public:
  TScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillpatch-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    Dir = pattern;
  }
  ~TScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(Dir, ignored);
  }
  TScratchDir(const TScratchDir&) = delete;
  TScratchDir& operator=(const TScratchDir&) = delete;
  std::string Path(const std::string& name) const { return (Dir / name).string(); }
  std::filesystem::path Root() const { return Dir; }
  // Names in the folder, to see that no temporary file is left behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Dir))
      names.push_back(entry.path().filename());
    return names;
  }

 private:
  std::filesystem::path Dir;
};

inline void WriteFile(const std::string& path, const TBytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline TBytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `size` filler bytes with the given byte strings written over them at their offsets.
struct TPlacement {
  size_t Offset;
  TBytes Bytes;
};
inline TBytes MakeImage(size_t size, const std::vector<TPlacement>& placements = {}) {
  TBytes image(size);
  for (size_t i = 0; i < size; ++i)
    image[i] = static_cast<std::uint8_t>(0x40 + i % 37);  // never 0x84 or 0xFF
  for (const TPlacement& p : placements)
    for (size_t i = 0; i < p.Bytes.size() && p.Offset + i < size; ++i) image[p.Offset + i] = p.Bytes[i];
  return image;
}

// The signature with displacement bytes 4 and 5 set to `low`, `high`.
inline TBytes SignatureWith(std::uint8_t low = 0, std::uint8_t high = 0) {
  TBytes s(Quillpatch::Signature.begin(), Quillpatch::Signature.end());
  s[4] = low;
  s[5] = high;
  return s;
}

// What the file should hold after the signature at `offset` is patched.
inline TBytes Patched(TBytes image, size_t offset) {
  for (size_t i = 0; i < 6; ++i) image[offset + 2 + i] = 0x90;
  return image;
}

enum class TFaultCall { None, OpenForWrite, Write, PWrite, Fsync, Close, MakeTemp, Link };

// Fails chosen calls. With ShortBytes set, the first failing write really writes that many
// bytes and reports just those, and later failing writes report the error, as a disk that
// fills up does.
class TFaultyFileSystem : public Quillpatch::TPatchFileSystem {
 public:
  TFaultCall Call = TFaultCall::None;
  int Error = EIO;
  int ShortBytes = -1;  // >= 0: the first failing write writes this many bytes and returns that count
  int Times = 1;        // how many calls in a row fail; -1 = all of them
  int Failures = 0;     // how many failed so far

  int Open(const std::string& path, int flags, mode_t mode) override {
    if ((flags & O_ACCMODE) != O_RDONLY && Fail(TFaultCall::OpenForWrite)) return -1;
    return TPatchFileSystem::Open(path, flags, mode);
  }
  ssize_t Write(int fd, const void* buffer, size_t count) override {
    if (Call == TFaultCall::Write && Due()) return Faulty(fd, buffer, count, -1);
    return TPatchFileSystem::Write(fd, buffer, count);
  }
  ssize_t PWrite(int fd, const void* buffer, size_t count, off_t offset) override {
    if (Call == TFaultCall::PWrite && Due()) return Faulty(fd, buffer, count, offset);
    return TPatchFileSystem::PWrite(fd, buffer, count, offset);
  }
  int Fsync(int fd) override { return Fail(TFaultCall::Fsync) ? -1 : TPatchFileSystem::Fsync(fd); }
  int Close(int fd) override {
    int result = TPatchFileSystem::Close(fd);  // the descriptor is gone either way
    return Fail(TFaultCall::Close) ? -1 : result;
  }
  int MakeTemp(std::string& pattern) override {
    return Fail(TFaultCall::MakeTemp) ? -1 : TPatchFileSystem::MakeTemp(pattern);
  }
  int Link(const std::string& from, const std::string& to) override {
    return Fail(TFaultCall::Link) ? -1 : TPatchFileSystem::Link(from, to);
  }

 private:
  bool Due() const { return Times < 0 || Failures < Times; }
  bool Fail(TFaultCall call) {
    if (Call != call || !Due()) return false;
    ++Failures;
    errno = Error;
    return true;
  }
  ssize_t Faulty(int fd, const void* buffer, size_t count, off_t offset) {
    const bool isShort = ShortBytes >= 0 && Failures == 0;
    ++Failures;
    size_t part = isShort ? std::min(count, static_cast<size_t>(ShortBytes)) : 0;
    if (part == 0) {
      errno = Error;
      return -1;
    }
    return offset < 0 ? TPatchFileSystem::Write(fd, buffer, part)
                      : TPatchFileSystem::PWrite(fd, buffer, part, offset);
  }
};

}  // namespace PatchTest
