/*
 * Supplies the windows with game values and program services. TGameWindowData reads the database
 * and run-time state through the shared context, returning an empty string, zero or an empty list
 * when an object it needs is absent. ConnectWindowServices fills the service table with pointers
 * and lambdas bound to the running game, and DisconnectWindowServices clears it again.
 */
#include "shell/WindowWiring.h"

#include "database/LD_DataBase.h"
#include "resources/GR_System.h"
#include "shell/GameMain.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"

std::string TGameWindowData::CurrencyWord() const {
  // The pointer is checked on each call, so a null database gives "" rather than an assertion.
  return Context.DataBase ? Context.DataBase->Vocabulary.Term(95) : std::string();
}

std::string TGameWindowData::ShortLevelWord() const {
  return Context.DataBase ? Context.DataBase->Vocabulary.Term(128) : std::string();
}

std::string TGameWindowData::ShortHpWord() const {
  return Context.DataBase ? Context.DataBase->Vocabulary.Term(129) : std::string();
}

std::string TGameWindowData::ShortSpWord() const {
  return Context.DataBase ? Context.DataBase->Vocabulary.Term(130) : std::string();
}

std::vector<TItemLine> TGameWindowData::Items(int32_t actorId) const {
  std::vector<TItemLine> lines;
  // Without the database or the party information the list is empty, for the party and for actors
  // alike.
  if (!Context.DataBase || !Context.PartyInfo) return lines;
  const TLcfgPartyInfo& party = *Context.PartyInfo;
  auto line = [&](int32_t id, int32_t count, bool usable) {
    const TLcfItemItem* item = Context.DataBase->Items.Find(id);
    // IDs without a database record are dropped, so the list can be shorter than the inventory.
    if (!item) return;
    lines.push_back({id, item->Name, count, usable, item->Description});
  };
  // An actor ID of zero or below lists the party's inventory with the party's usability now; a
  // positive ID lists that actor's battle items with the actor's own usability check.
  if (actorId <= 0) {
    for (int i = 0; i < party.ItemEntries(); ++i)
      line(party.ItemIdAt(i), party.ItemCountAt(i), party.CanUseItemNow(party.ItemIdAt(i)));
    return lines;
  }
  const TLcfgPlayerItem* actor = Context.Players ? Context.Players->Find(actorId) : nullptr;
  if (!actor) return lines;
  for (const auto& held : actor->BattleItems) line(held.Id, held.Count, actor->CanUseItem(held.Id));
  return lines;
}

std::vector<TSkillLine> TGameWindowData::Skills(int32_t actorId) const {
  std::vector<TSkillLine> lines;
  const TLcfgPlayerItem* actor = Context.Players ? Context.Players->Find(actorId) : nullptr;
  if (!actor || !Context.DataBase) return lines;
  for (int32_t id : actor->Skills) {
    const TLcfSkillItem* skill = Context.DataBase->Skills.Find(id);
    if (!skill) continue;
    // The percentage flag becomes a bool, and both the fixed cost and the percent cost are passed
    // on for the window to choose between.
    lines.push_back({id, skill->Name, skill->Description, skill->SpCost, skill->SpPercent != 0,
                     skill->SpCostPercent, skill->Type, actor->CanUseSkill(id)});
  }
  return lines;
}

TActorLine TGameWindowData::Actor(int32_t actorId) const {
  TActorLine line;
  const TLcfgPlayerItem* actor = Context.Players ? Context.Players->Find(actorId) : nullptr;
  // An unknown actor or a missing database gives a default-constructed line.
  if (!actor || !Context.DataBase) return line;
  line.Name = actor->GetName();
  line.Level = actor->Level;
  const int top = actor->GetTopState();
  // A top state of 0, or one missing from the database, shows the vocabulary term with colour 0.
  const TLcfStatusItem* state = top > 0 ? Context.DataBase->States.Find(top) : nullptr;
  line.StateName = state ? state->Name : Context.DataBase->Vocabulary.Term(126);
  line.StateColour = state ? state->Color : 0;
  line.Hp = actor->Hp;
  line.MaxHp = actor->GetMaxHp();
  line.HpColour = actor->HpColor();
  line.Sp = actor->Sp;
  line.MaxSp = actor->GetMaxSp();
  line.SpColour = actor->SpColor();
  line.HalfSpCost = actor->HasHalfSpCost();
  return line;
}

int32_t TGameWindowData::Gold() const {
  return Context.PartyInfo ? Context.PartyInfo->Gold : 0;
}

std::string TGameWindowData::ActorName(int32_t actorId) const {
  // The name as the game has it now (a script may have renamed the actor).
  const TLcfgPlayerItem* actor = Context.Players ? Context.Players->Find(actorId) : nullptr;
  return actor ? actor->GetName() : std::string();
}

int32_t TGameWindowData::PartyMember(int32_t position) const {
  const TLcfgPlayerItem* member = Context.PartyInfo ? Context.PartyInfo->Member(position) : nullptr;
  // An empty position or missing party information gives actor ID 0.
  return member ? member->ID : 0;
}

void ConnectWindowServices(TWindowServices& services, TGameMain& game, TWindowData* data) {
  services.System = &game.SystemGraphic();
  services.Screen = &game.Display().Board();
  services.Data = data;
  services.GameSystem = &game.System();
  TMultiInput& input = game.Input();
  // These lambdas hold references to the input, the system state, the database's battle options
  // and the game, so all of them must outlive the services until Disconnect.
  services.RepeatedButtons = [&input] { return input.Repeated(); };
  services.PressedButtons = [&input] { return input.Pressed(); };
  services.HeldButtons = [&input] { return input.Held(); };
  TLcfgSystem& system = game.System();
  services.PlaySystemSound = [&system](int kind) { system.PlaySound(system.SystemSound(kind)); };
  services.PlayCursorSound = [&system] { system.PlaySound(system.SystemSound(WindowSound::Cursor)); };
  services.CurrentScene = [&system] { return static_cast<int>(system.CurrentScene); };
  services.TransparentMessages = [&system] { return system.MessageTransparent != 0; };
  const TLcfBattle& battle = game.DataBase().Battle;
  services.SmallWindowOption = [&battle] { return static_cast<int>(battle.SmallWindows); };
  services.TranslucentOption = [&battle] { return battle.TranslucentWindows != 0; };
  services.BattleLayout = [&battle] { return static_cast<int>(battle.BattleLayout); };
  // The test-play flag is copied now; a later change to the game's TestPlayMode is not seen by the
  // windows.
  const bool testPlay = game.TestPlayMode;
  services.TestPlay = [testPlay] { return testPlay; };
  services.PartyScreenY = [&game](int& y) {
    // -1000 marks an unset position: if PartyScreenPosition leaves it so, false is returned and y
    // is untouched; x is not used.
    int x = -1, partyY = -1000;
    game.PartyScreenPosition(x, partyY);
    if (partyY == -1000) return false;
    y = partyY;
    return true;
  };
}

void DisconnectWindowServices(TWindowServices& services) {
  // Assigning a default-constructed table drops every pointer and lambda at once.
  services = TWindowServices();
}
