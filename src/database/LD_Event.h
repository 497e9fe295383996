#pragma once
// Events, event pages with their conditions, event scripts and common events.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "database/LD_MoveRoute.h"
#include "records/Catalog.h"

// The parameters of a script line. Most lines have a handful: those stay in the line
// itself, and only longer lists take memory of their own (a game's scripts hold tens of
// thousands of lines, read at every start).
class TScriptParams {
 public:
  using value_type = int32_t;
  using size_type = size_t;
  using iterator = int32_t*;
  using const_iterator = const int32_t*;

  TScriptParams() = default;
  TScriptParams(std::initializer_list<int32_t> values) { Assign(values.begin(), values.size()); }
  TScriptParams(const std::vector<int32_t>& values) { Assign(values.data(), values.size()); }
  TScriptParams(const TScriptParams& other) { Assign(other.data(), other.size()); }
  TScriptParams(TScriptParams&& other) noexcept { Take(other); }
  TScriptParams& operator=(const TScriptParams& other) {
    if (this != &other) Assign(other.data(), other.size());
    return *this;
  }
  TScriptParams& operator=(TScriptParams&& other) noexcept {
    if (this != &other) Take(other);
    return *this;
  }
  TScriptParams& operator=(std::initializer_list<int32_t> values) {
    Assign(values.begin(), values.size());
    return *this;
  }
  TScriptParams& operator=(const std::vector<int32_t>& values) {
    Assign(values.data(), values.size());
    return *this;
  }

  size_t size() const { return Count; }
  bool empty() const { return Count == 0; }
  int32_t* data() { return Heap ? Heap.get() : Inline; }
  const int32_t* data() const { return Heap ? Heap.get() : Inline; }
  int32_t* begin() { return data(); }
  int32_t* end() { return data() + Count; }
  const int32_t* begin() const { return data(); }
  const int32_t* end() const { return data() + Count; }
  int32_t& operator[](size_t index) { return data()[index]; }
  int32_t operator[](size_t index) const { return data()[index]; }
  int32_t& back() { return data()[Count - 1]; }
  int32_t back() const { return data()[Count - 1]; }
  void clear() { Count = 0; }
  // New places hold `value`.
  void resize(size_t count, int32_t value = 0) {
    Reserve(count);
    if (count > Count) std::fill(data() + Count, data() + count, value);
    Count = static_cast<uint32_t>(count);
  }
  void push_back(int32_t value) {
    if (Count == Capacity) Reserve(Capacity * 2);
    data()[Count++] = value;
  }
  std::vector<int32_t> ToVector() const { return {begin(), end()}; }
  bool operator==(const TScriptParams& other) const {
    return std::equal(begin(), end(), other.begin(), other.end());
  }

 private:
  static constexpr size_t kInline = 6;
  void Reserve(size_t count) {
    if (count <= Capacity) return;
    auto grown = std::make_unique_for_overwrite<int32_t[]>(count);
    std::copy(begin(), end(), grown.get());
    Heap = std::move(grown);
    Capacity = static_cast<uint32_t>(count);
  }
  void Assign(const int32_t* values, size_t count) {
    Count = 0;
    Reserve(count);
    std::copy(values, values + count, data());
    Count = static_cast<uint32_t>(count);
  }
  void Take(TScriptParams& other) {
    Heap = std::move(other.Heap);
    Capacity = other.Capacity;
    Count = other.Count;
    if (!Heap) std::copy(other.Inline, other.Inline + Count, Inline);
    other.Capacity = kInline;
    other.Count = 0;
  }
  int32_t Inline[kInline];
  uint32_t Count = 0;
  uint32_t Capacity = kInline;
  std::unique_ptr<int32_t[]> Heap;
};

// One command line of an event script.
class TLcfEventScriptLine {
 public:
  int32_t Code = 0;
  int32_t Indent = 0;
  std::string Text;
  TScriptParams Params;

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
#define LCF_SCRIPT(field, countDefault) \
  TLcfBaseEventPageItem::ScriptSizeField(field, countDefault), TLcfBaseEventPageItem::ScriptField(field + 1)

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
