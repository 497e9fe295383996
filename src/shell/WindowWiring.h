#pragma once
// How windows reach the running game: the input masks, the system sounds, the scene,
// the options of the database and the system state, the party's place on the screen,
// and the values they show (gold, the currency word, actors' names, the party).

#include "scenes/GameWindows.h"
#include "state/GameContext.h"

class TGameMain;

// The game values windows show, read from the run-time state and the database.
class TGameWindowData : public TWindowData {
 public:
  explicit TGameWindowData(const TGameContext& context) : Context(context) {}
  int32_t Gold() const override;
  std::string CurrencyWord() const override;
  std::string ShortLevelWord() const override;
  std::string ShortHpWord() const override;
  std::string ShortSpWord() const override;
  std::vector<TItemLine> Items(int32_t actorId) const override;
  std::vector<TSkillLine> Skills(int32_t actorId) const override;
  TActorLine Actor(int32_t actorId) const override;
  std::string ActorName(int32_t actorId) const override;
  int32_t PartyMember(int32_t position) const override;

 private:
  const TGameContext& Context;
};

// Fills the services from the running program; Disconnect empties them again before
// the objects they reach go.
void ConnectWindowServices(TWindowServices& services, TGameMain& game, TWindowData* data);
void DisconnectWindowServices(TWindowServices& services);
