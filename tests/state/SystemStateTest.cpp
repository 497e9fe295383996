/*
 * Tests the system state's switches, variables and saved record, along with the music, sound,
 * transition, skin and face settings that it layers over the database's system record. Each
 * override is stored only while it differs from the database. A value equal to the database's
 * clears it, so later database changes show through. A fixture wires a database, a recording audio
 * back end and a context into one state, so audio work appears as strings in Audio.Calls and tests
 * can assert the exact order of calls. Reset, PlayMusic and SetSystemSound are checked through
 * those recorded calls.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "database/LD_DataBase.h"
#include "records/StreamUtils.h"
#include "state/GameContext.h"
#include "state/LGD_System.h"
#include "state/RecordingAudio.h"

namespace {

// Builds a music record from a name, volume and fade time, leaving every other field at its
// default.
TLcfMusic MakeMusic(const std::string& name, int volume = 100, int fade = 0) {
  TLcfMusic m;
  m.Name = name;
  m.Volume = volume;
  m.FadeTime = fade;
  return m;
}

TLcfSound MakeSound(const std::string& name, int volume = 100) {
  TLcfSound s;
  s.Name = name;
  s.Volume = volume;
  return s;
}

// Db aliases Data.System, so a test that edits Db after construction changes what System reads
// through Context.DataBase. Data must stay declared before Db for the reference to bind to a
// constructed member.
struct TSystemFixture {
  TLcfDataBase Data;
  TLcfSystem& Db = Data.System;
  TRecordingAudio Audio;
  TGameContext Context;
  TLcfgSystem System;
  TSystemFixture() {
    // A null face loader means SetFace loads nothing here.
    System.FaceLoader = nullptr;
    Db.CursorSound.Name = "Cursor1";
    Db.DecisionSound.Name = "Decision1";
    Db.CancelSound.Name = "Cancel1";
    // The buzzer is named "(OFF)", and Reset preloads only the other three sounds.
    Db.BuzzerSound.Name = "(OFF)";
    Db.BattleMusic = MakeMusic("Battle1", 90);
    Db.SystemName = "Skin1";
    Db.System2Name = "Skin2";
    // Transitions are read zero-based, so Transition(3) falls back to 4 and Transition(6) lies
    // past the six entries.
    Db.Transitions = {1, 2, 3, 4, 5, 6};
    Context.DataBase = &Data;
    Context.Audio = &Audio;
    System.Context = &Context;
  }
};

// Serializes the whole state so that two states can be compared byte for byte.
std::string SaveBytes(TLcfgSystem& system) {
  TLcfWriteStream out;
  system.SaveToStream(out);
  return out.Bytes();
}

// Indices 0 and below are ignored. The count grows to the highest index written, and any read
// outside 1..count gives 0.
TEST(SystemState, SwitchesGrowOnWriteAndReadZeroOutside) {
  TLcfgSystem s;
  EXPECT_EQ(s.GetSwitch(1), 0);
  s.SetSwitch(0, 1);
  s.SetSwitch(-5, 1);
  EXPECT_EQ(s.SwitchCount, 0);
  s.SetSwitch(7, 1);
  EXPECT_EQ(s.SwitchCount, 7);
  EXPECT_EQ(s.GetSwitch(7), 1);
  EXPECT_EQ(s.GetSwitch(6), 0);
  EXPECT_EQ(s.GetSwitch(8), 0);
  EXPECT_EQ(s.GetSwitch(0), 0);
  EXPECT_EQ(s.GetSwitch(std::numeric_limits<int32_t>::min()), 0);
  // Shrinking to 3 discards switch 7, so growing back to 10 brings it back as off.
  s.ResizeSwitches(3);
  EXPECT_EQ(s.GetSwitch(7), 0);
  s.ResizeSwitches(10);
  EXPECT_EQ(s.GetSwitch(7), 0);  // new entries start off

  // Beyond the ceiling nothing grows and nothing is stored.
  s.SetSwitch(TLcfgSystem::MaxSwitches + 1, 1);
  s.SetSwitch(std::numeric_limits<int32_t>::max(), 1);
  EXPECT_EQ(s.SwitchCount, 10);
  EXPECT_EQ(s.GetSwitch(std::numeric_limits<int32_t>::max()), 0);
  s.SetSwitch(TLcfgSystem::MaxSwitches, 1);
  EXPECT_EQ(s.GetSwitch(TLcfgSystem::MaxSwitches), 1);
  // A resize is clamped to MaxSwitches instead of allocating the requested size.
  s.ResizeSwitches(std::numeric_limits<int32_t>::max());
  EXPECT_EQ(s.SwitchCount, TLcfgSystem::MaxSwitches);
}

TEST(SystemState, VariablesGrowOnWriteAndReadZeroOutside) {
  TLcfgSystem s;
  s.SetVariable(1000, 5);
  EXPECT_EQ(s.VariableCount, 1000);
  EXPECT_EQ(s.GetVariable(1000), 5);
  EXPECT_EQ(s.GetVariable(999), 0);
  EXPECT_EQ(s.GetVariable(1001), 0);
  s.SetVariable(2, -123456789);
  EXPECT_EQ(s.GetVariable(2), -123456789);
  s.SetVariable(0, 9);
  s.SetVariable(TLcfgSystem::MaxVariables + 1, 9);
  s.SetVariable(std::numeric_limits<int32_t>::max(), 9);
  EXPECT_EQ(s.VariableCount, 1000);
  s.ResizeVariables(1);
  EXPECT_EQ(s.GetVariable(2), 0);
  // A negative size empties the array instead of failing.
  s.ResizeVariables(-4);
  EXPECT_EQ(s.VariableCount, 0);
}

// Sets every kind of saved field, loads the bytes into a second state, and then requires that
// state to save to the identical bytes.
TEST(SystemState, SavedRecordRoundTrips) {
  TSystemFixture f;
  f.System.CurrentScene = 5;
  f.System.FrameCount = 12345;
  f.System.SetSwitch(3, 1);
  f.System.SetVariable(4, -7);
  f.System.MessagePosition = 0;
  f.System.FaceName = "Hero";
  f.System.FaceIndex = 6;
  f.System.SetMusic(TLcfgSystem::mkBoat, MakeMusic("Sail", 70));
  f.System.SetSystemSound(5, MakeSound("Run", 80));
  f.System.SetTransition(2, 9);
  f.System.SaveAllowed = 0;
  f.System.LastSaveSlot = 4;
  f.System.CurrentMusic.Assign(MakeMusic("Town", 60));
  const std::string bytes = SaveBytes(f.System);

  TLcfgSystem back;
  back.FaceLoader = nullptr;
  TGameContext backContext;  // the database only: loading makes no sound
  backContext.DataBase = &f.Data;
  back.Context = &backContext;
  TLcfReadStream in(bytes);
  back.LoadFromStream(in);
  EXPECT_EQ(back.CurrentScene, 5);
  EXPECT_EQ(back.FrameCount, 12345);
  EXPECT_EQ(back.GetSwitch(3), 1);
  // The count comes back as 3, the highest switch written, not some larger allocation.
  EXPECT_EQ(back.SwitchCount, 3);
  EXPECT_EQ(back.GetVariable(4), -7);
  EXPECT_EQ(back.MessagePosition, 0);
  EXPECT_EQ(back.FaceIndex, 6);
  EXPECT_EQ(back.BoatMusic().Name, "Sail");
  // Battle music was never overridden, so the loaded state reads it from the shared database.
  EXPECT_EQ(back.BattleMusic().Name, "Battle1");
  EXPECT_EQ(back.SystemSound(5).Volume, 80);
  EXPECT_EQ(back.Transition(2), 9);
  EXPECT_EQ(back.Transition(3), 4);
  EXPECT_EQ(back.SaveAllowed, 0);
  EXPECT_EQ(back.LastSaveSlot, 4);
  EXPECT_EQ(back.CurrentMusic.Name, "Town");
  EXPECT_EQ(SaveBytes(back), bytes);
}

// Each case hand-builds a record holding chunk 31 (the switch count), chunk 32 (the switch bytes)
// and a 0 terminator. The loader must clamp the count to 0..MaxSwitches, size the array to that
// count, and pad or drop the block to fit.
TEST(SystemState, DamagedCountsInASaveStayInsideTheirLimits) {
  struct Case {
    int32_t SwitchCount;
    std::string SwitchBlock;
    int32_t ExpectedCount;
  };
  const Case cases[] = {
      {std::numeric_limits<int32_t>::max(), "\x01\x01", TLcfgSystem::MaxSwitches},
      {-3, "\x01\x01", 0},
      {5, "\x01", 5},          // a short block: the rest reads off
      {1, "\x01\x01\x01", 1},  // a long block: the count decides
  };
  for (const Case& c : cases) {
    TLcfWriteStream out;
    WritePackedInt(out, 31);
    // The true flag makes the value be preceded by its encoded length, as a chunk payload needs.
    WritePackedInt(out, c.SwitchCount, true);  // length, then the value
    WritePackedInt(out, 32);
    WritePackedInt(out, static_cast<int32_t>(c.SwitchBlock.size()));
    out.WriteBytes(c.SwitchBlock.data(), c.SwitchBlock.size());
    WritePackedInt(out, 0);
    TLcfgSystem s;
    s.FaceLoader = nullptr;
    TLcfReadStream in(out.Bytes());
    s.LoadFromStream(in);
    EXPECT_EQ(s.SwitchCount, c.ExpectedCount) << c.SwitchCount;
    EXPECT_EQ(s.Switches.size(), static_cast<size_t>(c.ExpectedCount));
    // Every block starts with byte 1, so switch 1 is on whenever at least one switch survives.
    EXPECT_EQ(s.GetSwitch(1), c.ExpectedCount > 0 ? 1 : 0);
    EXPECT_EQ(s.GetSwitch(3), 0);
  }
}

// Setting the database's own music clears the override. A value that differs in any field, volume
// included, is kept as an override.
TEST(SystemState, MusicOverridesFollowTheDataBase) {
  TSystemFixture f;
  EXPECT_EQ(f.System.BattleMusic().Name, "Battle1");
  f.System.SetMusic(TLcfgSystem::mkBattle, MakeMusic("Boss", 100));
  EXPECT_EQ(f.System.BattleMusic().Name, "Boss");
  f.System.SetMusic(TLcfgSystem::mkBattle, MakeMusic("Battle1", 90));  // the database's own
  EXPECT_TRUE(f.System.MusicOverride[TLcfgSystem::mkBattle].Name.empty());
  f.Db.BattleMusic.Name = "Battle2";  // a later database
  EXPECT_EQ(f.System.BattleMusic().Name, "Battle2");
  // Differing only in volume is a different music.
  f.System.SetMusic(TLcfgSystem::mkBattle, MakeMusic("Battle2", 89));
  EXPECT_EQ(f.System.BattleMusic().Volume, 89);

  f.System.SetTransition(4, 5);  // the database's value
  // 255 marks "no override", so SetTransition with the database's value stores 255.
  EXPECT_EQ(f.System.TransitionOverride[4], 255);
  EXPECT_EQ(f.System.Transition(4), 5);
  // 0 differs from the database's 5, so it is a real override, distinct from the 255 marker.
  f.System.SetTransition(4, 0);
  EXPECT_EQ(f.System.Transition(4), 0);
  EXPECT_EQ(f.System.Transition(6), 0);
  EXPECT_EQ(f.System.Transition(-1), 0);
}

// Changing a preloaded sound unloads the old file before loading the new one. Sound 6 is not
// preloaded, so setting it records no audio calls.
TEST(SystemState, PreloadedSystemSoundsFollowTheirOverrides) {
  TSystemFixture f;
  f.System.Reset();
  EXPECT_EQ(f.Audio.Calls, (std::vector<std::string>{"load Cursor1", "load Decision1", "load Cancel1"}));
  f.Audio.Calls.clear();
  f.System.SetSystemSound(1, MakeSound("Decision2"));
  f.System.SetSystemSound(6, MakeSound("Hit"));
  // Setting the database name back clears the override and reloads Decision1.
  f.System.SetSystemSound(1, MakeSound("Decision1"));
  EXPECT_EQ(f.Audio.Calls, (std::vector<std::string>{"unload Decision1", "load Decision2", "unload Decision2",
                                                     "load Decision1"}));
  EXPECT_TRUE(f.System.SoundOverride[1].Name.empty());
  EXPECT_EQ(f.System.SystemSound(6).Name, "Hit");
}

// A new name plays with its fade-in followed by volume, tempo and balance. The same name only
// reapplies those three settings, unless forced or stopped.
TEST(SystemState, PlayMusicRestartsOnlyWhenItMust) {
  TSystemFixture f;
  f.System.PlayMusic(MakeMusic("Town", 100, 500));
  EXPECT_EQ(f.Audio.Calls,
            (std::vector<std::string>{"play Town", "fadein 500", "volume 100", "tempo 100", "balance 50"}));
  f.Audio.Calls.clear();
  f.System.PlayMusic(MakeMusic("Town", 40));  // same name: only the settings
  EXPECT_EQ(f.Audio.Calls, (std::vector<std::string>{"volume 40", "tempo 100", "balance 50"}));
  EXPECT_EQ(f.System.CurrentMusic.Volume, 40);
  f.Audio.Calls.clear();
  f.System.PlayMusic(MakeMusic("Town", 40), true);  // forced
  EXPECT_EQ(f.Audio.Calls.front(), "play Town");

  f.System.StopMusic();
  f.Audio.Calls.clear();
  f.System.PlayMusic(MakeMusic("Town", 40));  // after a stop the same music starts again
  EXPECT_EQ(f.Audio.Calls.front(), "play Town");
  EXPECT_FALSE(f.System.MusicStopped);

  f.Audio.Calls.clear();
  f.System.FadeOutMusic(1000);
  // The second fade-out records nothing while the first is under way.
  f.System.FadeOutMusic(1000);
  EXPECT_EQ(f.Audio.Calls, (std::vector<std::string>{"fadeout 1000"}));

  f.Audio.Calls.clear();
  // The first "(OFF)" stops playback. The second finds "(OFF)" already current, so both calls only
  // reapply the settings.
  f.System.PlayMusic(MakeMusic("(OFF)"));
  f.System.PlayMusic(MakeMusic("(OFF)"));
  EXPECT_EQ(f.Audio.Calls, (std::vector<std::string>{"stop", "volume 100", "tempo 100", "balance 50",
                                                     "volume 100", "tempo 100", "balance 50"}));
  EXPECT_EQ(f.System.CurrentMusic.Name, "(OFF)");

  f.System.CurrentMusic.Assign(MakeMusic("Field"));
  // Copies CurrentMusic into ReturnMusic for a later return.
  f.System.RememberMusic();
  EXPECT_EQ(f.System.ReturnMusic.Name, "Field");
}

TEST(SystemState, SoundsAndTheOffName) {
  TSystemFixture f;
  // "(OFF)" plays nothing, so only the second sound reaches the back end, as name, volume, tempo
  // and balance.
  f.System.PlaySound(MakeSound("(OFF)"));
  TLcfSound s = MakeSound("Door", 70);
  s.Tempo = 120;
  s.Balance = 30;
  f.System.PlaySound(s);
  EXPECT_EQ(f.Audio.Calls, (std::vector<std::string>{"sound Door 70 120 30"}));
}

TEST(SystemState, SkinOverrideAndItsRequest) {
  TSystemFixture f;
  std::vector<TSkinRequest> requests;
  // Every SetSkin call sends one request: the override name, the database's System2Name and frame
  // settings, and the stretch value.
  f.System.SkinLoader = [&](const TSkinRequest& r) { requests.push_back(r); };
  f.System.SetSkin("Dark", 1, 1);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].SystemName, "Dark");
  EXPECT_EQ(requests[0].System2Name, "Skin2");
  EXPECT_EQ(requests[0].Stretch, 1);
  EXPECT_EQ(requests[0].FrameName, "");
  f.Db.FrameWholeScreen = 1;
  f.Db.FrameName = "Border";
  // This matches the database's skin and stretch, so the override is cleared. The request still
  // carries the database's frame name set just above.
  f.System.SetSkin("Skin1", 0, 0);  // the database's settings
  EXPECT_TRUE(f.System.SkinOverride.empty());
  EXPECT_EQ(requests.back().SystemName, "Skin1");
  EXPECT_EQ(requests.back().FrameName, "Border");
  f.Db.WindowTiled = 1;
  EXPECT_EQ(f.System.SkinStretch(), 1);
  // With WindowTiled set, the database's stretch becomes 1, so passing 0 no longer matches and
  // "Skin1" is kept as an override.
  f.System.SetSkin("Skin1", 0, 0);  // now differs in the stretch setting
  EXPECT_EQ(f.System.SkinOverride, "Skin1");
  EXPECT_EQ(f.System.SkinStretch(), 0);
}

TEST(SystemState, FaceCellsAndMirroring) {
  struct Case {
    int32_t Index;
    int X, Y;
  };
  // The index selects a 48-pixel cell in a four-by-four sheet: 5 is column 1, row 1, giving 48,48.
  // Indices outside 0..15 are clamped, so -1 gives 0,0 and 99 gives 144,144.
  const Case cases[] = {{0, 0, 0}, {5, 48, 48}, {15, 144, 144}, {-1, 0, 0}, {99, 144, 144}};
  for (const Case& c : cases) {
    TLcfgSystem s;
    int gotX = -1, gotY = -1;
    s.FaceLoader = [&](TGlintSheet& sheet, const std::string&, int x, int y) {
      gotX = x;
      gotY = y;
      sheet.FillRect(Bounds(0, 0, 10, 48), 3);  // the left edge
    };
    // The loader paints the ten leftmost columns. With the fourth argument true, the image is
    // flipped, so pixel 47 ends up painted and pixel 0 does not.
    s.SetFace("Faces", c.Index, false, true);
    EXPECT_EQ(gotX, c.X) << c.Index;
    EXPECT_EQ(gotY, c.Y) << c.Index;
    EXPECT_EQ(s.FaceSheet.Pixels[47], 3);  // mirrored: the left edge is now on the right
    EXPECT_EQ(s.FaceSheet.Pixels[0], 0);
  }
  TLcfgSystem s;
  int loads = 0;
  s.FaceLoader = [&](TGlintSheet& sheet, const std::string&, int, int) {
    ++loads;
    sheet.FillRect(sheet.GetRect(), 3);
  };
  // The face loads here (loads becomes 1), yet HasFace stays false until FacePending is set.
  s.SetFace("Faces", 0, true, false);
  EXPECT_FALSE(s.HasFace());
  s.FacePending = 1;
  EXPECT_TRUE(s.HasFace());
  // An empty name clears the sheet without calling the loader.
  s.SetFace("", 0, false, false);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(s.FaceSheet.Pixels[0], 0);  // cleared
  EXPECT_FALSE(s.HasFace());
}

// Reset drops every override, empties switches and variables, and restores the new-game defaults
// checked below.
TEST(SystemState, ResetGivesANewGame) {
  TSystemFixture f;
  f.System.SetSwitch(50, 1);
  f.System.SetVariable(50, 1);
  f.System.SetMusic(TLcfgSystem::mkInn, MakeMusic("Rest"));
  f.System.TeleportAllowed = 0;
  f.System.FrameCount = 99;
  f.System.MusicStopped = true;
  f.System.SetTransition(0, 0);
  f.System.Reset();
  EXPECT_EQ(f.System.SwitchCount, 0);
  EXPECT_EQ(f.System.VariableCount, 0);
  EXPECT_EQ(f.System.InnMusic().Name, "(OFF)");  // the fresh database record's
  EXPECT_EQ(f.System.TeleportAllowed, 1);
  EXPECT_EQ(f.System.FrameCount, 0);
  EXPECT_FALSE(f.System.MusicStopped);
  EXPECT_EQ(f.System.TransitionOverride[0], 255);
  EXPECT_EQ(f.System.CurrentMusic.Name, "(OFF)");
  EXPECT_EQ(f.System.MessagePosition, 2);
  EXPECT_EQ(f.System.MessageAvoidsParty, 1);
  EXPECT_EQ(f.System.LastSaveSlot, 1);
  // Frames() is unsigned, so counting one frame from -1 gives 0.
  f.System.FrameCount = -1;
  f.System.CountFrame();
  EXPECT_EQ(f.System.Frames(), 0u);
}

}  // namespace
