/*
 * Holds the saved state of running event scripts. An interpreter keeps a stack of frames; each
 * frame holds its script, the next line, the event it belongs to and its branch results. The
 * interpreter adds the wait and key-input settings. Before saving, each frame's script is written
 * to bytes; after loading, the bytes are parsed back and released. Frames are pushed by
 * StartScript, PushFrame or PushCommonEvent and ended by EndFrame. Ending the last frame of a map
 * event also ends that event's run, and a stack saved against an older state of the map is
 * discarded on load.
 */
#include "state/LGD_ScriptData.h"

#include <algorithm>

#include "base/Errors.h"
#include "database/LD_DataBase.h"
#include "database/LD_Map.h"
#include "state/GameContext.h"
#include "state/LGD_Map.h"
#include "state/LGD_Party.h"
#include "state/LGD_System.h"

bool MapStateIsCurrent(const TGameContext* context) {
  // With nothing to compare, the saved state counts as current, so loads without a party or stored
  // map read normally.
  if (!context || !context->Party || !context->StoredMap) return true;
  return context->Party->MapSaveCount == context->StoredMap->SaveCount;
}

const char* const kCallDepthMessage = "Event scripts call each other too deeply (more than 1000 calls)";

std::string TScriptOrigin::Describe(int32_t eventId) const {
  switch (Kind) {
    case MapEvent:
      return "map " + std::to_string(MapId) + ", event " + std::to_string(Id) + ", page " +
             std::to_string(Page);
    case CommonEvent:
      return "common event " + std::to_string(Id);
    case TroopPage:
      return "troop " + std::to_string(Id) + ", page " + std::to_string(Page);
    default:
      // eventId is used only for an origin of unknown kind, where 0 stands for a common event.
      return eventId != 0 ? "event " + std::to_string(eventId) : "a common event";
  }
}

// ---------------------------------------------------------------- frames

const TCatalogFields* TLcfgScriptData::Fields() const {
  using Self = TLcfgScriptData;
  static const TCatalogFields fields{
      LCF_COUNT(1, ScriptSize, 0, 2, 1),
      LCF_BLOCK(2, ScriptBytes, TChunkHint::Script),
      LCF_INT(11, NextLine, 0),
      LCF_INT(12, EventId, 0),
      LCF_BYTE(13, StartedByAction, 0),
      LCF_COUNT(21, BranchCount, 0, 22, 1),
      LCF_BLOCK(22, BranchResults, TChunkHint::Bytes8),
  };
  return &fields;
}

void TLcfgScriptData::Reset() {
  TCatalogBaseItem::Reset();
  Script.Clear();
  Origin = TScriptOrigin();
  Scratch = 0;
}

void TLcfgScriptData::AfterLoad() {
  TLcfReadStream stream(ScriptBytes);
  // The script bytes are parsed and then released; ScriptSize is zeroed because BeforeSave
  // recomputes it.
  Script.ParseFrom(stream);
  ScriptBytes.clear();
  ScriptBytes.shrink_to_fit();
  ScriptSize = 0;
  // The block holds what was saved; a count that disagrees with it is not trusted.
  if (BranchResults.size() > static_cast<size_t>(MaxBranchSlots)) BranchResults.resize(MaxBranchSlots);
  BranchCount = static_cast<int32_t>(BranchResults.size());
}

void TLcfgScriptData::BeforeSave() {
  TLcfWriteStream stream;
  // The bytes and both counts are rebuilt from the live data on each save, so the counts always
  // match their blocks.
  Script.WriteTo(stream);
  ScriptBytes = stream.Take();
  ScriptSize = static_cast<int32_t>(ScriptBytes.size());
  BranchCount = static_cast<int32_t>(BranchResults.size());
}

void TLcfgScriptData::EnsureBranchSlots(int32_t n) {
  // The slots only grow, up to MaxBranchSlots, with new ones zero-filled.
  n = std::min(n, MaxBranchSlots);
  if (n > BranchCount) {
    BranchResults.resize(static_cast<size_t>(n), '\0');
    BranchCount = n;
  }
}

uint8_t& TLcfgScriptData::Branch(int32_t k) {
  // Out-of-range slots read and write the Scratch byte, which Reset zeroes, instead of reaching
  // outside BranchResults.
  if (k < 0 || k >= BranchCount) return Scratch;
  return reinterpret_cast<uint8_t&>(BranchResults[static_cast<size_t>(k)]);
}

// ---------------------------------------------------------------- interpreters

const TCatalogFields* TLcfgBaseScripter::Fields() const {
  using Self = TLcfgBaseScripter;
  static const TCatalogFields fields{
      LCF_LIST(1, Stack),
      LCF_BYTE(4, WaitMessage, 0),
      LCF_BYTE(11, EndOnEscape, 0),
      LCF_BYTE(13, WaitAllMoves, 0),
      LCF_BYTE(21, WaitKeyInput, 0),
      LCF_BYTE(22, KeyVariableLow, 0),
      LCF_BYTE(23, KeyDirections, 0),
      LCF_BYTE(24, KeyDecision, 0),
      LCF_BYTE(25, KeyCancel, 0),
      LCF_BYTE(26, KeyDigits, 0),
      LCF_BYTE(27, KeyOperators, 0),
      LCF_BYTE(28, KeyShift, 0),
      LCF_INT(31, WaitCount, 0),
      LCF_INT(32, TimingVariable, 0),
      LCF_BYTE(35, KeyDown, 0),
      LCF_BYTE(36, KeyLeft, 0),
      LCF_BYTE(37, KeyRight, 0),
      LCF_BYTE(38, KeyUp, 0),
      LCF_BYTE(41, TimingEnabled, 0),
      LCF_BYTE(42, WaitDecision, 0),
      // Ours: the whole key-input variable (the byte of chunk 22 turns 300 into 44).
      LCF_INT(222, KeyVariable, 0),
  };
  return &fields;
}

void TLcfgBaseScripter::Reset() {
  // While Executing is above zero, frames move to Retired instead of being destroyed, so a
  // reference to a frame taken before the current command stays valid.
  if (Executing > 0) Stack.ClearInto(Retired);
  TCatalogBaseItem::Reset();
  TimingCount = 0;
}

void TLcfgBaseScripter::LoadFromStream(TLcfReadStream& stream) {
  // The check relies on Context; with no context the stream is always read.
  if (MapStateIsCurrent(Context))
    TCatalogBaseItem::LoadFromStream(stream);
  else
    Reset();  // the map was edited since: its saved script positions mean nothing now
}

void TLcfgBaseScripter::AfterLoad() {
  // A frame's ID is its place on the stack.
  for (size_t i = 0; i < Stack.Count(); ++i) Stack.ItemAt(i)->SetID(static_cast<int32_t>(i) + 1);
  // A file written by a program that knows only the byte keeps the byte's value.
  if ((KeyVariable & 0xFF) != KeyVariableLow) KeyVariable = KeyVariableLow;
}

void TLcfgBaseScripter::BeforeSave() {
  // The byte chunk keeps only the low 8 bits: 300 is written as 44.
  KeyVariableLow = static_cast<uint8_t>(KeyVariable & 0xFF);
}

void TLcfgBaseScripter::StartScript(int32_t eventId, const TLcfEventScriptList& script,
                                    const TScriptOrigin& origin) {
  // Any previous stack is dropped first, so the script starts alone.
  Reset();
  PushFrame(eventId, script, origin);
}

TLcfgScriptData& TLcfgBaseScripter::PushFrame(int32_t eventId, const TLcfEventScriptList& script,
                                              const TScriptOrigin& origin) {
  // The check comes before the push, so the stack can reach MaxFrames + 1 frames.
  if (Stack.Count() > MaxFrames) throw EGameError(kCallDepthMessage);
  TLcfgScriptData& frame = *Stack.Add();
  frame.Script.Lines = script.Lines;
  frame.EventId = eventId;
  frame.Origin = origin;
  return frame;
}

void TLcfgBaseScripter::PushCommonEvent(int32_t commonEventId) {
  if (!Context) RaiseAssertion("LGD_ScriptData", __LINE__);
  const TLcfCommonEventItem& event = Context->Data().CommonEvents.Get(commonEventId);
  // Event ID 0 marks the frame as a common event's, so ending it does not touch any map event.
  PushFrame(0, event.Script, TScriptOrigin::OfCommonEvent(commonEventId));
}

void TLcfgBaseScripter::EndFrame() {
  EndTopFrame();
}

void TLcfgBaseScripter::EndTopFrame() {
  TLcfgScriptData* top = Stack.Top();
  if (!top) return;
  // Only the last frame of a map event ends that event's run and clears the shown face.
  if (Stack.Count() == 1 && top->EventId != 0 && Context) {
    // The event's script is over: it stops running and faces its way again.
    if (Context->Map)
      if (TLcfgEventItem* event = Context->Map->Events.Find(top->EventId)) {
        event->UpdateFacing();
        event->EventRunning = 0;
      }
    if (Context->System) {
      Context->System->FaceName.clear();
      Context->System->LoadFace();
    }
  }
  if (Executing > 0)
    Stack.PopInto(Retired);
  else
    Stack.Pop();
  // All waits are cleared, so the frame below resumes at once.
  WaitMessage = WaitAllMoves = WaitKeyInput = WaitDecision = TimingEnabled = 0;
  TimingCount = 0;
  WaitCount = 0;
}

void TLcfgRegularScripter::EndFrame() {
  // The bottom frame is never popped: it goes back to its first line and its wait settings stay as
  // they are. An empty stack is left alone.
  if (Stack.Count() < 2) {
    if (TLcfgScriptData* bottom = Stack.Top()) bottom->NextLine = 0;
    return;
  }
  EndTopFrame();
}
