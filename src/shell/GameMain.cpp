#include "shell/GameMain.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <new>

#include "audio/AudioHarmony.h"
#include "base/AssetLookup.h"
#include "base/Errors.h"
#include "base/FileErrors.h"
#include "base/GameRandom.h"
#include "base/IniFile.h"
#include "base/TextHelpers.h"
#include "base/UserConfig.h"
#include "database/LD_DataBase.h"
#include "database/LD_Map.h"
#include "database/LD_MapTree.h"
#include "graphics/BoardPng.h"
#include "interpreter/LGD_Scripter.h"
#include "platform/WindowScaling.h"
#include "resources/GR_Assets.h"
#include "resources/GR_System.h"
#include "scenes/LS_Battle.h"
#include "scenes/LS_Debug.h"
#include "scenes/LS_Field.h"
#include "scenes/LS_GameOver.h"
#include "scenes/LS_Menu.h"
#include "scenes/LS_Name.h"
#include "scenes/LS_SaveFile.h"
#include "scenes/LS_Shop.h"
#include "scenes/LS_Title.h"
#include "scenes/MessageWindow.h"
#include "shell/FieldWiring.h"
#include "shell/MovieSound.h"
#include "shell/SettingsScreen.h"
#include "shell/SystemWiring.h"
#include "shell/WindowWiring.h"
#include "state/LGD_Party.h"
#include "state/LGD_System.h"
#include "state/SaveData.h"

namespace fs = std::filesystem;

namespace {
TGameMain* RunningGame = nullptr;
}  // namespace

std::vector<std::string> LoadKeyBindings(TMultiInput& input, const std::string& configFile) {
  const TIniFile ini(configFile);
  std::vector<std::pair<std::string, std::string>> entries;
  for (int row = 0; row < TMultiInput::KeyRows; ++row) {
    const std::string name = InputRowName(row);
    if (!name.empty() && ini.HasKey("Keys", name))
      entries.emplace_back(name, ini.ReadString("Keys", name, ""));
  }
  return ApplyKeyBindings(input, entries);
}

TGameMain& Game() {
  return *RunningGame;
}
bool GameExists() {
  return RunningGame != nullptr;
}

std::string FindFileNoCase(const std::string& folder, const std::string& name) {
  std::error_code ec;
  const fs::path exact = fs::path(folder) / name;
  if (fs::is_regular_file(exact, ec)) return exact.string();
  const std::string wanted = FoldAsciiCase(name);
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (FoldAsciiCase(entry.path().filename().string()) == wanted && entry.is_regular_file(ec))
      return entry.path().string();
  }
  return "";
}

std::string RequireGameFile(const std::string& folder, const std::string& name) {
  const std::string path = FindFileNoCase(folder, name);
  if (path.empty()) throw EGameError("No " + name + " in " + folder);
  return path;
}

std::string CaptionText(const std::string& bytes, int codePage) {
  if (IsValidUtf8(bytes)) return bytes;
  return TextEncoding::ToUtf8(codePage, bytes);
}

TextEncoding::TCodePageChoice UseGameFolder(TAssetLookup& lookup, const std::string& folder,
                                            int commandLineCodePage) {
  lookup.SetProgramFolder(folder);  // asset lookup searches here first
  const TextEncoding::TCodePageChoice choice = TextEncoding::ChooseGameCodePage(commandLineCodePage, folder);
  // Asset names are tried in the game's code page and in UTF-8 (archives unpacked on Linux).
  lookup.SetNameConverter([codePage = choice.CodePage](const std::string& bytes, std::string& utf8) {
    utf8 = TextEncoding::ToUtf8(codePage, bytes);
    return utf8.find("\xEF\xBF\xBD") == std::string::npos;  // no undecodable characters
  });
  return choice;
}

bool SharedPackageAvailable(const std::string& gameFolder) {
  const TIniFile ini(FindFileNoCase(gameFolder, "Tassel.ini"));
  if (ini.ReadInteger("Tassel", "FullPackageFlag", 0) != 0) return true;
  const TAssetLookup lookup(gameFolder);  // a Pakset folder next to the game counts
  return !lookup.PackageFolder().empty();
}

std::string ResolveGameFolder(const std::string& requested) {
  std::error_code ec;
  fs::path folder;
  if (!requested.empty()) {
    folder = requested;
    if (!fs::is_directory(folder, ec)) throw ECommandLineError{"game folder not found: " + requested};
  } else if (!FindFileNoCase(fs::current_path(ec).string(), "Tassel.ldb").empty()) {
    folder = fs::current_path(ec);
  } else {
    folder = fs::path(TASSEL_DEFAULT_DATA_DIR) / "demo";
    if (!fs::is_directory(folder, ec))
      throw ECommandLineError{
          "no game here: give a game folder with --game DIR (the demo game is not built)"};
  }
  std::string path = fs::absolute(folder, ec).lexically_normal().string();
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

TGameMain::TGameMain(Platform::TPlatform& platform, const TGameOptions& options)
    : FPlatform(platform), FOptions(options) {
  RunningGame = this;
  // Requests at the end of the run go last.
  const auto byFrame = [](const TScreenshotRequest& a, const TScreenshotRequest& b) {
    const auto key = [](int64_t f) { return f < 0 ? INT64_MAX : f; };
    return key(a.Frame) < key(b.Frame);
  };
  FShots = options.Screenshots;
  std::stable_sort(FShots.begin(), FShots.end(), byFrame);
  FSaveOuts = options.SaveOuts;
  std::stable_sort(FSaveOuts.begin(), FSaveOuts.end(), byFrame);
}

TLcfgSystem& TGameMain::System() {
  return FSaveData->System;
}

TGameMain::~TGameMain() {
  FormDestroy();
  RunningGame = nullptr;
}

void TGameMain::AdoptScene(int number, std::unique_ptr<IGameScene> scene) {
  if (number < 0 || number >= SceneCount) return;
  SetScene(number, scene.get());
  FOwnedScenes[number] = std::move(scene);
}

void TGameMain::SetScene(int number, IGameScene* scene) {
  if (number < 0 || number >= SceneCount) return;
  FScenes[number] = scene;
  if (scene) scene->SetHost(this);
}

void TGameMain::PartyScreenPosition(int& x, int& y) {
  if (PartyPosition) PartyPosition(x, y);
}

IGameScene* TGameMain::Scene(int number) const {
  return number >= 0 && number < SceneCount ? FScenes[number] : nullptr;
}

void TGameMain::FormCreate() {
  FDisplay = std::make_unique<TGlintDraw>(FPlatform);
  FDisplay->OnMain = [this] { GlintDrawMain(); };
  FDisplay->SetFrameRate(60);
  FDisplay->SetMaxLag(20);
  FDisplay->SetScreenZoom(true);

  BattleTestMode = FOptions.BattleTestMode;
  TestPlayMode = FOptions.TestPlayMode;
  NormalPlayMode = !TestPlayMode;
  ShowTitle = FOptions.ShowTitle;
  FDisplay->SetScreenMode(FOptions.Window ? TScreenMode::smWindow : TScreenMode::smFullScreen);

  // The player's settings. A headless run reads them only from a file it is given, so
  // that it repeats the same on every machine.
  FConfigFile = !FOptions.ConfigFile.empty() ? FOptions.ConfigFile
                : FOptions.Headless          ? ""
                                             : TUserConfig::DefaultFileName();
  if (!FConfigFile.empty()) {
    std::vector<std::string> problems;
    FSettings = TUserSettings::Read(TUserConfig(FConfigFile), &problems);
    for (const std::string& problem : problems)
      std::cerr << "tassel: " << FConfigFile << ": " << problem << " (ignored)\n";
    if (FOptions.Headless) FSettings.FastForwardKeys = TUserSettings().FastForwardKeys;
  }
  if (auto* scaling = dynamic_cast<Platform::IWindowScaling*>(&FPlatform))
    scaling->SetScaling(FSettings.WindowScale, FSettings.SmoothScaling);

  ProgramReadOnly = !IsWritableFolder(GameFolder);
  FDisplay->Initialize();

  std::string withoutSlash = GameFolder;
  while (withoutSlash.size() > 1 && withoutSlash.back() == '/') withoutSlash.pop_back();
  GameFolderName = fs::path(withoutSlash).filename().string();

  FPlatform.SetCaption(CaptionText(GameTitle, CodePage.CodePage));

  // What stands in for assets the game lacks, and whether that is allowed at all.
  FAssets = std::make_unique<TGameAssets>(FAssetLookup, std::cerr);
  FAssets->Strict = FOptions.StrictAssets;
  FAssets->ShowMissing = FOptions.ShowMissing;
  FAssets->PackageMissing = !SharedPackageAvailable(GameFolder);
  FAssets->CodePage = CodePage.CodePage;
  // The title stand-in shows the game's title, or else the folder's name.
  FAssets->StandInSource.GameTitle =
      TIniFile(FindFileNoCase(GameFolder, "Tassel.ini")).ReadString("Tassel", "GameTitle", GameFolderName);
  FAssets->StandInSource.CodePage = CodePage.CodePage;
}

void TGameMain::FormShow() {
  // Creation order of the long-lived objects; it matters for the loads.
  // 1. audio front end and its MIDI player (without a sound device the game runs silently)
  TAudioSettings audio;
  audio.SoundFont = TUserConfig(FConfigFile.empty() ? TUserConfig::DefaultFileName() : FConfigFile)
                        .ReadString("Audio", "SoundFont", "");
  // A headless run that keeps no sound runs the sequencer without a synthesiser: the
  // same timing, no soundfont to load.
  audio.SilentMidi = FOptions.Headless && FOptions.AudioOut.empty();
  try {
    FAudio = std::make_unique<TAudioHarmony>(&FPlatform, audio);
    FAudio->OpenMidi();
    FAudio->SetUserVolumes(FSettings.MusicVolume, FSettings.SoundVolume);
  } catch (const std::exception&) {
    FAudio.reset();  // no sound at all, as without a device
  }
  FMovieSound = std::make_unique<TMovieSoundHarmony>(FAudio.get());
  FDisplay->MovieSound = FMovieSound.get();
  // 2. the random generator
  FRandom.Seed(
      FOptions.Seed
          ? *FOptions.Seed
          : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() & 0xFFFFFFFFu));
  // 3. input: sampled on every round of the display's wait, and every device event
  //    counted as a press, so that no press between two frames is lost.
  FInput = std::make_unique<TMultiInput>(FPlatform);
  // Headless runs keep the default keys, so that an input script means the same on
  // every machine.
  if (!FOptions.Headless) {
    for (const std::string& problem : LoadKeyBindings(*FInput, FConfigFile))
      std::cerr << "tassel: " << FConfigFile << ", [Keys]: " << problem << " (ignored)\n";
  }
  FDisplay->OnEvent = [this](const Platform::Event& event) {
    if (!HandleComfortEvent(event)) FInput->HandleEvent(event);
  };
  FDisplay->OnWaitTick = [this] { FInput->SampleIfDue(FPlatform.Milliseconds()); };
  // 4. map tree and map, then the map tree file
  FMapTree = std::make_unique<TLcfMapTree>();
  FMap = std::make_unique<TLcfMap>();
  ReadNamingFile("Tassel.lmt", [&] { FMapTree->LoadFromFile(RequireGameFile(GameFolder, "Tassel.lmt")); });
  // 5. database and the database file
  FDataBase = std::make_unique<TLcfDataBase>();
  ReadNamingFile("Tassel.ldb", [&] { FDataBase->LoadFromFile(RequireGameFile(GameFolder, "Tassel.ldb")); });
  // 6. save data, reset to a new game. The system state owns the system graphic in
  //    spirit: they are made together, it reloads the graphic whenever the skin
  //    changes, and they go together.
  FSystemGraphic = std::make_unique<TLcfSystemGraphic>();
  FSystemGraphic->SetCodePage(CodePage.CodePage);
  FSystemAudio = std::make_unique<TSystemAudioHarmony>(FAudio.get(), *FAssets);
  FContext.DataBase = FDataBase.get();
  FContext.MapTree = FMapTree.get();
  FContext.StoredMap = FMap.get();
  FContext.GameFolder = GameFolder;
  FContext.Random = &FRandom;
  FContext.Audio = FSystemAudio.get();
  FContext.Assets = FAssets.get();
  FAssets->StandInSource.DataBase = FDataBase.get();
  FContext.Input = FInput.get();
  FContext.SystemGraphic = FSystemGraphic.get();
  FContext.TestPlay = TestPlayMode;
  FPartyHost = std::make_unique<TShellPartyHost>(*FAssets);
  FContext.PartyHost = FPartyHost.get();
  //    the save data: the system state, the party sprite and the vehicles, the actors,
  //    the party, the teleport list, the map state, the map interpreter and the common
  //    events
  FSaveData = std::make_unique<TLcfgSaveData>(FContext);
  FSaveData->SaveFolder = SaveFolderFor(GameFolder, !ProgramReadOnly);
  if (FOptions.Headless) {
    // A headless run stamps its saves with its virtual clock, from 1 January 2000, so
    // that it repeats byte for byte.
    FSaveData->Clock = [this] {
      return 36526.0 + static_cast<double>(FPlatform.Milliseconds()) / 86400000.0;
    };
  }
  ConnectSystemState(FSaveData->System, *FSystemGraphic, *FAssets);
  //    the map host (chipsets and panorama of the map state) and the interpreter. The
  //    loaders come before the reset: the vehicles take their sheets there, and a sheet
  //    asked for without a loader would stay blank in the cache.
  FMapHost = std::make_unique<TGameMapHost>(
      *FDataBase, [this](TGlintSheet& sheet, const char* folder, const std::string& name, bool fills) {
        FAssets->LoadPicture(sheet, folder, name, fills ? TStandIn::Placeholder : TStandIn::Nothing);
      });
  FSaveData->Map.Host = FMapHost.get();
  FMapHost->ConnectLoaders(FSaveData->Map);
  FMapHost->ConnectScreen(FSaveData->Screen);
  FSaveData->ResetAll();
  FInterpreter = std::make_unique<TEventInterpreter>(FContext);
  FContext.Scripts = FInterpreter.get();
  // 7. message pool and message window; windows reach the game through their services
  FWindowData = std::make_unique<TGameWindowData>(FContext);
  ConnectWindowServices(FWindowServices, *this, FWindowData.get());
  FMessagePool = std::make_unique<TLcfMessagePool>();
  FMessageWindow = std::make_unique<TLcfMessageWindow>(FWindowServices);
  FContext.MessagePool = FMessagePool.get();
  FContext.MessageWindow = FMessageWindow.get();
  // 8. scenes: field, menu, battle, shop, name, save file, title, game over, debug. A
  //    slot a test filled before the run keeps its scene.
  FField = std::make_unique<TLcfFieldScene>(FContext, *FInterpreter);
  FInterpreter->Host = FField.get();
  FContext.Field = FField.get();
  PartyPosition = [this](int& x, int& y) {
    x = FSaveData->Party.ScreenX();
    y = FSaveData->Party.ScreenY() - 8;
  };
  FSaveScene = std::make_unique<TLcfSaveFileScene>(FContext, *FSaveData, FWindowServices);
  FSaveScene->ResumeField = [this] { ResumeAfterLoad(); };
  FTitle = std::make_unique<TLcfTitleScene>(FContext, *FSaveData, *FSaveScene, FWindowServices);
  FTitle->ShowTitle = ShowTitle;
  FTitle->TestPlay = TestPlayMode;
  FTitle->StartNewGame = [this] { NewGame(); };
  FTitle->CloseRequest = [this] {
    FClosing = true;
    throw EGlintDrawAbort();
  };
  FGameOver = std::make_unique<TLcfGameOverScene>(FContext);
  FBattleScene = std::make_unique<TLcfBattleScene>(FContext, FWindowServices);
  FBattleScene->SetHost(this);
  FBattleScene->BattleTestMode = BattleTestMode;
  FField->PassBattle = [this](const TBattleRequest& request) {
    TLcfBattleScene& battle = *FBattleScene;
    battle.TroopId = request.TroopId;
    battle.BackdropName = request.BackdropName;
    battle.BackdropLayout = request.BackdropLayout;
    battle.BattleTerrain = request.BattleTerrain;
    battle.BattleCondition = request.Condition;
    battle.FirstStrike = request.FirstStrike;
    battle.EscapeEnabled = request.EscapeAllowed;
    battle.DefeatContinues = request.DefeatContinues;
    battle.EventBattle = request.EventBattle;
    battle.ResultTarget = nullptr;
    battle.ScreenWasErased = request.ScreenWasErased;
  };
  FBattleScene->OnReturnToField = [this](int result) { ReturnFromBattle(result); };
  FField->PassSaveMenu = [this] {
    FSaveScene->SaveMode = true;
    FSaveScene->ReturnToMenu = false;
  };
  // The shop and name scenes may be a test's own: only ours take the request.
  FField->PassShop = [this](const TScriptShop& request) {
    auto* shop = dynamic_cast<TLcfShopScene*>(FScenes[SceneShop]);
    if (!shop) return;
    shop->ShopType = request.ShopType;
    shop->PhraseSet = request.PhraseSet;
    shop->Goods = request.Goods;
    shop->DealFlag = request.DealFlag;
  };
  FField->PassNameInput = [this](const TNameRequest& request) {
    auto* name = dynamic_cast<TLcfNameScene*>(FScenes[SceneName]);
    if (!name) return;
    name->ActorId = request.ActorId;
    name->Page = request.Page;
    name->KeepName = request.KeepName ? 1 : 0;
  };
  const std::pair<int, IGameScene*> builtIn[] = {{SceneField, FField.get()},
                                                 {SceneBattle, FBattleScene.get()},
                                                 {SceneSaveFile, FSaveScene.get()},
                                                 {SceneTitle, FTitle.get()},
                                                 {SceneGameOver, FGameOver.get()}};
  for (const auto& [number, scene] : builtIn)
    if (!FScenes[number]) SetScene(number, scene);
  if (!FScenes[SceneMenu])
    AdoptScene(SceneMenu, std::make_unique<TLcfMenuScene>(FContext, *FSaveScene, FWindowServices));
  if (!FScenes[SceneShop]) AdoptScene(SceneShop, std::make_unique<TLcfShopScene>(FContext, FWindowServices));
  if (!FScenes[SceneName]) AdoptScene(SceneName, std::make_unique<TLcfNameScene>(FContext, FWindowServices));
  if (!FScenes[SceneDebug])
    AdoptScene(SceneDebug, std::make_unique<TLcfDebugScene>(FContext, FWindowServices));
}

void TGameMain::FormCloseQuery() {
  if (!FDisplay) return;
  FDisplay->Board().Clear();
  FDisplay->Present();
  FDisplay->Present();
  FreeAudio();
}

void TGameMain::FreeAudio() {
  if (FSystemAudio) FSystemAudio->Detach();
  if (FMovieSound) FMovieSound->Detach();
  FAudio.reset();
}

void TGameMain::FormDestroy() {
  // Freed in this order: audio front end (if still held), input, map, map tree,
  // database, save data, message pool, message window, then the scenes: field, menu,
  // battle, shop, name, save file, title, game over, debug. The display goes last.
  FreeAudio();
  if (FDisplay) {
    FDisplay->OnEvent = nullptr;
    FDisplay->OnWaitTick = nullptr;
    FDisplay->MovieSound = nullptr;
  }
  FBattleScene.reset();
  FMovieSound.reset();
  FContext = TGameContext();
  FInput.reset();
  FMap.reset();
  FMapTree.reset();
  FDataBase.reset();
  FGameOver.reset();
  FTitle.reset();
  FSaveScene.reset();
  FSaveData.reset();
  FPartyHost.reset();
  PartyPosition = nullptr;
  FField.reset();
  FInterpreter.reset();
  FMapHost.reset();
  FSystemAudio.reset();
  FMessagePool.reset();
  FMessageWindow.reset();
  DisconnectWindowServices(FWindowServices);
  FWindowData.reset();
  FSystemGraphic.reset();
  FAssets.reset();
  FScenes.fill(nullptr);
  for (int number : {SceneField, SceneMenu, SceneBattle, SceneShop, SceneName, SceneSaveFile, SceneTitle,
                     SceneGameOver, SceneDebug})
    FOwnedScenes[number].reset();
  FDisplay.reset();
}

void TGameMain::StartGame() {
  TGlintDraw& display = *FDisplay;
  if (FAudio) FAudio->StopMusic();
  display.Board().Clear();
  display.Board().Brightness = 0;
  display.Present();
  // The run-time state is reset to a new game's, the message pool cleared and the
  // message window closed here.
  FSaveData->ResetAll();
  FMessagePool->Clear();
  FMessageWindow->Close();
  for (int number :
       {SceneField, SceneMenu, SceneBattle, SceneShop, SceneName, SceneSaveFile, SceneTitle, SceneGameOver}) {
    if (FScenes[number]) FScenes[number]->Reset();
  }
  while (FPlatform.IsKeyDown(Platform::VK::F12)) display.Wait();
  for (int i = 0; i < 20; ++i) display.Wait();
  // FPasses counts on through restarts: the command line's frames are the whole run's.
  if (BattleTestMode)
    SetUpBattleTest();
  else
    FSaveData->System.CurrentScene = SceneTitle;
  // --load-save: the game starts from the file, as Continue would, without the title.
  if (FFirstStart && !BattleTestMode && !FOptions.LoadSave.empty()) {
    FSaveData->LoadFile(FOptions.LoadSave);
    FSaveData->System.CurrentScene = SceneField;
    FSaveData->System.CurrentMusic.Name.clear();
    ResumeAfterLoad();
  } else if (!BattleTestMode && FOptions.NewGame)
    NewGame();
  if (FFirstStart) WriteSaveOuts(false);  // those of frame 0
  FFirstStart = false;
}

void TGameMain::NewGame() {
  const TLcfgSaveData::TStart start = FSaveData->NewGame();
  FSaveData->System.CurrentScene = SceneField;
  FField->RequestTeleport(start.MapId, start.X, start.Y, 0);
  FField->PerformTeleport();
  if (Scene(SceneField) == FField.get()) FField->FadeIn(3);  // a test's own field shows nothing
}

void TGameMain::ResumeAfterLoad() {
  // The load entered the party's map; its music starts again, its events choose their
  // pages, and the field fades in. A game saved at the title has the party on no map: it
  // goes to the start position as a new game's would.
  if (FSaveData->Party.MapId == 0) {
    const TLcfgSaveData::TStart start = FSaveData->StartPosition();
    FField->RequestTeleport(start.MapId, start.X, start.Y, 0);
    FField->PerformTeleport();
  }
  FSaveData->Party.PlayFieldMusic();
  FSaveData->Map.Events.RefreshPages();
  if (Scene(SceneField) == FField.get()) FField->FadeIn(3);
}

void TGameMain::SetUpBattleTest() {
  FSaveData->System.CurrentScene = SceneBattle;
  TLcfBattleScene& battle = *FBattleScene;
  battle.EscapeEnabled = true;
  const TBattleTestRequest request =
      FOptions.BattleTest ? *FOptions.BattleTest : PositionalBattleTest(FOptions.Positional);
  battle.TroopId = request.Troop;
  battle.BackdropLayout = request.BackdropLayout;
  battle.BattleCondition = std::clamp(request.Condition, 0, 4);
  battle.BattleTerrain = std::max(request.Terrain, 0);
  const TLcfDataBase& data = *FDataBase;
  const TLcfGroundItem* terrain =
      battle.BattleTerrain >= 1 ? data.Terrains.Find(battle.BattleTerrain) : nullptr;
  if (request.BackdropLayout == 0 && data.Battle.AutoPlacement == 1 && terrain)
    battle.BackdropName = terrain->BackdropName;
  else
    battle.BackdropName = data.System.BattleTestBackdrop;
  TLcfgPartyInfo& party = FSaveData->PartyInfo;
  while (party.MemberCount() > 0) party.RemoveMember(party.Members.front());
  for (size_t i = 0; i < data.System.BattleTestParty.Count(); ++i) {
    const TLcfTestPlayerItem& entry = *data.System.BattleTestParty.ItemAt(i);
    TLcfgPlayerItem* actor = FSaveData->Actors.Find(entry.ActorID);
    if (!actor) continue;
    party.AddMember(entry.ActorID);
    actor->LoseLevels(actor->Level - 1);
    actor->GainLevels(std::clamp(entry.Level, 1, TLcfgPlayerItem::MaxLevel) - 1, false);
    for (int slot = 0; slot < TLcfgPlayerItem::Slots; ++slot) actor->SetEquipment(slot, 0);
    for (int slot = 0; slot < TLcfgPlayerItem::Slots; ++slot)
      if (actor->CanEquip(slot, entry.EquipmentOf(slot))) actor->SetEquipment(slot, entry.EquipmentOf(slot));
    actor->FullRecovery();
  }
  for (int32_t item = 1; item <= static_cast<int32_t>(data.Items.Count()); ++item)
    if (party.CanUseItemNow(item)) party.GainItem(item, 99);
  FSaveData->System.PlayMusic(FSaveData->System.BattleMusic());
  FSaveData->System.PlaySound(FSaveData->System.SystemSound(4));
}

void TGameMain::ReturnFromBattle(int result) {
  // A lost battle that no event started, with the database's defeat handling: the party
  // may be taken somewhere, and the defeat's common event runs.
  const TLcfBattle& settings = FDataBase->Battle;
  if (result == TLcfBattleScene::brDefeat && !FField->Battle.EventBattle && settings.DefeatHandling != 0) {
    if (settings.DefeatTeleport) {
      FField->RequestTeleport(settings.DefeatMap, settings.DefeatX, settings.DefeatY,
                              settings.DefeatDirection);
      FField->PerformTeleport();
    }
    FDataBase->CommonEvents.Get(settings.DefeatCommonEvent);  // raises the table's error when it is missing
    FSaveData->MapScripter.PushCommonEvent(settings.DefeatCommonEvent);
  }
  FField->BattleReturned(result);
  FField->UpdateEventsOnce();
  FField->Started = 0;  // the field fades in again, however the battle was started
}

void TGameMain::NestedFrame() {
  ++FPasses;
  EndOfPass();
}

void TGameMain::RunNestedScene(int number) {
  TGlintDraw& display = *FDisplay;
  TLcfgSystem& system = FSaveData->System;
  IGameScene* nested = Scene(number);
  while (nested && system.CurrentScene == number) {
    FInput->Update();
    nested->Update();
    if (system.CurrentScene != number) break;
    if (display.ShowsThisFrame() && display.Lag() < display.MaxLag() / 2) {
      nested->Draw();
      display.Present();
    }
    display.Wait();
    NestedFrame();
  }
}

void TGameMain::GlintDrawMain() {
  StartGame();
  TGlintDraw& display = *FDisplay;
  TLcfgSystem& system = FSaveData->System;
  for (;;) {
    if (BattleTestMode && system.CurrentScene != SceneBattle) {
      FClosing = true;  // the battle test is over
      static const char* const results[] = {"victory", "escape", "defeat", "aborted"};
      const int result = FBattleScene->LastResult;
      if (result >= 0 && result <= 3)
        std::cout << "battle ended: " << results[result] << " after " << FBattleScene->FramesRun << " frames"
                  << std::endl;
      return;
    }
    if (FSettingsRequested) {
      FSettingsRequested = false;
      RunSettingsScreen();
    }
    const uint8_t scene = system.CurrentScene;
    system.CountFrame();
    ++FPasses;
    FInput->Update();
    if (IGameScene* running = Scene(system.CurrentScene)) running->Update();
    if (system.CurrentScene != scene) {
      EndOfPass();
      continue;  // the pass that switches scenes is not drawn
    }
    IGameScene* running = Scene(system.CurrentScene);
    // Fast-forward shows only the last frame of each group; every frame's logic runs.
    if (display.ShowsThisFrame() &&
        (display.Lag() < display.MaxLag() / 2 || (running && running->DrawsWhileLagging()))) {
      if (running) running->Draw();
      display.Present();
    }
    display.Wait();
    EndOfPass();
  }
}

bool TGameMain::HandleComfortEvent(const Platform::Event& event) {
  using Type = Platform::Event::Type;
  if (event.Kind == Type::Activated || event.Kind == Type::Deactivated) {
    if (FAudio) FAudio->SetMuted(event.Kind == Type::Deactivated && FSettings.MuteWhenInactive);
    return false;
  }
  if (event.Kind != Type::KeyDown && event.Kind != Type::KeyUp) return false;
  const bool down = event.Kind == Type::KeyDown;
  if (FSettingsScreen && down && !event.Repeat) {
    if (FSettingsScreen->KeyPressed(event.Code)) return true;
    if (event.Code == ComfortKeys::Settings) FSettingsScreen->Close();
  }
  const std::vector<int>& keys = FSettings.FastForwardKeys;
  if (!FSettingsScreen && std::find(keys.begin(), keys.end(), event.Code) != keys.end()) {
    if (FSettings.FastForwardToggle) {
      if (down && !event.Repeat) FFastForward = !FFastForward;
    } else {
      FFastForward =
          down || std::any_of(keys.begin(), keys.end(), [this](int key) { return FPlatform.IsKeyDown(key); });
    }
    if (FDisplay) FDisplay->SetFastForward(FFastForward ? FSettings.FastForward : 1);
  }
  if (!down || event.Repeat) return false;
  if (event.Code == ComfortKeys::Screenshot) {
    SaveScreenshot();
  } else if (event.Code == ComfortKeys::Settings && !event.Alt && !FSettingsScreen) {
    FSettingsRequested = true;
  }
  return false;
}

void TGameMain::RunSettingsScreen() {
  TGlintDraw& display = *FDisplay;
  TGlintBoard& board = display.Board();
  const TGlintBoard paused = board;
  const int brightness = board.Brightness;
  display.SetFastForward(1);
  TSettingsScreen screen(FWindowServices, *FInput, FSettings,
                         display.ScreenMode() == TScreenMode::smFullScreen, LargestWindowScale(),
                         [this](int button) {
                           const TMultiInput defaults(FPlatform);
                           std::vector<int> keys;
                           for (uint8_t key : defaults.KeyRow(button))
                             if (key) keys.push_back(key);
                           return keys;
                         });
  screen.OnChange = [this, &display](const TSettingsScreen& changed) {
    const bool resized = changed.Settings().WindowScale != FSettings.WindowScale;
    ApplySettings(changed.Settings(), false);
    const TScreenMode mode = changed.FullScreen() ? TScreenMode::smFullScreen : TScreenMode::smWindow;
    display.SetScreenMode(mode);
    if (resized) display.SetScreenZoom(true);  // a new size is shown at once
  };
  // However the screen ends (closed, F12, the end of the run), the game's picture comes back.
  struct TRestore {
    TGameMain& Main;
    TGlintBoard& Board;
    const TGlintBoard& Paused;
    int Brightness;
    ~TRestore() {
      Main.FSettingsScreen = nullptr;
      Board = Paused;
      Board.Brightness = Brightness;
      Main.FDisplay->SetFastForward(Main.FFastForward ? Main.FSettings.FastForward : 1);
    }
  } restore{*this, board, paused, brightness};
  FSettingsScreen = &screen;
  while (!screen.Closed()) {
    FInput->Update();
    screen.Update();
    board = paused;
    board.Brightness = 100;
    screen.Draw();
    display.Present();
    display.Wait();
    NestedFrame();
  }
  ApplySettings(screen.Settings(), false);
  if (!FConfigFile.empty() && !SaveUserConfig(screen.KeysChanged()))
    std::cerr << "tassel: cannot save the settings to " << FConfigFile << "\n";
  // What was pressed on the screen stays there.
  FInput->Flush();
}

int TGameMain::LargestWindowScale() const {
  auto* scaling = dynamic_cast<Platform::IWindowScaling*>(&FPlatform);
  return scaling ? scaling->LargestWindowScale() : TUserSettings::MaxWindowScale;
}

bool TGameMain::SaveUserConfig(bool withKeys) {
  if (FConfigFile.empty()) return false;
  TUserConfig config(FConfigFile);
  FSettings.Write(config);
  if (withKeys) {
    for (int button : TSettingsScreen::BoundButtons) {
      std::vector<int> keys;
      for (uint8_t key : FInput->KeyRow(button))
        if (key) keys.push_back(key);
      config.WriteString("Keys", InputRowName(button), KeyListText(keys));
    }
  }
  return config.Save();
}

std::string TGameMain::SaveScreenshot() {
  if (!FDisplay) return "";
  const std::string folder = PicturesFolder();
  std::error_code error;
  fs::create_directories(folder, error);
  // Named after the game and the time: "Quest-2026-12-14-01-02-03.png".
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H-%M-%S", &local);
  std::string base = GameFolderName.empty() ? "tassel" : GameFolderName;
  for (char& c : base)
    if (c == '/' || static_cast<unsigned char>(c) < 0x20) c = '_';
  base += "-" + std::string(stamp);
  std::string path = folder + "/" + base + ".png";
  for (int n = 2; fs::exists(path, error) && n < 1000; ++n)
    path = folder + "/" + base + "-" + std::to_string(n) + ".png";
  if (!WriteBoardPng(FDisplay->Board(), path)) {
    std::cerr << "tassel: cannot save the screenshot " << path << "\n";
    return "";
  }
  std::cerr << "tassel: screenshot saved to " << path << "\n";
  return path;
}

bool TGameMain::ApplySettings(const TUserSettings& settings, bool save) {
  FSettings = settings;
  if (FAudio) FAudio->SetUserVolumes(settings.MusicVolume, settings.SoundVolume);
  if (auto* scaling = dynamic_cast<Platform::IWindowScaling*>(&FPlatform))
    scaling->SetScaling(settings.WindowScale, settings.SmoothScaling);
  if (FDisplay && !FSettingsScreen) FDisplay->SetFastForward(FFastForward ? settings.FastForward : 1);
  return !save || SaveUserConfig(false);
}

void TGameMain::EndOfPass() {
  while (FNextShot < FShots.size() && FShots[FNextShot].Frame >= 0 && FShots[FNextShot].Frame <= FPasses) {
    if (!WriteBoardPng(FDisplay->Board(), FShots[FNextShot].FileName))
      throw EGameError("Cannot write the screenshot " + FShots[FNextShot].FileName);
    ++FNextShot;
  }
  WriteSaveOuts(false);
  if (OnPass) OnPass();
  if (FOptions.Frames >= 0 && FPasses >= FOptions.Frames) throw EGameStop();
}

void TGameMain::WriteSaveOuts(bool final) {
  while (FNextSaveOut < FSaveOuts.size() &&
         (final || (FSaveOuts[FNextSaveOut].Frame >= 0 && FSaveOuts[FNextSaveOut].Frame <= FPasses))) {
    FSaveData->SaveFile(FSaveOuts[FNextSaveOut].FileName);
    ++FNextSaveOut;
  }
}

void TGameMain::WriteFinalScreenshots() {
  if (!FDisplay) return;
  for (; FNextShot < FShots.size(); ++FNextShot) {
    if (!WriteBoardPng(FDisplay->Board(), FShots[FNextShot].FileName))
      std::cerr << "tassel: cannot write the screenshot " << FShots[FNextShot].FileName << "\n";
  }
}

void TGameMain::ReportError(const std::string& message) {
  // Leave full screen first so that the message can be seen.
  if (FDisplay && FDisplay->ScreenMode() == TScreenMode::smFullScreen)
    FDisplay->SetScreenMode(TScreenMode::smWindow);
  FPlatform.MessageBox(CaptionText(GameTitle, CodePage.CodePage), message, Platform::MessageKind::Error);
}

int TGameMain::Run() {
  GameFolder = ResolveGameFolder(FOptions.GameFolder);
  const TIniFile ini(FindFileNoCase(GameFolder, "Tassel.ini"));
  FullPackageFlag = ini.ReadInteger("Tassel", "FullPackageFlag", 0) != 0;
  GameTitle = ini.ReadString("Tassel", "GameTitle", "Sin título");
  CodePage = UseGameFolder(FAssetLookup, GameFolder, FOptions.CodePage);

  int status = 0;
  try {
    FormCreate();
    FormShow();
    while (!FClosing) FDisplay->Idle();
  } catch (const EGameStop&) {
    status = 0;
  } catch (const EGlintDrawAbort&) {
    status = 0;
  } catch (const std::bad_alloc&) {
    ReportError("Out of memory");
    status = 1;
  } catch (const std::exception& error) {
    ReportError(error.what());
    status = 1;
  }
  WriteFinalScreenshots();
  if (status == 0 && FSaveData) {
    try {
      WriteSaveOuts(true);
    } catch (const std::exception& error) {
      ReportError(error.what());
      status = 1;
    }
  }
  FormCloseQuery();
  return status;
}
