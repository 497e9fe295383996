/*
 * Field table for skills: each entry gives a chunk number, a member and, where there is one, its
 * reset value.
 */
#include "database/LD_Skill.h"

const TCatalogFields* TLcfSkillItem::Fields() const {
  using Self = TLcfSkillItem;
  // The six Affects entries each get their own byte chunk, 31 to 36. The States and Attributes
  // byte lists take chunk pairs 41/42 and 43/44. BattlerPose resets to -1.
  static const TCatalogFields fields{
      LCF_STRING(1, Name),
      LCF_STRING(2, Description),
      LCF_STRING(3, UsingMessage1),
      LCF_STRING(4, UsingMessage2),
      LCF_INT(7, FailureMessage, 0),
      LCF_FIXED(8, Type, stNormal),
      LCF_INT(9, SpPercent, 0),
      LCF_INT(10, SpCostPercent, 0),
      LCF_INT(11, SpCost, 0),
      LCF_FIXED(12, Scope, scOneEnemy),
      LCF_INT(13, SwitchID, 1),
      LCF_INT(14, AnimationID, 1),
      LCF_RECORD(16, Sound),
      LCF_BYTE(18, OccasionField, 1),
      LCF_BYTE(19, OccasionBattle, 0),
      LCF_INT(20, StateEffect, 0),
      LCF_INT(21, PhysicalRate, 0),
      LCF_INT(22, MagicalRate, 3),
      LCF_INT(23, Variance, 4),
      LCF_INT(24, Power, 0),
      LCF_INT(25, HitRate, 100),
      LCF_ELEMENT(Byte, 31, Affects, 0, 0, "AffectHp"),
      LCF_ELEMENT(Byte, 32, Affects, 1, 0, "AffectSp"),
      LCF_ELEMENT(Byte, 33, Affects, 2, 0, "AffectAttack"),
      LCF_ELEMENT(Byte, 34, Affects, 3, 0, "AffectDefense"),
      LCF_ELEMENT(Byte, 35, Affects, 4, 0, "AffectSpirit"),
      LCF_ELEMENT(Byte, 36, Affects, 5, 0, "AffectAgility"),
      LCF_BYTE(37, Absorb, 0),
      LCF_BYTE(38, IgnoreDefense, 0),
      LCF_BYTE(39, Stored39, 0),
      LCF_BYTE_LIST(41, States, "StateCount", "States"),
      LCF_BYTE_LIST(43, Attributes, "AttributeCount", "Attributes"),
      LCF_BYTE(45, AffectAttributeDefence, 0),
      LCF_INT(49, BattlerPose, -1),
      Lcf::ResetTo(LCF_LIST(50, BattlerAnimations), 1),
  };
  return &fields;
}
