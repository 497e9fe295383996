/*
 * Tests the tool's core on real files: the signature search, the masked byte comparison, patching
 * in place, the one-time backup, and what happens when file calls fail. Each test builds an image
 * with MakeImage in a fresh scratch folder, runs PatchFile or MakeBackup on it, and compares the
 * bytes on disk with Patched(original, offset) or with the original. Passing a TFaultyFileSystem
 * makes chosen calls fail, so the error paths can be checked to leave the file unchanged, leave no
 * stray backup or temporary file, and name the error. Table-driven cases report their Name on
 * failure.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "patchtool/PatchTestSupport.h"
#include "patchtool/Quillpatch.h"

using namespace PatchTest;
using Quillpatch::FindSignature;

namespace {

// Expected is the offset of the first match, or nullopt when the search must find none.
struct TSearchCase {
  const char* Name;
  TBytes Image;
  std::optional<size_t> Expected;
};

// Joins the parts in order into one byte string.
TBytes Concat(std::initializer_list<TBytes> parts) {
  TBytes all;
  for (const TBytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Takes its argument by value, so the caller's signature stays untouched.
TBytes WithByte(TBytes bytes, size_t index, std::uint8_t value) {
  bytes[index] = value;
  return bytes;
}

}  // namespace

TEST(QuillpatchSearch, FindsTheFirstMatchWithinTheBound) {
  const TBytes sig = SignatureWith();
  // A match at offset o needs o + 10 <= size, that is, the nine signature bytes plus at least one
  // byte after them: in a 64-byte image, offset 54 gives 64 and is found, while offset 55 gives 65
  // and is not. Bytes 4 and 5 of the signature are free; the MakeImage filler never holds 0x84 or
  // 0xFF, so no case matches by accident.
  const std::vector<TSearchCase> cases = {
      {"empty file", {}, std::nullopt},
      {"only the nine signature bytes", sig, std::nullopt},
      {"under ten bytes", TBytes(sig.begin(), sig.begin() + 8), std::nullopt},
      {"ten bytes, signature first", Concat({sig, {0x00}}), 0},
      {"signature at size - 10", MakeImage(64, {{54, sig}}), 54},
      {"signature in the last nine bytes", MakeImage(64, {{55, sig}}), std::nullopt},
      {"signature starting four bytes before the end", MakeImage(64, {{60, sig}}), std::nullopt},
      {"displacement bytes 4 and 5 are free", MakeImage(64, {{20, SignatureWith(0x34, 0x12)}}), 20},
      {"displacement bytes 4 and 5 at 0xFF", MakeImage(64, {{20, SignatureWith(0xFF, 0xFF)}}), 20},
      {"displacement byte 6 must be zero", MakeImage(64, {{20, WithByte(sig, 6, 0x01)}}), std::nullopt},
      {"displacement byte 7 must be zero", MakeImage(64, {{20, WithByte(sig, 7, 0x80)}}), std::nullopt},
      {"test al,al must be there", MakeImage(64, {{20, WithByte(sig, 1, 0xC1)}}), std::nullopt},
      {"jnz must be near", MakeImage(64, {{20, WithByte(sig, 3, 0x84)}}), std::nullopt},
      {"FF must follow", MakeImage(64, {{20, WithByte(sig, 8, 0xFE)}}), std::nullopt},
      {"two matches: the first wins", MakeImage(100, {{70, sig}, {10, SignatureWith(1, 2)}}), 10},
      {"a false start just before", MakeImage(64, {{19, {0x84}}, {20, sig}}), 20},
  };
  for (const TSearchCase& c : cases) {
    EXPECT_EQ(FindSignature(c.Image), c.Expected) << c.Name;
  }
}

TEST(QuillpatchSearch, MaskAcceptsAnyByteOnlyWhereItSaysSo) {
  const TBytes sig = {1, 2, 3, 4};
  const TBytes image = {1, 9, 3, 4};
  // A '?' at mask position 1 lets 9 stand for 2; spaces require an exact match.
  EXPECT_TRUE(Quillpatch::MatchesAt(image, 0, sig, " ?  "));
  // '!' is character 33, so it counts as a wildcard too; the mask's length of 2 still covers byte
  // 1.
  EXPECT_TRUE(Quillpatch::MatchesAt(image, 0, sig, " !"));     // any character from 33 up
  EXPECT_FALSE(Quillpatch::MatchesAt(image, 0, sig, "  ? "));  // byte 1 must match here
  EXPECT_FALSE(Quillpatch::MatchesAt(image, 0, sig, " "));     // bytes past the mask must match
  // At offset 1 only three bytes remain for a four-byte signature, so even an all-wildcard mask
  // fails.
  EXPECT_FALSE(Quillpatch::MatchesAt(image, 1, sig, "????"));  // not enough bytes left
}

// Each test gets a fresh folder; Exe is declared after Scratch, so it is initialised from an
// already created folder.
class QuillpatchFile : public ::testing::Test {
 protected:
  TScratchDir Scratch;
  std::string Exe = Scratch.Path("Tassel.EXE");
};

// Patched overwrites bytes offset+2 through offset+7 with 0x90, which breaks the match at 1000.
// The next run therefore finds the signature at 3000, and a third finds nothing.
TEST_F(QuillpatchFile, PatchesOneOccurrencePerRunThenReportsError) {
  const TBytes original = MakeImage(4096, {{1000, SignatureWith(0x10, 0x02)}, {3000, SignatureWith()}});
  WriteFile(Exe, original);

  Quillpatch::TPatchResult first = Quillpatch::PatchFile(Exe);
  ASSERT_TRUE(first.Ok) << first.Error;
  EXPECT_EQ(first.Offset, 1000u);
  const TBytes once = ReadFile(Exe);
  EXPECT_EQ(once, Patched(original, 1000));  // exactly the six bytes of the jump changed

  Quillpatch::TPatchResult second = Quillpatch::PatchFile(Exe);
  ASSERT_TRUE(second.Ok) << second.Error;
  EXPECT_EQ(second.Offset, 3000u);
  EXPECT_EQ(ReadFile(Exe), Patched(once, 3000));

  Quillpatch::TPatchResult third = Quillpatch::PatchFile(Exe);
  EXPECT_FALSE(third.Ok);
  EXPECT_NE(third.Error.find("signature was not found"), std::string::npos) << third.Error;
  // The failed third run leaves the file exactly as the second run wrote it.
  EXPECT_EQ(ReadFile(Exe), Patched(once, 3000));
}

TEST_F(QuillpatchFile, FilesThatCannotBePatchedStayAsTheyAre) {
  struct TCase {
    const char* Name;
    TBytes Bytes;
    mode_t Mode;
    const char* Reason;
  };
  // The nine-byte signature alone counts as "not found", not as "is empty", because the search
  // needs ten bytes.
  const std::vector<TCase> cases = {
      {"empty", {}, 0644, "is empty"},
      {"under ten bytes", TBytes(Quillpatch::Signature.begin(), Quillpatch::Signature.end()), 0644,
       "not found"},
      {"no signature", MakeImage(2048), 0644, "not found"},
      {"read-only", MakeImage(2048, {{100, SignatureWith()}}), 0444, "read-only"},
  };
  for (const TCase& c : cases) {
    WriteFile(Exe, c.Bytes);
    ASSERT_EQ(chmod(Exe.c_str(), c.Mode), 0);
    Quillpatch::TPatchResult result = Quillpatch::PatchFile(Exe);
    EXPECT_FALSE(result.Ok) << c.Name;
    EXPECT_NE(result.Error.find(c.Reason), std::string::npos) << c.Name << ": " << result.Error;
    EXPECT_EQ(ReadFile(Exe), c.Bytes) << c.Name;
    // Restores write permission so that WriteFile can replace the file in the next case.
    chmod(Exe.c_str(), 0644);
  }
  // A missing path and a directory must both fail with some message.
  for (const std::string& path : {Scratch.Path("missing.exe"), Scratch.Root().string()}) {
    Quillpatch::TPatchResult result = Quillpatch::PatchFile(path);
    EXPECT_FALSE(result.Ok) << path;
    EXPECT_FALSE(result.Error.empty());
  }
}

TEST_F(QuillpatchFile, BackupIsMadeOnceAndNeverOverwritten) {
  const TBytes original = MakeImage(300000, {{250000, SignatureWith()}, {260000, SignatureWith()}});
  WriteFile(Exe, original);
  ASSERT_EQ(chmod(Exe.c_str(), 0750), 0);
  const std::string backup = Scratch.Path("Tassel.EXE.bak");

  Quillpatch::TBackupResult made = Quillpatch::MakeBackup(Exe);
  ASSERT_EQ(made.Outcome, Quillpatch::TBackupOutcome::Made) << made.Message;
  EXPECT_EQ(ReadFile(backup), original);
  struct stat st {};
  ASSERT_EQ(stat(backup.c_str(), &st), 0);
  // The backup copies the permission bits of the source, here 0750.
  EXPECT_EQ(st.st_mode & 0777, 0750u);

  // Choosing the patched file again keeps the pristine copy.
  ASSERT_TRUE(Quillpatch::PatchFile(Exe).Ok);
  Quillpatch::TBackupResult again = Quillpatch::MakeBackup(Exe);
  EXPECT_EQ(again.Outcome, Quillpatch::TBackupOutcome::KeptExisting);
  EXPECT_EQ(ReadFile(backup), original);
  // Only the file and its backup remain, so the copy left no temporary file behind.
  EXPECT_EQ(Scratch.Names().size(), 2u);  // the file and its backup, no temporary left

  // Anything already under the backup's name is left alone, even a dangling link.
  const std::string other = Scratch.Path("Other.exe");
  WriteFile(other, original);
  // exists() follows the dangling link and reports false, while is_symlink shows that the link
  // itself was left in place rather than replaced.
  ASSERT_EQ(symlink("nowhere", (other + ".bak").c_str()), 0);
  EXPECT_EQ(Quillpatch::MakeBackup(other).Outcome, Quillpatch::TBackupOutcome::KeptExisting);
  EXPECT_FALSE(std::filesystem::exists(other + ".bak"));
  EXPECT_TRUE(std::filesystem::is_symlink(other + ".bak"));

  // A missing source gives Failed, not KeptExisting.
  EXPECT_EQ(Quillpatch::MakeBackup(Scratch.Path("missing.exe")).Outcome, Quillpatch::TBackupOutcome::Failed);
}

TEST_F(QuillpatchFile, PathsLongerThan260BytesWork) {
  std::filesystem::path dir = Scratch.Root();
  // Four directory names of 120 characters each push the full path past 500 bytes.
  for (int i = 0; i < 4; ++i) dir /= std::string(120, static_cast<char>('a' + i));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "Tassel.EXE").string();
  ASSERT_GT(path.size(), 500u);
  const TBytes original = MakeImage(512, {{40, SignatureWith()}});
  WriteFile(path, original);
  ASSERT_TRUE(Quillpatch::MakeBackup(path).Ok());
  Quillpatch::TPatchResult result = Quillpatch::PatchFile(path);
  ASSERT_TRUE(result.Ok) << result.Error;
  EXPECT_EQ(ReadFile(path), Patched(original, 40));
  EXPECT_EQ(ReadFile(path + ".bak"), original);
}

// ------------------------------------------------------------------ failure injection

TEST_F(QuillpatchFile, FailedPatchWritesLeaveTheFileIntact) {
  struct TCase {
    const char* Name;
    TFaultCall Call;
    int Error;
    int ShortBytes;
    const char* Reason;
  };
  // In "short write", the first PWrite writes 3 bytes and reports 3. Because Times is 1, the later
  // write that puts the bytes back succeeds, which is why the file still reads back as original.
  const std::vector<TCase> cases = {
      {"short write", TFaultCall::PWrite, ENOSPC, 3, "only 3 of 6 bytes"},
      {"no space", TFaultCall::PWrite, ENOSPC, -1, "No space left"},
      {"no permission", TFaultCall::OpenForWrite, EACCES, -1, "Permission denied"},
      {"flush fails", TFaultCall::Fsync, EIO, -1, "cannot flush"},
      {"close fails", TFaultCall::Close, EIO, -1, "cannot close"},
  };
  const TBytes original = MakeImage(1024, {{500, SignatureWith(7, 7)}});
  for (const TCase& c : cases) {
    WriteFile(Exe, original);
    TFaultyFileSystem fs;
    fs.Call = c.Call;
    fs.Error = c.Error;
    fs.ShortBytes = c.ShortBytes;
    // With Times 2, both closes fail, the read's and the write's.
    if (c.Call == TFaultCall::Close) fs.Times = 2;  // the read's close is not checked; the write's is
    Quillpatch::TPatchResult result = Quillpatch::PatchFile(Exe, fs);
    EXPECT_FALSE(result.Ok) << c.Name;
    // Shows that the injected fault was actually reached, and that the error did not come from
    // somewhere else.
    EXPECT_GT(fs.Failures, 0) << c.Name;
    EXPECT_NE(result.Error.find(c.Reason), std::string::npos) << c.Name << ": " << result.Error;
    EXPECT_EQ(ReadFile(Exe), original) << c.Name;
  }
}

TEST_F(QuillpatchFile, AWriteThatKeepsFailingIsReportedWithTheBackup) {
  const TBytes original = MakeImage(1024, {{500, SignatureWith()}});
  WriteFile(Exe, original);
  TFaultyFileSystem fs;
  fs.Call = TFaultCall::PWrite;
  fs.Error = EIO;
  // The first PWrite writes 1 byte and returns 1; with Times -1, every later PWrite fails with
  // EIO, including the restore.
  fs.ShortBytes = 1;  // the patch manages one byte, then every write fails
  fs.Times = -1;
  Quillpatch::TPatchResult result = Quillpatch::PatchFile(Exe, fs);
  EXPECT_FALSE(result.Ok);
  EXPECT_EQ(fs.Failures, 2);  // the patch and the attempt to put the bytes back
  EXPECT_NE(result.Error.find("may be damaged"), std::string::npos) << result.Error;
  EXPECT_NE(result.Error.find("Tassel.EXE.bak"), std::string::npos) << result.Error;
}

TEST_F(QuillpatchFile, FailedBackupLeavesNoBackupBehind) {
  struct TCase {
    const char* Name;
    TFaultCall Call;
    int Error;
    int ShortBytes;
    int Times;
  };
  // "short write, then no space" writes 1000 of the 200000 bytes and then fails every later Write
  // with ENOSPC; MakeTemp and Link failures stop the copy before or after the data is written.
  const std::vector<TCase> cases = {
      {"no space", TFaultCall::Write, ENOSPC, -1, 1},
      {"short write, then no space", TFaultCall::Write, ENOSPC, 1000, -1},
      {"no permission in the folder", TFaultCall::MakeTemp, EACCES, -1, 1},
      {"flush fails", TFaultCall::Fsync, EIO, -1, 1},
      {"link fails", TFaultCall::Link, EIO, -1, 1},
  };
  const TBytes original = MakeImage(200000, {{500, SignatureWith()}});
  // Written once outside the loop, so every case must leave it intact for the next one.
  WriteFile(Exe, original);
  for (const TCase& c : cases) {
    TFaultyFileSystem fs;
    fs.Call = c.Call;
    fs.Error = c.Error;
    fs.ShortBytes = c.ShortBytes;
    fs.Times = c.Times;
    Quillpatch::TBackupResult result = Quillpatch::MakeBackup(Exe, fs);
    EXPECT_EQ(result.Outcome, Quillpatch::TBackupOutcome::Failed) << c.Name;
    EXPECT_NE(result.Message.find(std::strerror(c.Error)), std::string::npos)
        << c.Name << ": " << result.Message;
    // Neither a temporary file nor a .bak may remain after any of the failures.
    EXPECT_EQ(Scratch.Names(), std::vector<std::string>{"Tassel.EXE"}) << c.Name;
    EXPECT_EQ(ReadFile(Exe), original) << c.Name;
  }
}

// With Link failing with EPERM, MakeBackup still reports Made, and only the file and its backup
// remain.
TEST_F(QuillpatchFile, BackupWithoutHardLinksFallsBackToRename) {
  const TBytes original = MakeImage(5000, {{500, SignatureWith()}});
  WriteFile(Exe, original);
  TFaultyFileSystem fs;
  fs.Call = TFaultCall::Link;
  fs.Error = EPERM;
  Quillpatch::TBackupResult result = Quillpatch::MakeBackup(Exe, fs);
  EXPECT_EQ(result.Outcome, Quillpatch::TBackupOutcome::Made) << result.Message;
  EXPECT_EQ(ReadFile(Exe + ".bak"), original);
  EXPECT_EQ(Scratch.Names().size(), 2u);
}
