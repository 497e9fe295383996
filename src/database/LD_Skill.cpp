#include "database/LD_Skill.h"

void TLcfSkillItem::Reset() {
  Name.clear();
  Description.clear();
  UsingMessage1.clear();
  UsingMessage2.clear();
  FailureMessage = 0;
  Type = stNormal;
  SpPercent = SpCostPercent = SpCost = 0;
  Scope = scOneEnemy;
  SwitchID = 1;
  AnimationID = 1;
  Sound.Reset();
  OccasionField = 1;
  OccasionBattle = 0;
  StateEffect = 0;
  PhysicalRate = 0;
  MagicalRate = 3;
  Variance = 4;
  Power = 0;
  HitRate = 100;
  Affects.fill(0);
  Absorb = IgnoreDefense = Stored39 = 0;
  States.Reset();
  Attributes.Reset();
  AffectAttributeDefence = 0;
  BattlerPose = -1;
  BattlerAnimations.SetCount(1);
}

void TLcfSkillItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  static const char* const kAffects[6] = {"AffectHp",      "AffectSp",     "AffectAttack",
                                          "AffectDefense", "AffectSpirit", "AffectAgility"};
  if (field >= 31 && field <= 36) return DescribeByte(d, &Affects[field - 31], 0, kAffects[field - 31]);
  switch (field) {
    case 1:
      DescribeString(d, &Name, true, "Name");
      break;
    case 2:
      DescribeString(d, &Description, true, "Description");
      break;
    case 3:
      DescribeString(d, &UsingMessage1, true, "UsingMessage1");
      break;
    case 4:
      DescribeString(d, &UsingMessage2, true, "UsingMessage2");
      break;
    case 7:
      DescribeInt(d, &FailureMessage, 0, "FailureMessage");
      break;
    case 8:
      DescribeFixed(d, &Type, 1, "Type");
      break;
    case 9:
      DescribeInt(d, &SpPercent, 0, "SpPercent");
      break;
    case 10:
      DescribeInt(d, &SpCostPercent, 0, "SpCostPercent");
      break;
    case 11:
      DescribeInt(d, &SpCost, 0, "SpCost");
      break;
    case 12:
      DescribeFixed(d, &Scope, 1, "Scope");
      break;
    case 13:
      DescribeInt(d, &SwitchID, 1, "SwitchID");
      break;
    case 14:
      DescribeInt(d, &AnimationID, 1, "AnimationID");
      break;
    case 16:
      DescribeRecord(d, &Sound, "Sound");
      break;
    case 18:
      DescribeByte(d, &OccasionField, 1, "OccasionField");
      break;
    case 19:
      DescribeByte(d, &OccasionBattle, 0, "OccasionBattle");
      break;
    case 20:
      DescribeInt(d, &StateEffect, 0, "StateEffect");
      break;
    case 21:
      DescribeInt(d, &PhysicalRate, 0, "PhysicalRate");
      break;
    case 22:
      DescribeInt(d, &MagicalRate, 3, "MagicalRate");
      break;
    case 23:
      DescribeInt(d, &Variance, 4, "Variance");
      break;
    case 24:
      DescribeInt(d, &Power, 0, "Power");
      break;
    case 25:
      DescribeInt(d, &HitRate, 100, "HitRate");
      break;
    case 37:
      DescribeByte(d, &Absorb, 0, "Absorb");
      break;
    case 38:
      DescribeByte(d, &IgnoreDefense, 0, "IgnoreDefense");
      break;
    case 39:
      DescribeByte(d, &Stored39, 0, "Stored39");
      break;
    case 41:
    case 42:
      States.Describe(field, 41, d, "StateCount", "States");
      break;
    case 43:
    case 44:
      Attributes.Describe(field, 43, d, "AttributeCount", "Attributes");
      break;
    case 45:
      DescribeByte(d, &AffectAttributeDefence, 0, "AffectAttributeDefence");
      break;
    case 49:
      DescribeInt(d, &BattlerPose, -1, "BattlerPose");
      break;
    case 50:
      DescribeList(d, &BattlerAnimations, "BattlerAnimations");
      break;
  }
}

void TLcfSkillItem::AfterLoad() {
  States.Loaded();
  Attributes.Loaded();
}
