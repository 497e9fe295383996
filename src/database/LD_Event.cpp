#include "database/LD_Event.h"

#include "base/Errors.h"

// ---------------------------------------------------------------- scripts

void ReadScriptLine(TLcfReadStream& stream, TLcfEventScriptLine& line) {
  line.Code = ReadPackedInt(stream);
  line.Indent = ReadPackedInt(stream);
  line.Text = ReadPackedString(stream);
  // Each parameter takes at least one byte, so the count is bounded by what is left.
  size_t count = ReadPackedLength(stream);
  line.Params.resize(count);
  for (size_t i = 0; i < count; ++i) line.Params[i] = ReadPackedInt(stream);
}

void WriteScriptLine(TLcfWriteStream& stream, const TLcfEventScriptLine& line) {
  WritePackedInt(stream, line.Code);
  WritePackedInt(stream, line.Indent);
  WritePackedString(stream, line.Text);
  WritePackedInt(stream, static_cast<int32_t>(line.Params.size()));
  for (int32_t value : line.Params) WritePackedInt(stream, value);
}

void TLcfEventScriptList::ParseFrom(TLcfReadStream& stream) {
  Lines.clear();
  while (!stream.AtEnd()) ReadScriptLine(stream, Lines.emplace_back());
}

void TLcfEventScriptList::WriteTo(TLcfWriteStream& stream) const {
  for (const auto& line : Lines) WriteScriptLine(stream, line);
}

void TLcfEventScriptList::AssignFrom(const TLcfEventScriptList& other) {
  if (&other == this) return;
  TLcfWriteStream out;
  other.WriteTo(out);
  TLcfReadStream in(out.Bytes());
  ParseFrom(in);
}

void TLcfBaseEventPageItem::Reset() {
  ScriptSize = 4;
  ScriptBytes.assign(4, '\0');
  Script.Clear();
  Script.AddLine();
}

void TLcfBaseEventPageItem::AfterLoad() {
  TLcfReadStream stream(ScriptBytes);
  Script.ParseFrom(stream);
  ScriptSize = static_cast<int32_t>(ScriptBytes.size());
}

void TLcfBaseEventPageItem::BeforeSave() {
  TLcfWriteStream stream;
  Script.WriteTo(stream);
  ScriptBytes = stream.Take();
  ScriptSize = static_cast<int32_t>(ScriptBytes.size());
}

// ---------------------------------------------------------------- conditions and pages

void TLcfEventCondition::Reset() {
  Flags = 0;
  SwitchA = SwitchB = Variable = 1;
  VariableValue = 0;
  Item = Actor = 1;
  Timer1 = Timer2 = 0;
  Compare = 1;
}

void TLcfEventCondition::DescribeChunk(int field, TCatalogVarData& d, bool) {
  switch (field) {
    case 1:
      DescribeFixed(d, &Flags, 1, "Flags");
      break;
    case 2:
      DescribeInt(d, &SwitchA, 1, "SwitchA");
      break;
    case 3:
      DescribeInt(d, &SwitchB, 1, "SwitchB");
      break;
    case 4:
      DescribeInt(d, &Variable, 1, "Variable");
      break;
    case 5:
      DescribeInt(d, &VariableValue, 0, "VariableValue");
      break;
    case 6:
      DescribeInt(d, &Item, 1, "Item");
      break;
    // Reset to 1 but written unless 0, as the files do.
    case 7:
      DescribeInt(d, &Actor, 0, "Actor");
      break;
    case 8:
      DescribeInt(d, &Timer1, 0, "Timer1");
      break;
    case 9:
      DescribeInt(d, &Timer2, 0, "Timer2");
      break;
    case 10:
      DescribeInt(d, &Compare, 1, "Compare");
      break;
  }
}

bool TLcfEventCondition::CompareHolds(int32_t value) const {
  switch (Compare) {
    case 0:
      return value == VariableValue;
    case 1:
      return value >= VariableValue;
    case 2:
      return value <= VariableValue;
    case 3:
      return value > VariableValue;
    case 4:
      return value < VariableValue;
    case 5:
      return value != VariableValue;
  }
  return false;
}

void TLcfEventPageItem::Reset() {
  TLcfBaseEventPageItem::Reset();
  Condition.Reset();
  CharsetName.clear();
  CharsetIndex = 0;
  Direction = 2;
  Pattern = 1;
  Transparent = 0;
  MoveType = 0;
  MoveFrequency = 3;
  Trigger = 0;
  Layer = 0;
  NoOverlap = 0;
  AnimationType = 0;
  MoveSpeed = 3;
  MoveRoute.Reset();
}

void TLcfEventPageItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  switch (field) {
    case 2:
      DescribeRecord(d, &Condition, "Condition");
      break;
    case 21:
      DescribeString(d, &CharsetName, true, "CharsetName");
      break;
    case 22:
      DescribeInt(d, &CharsetIndex, 0, "CharsetIndex");
      break;
    case 23:
      DescribeFixed(d, &Direction, 1, "Direction");
      break;
    case 24:
      DescribeInt(d, &Pattern, 1, "Pattern");
      break;
    case 25:
      DescribeFixed(d, &Transparent, 1, "Transparent");
      break;
    case 31:
      DescribeFixed(d, &MoveType, 1, "MoveType");
      break;
    case 32:
      DescribeInt(d, &MoveFrequency, 3, "MoveFrequency");
      break;
    case 33:
      DescribeFixed(d, &Trigger, 1, "Trigger");
      break;
    case 34:
      DescribeFixed(d, &Layer, 1, "Layer");
      break;
    case 35:
      DescribeFixed(d, &NoOverlap, 1, "NoOverlap");
      break;
    case 36:
      DescribeFixed(d, &AnimationType, 1, "AnimationType");
      break;
    case 37:
      DescribeInt(d, &MoveSpeed, 3, "MoveSpeed");
      break;
    case 41:
      DescribeRecord(d, &MoveRoute, "MoveRoute");
      break;
    case 51:
      DescribeCount(d, &ScriptSize, 4, "ScriptSize", 52, 1);
      break;
    case 52:
      DescribeBlock(d, &ScriptBytes, "Script", TChunkHint::Script);
      break;
  }
}

void TLcfEventItem::Reset() {
  Name.clear();
  X = Y = 0;
  Pages.SetCount(1);
}

void TLcfEventItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  switch (field) {
    case 1:
      DescribeString(d, &Name, true, "Name");
      break;
    case 2:
      DescribeInt(d, &X, 0, "X");
      break;
    case 3:
      DescribeInt(d, &Y, 0, "Y");
      break;
    case 5:
      DescribeList(d, &Pages, "Pages");
      break;
  }
}

void TLcfCommonEventItem::Reset() {
  TLcfBaseEventPageItem::Reset();
  Name.clear();
  Trigger = ctCall;
  SwitchFlag = 0;
  SwitchID = 1;
}

void TLcfCommonEventItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  switch (field) {
    case 1:
      DescribeString(d, &Name, true, "Name");
      break;
    case 11:
      DescribeFixed(d, &Trigger, 1, "Trigger");
      break;
    case 12:
      DescribeByte(d, &SwitchFlag, 0, "SwitchFlag");
      break;
    case 13:
      DescribeInt(d, &SwitchID, 1, "SwitchID");
      break;
    case 21:
      DescribeCount(d, &ScriptSize, 0, "ScriptSize", 22, 1);
      break;
    case 22:
      DescribeBlock(d, &ScriptBytes, "Script", TChunkHint::Script);
      break;
  }
}
