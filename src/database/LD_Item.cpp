/*
 * Resets an item to its defaults and maps each chunk number to a member, describing it with its
 * kind, its default and a name. DescribeChunk serves reading and writing alike, since it does not
 * use the reading flag. AfterLoad then finishes the four byte lists. The values set in Reset agree
 * with the defaults passed in DescribeChunk, for example Uses 1, HitRate 90, SkillID 1 and
 * BattlerPose -1.
 */
#include "database/LD_Item.h"

// Sets every member by hand, Name included, instead of through a field table, so a member added to
// the header needs a line here as well.
void TLcfItemItem::Reset() {
  Name.clear();
  Description.clear();
  Type = itCommon;
  Price = 0;
  Uses = 1;
  AttackBonus = DefenseBonus = SpiritBonus = AgilityBonus = 0;
  TwoHanded = 0;
  SpCost = 0;
  HitRate = 90;
  CriticalBonus = 0;
  AnimationID = 1;
  Preemptive = DualAttack = AttackAll = IgnoreEvasion = 0;
  PreventCritical = RaiseEvasion = HalfSpCost = NoTerrainDamage = Cursed = 0;
  EntireParty = 0;
  RecoverHpPercent = RecoverHp = RecoverSpPercent = RecoverSp = 0;
  OccasionFieldOnly = KoOnly = 0;
  // All six seed bonuses start at 0, the default of chunks 41 to 46.
  SeedBonus.fill(0);
  Stored51 = 1;
  SkillID = 1;
  SwitchID = 1;
  OccasionField = 1;
  OccasionBattle = 0;
  Actors.Reset();
  States.Reset();
  Attributes.Reset();
  StateChance = StateMode = 0;
  BattlerPose = -1;
  // After a reset the item holds one battler animation entry, not an empty list.
  BattlerAnimations.SetCount(1);
  UseSkill = 0;
  Classes.Reset();
  WeaponAnimation75 = WeaponAnimation76 = 0;
}

void TLcfItemItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  static const char* const kSeeds[6] = {"SeedMaxHp",   "SeedMaxSp",  "SeedAttack",
                                        "SeedDefense", "SeedSpirit", "SeedAgility"};
  // Chunks 41 to 46 are handled before the switch as SeedBonus[field - 41]; chunk 43, for example,
  // is SeedBonus[2] under the name SeedAttack.
  if (field >= 41 && field <= 46) return DescribeInt(d, &SeedBonus[field - 41], 0, kSeeds[field - 41]);
  // A chunk number with no case here is not described.
  switch (field) {
    case 1:
      DescribeString(d, &Name, true, "Name");
      break;
    case 2:
      DescribeString(d, &Description, true, "Description");
      break;
    case 3:
      // For DescribeFixed the number is a byte length, as the tile layers pass theirs, so Type is
      // a one-byte field.
      DescribeFixed(d, &Type, 1, "Type");
      break;
    case 5:
      DescribeInt(d, &Price, 0, "Price");
      break;
    case 6:
      DescribeInt(d, &Uses, 1, "Uses");
      break;
    case 11:
      DescribeInt(d, &AttackBonus, 0, "AttackBonus");
      break;
    case 12:
      DescribeInt(d, &DefenseBonus, 0, "DefenseBonus");
      break;
    case 13:
      DescribeInt(d, &SpiritBonus, 0, "SpiritBonus");
      break;
    case 14:
      DescribeInt(d, &AgilityBonus, 0, "AgilityBonus");
      break;
    case 15:
      DescribeFixed(d, &TwoHanded, 1, "TwoHanded");
      break;
    case 16:
      DescribeInt(d, &SpCost, 0, "SpCost");
      break;
    case 17:
      DescribeInt(d, &HitRate, 90, "HitRate");
      break;
    case 18:
      DescribeInt(d, &CriticalBonus, 0, "CriticalBonus");
      break;
    case 20:
      DescribeInt(d, &AnimationID, 1, "AnimationID");
      break;
    case 21:
      DescribeByte(d, &Preemptive, 0, "Preemptive");
      break;
    case 22:
      DescribeByte(d, &DualAttack, 0, "DualAttack");
      break;
    case 23:
      DescribeByte(d, &AttackAll, 0, "AttackAll");
      break;
    case 24:
      DescribeByte(d, &IgnoreEvasion, 0, "IgnoreEvasion");
      break;
    case 25:
      DescribeByte(d, &PreventCritical, 0, "PreventCritical");
      break;
    case 26:
      DescribeByte(d, &RaiseEvasion, 0, "RaiseEvasion");
      break;
    case 27:
      DescribeByte(d, &HalfSpCost, 0, "HalfSpCost");
      break;
    case 28:
      DescribeByte(d, &NoTerrainDamage, 0, "NoTerrainDamage");
      break;
    case 29:
      DescribeByte(d, &Cursed, 0, "Cursed");
      break;
    case 31:
      DescribeFixed(d, &EntireParty, 1, "EntireParty");
      break;
    case 32:
      DescribeInt(d, &RecoverHpPercent, 0, "RecoverHpPercent");
      break;
    case 33:
      DescribeInt(d, &RecoverHp, 0, "RecoverHp");
      break;
    case 34:
      DescribeInt(d, &RecoverSpPercent, 0, "RecoverSpPercent");
      break;
    case 35:
      DescribeInt(d, &RecoverSp, 0, "RecoverSp");
      break;
    case 37:
      DescribeByte(d, &OccasionFieldOnly, 0, "OccasionFieldOnly");
      break;
    case 38:
      DescribeByte(d, &KoOnly, 0, "KoOnly");
      break;
    case 51:
      DescribeFixed(d, &Stored51, 1, "Stored51");
      break;
    case 53:
      DescribeInt(d, &SkillID, 1, "SkillID");
      break;
    case 55:
      DescribeInt(d, &SwitchID, 1, "SwitchID");
      break;
    case 57:
      DescribeByte(d, &OccasionField, 1, "OccasionField");
      break;
    case 58:
      DescribeByte(d, &OccasionBattle, 0, "OccasionBattle");
      break;
    // Each set uses two chunks, a count and its entries; both numbers reach the same Describe
    // call, which also receives the first chunk number of the pair.
    case 61:
    case 62:
      Actors.Describe(field, 61, d, "ActorCount", "Actors");
      break;
    case 63:
    case 64:
      States.Describe(field, 63, d, "StateCount", "States");
      break;
    case 65:
    case 66:
      Attributes.Describe(field, 65, d, "AttributeCount", "Attributes");
      break;
    case 67:
      DescribeInt(d, &StateChance, 0, "StateChance");
      break;
    case 68:
      DescribeInt(d, &StateMode, 0, "StateMode");
      break;
    case 69:
      DescribeInt(d, &BattlerPose, -1, "BattlerPose");
      break;
    case 70:
      DescribeList(d, &BattlerAnimations, "BattlerAnimations");
      break;
    case 71:
      DescribeByte(d, &UseSkill, 0, "UseSkill");
      break;
    case 72:
    case 73:
      Classes.Describe(field, 72, d, "ClassCount", "Classes");
      break;
    case 75:
      DescribeInt(d, &WeaponAnimation75, 0, "WeaponAnimation75");
      break;
    case 76:
      DescribeInt(d, &WeaponAnimation76, 0, "WeaponAnimation76");
      break;
  }
}

// Each of the four byte lists gets its Loaded call once all chunks are in.
void TLcfItemItem::AfterLoad() {
  Actors.Loaded();
  States.Loaded();
  Attributes.Loaded();
  Classes.Loaded();
}
