#include "database/LD_Monster.h"

void TLcfMonsterActItem::Reset() {
  Kind = akBasic;
  Basic = 0;
  SkillID = TransformInto = 1;
  Condition = acAlways;
  ConditionA = ConditionB = 0;
  ConditionSwitch = 1;
  SwitchOn = SwitchOff = 0;
  SwitchOnID = SwitchOffID = 1;
  Rating = 50;
}

void TLcfMonsterActItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  switch (field) {
    case 1:
      DescribeFixed(d, &Kind, 1, "Kind");
      break;
    case 2:
      DescribeFixed(d, &Basic, 1, "Basic");
      break;
    case 3:
      DescribeInt(d, &SkillID, 1, "SkillID");
      break;
    case 4:
      DescribeInt(d, &TransformInto, 1, "TransformInto");
      break;
    case 5:
      DescribeFixed(d, &Condition, 1, "Condition");
      break;
    case 6:
      DescribeInt(d, &ConditionA, 0, "ConditionA");
      break;
    case 7:
      DescribeInt(d, &ConditionB, 0, "ConditionB");
      break;
    case 8:
      DescribeInt(d, &ConditionSwitch, 1, "ConditionSwitch");
      break;
    case 9:
      DescribeByte(d, &SwitchOn, 0, "SwitchOn");
      break;
    case 10:
      DescribeInt(d, &SwitchOnID, 1, "SwitchOnID");
      break;
    case 11:
      DescribeByte(d, &SwitchOff, 0, "SwitchOff");
      break;
    case 12:
      DescribeInt(d, &SwitchOffID, 1, "SwitchOffID");
      break;
    case 13:
      DescribeInt(d, &Rating, 50, "Rating");
      break;
  }
}

void TLcfMonsterItem::Reset() {
  Name.clear();
  FileName.clear();
  Hue = 0;
  MaxHp = MaxSp = Attack = Defense = Spirit = Agility = 10;
  Transparent = 0;
  Exp = Gold = DropItem = 0;
  DropChance = 100;
  CanCritical = 0;
  CriticalRate = 30;
  Miss = Levitate = 0;
  StateRanks.Reset();
  AttributeRanks.Reset();
  Actions.SetCount(1);
}

void TLcfMonsterItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  switch (field) {
    case 1:
      DescribeString(d, &Name, true, "Name");
      break;
    case 2:
      DescribeString(d, &FileName, true, "FileName");
      break;
    case 3:
      DescribeInt(d, &Hue, 0, "Hue");
      break;
    case 4:
      DescribeInt(d, &MaxHp, 10, "MaxHp");
      break;
    case 5:
      DescribeInt(d, &MaxSp, 10, "MaxSp");
      break;
    case 6:
      DescribeInt(d, &Attack, 10, "Attack");
      break;
    case 7:
      DescribeInt(d, &Defense, 10, "Defense");
      break;
    case 8:
      DescribeInt(d, &Spirit, 10, "Spirit");
      break;
    case 9:
      DescribeInt(d, &Agility, 10, "Agility");
      break;
    case 10:
      DescribeByte(d, &Transparent, 0, "Transparent");
      break;
    case 11:
      DescribeInt(d, &Exp, 0, "Exp");
      break;
    case 12:
      DescribeInt(d, &Gold, 0, "Gold");
      break;
    case 13:
      DescribeInt(d, &DropItem, 0, "DropItem");
      break;
    case 14:
      DescribeInt(d, &DropChance, 100, "DropChance");
      break;
    case 21:
      DescribeByte(d, &CanCritical, 0, "CanCritical");
      break;
    case 22:
      DescribeInt(d, &CriticalRate, 30, "CriticalRate");
      break;
    case 26:
      DescribeByte(d, &Miss, 0, "Miss");
      break;
    case 28:
      DescribeByte(d, &Levitate, 0, "Levitate");
      break;
    case 31:
    case 32:
      StateRanks.Describe(field, 31, d, "StateRankCount", "StateRanks");
      break;
    case 33:
    case 34:
      AttributeRanks.Describe(field, 33, d, "AttributeRankCount", "AttributeRanks");
      break;
    case 42:
      DescribeList(d, &Actions, "Actions");
      break;
  }
}

void TLcfMonsterItem::AfterLoad() {
  StateRanks.Loaded();
  AttributeRanks.Loaded();
}

void TLcfMonsterItem::BeforeSave() {
  StateRanks.Trim(1);
  AttributeRanks.Trim(2);
}
