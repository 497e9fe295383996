#include "shell/WindowWiring.h"

#include "database/LD_DataBase.h"
#include "resources/GR_System.h"
#include "shell/GameMain.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"

std::string TGameWindowData::CurrencyWord() const {
  return Context.DataBase ? Context.DataBase->Vocabulary.Term(95) : std::string();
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
  return member ? member->ID : 0;
}

void ConnectWindowServices(TWindowServices& services, TGameMain& game, TWindowData* data) {
  services.System = &game.SystemGraphic();
  services.Screen = &game.Display().Board();
  services.Data = data;
  services.GameSystem = &game.System();
  TMultiInput& input = game.Input();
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
  const bool testPlay = game.TestPlayMode;
  services.TestPlay = [testPlay] { return testPlay; };
  services.PartyScreenY = [&game](int& y) {
    int x = -1, partyY = -1000;
    game.PartyScreenPosition(x, partyY);
    if (partyY == -1000) return false;
    y = partyY;
    return true;
  };
}

void DisconnectWindowServices(TWindowServices& services) {
  services = TWindowServices();
}
