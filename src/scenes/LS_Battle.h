#pragma once
// The battle scene: the party against one troop, side view, with timed gauges. Every
// battler's gauge fills with its agility; an actor whose gauge is full waits for the
// player's command (or picks one itself), a monster picks at once, and every chosen
// action joins one queue that runs strictly in order. Victory, defeat and escape end
// the battle and hand back to the field (or to the game over).
//
// The battle nests its own frame loops (waits, target choices, messages); each round
// updates input, runs the common frame step and draws. Ending the battle raises
// ELcfBattleEnd, which unwinds those loops back to Update.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "interpreter/LGD_ScriptBattle.h"
#include "scenes/GameScenes.h"
#include "scenes/GameWindows.h"
#include "state/LGD_BattleRules.h"
#include "state/LGD_Monster.h"
#include "state/PartyHost.h"

struct TGameContext;
class TLcfgPlayerItem;
class TLcfgPanorama;
class TLcfCBADataItem;

// Leaves the battle from any depth of its nested loops.
struct ELcfBattleEnd {};

// The party's rows in battle: names, states, HP and SP, time gauges.
class TLcfBattleStatusWindow : public TLcfWindow {
 public:
  TLcfBattleStatusWindow(TGameContext& context, TWindowServices& services)
      : TLcfWindow(services), Context(context) {}
  bool CancelRequest = false;
  int Layout = 0;
  int32_t PreviousCursor = -1;
  std::function<void()> GaugeStep;  // the battle's gauge step, run in every Update
  void SetupRows(int x, int y, int width, int height);
  void Refresh() override;
  void MoveCursorCustom() override;
  void Update() override;
  void Draw() override;

 private:
  TGameContext& Context;
  void DrawRow(int32_t index, int32_t y);
};

// A window of text lines, each with its colour.
class TLcfBattleListWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  std::vector<std::pair<std::string, int>> Lines;
  void SetLines(std::vector<std::pair<std::string, int>> lines);
  void DrawItem(int32_t x, int32_t y, int32_t index) override;
};

class TLcfBattleScene : public TLcfScene, public TPartyHost, public IBattleEffects, public TBattleScriptHost {
 public:
  static constexpr int32_t GaugeFull = TLcfgBattleRules::GaugeFull;
  enum { brVictory = 0, brEscape = 1, brDefeat = 2, brAborted = 3 };

  TLcfBattleScene(TGameContext& context, TWindowServices& services);
  ~TLcfBattleScene() override;

  // ---- start parameters, written by the caller before the scene becomes 2
  int32_t TroopId = 0;
  std::string BackdropName;
  int32_t BackdropLayout = 0;
  int32_t BattleTerrain = 0;
  int32_t BattleCondition = 0;
  bool FirstStrike = false;
  bool EscapeEnabled = true;
  bool DefeatContinues = false;
  bool EventBattle = false;
  uint8_t* ResultTarget = nullptr;
  bool ScreenWasErased = false;
  // Settings of the run.
  bool BattleTestMode = false;
  // Called when a battle returns to the field (the field teleports after a defeat when
  // the battle settings ask, and shows itself); nullptr: nothing more happens.
  std::function<void(int result)> OnReturnToField;

  // ---- run-time fields
  bool Started = false;
  uint8_t BattlePhase = 0;
  std::array<int32_t, 5> ReadyActors{};
  int32_t CurrentActorIndex = -1;
  TLcfgPlayerItem* CurrentActor = nullptr;
  std::vector<TLcfgUnitItem*> ActionQueue;
  int32_t EscapeChance = 0;
  int32_t EndState = 0;
  bool DefeatPending = false, VictoryPending = false;
  int32_t EndCountdown = 0;
  bool AutoBattle = false;
  bool EventsPending = false;
  bool MonstersMayAct = true;
  bool InputPaused = false;
  bool ChoosingMonster = false;
  int32_t LastActorId = 0;
  uint8_t LastTargetKind = 0;
  int32_t LastTargetIndex = -1;
  int32_t ItemCursor = 0, ItemTopRow = 0;
  // What the last battle ended with (-1 none yet) and the frames it ran.
  int LastResult = -1;
  int64_t FramesRun = 0;

  TLcfgMonster Troop;
  TLcfgBattleRules Rules;
  // The battle interpreter: the troop's pages run in it.
  TLcfgBattleScripter Scripter;
  // The battle animation over the party (the troop's is the troop's own).
  TLcfgBattleAnimation PartyAnimation;

  void Reset() override;
  void Update() override;
  void Draw() override;

  [[noreturn]] void EndBattle(int result);
  [[noreturn]] void AbortBattle() { EndBattle(brAborted); }
  void BattleWait(int minimum, int maximum);
  void ShowBattleText(const std::string& text);
  void SetBattleLine(int line, const std::string& text);
  void PerformEscape(TLcfgUnitItem& battler) override;
  void CheckEnd();
  // Starts a battle animation over the party or the troop: target a position on that
  // side, -1 every member (or the screen, by the animation's own placement).
  void StartAnimation(bool overParty, int32_t animationId, int32_t target);
  bool AnimationPlays() const { return PartyAnimation.Playing || Troop.Animation.Playing; }
  // Runs battle frames until no battle animation plays.
  void WaitForAnimations();
  // The offsets of the screen's shake this frame (the field's screen state shakes the battle too).
  int ScreenShakeX() const;
  int ScreenShakeY() const;
  // The members of each side in order, as battlers.
  std::vector<TLcfgUnitItem*> PartyUnits() const;
  std::vector<TLcfgUnitItem*> TroopUnits() const;
  int Layout() const;

  // ---- what the actors ask of the battle
  int MonsterCount() const override { return Troop.Count(); }
  TLcfgUnitItem* Monster(int index) const override { return Troop.Member(index); }
  int32_t SkillEffect(const TLcfgUnitItem& user, const TLcfgUnitItem& target,
                      const TLcfSkillItem& skill) override;
  int32_t AttackDamage(const TLcfgUnitItem& attacker, const TLcfgUnitItem& target) override;
  void ChooseBattlePose(TLcfgUnitItem& unit) override;

  // ---- what the rules show
  void PlaySystemSound(int index) override;
  void FlashScreen(int red, int green, int blue, int level, int frames) override;
  void ClearLines(int from) override;
  void ActorDamaged(TLcfgUnitItem& actor) override;
  void ShowMissText(TLcfgUnitItem& target) override;

  // ---- what the battle's commands ask
  TLcfgMonster& BattleTroop() override { return Troop; }
  bool BattleEscapeEnabled() const override { return EscapeEnabled; }
  int BattleConditionNow() const override { return BattleCondition; }
  void SetEscapeChance(int32_t chance) override { EscapeChance = chance; }
  void StopMonsters() override { MonstersMayAct = false; }
  void MonsterDefeated(TLcfgMonsterItem& monster) override { monster.StartDeathFade(); }
  void ChangeBackdrop(const std::string& name) override;
  void PartyChanged() override;
  // The rows of the party status window.
  int32_t StatusRows() const;
  void StartBattleAnimation(bool overParty, int32_t animationId, int32_t target) override {
    StartAnimation(overParty, animationId, target);
  }
  int32_t LastActor() const override { return LastActorId; }
  uint8_t LastTargetKindNow() const override { return LastTargetKind; }
  int32_t LastTargetIndexNow() const override { return LastTargetIndex; }
  void EventsWait() override { EventsPending = false; }
  [[noreturn]] void AbortBattleNow() override { AbortBattle(); }

  // Runs the troop's pages at a moment of the battle (TLcfgBattleScripter's moments),
  // one after another, each to its end.
  void RunBattleEvents(int moment, TLcfgUnitItem* battler);

 private:
  struct TActorShow;  // the per-actor performance fields
  TGameContext& Context;
  TWindowServices& Services;
  TGlintSheet Backdrop;
  // A terrain's scrolling frames, drawn instead of the backdrop while FramesShown.
  std::array<std::unique_ptr<TLcfgPanorama>, 2> Frames;
  bool FramesShown = false, SecondFrameShown = false;
  // What the battle's scripts ask of the program around them: this battle.
  class TEventsHost : public TScriptHost {
   public:
    explicit TEventsHost(TLcfBattleScene& scene) : Scene(scene) {}
    bool MonstersMayAct() const override { return Scene.MonstersMayAct; }
    TBattleScriptHost* Battle() override { return &Scene; }

   private:
    TLcfBattleScene& Scene;
  };
  TEventsHost EventsHost{*this};
  std::unique_ptr<TEventInterpreter> Interpreter;
  // A battler whose action has ended: the pages of the moment after an action run for
  // it in the next update (the end of an actor's performance comes inside a frame).
  TLcfgUnitItem* AfterAction = nullptr;
  std::map<std::string, std::unique_ptr<TGlintSheet>> BattlerSheets;
  TGlintSheet PopupSheet;
  std::vector<TActorShow> Shows;  // by party position
  std::vector<int32_t> ShownIds;  // the actor at each party position, as the battle knows it
  std::unique_ptr<TLcfBattleStatusWindow> StatusWindow, TargetWindow;
  std::unique_ptr<TLcfBattleListWindow> PartyCommandWindow, ActorCommandWindow, MonsterWindow;
  std::unique_ptr<TLcfWindow> MessageLines;
  std::unique_ptr<TLcfSkillWindow> SkillWindow;
  std::unique_ptr<TLcfItemWindow> ItemWindow;
  std::array<std::string, 4> Lines;
  std::vector<int> MonsterList;        // troop positions listed in the monster window
  std::vector<int32_t> ActorCommands;  // battle commands of the command window's actor
  TLcfgPlayerItem* CommandWindowActor = nullptr;

  TMultiInput& Input() { return TheHost().Input(); }
  const TLcfDataBase& Data() const;
  void RoundFrame(bool draw = true);
  void CommonStep();
  void StartBattle();
  void LoadBackdrop();
  void SetupParty();
  void StartActor(TLcfgPlayerItem& actor);
  void PlaceActor(TLcfgPlayerItem& actor, int position, bool move);
  void SetupPartyCommandWindow();
  void Slide(bool out);
  void EnterActorChoice();
  void PartyCommandPhase();
  void GaugeStep();
  void ActorChoice();
  void OpenCommandWindow(int position);
  void SetupActorCommandWindow(TLcfgPlayerItem* actor, int x, int y);
  void CommandStep();
  // What a choice window's frame settled: the choice is made, given up, or still open.
  enum class TChoice { Open, Made, GivenUp };
  // Runs frames until `step` (called once a frame) settles the choice, then clears the
  // input and closes `window`; true when the choice was made.
  bool TakeChoice(TLcfWindow& window, const std::function<TChoice()>& step);
  bool ChooseMonster();
  bool ChooseActor();
  bool ChooseSkill(int32_t command);
  bool ChooseItem();
  bool TargetBySkill(int32_t skillId);
  bool TargetByItem(int32_t itemId);
  void QueueActor(int position);
  void QueueMonster(TLcfgMonsterItem& monster);
  void ExecuteQueue();
  bool TryHead(TLcfgUnitItem& battler);
  void BasicAction(TLcfgUnitItem& battler);
  void PerformAttack(TLcfgUnitItem& battler);
  void PerformSkill(TLcfgUnitItem& battler, bool fromItem, bool showName);
  // `reflected`: the kind of target an actor's skill was turned back on (0 none); a
  // monster's skill is tested for reflection here.
  void ApplySkillNow(TLcfgUnitItem& user, const TLcfSkillItem& skill, int reflected = 0);
  void StartSkillAnimation(TLcfgUnitItem& user, const TLcfSkillItem& skill);
  int ReflectSkill(TLcfgUnitItem& user, const TLcfSkillItem& skill);
  int OwnPosition(const TLcfgUnitItem& battler) const;
  void PerformItem(TLcfgUnitItem& battler);
  bool RechooseTarget(TLcfgUnitItem& battler);
  std::vector<TLcfgUnitItem*> ActionTargets(int kind, int index) const;
  bool PartyEscapeTest() const;
  bool ActorEscapeTest() const;
  void StartPartyEscape();
  void FinishEscape();
  bool EscapeRoll();
  void Victory();
  void Defeat();
  void ShowPooledMessages();
  void RunMessage();
  void UpdateActorShow(int position);
  void ActorHit(int position);
  // Takes up the setting of a hand's weapon: hits, weapon graphic, projectile.
  const TLcfCBADataItem* SelectHand(TLcfgPlayerItem& actor, TActorShow& show, int hand);
  // Sends a ranged weapon's projectile off; false when it has no living target.
  bool Launch(TLcfgPlayerItem& actor, TActorShow& show);
  void StartPose(TLcfgPlayerItem& actor, int pose);
  void DrawBackground();
  void ApplyScreenTone(TGlintSheet& sheet, bool secondControl);
  void DrawScreenFlash();
  void DrawMonster(TLcfgMonsterItem& monster);
  void DrawActor(int position);
  void DrawActorCell(TLcfgPlayerItem& actor, int position, int x, int y, int opacity);
  void DrawWeapon(TLcfgPlayerItem& actor, int position);
  void DrawProjectile(int position);
  void DrawPopup(const TLcfgUnitItem& unit);
  void StepAnimation(TLcfgBattleAnimation& player, bool overParty);
  void DrawAnimation(TLcfgBattleAnimation& player, bool overParty);
  std::vector<TLcfgUnitItem*> AnimationTargets(const TLcfgBattleAnimation& player, bool overParty) const;
  // Battler and weapon pictures, loaded once per battle scene ("BattleCharSet", "BattleWeapon").
  TGlintSheet* BattlerSheet(const char* folder, const std::string& name);
  void RefreshMonsterWindow();
  void SetupMonsterWindow(bool active);
  void SetupStatusWindow(TLcfBattleStatusWindow& window, int x);
};
