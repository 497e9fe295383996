#pragma once
// The file calls of the patch tool, behind a small interface so that tests can make
// single calls fail (short writes, a full disk, a denied permission) and check that
// the tool reports the failure and leaves the file as it was.
//
// Every call has the shape of the POSIX call it stands for: -1 with errno set on failure.

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace Quillpatch {

class TPatchFileSystem {
 public:
  virtual ~TPatchFileSystem() = default;

  virtual int Open(const std::string& path, int flags, mode_t mode = 0);
  virtual int Fstat(int fd, struct stat* st);
  virtual int Lstat(const std::string& path, struct stat* st);
  virtual ssize_t Read(int fd, void* buffer, size_t count);
  virtual ssize_t Write(int fd, const void* buffer, size_t count);
  virtual ssize_t PWrite(int fd, const void* buffer, size_t count, off_t offset);
  virtual int Fsync(int fd);
  virtual int Fchmod(int fd, mode_t mode);
  virtual int Close(int fd);
  // Creates and opens a new file named after `pattern`, whose last six characters are
  // "XXXXXX" and get replaced (mkstemp).
  virtual int MakeTemp(std::string& pattern);
  virtual int Link(const std::string& from, const std::string& to);
  virtual int Rename(const std::string& from, const std::string& to);
  virtual int Unlink(const std::string& path);
};

// The real file system.
TPatchFileSystem& PosixFileSystem();

}  // namespace Quillpatch
