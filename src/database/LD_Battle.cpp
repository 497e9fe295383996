/*
 * Describes the chunk layout of battle commands, battle settings and battler animation records,
 * and works out where battlers stand on the screen. Each Fields method builds one static table on
 * its first call, mapping chunk numbers to members and their reset values. The placement methods
 * take elongation, top and inclination from PlacementFor. They add a horizontal spread from kT1
 * and a vertical depth from one of the fraction tables, both looked up by battler count and index
 * through Entry.
 */
#include "database/LD_Battle.h"

#include <algorithm>
#include <cmath>

#include "database/LD_Ground.h"

const TCatalogFields* TLcfBattleCMDItem::Fields() const {
  using Self = TLcfBattleCMDItem;
  static const TCatalogFields fields{
      LCF_STRING_ALWAYS(1, Name),
      LCF_INT(2, Type, ctAttack),
  };
  return &fields;
}

// ---------------------------------------------------------------- battle settings

const TCatalogFields* TLcfBattle::Fields() const {
  using Self = TLcfBattle;
  // One table, built once, serves every TLcfBattle; DefeatHandling appears twice, so either chunk
  // fills the same member.
  static const TCatalogFields fields{
      LCF_INT(2, AutoPlacement, 0),
      LCF_INT(4, DefeatHandling, 0),
      LCF_INT(6, Stored6, 0),
      LCF_INT(7, BattleLayout, 0),
      LCF_BYTE(9, Stored9, 1),
      Lcf::ResetTo(LCF_LIST(10, Commands), 1),
      // A second chunk number for the same field; the later one read wins.
      Lcf::Named(LCF_INT(15, DefeatHandling, 0), "DefeatHandling2"),
      LCF_INT(16, DefeatCommonEvent, 1),
      LCF_INT(20, SmallWindows, 0),
      LCF_BYTE(24, TranslucentWindows, 0),
      LCF_BYTE(25, DefeatTeleport, 0),
      LCF_INT(26, DefeatMap, 1),
      LCF_INT(27, DefeatX, 0),
      LCF_INT(28, DefeatY, 0),
      LCF_INT(29, DefeatDirection, 0),
  };
  return &fields;
}

namespace {

// Row n-1 holds the fractions for n battlers and column k the battler's. Cells past a row's
// battlers are zero. kT1 scales the horizontal spread of actors and monsters, and the depth of
// actors outside a surround.
constexpr double kT1[8][8] = {{0.5},
                              {0, 1},
                              {0, 0.5, 1},
                              {0, 0.33, 0.66, 1},
                              {0, 0.25, 0.5, 0.75, 1},
                              {0, 0, 0.5, 0.5, 1, 1},
                              {0, 0.25, 0.33, 0.5, 0.66, 0.75, 1},
                              {0, 0, 0.33, 0.33, 0.66, 0.66, 1, 1}};
// Monster depth outside a pincer; its rows are not sorted, so monsters with neighbouring indexes
// can land at different depths (row 3 is 0, 1, 0.5).
constexpr double kT4[8][8] = {{0.5},
                              {0, 1},
                              {0, 1, 0.5},
                              {0, 0.75, 0.25, 1},
                              {0, 0.5, 1, 0.25, 0.75},
                              {0, 0.4, 0.8, 0.2, 0.6, 1},
                              {0, 0.33, 0.66, 1, 0.25, 0.5, 1},
                              {0, 0.28, 0.56, 0.84, 0.14, 0.42, 0.7, 0.98}};
// Actor depth in a surround and monster depth in a pincer.
constexpr double kT2[8][8] = {{0.5},
                              {0.5, 0.5},
                              {0, 0.5, 1},
                              {0, 0, 1, 1},
                              {0, 0.33, 0.5, 0.66, 1},
                              {0, 0, 0.5, 0.5, 1, 1},
                              {0, 0.25, 0.33, 0.5, 0.66, 0.75, 1},
                              {0, 0, 0.33, 0.33, 0.66, 0.66, 1, 1}};
// Whole-pixel offsets added to monster X in normal and back-attack battles.
constexpr int kM[8][8] = {{0},
                          {24, 0},
                          {48, 48, 0},
                          {48, 48, 0, 0},
                          {56, 56, 56, 8, 8},
                          {56, 56, 56, 8, 8, 0},
                          {64, 64, 64, 64, 16, 16, 16},
                          {64, 64, 64, 64, 16, 16, 16, 16}};

// The tables end at eight battlers; more are placed like the eighth.
template <class T>
T Entry(const T (&table)[8][8], int n, int k) {
  // Out-of-range arguments are clamped rather than rejected: n = 10, k = 9 reads row 8, column 7,
  // and n = 0 reads row 1, column 0.
  n = std::clamp(n, 1, 8);
  k = std::clamp(k, 0, n - 1);
  return table[n - 1][k];
}

}  // namespace

// A terrain ID of 1 or more uses that terrain's placement, or fixed values when no terrain table
// is set. Without a terrain, backdrop layout 2 gets a wider spread and a lower top than the
// others.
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
// (1 - fraction) * elongation / 1000, truncated. With elongation 16000 and n = 3, k = 0 gives 16,
// k = 1 gives 8 and k = 2 gives 0, so the first battler gets the largest spread.
int Spread(int elongation, int n, int k) {
  return static_cast<int>(std::trunc((1 - Entry(kT1, n, k)) * elongation / 1000));
}
// The inclination is read as thousandths of a radian. With 392 and a fraction of 1, sin(0.392) *
// 120 is about 45.8 and truncates to 45 pixels below Top.
int Depth(int inclination, const double (&table)[8][8], int n, int k) {
  return static_cast<int>(std::trunc(std::sin(inclination / 1000.0) * 120 * Entry(table, n, k)));
}
}  // namespace

// Normal and initiative battles measure from the right edge, back attacks from the left. A
// surround alternates sides by the parity of k, and a pincer puts every actor in one column.
// Example: normal, elongation 16000, n = 3, k = 0, front row: 320 - (16 + 24 + 24) = 256.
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

// Normal battles measure from the left with the kM offset, back attacks from the right. A surround
// puts monsters at 176 or 144 by parity, ignoring spread and h. Example: normal, elongation 16000,
// n = 2, k = 0, h = 16 gives 16 + 24 + 16 = 56.
int TLcfBattle::MonsterX(int condition, int backdropLayout, int terrain, int n, int k, int h) const {
  int f = Spread(PlacementFor(backdropLayout, terrain).Elongation, n, k);
  switch (condition) {
    case bcBackAttack:
      return 320 - (f + Entry(kM, n, k) + h);
    case bcSurround:
      return k % 2 ? 176 : 144;
    case bcPincer:
      return k % 2 ? f + 16 + h : 320 - (f + 16 + h);
    default:
      return f + Entry(kM, n, k) + h;
  }
}

int TLcfBattle::MonsterY(int condition, int backdropLayout, int terrain, int n, int k) const {
  TPlacement p = PlacementFor(backdropLayout, terrain);
  return p.Top + Depth(p.Inclination, condition == bcPincer ? kT2 : kT4, n, k);
}

// In a pincer, k = 0 gives 1 and k = 1 gives 0. Normal and unlisted conditions give 0.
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

const TCatalogFields* TLcfBattleMyCharacterItem::Fields() const {
  using Self = TLcfBattleMyCharacterItem;
  static const TCatalogFields fields{
      LCF_STRING(1, Name),        LCF_STRING(2, FileName),    LCF_INT(3, Row, 0),
      LCF_INT(4, AsAnimation, 0), LCF_INT(5, AnimationID, 1),
  };
  return &fields;
}

const TCatalogFields* TLcfCBAWeaponItem::Fields() const {
  using Self = TLcfCBAWeaponItem;
  static const TCatalogFields fields{
      LCF_STRING(1, Name),
      LCF_STRING(2, FileName),
      LCF_INT(3, Row, 0),
  };
  return &fields;
}

const TCatalogFields* TLcfAnimation2Item::Fields() const {
  using Self = TLcfAnimation2Item;
  static const TCatalogFields fields{
      LCF_STRING(1, Name),
      LCF_INT(2, Speed, 20),
      Lcf::ResetTo(LCF_LIST(10, Poses), 32),
      Lcf::ResetTo(LCF_LIST(11, Weapons), 32),
  };
  return &fields;
}

// The names are set after the generic reset so it cannot overwrite them. ItemAt needs twelve
// poses, and the list's reset count of 32 in Fields supplies them.
void TLcfAnimation2Item::Reset() {
  static const char* const kPoseNames[12] = {"Stand",   "Attack 1",  "Attack 2",   "Skill 1",
                                             "Skill 2", "Defeated",  "Damaged",    "Status",
                                             "Defend",  "Walk left", "Walk right", "Victory"};
  TCatalogItem::Reset();
  for (int i = 0; i < 12; ++i) Poses.ItemAt(static_cast<size_t>(i))->Name = kPoseNames[i];
}

// Negative counters count as 0. With speed 20, counter 30 gives 1 and counter 45 gives 2, and
// every counter from 40 stays at 2.
int TLcfAnimation2Item::AttackFrame(int counter) const {
  int speed = Speed > 0 ? Speed : 1;
  return std::min(std::max(counter, 0) / speed, 2);
}

const TCatalogFields* TLcfCBADataItem::Fields() const {
  using Self = TLcfCBADataItem;
  static const TCatalogFields fields{
      LCF_INT(2, Stored2, 0),      LCF_INT(3, WeaponDisplay, 0), LCF_INT(4, WeaponIndex, 0),
      LCF_INT(5, Movement, 0),     LCF_INT(6, AfterImage, 0),    LCF_INT(7, Repetitions, 0),
      LCF_BYTE(8, Ranged, 0),      LCF_INT(9, RangedIndex, 0),   LCF_INT(12, RangedSpeed, 0),
      LCF_INT(13, AnimationID, 1), LCF_INT(14, Pose, 3),
  };
  return &fields;
}
