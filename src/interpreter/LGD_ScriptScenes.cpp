// The commands that change the game's system settings (musics, sounds, skin,
// transitions, permissions, teleport places), hand over to another scene (shop, inn,
// name input, menus, game over, title), and play music, sounds and movies. The battle
// command has a unit of its own.
//
// A scene command only prepares its scene and sets the current scene; the map
// interpreter stops at the end of the command and the field fades out. When the field
// is current again the script goes on, and the case lines of battle, shop and inn read
// the outcome the scene wrote into the branch byte of the command's level.

#include <cstdio>

#include "database/LD_DataBase.h"
#include "interpreter/ScriptCommands.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Ship.h"
#include "state/LGD_System.h"
#include "state/LGD_Teleport.h"

using namespace ScriptCommands;

namespace {

// Scene numbers written to CurrentScene. Any nonzero value makes RunMapFrame and RunParallel
// return right after the command that set it.
enum : uint8_t { SceneMenu = 1, SceneShop = 3, SceneName = 4, SceneSaveFile = 5, SceneGameOver = 7 };

// The music is named by the line's text, and four params starting at first give fade time, volume,
// tempo and balance. SystemMusic passes 1 because its p0 picks the slot, while PlayMusic passes 0.
TLcfMusic MusicOf(const TCommandCall& c, int first) {
  TLcfMusic music;
  music.Name = c.Line.Text;
  music.FadeTime = c.Param(first);
  music.Volume = c.Param(first + 1);
  music.Tempo = c.Param(first + 2);
  music.Balance = c.Param(first + 3);
  return music;
}

// Like MusicOf, but with three params (volume, tempo, balance) after the text.
TLcfSound SoundOf(const TCommandCall& c, int first) {
  TLcfSound sound;
  sound.Name = c.Line.Text;
  sound.Volume = c.Param(first);
  sound.Tempo = c.Param(first + 1);
  sound.Balance = c.Param(first + 2);
  return sound;
}

// Closes the message window when one exists. The shop, name input and screen commands call it
// before handing over.
void CloseMessage(TCommandCall& c) {
  if (IMessageWindow* window = c.Interpreter.Window()) window->Close();
}

// ---------------------------------------------------------------- system settings

void VehicleGraphic(TCommandCall& c) {
  const int32_t p0 = c.Param(0);
  // Only p0 values 0 to 2 are accepted, and the vehicle asked for is p0 + 1 (p0 2 gives vehicle
  // 3). A vehicle that the context cannot find leaves the command doing nothing.
  if (p0 < 0 || p0 > 2) return;
  if (TLcfgShip* vehicle = c.Context().Vehicle(p0 + 1)) vehicle->SetSpriteOverride(c.Line.Text, c.Param(1));
}

void SystemMusic(TCommandCall& c) {
  const int32_t p0 = c.Param(0);  // 0 battle .. 6 game over
  // Seven slots counted from mkBattle: p0 6 sets slot mkBattle + 6. Values outside 0 to 6 are
  // dropped.
  if (p0 < 0 || p0 > 6) return;
  c.Context().Sys().SetMusic(TLcfgSystem::mkBattle + p0, MusicOf(c, 1));
}

void SystemSound(TCommandCall& c) {
  const int32_t p0 = c.Param(0);
  // The index must lie below SystemSounds. The sound record is built from param 1 on.
  if (p0 < 0 || p0 >= TLcfgSystem::SystemSounds) return;
  c.Context().Sys().SetSystemSound(p0, SoundOf(c, 1));
}

void SystemGraphic(TCommandCall& c) {
  c.Context().Sys().SetSkin(c.Line.Text, c.Param(0), c.Param(1));
}

void ScreenTransition(TCommandCall& c) {
  const int32_t p0 = c.Param(0);
  // The slot must lie below Transitions. p1 is cast to uint8_t, so only its low byte is kept: 256
  // stores 0.
  if (p0 < 0 || p0 >= TLcfgSystem::Transitions) return;
  c.Context().Sys().SetTransition(p0, static_cast<uint8_t>(c.Param(1)));
}

// One instance is made per flag member named in AddSceneCommands. Any nonzero p0 stores 1 and zero
// stores 0.
template <uint8_t TLcfgSystem::*Flag>
void Permission(TCommandCall& c) {
  c.Context().Sys().*Flag = c.Param(0) != 0 ? 1 : 0;
}

void TeleportPlaces(TCommandCall& c) {
  TLcfgTeleport& list = c.Context().TeleportList();
  // Nonzero p0 removes the entry given by p1. Otherwise p1 to p5 go to SetTeleport, with p4 turned
  // into a bool.
  if (c.Param(0) != 0)
    list.RemoveTeleport(c.Param(1));
  else
    list.SetTeleport(c.Param(1), c.Param(2), c.Param(3), c.Param(4) != 0, c.Param(5));
}

void EscapePlace(TCommandCall& c) {
  // The escape point is changed in place: map, x and y come from p0 to p2, the switch flag is
  // normalised to 0 or 1, and the switch id comes from p4.
  TLcfgTeleportItem& escape = c.Context().TeleportList().EscapePoint();
  escape.MapId = c.Param(0);
  escape.X = c.Param(1);
  escape.Y = c.Param(2);
  escape.SetsSwitch = c.Param(3) != 0 ? 1 : 0;
  escape.SwitchId = c.Param(4);
}

// ---------------------------------------------------------------- scenes

void Shop(TCommandCall& c) {
  c.Context().Sys().FacePending = 1;
  TScriptShop shop;
  shop.ShopType = c.Param(0);
  shop.PhraseSet = c.Param(1);
  // The branch byte of this command's level is preset to 1 and handed to the shop as a pointer.
  // The shop's outcome lands in the byte the case lines after this command read.
  uint8_t& deal = BranchByte(c);
  deal = 1;  // nothing bought until the shop says otherwise
  shop.DealFlag = &deal;
  // Goods run from param 4 to the last param; params 2 and 3 are not read here. A line with 7
  // params lists three goods, params 4 to 6.
  for (int i = 4; i < c.Line.ParamCount(); ++i) shop.Goods.push_back(c.Param(i));
  c.Interpreter.TheHost().PrepareShop(shop);
  CloseMessage(c);
  // Setting the scene last stops the interpreter after this command, with the shop already
  // prepared.
  c.Context().Sys().CurrentScene = SceneShop;
}

void Inn(TCommandCall& c) {
  TGameContext& context = c.Context();
  IMessageWindow& window = context.Message();
  const int32_t price = c.Param(1);
  // With price 0 no question is shown. InnCheck is set, the price is 0 and the branch byte is 0,
  // so at the next step WaitStatesHold finds no sheet and InnStayChosen reads 0. It then takes 0
  // gold and runs the inn at once.
  if (price == 0) {
    // A free inn asks nothing: the next step of the interpreter runs it.
    window.InnCheck = 1;
    window.InnPrice = 0;
    window.ChoiceResult = AnswerIntoBranch(c);
    BranchByte(c) = 0;
    return;
  }
  // With no database, an empty vocabulary stands in, so the texts are still read from an object
  // that exists.
  static const TLcfVocabulary none;
  const TLcfVocabulary& terms = context.DataBase ? context.DataBase->Vocabulary : none;
  const auto& texts = terms.InnTerms(c.Param(0)).Texts;
  context.Sys().FacePending = 1;
  window.StartMessage();
  // The first line joins texts[0], the price in decimal, vocabulary term 95 and texts[1]. The
  // escape prefixes go to the window as they stand.
  std::string first = "\\$" + texts[0] + "\001" + std::to_string(price) + terms.Term(95) + texts[1];
  window.AddLine(first);
  if (!texts[2].empty()) window.AddLine(texts[2]);
  const int32_t gold = context.PartyInfo ? context.PartyInfo->Gold : 0;
  // The first choice gets one prefix when the party's gold is below the price and another when it
  // is not; missing party info counts as 0 gold. Both choices are always added.
  window.AddChoice((gold < price ? "\\C[3]" : "\\C[0]") + texts[3]);
  window.AddChoice("\\C[0]" + texts[4]);
  // Cancel answers 2, the first choice answers 0 and the second 1. Only 0 counts as staying in
  // InnStayChosen.
  window.CancelResult = 2;
  window.InnCheck = 1;
  window.InnPrice = price;
  // WaitMessage holds a parallel scripter until the sheet is gone. ChoiceResult then writes the
  // answer into this level's branch byte through AnswerIntoBranch.
  c.Scripter.WaitMessage = 1;
  window.ChoiceResult = AnswerIntoBranch(c);
}

void NameInput(TCommandCall& c) {
  // p0 and p1 pass through, and p2 is turned into a bool.
  c.Interpreter.TheHost().PrepareNameInput(c.Param(0), c.Param(1), c.Param(2) != 0);
  CloseMessage(c);
  c.Context().Sys().CurrentScene = SceneName;
}

// Unlike the shop and name input, this leaves any message window open.
void SaveMenu(TCommandCall& c) {
  c.Interpreter.TheHost().PrepareSaveMenu();
  c.Context().Sys().CurrentScene = SceneSaveFile;
}

void MainMenu(TCommandCall& c) {
  c.Context().Sys().CurrentScene = SceneMenu;
}

// Game-over music starts before the host fades out, and only then is the scene set.
void GameOver(TCommandCall& c) {
  TLcfgSystem& system = c.Context().Sys();
  system.PlayMusic(system.GameOverMusic());
  c.Interpreter.TheHost().FadeOutForGameOver();
  system.CurrentScene = SceneGameOver;
}

void ReturnToTitle(TCommandCall& c) {
  TLcfgSystem& system = c.Context().Sys();
  // Music and every sound stop before the host returns to the title; CurrentScene is not changed
  // here.
  system.StopMusic();
  system.StopAllSounds();
  c.Interpreter.TheHost().ReturnToTitle();
}

// ---------------------------------------------------------------- music and sound

void PlayMusic(TCommandCall& c) {
  c.Context().Sys().PlayMusic(MusicOf(c, 0));
}

void FadeOutMusic(TCommandCall& c) {
  c.Context().Sys().FadeOutMusic(c.Param(0));
}

void MemorizeMusic(TCommandCall& c) {
  TLcfgSystem& system = c.Context().Sys();
  // Stores a copy of whatever music is playing now, to be played again by PlayMemorizedMusic.
  system.MemorizedMusic.Assign(system.CurrentMusic);
}

void PlayMemorizedMusic(TCommandCall& c) {
  TLcfgSystem& system = c.Context().Sys();
  // The fade time of the stored record itself is set to 0, so the memorised music always restarts
  // without a fade.
  system.MemorizedMusic.FadeTime = 0;
  system.PlayMusic(system.MemorizedMusic);
}

void PlaySound(TCommandCall& c) {
  TLcfgSystem& system = c.Context().Sys();
  // A sound named kMusicOff stops all sounds instead of being played.
  if (c.Line.Text == kMusicOff)
    system.StopAllSounds();
  else
    system.PlaySound(SoundOf(c, 0));
}

void PlayMovie(TCommandCall& c) {
  TLcfgSystem& system = c.Context().Sys();
  int32_t x = c.Param(1), y = c.Param(2);
  // Nonzero p0 makes p1 and p2 variable ids, and the position is read from those variables.
  if (c.Param(0) != 0) {
    x = system.GetVariable(c.Param(1));
    y = system.GetVariable(c.Param(2));
  }
  c.Interpreter.TheHost().PlayMovie(c.Line.Text, x, y, c.Param(3), c.Param(4));
  // After the movie, the system sounds are loaded again. The current music has its fade time set
  // to 0 and is restarted.
  system.PreloadSystemSounds();
  system.CurrentMusic.FadeTime = 0;
  system.PlayMusic(system.CurrentMusic);
}

}  // namespace

// Binds each command code to its handler. StandardCommands calls this after the other families.
void AddSceneCommands(TCommandTable& t) {
  t.Set(10650, VehicleGraphic);
  t.Set(10660, SystemMusic);
  t.Set(10670, SystemSound);
  t.Set(10680, SystemGraphic);
  t.Set(10690, ScreenTransition);
  t.Set(11820, Permission<&TLcfgSystem::TeleportAllowed>);
  t.Set(11840, Permission<&TLcfgSystem::EscapeAllowed>);
  t.Set(11930, Permission<&TLcfgSystem::SaveAllowed>);
  t.Set(11960, Permission<&TLcfgSystem::MenuAllowed>);
  t.Set(11810, TeleportPlaces);
  t.Set(11830, EscapePlace);
  t.Set(10720, Shop);
  t.Set(10730, Inn);
  t.Set(10740, NameInput);
  t.Set(11910, SaveMenu);
  t.Set(11950, MainMenu);
  t.Set(12420, GameOver);
  t.Set(12510, ReturnToTitle);
  t.Set(11510, PlayMusic);
  t.Set(11520, FadeOutMusic);
  t.Set(11530, MemorizeMusic);
  t.Set(11540, PlayMemorizedMusic);
  t.Set(11550, PlaySound);
  t.Set(11560, PlayMovie);
}
