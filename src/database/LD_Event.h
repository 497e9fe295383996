#pragma once
// Events, event pages with their conditions, event scripts and common events.

#include <cstdint>
#include <string>
#include <vector>

#include "database/LD_MoveRoute.h"
#include "records/Catalog.h"

// One command line of an event script.
class TLcfEventScriptLine {
 public:
  int32_t Code = 0;
  int32_t Indent = 0;
  std::string Text;
  std::vector<int32_t> Params;

  int ParamCount() const { return static_cast<int>(Params.size()); }
  // Missing trailing parameters read as 0.
  int32_t Param(int index) const {
    return index >= 0 && index < ParamCount() ? Params[static_cast<size_t>(index)] : 0;
  }
  void SetParam(int index, int32_t value) {
    if (index >= 0 && index < ParamCount()) Params[static_cast<size_t>(index)] = value;
  }
  void SetParamCount(int count) { Params.resize(count > 0 ? static_cast<size_t>(count) : 0, 0); }
  bool operator==(const TLcfEventScriptLine&) const = default;
};

class TLcfEventScriptList {
 public:
  // Reads lines until the stream ends; a line cut off raises the read error.
  void ParseFrom(TLcfReadStream& stream);
  void WriteTo(TLcfWriteStream& stream) const;
  void AssignFrom(const TLcfEventScriptList& other);
  size_t Count() const { return Lines.size(); }
  const TLcfEventScriptLine* LineAt(size_t index) const {
    return index < Lines.size() ? &Lines[index] : nullptr;
  }
  TLcfEventScriptLine& AddLine() { return Lines.emplace_back(); }
  void Clear() { Lines.clear(); }

  std::vector<TLcfEventScriptLine> Lines;
};

// Reads one script line (used by the list parser and by the data tool).
void ReadScriptLine(TLcfReadStream& stream, TLcfEventScriptLine& line);
void WriteScriptLine(TLcfWriteStream& stream, const TLcfEventScriptLine& line);

// The script holder shared by event pages and common events.
class TLcfBaseEventPageItem : public TCatalogItem {
 public:
  int32_t ScriptSize = 4;
  std::string ScriptBytes;
  TLcfEventScriptList Script;

  // The script's fields: its byte length (written unless `countDefault`) at `field`, its
  // bytes at field + 1, parsed into Script when read and made from it when written.
  static TCatalogField ScriptSizeField(int field, int32_t countDefault);
  static TCatalogField ScriptField(int field);

 private:
  static void ResetScript(TCatalogBaseItem& record, const TCatalogField& entry);
  static void ParseScript(TCatalogBaseItem& record, const TCatalogField& entry);
  static void WriteScript(TCatalogBaseItem& record, const TCatalogField& entry);
};

// The two fields of an event script (see TLcfBaseEventPageItem).
#define LCF_SCRIPT(field, countDefault)                           \
  TLcfBaseEventPageItem::ScriptSizeField(field, countDefault), \
      TLcfBaseEventPageItem::ScriptField(field + 1)

class TLcfEventCondition : public TCatalogBaseItem {
 public:
  enum {
    cfSwitchA = 1,
    cfSwitchB = 2,
    cfVariable = 4,
    cfItem = 8,
    cfActor = 16,
    cfTimer1 = 32,
    cfTimer2 = 64
  };
  uint8_t Flags = 0;
  int32_t SwitchA = 1, SwitchB = 1, Variable = 1, VariableValue = 0, Item = 1, Actor = 1;
  int32_t Timer1 = 0, Timer2 = 0;
  int32_t Compare = 1;

  TLcfEventCondition() { Reset(); }
  const TCatalogFields* Fields() const override;
  // The comparison of chunk 10 between a variable's value and VariableValue.
  bool CompareHolds(int32_t value) const;
};

class TLcfEventPageItem : public TLcfBaseEventPageItem {
 public:
  TLcfEventCondition Condition;
  std::string CharsetName;
  int32_t CharsetIndex = 0;
  uint8_t Direction = 2;
  int32_t Pattern = 1;
  uint8_t Transparent = 0;
  uint8_t MoveType = 0;
  int32_t MoveFrequency = 3;
  uint8_t Trigger = 0;
  uint8_t Layer = 0;
  uint8_t NoOverlap = 0;
  uint8_t AnimationType = 0;
  int32_t MoveSpeed = 3;
  TLcfMoveRoute MoveRoute;

  TLcfEventPageItem() { Reset(); }
  const TCatalogFields* Fields() const override;
};

class TLcfEventPage : public TCatalogOf<TLcfEventPageItem> {
 public:
  TLcfEventPage() : TCatalogOf("Event page") {}
};

class TLcfEventItem : public TCatalogItem {
 public:
  int32_t X = 0;
  int32_t Y = 0;
  TLcfEventPage Pages;

  TLcfEventItem() { Reset(); }
  const TCatalogFields* Fields() const override;
};

class TLcfEvent : public TCatalogOf<TLcfEventItem> {
 public:
  TLcfEvent() : TCatalogOf("Map event") {}
};

class TLcfCommonEventItem : public TLcfBaseEventPageItem {
 public:
  enum { ctAutoStart = 3, ctParallel = 4, ctCall = 5 };
  uint8_t Trigger = ctCall;
  uint8_t SwitchFlag = 0;
  int32_t SwitchID = 1;

  TLcfCommonEventItem() { Reset(); }
  const TCatalogFields* Fields() const override;
  // An automatic common event has work only when its script holds more than the end line.
  bool HasWork() const { return Script.Count() > 1; }
};

class TLcfCommonEvent : public TCatalogOf<TLcfCommonEventItem> {
 public:
  TLcfCommonEvent() : TCatalogOf("Common event") {}
};
