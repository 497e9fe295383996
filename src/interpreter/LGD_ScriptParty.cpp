// The commands that change the party and its actors: gold, items, members, and per
// actor experience, levels, stats, skills, equipment, HP, SP, conditions, recovery,
// simulated attacks, names, titles, graphics, faces, classes and battle commands.
//
// Gold, item counts, levels, experience and stats change only through the party's and
// the actors' own operations, which keep them within their limits whatever amount a
// script gives.

#include <algorithm>
#include <vector>

#include "base/GameRandom.h"
#include "database/LD_DataBase.h"
#include "interpreter/LGD_ScriptBattle.h"
#include "interpreter/ScriptCommands.h"
#include "state/LGD_Party.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "state/PartyHost.h"

using namespace ScriptCommands;

namespace {

// The actor operand (p0 = 0 every member in party order, 1 actor p1, 2 the actor in
// variable p1): the operation runs for each, then, on the field, the game-over check.
template <class TEach>
void ForEachActor(TCommandCall& c, TEach each) {
  // Actor ids are first collected into a local list, then each is looked up; an id that Actor
  // finds no actor for is skipped.
  TGameContext& context = c.Context();
  std::vector<int32_t> ids;
  switch (c.Param(0)) {
    case 0:
      // Without party info the list stays empty: no actor changes, yet the game-over check below
      // still runs on the field.
      if (context.PartyInfo) ids = context.PartyInfo->Members;
      break;
    case 1:
      ids.push_back(c.Param(1));
      break;
    default:
      // Any p0 other than 0 or 1 takes the actor id from variable p1.
      ids.push_back(context.Sys().GetVariable(c.Param(1)));
      break;
  }
  for (int32_t id : ids)
    if (TLcfgPlayerItem* actor = Actor(context, id)) each(*actor);
  // The check runs once, after every actor, and only in the field scene; in any other scene it is
  // left out.
  if (context.Sys().CurrentScene == FieldScene) c.Interpreter.TheHost().CheckGameOver();
}

void RefreshPartySprite(TGameContext& context) {
  if (context.Party) context.Party->RefreshSprite();
}

// -a without overflowing.
int32_t Negated(int32_t a) {
  // INT32_MIN has no positive int32 counterpart, so it becomes INT32_MAX, one short of its
  // magnitude; e.g. Negated(5) is -5.
  return a == INT32_MIN ? INT32_MAX : -a;
}

void Gold(TCommandCall& c) {
  // p0 of 0 gains and 1 loses; any other value changes nothing. The operand is read even when
  // there is no party info.
  const int32_t amount = ValueOperand(c, 1, 2);
  if (!c.Context().PartyInfo) return;
  TLcfgPartyInfo& party = *c.Context().PartyInfo;
  if (c.Param(0) == 0)
    party.GainGold(amount);
  else if (c.Param(0) == 1)
    party.LoseGold(amount);
}

void Items(TCommandCall& c) {
  const int32_t item = ValueOperand(c, 1, 2), count = ValueOperand(c, 3, 4);
  if (!c.Context().PartyInfo) return;
  TLcfgPartyInfo& party = *c.Context().PartyInfo;
  if (c.Param(0) == 0)
    party.GainItem(item, count);
  else if (c.Param(0) == 1)
    party.LoseItem(item, count);
  // Pages are refreshed whenever party info exists, even when p0 named neither gain nor loss.
  RefreshPages(c.Context());
}

void PartyMember(TCommandCall& c) {
  TGameContext& context = c.Context();
  const int32_t actor = ValueOperand(c, 1, 2);
  if (!context.PartyInfo) return;
  TLcfgPartyInfo& party = *context.PartyInfo;
  if (c.Param(0) == 0)
    party.AddMember(actor);
  else if (c.Param(0) == 1)
    party.RemoveMember(actor);
  // A running battle hears of the change first; then the party sprite and the pages are refreshed,
  // and on the field the game-over check runs.
  if (TBattleScriptHost* battle = c.Interpreter.TheHost().Battle()) battle->PartyChanged();
  RefreshPartySprite(context);
  RefreshPages(context);
  if (context.Sys().CurrentScene == FieldScene) c.Interpreter.TheHost().CheckGameOver();
}

void Experience(TCommandCall& c) {
  // The amount is read once, before the loop, so every actor gets the same value; p5 reaches
  // GainExp as a flag and plays no part in a loss.
  const int32_t amount = ValueOperand(c, 3, 4);
  ForEachActor(c, [&](TLcfgPlayerItem& actor) {
    if (c.Param(2) == 0)
      actor.GainExp(amount, c.Param(5) != 0);
    else
      actor.LoseExp(amount);
  });
}

void Level(TCommandCall& c) {
  // As with experience, p2 of 0 raises, and p5 is a flag passed only with a gain.
  const int32_t n = ValueOperand(c, 3, 4);
  ForEachActor(c, [&](TLcfgPlayerItem& actor) {
    if (c.Param(2) == 0)
      actor.GainLevels(n, c.Param(5) != 0);
    else
      actor.LoseLevels(n);
  });
}

void Parameter(TCommandCall& c) {
  const int32_t amount = ValueOperand(c, 4, 5);
  const int stat = c.Param(3);
  // A stat outside 0 to 5 ends the command before any actor or the game-over check; a nonzero p2
  // applies the negated amount, e.g. 10 becomes -10.
  if (stat < 0 || stat > 5) return;
  ForEachActor(c, [&](TLcfgPlayerItem& actor) {
    actor.ChangeParameter(stat, c.Param(2) == 0 ? amount : Negated(amount));
  });
}

void Skills(TCommandCall& c) {
  const int32_t skill = ValueOperand(c, 3, 4);
  ForEachActor(c, [&](TLcfgPlayerItem& actor) {
    if (c.Param(2) == 0)
      actor.LearnSkill(skill);
    else
      actor.ForgetSkill(skill);
  });
}

// The slot an item goes into, or -1 for an item that is not worn.
int EquipSlot(const TLcfgPlayerItem& actor, const TLcfItemItem& item, const TLcfDataBase& data) {
  switch (item.Type) {
    case TLcfItemItem::itWeapon: {
      // A second weapon goes into the shield's hand of an actor who wields two.
      const TLcfItemItem* first = data.Items.Find(actor.EquipmentAt(TLcfgPlayerItem::slWeapon));
      // The shield slot is taken only if the actor has TwoWeapons, the weapon slot holds an item
      // the database finds, the shield slot is 0 and neither weapon is TwoHanded; otherwise the
      // weapon slot is replaced.
      if (actor.TwoWeapons && first && actor.EquipmentAt(TLcfgPlayerItem::slShield) == 0 && !item.TwoHanded &&
          !first->TwoHanded)
        return TLcfgPlayerItem::slShield;
      return TLcfgPlayerItem::slWeapon;
    }
    case TLcfItemItem::itShield:
      return TLcfgPlayerItem::slShield;
    case TLcfItemItem::itArmor:
      return TLcfgPlayerItem::slArmour;
    case TLcfItemItem::itHelmet:
      return TLcfgPlayerItem::slHelmet;
    case TLcfItemItem::itAccessory:
      return TLcfgPlayerItem::slAccessory;
    default:
      // Types without a slot give -1, and Equipment leaves such items unworn.
      return -1;
  }
}

void Equipment(TCommandCall& c) {
  const TLcfDataBase& data = c.Context().Data();
  if (c.Param(2) == 0) {
    const int32_t id = ValueOperand(c, 3, 4);
    const TLcfItemItem* item = data.Items.Find(id);
    // An item id the database lacks ends the command before any actor, so no game-over check runs.
    if (!item) return;
    ForEachActor(c, [&](TLcfgPlayerItem& actor) {
      const int slot = EquipSlot(actor, *item, data);
      if (slot >= 0) actor.Equip(slot, id);
    });
  } else {
    const int32_t slot = c.Param(3);
    ForEachActor(c, [&](TLcfgPlayerItem& actor) {
      // p3 equal to Slots empties every slot; a value outside 0 to Slots touches none.
      if (slot == TLcfgPlayerItem::Slots) {
        for (int s = 0; s < TLcfgPlayerItem::Slots; ++s) actor.Unequip(s);
      } else if (slot >= 0 && slot < TLcfgPlayerItem::Slots) {
        actor.Unequip(slot);
      }
    });
  }
}

void Hp(TCommandCall& c) {
  const int32_t amount = ValueOperand(c, 3, 4);
  ForEachActor(c, [&](TLcfgPlayerItem& actor) {
    // p2 of 0 heals; otherwise DamageRegen takes the amount with p5 as a flag, and the game-over
    // check afterwards sees the result.
    if (c.Param(2) == 0)
      actor.Heal(amount);
    else
      actor.DamageRegen(amount, c.Param(5) != 0);
  });
}

void Sp(TCommandCall& c) {
  const int32_t amount = ValueOperand(c, 3, 4);
  ForEachActor(c, [&](TLcfgPlayerItem& actor) {
    if (c.Param(2) == 0)
      actor.GainSp(amount);
    else
      actor.LoseSp(amount);
  });
}

void Condition(TCommandCall& c) {
  // The state id p3 is always literal; this command has no variable operand for it.
  ForEachActor(c, [&](TLcfgPlayerItem& actor) {
    if (c.Param(2) == 0)
      actor.AddState(c.Param(3));
    else
      actor.RemoveState(c.Param(3));
  });
}

void FullRecovery(TCommandCall& c) {
  ForEachActor(c, [](TLcfgPlayerItem& actor) { actor.FullRecovery(); });
}

void SimulatedAttack(TCommandCall& c) {
  TGameContext& context = c.Context();
  ForEachActor(c, [&](TLcfgPlayerItem& actor) {
    // Damage is p2 less p3 times defence / 400 less p4 times spirit / 800, in 64 bits and floored
    // at 0; e.g. p2 = 100, p3 = 200, defence 50, p4 = 0 gives 100 - 25 = 75.
    int64_t d = int64_t{c.Param(2)} - int64_t{c.Param(3)} * actor.GetDefence() / 400 -
                int64_t{c.Param(4)} * actor.GetSpirit() / 800;
    d = std::max<int64_t>(d, 0);
    if (c.Param(5) > 0) {
      // With p5 = 2 the spread is 75 * 2 / 10 = 15 and d gains RandomBetween(0, 15) - 7; the
      // spread is at least 1, so even a zero hit still gets a random draw.
      const int64_t spread = std::max<int64_t>(1, d * c.Param(5) / 10);
      d += RandomBetween(context.Rand(), 0, static_cast<int32_t>(std::min<int64_t>(spread, INT32_MAX))) -
           spread / 2;
    }
    // The result is clamped back into 0 to INT32_MAX before it is used.
    const int32_t damage = static_cast<int32_t>(std::clamp<int64_t>(d, 0, INT32_MAX));
    // Every actor writes the same variable p7, so with several actors it ends holding the last
    // one's damage.
    if ((c.Param(6) & 0xFF) != 0) context.Sys().SetVariable(c.Param(7), damage);
    actor.Damage(damage, true);
  });
}

void ActorName(TCommandCall& c) {
  // Here p0 is a literal actor id, as in the title, graphic, face and combo commands; none of them
  // has an all-party or variable form.
  if (TLcfgPlayerItem* actor = Actor(c.Context(), c.Param(0))) actor->SetName(c.Line.Text);
}

void ActorTitle(TCommandCall& c) {
  if (TLcfgPlayerItem* actor = Actor(c.Context(), c.Param(0))) actor->SetTitle(c.Line.Text);
}

void ActorGraphic(TCommandCall& c) {
  if (TLcfgPlayerItem* actor = Actor(c.Context(), c.Param(0)))
    actor->SetCharset(c.Line.Text, c.Param(1), c.Param(2) != 0);
  // The party sprite is refreshed even when the actor id was not found.
  RefreshPartySprite(c.Context());
}

void ActorFace(TCommandCall& c) {
  TGameContext& context = c.Context();
  TLcfgPlayerItem* actor = Actor(context, c.Param(0));
  if (!actor) return;
  actor->SetFace(c.Line.Text, c.Param(1));
  if (!context.PartyInfo) return;
  // Each party position holding this actor reloads its member face, so the face shown for the
  // member follows the change.
  for (int position = 0; position < context.PartyInfo->MemberCount(); ++position)
    if (context.PartyInfo->Members[static_cast<size_t>(position)] == c.Param(0))
      context.PartyInfo->LoadMemberFace(position);
}

void Combo(TCommandCall& c) {
  TLcfgPlayerItem* actor = Actor(c.Context(), c.Param(0));
  if (!actor) return;
  // Command and count are stored as given, without range checks here.
  actor->ComboCommand = c.Param(1);
  actor->ComboCount = c.Param(2);
}

void ClassChange(TCommandCall& c) {
  ForEachActor(c, [&](TLcfgPlayerItem& actor) {
    // p2 to p6 go to ChangeClass unchanged, with p3 and p6 as flags.
    actor.ChangeClass(c.Param(2), c.Param(3) != 0, c.Param(4), c.Param(5), c.Param(6) != 0);
  });
}

void BattleCommandChange(TCommandCall& c) {
  ForEachActor(c, [&](TLcfgPlayerItem& actor) { actor.ChangeBattleCommand(c.Param(2), c.Param(3) != 0); });
}

}  // namespace

// Binds each party command code to its handler in the table.
void AddPartyCommands(TCommandTable& t) {
  t.Set(10310, Gold);
  t.Set(10320, Items);
  t.Set(10330, PartyMember);
  t.Set(10410, Experience);
  t.Set(10420, Level);
  t.Set(10430, Parameter);
  t.Set(10440, Skills);
  t.Set(10450, Equipment);
  t.Set(10460, Hp);
  t.Set(10470, Sp);
  t.Set(10480, Condition);
  t.Set(10490, FullRecovery);
  t.Set(10500, SimulatedAttack);
  t.Set(10610, ActorName);
  t.Set(10620, ActorTitle);
  t.Set(10630, ActorGraphic);
  t.Set(10640, ActorFace);
  t.Set(1007, Combo);
  t.Set(1008, ClassChange);
  t.Set(1009, BattleCommandChange);
}
