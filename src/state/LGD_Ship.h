#pragma once
// The three vehicles: boat, ship and airship. They wait where the map tree puts them at
// the start of a game; while the party is aboard they follow it, and the party's
// passage becomes theirs: boats and ships on terrain that lets them through and only
// under upper tiles drawn above characters, the airship anywhere its terrain allows.

#include <cstdint>
#include <string>

#include "state/LGD_Character.h"

class TLcfgParty;

class TLcfgShip : public TLcfgCharacter {
 public:
  enum { vkBoat = 1, vkShip = 2, vkAirship = 3 };

  // Saved fields after the character's.
  int32_t Kind = 0;
  int32_t RiseCounter = 0;         // take-off: 256 down to 0 by 8 a frame
  int32_t LandCounter = 0;         // landing, likewise
  std::string SpriteOverrideName;  // empty: the database's vehicle sprite
  int32_t SpriteOverrideIndex = 0;

  explicit TLcfgShip(int kind = vkBoat) : FixedKind(kind) { TLcfgShip::Reset(); }
  const TCatalogFields* Fields() const override;
  // The character's reset, then the start position of the map tree, speed and sprite.
  void Reset() override;

  int ShipKind() const override { return FixedKind; }
  bool IsOnScreen() const override;
  bool CollidesWith(const TLcfgCharacter& other, bool selfIsTile) const override;
  bool CanMoveTo(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) override;
  void Animate() override;
  void DecideMove() override;
  void Draw(TGlintBoard& board, const TFieldLook& look) override;

  void ResetFacing();
  void FollowParty(const TLcfgParty& party);
  void SetSpriteOverride(const std::string& name, int32_t index);
  // The override's sprite, else the database's for this kind.
  void RefreshSprite();
  // The database's sprite for this kind; false without a database.
  bool DatabaseSprite(std::string& name, int32_t& index) const;

 protected:
  void AfterLoad() override;

 private:
  int FixedKind;
};
