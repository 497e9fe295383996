#pragma once
// The program's heart: creates the display and every long-lived object of the game
// in their fixed orders, runs the frame loop and frees everything in its fixed order.
// It owns every program-wide object (display, input, audio front end, asset lookup,
// random generator, data, state, message window, scenes) and hands each to those
// that use it: scenes through TSceneHost, the run-time state through TGameContext.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/AssetLookup.h"
#include "base/TextEncoding.h"
#include "graphics/GlintDraw.h"
#include "input/MultiInput.h"
#include "platform/Platform.h"
#include "scenes/GameScenes.h"
#include "scenes/GameWindows.h"
#include "shell/CommandLine.h"
#include "shell/UserSettings.h"
#include "state/GameContext.h"

class TLcfDataBase;
class TLcfMap;
class TLcfMapTree;
class TLcfgSystem;
class TEventInterpreter;
class TLcfFieldScene;
class TGameMapHost;
class TLcfgSaveData;
class TLcfTitleScene;
class TLcfSaveFileScene;
class TLcfGameOverScene;
class TLcfSystemGraphic;
class TAudioHarmony;
class TSystemAudioHarmony;
class TGameAssets;
class TMovieSoundHarmony;
class TLcfMessagePool;
class TLcfMessageWindow;
class TWindowData;
class TLcfBattleScene;
class TSettingsScreen;

// Raised to end a run cleanly (the frame limit of --frames was reached).
class EGameStop : public EGameError {
 public:
  EGameStop() : EGameError("") {}
};

class TGameMain : public TSceneHost {
 public:
  TGameMain(Platform::TPlatform& platform, const TGameOptions& options);
  ~TGameMain();
  TGameMain(const TGameMain&) = delete;
  TGameMain& operator=(const TGameMain&) = delete;

  // Runs the program until it closes; returns the exit status. Errors that reach the
  // application handler are shown in a message box captioned with the game title.
  int Run();

  // Settings fixed at start.
  std::string GameFolder;      // with a trailing '/'
  std::string GameFolderName;  // last component of GameFolder
  bool BattleTestMode = false;
  bool TestPlayMode = false;
  bool NormalPlayMode = true;
  bool ShowTitle = true;
  bool ProgramReadOnly = false;  // the game folder is not writable
  bool FullPackageFlag = false;
  std::string GameTitle;  // bytes as in the ini file
  // The code page of the game's text: --encoding, else Encoding in Tassel.ini, else
  // detected from the database.
  TextEncoding::TCodePageChoice CodePage;

  Platform::TPlatform& PlatformLayer() { return FPlatform; }
  TGlintDraw& Display() override { return *FDisplay; }
  TMultiInput& Input() override { return *FInput; }
  const TGameOptions& Options() const { return FOptions; }

  // Scene slots. The game owns the scenes it creates (FormShow's last step gives each
  // to AdoptScene; they are freed in the fixed order); SetScene lends a slot a scene
  // that lives elsewhere (tests). Either way the scene gets this host.
  void AdoptScene(int number, std::unique_ptr<IGameScene> scene);
  void SetScene(int number, IGameScene* scene);
  IGameScene* Scene(int number) const;

  // The run-time system state: the running scene and the frame counter live there.
  // Created with the save data when the form is shown.
  TLcfgSystem& System() override;
  // The save data: every run-time state object, the save slots and their files.
  TLcfgSaveData& SaveData() { return *FSaveData; }
  TGameRandom& Random() override { return FRandom; }
  // What the run-time state reaches beyond itself (data, services, the other state objects).
  TGameContext& Context() override { return FContext; }
  TWindowServices& WindowServices() override { return FWindowServices; }
  // The audio front end; nullptr when it could not be made or after the form closed.
  TAudioHarmony* Audio() { return FAudio.get(); }
  // Where the game's assets are looked up: its folder, the shared package, its code page.
  TAssetLookup& AssetLookup() { return FAssetLookup; }
  // The field scene answers it while it exists.
  void PartyScreenPosition(int& x, int& y) override;
  // A frame run inside a scene's own loop counts for screenshots and --frames.
  void NestedFrame() override;
  void RunNestedScene(int number) override;
  // Frames of the run: passes of the frame loop and frames of the scenes' own loops.
  int64_t RunFrames() const { return FPasses; }
  TLcfBattleScene& BattleScene() { return *FBattleScene; }
  bool IsKeyDown(int virtualKey) override { return FPlatform.IsKeyDown(virtualKey); }
  bool HasScene(int number) const override { return Scene(number) != nullptr; }
  std::function<void(int& x, int& y)> PartyPosition;
  // The window skin, fonts and small interface pictures of the running game, created
  // with the system state and reloaded by it when the skin changes.
  TLcfSystemGraphic& SystemGraphic() { return *FSystemGraphic; }
  // The game's map tree, the stored data of the current map and the database, loaded
  // when the game starts.
  TLcfMapTree& MapTree() { return *FMapTree; }
  TLcfMap& Map() { return *FMap; }
  TLcfDataBase& DataBase() { return *FDataBase; }
  // The game's pictures, music, sounds and movies, and what happens when one is missing.
  TGameAssets& Assets() { return *FAssets; }
  // The queued message lines and the message window, created after the save data.
  TLcfMessagePool& MessagePool() { return *FMessagePool; }
  TLcfMessageWindow* MessageWindow() override { return FMessageWindow.get(); }

  void GlintDrawMain();
  void StartGame();
  // The battle test: the battle scene's parameters, the test party with its levels and
  // equipment, 99 of every item usable in battle, the battle music.
  void SetUpBattleTest();
  // After a battle that returns to the field: defeat handling, the map's events once.
  void ReturnFromBattle(int result);
  // The title's first command: the state of a new game, the party on its start map and
  // the field fading in. Raises an error when the game has no start position.
  void NewGame();
  // The field scene, created with the scenes.
  TLcfFieldScene& Field() { return *FField; }
  // After a game was loaded (load screen, --load-save): the field takes over.
  void ResumeAfterLoad();
  // Called at the end of every pass of the frame loop (tests look in here).
  std::function<void()> OnPass;

  // The player's settings and the file they are kept in ("" for a headless run
  // without --config: the defaults, nothing saved).
  const TUserSettings& Settings() const { return FSettings; }
  const std::string& UserConfigFile() const { return FConfigFile; }
  // Puts settings into effect (volumes, scaling, fast-forward speed); with `save`, also
  // writes them to the user configuration file (false when that fails).
  bool ApplySettings(const TUserSettings& settings, bool save);
  // Saves the screen as a PNG in the pictures folder; returns its path ("" on failure).
  std::string SaveScreenshot();
  // The settings screen while it is open (F1), else nullptr.
  TSettingsScreen* SettingsScreen() const { return FSettingsScreen; }

 private:
  Platform::TPlatform& FPlatform;
  TGameOptions FOptions;
  std::unique_ptr<TGlintDraw> FDisplay;
  std::unique_ptr<TMultiInput> FInput;
  std::unique_ptr<TLcfMapTree> FMapTree;
  std::unique_ptr<TLcfMap> FMap;
  std::unique_ptr<TLcfDataBase> FDataBase;
  std::unique_ptr<TAudioHarmony> FAudio;
  TAssetLookup FAssetLookup;
  std::unique_ptr<TGameAssets> FAssets;
  std::unique_ptr<TMovieSoundHarmony> FMovieSound;  // movies' sound into the audio front end
  std::unique_ptr<TLcfSystemGraphic> FSystemGraphic;
  std::unique_ptr<TSystemAudioHarmony> FSystemAudio;  // the system state's requests to the audio front end
  std::unique_ptr<TLcfgSaveData> FSaveData;           // owns the system state and the other state objects
  std::unique_ptr<TWindowData> FWindowData;           // what windows show of the game
  std::unique_ptr<TLcfMessagePool> FMessagePool;
  std::unique_ptr<TLcfMessageWindow> FMessageWindow;
  std::unique_ptr<TPartyHost> FPartyHost;
  std::unique_ptr<TLcfBattleScene> FBattleScene;
  std::unique_ptr<TGameMapHost> FMapHost;  // chipsets and the panorama of the map state
  std::unique_ptr<TEventInterpreter> FInterpreter;
  std::unique_ptr<TLcfFieldScene> FField;
  TGameRandom FRandom;
  TGameContext FContext;
  TWindowServices FWindowServices;
  std::array<std::unique_ptr<IGameScene>, SceneCount> FOwnedScenes;
  std::array<IGameScene*, SceneCount> FScenes{};
  std::unique_ptr<TLcfSaveFileScene> FSaveScene;
  std::unique_ptr<TLcfTitleScene> FTitle;
  std::unique_ptr<TLcfGameOverScene> FGameOver;
  // Passes of the frame loop since the game (re)started: --frames, --screenshot and
  // --save-out count these, whatever frame count a loaded save brings.
  int64_t FPasses = 0;
  bool FFirstStart = true;
  size_t FNextSaveOut = 0;
  std::vector<TScreenshotRequest> FSaveOuts;
  bool FClosing = false;
  TUserSettings FSettings;
  std::string FConfigFile;
  bool FFastForward = false;
  bool FSettingsRequested = false;
  TSettingsScreen* FSettingsScreen = nullptr;
  size_t FNextShot = 0;
  std::vector<TScreenshotRequest> FShots;

  void FormCreate();
  void FormShow();
  void FormCloseQuery();
  void FormDestroy();
  void FreeAudio();
  // The shell's own keys (fast-forward, screenshot, settings) and the focus changes;
  // true when the event was taken (a key bound on the settings screen).
  bool HandleComfortEvent(const Platform::Event& event);
  // The settings screen over the paused game, until it closes; then saves what changed.
  void RunSettingsScreen();
  bool SaveUserConfig(bool withKeys);
  // What the desktop holds (4 without a screen).
  int LargestWindowScale() const;
  void EndOfPass();
  void WriteFinalScreenshots();
  void WriteSaveOuts(bool final);
  void ReportError(const std::string& message);
};

// Key bindings from section [Keys] of the user's configuration file (one line per
// logical button: "Decision = Z, Enter"); returns a message per entry it refused.
std::vector<std::string> LoadKeyBindings(TMultiInput& input, const std::string& configFile);

// The running program, for the shell's own frame loop and for tests. Only valid between
// the construction and destruction of TGameMain; code below the shell gets what it
// needs passed in instead.
TGameMain& Game();
bool GameExists();

// Where the game is: --game, else the current folder when it holds the database,
// else the bundled demo game. Throws ECommandLineError when none is usable.
std::string ResolveGameFolder(const std::string& requested);
// True when the game brings all its assets (FullPackageFlag in its Tassel.ini) or the
// shared asset package can be found.
bool SharedPackageAvailable(const std::string& gameFolder);
// A file in a folder whose name matches without regard to case ("" when absent).
std::string FindFileNoCase(const std::string& folder, const std::string& name);
// The path of a file the game cannot run without; raises an error naming it when the
// folder does not hold it in any letter case.
std::string RequireGameFile(const std::string& folder, const std::string& name);
// Makes `folder` the game folder that `lookup` searches and chooses the code page of
// the game's text: --encoding (0: none), else Encoding in its Tassel.ini, else
// detected from its database. File names from the game are then also tried in that page.
TextEncoding::TCodePageChoice UseGameFolder(TAssetLookup& lookup, const std::string& folder,
                                            int commandLineCodePage);
// Game text (bytes in the game's code page) shown as a window caption.
std::string CaptionText(const std::string& bytes, int codePage = TextEncoding::DefaultCodePage);
