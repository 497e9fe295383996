#pragma once
// The saved state of the event interpreters: a stack of frames, one per script being
// run (a called script lies on top of its caller), and the wait states that hold an
// interpreter between frames. The commands run in the interpreter library; the state
// lives here because map events and common events own the interpreters of their
// parallel scripts and are saved together with them.
//
// Structure in a script is indentation: a branch at indent k owns the following lines
// of indent k + 1. Each frame keeps one byte per indent level that remembers which way
// the last branch at that level went.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/LD_Event.h"
#include "records/Catalog.h"

struct TGameContext;

// Whether saved run-time state of the current map (its events and the interpreters)
// may be used: the party's map save counter equals the stored map's, so the map has
// not been changed since the game was saved. Without a party or a stored map there is
// nothing to compare, and the state is used.
bool MapStateIsCurrent(const TGameContext* context);

// Where a frame's script comes from; not saved, only used to name a script in messages.
struct TScriptOrigin {
  enum TKind : uint8_t { Unknown, MapEvent, CommonEvent, TroopPage };
  TKind Kind = Unknown;
  int32_t MapId = 0;  // map events
  int32_t Id = 0;     // event, common event or troop
  int32_t Page = 0;   // event page or troop page
  static TScriptOrigin OfMapEvent(int32_t mapId, int32_t eventId, int32_t page) {
    return {MapEvent, mapId, eventId, page};
  }
  static TScriptOrigin OfCommonEvent(int32_t id) { return {CommonEvent, 0, id, 0}; }
  static TScriptOrigin OfTroopPage(int32_t troopId, int32_t page) { return {TroopPage, 0, troopId, page}; }
  // "map 12, event 4, page 1", "common event 5", "troop 3, page 2"; for a frame that
  // came from a save, what its event ID tells.
  std::string Describe(int32_t eventId) const;
};

// One frame: a script being run.
class TLcfgScriptData : public TCatalogItem {
 public:
  // Indent levels a frame remembers branches for. Indents come from game data; a
  // branch deeper than this (no real script nests so far) shares one scratch slot.
  static constexpr int32_t MaxBranchSlots = 4096;

  int32_t ScriptSize = 0;
  std::string ScriptBytes;  // the script in its stored form, filled only for saving
  TLcfEventScriptList Script;
  int32_t NextLine = 0;
  int32_t EventId = 0;  // the map event the script belongs to; 0 for a common event
  uint8_t StartedByAction = 0;
  int32_t BranchCount = 0;
  std::string BranchResults;  // one byte per indent level

  // Not saved.
  TScriptOrigin Origin;

  TLcfgScriptData() { Reset(); }
  const TCatalogFields* Fields() const override;
  void Reset() override;

  // The line at NextLine, or nullptr when NextLine lies outside the script: a frame
  // whose lines have run out (a script without its end line, or a position from a
  // damaged save) is at its end.
  const TLcfEventScriptLine* CurrentLine() const { return Script.LineAt(static_cast<size_t>(NextLine)); }
  int32_t LineCount() const { return static_cast<int32_t>(Script.Count()); }
  // Grows the branch bytes to n entries (never shrinks; new entries 0).
  void EnsureBranchSlots(int32_t n);
  // The branch byte of indent level k (call EnsureBranchSlots (k + 1) first).
  uint8_t& Branch(int32_t k);

 protected:
  void AfterLoad() override;
  void BeforeSave() override;

 private:
  uint8_t Scratch = 0;
};

class TLcfgScriptDataList : public TCatalogOf<TLcfgScriptData> {
 public:
  TLcfgScriptDataList() : TCatalogOf("Script frame") {}
  TLcfgScriptData* Top() const { return Count() ? ItemAt(Count() - 1) : nullptr; }
  void Pop() {
    Materialise();
    if (!Items.empty()) Items.pop_back();
  }
  // Moves the top frame, or every frame, out of the list into `bin`.
  void PopInto(std::vector<std::unique_ptr<TCatalogItem>>& bin) {
    Materialise();
    if (Items.empty()) return;
    bin.push_back(std::move(Items.back()));
    Items.pop_back();
  }
  void ClearInto(std::vector<std::unique_ptr<TCatalogItem>>& bin) {
    Materialise();
    for (auto& item : Items) bin.push_back(std::move(item));
    Items.clear();
  }
};

// An interpreter's state: its frames and its wait states.
class TLcfgBaseScripter : public TCatalogBaseItem {
 public:
  // More frames than this on the stack and a call raises the call-depth error.
  static constexpr size_t MaxFrames = 1000;

  TLcfgScriptDataList Stack;
  uint8_t WaitMessage = 0;
  uint8_t EndOnEscape = 0;
  uint8_t WaitAllMoves = 0;
  uint8_t WaitKeyInput = 0;
  int32_t KeyVariable = 0;
  uint8_t KeyDirections = 0, KeyDecision = 0, KeyCancel = 0;
  uint8_t KeyDigits = 0, KeyOperators = 0, KeyShift = 0;
  int32_t WaitCount = 0;
  int32_t TimingVariable = 0;
  uint8_t KeyDown = 0, KeyLeft = 0, KeyRight = 0, KeyUp = 0;
  uint8_t TimingEnabled = 0;
  uint8_t WaitDecision = 0;
  // Not saved.
  int32_t TimingCount = 0;

  // The owner's context: the map's events, the system state and the database.
  TGameContext* Context = nullptr;

  TLcfgBaseScripter() { Reset(); }
  TLcfgBaseScripter(const TLcfgBaseScripter&) = delete;
  TLcfgBaseScripter& operator=(const TLcfgBaseScripter&) = delete;
  const TCatalogFields* Fields() const override;
  // While a command runs, its frames stay alive until it returns, even when the
  // command resets this interpreter (a parallel event whose page it changes).
  void Reset() override;
  // The saved state is used only when the map is unchanged since (MapStateIsCurrent).
  void LoadFromStream(TLcfReadStream& stream) override;

  bool IsRunning() const { return Stack.Count() > 0; }
  bool IsWaiting() const { return WaitCount > 0; }
  TLcfgScriptData* TopFrame() const { return Stack.Top(); }

  // Resets the interpreter and pushes one frame with a copy of the script.
  void StartScript(int32_t eventId, const TLcfEventScriptList& script, const TScriptOrigin& origin);
  // Pushes a frame with a copy of the script on top (a call); raises the call-depth
  // error when the stack already holds more than MaxFrames frames.
  TLcfgScriptData& PushFrame(int32_t eventId, const TLcfEventScriptList& script, const TScriptOrigin& origin);
  // Pushes the script of a common event of the database (table error when absent).
  void PushCommonEvent(int32_t commonEventId);
  // Ends the top frame (the end line and the end-event-processing command).
  virtual void EndFrame();
  // What an answer given later (a choice, into a frame's branch byte) holds on to: it
  // finds nothing once the interpreter is gone (its event left with the map).
  std::weak_ptr<TLcfgBaseScripter* const> Handle() const { return Self; }

  // Held by the interpreter around one command (see Reset).
  void BeginCommand() { ++Executing; }
  void EndCommand() {
    if (--Executing == 0) Retired.clear();
  }

 protected:
  void AfterLoad() override;
  void BeforeSave() override;
  // The base EndFrame: a map event whose last frame ends stops running, then the top
  // frame goes and the wait states are cleared.
  void EndTopFrame();

 private:
  // The key-input variable as the format stores it: its low 8 bits only. The full
  // value goes to a chunk of our own beside it.
  uint8_t KeyVariableLow = 0;
  int Executing = 0;
  std::vector<std::unique_ptr<TCatalogItem>> Retired;
  std::shared_ptr<TLcfgBaseScripter* const> Self = std::make_shared<TLcfgBaseScripter* const>(this);
};

// The map interpreter: runs started map events and automatic common events, one at a time.
class TLcfgScripter : public TLcfgBaseScripter {};

// The interpreter of a parallel script: its bottom frame starts over instead of ending.
class TLcfgRegularScripter : public TLcfgBaseScripter {
 public:
  void EndFrame() override;
};

// The message of the call-depth error.
extern const char* const kCallDepthMessage;
