/*
 * Picks the run mode from the command line: help and version print and exit, map snapshot and game
 * check run without any platform, and otherwise a headless or SDL platform is built, the shared
 * package is optionally checked and TGameMain runs. Exit status 2 marks bad arguments or
 * unreadable input files, and 1 a platform, package or audio-output failure; otherwise the status
 * of the mode or game that ran is returned.
 */
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlPlatform.h"
#include "shell/GameCheck.h"
#include "shell/GameMain.h"
#include "shell/MapSnapshot.h"

int main(int argc, char** argv) {
  TGameOptions options;
  try {
    options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const ECommandLineError& error) {
    std::cerr << "tassel: " << error.Message << "\nTry 'tassel --help' for more information.\n";
    return 2;
  }
  if (options.ShowHelp) {
    std::cout << CommandLineHelp();
    return 0;
  }
  if (options.ShowVersion) {
    std::cout << "tassel " TASSEL_VERSION "\n";
    return 0;
  }

  if (options.MapSnapshot) return RunMapSnapshot(options);
  if (options.Check) {
    try {
      // An ECommandLineError from resolving the folder or from the check itself becomes status 2.
      return RunGameCheck(ResolveGameFolder(options.GameFolder), std::cout, options.CodePage);
    } catch (const ECommandLineError& error) {
      std::cerr << "tassel: " << error.Message << "\n";
      return 2;
    }
  }

  std::unique_ptr<Platform::TPlatform> platform;
  // Kept because platform holds only the base type once the headless object is moved into it; it
  // stays valid as long as platform lives.
  Platform::THeadlessPlatform* audioCapture = nullptr;
  if (options.Headless) {
    auto headless = std::make_unique<Platform::THeadlessPlatform>();
    if (!options.AudioOut.empty()) {
      headless->CaptureAudio(true);
      audioCapture = headless.get();
    }
    if (!options.InputScript.empty()) {
      std::ifstream in(options.InputScript, std::ios::binary);
      if (!in) {
        std::cerr << "tassel: cannot read the input script " << options.InputScript << "\n";
        return 2;
      }
      std::stringstream text;
      text << in.rdbuf();
      try {
        // ParseInputScript reports bad script text as std::invalid_argument.
        headless->SetScript(Platform::ParseInputScript(text.str()));
      } catch (const std::invalid_argument& error) {
        std::cerr << "tassel: " << error.what() << "\n";
        return 2;
      }
    }
    platform = std::move(headless);
  } else {
    // A script and audio capture exist only headless, so these options are refused before SDL is
    // started.
    if (!options.InputScript.empty()) {
      std::cerr << "tassel: --input needs --headless\n";
      return 2;
    }
    if (!options.AudioOut.empty()) {
      std::cerr << "tassel: --audio-out needs --headless\n";
      return 2;
    }
    try {
      platform = Platform::CreateSdlPlatform("Tassel");
    } catch (const std::exception& error) {
      std::cerr << "tassel: " << error.what() << " (try --headless)\n";
      return 1;
    }
  }

  // Games that do not bring all their assets need the shared asset package. Without it
  // they play with stand-ins (the game says so once); strict, the program ends before
  // any window opens.
  if (options.StrictAssets && !options.NoPackageCheck) {
    try {
      if (!SharedPackageAvailable(ResolveGameFolder(options.GameFolder))) {
        std::cerr << "tassel: the shared asset package was not found: set RuntimePackagePath in the user "
                     "configuration file or TASSEL_PACKAGE_PATH, or start without --strict-assets\n";
        // The same failure also goes to the platform's message box, after the stderr line.
        platform->MessageBox("Storyloom", "RunTime Package not found. Install Zeduvir.exe",
                             Platform::MessageKind::Information);
        return 1;
      }
    } catch (const ECommandLineError& error) {
      std::cerr << "tassel: " << error.Message << "\n";
      return 2;
    }
  }

  try {
    // The inner scope destroys TGameMain before the captured audio is written out.
    int status;
    {
      TGameMain game(*platform, options);
      status = game.Run();
    }
    // A failed write replaces the game's status with 1; a full capture only warns and keeps the
    // game's status.
    if (audioCapture && !audioCapture->WriteAudioWave(options.AudioOut)) {
      std::cerr << "tassel: cannot write " << options.AudioOut << "\n";
      return 1;
    }
    if (audioCapture && audioCapture->AudioCaptureFull())
      std::cerr << "tassel: " << options.AudioOut
                << " holds only the run's first hours of sound, as much as a WAVE file can\n";
    return status;
  } catch (const ECommandLineError& error) {
    std::cerr << "tassel: " << error.Message << "\n";
    return 2;
  }
}
