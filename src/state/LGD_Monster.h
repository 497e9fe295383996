#pragma once
// The monsters of a battle: every member of the troop being fought as a battler, with
// its stats from the database, its appearance counters and the choice of its action
// from the monster's action patterns. Monsters live for one battle and are not saved.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/GlintSheet.h"
#include "state/LGD_BattleAnimation.h"
#include "state/LGD_Unit.h"

class TLcfMonsterItem;
class TLcfSkillItem;

class TLcfgMonsterItem : public TLcfgUnitItem {
 public:
  static constexpr int DeathFadeFrames = 36;
  static constexpr int AppearFrames = 20;

  int32_t MonsterId = 0;
  // The picture and its mirror; empty when the game has none (or in tests).
  TGlintSheet Picture, MirrorPicture;
  int32_t BlinkCounter = 0, DeathFadeCounter = 0, AppearCounter = 0;
  int32_t Phase = 0;  // bobbing of levitating monsters, 1/256 turns
  // The battler's flash: colour 0..31 each, strength and frames left.
  int32_t FlashRed = 0, FlashGreen = 0, FlashBlue = 0;
  double FlashStrength = 0;
  int32_t FlashFrames = 0;
  // Set when an action that the pattern named switches on or off.
  int32_t SwitchOnId = 0, SwitchOffId = 0;

  // Monsters are not saved: no fields.
  const TCatalogFields* Fields() const override;
  void Reset() override;
  // The member becomes monster `id` of the database with full HP and SP.
  void Setup(int32_t id);
  void Transform(int32_t id);
  const TLcfMonsterItem* Record() const;

  void StartDeathFade() { DeathFadeCounter = DeathFadeFrames; }
  void StartAppear() { AppearCounter = AppearFrames; }
  void StartBlink(int frames) { BlinkCounter = frames; }
  void StartFlash(int red, int green, int blue, double strength, int frames);
  // Alive, or still fading out or appearing.
  bool IsVisible() const { return IsAlive() || DeathFadeCounter > 0 || AppearCounter > 0; }
  void UpdateFrame();
  int PictureWidth() const { return Picture.Width; }
  int PictureHeight() const { return Picture.Height; }

  // ---- battler answers
  std::string GetName() const override;
  int32_t GetMaxHp() const override;
  int32_t GetMaxSp() const override;
  int32_t GetBaseAttack() const override;
  int32_t GetBaseDefence() const override;
  int32_t GetBaseSpirit() const override;
  int32_t GetBaseAgility() const override;
  int32_t GetHandAgility() const override { return GetBaseAgility(); }
  int GetAttributeRank(int attribute) const override;
  int GetStateRank(int state) const override;
  double GetCriticalChance() const override;
  int32_t GetHitRate() const override;
  bool IsSameSide(const TLcfgUnitItem& other) const override { return other.IsMonster(); }
  bool IsActor() const override { return false; }
  bool IsMonster() const override { return true; }
  void ChooseAutoAction() override;

  // The weights of the action patterns as the choice sees them before its draw (step
  // by step as the choice makes them), for the tests and the debug views.
  std::vector<int32_t> PatternWeights();

 private:
  void LoadPictures();
  bool PatternConditionHolds(int condition, int32_t a, int32_t b, int32_t switchId) const;
  // One living actor drawn at random; -1 when none lives.
  int DrawLivingActor() const;
  // The action aims at one living actor; with none it becomes no action (false).
  bool AimAtLivingActor();
};

// The troop being fought.
class TLcfgMonster {
 public:
  TGameContext* Context = nullptr;
  int32_t TroopId = 0;
  // The battle animation over the monsters (or the whole screen, cut short there).
  TLcfgBattleAnimation Animation{true};

  // Sets up troop `troopId` (an unknown troop gives no members). `condition` is the
  // battle's and may be lowered here (surround and pincer need room on both sides).
  void Setup(int32_t troopId, int& condition, int backdropLayout, int terrain, bool firstStrike);
  void Clear() { Members.clear(); }
  int Count() const { return static_cast<int>(Members.size()); }
  TLcfgMonsterItem* Member(int position) const {
    return position >= 0 && position < Count() ? Members[position].get() : nullptr;
  }
  int LivingCount() const;
  int PresentCount() const;
  // The average effective agility of all members, present or not; at least 1.
  int32_t AverageAgility() const;
  // Facings again after the actors took their places (actors' x given by position).
  void DeriveFacings(int condition, const std::vector<int>& presentActorX);
  void UpdateFrame();

 private:
  std::vector<std::unique_ptr<TLcfgMonsterItem>> Members;
};

// Whether using the skill on the target would do anything: the test that drops monster
// patterns and actions that cannot have an effect.
bool SkillWouldAffect(const TLcfSkillItem& skill, const TLcfgUnitItem& target);
// Skills of type 0 and of the types above the switch skill act on battlers.
bool IsNormalSkill(const TLcfSkillItem& skill);
