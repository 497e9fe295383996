#include "database/LD_Ground.h"

void TLcfGroundItem::Reset() {
  Name.clear();
  Damage = 0;
  EncounterRate = 100;
  BackdropName.clear();
  BoatPass = ShipPass = 0;
  AirshipPass = AirshipLand = 1;
  BushDepth = 0;
  FootstepSound.Reset();
  SoundOnDamageOnly = 0;
  BackgroundType = 0;
  Frame1Name.clear();
  Frame1LoopX = Frame1LoopY = 0;
  Frame1SpeedX = Frame1SpeedY = 0;
  Frame2Shown = 0;
  Frame2Name.clear();
  Frame2LoopX = Frame2LoopY = 0;
  Frame2SpeedX = Frame2SpeedY = 0;
  SpecialFlags = 0;
  InitiativeChance = 15;
  BackAttackChance = SurroundChance = 10;
  PincerChance = 5;
  Stored45 = 0;
  PlacementTop = 120;
  PlacementInclination = 392;
  PlacementSpread = 16000;
}

void TLcfGroundItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  switch (field) {
    case 1:
      DescribeString(d, &Name, true, "Name");
      break;
    case 2:
      DescribeInt(d, &Damage, 0, "Damage");
      break;
    case 3:
      DescribeInt(d, &EncounterRate, 100, "EncounterRate");
      break;
    case 4:
      DescribeString(d, &BackdropName, true, "BackdropName");
      break;
    case 5:
      DescribeByte(d, &BoatPass, 0, "BoatPass");
      break;
    case 6:
      DescribeByte(d, &ShipPass, 0, "ShipPass");
      break;
    case 7:
      DescribeByte(d, &AirshipPass, 1, "AirshipPass");
      break;
    case 9:
      DescribeByte(d, &AirshipLand, 1, "AirshipLand");
      break;
    case 11:
      DescribeFixed(d, &BushDepth, 1, "BushDepth");
      break;
    case 15:
      DescribeRecord(d, &FootstepSound, "FootstepSound");
      break;
    case 16:
      DescribeByte(d, &SoundOnDamageOnly, 0, "SoundOnDamageOnly");
      break;
    case 17:
      DescribeInt(d, &BackgroundType, 0, "BackgroundType");
      break;
    case 21:
      DescribeString(d, &Frame1Name, true, "Frame1Name");
      break;
    case 22:
      DescribeByte(d, &Frame1LoopX, 0, "Frame1LoopX");
      break;
    case 23:
      DescribeByte(d, &Frame1LoopY, 0, "Frame1LoopY");
      break;
    case 24:
      DescribeInt(d, &Frame1SpeedX, 0, "Frame1SpeedX");
      break;
    case 25:
      DescribeInt(d, &Frame1SpeedY, 0, "Frame1SpeedY");
      break;
    case 30:
      DescribeByte(d, &Frame2Shown, 0, "Frame2Shown");
      break;
    case 31:
      DescribeString(d, &Frame2Name, true, "Frame2Name");
      break;
    case 32:
      DescribeByte(d, &Frame2LoopX, 0, "Frame2LoopX");
      break;
    case 33:
      DescribeByte(d, &Frame2LoopY, 0, "Frame2LoopY");
      break;
    case 34:
      DescribeInt(d, &Frame2SpeedX, 0, "Frame2SpeedX");
      break;
    case 35:
      DescribeInt(d, &Frame2SpeedY, 0, "Frame2SpeedY");
      break;
    case 40:
      DescribeInt(d, &SpecialFlags, 0, "SpecialFlags");
      break;
    case 41:
      DescribeInt(d, &InitiativeChance, 15, "InitiativeChance");
      break;
    case 42:
      DescribeInt(d, &BackAttackChance, 10, "BackAttackChance");
      break;
    case 43:
      DescribeInt(d, &SurroundChance, 10, "SurroundChance");
      break;
    case 44:
      DescribeInt(d, &PincerChance, 5, "PincerChance");
      break;
    case 45:
      DescribeInt(d, &Stored45, 0, "Stored45");
      break;
    case 46:
      DescribeInt(d, &PlacementTop, 120, "PlacementTop");
      break;
    case 47:
      DescribeInt(d, &PlacementInclination, 392, "PlacementInclination");
      break;
    case 48:
      DescribeInt(d, &PlacementSpread, 16000, "PlacementSpread");
      break;
  }
}

void TLcfAttribItem::Reset() {
  Name.clear();
  Magical = 0;
  Rates = {300, 200, 100, 50, 0};
}

void TLcfAttribItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  static const char* const kRates[5] = {"RateA", "RateB", "RateC", "RateD", "RateE"};
  static const int32_t kDefaults[5] = {300, 200, 100, 50, 0};
  if (field >= 11 && field <= 15)
    return DescribeInt(d, &Rates[field - 11], kDefaults[field - 11], kRates[field - 11]);
  if (field == 1) DescribeString(d, &Name, true, "Name");
  if (field == 2) DescribeFixed(d, &Magical, 1, "Magical");
}

void TLcfStatusItem::Reset() {
  Name.clear();
  // State 1 is the death state and resets differently.
  bool death = ID == 1;
  Persistent = death ? 1 : 0;
  Color = death ? 5 : 6;
  Priority = death ? 100 : 50;
  Restriction = death ? 1 : 0;
  Chances = {100, 80, 60, 30, 0};
  HoldTurns = AutoRelease = HitRelease = 0;
  ParamEffect = 0;
  AffectsParam.fill(0);
  HitRate = 100;
  Evasion = Reflect = FixedEquipment = 0;
  BattlerPose = 6;
  RestrictSkill = RestrictMagic = 0;
  RestrictSkillLevel = RestrictMagicLevel = 0;
  HpChangeType = SpChangeType = 0;
  for (auto& message : Messages) message.clear();
  HpChangeBattlePercent = HpChangeBattle = HpChangeMapSteps = HpChangeMap = 0;
  SpChangeBattlePercent = SpChangeBattle = SpChangeMapSteps = SpChangeMap = 0;
}

std::unique_ptr<TCatalogItem> TLcfStatus::NewItem(int32_t id) const {
  // The reset depends on the ID (state 1 is the death state), so it runs once the ID is
  // known. Renumbering an existing state later keeps its data.
  auto item = std::make_unique<TLcfStatusItem>();
  item->SetID(id);
  item->Reset();
  return item;
}

void TLcfStatusItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  static const char* const kChances[5] = {"ChanceA", "ChanceB", "ChanceC", "ChanceD", "ChanceE"};
  static const int32_t kChanceDefaults[5] = {100, 80, 60, 30, 0};
  static const char* const kAffects[4] = {"AffectAttack", "AffectDefense", "AffectSpirit", "AffectAgility"};
  static const char* const kMessages[5] = {"Message1", "Message2", "Message3", "Message4", "Message5"};
  if (field >= 11 && field <= 15)
    return DescribeInt(d, &Chances[field - 11], kChanceDefaults[field - 11], kChances[field - 11]);
  if (field >= 31 && field <= 34) return DescribeByte(d, &AffectsParam[field - 31], 0, kAffects[field - 31]);
  if (field >= 51 && field <= 55)
    return DescribeString(d, &Messages[field - 51], true, kMessages[field - 51]);
  bool death = ID == 1;
  switch (field) {
    case 1:
      DescribeString(d, &Name, true, "Name");
      break;
    case 2:
      DescribeFixed(d, &Persistent, 1, "Persistent");
      break;
    // The death state resets to colour 5 and priority 100, which differ from the
    // defaults these chunks are left out at: it always writes them, so that no value of
    // its own is lost on reading back.
    case 3:
      if (death)
        DescribeField(d, ckInteger, &Color, 0, "Color");
      else
        DescribeInt(d, &Color, 6, "Color");
      break;
    case 4:
      if (death)
        DescribeField(d, ckInteger, &Priority, 0, "Priority");
      else
        DescribeInt(d, &Priority, 50, "Priority");
      break;
    case 5:
      DescribeFixed(d, &Restriction, 1, "Restriction");
      break;
    case 21:
      DescribeInt(d, &HoldTurns, 0, "HoldTurns");
      break;
    case 22:
      DescribeInt(d, &AutoRelease, 0, "AutoRelease");
      break;
    case 23:
      DescribeInt(d, &HitRelease, 0, "HitRelease");
      break;
    case 30:
      DescribeInt(d, &ParamEffect, 0, "ParamEffect");
      break;
    case 35:
      DescribeInt(d, &HitRate, 100, "HitRate");
      break;
    case 36:
      DescribeByte(d, &Evasion, 0, "Evasion");
      break;
    case 37:
      DescribeByte(d, &Reflect, 0, "Reflect");
      break;
    case 38:
      DescribeByte(d, &FixedEquipment, 0, "FixedEquipment");
      break;
    case 39:
      DescribeInt(d, &BattlerPose, 6, "BattlerPose");
      break;
    case 41:
      DescribeByte(d, &RestrictSkill, 0, "RestrictSkill");
      break;
    case 42:
      DescribeInt(d, &RestrictSkillLevel, 0, "RestrictSkillLevel");
      break;
    case 43:
      DescribeByte(d, &RestrictMagic, 0, "RestrictMagic");
      break;
    case 44:
      DescribeInt(d, &RestrictMagicLevel, 0, "RestrictMagicLevel");
      break;
    case 45:
      DescribeInt(d, &HpChangeType, 0, "HpChangeType");
      break;
    case 46:
      DescribeInt(d, &SpChangeType, 0, "SpChangeType");
      break;
    case 61:
      DescribeInt(d, &HpChangeBattlePercent, 0, "HpChangeBattlePercent");
      break;
    case 62:
      DescribeInt(d, &HpChangeBattle, 0, "HpChangeBattle");
      break;
    case 63:
      DescribeInt(d, &HpChangeMapSteps, 0, "HpChangeMapSteps");
      break;
    case 64:
      DescribeInt(d, &HpChangeMap, 0, "HpChangeMap");
      break;
    case 65:
      DescribeInt(d, &SpChangeBattlePercent, 0, "SpChangeBattlePercent");
      break;
    case 66:
      DescribeInt(d, &SpChangeBattle, 0, "SpChangeBattle");
      break;
    case 67:
      DescribeInt(d, &SpChangeMapSteps, 0, "SpChangeMapSteps");
      break;
    case 68:
      DescribeInt(d, &SpChangeMap, 0, "SpChangeMap");
      break;
  }
}

void TLcfStatusItem::AfterLoad() {
  // The death state never shows the third and fourth messages, whatever the file holds.
  if (ID == 1) {
    Messages[2].clear();
    Messages[3].clear();
  }
}
