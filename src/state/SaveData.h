#pragma once
// The save data: the owner of every run-time state object, which it resets for a new
// game, writes as one save file per slot and reads back.
//
// A save file is the packed string "LcfSaveData" followed by sections (packed number,
// packed length, payload), one per state object, numbered 100 to 114 and always
// written in that order. Some loads depend on sections read before them, so the order
// is part of the format. A section whose object this program does not keep yet is
// held as the bytes it was read as and written back unchanged (a new game writes it
// as an empty record, which reads as the object's defaults).
//
// Loading never leaves a game half replaced: the whole file is first read into a
// second, fresh set of state objects that shares only the game's data; only when that
// read succeeds is the running game's state reset and read from the same bytes.
// Saving never loses the old file: the bytes go to a new file that is renamed over it.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/Errors.h"
#include "records/Catalog.h"
#include "state/GameContext.h"
#include "state/LGD_CmnEvent.h"
#include "state/LGD_Map.h"
#include "state/LGD_Panorama.h"
#include "state/LGD_Party.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Picture.h"
#include "state/LGD_Player.h"
#include "state/LGD_Screen.h"
#include "state/LGD_ScriptData.h"
#include "state/LGD_Ship.h"
#include "state/LGD_System.h"
#include "state/LGD_Teleport.h"

// A save file that cannot be read or written; the message names the file and the fault.
class ESaveFileError : public EGameError {
 public:
  using EGameError::EGameError;
};

// The summary at the front of every save file, which the title and the slot list read
// without loading the game.
class TLcfgSaveHeader : public TCatalogBaseItem {
 public:
  static constexpr int Faces = 4;

  double SaveTime = 0;  // local time of saving in days since 30 December 1899; <= 0: empty slot
  std::string LeaderName;
  int32_t LeaderLevel = 0;
  int32_t LeaderHp = 0;
  std::array<std::string, Faces> FaceNames;
  std::array<int32_t, Faces> FaceIndexes{};

  TLcfgSaveHeader() { Reset(); }
  const TCatalogFields* Fields() const override;

  bool IsUsed() const { return SaveTime > 0; }
  // The face of party position i; empty and 0 for any other i.
  const std::string& MemberFaceName(int i) const;
  int32_t MemberFaceIndex(int i) const;
};

// The local time now as a save time stamp.
double SaveTimeNow();

class TLcfgSaveData {
 public:
  static constexpr int SlotCount = 15;
  static constexpr int FirstSection = 100, LastSection = 114;
  enum TSection : int {
    secHeader = 100,
    secSystem,
    secScreen,
    secPictures,
    secParty,
    secBoat,
    secShip,
    secAirship,
    secActors,
    secPartyInfo,
    secTeleport,
    secMap,
    secPanorama,
    secScripter,
    secCommonEvents
  };
  // A save file larger than this is refused before it is read (real ones are tens of KB).
  static constexpr size_t MaxFileSize = size_t{64} << 20;

  // The owned state objects, in their creation order. The context's pointers to them
  // are set here; the context must outlive the save data. The owner calls ResetAll once
  // it has connected the objects to the program (the skin, the sounds).
  explicit TLcfgSaveData(TGameContext& context);
  ~TLcfgSaveData();
  TLcfgSaveData(const TLcfgSaveData&) = delete;
  TLcfgSaveData& operator=(const TLcfgSaveData&) = delete;

  TLcfgSaveHeader Header;
  TLcfgSystem System;
  TLcfgScreen Screen;
  TLcfgPicture Pictures;
  TLcfgParty Party;
  TLcfgShip Boat{TLcfgShip::vkBoat}, Ship{TLcfgShip::vkShip}, Airship{TLcfgShip::vkAirship};
  TLcfgPlayer Actors;
  TLcfgPartyInfo PartyInfo;
  TLcfgTeleport Teleports;
  TLcfgMap Map;
  TLcfgPanorama Panorama;
  TLcfgScripter MapScripter;
  TLcfgCommonEvent CommonEvents;

  // Set by LoadSlotHeader, cleared by a full load.
  bool HeaderOnly = false;
  // The folder the slots' files live in (see SaveFolderFor); created when a path is built.
  std::string SaveFolder;
  // The clock of the save time stamps (tests set their own).
  std::function<double()> Clock = SaveTimeNow;

  // Every object back to its new-game state.
  void ResetAll();
  // A new game: everything reset; the party's start position from the map tree, which
  // the caller then teleports to. Raises an error when the game has no start position.
  struct TStart {
    int32_t MapId = 0, X = 0, Y = 0;
  };
  TStart NewGame();
  // The party's start position of the map tree; raises the game error when there is none.
  TStart StartPosition() const;

  // The slot's file: SaveNN.lsd in the save folder, found whatever its letter case (a
  // new file gets that name as written). Slots outside 1..15 are clamped.
  std::string SlotPath(int slot) const;
  bool SlotExists(int slot) const;
  // False when the slot has no file; raises ESaveFileError when it cannot be read. The
  // game is not changed (the load screen asks before it leaves).
  bool CheckSlot(int slot);
  // False when the slot has no file. Otherwise the whole game is read from it; a file
  // that cannot be read raises ESaveFileError and leaves the game as it was.
  bool LoadSlot(int slot);
  // Reads only the header of the slot (reset first); false when the file is missing or
  // damaged (the header then holds what was read before the fault).
  bool LoadSlotHeader(int slot);
  // Saves the running game to the slot as the save screen does: the system's last
  // slot and save count are set, the header filled and the file replaced. When the file
  // cannot be written, ESaveFileError is raised and the counters and the old file stay.
  void SaveSlot(int slot);

  // The same on files and bytes (the command line's --load-save and --save-out, tests).
  void LoadFile(const std::string& path);
  void SaveFile(const std::string& path);
  void LoadFromBytes(const std::string& bytes);
  std::string SaveToBytes();
  // Only the header of a save file's bytes; raises EReadError when it is damaged.
  void LoadHeaderFromBytes(const std::string& bytes);

  // The stored bytes of a section whose object is not kept (empty: not read).
  const std::string& StoredSection(int section) const;
  // Whether the section is held as bytes rather than by an object.
  bool KeptAsBytes(int section) const;
  // Sections after the last one that some files carry, kept and written back after it.
  const std::vector<std::pair<int32_t, std::string>>& ExtraSections() const { return Extra; }

 private:
  TGameContext& Context;
  std::array<std::string, LastSection - FirstSection + 1> Stored;
  std::vector<std::pair<int32_t, std::string>> Extra;

  TCatalogObject* ObjectOf(int section);
  void Connect();
  void FillHeader();
  void ReadSections(const std::string& bytes, bool headerOnly);
  void CheckInFreshObjects(const std::string& bytes);
};

// Where a game's saves go: its own folder when that can be written, else a folder named
// after it in the user's data folder ($XDG_DATA_HOME/tassel/saves/NAME/). With a
// trailing '/'.
std::string SaveFolderFor(const std::string& gameFolder, bool gameFolderWritable);
// The file name of a slot as written: Save01.lsd .. Save15.lsd.
std::string SlotFileName(int slot);
