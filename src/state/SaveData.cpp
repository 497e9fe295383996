/*
 * Binds the owned state objects to the game context in both directions, maps each section number
 * to its object and reads and writes the section stream. A full load runs LoadSlot, LoadFile,
 * ReadSaveFile (size check) and LoadFromBytes, which reads the bytes once into a scratch set of
 * objects (CheckInFreshObjects) and only then into the live ones. A header-only read stops at the
 * header section. Saving fills the header from the party, writes sections 100 to 114 and then any
 * extra sections, and SaveSlot puts its counters back if the write fails.
 */
#include "state/SaveData.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <new>

#include "base/AssetLookup.h"
#include "base/Files.h"
#include "base/GameRandom.h"
#include "database/LD_DataBase.h"
#include "database/LD_MapTree.h"
#include "records/StreamUtils.h"

namespace {
// Written as a packed string at the front of every file and checked before any section is read.
const char* const kSaveSignature = "LcfSaveData";

// Slots below 1 become 1 and above 15 become 15 (0 gives Save01, 20 gives Save15); used for file
// names, for saving and for the last slot read from a file.
int ClampSlot(int slot) {
  return std::clamp(slot, 1, TLcfgSaveData::SlotCount);
}
}  // namespace

// ---------------------------------------------------------------- header

const TCatalogFields* TLcfgSaveHeader::Fields() const {
  using Self = TLcfgSaveHeader;
  // Built once and shared by every header. Field numbers 21 to 28 alternate the face name and face
  // index of party positions 0 to 3.
  static const TCatalogFields fields{
      LCF_REAL(1, SaveTime, 0),
      LCF_STRING(11, LeaderName),
      LCF_INT(12, LeaderLevel, 0),
      LCF_INT(13, LeaderHp, 0),
      LCF_ELEMENT(String, 21, FaceNames, 0, true, "MemberFaceName0"),
      LCF_ELEMENT(Int, 22, FaceIndexes, 0, 0, "MemberFaceIndex0"),
      LCF_ELEMENT(String, 23, FaceNames, 1, true, "MemberFaceName1"),
      LCF_ELEMENT(Int, 24, FaceIndexes, 1, 0, "MemberFaceIndex1"),
      LCF_ELEMENT(String, 25, FaceNames, 2, true, "MemberFaceName2"),
      LCF_ELEMENT(Int, 26, FaceIndexes, 2, 0, "MemberFaceIndex2"),
      LCF_ELEMENT(String, 27, FaceNames, 3, true, "MemberFaceName3"),
      LCF_ELEMENT(Int, 28, FaceIndexes, 3, 0, "MemberFaceIndex3"),
  };
  return &fields;
}

const std::string& TLcfgSaveHeader::MemberFaceName(int i) const {
  static const std::string none;
  // An index outside 0..3 gets a static empty string, so the returned reference never dangles and
  // the arrays are never read out of range.
  return i >= 0 && i < Faces ? FaceNames[i] : none;
}

int32_t TLcfgSaveHeader::MemberFaceIndex(int i) const {
  return i >= 0 && i < Faces ? FaceIndexes[i] : 0;
}

double SaveTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // timegm reads the local broken-down time as if it were UTC, so the count is of local wall-clock
  // seconds. For example, asUtc 129600 gives 1.5 days, plus 25569, so 25570.5.
  localtime_r(&now, &local);
  // Days since 30 December 1899 (day 25569 is 1 January 1970), the time of day as fraction.
  const std::time_t asUtc = timegm(&local);
  return static_cast<double>(asUtc) / 86400.0 + 25569.0;
}

// ---------------------------------------------------------------- folders and slots

std::string SlotFileName(int slot) {
  // "Save" plus two digits plus ".lsd" is 10 characters and the NUL, which fits in 16. %.2d pads
  // with zeros, so slot 3 gives Save03.lsd.
  char name[16];
  std::snprintf(name, sizeof name, "Save%.2d.lsd", ClampSlot(slot));
  return name;
}

std::string SaveFolderFor(const std::string& gameFolder, bool gameFolderWritable) {
  if (gameFolderWritable) return WithBackslash(gameFolder);
  // Trailing slashes are stripped (but a lone "/" is kept) so that filename() gives the last
  // folder's name: "/games/Demo/" becomes "Demo". Names that cannot serve as a folder fall back to
  // "game".
  std::string withoutSlash = gameFolder;
  while (withoutSlash.size() > 1 && withoutSlash.back() == '/') withoutSlash.pop_back();
  std::string name = std::filesystem::path(withoutSlash).filename().string();
  if (name.empty() || name == "/" || name == "." || name == "..") name = "game";
  return WithBackslash(DataFolder()) + "saves/" + name + "/";
}

// ---------------------------------------------------------------- the save data

TLcfgSaveData::TLcfgSaveData(TGameContext& context) : Context(context) {
  // The context points at these objects as soon as the save data exists, before ResetAll is
  // called.
  Connect();
}

TLcfgSaveData::~TLcfgSaveData() {
  // Only pointers that still point into this object are cleared. A context that another save data
  // has reconnected keeps its own pointers, and this one is left with no pointers to destroyed
  // members.
  if (Context.System == &System) Context.System = nullptr;
  if (Context.Screen == &Screen) Context.Screen = nullptr;
  if (Context.Pictures == &Pictures) Context.Pictures = nullptr;
  if (Context.Panorama == &Panorama) Context.Panorama = nullptr;
  if (Context.Party == &Party) Context.Party = nullptr;
  for (TLcfgShip*& vehicle : Context.Vehicles)
    if (vehicle == &Boat || vehicle == &Ship || vehicle == &Airship) vehicle = nullptr;
  if (Context.Players == &Actors) Context.Players = nullptr;
  if (Context.PartyInfo == &PartyInfo) Context.PartyInfo = nullptr;
  if (Context.Members == &PartyInfo) Context.Members = nullptr;
  if (Context.Teleports == &Teleports) Context.Teleports = nullptr;
  if (Context.Map == &Map) Context.Map = nullptr;
  if (Context.MapScripter == &MapScripter) Context.MapScripter = nullptr;
  if (Context.CommonEvents == &CommonEvents) Context.CommonEvents = nullptr;
}

void TLcfgSaveData::Connect() {
  System.Context = &Context;
  Screen.Context = &Context;
  // The pictures are attached through a call, not a plain field.
  Pictures.Attach(&Context);
  Panorama.Context = &Context;
  Party.Context = &Context;
  Boat.Context = Ship.Context = Airship.Context = &Context;
  Actors.Context = &Context;
  PartyInfo.Context = &Context;
  Teleports.Context = &Context;
  Map.Context = &Context;
  MapScripter.Context = &Context;
  CommonEvents.Context = &Context;
  Context.System = &System;
  Context.Screen = &Screen;
  Context.Pictures = &Pictures;
  Context.Panorama = &Panorama;
  Context.Party = &Party;
  Context.Vehicles = {&Boat, &Ship, &Airship};
  Context.Players = &Actors;
  Context.PartyInfo = &PartyInfo;
  // Members and PartyInfo both point to the same object.
  Context.Members = &PartyInfo;  // what the party sprite and the events ask
  Context.Teleports = &Teleports;
  Context.Map = &Map;
  Context.MapScripter = &MapScripter;
  Context.CommonEvents = &CommonEvents;
}

// Every number from secHeader to secCommonEvents has a case. Any other number gives nullptr, which
// ReadSections and SaveToBytes treat as a section held as bytes.
TCatalogObject* TLcfgSaveData::ObjectOf(int section) {
  switch (section) {
    case secHeader:
      return &Header;
    case secSystem:
      return &System;
    case secScreen:
      return &Screen;
    case secPictures:
      return &Pictures;
    case secPanorama:
      return &Panorama;
    case secParty:
      return &Party;
    case secBoat:
      return &Boat;
    case secShip:
      return &Ship;
    case secAirship:
      return &Airship;
    case secActors:
      return &Actors;
    case secPartyInfo:
      return &PartyInfo;
    case secTeleport:
      return &Teleports;
    case secMap:
      return &Map;
    case secScripter:
      return &MapScripter;
    case secCommonEvents:
      return &CommonEvents;
    default:
      return nullptr;
  }
}

// ObjectOf is not const, so it is called through a cast here. The lookup only returns an address.
bool TLcfgSaveData::KeptAsBytes(int section) const {
  return section >= FirstSection && section <= LastSection &&
         const_cast<TLcfgSaveData*>(this)->ObjectOf(section) == nullptr;
}

const std::string& TLcfgSaveData::StoredSection(int section) const {
  static const std::string none;
  // A static empty string stands for sections outside the range or held by an object, so the
  // reference stays valid.
  return KeptAsBytes(section) ? Stored[section - FirstSection] : none;
}

void TLcfgSaveData::ResetAll() {
  Header.Reset();
  System.Reset();
  Screen.Reset();
  Pictures.Reset();
  Panorama.Reset();
  // Clears the bytes of a previously loaded file so that they are not written into the next save.
  for (std::string& bytes : Stored) bytes.clear();
  Extra.clear();
  Party.Reset();
  Boat.Reset();
  Ship.Reset();
  Airship.Reset();
  // The actors first: the party's starting members are looked up among them.
  Actors.ResetAll();
  PartyInfo.ResetFromDataBase();
  Teleports.Reset();
  Map.Reset();
  Map.Events.Clear();
  MapScripter.Reset();
  // The common events are set up rather than reset.
  CommonEvents.Setup();
}

TLcfgSaveData::TStart TLcfgSaveData::NewGame() {
  ResetAll();
  return StartPosition();
}

TLcfgSaveData::TStart TLcfgSaveData::StartPosition() const {
  TStart start;
  if (Context.MapTree) {
    // Only start origin 0 is used. Without a map tree MapId stays 0 and the error below is raised.
    start.MapId = Context.MapTree->Origins.StartMap(0);
    start.X = Context.MapTree->Origins.StartX(0);
    start.Y = Context.MapTree->Origins.StartY(0);
  }
  if (start.MapId == 0) throw EGameError("The game has no start position for the party");
  return start;
}

// ---------------------------------------------------------------- reading

void TLcfgSaveData::ReadSections(const std::string& bytes, bool headerOnly) {
  TLcfReadStream stream(bytes);
  // Throws for bytes that do not begin with the signature, before anything is reset.
  CheckSignature(stream, kSaveSignature, "Not a save file (no LcfSaveData signature)");
  if (!headerOnly) {
    // The live objects are reset only for a full read, so a header-only read leaves the running
    // game alone.
    ResetAll();
    // The file says who is in the party, not the database.
    PartyInfo.Reset();
    HeaderOnly = false;
  }
  while (!stream.AtEnd()) {
    const int32_t section = ReadPackedInt(stream);
    // Unsigned and within what is left, or the file is damaged.
    const size_t length = ReadPackedLength(stream);
    // The payload is read through its own sub-stream, and the outer stream moves past the whole
    // length whatever the object reads, so the next section number is found in the right place.
    TLcfReadStream payload = stream.Sub(length);
    stream.Skip(length);
    if (headerOnly) {
      if (section != secHeader) continue;
      // Returns at the header, so the sections after it are not even parsed.
      Header.LoadFromStream(payload);
      return;
    }
    if (section < FirstSection || section > LastSection) {
      // Some files carry sections of their own after the last one: kept as they are.
      if (section > LastSection) Extra.emplace_back(section, std::string(payload.View(length)));
      continue;
    }
    if (TCatalogObject* object = ObjectOf(section)) {
      object->LoadFromStream(payload);
    } else {
      Stored[section - FirstSection] = std::string(payload.View(length));
    }
  }
  // Reached by a header-only read only when no header section was found, because finding one
  // returns inside the loop.
  if (headerOnly) throw EReadError("The save file has no header");
  // The map's events exist only now that the party's map and its section are read.
  Screen.ResumeAnimation();
  // Values used as indexes elsewhere.
  System.LastSaveSlot = ClampSlot(System.LastSaveSlot);
}

void TLcfgSaveData::CheckInFreshObjects(const std::string& bytes) {
  // A second set of objects on a copy of the context: the same data, the same rules, but
  // the map's file read into a map of its own, a copy of the random generator and no
  // sound, so that nothing the running game shows or uses changes.
  TGameContext scratch = Context;
  // The scratch objects read the map file into this local map, and only when the live context has
  // one.
  TLcfMap storedMap;
  TGameRandom random;
  // A copy of the generator, so that draws made while reading do not advance the live sequence.
  if (Context.Random) random = *Context.Random;
  scratch.StoredMap = Context.StoredMap ? &storedMap : nullptr;
  scratch.Random = &random;
  scratch.Audio = nullptr;
  scratch.Scripts = nullptr;
  // The constructor points scratch, a copy, at fresh's objects, so the live Context keeps its
  // pointers. Fresh is destroyed on return.
  TLcfgSaveData fresh(scratch);
  fresh.ReadSections(bytes, false);
}

void TLcfgSaveData::LoadFromBytes(const std::string& bytes) {
  try {
    CheckInFreshObjects(bytes);
  } catch (const std::bad_alloc&) {
    // A damaged length can ask for a huge allocation; it is reported as a damaged file.
    throw ESaveFileError("The save file is damaged (it asks for more memory than there is)");
  } catch (const std::exception& error) {
    throw ESaveFileError(error.what());
  }
  // Runs only after the scratch read succeeded with the same bytes. Exceptions from here are not
  // rewrapped.
  ReadSections(bytes, false);
}

void TLcfgSaveData::LoadHeaderFromBytes(const std::string& bytes) {
  // Fields the file lacks keep their defaults rather than the previous slot's values.
  Header.Reset();
  ReadSections(bytes, true);
}

namespace {
std::string ReadSaveFile(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) throw ESaveFileError("Cannot open the save file " + path);
  // The size is checked before the file is read, so a 70 MB file is refused without loading it
  // (the limit is 64 MiB).
  if (size > TLcfgSaveData::MaxFileSize) throw ESaveFileError("The save file " + path + " is too large");
  try {
    return ReadWholeFile(path);
  } catch (const EGameError& e) {
    throw ESaveFileError(e.what());
  }
}
}  // namespace

void TLcfgSaveData::LoadFile(const std::string& path) {
  const std::string bytes = ReadSaveFile(path);
  try {
    LoadFromBytes(bytes);
  } catch (const ESaveFileError& e) {
    // Adds the path in front of the message from LoadFromBytes.
    throw ESaveFileError(path + ": " + e.what());
  }
}

std::string TLcfgSaveData::SlotPath(int slot) const {
  // Creates the save folder as a side effect, even from SlotExists. ResolveInFolder finds an
  // existing file whatever its letter case.
  ForceFolders(SaveFolder);
  const std::string name = SlotFileName(slot);
  if (auto found = ResolveInFolder(SaveFolder, name)) return *found;
  return WithBackslash(SaveFolder) + name;
}

bool TLcfgSaveData::SlotExists(int slot) const {
  std::error_code error;
  // The error_code form turns a filesystem error into false instead of an exception.
  return std::filesystem::is_regular_file(SlotPath(slot), error);
}

bool TLcfgSaveData::CheckSlot(int slot) {
  const std::string path = SlotPath(slot);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  const std::string bytes = ReadSaveFile(path);
  try {
    // Reads only into scratch objects, so the running game is not changed.
    CheckInFreshObjects(bytes);
  } catch (const std::bad_alloc&) {
    throw ESaveFileError(path + ": the file is damaged (it asks for more memory than there is)");
  } catch (const std::exception& e) {
    throw ESaveFileError(path + ": " + e.what());
  }
  return true;
}

bool TLcfgSaveData::LoadSlot(int slot) {
  const std::string path = SlotPath(slot);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  LoadFile(path);
  return true;
}

bool TLcfgSaveData::LoadSlotHeader(int slot) {
  Header.Reset();
  const std::string path = SlotPath(slot);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  try {
    ReadSections(ReadSaveFile(path), true);
  } catch (const EGameError&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  HeaderOnly = true;
  return true;
}

// ---------------------------------------------------------------- writing

void TLcfgSaveData::FillHeader() {
  // The leader and the faces come from the party's members.
  Header.SaveTime = Clock ? Clock() : SaveTimeNow();
  // An empty party leaves the leader's name empty and the level and HP 0.
  Header.LeaderName.clear();
  Header.LeaderLevel = Header.LeaderHp = 0;
  for (int i = 0; i < TLcfgSaveHeader::Faces; ++i) {
    const TLcfgPlayerItem* member = PartyInfo.Member(i);
    Header.FaceNames[i] = member ? member->GetFaceName() : std::string();
    Header.FaceIndexes[i] = member ? member->GetFaceIndex() : 0;
    // Only position 0 supplies the leader. Empty positions get an empty face name and index 0.
    if (member && i == 0) {
      Header.LeaderName = member->GetName();
      Header.LeaderLevel = member->Level;
      Header.LeaderHp = member->Hp;
    }
  }
}

std::string TLcfgSaveData::SaveToBytes() {
  FillHeader();
  TLcfWriteStream out;
  WritePackedString(out, kSaveSignature);
  TLcfWriteStream payload;
  // All 15 sections are written, in number order, whatever was read. A section with neither an
  // object nor stored bytes becomes a single zero byte.
  for (int section = FirstSection; section <= LastSection; ++section) {
    payload.Clear();
    if (TCatalogObject* object = ObjectOf(section)) {
      object->SaveToStream(payload);
    } else if (!Stored[section - FirstSection].empty()) {
      payload.WriteBytes(Stored[section - FirstSection]);
    } else {
      payload.WriteByte(0);  // an empty record or list: the object's new-game state
    }
    WritePackedInt(out, section);
    // The length is the payload's byte count, written as a packed number.
    WritePackedInt(out, static_cast<int32_t>(payload.Size()));
    out.WriteBytes(payload.Bytes());
  }
  // Extra sections go after section 114, in the order they were read.
  for (const auto& [section, bytes] : Extra) {
    WritePackedInt(out, section);
    WritePackedInt(out, static_cast<int32_t>(bytes.size()));
    out.WriteBytes(bytes);
  }
  return out.Take();
}

void TLcfgSaveData::SaveFile(const std::string& path) {
  const std::string bytes = SaveToBytes();
  // A false result from the writer becomes an error naming the path.
  if (!WriteFileReplacing(path, bytes)) throw ESaveFileError("Cannot write the save file " + path);
}

void TLcfgSaveData::SaveSlot(int slot) {
  slot = ClampSlot(slot);
  // The counters are changed before writing so that the saved system records this slot and the new
  // count. Both are restored for any exception, which is then rethrown.
  const int32_t lastSlot = System.LastSaveSlot;
  const int32_t saveCount = System.SaveCount;
  System.LastSaveSlot = slot;
  // Unsigned addition wraps at the top: 2147483647 plus 1 becomes -2147483648 instead of
  // overflowing a signed int.
  System.SaveCount = static_cast<int32_t>(static_cast<uint32_t>(saveCount) + 1u);
  try {
    if (!ForceFolders(SaveFolder)) throw ESaveFileError("Cannot create the save folder " + SaveFolder);
    SaveFile(SlotPath(slot));
  } catch (...) {
    System.LastSaveSlot = lastSlot;
    System.SaveCount = saveCount;
    throw;
  }
}
