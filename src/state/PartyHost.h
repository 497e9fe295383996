#pragma once
// What the party and the actors ask of objects that others own: the field's teleport,
// the face pictures and the battle. Each answer has a harmless default, so the party
// and the actors run (and are tested) before those objects exist and without them.

#include <cstdint>
#include <string>

class TGlintSheet;
class TLcfSkillItem;
class TLcfgUnitItem;

class TPartyHost {
 public:
  virtual ~TPartyHost() = default;

  // Puts the party on a cell of a map, moving and facing down: the field's teleport.
  virtual void PlaceParty(int32_t mapId, int32_t x, int32_t y) {
    (void)mapId;
    (void)x;
    (void)y;
  }
  // The 48 x 48 cell at (x, y) of a picture of the "FaceSet" folder into the sheet.
  virtual void LoadFace(TGlintSheet& sheet, const std::string& name, int x, int y) {
    (void)sheet, (void)name, (void)x, (void)y;
  }

  // The battle: the troop's members by position, what a skill would do to a target and
  // the damage of a normal attack without its variance. The running battle answers
  // these through `Battle` when it is set.
  TPartyHost* Battle = nullptr;
  virtual int MonsterCount() const { return Battle ? Battle->MonsterCount() : 0; }
  virtual TLcfgUnitItem* Monster(int index) const { return Battle ? Battle->Monster(index) : nullptr; }
  virtual int32_t SkillEffect(const TLcfgUnitItem& user, const TLcfgUnitItem& target,
                              const TLcfSkillItem& skill) {
    return Battle ? Battle->SkillEffect(user, target, skill) : 0;
  }
  virtual int32_t AttackDamage(const TLcfgUnitItem& attacker, const TLcfgUnitItem& target) {
    return Battle ? Battle->AttackDamage(attacker, target) : 0;
  }
  // The battler's states changed during a battle: its pose is chosen again.
  virtual void ChooseBattlePose(TLcfgUnitItem& unit) {
    if (Battle) Battle->ChooseBattlePose(unit);
  }
};
