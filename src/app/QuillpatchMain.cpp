// Quillpatch: the dialog when started without arguments, the command-line form with a file.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "patchtool/Quillpatch.h"
#ifdef QUILLPATCH_GUI
#include "patchtool/QuillpatchDialog.h"
#endif

namespace {

// Adjacent literals join at compile time, and the #ifdef lines decide which usage lines a build
// holds, so the help never offers a dialog that the build lacks.
constexpr const char* HelpText =
    "Usage:\n"
#ifdef QUILLPATCH_GUI
    "  quillpatch            open the dialog: choose the runtime executable with \"...\",\n"
    "                        then press \"Patch\"\n"
#else
    "  quillpatch            (the dialog is not part of this build)\n"
#endif
    "  quillpatch FILE       patch FILE from the command line (no display needed)\n"
    "  quillpatch --help     show this text\n"
    "\n"
    "Quillpatch lets a game's picture commands (show, move and erase picture) run while a\n"
    "message box is displayed. It first copies FILE to FILE.bak; an existing FILE.bak is\n"
    "kept, never overwritten. It then replaces one jump in FILE by six no-operation bytes;\n"
    "nothing else in the file changes. If writing fails, the original bytes are put back.\n"
    "\n"
    "The command-line form prints \"Done!\" and exits with 0, or prints \"Error!\" with the\n"
    "reason and exits with 1. Wrong arguments exit with 2.\n"
#ifdef QUILLPATCH_GUI
    "\n"
    "  quillpatch --screenshot PNG   open the dialog, save its picture to PNG and close it\n"
#endif
    ;

// Prints the problem and then the whole help to stderr; 2 is the exit status main passes on for
// wrong arguments.
int Usage(const char* problem) {
  std::fprintf(stderr, "quillpatch: %s\n\n%s", problem, HelpText);
  return 2;
}

int PatchFromCommandLine(const std::string& path) {
  // The backup comes first: when it fails, PatchFile never runs, so the file is left as it was.
  Quillpatch::TBackupResult backup = Quillpatch::MakeBackup(path);
  if (!backup.Ok()) {
    std::fprintf(stderr, "Error! %s; nothing was patched\n", backup.Message.c_str());
    return 1;
  }
  std::printf("quillpatch: %s\n", backup.Message.c_str());
  Quillpatch::TPatchResult result = Quillpatch::PatchFile(path);
  if (!result.Ok) {
    std::fprintf(stderr, "Error! %s\n", result.Error.c_str());
    return 1;
  }
  std::printf("Done!\n");
  return 0;
}

#ifdef QUILLPATCH_GUI
// argc and argv are passed by reference so gtk_init_check can update them; false from it means no
// display could be opened.
int RunDialog(int& argc, char**& argv, const char* screenshot) {
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "Error! Cannot open a display for the dialog; use \"quillpatch FILE\" instead.\n");
    return 1;
  }
  Quillpatch::TQuillpatchDialog dialog;
  if (screenshot) {
    std::string error;
    if (!Quillpatch::SaveWindowScreenshot(dialog.Window(), screenshot, error)) {
      std::fprintf(stderr, "Error! %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  dialog.Run();
  return 0;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  // args[i] is argv[1 + i]; the raw argv pointers are what screenshot and file keep.
  std::vector<std::string_view> args(argv + 1, argv + argc);
  const char* screenshot = nullptr;
  const char* file = nullptr;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // Help ends the parse at once; a bad argument earlier in the list has already returned 2.
    if (!optionsEnded && (arg == "--help" || arg == "-h")) {
      std::fputs(HelpText, stdout);
      return 0;
    }
    // After "--", every argument is taken as a file name, even one starting with '-'; a lone "-"
    // is a file name in any position.
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg == "--screenshot") {
      if (i + 1 >= args.size()) return Usage("--screenshot needs a file name");
      // The pre-increment skips the name: for "--screenshot a.png", i goes from 0 to 1 and argv[2]
      // is "a.png".
      screenshot = argv[1 + ++i];
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      // The temporary string lives until the full expression ends, so c_str stays valid while
      // Usage prints.
      return Usage(("unknown option " + std::string(arg)).c_str());
    } else if (file) {
      return Usage("give one file");
    } else {
      file = argv[1 + i];
    }
  }
  if (file && screenshot) return Usage("--screenshot opens the dialog; give no file with it");
  if (file) return PatchFromCommandLine(file);
#ifdef QUILLPATCH_GUI
  return RunDialog(argc, argv, screenshot);
#else
  if (screenshot) return Usage("this build has no dialog");
  return Usage("this build has no dialog; give the file to patch");
#endif
}
