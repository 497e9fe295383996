/*
 * Reads and writes event script lines, ties each page's script to its stored bytes, and lists the
 * chunk layout of conditions, pages, events and common events. A script is held twice, as raw
 * ScriptBytes and as parsed Script lines. The field hooks ResetScript, ParseScript and WriteScript
 * keep both, and ScriptSize, in step at reset, after a load and before a save. Each line is made
 * of packed integers: code, indent, a length-prefixed text and a counted parameter list.
 */
#include "database/LD_Event.h"

#include "base/Errors.h"

// ---------------------------------------------------------------- scripts

void ReadScriptLine(TLcfReadStream& stream, TLcfEventScriptLine& line) {
  line.Code = stream.ReadPacked();
  line.Indent = stream.ReadPacked();
  const size_t length = ReadPackedLength(stream);
  // The text is copied straight from the stream's buffer, then the position is moved past it.
  line.Text.assign(reinterpret_cast<const char*>(stream.Current()), length);
  stream.SetPositionChecked(stream.Position() + length);
  // Each parameter takes at least one byte, so the count is bounded by what is left.
  const size_t count = ReadPackedLength(stream);
  line.Params.resize(count);
  int32_t* params = line.Params.data();
  for (size_t i = 0; i < count; ++i) params[i] = stream.ReadPacked();
}

// Writes the parts in the order ReadScriptLine reads them, so a written line reads back equal.
void WriteScriptLine(TLcfWriteStream& stream, const TLcfEventScriptLine& line) {
  WritePackedInt(stream, line.Code);
  WritePackedInt(stream, line.Indent);
  WritePackedString(stream, line.Text);
  WritePackedInt(stream, static_cast<int32_t>(line.Params.size()));
  for (int32_t value : line.Params) WritePackedInt(stream, value);
}

void TLcfEventScriptList::ParseFrom(TLcfReadStream& stream) {
  // Earlier lines are dropped, so parsing replaces the script rather than appending to it.
  Lines.clear();
  // Lines of real scripts take 9 to 13 bytes on average (at least 4): room for a line
  // every 6 bytes mostly spares the list its growing.
  Lines.reserve(stream.Remaining() / 6 + 1);
  while (!stream.AtEnd()) ReadScriptLine(stream, Lines.emplace_back());
}

void TLcfEventScriptList::WriteTo(TLcfWriteStream& stream) const {
  for (const auto& line : Lines) WriteScriptLine(stream, line);
}

// Copies by writing the other list to bytes and parsing them back. Copying onto itself returns at
// once.
void TLcfEventScriptList::AssignFrom(const TLcfEventScriptList& other) {
  if (&other == this) return;
  TLcfWriteStream out;
  other.WriteTo(out);
  TLcfReadStream in(out.Bytes());
  ParseFrom(in);
}

// LCF_SCRIPT(51, 4) gives the length at chunk 51 and the bytes at 52. Common events pass 0, so
// their length is written unless it is 0.
TCatalogField TLcfBaseEventPageItem::ScriptSizeField(int field, int32_t countDefault) {
  using Self = TLcfBaseEventPageItem;
  // A new script holds one empty line, 4 bytes.
  return Lcf::ResetTo(LCF_COUNT(field, ScriptSize, countDefault, field + 1, 1), 4);
}

TCatalogField TLcfBaseEventPageItem::ScriptField(int field) {
  using Self = TLcfBaseEventPageItem;
  TCatalogField f = Lcf::Named(LCF_BLOCK(field, ScriptBytes, TChunkHint::Script), "Script");
  f.Reset = &ResetScript;
  f.Loaded = &ParseScript;
  f.Saving = &WriteScript;
  return f;
}

void TLcfBaseEventPageItem::ResetScript(TCatalogBaseItem& record, const TCatalogField&) {
  auto& page = static_cast<TLcfBaseEventPageItem&>(record);
  // Four zero bytes are one empty line: code, indent, text length and parameter count each packed
  // as 0. They match the single line AddLine adds.
  page.ScriptBytes.assign(4, '\0');
  page.Script.Clear();
  page.Script.AddLine();
}

void TLcfBaseEventPageItem::ParseScript(TCatalogBaseItem& record, const TCatalogField&) {
  auto& page = static_cast<TLcfBaseEventPageItem&>(record);
  TLcfReadStream stream(page.ScriptBytes);
  page.Script.ParseFrom(stream);
  // ScriptSize comes from the bytes actually read, overriding the length chunk.
  page.ScriptSize = static_cast<int32_t>(page.ScriptBytes.size());
}

void TLcfBaseEventPageItem::WriteScript(TCatalogBaseItem& record, const TCatalogField&) {
  auto& page = static_cast<TLcfBaseEventPageItem&>(record);
  TLcfWriteStream stream;
  page.Script.WriteTo(stream);
  // The bytes are rebuilt from the lines so edits to Script reach the file, and ScriptSize follows
  // so the length chunk matches.
  page.ScriptBytes = stream.Take();
  page.ScriptSize = static_cast<int32_t>(page.ScriptBytes.size());
}

// ---------------------------------------------------------------- conditions and pages

const TCatalogFields* TLcfEventCondition::Fields() const {
  using Self = TLcfEventCondition;
  static const TCatalogFields fields{
      LCF_FIXED(1, Flags, 0),
      LCF_INT(2, SwitchA, 1),
      LCF_INT(3, SwitchB, 1),
      LCF_INT(4, Variable, 1),
      LCF_INT(5, VariableValue, 0),
      LCF_INT(6, Item, 1),
      // Reset to 1 but written unless 0, as the files do.
      Lcf::ResetTo(LCF_INT(7, Actor, 0), 1),
      LCF_INT(8, Timer1, 0),
      LCF_INT(9, Timer2, 0),
      LCF_INT(10, Compare, 1),
  };
  return &fields;
}

// Example: Compare 1 with VariableValue 10 holds for 10 and 11 but not for 9.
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
  return true;  // a comparison this format does not have does not hold the page back
}

const TCatalogFields* TLcfEventPageItem::Fields() const {
  using Self = TLcfEventPageItem;
  static const TCatalogFields fields{
      LCF_RECORD(2, Condition),    LCF_STRING(21, CharsetName),   LCF_INT(22, CharsetIndex, 0),
      LCF_FIXED(23, Direction, 2), LCF_INT(24, Pattern, 1),       LCF_FIXED(25, Transparent, 0),
      LCF_FIXED(31, MoveType, 0),  LCF_INT(32, MoveFrequency, 3), LCF_FIXED(33, Trigger, 0),
      LCF_FIXED(34, Layer, 0),     LCF_FIXED(35, NoOverlap, 0),   LCF_FIXED(36, AnimationType, 0),
      LCF_INT(37, MoveSpeed, 3),   LCF_RECORD(41, MoveRoute),     LCF_SCRIPT(51, 4),
  };
  return &fields;
}

const TCatalogFields* TLcfEventItem::Fields() const {
  using Self = TLcfEventItem;
  static const TCatalogFields fields{
      LCF_STRING(1, Name),
      LCF_INT(2, X, 0),
      LCF_INT(3, Y, 0),
      Lcf::ResetTo(LCF_LIST(5, Pages), 1),
  };
  return &fields;
}

const TCatalogFields* TLcfCommonEventItem::Fields() const {
  using Self = TLcfCommonEventItem;
  static const TCatalogFields fields{
      LCF_STRING(1, Name),         LCF_FIXED(11, Trigger, ctCall),
      LCF_BYTE(12, SwitchFlag, 0), LCF_INT(13, SwitchID, 1),
      LCF_SCRIPT(21, 0),
  };
  return &fields;
}
