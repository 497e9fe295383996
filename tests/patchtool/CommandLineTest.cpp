// Runs the quillpatch program itself, as a script would.

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include "patchtool/PatchTestSupport.h"

using namespace PatchTest;

// Declared here so that RunQuillpatch can copy the current environment for the child process.
extern char** environ;

namespace {

// ExitCode stays -1 when the program could not be started or did not end through a normal exit,
// for example when it was killed by a signal.
struct TRun {
  int ExitCode = -1;
  std::string Out;
  std::string Err;
};

std::string ReadText(const std::string& path) {
  TBytes bytes = ReadFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// Runs quillpatch with `args` in the scratch folder, without a display so that it never
// opens a window.
TRun RunQuillpatch(const TScratchDir& scratch, const std::vector<std::string>& args) {
  // The child's standard output and error go to files in the scratch folder, which are read back
  // after it ends and then removed so they do not remain there.
  const std::string out = scratch.Path("stdout.txt"), err = scratch.Path("stderr.txt");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child starts in the scratch folder, so a relative name such as "-game.exe" resolves there.
  posix_spawn_file_actions_addchdir_np(&actions, scratch.Root().c_str());
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string_view var(*e);
    // Every variable is passed on except the two display ones, so the program finds no display to
    // open a window on.
    if (!var.starts_with("DISPLAY=") && !var.starts_with("WAYLAND_DISPLAY=")) env.emplace_back(var);
  }
  // argv[0] is the program path; the const_casts only satisfy posix_spawn's char* arrays, and args
  // and env outlive the call.
  std::vector<char*> argv{const_cast<char*>(QUILLPATCH_EXE)}, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  TRun run;
  if (posix_spawn(&pid, QUILLPATCH_EXE, &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    // WEXITSTATUS is meaningful only when WIFEXITED holds, so a child ended by a signal leaves
    // ExitCode at -1.
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.Out = ReadText(out);
  run.Err = ReadText(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return run;
}

}  // namespace

TEST(QuillpatchCommandLine, PatchesBacksUpAndReportsEachOutcome) {
  TScratchDir scratch;
  // A leading '-' checks that "--" ends option parsing, so the name is taken as a file and not as
  // an option.
  const std::string exe = scratch.Path("-game.exe");  // a name that looks like an option
  const TBytes original = MakeImage(8192, {{4000, SignatureWith(0x22, 0x01)}});
  WriteFile(exe, original);

  TRun done = RunQuillpatch(scratch, {"--", "-game.exe"});
  EXPECT_EQ(done.ExitCode, 0) << done.Err;
  EXPECT_NE(done.Out.find("Done!"), std::string::npos) << done.Out;
  EXPECT_EQ(ReadFile(exe), Patched(original, 4000));
  EXPECT_EQ(ReadFile(exe + ".bak"), original);

  // The file was patched by the first run, so no signature is left: the run fails with exit code
  // 1, and the backup still holds the unpatched bytes.
  TRun again = RunQuillpatch(scratch, {exe});
  EXPECT_EQ(again.ExitCode, 1);
  EXPECT_NE(again.Err.find("Error!"), std::string::npos) << again.Err;
  EXPECT_NE(again.Err.find("signature was not found"), std::string::npos) << again.Err;
  EXPECT_NE(again.Out.find("kept the existing backup"), std::string::npos) << again.Out;
  EXPECT_EQ(ReadFile(exe + ".bak"), original);

  // A file that does not exist fails without leaving a backup behind.
  TRun missing = RunQuillpatch(scratch, {scratch.Path("nothing.exe")});
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_NE(missing.Err.find("Error!"), std::string::npos) << missing.Err;
  EXPECT_FALSE(std::filesystem::exists(scratch.Path("nothing.exe.bak")));
}

TEST(QuillpatchCommandLine, HelpAndWrongArguments) {
  TScratchDir scratch;
  TRun help = RunQuillpatch(scratch, {"--help"});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_NE(help.Out.find("quillpatch FILE"), std::string::npos) << help.Out;
  EXPECT_NE(help.Out.find("dialog"), std::string::npos) << help.Out;

  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--frobnicate"}, {"a.exe", "b.exe"}, {"--screenshot"}}) {
    TRun wrong = RunQuillpatch(scratch, args);
    // Exit code 2 marks a usage error, kept apart from code 1, which marks a failed patch.
    EXPECT_EQ(wrong.ExitCode, 2) << args[0];
    EXPECT_NE(wrong.Err.find("Usage:"), std::string::npos) << wrong.Err;
  }
  // Without a display (and without file) there is nothing to do; it says so and fails.
  TRun noDisplay = RunQuillpatch(scratch, {});
  // Only a nonzero code and some error text are required here, not a particular code or message.
  EXPECT_NE(noDisplay.ExitCode, 0);
  EXPECT_FALSE(noDisplay.Err.empty());
}
