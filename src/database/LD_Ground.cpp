/*
 * Gives terrain, attribute and state records their chunk tables. Each table entry pairs a chunk
 * number with a member and the value that member resets to. The file also adds the special
 * handling that state 1 needs. A state is made by NewItem, which sets the ID before Reset so that
 * the death-state values apply. DescribeCustom then reads and writes colour and priority, and
 * AfterLoad trims the death state's messages once all chunks are in.
 */
#include "database/LD_Ground.h"

// Each table is built once, on the first call, and is shared by every item of the kind. Chunk
// numbers that are not listed, such as 8 or 10, are not in the table.
const TCatalogFields* TLcfGroundItem::Fields() const {
  using Self = TLcfGroundItem;
  static const TCatalogFields fields{
      LCF_STRING(1, Name),
      LCF_INT(2, Damage, 0),
      LCF_INT(3, EncounterRate, 100),
      LCF_STRING(4, BackdropName),
      LCF_BYTE(5, BoatPass, 0),
      LCF_BYTE(6, ShipPass, 0),
      LCF_BYTE(7, AirshipPass, 1),
      LCF_BYTE(9, AirshipLand, 1),
      LCF_FIXED(11, BushDepth, 0),
      LCF_RECORD(15, FootstepSound),
      LCF_BYTE(16, SoundOnDamageOnly, 0),
      LCF_INT(17, BackgroundType, 0),
      LCF_STRING(21, Frame1Name),
      LCF_BYTE(22, Frame1LoopX, 0),
      LCF_BYTE(23, Frame1LoopY, 0),
      LCF_INT(24, Frame1SpeedX, 0),
      LCF_INT(25, Frame1SpeedY, 0),
      LCF_BYTE(30, Frame2Shown, 0),
      LCF_STRING(31, Frame2Name),
      LCF_BYTE(32, Frame2LoopX, 0),
      LCF_BYTE(33, Frame2LoopY, 0),
      LCF_INT(34, Frame2SpeedX, 0),
      LCF_INT(35, Frame2SpeedY, 0),
      LCF_INT(40, SpecialFlags, 0),
      LCF_INT(41, InitiativeChance, 15),
      LCF_INT(42, BackAttackChance, 10),
      LCF_INT(43, SurroundChance, 10),
      LCF_INT(44, PincerChance, 5),
      LCF_INT(45, Stored45, 0),
      LCF_INT(46, PlacementTop, 120),
      LCF_INT(47, PlacementInclination, 392),
      LCF_INT(48, PlacementSpread, 16000),
  };
  return &fields;
}

// Chunks 11 to 15 fill Rates[0] to Rates[4] with defaults 300, 200, 100, 50 and 0, the same values
// as the member initialiser in the header; a change to one belongs in both.
const TCatalogFields* TLcfAttribItem::Fields() const {
  using Self = TLcfAttribItem;
  static const TCatalogFields fields{
      LCF_STRING(1, Name),
      LCF_FIXED(2, Magical, 0),
      LCF_ELEMENT(Int, 11, Rates, 0, 300, "RateA"),
      LCF_ELEMENT(Int, 12, Rates, 1, 200, "RateB"),
      LCF_ELEMENT(Int, 13, Rates, 2, 100, "RateC"),
      LCF_ELEMENT(Int, 14, Rates, 3, 50, "RateD"),
      LCF_ELEMENT(Int, 15, Rates, 4, 0, "RateE"),
  };
  return &fields;
}

// Chunks 3 and 4 go through DescribeCustom rather than the table. Chunks 11 to 15, 31 to 34 and 51
// to 55 fill the elements of Chances, AffectsParam and Messages in order.
const TCatalogFields* TLcfStatusItem::Fields() const {
  using Self = TLcfStatusItem;
  static const TCatalogFields fields{
      LCF_STRING(1, Name),
      LCF_FIXED(2, Persistent, 0),
      Lcf::Custom(3, "Color"),
      Lcf::Custom(4, "Priority"),
      LCF_FIXED(5, Restriction, 0),
      LCF_ELEMENT(Int, 11, Chances, 0, 100, "ChanceA"),
      LCF_ELEMENT(Int, 12, Chances, 1, 80, "ChanceB"),
      LCF_ELEMENT(Int, 13, Chances, 2, 60, "ChanceC"),
      LCF_ELEMENT(Int, 14, Chances, 3, 30, "ChanceD"),
      LCF_ELEMENT(Int, 15, Chances, 4, 0, "ChanceE"),
      LCF_INT(21, HoldTurns, 0),
      LCF_INT(22, AutoRelease, 0),
      LCF_INT(23, HitRelease, 0),
      LCF_INT(30, ParamEffect, 0),
      LCF_ELEMENT(Byte, 31, AffectsParam, 0, 0, "AffectAttack"),
      LCF_ELEMENT(Byte, 32, AffectsParam, 1, 0, "AffectDefense"),
      LCF_ELEMENT(Byte, 33, AffectsParam, 2, 0, "AffectSpirit"),
      LCF_ELEMENT(Byte, 34, AffectsParam, 3, 0, "AffectAgility"),
      LCF_INT(35, HitRate, 100),
      LCF_BYTE(36, Evasion, 0),
      LCF_BYTE(37, Reflect, 0),
      LCF_BYTE(38, FixedEquipment, 0),
      LCF_INT(39, BattlerPose, 6),
      LCF_BYTE(41, RestrictSkill, 0),
      LCF_INT(42, RestrictSkillLevel, 0),
      LCF_BYTE(43, RestrictMagic, 0),
      LCF_INT(44, RestrictMagicLevel, 0),
      LCF_INT(45, HpChangeType, 0),
      LCF_INT(46, SpChangeType, 0),
      LCF_ELEMENT(String, 51, Messages, 0, true, "Message1"),
      LCF_ELEMENT(String, 52, Messages, 1, true, "Message2"),
      LCF_ELEMENT(String, 53, Messages, 2, true, "Message3"),
      LCF_ELEMENT(String, 54, Messages, 3, true, "Message4"),
      LCF_ELEMENT(String, 55, Messages, 4, true, "Message5"),
      LCF_INT(61, HpChangeBattlePercent, 0),
      LCF_INT(62, HpChangeBattle, 0),
      LCF_INT(63, HpChangeMapSteps, 0),
      LCF_INT(64, HpChangeMap, 0),
      LCF_INT(65, SpChangeBattlePercent, 0),
      LCF_INT(66, SpChangeBattle, 0),
      LCF_INT(67, SpChangeMapSteps, 0),
      LCF_INT(68, SpChangeMap, 0),
  };
  return &fields;
}

void TLcfStatusItem::Reset() {
  // The base reset runs first, so the four assignments after it decide these members whatever it
  // set.
  TCatalogItem::Reset();
  // ID 1 gives persistent 1, colour 5, priority 100 and restriction 1; any other ID gives 0, 6, 50
  // and 0, matching the header initialisers.
  const bool death = ID == 1;
  Persistent = death ? 1 : 0;
  Color = death ? 5 : 6;
  Priority = death ? 100 : 50;
  Restriction = death ? 1 : 0;
}

std::unique_ptr<TCatalogItem> TLcfStatus::NewItem(int32_t id) const {
  // The reset depends on the ID (state 1 is the death state), so it runs once the ID is
  // known. Renumbering an existing state later keeps its data.
  auto item = std::make_unique<TLcfStatusItem>();
  item->SetID(id);
  item->Reset();
  return item;
}

void TLcfStatusItem::DescribeCustom(int field, TCatalogVarData& d, bool) {
  // Chunk 3 is the colour; any other chunk number reaches Priority. For other states, the defaults
  // 6 and 50 let an unchanged state leave the chunk out.
  int32_t* value = field == 3 ? &Color : &Priority;
  // The death state resets to colour 5 and priority 100, which differ from the defaults
  // these chunks are left out at: it always writes them, so that no value of its own is
  // lost on reading back.
  if (ID == 1)
    DescribeField(d, ckInteger, value, 0, nullptr);
  else
    DescribeInt(d, value, field == 3 ? 6 : 50, nullptr);
}

void TLcfStatusItem::AfterLoad() {
  // The death state never shows the third and fourth messages, whatever the file holds.
  if (ID == 1) {
    Messages[2].clear();
    Messages[3].clear();
  }
}
