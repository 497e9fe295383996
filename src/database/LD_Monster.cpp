/*
 * Field tables for monster action patterns and monsters, and the trimming of a monster's rank
 * lists before it is saved.
 */
#include "database/LD_Monster.h"

const TCatalogFields* TLcfMonsterActItem::Fields() const {
  using Self = TLcfMonsterActItem;
  static const TCatalogFields fields{
      LCF_FIXED(1, Kind, akBasic),
      LCF_FIXED(2, Basic, 0),
      LCF_INT(3, SkillID, 1),
      LCF_INT(4, TransformInto, 1),
      LCF_FIXED(5, Condition, acAlways),
      LCF_INT(6, ConditionA, 0),
      LCF_INT(7, ConditionB, 0),
      LCF_INT(8, ConditionSwitch, 1),
      LCF_BYTE(9, SwitchOn, 0),
      LCF_INT(10, SwitchOnID, 1),
      LCF_BYTE(11, SwitchOff, 0),
      LCF_INT(12, SwitchOffID, 1),
      LCF_INT(13, Rating, 50),
  };
  return &fields;
}

// The state ranks use chunks 31 and 32, and the attribute ranks use 33 and 34: LCF_BYTE_LIST takes
// the count chunk and the one after it.
const TCatalogFields* TLcfMonsterItem::Fields() const {
  using Self = TLcfMonsterItem;
  static const TCatalogFields fields{
      LCF_STRING(1, Name),
      LCF_STRING(2, FileName),
      LCF_INT(3, Hue, 0),
      LCF_INT(4, MaxHp, 10),
      LCF_INT(5, MaxSp, 10),
      LCF_INT(6, Attack, 10),
      LCF_INT(7, Defense, 10),
      LCF_INT(8, Spirit, 10),
      LCF_INT(9, Agility, 10),
      LCF_BYTE(10, Transparent, 0),
      LCF_INT(11, Exp, 0),
      LCF_INT(12, Gold, 0),
      LCF_INT(13, DropItem, 0),
      LCF_INT(14, DropChance, 100),
      LCF_BYTE(21, CanCritical, 0),
      LCF_INT(22, CriticalRate, 30),
      LCF_BYTE(26, Miss, 0),
      LCF_BYTE(28, Levitate, 0),
      LCF_BYTE_LIST(31, StateRanks, "StateRankCount", "StateRanks"),
      LCF_BYTE_LIST(33, AttributeRanks, "AttributeRankCount", "AttributeRanks"),
      Lcf::ResetTo(LCF_LIST(42, Actions), 1),
  };
  return &fields;
}

// The trim values match the fallbacks of StateRank (1) and AttributeRank (2), so dropping trailing
// entries does not change what they answer. Example: state bytes {3,1,1} become {3} with a count
// of 1.
void TLcfMonsterItem::BeforeSave() {
  StateRanks.Trim(1);
  AttributeRanks.Trim(2);
}
