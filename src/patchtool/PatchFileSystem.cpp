#include "patchtool/PatchFileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace Quillpatch {

namespace {
// Retries a call that a signal interrupted before it did anything.
template <typename Call>
auto Retry(Call call) {
  for (;;) {
    auto result = call();
    if (!(result == -1 && errno == EINTR)) return result;
  }
}
}  // namespace

int TPatchFileSystem::Open(const std::string& path, int flags, mode_t mode) {
  return Retry([&] { return ::open(path.c_str(), flags | O_CLOEXEC, mode); });
}

int TPatchFileSystem::Fstat(int fd, struct stat* st) {
  return ::fstat(fd, st);
}

int TPatchFileSystem::Lstat(const std::string& path, struct stat* st) {
  return ::lstat(path.c_str(), st);
}

ssize_t TPatchFileSystem::Read(int fd, void* buffer, size_t count) {
  return Retry([&] { return ::read(fd, buffer, count); });
}

ssize_t TPatchFileSystem::Write(int fd, const void* buffer, size_t count) {
  return Retry([&] { return ::write(fd, buffer, count); });
}

ssize_t TPatchFileSystem::PWrite(int fd, const void* buffer, size_t count, off_t offset) {
  return Retry([&] { return ::pwrite(fd, buffer, count, offset); });
}

int TPatchFileSystem::Fsync(int fd) {
  return Retry([&] { return ::fsync(fd); });
}

int TPatchFileSystem::Fchmod(int fd, mode_t mode) {
  return ::fchmod(fd, mode);
}

// close() is not retried: on Linux the descriptor is gone even when it reports EINTR.
int TPatchFileSystem::Close(int fd) {
  return ::close(fd);
}

int TPatchFileSystem::MakeTemp(std::string& pattern) {
  return Retry([&] { return ::mkostemp(pattern.data(), O_CLOEXEC); });
}

int TPatchFileSystem::Link(const std::string& from, const std::string& to) {
  return ::link(from.c_str(), to.c_str());
}

int TPatchFileSystem::Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str());
}

int TPatchFileSystem::Unlink(const std::string& path) {
  return ::unlink(path.c_str());
}

TPatchFileSystem& PosixFileSystem() {
  static TPatchFileSystem fileSystem;
  return fileSystem;
}

}  // namespace Quillpatch
