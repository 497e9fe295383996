#include "database/LD_Battle.h"

#include <algorithm>
#include <cmath>

#include "database/LD_Ground.h"

void TLcfBattleCMDItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  if (field == 1) DescribeString(d, &Name, false, "Name");
  if (field == 2) DescribeInt(d, &Type, 0, "Type");
}

// ---------------------------------------------------------------- battle settings

void TLcfBattle::Reset() {
  AutoPlacement = 0;
  DefeatHandling = 0;
  Stored6 = 0;
  BattleLayout = 0;
  Stored9 = 1;
  Commands.SetCount(1);
  DefeatCommonEvent = 1;
  SmallWindows = 0;
  TranslucentWindows = 0;
  DefeatTeleport = 0;
  DefeatMap = 1;
  DefeatX = DefeatY = DefeatDirection = 0;
}

void TLcfBattle::DescribeChunk(int field, TCatalogVarData& d, bool) {
  switch (field) {
    case 2:
      DescribeInt(d, &AutoPlacement, 0, "AutoPlacement");
      break;
    case 4:
      DescribeInt(d, &DefeatHandling, 0, "DefeatHandling");
      break;
    case 6:
      DescribeInt(d, &Stored6, 0, "Stored6");
      break;
    case 7:
      DescribeInt(d, &BattleLayout, 0, "BattleLayout");
      break;
    case 9:
      DescribeByte(d, &Stored9, 1, "Stored9");
      break;
    case 10:
      DescribeList(d, &Commands, "Commands");
      break;
    // A second chunk number for the same field; the later one read wins.
    case 15:
      DescribeInt(d, &DefeatHandling, 0, "DefeatHandling2");
      break;
    case 16:
      DescribeInt(d, &DefeatCommonEvent, 1, "DefeatCommonEvent");
      break;
    case 20:
      DescribeInt(d, &SmallWindows, 0, "SmallWindows");
      break;
    case 24:
      DescribeByte(d, &TranslucentWindows, 0, "TranslucentWindows");
      break;
    case 25:
      DescribeByte(d, &DefeatTeleport, 0, "DefeatTeleport");
      break;
    case 26:
      DescribeInt(d, &DefeatMap, 1, "DefeatMap");
      break;
    case 27:
      DescribeInt(d, &DefeatX, 0, "DefeatX");
      break;
    case 28:
      DescribeInt(d, &DefeatY, 0, "DefeatY");
      break;
    case 29:
      DescribeInt(d, &DefeatDirection, 0, "DefeatDirection");
      break;
  }
}

namespace {

constexpr double kT1[8][8] = {{0.5},
                              {0, 1},
                              {0, 0.5, 1},
                              {0, 0.33, 0.66, 1},
                              {0, 0.25, 0.5, 0.75, 1},
                              {0, 0, 0.5, 0.5, 1, 1},
                              {0, 0.25, 0.33, 0.5, 0.66, 0.75, 1},
                              {0, 0, 0.33, 0.33, 0.66, 0.66, 1, 1}};
constexpr double kT4[8][8] = {{0.5},
                              {0, 1},
                              {0, 1, 0.5},
                              {0, 0.75, 0.25, 1},
                              {0, 0.5, 1, 0.25, 0.75},
                              {0, 0.4, 0.8, 0.2, 0.6, 1},
                              {0, 0.33, 0.66, 1, 0.25, 0.5, 1},
                              {0, 0.28, 0.56, 0.84, 0.14, 0.42, 0.7, 0.98}};
constexpr double kT2[8][8] = {{0.5},
                              {0.5, 0.5},
                              {0, 0.5, 1},
                              {0, 0, 1, 1},
                              {0, 0.33, 0.5, 0.66, 1},
                              {0, 0, 0.5, 0.5, 1, 1},
                              {0, 0.25, 0.33, 0.5, 0.66, 0.75, 1},
                              {0, 0, 0.33, 0.33, 0.66, 0.66, 1, 1}};
constexpr int kM[8][8] = {{0},
                          {24, 0},
                          {48, 48, 0},
                          {48, 48, 0, 0},
                          {56, 56, 56, 8, 8},
                          {56, 56, 56, 8, 8, 0},
                          {64, 64, 64, 64, 16, 16, 16},
                          {64, 64, 64, 64, 16, 16, 16, 16}};

// The tables end at eight battlers; more are placed like the eighth.
double Entry(const double (&table)[8][8], int n, int k) {
  n = std::clamp(n, 1, 8);
  k = std::clamp(k, 0, n - 1);
  return table[n - 1][k];
}

int MonsterOffset(int n, int k) {
  n = std::clamp(n, 1, 8);
  k = std::clamp(k, 0, n - 1);
  return kM[n - 1][k];
}

}  // namespace

TLcfBattle::TPlacement TLcfBattle::PlacementFor(int backdropLayout, int terrain) const {
  if (terrain >= 1) {
    if (!Terrains) return {16000, 120, 392};
    const auto& ground = Terrains->Get(terrain);
    return {ground.PlacementSpread, ground.PlacementTop, ground.PlacementInclination};
  }
  if (backdropLayout == 2) return {24000, 132, 196};
  return {16000, 112, 392};
}

namespace {
int Spread(int elongation, int n, int k) {
  return static_cast<int>(std::trunc((1 - Entry(kT1, n, k)) * elongation / 1000));
}
int Depth(int inclination, const double (&table)[8][8], int n, int k) {
  return static_cast<int>(std::trunc(std::sin(inclination / 1000.0) * 120 * Entry(table, n, k)));
}
}  // namespace

int TLcfBattle::ActorX(int condition, int backdropLayout, int terrain, int n, int k, int r) const {
  int f = Spread(PlacementFor(backdropLayout, terrain).Elongation, n, k);
  switch (condition) {
    case bcBackAttack:
      return f + 48 - r;
    case bcSurround:
      return k % 2 ? f + 24 + r : 320 - (f + 24 + r);
    case bcPincer:
      return 172 - r;
    default:
      return 320 - (f + 24 + r);
  }
}

int TLcfBattle::ActorY(int condition, int backdropLayout, int terrain, int n, int k) const {
  TPlacement p = PlacementFor(backdropLayout, terrain);
  return p.Top + Depth(p.Inclination, condition == bcSurround ? kT2 : kT1, n, k);
}

int TLcfBattle::MonsterX(int condition, int backdropLayout, int terrain, int n, int k, int h) const {
  int f = Spread(PlacementFor(backdropLayout, terrain).Elongation, n, k);
  switch (condition) {
    case bcBackAttack:
      return 320 - (f + MonsterOffset(n, k) + h);
    case bcSurround:
      return k % 2 ? 176 : 144;
    case bcPincer:
      return k % 2 ? f + 16 + h : 320 - (f + 16 + h);
    default:
      return f + MonsterOffset(n, k) + h;
  }
}

int TLcfBattle::MonsterY(int condition, int backdropLayout, int terrain, int n, int k) const {
  TPlacement p = PlacementFor(backdropLayout, terrain);
  return p.Top + Depth(p.Inclination, condition == bcPincer ? kT2 : kT4, n, k);
}

int TLcfBattle::MonsterFacing(int condition, int k) {
  switch (condition) {
    case bcInitiative:
    case bcBackAttack:
    case bcSurround:
      return 1;
    case bcPincer:
      return (k + 1) % 2;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------- battler animations

void TLcfBattleMyCharacterItem::Reset() {
  Name.clear();
  FileName.clear();
  Row = 0;
  AsAnimation = 0;
  AnimationID = 1;
}

void TLcfBattleMyCharacterItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  switch (field) {
    case 1:
      DescribeString(d, &Name, true, "Name");
      break;
    case 2:
      DescribeString(d, &FileName, true, "FileName");
      break;
    case 3:
      DescribeInt(d, &Row, 0, "Row");
      break;
    case 4:
      DescribeInt(d, &AsAnimation, 0, "AsAnimation");
      break;
    case 5:
      DescribeInt(d, &AnimationID, 1, "AnimationID");
      break;
  }
}

void TLcfCBAWeaponItem::Reset() {
  Name.clear();
  FileName.clear();
  Row = 0;
}

void TLcfCBAWeaponItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  switch (field) {
    case 1:
      DescribeString(d, &Name, true, "Name");
      break;
    case 2:
      DescribeString(d, &FileName, true, "FileName");
      break;
    case 3:
      DescribeInt(d, &Row, 0, "Row");
      break;
  }
}

void TLcfAnimation2Item::Reset() {
  static const char* const kPoseNames[12] = {"Stand",   "Attack 1",  "Attack 2",   "Skill 1",
                                             "Skill 2", "Defeated",  "Damaged",    "Status",
                                             "Defend",  "Walk left", "Walk right", "Victory"};
  Name.clear();
  Speed = 20;
  Poses.SetCount(32);
  for (int i = 0; i < 12; ++i) Poses.ItemAt(static_cast<size_t>(i))->Name = kPoseNames[i];
  Weapons.SetCount(32);
}

void TLcfAnimation2Item::DescribeChunk(int field, TCatalogVarData& d, bool) {
  switch (field) {
    case 1:
      DescribeString(d, &Name, true, "Name");
      break;
    case 2:
      DescribeInt(d, &Speed, 20, "Speed");
      break;
    case 10:
      DescribeList(d, &Poses, "Poses");
      break;
    case 11:
      DescribeList(d, &Weapons, "Weapons");
      break;
  }
}

int TLcfAnimation2Item::AttackFrame(int counter) const {
  int speed = Speed > 0 ? Speed : 1;
  return std::min(std::max(counter, 0) / speed, 2);
}

void TLcfCBADataItem::Reset() {
  Stored2 = 0;
  WeaponDisplay = WeaponIndex = Movement = AfterImage = Repetitions = 0;
  Ranged = 0;
  RangedIndex = RangedSpeed = 0;
  AnimationID = 1;
  Pose = 3;
}

void TLcfCBADataItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  switch (field) {
    case 2:
      DescribeInt(d, &Stored2, 0, "Stored2");
      break;
    case 3:
      DescribeInt(d, &WeaponDisplay, 0, "WeaponDisplay");
      break;
    case 4:
      DescribeInt(d, &WeaponIndex, 0, "WeaponIndex");
      break;
    case 5:
      DescribeInt(d, &Movement, 0, "Movement");
      break;
    case 6:
      DescribeInt(d, &AfterImage, 0, "AfterImage");
      break;
    case 7:
      DescribeInt(d, &Repetitions, 0, "Repetitions");
      break;
    case 8:
      DescribeByte(d, &Ranged, 0, "Ranged");
      break;
    case 9:
      DescribeInt(d, &RangedIndex, 0, "RangedIndex");
      break;
    case 12:
      DescribeInt(d, &RangedSpeed, 0, "RangedSpeed");
      break;
    case 13:
      DescribeInt(d, &AnimationID, 1, "AnimationID");
      break;
    case 14:
      DescribeInt(d, &Pose, 3, "Pose");
      break;
  }
}
