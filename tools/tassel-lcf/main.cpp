// tassel-lcf: dumps any data file (database, map tree, map, save) as JSON and builds it back.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "LcfJson.h"
#include "records/Catalog.h"

namespace {

// Prints the command summary and returns exit code 2, the status for bad arguments.
int Usage() {
  std::fprintf(stderr,
               "usage:\n"
               "  tassel-lcf dump FILE [--encoding CODEPAGE] [-o OUT.json]\n"
               "  tassel-lcf build FILE.json OUT\n"
               "  tassel-lcf check FILE... [--encoding CODEPAGE]   (dump and build, compare the bytes)\n"
               "Text is shown as UTF-8, converted from the game's code page: when not given, the\n"
               "page the player uses for the game in the file's folder (its Tassel.ini, else guessed\n"
               "from its Tassel.ldb), else guessed from the file; bytes that do not convert are kept\n"
               "as {\"$hex\": ...}.\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string command = argv[1];
  std::vector<std::string> files;
  TLcfDumpOptions options;
  std::string output;
  // Options may appear anywhere after the command; every other argument not starting with a dash
  // is a file, so for build the order of files matters (input, then output).
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    // A trailing --encoding or -o with no value falls through to the dash check below and prints
    // usage.
    if (arg == "--encoding" && i + 1 < argc) {
      options.Encoding = argv[++i];
    } else if (arg.rfind("--encoding=", 0) == 0) {
      // Skips the 11 characters of "--encoding=" to keep only the code page.
      options.Encoding = arg.substr(11);
    } else if (arg == "-o" && i + 1 < argc) {
      output = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else {
      files.push_back(arg);
    }
  }
  try {
    if (command == "dump" && files.size() == 1) {
      // Options are resolved per file, so a file inside a game folder gets that game's code page
      // unless --encoding was given.
      std::string text = FormatJson(DumpLcf(ReadWholeFile(files[0]), OptionsForFile(options, files[0])));
      if (output.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
      } else {
        WriteWholeFile(output, text);
      }
      return 0;
    }
    if (command == "build" && files.size() == 2) {
      std::string text = ReadWholeFile(files[0]);
      TJson document = TJson::parse(text);
      WriteWholeFile(files[1], BuildLcf(document));
      return 0;
    }
    if (command == "check" && !files.empty()) {
      int failures = 0, untyped = 0;
      for (const auto& file : files) {
        std::string bytes = ReadWholeFile(file);
        const TLcfDumpOptions fileOptions = OptionsForFile(options, file);
        // Each file is dumped twice: once inside the round trip and again below for the counts.
        bool same = RoundTripLcf(bytes, fileOptions);
        if (!same) {
          ++failures;
          std::fprintf(stderr, "%s: dump then build does not give back the same bytes\n", file.c_str());
        }
        TJson document = DumpLcf(bytes, fileOptions);
        TRawCount raw = CountRaw(document);
        // A dump whose data member is itself a $hex object is counted as kept whole as bytes.
        if (document["data"].contains("$hex")) ++untyped;
        if (raw.HexValues || raw.UnknownChunks)
          std::printf("%s: %s, %zu values kept as bytes, %zu unknown chunks\n", file.c_str(),
                      document["encoding"].get<std::string>().c_str(), raw.HexValues, raw.UnknownChunks);
      }
      std::printf("%zu files, %d differ, %d kept whole as bytes\n", files.size(), failures, untyped);
      // Exit status 1 when any file fails the round trip; exceptions also give 1.
      return failures ? 1 : 0;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tassel-lcf: %s\n", error.what());
    return 1;
  }
  // Reached for an unknown command or the wrong number of files for the command.
  return Usage();
}
