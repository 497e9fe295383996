// The system state connected as the running game connects it: its music and sound
// requests reach the audio device, its skin comes from the game's pictures and is
// reloaded when a script changes it.

#include "shell/SystemWiring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "audio/AudioFixtures.h"
#include "audio/AudioHarmony.h"
#include "base/AssetLookup.h"
#include "base/Errors.h"
#include "database/LD_DataBase.h"
#include "graphics/GlintXyz.h"
#include "platform/headless/HeadlessPlatform.h"
#include "resources/GR_Assets.h"
#include "resources/GR_BuiltinSkin.h"
#include "resources/GR_System.h"
#include "shell/GameMain.h"
#include "shell/ShellFixtures.h"
#include "state/GameContext.h"

namespace {

class SystemWiring : public TScratchFolders {
 protected:
  void SetUp() override {
    TScratchFolders::SetUp();
    std::filesystem::create_directories(Path("game"));
    Lookup.SetProgramFolder(Path("game"));
    Context.DataBase = &Data;
  }
  // The audio device's platform: a member, so that it outlives the front ends the tests make.
  Platform::THeadlessPlatform Headless;
  TAssetLookup Lookup;
  std::ostringstream Warnings;
  TGameAssets Assets{Lookup, Warnings};
  TLcfDataBase Data;
  TGameContext Context;  // the database, and the audio requests where a test makes them
  void Put(const std::string& relative, const std::vector<uint8_t>& bytes) {
    Touch(relative, std::string(bytes.begin(), bytes.end()));
  }
  // An indexed picture filled with one index whose palette entry is (index, 2 index, 3 index).
  void PutPicture(const std::string& relative, int width, int height, uint8_t index) {
    TGlintBitmap picture;
    picture.SetFormat(width, height, 8);
    std::fill(picture.Pixels.begin(), picture.Pixels.end(), index);
    for (int i = 0; i < 256; ++i) picture.Palette[i] = {uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), 0};
    Put(relative, TGlintXyz::SaveToBuffer(picture));
  }
  // Peak level of the captured sound from sample frame `from` on.
  static int Peak(const std::vector<int16_t>& stereo, size_t from) {
    int peak = 0;
    for (size_t i = 2 * from; i < stereo.size(); ++i) peak = std::max(peak, std::abs(int(stereo[i])));
    return peak;
  }
};

}  // namespace

TEST_F(SystemWiring, MusicAndSoundRequestsReachTheAudioDevice) {
  Put("game/Sound/Beep.wav", AudioTest::ConstantWave(22050, 1, 2205, 8000));    // 0.1 s
  Put("game/Music/Theme.wav", AudioTest::ConstantWave(22050, 1, 22050, 6000));  // 1 s
  Platform::THeadlessPlatform& platform = Headless;
  platform.CaptureAudio(true);
  TAudioSettings settings;
  settings.SilentMidi = true;
  TAudioHarmony harmony(&platform, settings);
  ASSERT_TRUE(harmony.HasDevice());
  TLcfSystemGraphic graphic;
  TSystemAudioHarmony audio(&harmony, Assets);
  TLcfgSystem system;
  Context.Audio = &audio;
  system.Context = &Context;
  ConnectSystemState(system, graphic, Assets);
  const auto captured = [&] { return platform.RenderedAudio().size() / 2; };

  platform.Sleep(50);
  EXPECT_EQ(Peak(platform.RenderedAudio(), 0), 0) << "nothing asked, nothing heard";

  // "(OFF)" is silence; a sound named as the game names it (any case) plays.
  TLcfSound sound;
  sound.Name = kMusicOff;
  system.PlaySound(sound);
  size_t mark = captured();
  platform.Sleep(50);
  EXPECT_EQ(Peak(platform.RenderedAudio(), mark), 0);
  sound.Name = "beep";
  system.PlaySound(sound);
  mark = captured();
  platform.Sleep(50);
  EXPECT_GT(Peak(platform.RenderedAudio(), mark), 4000);
  platform.Sleep(200);  // the sound has ended
  mark = captured();
  platform.Sleep(50);
  EXPECT_EQ(Peak(platform.RenderedAudio(), mark), 0);

  // Music plays until stopped; the same music asked again keeps playing.
  TLcfMusic music;
  music.Name = "Theme";
  system.PlayMusic(music);
  mark = captured();
  platform.Sleep(100);
  EXPECT_GT(Peak(platform.RenderedAudio(), mark), 2000);
  system.PlayMusic(music);
  EXPECT_TRUE(harmony.IsMusicPlaying());
  system.StopMusic();
  EXPECT_TRUE(system.MusicStopped);
  platform.Sleep(20);
  mark = captured();
  platform.Sleep(50);
  EXPECT_EQ(Peak(platform.RenderedAudio(), mark), 0);

  // Music the game lacks is silence and a sound it lacks a stand-in, with one warning
  // for each name; showing what is missing, the sound is silent too.
  EXPECT_EQ(Warnings.str(), "");
  music.Name = "Lost";
  system.PlayMusic(music);
  sound.Name = "Gone";
  system.PlaySound(sound);
  system.PlaySound(sound);
  mark = captured();
  platform.Sleep(50);
  EXPECT_GT(Peak(platform.RenderedAudio(), mark), 2000);
  EXPECT_FALSE(harmony.IsMusicPlaying());
  EXPECT_EQ(Warnings.str(),
            "tassel: warning: Music/Lost: not found in the game folder or the shared package; silence\n"
            "tassel: warning: Sound/Gone: not found in the game folder or the shared package; a stand-in is "
            "played\n");
  platform.Sleep(1100);  // the stand-in has ended
  Assets.ShowMissing = true;
  system.PlaySound(sound);
  mark = captured();
  platform.Sleep(50);
  EXPECT_EQ(Peak(platform.RenderedAudio(), mark), 0);
}

TEST_F(SystemWiring, RequestsKeepTheirOrderAndNothingSoundsWithoutAFrontEnd) {
  Put("game/Sound/Beep.wav", AudioTest::ConstantWave(22050, 1, 5512, 8000));  // 0.25 s
  TLcfSound beep;
  beep.Name = "Beep";
  beep.Tempo = 200;
  beep.Balance = 0;
  // Without a front end (none could be made) requests are silence, never a crash.
  TSystemAudioHarmony silent(nullptr, Assets);
  TLcfgSystem quiet;
  TLcfSystemGraphic graphic;
  Context.Audio = &silent;
  quiet.Context = &Context;
  ConnectSystemState(quiet, graphic, Assets);
  quiet.PlaySound(beep);
  TLcfMusic music;
  music.Name = "Beep";
  quiet.PlayMusic(music);
  quiet.FadeOutMusic(100);
  silent.LoadSound("Beep");
  silent.UnloadSound("Beep");
  EXPECT_EQ(Warnings.str(), "");

  // The request's order is volume, tempo, balance; the front end's is volume, balance,
  // tempo: twice as fast is half as long, and balance 0 is all left.
  TAudioSettings settings;
  settings.SilentMidi = true;
  TAudioHarmony harmony(nullptr, settings);
  TSystemAudioHarmony audio(&harmony, Assets);
  audio.PlaySound("Beep", 100, 200, 0);
  std::vector<int16_t> out(2 * 44100);
  harmony.Render(out.data(), 44100);
  const auto [first, last] = AudioTest::AudibleSpan(out);
  EXPECT_NEAR(double(last - first), 5512, 1);
  EXPECT_GT(out[0], 25 * out[1]);
  audio.Detach();
  audio.PlaySound("Beep", 100, 100, 50);
  std::fill(out.begin(), out.end(), int16_t{0});
  harmony.Render(out.data(), 44100);
  EXPECT_EQ(AudioTest::AudibleSpan(out).second, 0u) << "detached from the front end, nothing plays";
}

TEST_F(SystemWiring, TheSkinComesFromTheGameAndReloadsWhenItChanges) {
  PutPicture("game/System/Blue.xyz", 160, 80, 1);
  PutPicture("game/System/Red.xyz", 160, 80, 2);
  PutPicture("game/System2/Battle.xyz", 80, 96, 3);
  PutPicture("game/Frame/Border.xyz", 320, 240, 4);
  PutPicture("game/FaceSet/Faces.xyz", 192, 192, 0);
  TLcfSystem& db = Data.System;
  db.SystemName = "Blue";
  db.System2Name = "Battle";
  TLcfSystemGraphic graphic;
  TLcfgSystem system;
  system.Context = &Context;
  ConnectSystemState(system, graphic, Assets);

  system.Reset();
  EXPECT_EQ(graphic.SystemSheet.ScanLine(79)[159], 1);
  EXPECT_EQ(graphic.SystemSheet.Palette[1].Blue, 3);
  EXPECT_EQ(graphic.System2Sheet.ScanLine(0)[0], 3);
  EXPECT_EQ(graphic.GaugeBackSheet.ScanLine(15)[79], 3);
  EXPECT_EQ(graphic.FrameSheet.ScanLine(0)[0], 0) << "the frame is off in the database";
  EXPECT_FALSE(graphic.Tiled);
  EXPECT_FALSE(graphic.SecondFont);

  // A script's skin change reloads the sheet with its background mode and font...
  system.SetSkin("Red", 1, 1);
  EXPECT_EQ(graphic.SystemSheet.ScanLine(0)[0], 2);
  EXPECT_TRUE(graphic.Tiled);
  EXPECT_TRUE(graphic.SecondFont);
  // ...and going back to the database's settings empties the override and reloads it.
  system.SetSkin("Blue", 0, 0);
  EXPECT_TRUE(system.SkinOverride.empty());
  EXPECT_EQ(graphic.SystemSheet.ScanLine(0)[0], 1);
  EXPECT_FALSE(graphic.Tiled);

  // The screen frame follows the database's switch.
  db.FrameWholeScreen = 1;
  db.FrameName = "Border";
  system.ApplySkin();
  EXPECT_EQ(graphic.FrameSheet.ScanLine(239)[319], 4);

  EXPECT_EQ(Warnings.str(), "");
}

// Without its skin a game would show no text and no windows: the built-in skin and
// battle pictures stand in, with a warning, unless the assets are strict.
TEST_F(SystemWiring, MissingSkinsAreTheBuiltInOnesUnlessStrict) {
  PutPicture("game/System/Blue.xyz", 160, 80, 1);
  Touch("game/Frame/Broken.png", "not a picture");
  TLcfSystem& db = Data.System;
  db.SystemName = "Nowhere";
  db.System2Name = "";
  db.FrameWholeScreen = 1;
  db.FrameName = "Broken";
  TLcfSystemGraphic graphic;
  TLcfgSystem system;
  system.Context = &Context;
  ConnectSystemState(system, graphic, Assets);
  system.Reset();
  TGlintBitmap skin, battle;
  BuiltinSkin::BuildSystem(skin);
  BuiltinSkin::BuildSystem2(battle);
  EXPECT_EQ(graphic.SystemSheet.Pixels, skin.Pixels);
  EXPECT_EQ(graphic.SystemSheet.Palette, skin.Palette);
  EXPECT_EQ(graphic.System2Sheet.Pixels, battle.Pixels);
  EXPECT_EQ(graphic.GaugeBackSheet.ScanLine(0)[20], battle.Row(64)[20]);
  EXPECT_TRUE(std::all_of(graphic.FrameSheet.Pixels.begin(), graphic.FrameSheet.Pixels.end(),
                          [](uint8_t p) { return p == 0; }));
  // One warning per name however often it is asked for; none for the empty name.
  system.SetSkin("Nowhere", 1, 0);
  EXPECT_EQ(
      Warnings.str(),
      "tassel: warning: System/Nowhere: not found in the game folder or the shared package; the built-in "
      "window skin is used\n"
      "tassel: warning: Frame/Broken: Invalid BMP Image; not shown\n");
  // A skin the game has is used again when a script asks for it.
  system.SetSkin("Blue", 0, 0);
  EXPECT_EQ(graphic.SystemSheet.ScanLine(0)[0], 1);

  Assets.Strict = true;
  EXPECT_THROW(system.SetSkin("Nowhere", 0, 0), EGameError);
}

TEST_F(SystemWiring, FacesComeFromTheFaceSetFolder) {
  // A 4 x 4 sheet of 48-pixel cells, cell k filled with index k + 1 and its right
  // half with index 100 + k, so that the cell and its mirroring both show.
  TGlintBitmap faces;
  faces.SetFormat(192, 192, 8);
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 192; ++x) {
      const int cell = (y / 48) * 4 + x / 48;
      faces.Row(y)[x] = uint8_t(x % 48 < 24 ? cell + 1 : 100 + cell);
    }
  Put("game/FaceSet/Faces.xyz", TGlintXyz::SaveToBuffer(faces));
  TLcfSystemGraphic graphic;
  TLcfgSystem system;
  ConnectSystemState(system, graphic, Assets);
  system.SetFace("faces", 5, false, false);
  EXPECT_EQ(system.FaceSheet.ScanLine(0)[0], 6);
  EXPECT_EQ(system.FaceSheet.ScanLine(47)[47], 105);
  system.SetFace("faces", 5, false, true);
  EXPECT_EQ(system.FaceSheet.ScanLine(0)[0], 105);
  EXPECT_EQ(system.FaceSheet.ScanLine(0)[47], 6);
  // A face the game lacks is a stand-in portrait (and one warning), or, showing what
  // is missing, no face; strict, it is an error.
  const auto blank = [&] {
    return std::all_of(system.FaceSheet.Pixels.begin(), system.FaceSheet.Pixels.end(),
                       [](uint8_t p) { return p == 0; });
  };
  system.SetFace("nobody", 0, false, false);
  EXPECT_FALSE(blank());
  EXPECT_EQ(
      Warnings.str(),
      "tassel: warning: FaceSet/nobody: not found in the game folder or the shared package; a stand-in is "
      "drawn\n");
  Assets.ShowMissing = true;
  system.SetFace("nobody", 0, false, false);
  EXPECT_TRUE(blank());
  Assets.Strict = true;
  EXPECT_THROW(system.SetFace("nobody", 0, false, false), EGameError);
}

TEST_F(SystemWiring, TheRunningGameMakesTheSystemGraphicInTheGamesCodePage) {
  Touch("game/Tassel.ini", "[Tassel]\nEncoding=1251\n");
  PutPicture("game/System/Blue.xyz", 160, 80, 1);
  Platform::THeadlessPlatform platform;
  TGameOptions options;
  options.GameFolder = Path("game");
  WriteNewGameData(Path("game"));
  options.Headless = true;
  options.Window = true;
  options.Frames = 3;
  options.Seed = 1;
  TGameMain main(platform, options);
  int seen = 0;
  struct TProbe : IGameScene {
    std::function<void()> OnUpdate;
    void Update() override { OnUpdate(); }
    void Draw() override {}
    void Reset() override {}
  } title;
  title.OnUpdate = [&] {
    seen = Game().SystemGraphic().CodePage();
    // A skin change from a script reaches the running game's system graphic.
    Game().System().SetSkin("Blue", 0, 0);
  };
  main.SetScene(SceneTitle, &title);
  EXPECT_EQ(main.Run(), 0);
  EXPECT_EQ(seen, 1251);
  EXPECT_EQ(main.SystemGraphic().SystemSheet.ScanLine(0)[0], 1);
}
