#pragma once
// Move routes: a byte block of move commands, parsed into a list of commands.

#include <cstdint>
#include <string>
#include <vector>

#include "records/Catalog.h"

// One move command with its operands.
class TLcfMoveRouteItem {
 public:
  enum { mcSwitchOn = 32, mcSwitchOff = 33, mcChangeGraphic = 34, mcPlaySound = 35 };

  int32_t Code = 0;
  int32_t Number = 0;        // codes 32, 33
  std::string GraphicName;   // code 34
  int32_t GraphicIndex = 0;  // code 34
  std::string SoundName;     // code 35
  int32_t SoundVolume = 0, SoundTempo = 0, SoundBalance = 0;

  bool operator==(const TLcfMoveRouteItem&) const = default;
};

// Parses move command data (read to the end of the block); a command cut off raises the read error.
std::vector<TLcfMoveRouteItem> ParseMoveCommands(TLcfReadStream& stream);
void WriteMoveCommands(TLcfWriteStream& stream, const std::vector<TLcfMoveRouteItem>& commands);

class TLcfMoveRoute : public TCatalogBaseItem {
 public:
  int32_t DataSize = 0;
  std::string Data;
  uint8_t Repeat = 1;
  uint8_t Skip = 0;
  std::vector<TLcfMoveRouteItem> Commands;

  TLcfMoveRoute() { Reset(); }
  void Reset() override;
  const TCatalogFields* Fields() const override;

  size_t Count() const { return Commands.size(); }
  // True when both routes have the same command codes in the same order.
  bool SameCommands(const TLcfMoveRoute& other) const;
  // Replaces the commands with those of the given command data.
  void SetData(const void* bytes, size_t length);

 protected:
  void AfterLoad() override;
  void BeforeSave() override;
};
