/*
 * Converts move routes between their raw command block and a list of parsed commands. AfterLoad
 * parses Data into Commands. BeforeSave writes Commands back into Data, so on save the list
 * decides what is stored. Both steps set DataSize to the block's real length.
 */
#include "database/LD_MoveRoute.h"

// Each command is a packed code, followed by operands only for codes 32 to 35. Any other code
// reads nothing more, so parsing moves on to the next code.
std::vector<TLcfMoveRouteItem> ParseMoveCommands(TLcfReadStream& stream) {
  std::vector<TLcfMoveRouteItem> commands;
  while (!stream.AtEnd()) {
    TLcfMoveRouteItem item;
    item.Code = ReadPackedInt(stream);
    switch (item.Code) {
      case TLcfMoveRouteItem::mcSwitchOn:
      case TLcfMoveRouteItem::mcSwitchOff:
        item.Number = ReadPackedInt(stream);
        break;
      case TLcfMoveRouteItem::mcChangeGraphic:
        item.GraphicName = ReadPackedString(stream);
        item.GraphicIndex = ReadPackedInt(stream);
        break;
      case TLcfMoveRouteItem::mcPlaySound:
        item.SoundName = ReadPackedString(stream);
        item.SoundVolume = ReadPackedInt(stream);
        item.SoundTempo = ReadPackedInt(stream);
        item.SoundBalance = ReadPackedInt(stream);
        break;
    }
    commands.push_back(std::move(item));
  }
  return commands;
}

// The operand order has to mirror ParseMoveCommands exactly, or a saved block would not parse back
// into the same list.
void WriteMoveCommands(TLcfWriteStream& stream, const std::vector<TLcfMoveRouteItem>& commands) {
  for (const auto& item : commands) {
    WritePackedInt(stream, item.Code);
    switch (item.Code) {
      case TLcfMoveRouteItem::mcSwitchOn:
      case TLcfMoveRouteItem::mcSwitchOff:
        WritePackedInt(stream, item.Number);
        break;
      case TLcfMoveRouteItem::mcChangeGraphic:
        WritePackedString(stream, item.GraphicName);
        WritePackedInt(stream, item.GraphicIndex);
        break;
      case TLcfMoveRouteItem::mcPlaySound:
        WritePackedString(stream, item.SoundName);
        WritePackedInt(stream, item.SoundVolume);
        WritePackedInt(stream, item.SoundTempo);
        WritePackedInt(stream, item.SoundBalance);
        break;
    }
  }
}

const TCatalogFields* TLcfMoveRoute::Fields() const {
  using Self = TLcfMoveRoute;
  static const TCatalogFields fields{
      LCF_COUNT(11, DataSize, 0, 12, 1),
      Lcf::Named(LCF_BLOCK(12, Data, TChunkHint::MoveCommands), "Commands"),
      LCF_BYTE(21, Repeat, 1),
      LCF_BYTE(22, Skip, 0),
  };
  return &fields;
}

void TLcfMoveRoute::Reset() {
  TCatalogBaseItem::Reset();
  Commands.clear();
}

// DataSize is recomputed from the bytes, so a stored size chunk that disagrees with the block is
// replaced.
void TLcfMoveRoute::AfterLoad() {
  TLcfReadStream stream(Data);
  Commands = ParseMoveCommands(stream);
  DataSize = static_cast<int32_t>(Data.size());
}

// Any direct change to Data is overwritten here by the contents of Commands.
void TLcfMoveRoute::BeforeSave() {
  TLcfWriteStream stream;
  WriteMoveCommands(stream, Commands);
  Data = stream.Take();
  DataSize = static_cast<int32_t>(Data.size());
}

// Only the codes are compared. Two routes that differ only in operands, such as a switch number or
// a sound name, still count as the same.
bool TLcfMoveRoute::SameCommands(const TLcfMoveRoute& other) const {
  if (Commands.size() != other.Commands.size()) return false;
  for (size_t i = 0; i < Commands.size(); ++i)
    if (Commands[i].Code != other.Commands[i].Code) return false;
  return true;
}

// Data is replaced before parsing, so if a cut-off command raises the read error, Data already
// holds the new bytes.
void TLcfMoveRoute::SetData(const void* bytes, size_t length) {
  Data.assign(static_cast<const char*>(bytes), length);
  AfterLoad();
}
