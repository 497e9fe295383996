#pragma once
// Quillpatch edits a runtime executable in place so that its event interpreter runs
// picture commands while a message box is open. It finds the conditional jump that
// makes the interpreter wait (by a byte signature) and overwrites it with no-operation
// bytes. The tool knows nothing else of the runtime: it is a byte-level editor of one file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "patchtool/PatchFileSystem.h"

namespace Quillpatch {

// test al,al / jnz rel32 with a displacement below 64 KiB / an instruction starting with FF.
inline constexpr std::array<std::uint8_t, 9> Signature{0x84, 0xC0, 0x0F, 0x85, 0x00, 0x00, 0x00, 0x00, 0xFF};
// A mask character below 33 means "must equal the signature byte"; 33 and above accept any byte.
// Signature bytes past the end of the mask must match.
inline constexpr char SignatureMask[] = "    ??   ";

// The jump (0F 85 and its four displacement bytes) becomes six no-operation bytes.
inline constexpr std::size_t PatchOffset = 2;
inline constexpr std::size_t PatchLength = 6;
inline constexpr std::uint8_t PatchByte = 0x90;

// Executables of the runtime are a few megabytes; anything far larger is not one, and
// is refused rather than read into memory.
inline constexpr std::uint64_t MaxImageSize = 256ull << 20;

// Whether `signature` matches `image` at `offset` under `mask` (see SignatureMask).
bool MatchesAt(std::span<const std::uint8_t> image, std::size_t offset,
               std::span<const std::uint8_t> signature, const char* mask);

// The first offset p with p <= size - 10 at which the signature matches. The bound leaves
// the last byte of the file out of every match, so a signature that begins within the
// last nine bytes is not found and a file shorter than ten bytes has no match.
std::optional<std::size_t> FindSignature(std::span<const std::uint8_t> image);

// The name of the backup copy of `path`.
std::string BackupPathFor(const std::string& path);

struct TLoadResult {
  bool Ok = false;
  std::string Error;
  std::vector<std::uint8_t> Image;
  mode_t Mode = 0;
};

// Reads the whole file. An empty file, a missing one or one that is not a regular file fails.
TLoadResult LoadImage(const std::string& path, TPatchFileSystem& fs = PosixFileSystem());

enum class TBackupOutcome { Made, KeptExisting, Failed };

struct TBackupResult {
  TBackupOutcome Outcome = TBackupOutcome::Failed;
  std::string Message;  // why it failed, or which backup is kept
  bool Ok() const { return Outcome != TBackupOutcome::Failed; }
};

// Copies `path` to BackupPathFor(path). An existing backup is never overwritten: it is the
// copy of the file as it was before the first patch. The copy is written under a temporary
// name and linked into place only when complete, so a failed copy leaves no backup behind.
TBackupResult MakeBackup(const std::string& path, TPatchFileSystem& fs = PosixFileSystem());

struct TPatchResult {
  bool Ok = false;
  std::string Error;       // why it failed
  std::size_t Offset = 0;  // where the signature was found (when Ok)
};

// Patches the first occurrence of the signature: the six bytes at Offset + 2 ... Offset + 7
// become 0x90, in one positioned write whose result, flush and close are checked. If any of
// them fails the original six bytes are written back, and the result says whether that worked.
TPatchResult PatchFile(const std::string& path, TPatchFileSystem& fs = PosixFileSystem());

}  // namespace Quillpatch
