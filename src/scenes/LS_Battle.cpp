/*
 * Runs a battle: a status window with party rows and time gauges, list windows for commands and
 * targets, and a scene that fills gauges, lets the player pick commands for ready actors, queues
 * actor and monster actions and animates each actor's performance frame by frame. Update drives
 * every frame: CommonStep advances windows, animations, timers and troop pages, then BattlePhase
 * picks the work (0 party commands, 1 actor choice, 2 command entry, 4 escape). BattleWait,
 * TakeChoice, RunBattleEvents and WaitForAnimations block by running nested frames, so the battle
 * keeps moving while they wait. EndBattle resets the scene and throws ELcfBattleEnd, which Update
 * catches, unwinding whatever nested loop was running.
 */
#include "scenes/LS_Battle.h"

#include <algorithm>
#include <cmath>

#include <cstdarg>
#include <cstdio>

#include "database/LD_DataBase.h"
#include "resources/GR_Assets.h"
#include "resources/GR_System.h"
#include "scenes/MessageWindow.h"
#include "state/GameContext.h"
#include "state/LGD_Event.h"
#include "state/LGD_Map.h"
#include "state/LGD_Message.h"
#include "state/LGD_Panorama.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_Screen.h"
#include "state/LGD_System.h"

namespace {
using TAct = TLcfgUnitActItem;
// Indexes into the system's sound list; PlaySystemSound looks each one up with SystemSound.
enum {
  SoundDecision = 1,
  SoundCancel = 2,
  SoundBuzzer = 3,
  SoundEscape = 5,
  SoundItemUsed = 11,
};
// Indexes given to Sys().Transition for showing the battle at its start and erasing it at its end.
enum { TransitionShowBattle = 3, TransitionEraseBattle = 4 };
// Button masks for BattleWait: decision or shift ends a wait early once its minimum has passed,
// and a held cancel holds it open.
constexpr uint32_t DecisionBit = InputButton::Bit(InputButton::Decision);
constexpr uint32_t CancelBit = InputButton::Bit(InputButton::Cancel);
constexpr uint32_t ShiftBit = InputButton::Bit(InputButton::Shift);
// DrawPopup compares PopupValue with this and prints the miss term instead of a number.
constexpr int32_t MissPopup = INT32_MIN;  // a popup that shows the miss text

// Poses of an actor on the battle screen.
enum {
  psStand = 0,
  psFirstHand = 1,
  psSecondHand = 2,
  psSkill = 5,
  psItem = 6,
  psDamaged = 8,
  psState = 9,
  psDefend = 10,
  psRow = 11,
  psForward = 12,
  psBack = 13,
  psVictory = 14,
  psDone = 15,
  psFlee = 16,
  psDoneIdle = 17,
  psSkillBack = 4,
};
// Step grows by 2 a frame, so stepping forward ends when Step reaches 26 (13 frames), and stepping
// back runs from 26 to 52.
constexpr int StepFrames = 26;  // the pose counter's run while stepping (+2 a frame)
// Hit k of an attack starts at step 2 + k times the hit period, and use k of a skill at 2 + 30 k,
// so each use lasts 15 frames.
constexpr int HitLength = 30;   // pose-counter units of one hit or one skill use
// What a battle animation's shake does to a battler or the screen: power, speed, frames.
constexpr int AnimationShakePower = 3, AnimationShakeSpeed = 4, AnimationShakeFrames = 30;

// The offset of a shake with `frames` left: a sine wave of the shake's power.
int ShakeOffset(int power, int speed, int frames) {
  // No frames left means no offset, so a finished shake leaves the sprite at rest.
  if (frames <= 0) return 0;
  // The phase runs over 256 units for one full sine wave; int64 keeps the product from
  // overflowing. Power 3, speed 4, 30 frames: 6 * 30 * 4 = 720, and 720 % 256 = 208.
  const int64_t a = (int64_t{speed} + 2) * frames * 4 % 256;
  // Continuing the example: sin(208 pi / 128) is about -0.924, times (2 * 3 + 1) = 7 gives -6.47,
  // truncated to -6 pixels.
  return static_cast<int>(std::trunc(std::sin(static_cast<double>(a) * M_PI / 128) * (2 * power + 1)));
}

std::string Term(const TLcfDataBase& data, int chunk) {
  return data.Vocabulary.Term(chunk);
}

std::string Printf(const char* format, ...) {
  // Output longer than 511 characters is cut off by vsnprintf, which always ends the buffer with a
  // terminator.
  char buffer[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  return buffer;
}
}  // namespace

// ---------------------------------------------------------------- status window

void TLcfBattleStatusWindow::SetupRows(int x, int y, int width, int height) {
  // Layouts 1 and 2 set CustomCursor; layout 0 keeps the window's own cursor handling.
  CustomCursor = Layout != 0;
  Setup(x, y, width, height, false);
  // Without party info the window has no rows.
  ItemCount = Context.PartyInfo ? Context.ThePartyInfo().MemberCount() : 0;
  Refresh();
}

void TLcfBattleStatusWindow::Refresh() {
  // The rows stand at fixed places (8 + 16 k, compact 2 + 15 k), all four in view.
  const int32_t count = ItemCount;
  // The base Refresh runs with a count of zero and the count is restored afterwards; the rows are
  // then drawn here at their fixed places rather than through the base window's item drawing.
  ItemCount = 0;
  TLcfWindow::Refresh();
  ItemCount = count;
  const bool compact = CompactBattleLayout();
  // Row 3 is drawn at y 56, or at 47 in the compact layout.
  for (int32_t i = 0; i < count; ++i) DrawRow(i, compact ? 2 + 15 * i : 8 + 16 * i);
}

void TLcfBattleStatusWindow::DrawRow(int32_t index, int32_t y) {
  TLcfgPlayerItem* actor = Context.ThePartyInfo().Member(index);
  if (!actor) return;
  const TLcfDataBase& data = Context.Data();
  // The name goes at x 8 and the highest-priority state, when there is one, at x 84 in that
  // state's colour.
  DrawText(8, y, actor->GetName(), 0, true);
  if (const int top = actor->GetTopState(); top > 0)
    if (const TLcfStatusItem* state = data.States.Find(top)) DrawText(84, y, state->Name, state->Color, true);
  // Layout 0 shows only the current HP; layout 2 shows no numbers here, since Draw paints faces,
  // gauges and numbers for it; layout 1 shows two term labels with HP, maximum HP and SP.
  if (Layout == 0) {
    DrawText(140, y, Printf("%4d", actor->Hp), actor->HpColor(), true);
    return;
  }
  if (Layout == 2) return;
  DrawText(140, y, data.Vocabulary.Term(129), 1, true);
  DrawText(206, y, data.Vocabulary.Term(130), 1, true);
  DrawText(152, y, Printf("%4d", actor->Hp), actor->HpColor(), true);
  DrawText(176, y, Printf("/%4d", actor->GetMaxHp()), 0, true);
  DrawText(218, y, Printf("%3d", actor->Sp), actor->SpColor(), true);
}

// Moves the cursor up or down to the next member whose gauge is full, wrapping around, and skips
// everyone else; if no other member is ready, the cursor stays where it is.
void TLcfBattleStatusWindow::MoveCursorCustom() {
  const uint32_t repeated = Services.RepeatedButtons ? Services.RepeatedButtons() : 0;
  const int n = ItemCount;
  if (n <= 0) return;
  const int step = (repeated & InputButton::Bit(InputButton::Down)) ? 1
                   : (repeated & InputButton::Bit(InputButton::Up)) ? -1
                                                                    : 0;
  if (!step) return;
  for (int k = 1; k < n; ++k) {
    // The double modulo keeps the index positive: with 4 rows, cursor 0 and Up, ((0 - 1) % 4 + 4)
    // % 4 = 3.
    const int i = ((CursorIndex + step * k) % n + n) % n;
    if (TLcfgPlayerItem* actor = Context.ThePartyInfo().Member(i);
        actor && actor->Gauge >= TLcfgBattleRules::GaugeFull) {
      CursorIndex = i;
      return;
    }
  }
}

void TLcfBattleStatusWindow::Update() {
  TLcfWindow::Update();
  // Every 8 frames the open window is redrawn, so HP, SP and state changes made by the battle show
  // up; layout 2 draws its numbers in Draw and needs no redraw.
  if (Layout != 2 && FrameCounter % 8 == 0 && IsOpen()) Refresh();
  // GaugeStep is the hook installed by the scene, so each window Update also advances the battle's
  // gauges and actor choice.
  if (GaugeStep) GaugeStep();
}

// Paints the gauges over the window's text every frame, so they move smoothly between the 8-frame
// refreshes of the rows.
void TLcfBattleStatusWindow::Draw() {
  TLcfWindow::Draw();
  if (!IsOpen() || !Services.Screen) return;
  TGlintBoard& screen = *Services.Screen;
  TLcfgPartyInfo& party = Context.ThePartyInfo();
  const bool compact = CompactBattleLayout();
  const int top = compact ? 2 : 8, step = compact ? 15 : 16;
  for (int i = 0; i < party.MemberCount(); ++i) {
    TLcfgPlayerItem* actor = party.Member(i);
    if (!actor) continue;
    // The gauge is 25 cells long: Gauge divided by one 25th of GaugeFull, clamped to 0..25, so a
    // full gauge fills all 25.
    const int length = std::clamp(actor->Gauge / (TLcfgBattleRules::GaugeFull / 25), 0, 25);
    const int y = Y + top + step * i;
    if (Layout == 0) {
      System().DrawGauge(screen, X + 176, y, 2, length);
    } else if (Layout == 1) {
      if (TranslucentMode())
        System().DrawGauge(screen, X + 212, y, 2, length);
      else
        System().DrawGaugeBack(screen, X + 212, y, length);
    } else {
      // Layout 2 gives each member an 80-pixel column with the face at its left.
      const int x0 = X + 80 * i, y0 = Y + 8;
      party.DrawMemberFace(screen, i, x0, y0);
      // Maximum HP is floored at 1 so the division cannot be by zero; an actor with no SP gets an
      // empty SP gauge.
      const int32_t maxHp = std::max(actor->GetMaxHp(), 1), maxSp = actor->GetMaxSp();
      System().DrawGauge(screen, x0 + 48, y0, 0, static_cast<int>(int64_t{actor->Hp} * 25 / maxHp));
      const int hpDigits = static_cast<int>(std::to_string(actor->Hp).size());
      // Numbers are right-aligned at x0 + 72 with 8 pixels a digit: HP 345 has three digits and
      // starts at x0 + 48. HP allows up to four digits of room, SP three.
      System().DrawBattleNumber(screen, x0 + 72 - 8 * std::clamp(hpDigits, 1, 4), y0, actor->Hp);
      System().DrawGauge(screen, x0 + 48, y0 + 16, 1,
                         maxSp > 0 ? static_cast<int>(int64_t{actor->Sp} * 25 / maxSp) : 0);
      const int spDigits = static_cast<int>(std::to_string(actor->Sp).size());
      System().DrawBattleNumber(screen, x0 + 72 - 8 * std::clamp(spDigits, 1, 3), y0 + 16, actor->Sp);
      System().DrawGauge(screen, x0 + 48, y0 + 32, 2, length);
    }
  }
  // While the window takes input, a cursor is drawn 40 pixels above the chosen actor's place on
  // the battlefield.
  if (Active && InputEnabled)
    if (TLcfgPlayerItem* actor = party.Member(CursorIndex))
      System().DrawBattleCursorB(screen, actor->ScreenX, actor->ScreenY - 40, FrameCounter);
}

// ---------------------------------------------------------------- list windows

void TLcfBattleListWindow::SetLines(std::vector<std::pair<std::string, int>> lines) {
  // Each line pairs its text with a colour index; the item count follows the number of lines.
  Lines = std::move(lines);
  ItemCount = static_cast<int32_t>(Lines.size());
  Refresh();
}

void TLcfBattleListWindow::DrawItem(int32_t x, int32_t y, int32_t index) {
  // Indexes outside the lines draw nothing.
  if (index >= 0 && index < static_cast<int32_t>(Lines.size()))
    DrawText(x, y, Lines[index].first, Lines[index].second, false);
}

// ---------------------------------------------------------------- the scene

struct TLcfBattleScene::TActorShow {
  // StartPose resets it to 0; it picks the frame of the pose being drawn and times the item and
  // damaged poses.
  int Counter = 0;  // the pose counter, +2 a frame
  // Kept in steps of 2 and compared with exact values, so a hit or use starts once at its step;
  // rolling back by 2 makes the frame retry.
  int Step = 0;     // progress of the attack or skill sequence
  // The pose to return to after the damaged pose ends.
  int PreviousPose = 0;
  int Kind = 0;  // 0 attack, 1 skill, 2 item
  // Hits planned for the current hand or skill and how many have landed or been applied.
  int Hits = 0, HitsDone = 0;
  // The weapon strikes every member of the other side in turn; Hits then counts all those strikes.
  bool RangedAll = false;
  // 0 for the weapon slot, 1 for the second weapon held in the shield slot.
  int Hand = 0;
  // Movement 0 stays in place, above 0 steps forward, 2 jumps in an arc and 3 goes next to a
  // single monster target; AfterImage 1 draws the trail.
  int Movement = 0, AfterImage = 0;
  bool FromItem = false;
  int32_t SkillId = 0;
  // A skill's reflection is tested once its animation has run: the kind of target it was
  // turned back on (0 none).
  bool ReflectCheckPending = false;
  int Reflected = 0;
  int BlinkCounter = 0;
  // Colour components of the actor's flash, 0..31, drawn with a strength clamped to 0..31.
  int FlashRed = 31, FlashGreen = 31, FlashBlue = 31;
  // Strength decays over FlashFrames frames in UpdateActorShow; at 0 frames it is cleared on the
  // next frame.
  double FlashStrength = 0;
  int FlashFrames = 0;
  // Where stepping forward ends and stepping back starts.
  int TargetX = 0, TargetY = 0;
  bool Performing = false;  // an attack or skill performance runs; its end is an action's end
  // The current hand's weapon: its graphic (a position in the battler's weapon list, -1
  // none) and, for a ranged weapon, the projectile's graphic and flight (counter units).
  int WeaponGraphic = -1;
  int32_t WeaponAnimation = 0;  // a weapon shown as a battle animation over the actor instead
  int ProjectileGraphic = -1, Flight = 0;
  // A projectile in the air: launched at sequence step FlightStart, from and to.
  bool Flying = false;
  int FlightStart = 0, FromX = 0, FromY = 0, ToX = 0, ToY = 0;
  // Where the actor stood in the last frames, newest first (the after-images).
  static constexpr int TrailLength = 6;
  // Shifted each frame in UpdateActorShow; DrawActor draws ages 5, 3 and 1 as after-images.
  std::array<std::pair<int, int>, TrailLength> Trail{};
};

namespace {
// The length of one hit of an attack in sequence steps: the swing, and for a ranged
// weapon the projectile's flight before the hit lands.
int HitPeriod(int flight) {
  // A ranged weapon with a flight of 80 gives a hit period of 110 steps, 55 frames per hit.
  return HitLength + flight;
}
}  // namespace

TLcfBattleScene::TLcfBattleScene(TGameContext& context, TWindowServices& services)
    : Rules(context, *this), Context(context), Services(services) {
  Troop.Context = &context;
  StatusWindow = std::make_unique<TLcfBattleStatusWindow>(context, services);
  TargetWindow = std::make_unique<TLcfBattleStatusWindow>(context, services);
  // Both status windows step the gauges from their Update, so gauges move while either one is
  // updated.
  StatusWindow->GaugeStep = [this] { GaugeStep(); };
  TargetWindow->GaugeStep = [this] { GaugeStep(); };
  PartyCommandWindow = std::make_unique<TLcfBattleListWindow>(services);
  ActorCommandWindow = std::make_unique<TLcfBattleListWindow>(services);
  MonsterWindow = std::make_unique<TLcfBattleListWindow>(services);
  MessageLines = std::make_unique<TLcfWindow>(services);
  SkillWindow = std::make_unique<TLcfSkillWindow>(services);
  ItemWindow = std::make_unique<TLcfItemWindow>(services);
  PopupSheet.SetSize(48, 16);
  PopupSheet.Transparent = true;
  // The scene registers itself with the host; the destructor clears the entry only if it still
  // points here.
  Context.Host().Battle = this;
  // -1 marks an empty ready slot.
  ReadyActors.fill(-1);
  Scripter.Context = &context;
  Interpreter = std::make_unique<TEventInterpreter>(context);
  for (auto& frame : Frames) {
    frame = std::make_unique<TLcfgPanorama>();
    frame->Context = &context;
  }
  Interpreter->Host = &EventsHost;
  for (TLcfAnimationGraphic* graphic : {&PartyAnimation.Graphic, &Troop.Animation.Graphic}) {
    graphic->Loader = [this](TGlintSheet& sheet, const char* folder, const std::string& name) {
      if (Context.Assets) Context.Assets->LoadPicture(sheet, folder, name, TStandIn::Nothing);
    };
    graphic->PlaySound = [this](const TLcfSound& sound) {
      if (Context.System) Context.Sys().PlaySound(sound);
    };
  }
}

TLcfBattleScene::~TLcfBattleScene() {
  if (Context.Host().Battle == this) Context.Host().Battle = nullptr;
}

const TLcfDataBase& TLcfBattleScene::Data() const {
  return Context.Data();
}

int TLcfBattleScene::Layout() const {
  // Clamping keeps every layout test in this file to the three values 0, 1 and 2.
  return std::clamp(Data().Battle.BattleLayout, 0, 2);
}

// Entries are whatever Member returns for each position; the callers here test for null.
std::vector<TLcfgUnitItem*> TLcfBattleScene::PartyUnits() const {
  std::vector<TLcfgUnitItem*> units;
  for (int i = 0; i < Context.ThePartyInfo().MemberCount(); ++i)
    units.push_back(Context.ThePartyInfo().Member(i));
  return units;
}

std::vector<TLcfgUnitItem*> TLcfBattleScene::TroopUnits() const {
  std::vector<TLcfgUnitItem*> units;
  for (int i = 0; i < Troop.Count(); ++i) units.push_back(Troop.Member(i));
  return units;
}

// Puts the scene back to its state before a battle; StartBattle calls it first and EndBattle calls
// it after the result is known.
void TLcfBattleScene::Reset() {
  TLcfScene::Reset();
  ReadyActors.fill(-1);
  // Translucent battle windows need the gauge layouts; the traditional one keeps them off.
  if (Context.DataBase && Data().Battle.BattleLayout == 0)
    const_cast<TLcfBattle&>(Data().Battle).TranslucentWindows = 0;
  Started = false;
  BattlePhase = 0;
  Backdrop.FreePixels();
  // Every window closes, so none carries a sheet from a previous battle.
  for (TLcfWindow* w : std::initializer_list<TLcfWindow*>{
           StatusWindow.get(), TargetWindow.get(), PartyCommandWindow.get(), ActorCommandWindow.get(),
           MonsterWindow.get(), MessageLines.get(), SkillWindow.get(), ItemWindow.get()})
    w->Close();
  StatusWindow->CancelRequest = false;
  CurrentActorIndex = 0;
  CurrentActor = nullptr;
  ItemTopRow = ItemCursor = EscapeChance = 0;
  // Actions still queued from the last battle are dropped.
  ActionQueue.clear();
  EndState = EndCountdown = 0;
  DefeatPending = VictoryPending = ChoosingMonster = AutoBattle = false;
  LastTargetKind = 0;
  LastTargetIndex = -1;
  LastActorId = 0;
  MonstersMayAct = true;
  InputPaused = false;
  EventsPending = false;
  Scripter.Reset();
  Scripter.PageRan.clear();
  AfterAction = nullptr;
  Troop.Clear();
  Troop.Animation.Stop();
  PartyAnimation.Stop();
  Lines.fill("");
  FramesShown = SecondFrameShown = false;
  for (auto& frame : Frames) frame->Reset();
}

// ---------------------------------------------------------------- frames

void TLcfBattleScene::RoundFrame(bool draw) {
  Input().Update();
  CommonStep();
  if (draw) {
    WaitFrameDraw();
    TheHost().NestedFrame();
  }
}

// Waits at least `minimum` and at most `maximum` frames. With decision held from the start,
// BattleWait(10, 40) ends after 10 frames; with nothing pressed it runs all 40.
void TLcfBattleScene::BattleWait(int minimum, int maximum) {
  InputPaused = false;
  TheHost().Display().ResetTiming();
  for (int round = 0; round < maximum; ++round) {
    RoundFrame();
    if (round + 1 >= minimum && (Input().Held() & (DecisionBit | ShiftBit))) break;
  }
  // While cancel is held the wait goes on with InputPaused set, which stops the command windows in
  // CommonStep from taking the key.
  while (Input().Held() & CancelBit) {
    InputPaused = true;
    RoundFrame();
  }
  InputPaused = false;
  // Flushing keeps the key that ended the wait from reaching the next choice.
  Input().Flush();
}

void TLcfBattleScene::ShowBattleText(const std::string& text) {
  // A one-line window across the top of the screen, 320 by 32.
  MessageLines->Setup(0, 0, 320, 32, false);
  Lines.fill("");
  SetBattleLine(0, text);
  BattleWait(10, 40);
  MessageLines->Close();
}

void TLcfBattleScene::SetBattleLine(int line, const std::string& text) {
  if (line < 0 || line > 3) RaiseAssertion("LS_Battle", 1389);
  Lines[line] = text;
  // Without a sheet the text is only stored, and it is drawn when a later call finds the window
  // open.
  if (!MessageLines->HasSheet()) return;
  MessageLines->Refresh();
  for (int i = 0; i < 4; ++i)
    if (!Lines[i].empty()) MessageLines->DrawText(8, 8 + 16 * i, Lines[i], 0, true);
}

void TLcfBattleScene::ClearLines(int from) {
  // A negative start clears all four lines.
  for (int i = std::max(from, 0); i < 4; ++i) Lines[i].clear();
  if (MessageLines->HasSheet()) SetBattleLine(0, Lines[0]);
}

// Runs every frame, both from Update and inside every nested wait, so animations, end checks,
// troop pages and timers keep going while a choice or message blocks.
void TLcfBattleScene::CommonStep() {
  ++FramesRun;
  // The field's tint, flash and shake go on in battle (and the battle's own flashes and
  // shakes are the screen's).
  if (Context.Screen) Context.Screen->Update();
  // Actor performances move before the animations step, so an actor flash set by an animation this
  // frame is drawn and then cleared on the next frame unless renewed.
  for (int i = 0; i < Context.ThePartyInfo().MemberCount(); ++i) UpdateActorShow(i);
  Troop.UpdateFrame();
  StepAnimation(Troop.Animation, false);
  StepAnimation(PartyAnimation, true);
  TLcfMessageWindow* message = TheHost().MessageWindow();
  if (EndState == 0) {
    if (DefeatPending) {
      // CheckEnd starts a 60-frame countdown; when it runs out Defeat ends the battle and throws.
      // Until then nothing else in the step runs except the status window's frame count.
      if (--EndCountdown < 1) Defeat();
      ++StatusWindow->FrameCounter;
      return;
    }
    if (VictoryPending) {
      // During the victory countdown the rest of the step is skipped, windows, pages and timers
      // included.
      if (--EndCountdown > 0) return;
      Victory();
    }
    CheckEnd();
    const bool messageOpen = message && message->HasSheet();
    // The command windows hold while a page of the troop runs.
    if (!Scripter.IsRunning() && !messageOpen && !InputPaused) {
      // While it takes no input the monster window follows the living monsters, so fallen ones
      // leave the list.
      if (!MonsterWindow->InputEnabled) RefreshMonsterWindow();
      MonsterWindow->Update();
      ActorCommandWindow->Update();
      // Command entry runs only in phase 2 while the actor command window is open.
      if (ActorCommandWindow->HasSheet() && BattlePhase == 2) CommandStep();
      StatusWindow->Update();
      PartyCommandWindow->Update();
      SkillWindow->Update();
      ItemWindow->Update();
      if (TargetWindow->HasSheet()) TargetWindow->Update();
    }
  } else if (EndState == 2) {
    StatusWindow->Update();
  }
  MessageLines->Update();
  if (message) message->Update();
  // Troop pages get their step only while no battle animation plays.
  if (EventsPending && !AnimationPlays()) RunBattleStep(*Interpreter, Scripter, *this);
  if (FramesShown)
    for (auto& frame : Frames) frame->AutoScroll();
  // Timers that run in battle.
  TLcfgPartyInfo& party = Context.ThePartyInfo();
  // Only timers that run and are marked to count in battle tick here; when a counting timer
  // reaches 0 seconds, AbortBattle is called.
  const bool first = party.TimerRunning[0] && party.TimerInBattle[0];
  const bool second = party.TimerRunning[1] && party.TimerInBattle[1];
  if (first || second) {
    party.UpdateTimers(true);
    if ((first && party.TimerSeconds(0) == 0) || (second && party.TimerSeconds(1) == 0)) AbortBattle();
  }
  // Test play: F9 opens the debug screen over the battle, which comes back to it.
  if (Context.TestPlay && TheHost().IsKeyDown(Platform::VK::F9) && TheHost().HasScene(SceneDebug)) {
    Context.Sys().CurrentScene = SceneDebug;
    TheHost().RunNestedScene(SceneDebug);
  }
}

// ---------------------------------------------------------------- start

void TLcfBattleScene::StartBattle() {
  Reset();
  Started = true;
  FramesRun = 0;
  LastResult = -1;
  const TLcfDataBase& data = Data();
  LoadBackdrop();
  if (BattleCondition == TLcfBattle::bcBackAttack || BattleCondition == TLcfBattle::bcPincer)
    FirstStrike = false;
  Troop.Setup(TroopId, BattleCondition, BackdropLayout, BattleTerrain, FirstStrike);
  Rules.Condition = BattleCondition;
  // Combos last one battle: the battle's own pages set them.
  if (Context.Players)
    for (size_t i = 0; i < Context.Actors().Count(); ++i) {
      Context.Actors().ItemAt(i)->ComboCommand = 0;
      Context.Actors().ItemAt(i)->ComboCount = 1;
    }
  SetupParty();
  Context.ThePartyInfo().ResetTurns();
  for (TLcfgUnitItem* unit : PartyUnits())
    if (unit) unit->ActionCount = 0;
  if (Context.Screen) Context.Screen->StartFlash(0, 0, 0, 0, 0, TLcfgScreen::fmOnce);
  // The party's average agility is floored at 1 before it is passed to EscapeChance.
  EscapeChance = TLcfgBattleRules::EscapeChance(Troop.AverageAgility(),
                                                std::max(Context.ThePartyInfo().AverageAgility(), 1));
  ShowScreen(Context.Sys().Transition(TransitionShowBattle));
  // The term looked up here is shown for 10 to 80 frames only when it is not empty.
  if (const std::string& opening = Term(data, 38); !opening.empty()) {
    MessageLines->Setup(0, 0, 320, 32, false);
    SetBattleLine(0, opening);
    BattleWait(10, 80);
    MessageLines->Close();
  }
  // Conditions 1 and 3, which also start every fit actor with a full gauge, or condition 0 with a
  // first strike, show a second term; other conditions above 0 just wait 30 to 70 frames.
  if (BattleCondition == 1 || BattleCondition == 3 || (BattleCondition == 0 && FirstStrike)) {
    MessageLines->Setup(0, 0, 320, 32, false);
    SetBattleLine(0, Term(data, 2));
    BattleWait(30, 70);
    MessageLines->Close();
  } else {
    MessageLines->Close();
    if (BattleCondition > 0) BattleWait(30, 70);
  }
  std::vector<int> actorX;
  // Only present members' x positions are passed, so the troop's facings follow where the party
  // stands.
  for (TLcfgUnitItem* unit : PartyUnits())
    if (unit && unit->Present) actorX.push_back(unit->ScreenX);
  Troop.DeriveFacings(BattleCondition, actorX);
  EventsPending = true;
  // Battle-start pages run to their end here, in nested frames, before any command is taken.
  RunBattleEvents(TLcfgBattleScripter::mmBattleStart, nullptr);
  MessageLines->Close();
  ActorCommandWindow->SetActive(false);
  // Layout 1 puts the status window right of the 76-wide party command window, layout 0 right of
  // the 104-wide monster window, layout 2 at x 0.
  SetupStatusWindow(*StatusWindow, Layout() == 1 ? 76 : Layout() == 0 ? 104 : 0);
  if (Layout() == 0) SetupMonsterWindow(false);
  if (Layout() != 0) SetupPartyCommandWindow();
  BattlePhase = 0;
}

// A terrain whose BackgroundType is 1 shows two scrolling frames; otherwise the picture named by
// BackdropName is loaded, with a placeholder when it cannot be found.
void TLcfBattleScene::LoadBackdrop() {
  Backdrop.AutoSize = true;
  Backdrop.FreePixels();
  for (auto& frame : Frames) frame->Reset();
  // A terrain may show two scrolling frames (screen-sized panoramas) instead of a picture.
  const TLcfGroundItem* terrain = BattleTerrain > 0 ? Data().Terrains.Find(BattleTerrain) : nullptr;
  FramesShown = terrain && terrain->BackgroundType == 1;
  SecondFrameShown = FramesShown && terrain->Frame2Shown != 0;
  if (FramesShown) {
    auto setUp = [](TLcfgPanorama& frame, const std::string& name, bool loopX, bool loopY, int32_t speedX,
                    int32_t speedY, bool transparent) {
      // A non-zero speed turns on auto-scrolling on that axis; AutoScroll in CommonStep moves the
      // frames each frame.
      frame.Configure(name, true, loopX, loopY, speedX != 0, speedY != 0, speedX, speedY, false, false, 20,
                      15, false, transparent);
      if (!name.empty()) frame.LoadFrameImage(name);
      frame.FollowMap();
    };
    // The first frame is drawn opaque and the second one over it as transparent.
    setUp(*Frames[0], terrain->Frame1Name, terrain->Frame1LoopX, terrain->Frame1LoopY, terrain->Frame1SpeedX,
          terrain->Frame1SpeedY, false);
    if (SecondFrameShown)
      setUp(*Frames[1], terrain->Frame2Name, terrain->Frame2LoopX, terrain->Frame2LoopY,
            terrain->Frame2SpeedX, terrain->Frame2SpeedY, true);
    return;
  }
  if (Context.Assets && !BackdropName.empty())
    Context.Assets->LoadPicture(Backdrop, "Backdrop", BackdropName, TStandIn::Placeholder);
}

void TLcfBattleScene::ChangeBackdrop(const std::string& name) {
  BackdropName = name;
  // Clearing the terrain makes LoadBackdrop take the picture path.
  BattleTerrain = 0;
  LoadBackdrop();
}

// Runs the troop pages that fit `moment` one after another, each to its end in nested frames,
// until no further page starts.
void TLcfBattleScene::RunBattleEvents(int moment, TLcfgUnitItem* battler) {
  TLcfMessageWindow* message = TheHost().MessageWindow();
  // After-action pages do not start while the battle line, a running page or the message window is
  // open.
  if (moment == TLcfgBattleScripter::mmAfterAction &&
      (MessageLines->HasSheet() || Scripter.IsRunning() || (message && message->HasSheet())))
    return;
  CheckEnd();
  const TLcfMonGroupItem* troop = Data().Troops.Find(Troop.TroopId);
  for (;;) {
    // Each pass runs one nested frame; drawing happens only while the page still runs, and
    // EventsPending lets CommonStep give the page its step.
    while (Scripter.IsRunning()) {
      // A page runs to its end here; it gets a step every frame, waiting or not.
      EventsPending = true;
      Input().Update();
      CommonStep();
      if (Scripter.IsRunning()) {
        WaitFrameDraw();
        TheHost().NestedFrame();
      }
    }
    // A page that led to game over ends the battle by unwinding to Update.
    if (Context.Sys().CurrentScene == SceneGameOver) throw ELcfBattleEnd();
    CheckEnd();
    // After a forced flight of the party no page starts.
    if (!troop || !MonstersMayAct) return;
    // StartNextPage returns false when no page fits the moment; otherwise its page runs on the
    // next pass.
    if (!Scripter.StartNextPage(*troop, Troop, moment, battler)) return;
    EventsPending = true;
  }
}

void TLcfBattleScene::SetupParty() {
  TLcfgPartyInfo& party = Context.ThePartyInfo();
  // When no member in row 0 can fight, every member is moved to row 0, so the party is never left
  // with only a back row.
  bool frontCanFight = false;
  for (int i = 0; i < party.MemberCount(); ++i)
    if (TLcfgPlayerItem* a = party.Member(i); a && a->Row == 0 && !a->IsOutOfAction()) frontCanFight = true;
  if (!frontCanFight)
    for (int i = 0; i < party.MemberCount(); ++i)
      if (TLcfgPlayerItem* a = party.Member(i)) a->Row = 0;
  // Shows and ShownIds are sized for the largest party; ShownIds records which actor ID each
  // position showed, and PartyChanged uses it to move performances to new positions.
  Shows.assign(TLcfgPartyInfo::MaxMembers, TActorShow());
  ShownIds.assign(TLcfgPartyInfo::MaxMembers, 0);
  for (int k = 0; k < party.MemberCount(); ++k) {
    TLcfgPlayerItem* actor = party.Member(k);
    if (!actor) continue;
    StartActor(*actor);
    PlaceActor(*actor, k, true);
    ShownIds[k] = actor->ID;
  }
}

// The battle's own fields of an actor entering the battle, and its gauge.
void TLcfBattleScene::StartActor(TLcfgPlayerItem& actor) {
  actor.Present = true;
  actor.ActingStatus = 0;
  actor.Action.Reset();
  actor.Charged = false;
  actor.BattleAuto = AutoBattle || actor.AutoBattle;
  actor.RequestedRow = actor.Row;
  actor.Pose = actor.GetTopState() > 0 ? psState : psStand;
  actor.PopupTimer = 0;
  if (!actor.IsOutOfAction()) {
    switch (BattleCondition) {
      case 1:
      case 3:
        actor.Gauge = GaugeFull;
        break;
      case 2:
      case 4:
        actor.Gauge = 0;
        break;
      default:
        actor.Gauge = FirstStrike || actor.HasPreemptiveWeapon() ? GaugeFull : GaugeFull / 2;
        break;
    }
  } else {
    actor.Gauge = 0;
  }
}

// The actor's home on the screen for its party position; `move` also puts it there.
void TLcfBattleScene::PlaceActor(TLcfgPlayerItem& actor, int k, bool move) {
  const TLcfgPartyInfo& party = Context.ThePartyInfo();
  const TLcfBattle& settings = Data().Battle;
  const int rowOffset = actor.Row == 0 ? 24 : 0;
  int x, y;
  if (settings.AutoPlacement) {
    x = settings.ActorX(BattleCondition, BackdropLayout, BattleTerrain, party.MemberCount(), k, rowOffset);
    y = settings.ActorY(BattleCondition, BackdropLayout, BattleTerrain, party.MemberCount(), k) - 24;
  } else {
    const TLcfPlayerItem& record = actor.Record();
    x = BattleCondition == TLcfBattle::bcBackAttack ? 320 - rowOffset - record.BattleX
                                                    : record.BattleX - rowOffset;
    y = record.BattleY;
  }
  x = std::max(x, 24);
  actor.HomeX = x;
  actor.HomeY = y;
  if (move) {
    actor.ScreenX = x;
    actor.ScreenY = y;
  }
  // Back attacks turn every actor around; surrounds and pincers turn those on the left half (x
  // below 160) to face right.
  actor.Facing = BattleCondition == TLcfBattle::bcBackAttack ? 1 : 0;
  if (BattleCondition == TLcfBattle::bcSurround || BattleCondition == TLcfBattle::bcPincer)
    actor.Facing = x < 160 ? 1 : 0;
}

int32_t TLcfBattleScene::StatusRows() const {
  return StatusWindow ? StatusWindow->ItemCount : 0;
}

// An event added or removed a member: a newcomer enters the battle, everyone takes the
// home of their new position, the performances and the commands waiting follow their
// actors, a member who left neither acts nor is chosen, and the status rows are redrawn.
void TLcfBattleScene::PartyChanged() {
  if (!Started) return;
  TLcfgPartyInfo& party = Context.ThePartyInfo();
  std::vector<TActorShow> shows(TLcfgPartyInfo::MaxMembers);
  std::vector<int32_t> ids(TLcfgPartyInfo::MaxMembers, 0);
  std::array<int32_t, 5> ready;
  ready.fill(-1);
  for (int k = 0; k < party.MemberCount() && k < TLcfgPartyInfo::MaxMembers; ++k) {
    TLcfgPlayerItem* actor = party.Member(k);
    if (!actor) continue;
    const auto old = std::find(ShownIds.begin(), ShownIds.end(), actor->ID);
    const bool known = old != ShownIds.end();
    if (known) {
      const auto before = static_cast<int32_t>(old - ShownIds.begin());
      shows[k] = Shows[static_cast<size_t>(before)];
      // Only the first four ready slots are searched; a slot holding the actor's old position is
      // recorded with its new position.
      const auto slot = std::find(ReadyActors.begin(), ReadyActors.begin() + 4, before);
      if (slot != ReadyActors.begin() + 4) ready[static_cast<size_t>(slot - ReadyActors.begin())] = k;
    } else {
      StartActor(*actor);
    }
    PlaceActor(*actor, k, !known);
    ids[k] = actor->ID;
  }
  // The waiting commands keep their order.
  int kept = 0;
  // Slots are packed to the front in their old order, with -1 after them.
  for (int s = 0; s < 4; ++s)
    if (ready[s] >= 0) ReadyActors[kept++] = ready[s];
  for (int s = kept; s < 4; ++s) ReadyActors[s] = -1;
  Shows = std::move(shows);
  ShownIds = std::move(ids);
  std::vector<TLcfgUnitItem*> fighting = PartyUnits();
  const std::vector<TLcfgUnitItem*> monsters = TroopUnits();
  fighting.insert(fighting.end(), monsters.begin(), monsters.end());
  // Queued actions of battlers no longer in the party or troop are removed, so ExecuteQueue never
  // reaches them.
  std::erase_if(ActionQueue, [&](TLcfgUnitItem* unit) {
    return std::find(fighting.begin(), fighting.end(), unit) == fighting.end();
  });
  // A current actor who left the party is dropped; otherwise its index follows its new position.
  if (CurrentActor && party.PositionOf(CurrentActor->ID) < 0) {
    CurrentActor = nullptr;
    CurrentActorIndex = -1;
  } else if (CurrentActor) {
    CurrentActorIndex = party.PositionOf(CurrentActor->ID);
  }
  StatusWindow->ItemCount = party.MemberCount();
  // The cursor is kept on a row that still exists, or on row 0 when the party is empty.
  if (StatusWindow->CursorIndex >= party.MemberCount())
    StatusWindow->CursorIndex = std::max(party.MemberCount() - 1, 0);
  StatusWindow->Refresh();
}

void TLcfBattleScene::SetupStatusWindow(TLcfBattleStatusWindow& window, int x) {
  window.Layout = Layout();
  // Both sizes end at y 240: the compact window starts at 172 and is 68 tall, the normal one 160
  // and 80.
  const bool compact = Data().Battle.SmallWindows != 0;
  const int width = Layout() == 0 ? 216 : Layout() == 1 ? 244 : 320;
  window.SetupRows(x, compact ? 172 : 160, width, compact ? 68 : 80);
}

void TLcfBattleScene::SetupPartyCommandWindow() {
  const bool compact = Data().Battle.SmallWindows != 0;
  TLcfBattleListWindow& w = *PartyCommandWindow;
  w.Setup(0, compact ? 172 : 160, 76, compact ? 68 : 80, false);
  w.SetLines(
      {{Term(Data(), 101), 0}, {Term(Data(), 102), 0}, {Term(Data(), 103), PartyEscapeTest() ? 0 : 3}});
  w.SetInputEnabled(true);
}

// ---------------------------------------------------------------- the update

void TLcfBattleScene::Update() {
  try {
    if (!Started) StartBattle();
    CommonStep();
    // AfterAction is cleared before the pages run, so they run once for each finished action.
    if (TLcfgUnitItem* battler = AfterAction) {
      AfterAction = nullptr;
      RunBattleEvents(TLcfgBattleScripter::mmAfterAction, battler);
    }
    switch (BattlePhase) {
      case 0:
        PartyCommandPhase();
        break;
      case 1:
        // A cancel asked for while choosing an actor, outside layout 0, slides the windows back
        // and returns to the party commands.
        if (StatusWindow->CancelRequest && Layout() != 0) {
          PlaySystemSound(SoundCancel);
          StatusWindow->SetActive(false);
          if (Layout() == 2) ActorCommandWindow->Close();
          Slide(false);
          SetupPartyCommandWindow();
          BattlePhase = 0;
          StatusWindow->CancelRequest = false;
        } else {
          ExecuteQueue();
        }
        break;
      case 2:
        ExecuteQueue();
        break;
      case 4:
        FinishEscape();
        break;
      default:
        break;
    }
  } catch (const ELcfBattleEnd&) {
  }
}

void TLcfBattleScene::PartyCommandPhase() {
  // Fighting sets auto battle for everyone or only for actors set to it, slides the windows and
  // starts actor choice.
  auto fight = [&](bool automatic) {
    AutoBattle = automatic;
    for (TLcfgUnitItem* unit : PartyUnits())
      if (auto* actor = static_cast<TLcfgPlayerItem*>(unit))
        actor->BattleAuto = automatic || actor->AutoBattle;
    CurrentActorIndex = -1;
    Slide(true);
    EnterActorChoice();
  };
  // Layout 0 skips the party commands and starts the fight on the first frame.
  if (Layout() == 0) {
    // The traditional layout shows no party commands: the fight starts at once.
    CurrentActorIndex = -1;
    Slide(true);
    EnterActorChoice();
    return;
  }
  // Nothing happens until decision is pressed while the party command window takes input.
  if (!Input().IsPressed(InputButton::Decision) || !PartyCommandWindow->InputEnabled) return;
  switch (PartyCommandWindow->CursorIndex) {
    case 0:
      PlaySystemSound(SoundDecision);
      fight(false);
      break;
    case 1:
      PlaySystemSound(SoundDecision);
      fight(true);
      break;
    default:
      // A refused escape only buzzes; the party command window stays.
      if (PartyEscapeTest()) {
        PlaySystemSound(SoundDecision);
        StartPartyEscape();
      } else {
        PlaySystemSound(SoundBuzzer);
      }
      break;
  }
}

// The party command window slides out to the left while the status and actor
// command windows follow, 8 pixels a frame; back again the other way.
void TLcfBattleScene::Slide(bool out) {
  TheHost().Display().ResetTiming();
  if (Layout() != 0) {
    for (int step = 1; step <= 9; ++step) {
      const int n = out ? step : 9 - step;
      const int shift = out ? 4 : 0;
      PartyCommandWindow->X = -8 * n - shift;
      StatusWindow->X = 76 - shift - 8 * n;
      ActorCommandWindow->X = 320 - shift - 8 * n;
      CommonStep();
      WaitFrameDraw();
      TheHost().NestedFrame();
    }
  }
  // Input is flushed in every layout, so the key that started the slide does not choose anything.
  Input().Flush();
}

// Hands control to actor choice: the party command window stops, the cursor goes to the first
// ready actor, and in layout 1 that actor's command list is shown inactive as a preview.
void TLcfBattleScene::EnterActorChoice() {
  PartyCommandWindow->SetInputEnabled(false);
  PartyCommandWindow->SetActive(false);
  StatusWindow->SetActive(false);
  int a = ReadyActors[0];
  if (a >= 0)
    StatusWindow->SetCursor(a);
  else
    a = 0;
  if (Layout() == 1) {
    SetupActorCommandWindow(Context.ThePartyInfo().Member(a), 244, 160);
    ActorCommandWindow->SetActive(false);
  }
  BattlePhase = 1;
}

// ---------------------------------------------------------------- gauges and choices

void TLcfBattleScene::GaugeStep() {
  TLcfgPartyInfo& party = Context.ThePartyInfo();
  // Nothing moves once the battle is ending, or while no member can fight.
  if (EndState != 0) return;
  bool anyFit = false;
  for (int i = 0; i < party.MemberCount(); ++i)
    if (TLcfgPlayerItem* a = party.Member(i); a && !a->IsOutOfAction()) anyFit = true;
  if (!anyFit) return;
  TLcfBattleStatusWindow& window = *StatusWindow;
  // The flash restarts when the cursor moves and every 30 frames while it stays.
  if (Layout() != 0 && window.Active && window.InputEnabled && window.CursorIndex >= 0 &&
      window.CursorIndex < party.MemberCount() &&
      (window.CursorIndex != window.PreviousCursor || window.FrameCounter % 30 == 0)) {
    // The actor under the cursor flashes white.
    Shows[window.CursorIndex].FlashRed = Shows[window.CursorIndex].FlashGreen =
        Shows[window.CursorIndex].FlashBlue = 31;
    Shows[window.CursorIndex].FlashStrength = 24;
    Shows[window.CursorIndex].FlashFrames = 16;
  }
  window.PreviousCursor = window.CursorIndex;
  if (!window.IsOpen()) return;
  // Cancel during actor choice is only recorded; Update acts on it on its next frame.
  if (Layout() != 0 && BattlePhase == 1 && Input().IsPressed(InputButton::Cancel) && window.InputEnabled) {
    window.CancelRequest = true;
    window.SetActive(false);
  }
  if (BattlePhase != 0 && window.CancelRequest) return;
  // The gauge step takes the sum of all present battlers' agility, so each gauge fills in
  // proportion to that battler's share.
  int64_t sum = 0;
  for (TLcfgUnitItem* u : PartyUnits())
    if (u && u->Present) sum += u->GetAgility();
  for (TLcfgUnitItem* u : TroopUnits())
    if (u && u->Present) sum += u->GetAgility();
  const bool animation = AnimationPlays();
  // Wait mode 0 lets time run in every phase; otherwise gauges move only while the party picks an
  // actor, not during command or target entry.
  const bool timeRuns = Context.Sys().BattleWaitMode == 0 || BattlePhase == 1;
  for (int j = 0; j < party.MemberCount(); ++j) {
    TLcfgPlayerItem* actor = party.Member(j);
    if (!actor || !actor->CanAct()) continue;
    // A gauge fills only outside phase 0, while no animation plays and while its actor has nothing
    // queued or running.
    if (actor->ActingStatus == 0 && BattlePhase != 0 && !animation && timeRuns)
      actor->Gauge = ClampSum(int64_t{actor->Gauge} + TLcfgBattleRules::GaugeStep(sum, actor->GetAgility()),
                              0, INT32_MAX);
    // A gauge past full is held at GaugeFull; while no animation plays, its actor takes the first
    // free ready slot unless it already holds one. With all four slots taken it waits for a later
    // frame.
    if (actor->Gauge > GaugeFull) {
      actor->Gauge = GaugeFull;
      if (!animation && std::find(ReadyActors.begin(), ReadyActors.begin() + 4, j) == ReadyActors.begin() + 4)
        for (int s = 0; s < 4; ++s)
          if (ReadyActors[s] < 0) {
            ReadyActors[s] = j;
            break;
          }
    }
  }
  for (int m = 0; m < Troop.Count() && !animation; ++m) {
    TLcfgMonsterItem& monster = *Troop.Member(m);
    if (!monster.IsAlive()) continue;
    // A monster whose gauge went past full acts at once: its gauge empties and its action is
    // queued, unless pages forbade monsters to act.
    if (monster.Gauge > GaugeFull && MonstersMayAct) {
      monster.Gauge = 0;
      monster.ActingStatus = 1;
      LastActorId = -1;
      QueueMonster(monster);
      // At most one monster is queued per call, so two monsters filling up together act on two
      // frames in a row.
      break;
    }
    if (BattlePhase != 0 && monster.ActingStatus == 0 && timeRuns)
      monster.Gauge = ClampSum(
          int64_t{monster.Gauge} + TLcfgBattleRules::GaugeStep(sum, monster.GetAgility()), 0, INT32_MAX);
  }
  if (BattlePhase != 1) return;
  // The first ready slot whose actor has left or can no longer act is removed, shifting the later
  // ones forward; one slot is removed per call.
  for (int s = 0; s < std::min(party.MemberCount(), 4); ++s) {
    TLcfgPlayerItem* actor = ReadyActors[s] >= 0 ? party.Member(ReadyActors[s]) : nullptr;
    if (ReadyActors[s] >= 0 && (!actor || !actor->CanAct())) {
      std::move(ReadyActors.begin() + s + 1, ReadyActors.begin() + 4, ReadyActors.begin() + s);
      ReadyActors[3] = -1;
      break;
    }
  }
  ActorChoice();
}

// Picks which ready actor gets the command window. Layout 0 takes the first ready slot at once;
// the others let the player move the status cursor and confirm, but give the turn without input to
// a ready actor who is berserk, confused or on auto.
void TLcfBattleScene::ActorChoice() {
  TLcfgPartyInfo& party = Context.ThePartyInfo();
  TLcfBattleStatusWindow& window = *StatusWindow;
  if (Layout() == 0) {
    // With the command window already taking input, command entry goes on in phase 2.
    if (ActorCommandWindow->InputEnabled) {
      BattlePhase = 2;
      return;
    }
    const int b = ReadyActors[0];
    if (b < 0) return;
    CurrentActorIndex = b;
    CurrentActor = party.Member(b);
    OpenCommandWindow(b);
    return;
  }
  if (window.InputEnabled) {
    int b = -1;
    for (int s = 0; s < 4 && b < 0; ++s) {
      TLcfgPlayerItem* actor = ReadyActors[s] >= 0 ? party.Member(ReadyActors[s]) : nullptr;
      if (actor && actor->IsAlive() && (actor->IsBerserk() || actor->IsConfused() || actor->BattleAuto))
        b = ReadyActors[s];
    }
    // Decision only picks the row under the cursor when that member's gauge is full.
    if (b < 0 && Input().IsPressed(InputButton::Decision))
      if (TLcfgPlayerItem* actor = party.Member(window.CursorIndex); actor && actor->Gauge >= GaugeFull) {
        PlaySystemSound(SoundDecision);
        b = window.CursorIndex;
      }
    if (b >= 0) {
      window.SetCursor(b);
      window.SetActive(false);
      CurrentActorIndex = b;
      CurrentActor = party.Member(b);
      OpenCommandWindow(b);
      return;
    }
  }
  // With no actor ready, the status window turns inactive until a gauge fills.
  const int b = ReadyActors[0];
  if (b < 0) {
    window.SetActive(false);
    return;
  }
  // The first time an actor is ready, the cursor jumps to it and the window starts taking input,
  // with that actor's commands shown as a preview.
  if (!window.InputEnabled) {
    window.SetCursor(b);
    window.SetInputEnabled(true);
    SetupActorCommandWindow(party.Member(window.CursorIndex), Layout() == 1 ? 244 : 0,
                            Layout() == 1 ? 160 : 80);
    ActorCommandWindow->SetActive(false);
  }
  // Moving the cursor rebuilds the preview for the actor now under it.
  if (Input().Repeated() & (InputButton::Bit(InputButton::Down) | InputButton::Bit(InputButton::Up))) {
    SetupActorCommandWindow(party.Member(window.CursorIndex), Layout() == 1 ? 244 : 0,
                            Layout() == 1 ? 160 : 80);
    ActorCommandWindow->SetActive(false);
  }
}

// Opens the actor command window for the party position unless it already takes input; phase 2
// follows either way. Layout 0 also shows the status cursor on that actor.
void TLcfBattleScene::OpenCommandWindow(int position) {
  if (!ActorCommandWindow->InputEnabled) {
    PartyCommandWindow->SetInputEnabled(false);
    StatusWindow->SetInputEnabled(false);
    StatusWindow->SetActive(false);
    if (Layout() == 0) {
      StatusWindow->SetActive(true);
      StatusWindow->SetCursor(position);
    }
    // Command windows stand at x 28, 244 or 0 by layout, and at y 80 instead of 160 in layout 2.
    const int x = Layout() == 0 ? 28 : Layout() == 1 ? 244 : 0;
    const int y = Layout() == 2 ? 80 : 160;
    SetupActorCommandWindow(Context.ThePartyInfo().Member(position), x, y);
    ActorCommandWindow->SetInputEnabled(true);
  }
  BattlePhase = 2;
}

// Rebuilds the command list for `actor`; a null actor leaves the window closed with no commands.
void TLcfBattleScene::SetupActorCommandWindow(TLcfgPlayerItem* actor, int x, int y) {
  TLcfBattleListWindow& w = *ActorCommandWindow;
  w.Close();
  CommandWindowActor = actor;
  ActorCommands.clear();
  if (!actor) return;
  const bool compact = Data().Battle.SmallWindows != 0;
  w.Setup(x, compact ? y + 12 : y, 76, compact ? 68 : 80, false);
  for (int p = 0; p < 6; ++p) {
    const int32_t command = actor->BattleCommand(p);
    // The actor's commands are read in order up to six, stopping at the first id below 1.
    if (command < 1) break;
    ActorCommands.push_back(command);
  }
  // Databases of the older edition give actors no battle commands: they get the
  // database's list (its one default command, an attack), so that they can fight.
  if (ActorCommands.empty())
    for (size_t i = 0; i < Data().Battle.Commands.Count() && ActorCommands.size() < 6; ++i)
      ActorCommands.push_back(Data().Battle.Commands.ItemAt(i)->ID);
  std::vector<std::pair<std::string, int>> lines;
  for (int32_t id : ActorCommands) {
    const TLcfBattleCMDItem* command = Data().Battle.Commands.Find(id);
    // Escape commands are drawn in colour 3 when the actor may not escape now.
    const int colour = command && command->Type == TLcfBattleCMDItem::ctEscape && !ActorEscapeTest() ? 3 : 0;
    lines.emplace_back(command ? command->Name : "", colour);
  }
  // The extra last line has no entry in ActorCommands, so CommandStep reads its cursor as command
  // 0, the row change.
  lines.emplace_back(Term(Data(), 119), 0);
  w.SetLines(std::move(lines));
}

// Reads one frame of command input for the current actor and, once an action is complete, queues
// it and returns to actor choice.
void TLcfBattleScene::CommandStep() {
  TLcfWindow& w = *ActorCommandWindow;
  TLcfgPlayerItem* actor = CurrentActor;
  if (!actor) return;
  // An actor who can no longer act gives the turn back to actor choice.
  if (!actor->CanAct()) {
    w.SetActive(false);
    BattlePhase = 1;
    return;
  }
  if (!w.InputEnabled) return;
  bool chosen = false;
  int32_t c = 0;
  auto confirm = [&] {
    PlaySystemSound(SoundDecision);
    if (Layout() != 1) w.Close();
  };
  // Berserk, confused and auto actors get action kind 5 with no input; QueueActor lets the actor
  // choose it when queued.
  if (actor->BattleAuto || actor->IsBerserk() || actor->IsConfused()) {
    if (Layout() != 1) w.Close();
    actor->Action.Reset();
    actor->Action.Kind = 5;
    c = -1;
    chosen = true;
  } else if (Input().IsPressed(InputButton::Decision)) {
    const int cursor = w.CursorIndex;
    c = cursor < static_cast<int>(ActorCommands.size()) ? ActorCommands[cursor] : 0;
    const TLcfBattleCMDItem* command = c >= 1 ? Data().Battle.Commands.Find(c) : nullptr;
    bool refused = false;
    // Command 0, the row change, is refused when the actor's Row equals its Facing and fewer than
    // two members have Row equal to Facing, so the last member in that row cannot leave it.
    if (c < 1) {
      int facingRows = 0;
      for (TLcfgUnitItem* u : PartyUnits())
        if (u && u->Row == u->Facing) ++facingRows;
      if (facingRows < 2 && actor->Row == actor->Facing) {
        PlaySystemSound(SoundBuzzer);
        refused = true;
      } else {
        confirm();
        actor->Action.Reset();
        actor->Action.Kind = TAct::akAttack;
        actor->Action.Variant = 8;
        w.SetActive(false);
        chosen = true;
      }
    } else {
      // A command id with no record counts as chosen with no action set.
      const int type = command ? command->Type : 6;
      switch (type) {
        case TLcfBattleCMDItem::ctAttack:
          confirm();
          w.SetInputEnabled(false);
          actor->Action.Reset();
          actor->Action.Kind = TAct::akAttack;
          // The attack is complete only when a monster is picked; giving up leaves `chosen` false
          // and the command window reopens below.
          chosen = ChooseMonster();
          break;
        case TLcfBattleCMDItem::ctDefend:
          confirm();
          w.SetInputEnabled(false);
          actor->Action.Reset();
          actor->Action.Kind = TAct::akAttack;
          actor->Action.Variant = 2;
          w.SetActive(false);
          chosen = true;
          break;
        case TLcfBattleCMDItem::ctItem:
          confirm();
          w.SetInputEnabled(false);
          // Kind 3 is an item; TryHead sends that kind to PerformItem.
          actor->Action.Kind = 3;
          w.Close();
          chosen = ChooseItem();
          actor->Action.Variant = 0;
          break;
        case TLcfBattleCMDItem::ctEscape:
          if (ActorEscapeTest()) {
            confirm();
            actor->Action.Reset();
            actor->Action.Kind = TAct::akAttack;
            actor->Action.Variant = 6;
            actor->Pose = psDone;
            w.SetActive(false);
            chosen = true;
          } else {
            PlaySystemSound(SoundBuzzer);
            return;
          }
          break;
        case TLcfBattleCMDItem::ctSkill:
        case TLcfBattleCMDItem::ctSkillSubset:
          confirm();
          w.SetInputEnabled(false);
          actor->Action.Kind = TAct::akSkill;
          actor->Action.Variant = 7;
          w.Close();
          chosen = ChooseSkill(c);
          break;
        default:
          chosen = true;
          break;
      }
    }
    // After any answer except a refused row change, the status window goes back to its place;
    // layout 1 closes it first since ChooseMonster may have narrowed it.
    if (!refused) {
      if (Layout() == 1) StatusWindow->Close();
      SetupStatusWindow(*StatusWindow, Layout() == 0 ? 104 : 0);
      if (Layout() == 0) SetupMonsterWindow(false);
    }
  } else if (Input().IsPressed(InputButton::Cancel) && Layout() != 0) {
    PlaySystemSound(SoundCancel);
    if (Layout() == 2)
      w.Close();
    else
      w.SetActive(false);
    BattlePhase = 1;
    return;
  }
  // While the actor still holds a ready slot, an unfinished choice reopens its command window with
  // the cursor where it was, and a finished one records the last target and actor, queues the
  // action and returns to actor choice.
  const auto slot = std::find(ReadyActors.begin(), ReadyActors.end(), CurrentActorIndex);
  if (slot != ReadyActors.end() && CurrentActorIndex >= 0) {
    if (!chosen) {
      if (!w.HasSheet() || !w.InputEnabled) {
        const int cursor = w.CursorIndex;
        ActorCommandWindow->SetInputEnabled(false);
        OpenCommandWindow(*slot);
        ActorCommandWindow->SetCursor(cursor);
        ActorCommandWindow->SetInputEnabled(true);
      }
      return;
    }
    LastTargetKind = actor->Action.TargetKind;
    LastTargetIndex = actor->Action.TargetIndex;
    LastActorId = actor->ID;
    actor->LastBattleCommand = c;
    QueueActor(*slot);
    EnterActorChoice();
  } else {
    // The actor no longer holds a slot: slots past the party's end are dropped, the rest packed,
    // and choice starts over.
    int kept = 0;
    for (int s = 0; s < 4; ++s)
      if (ReadyActors[s] >= 0 && ReadyActors[s] < Context.ThePartyInfo().MemberCount())
        ReadyActors[kept++] = ReadyActors[s];
    for (int s = kept; s < 4; ++s) ReadyActors[s] = -1;
    if (ReadyActors[0] >= 0) CurrentActor = Context.ThePartyInfo().Member(ReadyActors[0]);
    EnterActorChoice();
  }
}

// Lists the troop indexes of living monsters; the window's lines are rewritten only when that list
// changes, and the list is kept even while the window has no sheet.
void TLcfBattleScene::RefreshMonsterWindow() {
  std::vector<int> list;
  for (int m = 0; m < Troop.Count(); ++m)
    if (Troop.Member(m)->IsAlive()) list.push_back(m);
  // The list matches what the window shows, so nothing needs redrawing.
  if (list == MonsterList) return;
  MonsterList = list;
  std::vector<std::pair<std::string, int>> lines;
  for (int m : MonsterList) lines.emplace_back(Troop.Member(m)->GetName(), 0);
  if (MonsterWindow->HasSheet()) MonsterWindow->SetLines(std::move(lines));
}

void TLcfBattleScene::SetupMonsterWindow(bool active) {
  const bool compact = Data().Battle.SmallWindows != 0;
  TLcfWindow& w = *MonsterWindow;
  if (Layout() == 0)
    w.Setup(0, compact ? 172 : 160, 104, compact ? 68 : 80, false);
  else
    w.Setup(0, 256, 32, 80, false);
  MonsterList.clear();
  RefreshMonsterWindow();
  w.SetActive(active);
}

// Runs nested frames until `step` answers Made or GivenUp, then flushes input, closes `window` and
// returns true only for Made.
bool TLcfBattleScene::TakeChoice(TLcfWindow& window, const std::function<TChoice()>& step) {
  for (;;) {
    // The frame runs without drawing, so the step can act on this frame's input before the frame
    // is drawn below.
    RoundFrame(false);
    const TChoice choice = step();
    if (choice != TChoice::Open) {
      Input().Flush();
      window.Close();
      return choice == TChoice::Made;
    }
    WaitFrameDraw();
    TheHost().NestedFrame();
  }
}

// The chosen line is turned into a troop index through MonsterList, with the cursor clamped into
// the list; while choosing, Draw puts a cursor over that monster.
bool TLcfBattleScene::ChooseMonster() {
  TLcfWindow& w = *MonsterWindow;
  if (Layout() != 0) {
    const bool compact = Data().Battle.SmallWindows != 0;
    w.Setup(0, compact ? 172 : 160, 104, compact ? 68 : 80, false);
  } else {
    w.Setup(0, w.Y, 104, w.Height, false);
  }
  MonsterList.clear();
  RefreshMonsterWindow();
  // Layout 1 narrows the status window to 216 pixels right of the 104-wide monster window.
  if (Layout() == 1) {
    SetupStatusWindow(*StatusWindow, 0);
    StatusWindow->X = 104;
    StatusWindow->Width = 216;
  }
  TheHost().Display().ResetTiming();
  ChoosingMonster = true;
  w.SetInputEnabled(true);
  return TakeChoice(w, [&] {
    // Decision does nothing while no monster is alive.
    if (Input().IsPressed(InputButton::Decision) && !MonsterList.empty()) {
      ChoosingMonster = false;
      PlaySystemSound(SoundDecision);
      CurrentActor->Action.TargetKind = TAct::tkOneMonster;
      CurrentActor->Action.TargetIndex =
          MonsterList[std::clamp(w.CursorIndex, 0, static_cast<int>(MonsterList.size()) - 1)];
      return TChoice::Made;
    }
    if (Input().IsPressed(InputButton::Cancel)) {
      PlaySystemSound(SoundCancel);
      StatusWindow->Close();
      w.SetActive(false);
      ChoosingMonster = false;
      return TChoice::GivenUp;
    }
    return TChoice::Open;
  });
}

// The target is the party position under the cursor, dead members included.
bool TLcfBattleScene::ChooseActor() {
  TheHost().Display().ResetTiming();
  TLcfBattleStatusWindow& w = *TargetWindow;
  SetupStatusWindow(w, Layout() == 0 ? 104 : 0);
  w.SetInputEnabled(true);
  return TakeChoice(w, [&] {
    if (Input().IsPressed(InputButton::Decision)) {
      PlaySystemSound(SoundDecision);
      CurrentActor->Action.TargetKind = TAct::tkOneActor;
      CurrentActor->Action.TargetIndex = w.CursorIndex;
      return TChoice::Made;
    }
    if (Input().IsPressed(InputButton::Cancel)) {
      PlaySystemSound(SoundCancel);
      return TChoice::GivenUp;
    }
    return TChoice::Open;
  });
}

// The skill id is stored before it is checked; a skill that needs no target or gets one ends the
// choice, and a target choice given up reopens the skill list.
bool TLcfBattleScene::ChooseSkill(int32_t command) {
  MessageLines->Close();
  StatusWindow->Close();
  MonsterWindow->Close();
  TLcfSkillWindow& w = *SkillWindow;
  w.Setup(CurrentActor->ID, command);
  w.SetInputEnabled(true);
  TheHost().Display().ResetTiming();
  return TakeChoice(w, [&] {
    if (Input().IsPressed(InputButton::Decision)) {
      const int32_t skill = w.CurrentSkillId();
      CurrentActor->Action.SkillId = skill;
      if (skill > 0 && CurrentActor->CanUseSkill(skill)) {
        PlaySystemSound(SoundDecision);
        w.SetInputEnabled(false);
        if (TargetBySkill(skill)) return TChoice::Made;
        ActorCommandWindow->Close();
        w.Setup(CurrentActor->ID, command);
        w.SetInputEnabled(true);
      } else {
        PlaySystemSound(SoundBuzzer);
      }
    } else if (Input().IsPressed(InputButton::Cancel)) {
      PlaySystemSound(SoundCancel);
      return TChoice::GivenUp;
    }
    return TChoice::Open;
  });
}

// The item list's top row and cursor are kept across choices and restored when the cursor was past
// the first line.
bool TLcfBattleScene::ChooseItem() {
  MessageLines->Close();
  CurrentActor->RebuildBattleItems();
  if (Layout() != 2) StatusWindow->Close();
  MonsterWindow->Close();
  TLcfItemWindow& w = *ItemWindow;
  w.Setup(CurrentActor->ID);
  TheHost().Display().ResetTiming();
  if (ItemCursor > 0) {
    w.SetTopRow(ItemTopRow);
    w.SetCursor(ItemCursor);
  }
  w.SetInputEnabled(true);
  return TakeChoice(w, [&] {
    if (Input().IsPressed(InputButton::Decision)) {
      ItemTopRow = w.TopRow;
      ItemCursor = w.CursorIndex;
      const int32_t item = w.CurrentItemId();
      CurrentActor->Action.SkillId = item;
      // The line under the cursor must be marked usable as well as the item being usable by the
      // actor.
      const bool usable = w.CursorIndex < static_cast<int>(w.Lines.size()) && w.Lines[w.CursorIndex].Usable;
      if (item > 0 && CurrentActor->CanUseItem(item) && usable) {
        PlaySystemSound(SoundDecision);
        w.SetInputEnabled(false);
        // A target choice given up rebuilds the item list and keeps choosing.
        if (TargetByItem(item)) return TChoice::Made;
        w.Setup(CurrentActor->ID);
        w.SetInputEnabled(true);
      } else {
        PlaySystemSound(SoundBuzzer);
      }
    } else if (Input().IsPressed(InputButton::Cancel)) {
      PlaySystemSound(SoundCancel);
      return TChoice::GivenUp;
    }
    return TChoice::Open;
  });
}

// Sets the target for a skill: skills of types 1 to 3 take none, scopes that need a pick open the
// monster or actor choice, and any other scope answers false.
bool TLcfBattleScene::TargetBySkill(int32_t skillId) {
  const TLcfSkillItem* skill = Data().Skills.Find(skillId);
  if (!skill) return false;
  if (skill->Type >= 1 && skill->Type <= 3) {
    CurrentActor->Action.TargetKind = TAct::tkNone;
    return true;
  }
  // Layouts 1 and 2 close the skill list before a target choice; layout 0 closes it afterwards.
  if (Layout() != 0) SkillWindow->Close();
  bool result = false;
  switch (skill->Scope) {
    case TLcfSkillItem::scOneEnemy:
      result = ChooseMonster();
      break;
    case TLcfSkillItem::scAllEnemies:
      CurrentActor->Action.TargetKind = TAct::tkAllMonsters;
      result = true;
      break;
    case TLcfSkillItem::scSelf:
      CurrentActor->Action.TargetKind = TAct::tkOneActor;
      CurrentActor->Action.TargetIndex = CurrentActorIndex;
      result = true;
      break;
    case TLcfSkillItem::scOneAlly:
      result = ChooseActor();
      break;
    case TLcfSkillItem::scAllAllies:
      CurrentActor->Action.TargetKind = TAct::tkAllActors;
      result = true;
      break;
    default:
      break;
  }
  if (Layout() == 0) SkillWindow->Close();
  return result;
}

// Items that are neither medicine nor use a skill need no target and answer true.
bool TLcfBattleScene::TargetByItem(int32_t itemId) {
  const TLcfItemItem* item = Data().Items.Find(itemId);
  if (!item) return false;
  if (Layout() != 0) ItemWindow->Close();
  bool result = true;
  if (item->Type == TLcfItemItem::itMedicine) {
    if (item->EntireParty) {
      CurrentActor->Action.TargetKind = TAct::tkAllActors;
    } else {
      result = ChooseActor();
    }
  } else if (item->Type == TLcfItemItem::itSpecial ||
             (item->UseSkill && item->Type >= 1 && item->Type <= 5)) {
    // SkillId keeps the item's id around the skill targeting, since PerformItem finds the item by
    // it.
    const int32_t keep = CurrentActor->Action.SkillId;
    result = TargetBySkill(item->SkillID);
    CurrentActor->Action.SkillId = keep;
  }
  if (Layout() == 0) ItemWindow->Close();
  return result;
}

// ---------------------------------------------------------------- the queue

void TLcfBattleScene::QueueActor(int position) {
  TLcfgPlayerItem* actor = Context.ThePartyInfo().Member(position);
  if (!actor) return;
  Context.ThePartyInfo().CountTurn();
  ++actor->ActionCount;
  Scripter.ClearPageMarks();
  const TAct& a = actor->Action;
  if (a.TargetKind != TAct::tkNone || a.Variant == 0 || a.Variant == 2 || a.Variant == 6 || a.Variant == 7 ||
      a.Variant == 8 || a.Kind == 5) {
    ActionQueue.push_back(actor);
    if (a.Kind == 5) actor->ChooseAutoAction();
    ActorCommandWindow->SetActive(false);
    auto slot = std::find(ReadyActors.begin(), ReadyActors.begin() + 4, position);
    // A queued actor leaves its ready slot; its gauge empties and ActingStatus 1 keeps it from
    // filling until the action has run.
    if (slot != ReadyActors.begin() + 4) {
      std::move(slot + 1, ReadyActors.begin() + 4, slot);
      ReadyActors[3] = -1;
      actor->Gauge = 0;
      actor->ActingStatus = 1;
    }
  }
}

// Counts the turn and lets the monster pick its action as it joins the queue.
void TLcfBattleScene::QueueMonster(TLcfgMonsterItem& monster) {
  Context.ThePartyInfo().CountTurn();
  ++monster.ActionCount;
  ActionQueue.push_back(&monster);
  monster.ChooseAutoAction();
  Scripter.ClearPageMarks();
}

// Tries the head of the queue once per frame: before-action pages run first and may change the
// queue, and a head that cannot start yet stays for the next frame.
void TLcfBattleScene::ExecuteQueue() {
  if (DefeatPending || VictoryPending || ActionQueue.empty()) return;
  TLcfgUnitItem* head = ActionQueue.front();
  RunBattleEvents(TLcfgBattleScripter::mmBeforeAction, head);
  // If the pages ended the battle or changed the head, this frame does nothing more.
  if (DefeatPending || VictoryPending || ActionQueue.empty() || ActionQueue.front() != head) return;
  if (!TryHead(*head)) return;
  // Monsters get their after-action pages here; actors get theirs through AfterAction when their
  // performance ends.
  if (head->IsMonster()) RunBattleEvents(TLcfgBattleScripter::mmAfterAction, head);
  // A defend keeps its action kind, so the defend pose lasts until the actor's next action.
  if (!(head->Action.Kind == TAct::akAttack && head->Action.Variant == 2)) head->Action.Kind = TAct::akNone;
  if (head->IsMonster()) {
    head->ActingStatus = 0;
    EventsPending = true;
  }
  if (!ActionQueue.empty() && ActionQueue.front() == head) ActionQueue.erase(ActionQueue.begin());
  CheckEnd();
}

// Starts the battler's action; false keeps it at the head of the queue and true means it is done
// with. ActingStatus 2 marks a battler whose performance is running.
bool TLcfBattleScene::TryHead(TLcfgUnitItem& b) {
  // Nothing starts while an animation plays or any monster is performing.
  if (AnimationPlays()) return false;
  for (TLcfgUnitItem* m : TroopUnits())
    if (m->ActingStatus == 2) return false;
  TLcfgPartyInfo& party = Context.ThePartyInfo();
  if (b.IsActor()) {
    // An actor who left the party or is out of action is dropped without acting.
    if (!party.IsMember(b.ID) || b.IsOutOfAction()) return true;
    for (TLcfgUnitItem* other : PartyUnits()) {
      if (other == &b || !other || other->ActingStatus != 2) continue;
      // Another actor still marked as performing blocks the queue; if that actor is out of action,
      // the mark is cleared so the queue can move on the next frame.
      if (other->IsOutOfAction()) {
        other->ActingStatus = 0;
        EventsPending = true;
      }
      return false;
    }
  } else {
    for (TLcfgUnitItem* other : PartyUnits())
      if (other && other->ActingStatus == 2) return false;
    // While the party holds a first strike, a monster's action is dropped.
    if (FirstStrike) return true;
  }
  const TAct& a = b.Action;
  bool invalid = false;
  if (a.Kind == TAct::akSkill && !b.CanUseSkill(a.SkillId)) invalid = true;
  if (a.Kind == 3 && !party.HasItem(a.SkillId)) invalid = true;
  if (a.TargetKind == TAct::tkOneActor && a.TargetIndex >= party.MemberCount()) invalid = true;
  // An action that cannot be carried out clears the acting status; a monster's is dropped, while
  // an actor's stays at the head.
  if (invalid) {
    b.ActingStatus = 0;
    EventsPending = true;
    return b.IsMonster();
  }
  // A monster's skill on one monster that would not affect that monster is dropped.
  if (b.IsMonster() && a.Kind == TAct::akSkill && a.TargetKind == TAct::tkOneMonster) {
    const TLcfSkillItem* skill = Data().Skills.Find(a.SkillId);
    TLcfgUnitItem* target = Troop.Member(a.TargetIndex);
    if (!skill || !target || !SkillWouldAffect(*skill, *target)) return true;
  }
  if (a.Kind == 5 || b.IsBerserk() || b.IsConfused()) b.ChooseAutoAction();
  auto* monster = dynamic_cast<TLcfgMonsterItem*>(&b);
  if (monster) monster->StartFlash(31, 31, 31, 10, 10);
  // State turns pass for every other battler before the acting one's.
  for (TLcfgUnitItem* u : PartyUnits())
    if (u && u != &b) Rules.StateTurns(*u);
  for (TLcfgUnitItem* u : TroopUnits())
    if (u != &b) Rules.StateTurns(*u);
  Rules.StateTurns(b);
  if (b.IsActor()) {
    // An actor with no action and not acting is done at once.
    if (b.Action.Kind == TAct::akNone && b.ActingStatus == 0) return true;
    b.ActingStatus = 2;
  } else if (b.Action.Kind == TAct::akNone) {
    monster->StartFlash(31, 31, 31, 0, 0);
    return true;
  }
  if (b.IsActor()) {
    // A new performance starts its sequence from step 0 with no hits done.
    TActorShow& show = Shows[std::max(party.PositionOf(b.ID), 0)];
    show.Step = 0;
    show.HitsDone = 0;
  }
  switch (b.Action.Kind) {
    case TAct::akAttack:
      BasicAction(b);
      break;
    case TAct::akSkill:
      PerformSkill(b, false, true);
      break;
    case 2:
      ClearLines(Rules.MessageLine);
      if (monster) monster->Transform(b.Action.SkillId);
      break;
    case 3:
      PerformItem(b);
      break;
    default:
      b.ActingStatus = 0;
      break;
  }
  // The first action of the battle uses up the first strike.
  FirstStrike = false;
  if (monster) {
    // A monster's action can turn one switch on and another off.
    if (monster->SwitchOnId > 0) Context.Sys().SetSwitch(monster->SwitchOnId, 1);
    if (monster->SwitchOffId > 0) Context.Sys().SetSwitch(monster->SwitchOffId, 0);
  }
  return true;
}

// ---------------------------------------------------------------- actions

std::vector<TLcfgUnitItem*> TLcfBattleScene::ActionTargets(int kind, int index) const {
  std::vector<TLcfgUnitItem*> targets;
  switch (kind) {
    case TAct::tkOneActor:
      if (TLcfgUnitItem* t = Context.ThePartyInfo().Member(index)) targets.push_back(t);
      break;
    case TAct::tkAllActors:
      for (TLcfgUnitItem* t : PartyUnits())
        if (t) targets.push_back(t);
      break;
    case TAct::tkOneMonster:
      if (TLcfgUnitItem* t = Troop.Member(index)) targets.push_back(t);
      break;
    case TAct::tkAllMonsters:
      targets = TroopUnits();
      break;
    default:
      break;
  }
  return targets;
}

// A single target who has fallen or is missing is replaced by the first living one on that side;
// answers whether the target is now alive. Group targets always answer true.
bool TLcfBattleScene::RechooseTarget(TLcfgUnitItem& battler) {
  TAct& a = battler.Action;
  if (a.TargetKind == TAct::tkOneActor) {
    TLcfgUnitItem* t = Context.ThePartyInfo().Member(a.TargetIndex);
    if (!t || !t->IsAlive())
      for (int i = 0; i < Context.ThePartyInfo().MemberCount(); ++i)
        if (TLcfgUnitItem* u = Context.ThePartyInfo().Member(i); u && u->IsAlive()) {
          a.TargetIndex = i;
          break;
        }
    t = Context.ThePartyInfo().Member(a.TargetIndex);
    return t && t->IsAlive();
  }
  if (a.TargetKind == TAct::tkOneMonster) {
    TLcfgUnitItem* t = Troop.Member(a.TargetIndex);
    if (!t || !t->IsAlive())
      for (int i = 0; i < Troop.Count(); ++i)
        if (Troop.Member(i)->IsAlive()) {
          a.TargetIndex = i;
          break;
        }
    t = Troop.Member(a.TargetIndex);
    return t && t->IsAlive();
  }
  return true;
}

// Carries out a basic action by its variant: 0 attack, 1 attack twice, 2 defend, 4 charge, 5
// self-destruct, 6 escape, 7 idle and 8 row change; monsters also show a text for several
// variants.
void TLcfBattleScene::BasicAction(TLcfgUnitItem& b) {
  const bool monster = b.IsMonster();
  switch (b.Action.Variant) {
    case 0:
      PerformAttack(b);
      break;
    case 1:
      if (monster) ShowBattleText("Status Abnormality");
      PerformAttack(b);
      break;
    case 2:
      if (monster)
        ShowBattleText("Defense");
      else
        b.Pose = psDefend;
      break;
    case 3:
      if (monster) ShowBattleText("Walk Left");
      break;
    case 4:
      if (monster) ShowBattleText("Walk Right");
      b.Charged = true;
      break;
    case 5:
      if (monster) {
        ShowBattleText("Victory");
        Rules.SelfDestruct(b, PartyUnits());
      }
      break;
    case 6:
      if (monster) ShowBattleText("Item");
      // Monsters in a surround cannot flee: the action becomes idle.
      if (monster && BattleCondition == TLcfBattle::bcSurround) {
        b.Action.Variant = 7;
        break;
      }
      PerformEscape(b);
      break;
    case 7:
      b.Pose = psDoneIdle;
      break;
    case 8:
      if (auto* actor = dynamic_cast<TLcfgPlayerItem*>(&b)) {
        actor->Pose = psRow;
        actor->RequestedRow = actor->RequestedRow ? 0 : 1;
      }
      break;
    default:
      break;
  }
  if (!b.IsActor()) return;
  // A basic action without a performance ends the actor's turn at once.
  if (b.Action.Variant != 0 && b.Action.Variant != 1 && b.Pose != psDefend && b.Pose != psRow &&
      b.Pose != psFlee)
    b.Pose = psDone;
}

// Actors start a performance whose hits land later in UpdateActorShow; monsters hit at once.
void TLcfBattleScene::PerformAttack(TLcfgUnitItem& b) {
  if (!RechooseTarget(b)) {
    if (b.IsActor()) b.Pose = psDone;
    return;
  }
  if (auto* actor = dynamic_cast<TLcfgPlayerItem*>(&b)) {
    const int position = std::max(Context.ThePartyInfo().PositionOf(actor->ID), 0);
    TActorShow& show = Shows[position];
    show.Kind = 0;
    show.Performing = true;
    // The second hand is used when the weapon slot is empty but the actor holds two weapons with
    // the shield slot filled.
    show.Hand = actor->EquipmentAt(TLcfgPlayerItem::slWeapon) == 0 && actor->TwoWeapons &&
                        actor->EquipmentAt(TLcfgPlayerItem::slShield) != 0
                    ? 1
                    : 0;
    actor->CurrentHand = show.Hand;
    const TLcfCBADataItem* setting = SelectHand(*actor, show, show.Hand);
    show.Movement = setting ? setting->Movement : 0;
    show.AfterImage = setting ? setting->AfterImage : 0;
    // Variant 1 doubles the hits of the chosen hand.
    if (b.Action.Variant == 1) show.Hits *= 2;
    TLcfgUnitItem* target =
        b.Action.TargetKind == TAct::tkOneMonster ? Troop.Member(b.Action.TargetIndex) : nullptr;
    if (show.Movement == 3 && !target) show.Movement = 0;  // only next to one monster
    show.Trail.fill({actor->ScreenX, actor->ScreenY});
    // Movement 3 stops 32 pixels on the actor's side of the monster; otherwise the actor steps 24
    // pixels toward the monsters: home 250 facing left gives 226.
    show.TargetX = target && show.Movement == 3 ? target->ScreenX + (actor->Facing ? -32 : 32)
                                                : actor->HomeX + (actor->Facing ? 24 : -24);
    show.TargetY = target && show.Movement == 3 ? target->ScreenY : actor->HomeY;
    StartPose(*actor, show.Movement > 0 ? psForward : show.Hand ? psSecondHand : psFirstHand);
    return;
  }
  // A monster's attack plays animation 1 over its target or the whole party.
  const std::vector<TLcfgUnitItem*> targets = ActionTargets(b.Action.TargetKind, b.Action.TargetIndex);
  const int32_t animationTarget =
      b.Action.TargetKind == TAct::tkOneActor ? b.Action.TargetIndex : TLcfgBattleAnimation::AllMembers;
  // A monster's normal attack shows the first animation of the database over the party.
  StartAnimation(true, 1, animationTarget);
  for (TLcfgUnitItem* t : targets) {
    if (!t->IsAlive()) continue;
    Rules.Hit(b, *t, false);
    // A double attack waits for the first animation, then hits again if the target still lives.
    if (b.Action.Variant == 1 && t->IsAlive() && b.Action.Kind != TAct::akNone) {
      WaitForAnimations();
      StartAnimation(true, 1, animationTarget);
      Rules.Hit(b, *t, false);
    }
  }
}

// Shows the skill's name when asked; an actor starts a performance that pays SP and applies the
// skill one use at a time, while a monster pays SP, unless the skill comes from an item, and
// applies it at once.
void TLcfBattleScene::PerformSkill(TLcfgUnitItem& b, bool fromItem, bool showName) {
  const TLcfSkillItem* skill = Data().Skills.Find(b.Action.SkillId);
  if (!skill) {
    if (b.IsActor()) b.Pose = psDone;
    return;
  }
  if (showName) {
    MessageLines->Setup(0, 0, 320, 32, false);
    SetBattleLine(0, skill->Name);
    BattleWait(20, 30);
    MessageLines->Close();
  }
  if (auto* actor = dynamic_cast<TLcfgPlayerItem*>(&b)) {
    const int position = std::max(Context.ThePartyInfo().PositionOf(actor->ID), 0);
    TActorShow& show = Shows[position];
    show.Kind = 1;
    show.Performing = true;
    // The sequence starts now: the frames of the name's wait (and an item's) do not count.
    show.Step = 0;
    show.HitsDone = 0;
    show.FromItem = fromItem;
    show.SkillId = skill->ID;
    const TLcfCBADataItem* setting = skill->BattlerAnimations.Find(actor->ID);
    show.Movement = setting ? setting->Movement : 0;
    show.AfterImage = setting ? setting->AfterImage : 0;
    show.WeaponGraphic = show.ProjectileGraphic = -1;
    show.WeaponAnimation = 0;
    show.Flight = 0;
    show.Flying = false;
    // A skill from an item is used once; otherwise the rules' combo count sets the number of uses.
    show.Hits = fromItem ? 1 : Rules.ComboCount(*actor);
    show.Trail.fill({actor->ScreenX, actor->ScreenY});
    show.TargetX = actor->HomeX + (actor->Facing ? 24 : -24);
    show.TargetY = actor->HomeY;
    StartPose(*actor, show.Movement > 0 ? psForward : psSkill);
    return;
  }
  if (!fromItem) b.LoseSp(b.SpCost(*skill));
  ApplySkillNow(b, *skill);
}

// Applies one use of the skill to its targets, or to the user's own side when `reflected` names
// that side's target kind.
void TLcfBattleScene::ApplySkillNow(TLcfgUnitItem& user, const TLcfSkillItem& skill, int reflected) {
  // A switch skill plays its sound, sets its switch and asks for after-action pages, so pages can
  // react.
  if (skill.Type == TLcfSkillItem::stSwitch) {
    Context.Sys().PlaySound(skill.Sound);
    Context.Sys().SetSwitch(skill.SwitchID, 1);
    MessageLines->Close();
    AfterAction = &user;
    return;
  }
  if (!IsNormalSkill(skill)) return;
  // A revival skill on the user's own side keeps its target even when dead; any other skill is
  // dropped when no living target is left.
  const bool revival = skill.Scope >= TLcfSkillItem::scSelf && skill.HasState(TLcfgUnitItem::DeathState);
  if (!revival && !RechooseTarget(user)) return;
  if (user.IsMonster()) {
    // A monster's skill shows its animation first, and again over the monsters when it
    // is reflected; an actor's started at its pose and was tested at its hit.
    StartSkillAnimation(user, skill);
    WaitForAnimations();
    reflected = ReflectSkill(user, skill);
    WaitForAnimations();
  }
  const std::vector<TLcfgUnitItem*> targets =
      reflected ? ActionTargets(reflected, OwnPosition(user))
                : ActionTargets(user.Action.TargetKind, user.Action.TargetIndex);
  for (TLcfgUnitItem* t : targets) Rules.ApplySkill(user, *t, skill);
}

int TLcfBattleScene::OwnPosition(const TLcfgUnitItem& battler) const {
  // A monster's ID minus 1 is its troop index; an actor's is its party position.
  return battler.IsMonster() ? battler.ID - 1 : Context.ThePartyInfo().PositionOf(battler.ID);
}

// A skill aimed at the other side, where a target holds a reflecting state, turns back on
// its user: its animation plays again over the user (for a single target) or over the
// user's whole side. Answers the kind of target it has then, 0 when nothing reflects it.
int TLcfBattleScene::ReflectSkill(TLcfgUnitItem& user, const TLcfSkillItem& skill) {
  const int kind = TLcfgBattleRules::ReflectedTargetKind(
      user, user.Action.TargetKind, ActionTargets(user.Action.TargetKind, user.Action.TargetIndex));
  if (kind == TAct::tkNone) return kind;
  const bool single = kind == TAct::tkOneActor || kind == TAct::tkOneMonster;
  StartAnimation(user.IsActor(), skill.AnimationID,
                 single ? OwnPosition(user) : TLcfgBattleAnimation::AllMembers);
  return kind;
}

// Plays the skill's animation over one or all battlers of the target side, or over the whole
// screen when there is no target.
void TLcfBattleScene::StartSkillAnimation(TLcfgUnitItem& user, const TLcfSkillItem& skill) {
  const TAct& a = user.Action;
  switch (a.TargetKind) {
    case TAct::tkOneActor:
      StartAnimation(true, skill.AnimationID, a.TargetIndex);
      break;
    case TAct::tkAllActors:
      StartAnimation(true, skill.AnimationID, TLcfgBattleAnimation::AllMembers);
      break;
    case TAct::tkOneMonster:
      StartAnimation(false, skill.AnimationID, a.TargetIndex);
      break;
    case TAct::tkAllMonsters:
      StartAnimation(false, skill.AnimationID, TLcfgBattleAnimation::AllMembers);
      break;
    default:  // no target: the whole screen
      StartAnimation(false, skill.AnimationID, TLcfgBattleAnimation::WholeScreen);
      break;
  }
}

// Uses up one of the item, shows its name and applies it: items that use a skill perform it as the
// skill, medicine acts on each target, a switch item sets its switch.
void TLcfBattleScene::PerformItem(TLcfgUnitItem& b) {
  const TLcfItemItem* item = Data().Items.Find(b.Action.SkillId);
  TLcfgPartyInfo& party = Context.ThePartyInfo();
  auto* actor = dynamic_cast<TLcfgPlayerItem*>(&b);
  if (actor) {
    // An actor shows the item pose, which ends after 30 frames in UpdateActorShow.
    Shows[std::max(party.PositionOf(actor->ID), 0)].Kind = 2;
    StartPose(*actor, psItem);
  }
  if (!item) return;
  party.UseItemOnce(item->ID);
  if (!(item->Type == TLcfItemItem::itSpecial && item->Stored51)) {
    MessageLines->Setup(0, 0, 320, 32, false);
    SetBattleLine(0, item->Name);
    BattleWait(10, 40);
    MessageLines->Close();
  }
  if (item->Type == TLcfItemItem::itSpecial || (item->UseSkill && item->Type >= 1 && item->Type <= 5)) {
    b.Action.SkillId = item->SkillID;
    if (actor) actor->Pose = psStand;
    // A skill from an item costs no SP and is used once.
    PerformSkill(b, true, item->Stored51 != 0);
  } else if (item->Type == TLcfItemItem::itMedicine) {
    PlaySystemSound(SoundItemUsed);
    for (TLcfgUnitItem* t : ActionTargets(b.Action.TargetKind, b.Action.TargetIndex))
      Rules.ApplyMedicine(*t, *item);
  } else if (item->Type == TLcfItemItem::itSwitch) {
    PlaySystemSound(SoundItemUsed);
    Context.Sys().SetSwitch(item->SwitchID, 1);
    MessageLines->Close();
    AfterAction = &b;
  }
}

// ---------------------------------------------------------------- escape and the end

bool TLcfBattleScene::PartyEscapeTest() const {
  // The party may flee only before any turn has been counted, and only with a first strike or
  // under the two named conditions.
  return EscapeEnabled && Context.ThePartyInfo().TurnCount == 0 &&
         (FirstStrike || BattleCondition == TLcfBattle::bcInitiative ||
          BattleCondition == TLcfBattle::bcSurround);
}

bool TLcfBattleScene::ActorEscapeTest() const {
  // An actor's escape command works only when escape is enabled and the condition is 0..3.
  return EscapeEnabled && BattleCondition <= 3;
}

// Phase 4 makes the next Update call FinishEscape; meanwhile the members who can act run away in
// the flee pose.
void TLcfBattleScene::StartPartyEscape() {
  PlaySystemSound(SoundEscape);
  BattlePhase = 4;
  for (TLcfgUnitItem* u : PartyUnits())
    if (u && !u->IsOutOfAction()) u->Pose = psFlee;
}

// Clears every action, waits 10 to 30 frames and ends the battle as an escape, which throws.
void TLcfBattleScene::FinishEscape() {
  for (TLcfgUnitItem* u : PartyUnits())
    if (u) u->Action.Kind = TAct::akNone;
  PlaySystemSound(SoundEscape);
  BattleWait(10, 30);
  EndBattle(brEscape);
}

bool TLcfBattleScene::EscapeRoll() {
  // Succeeds when a roll of 0..99 is below EscapeChance, or always with a first strike: with a
  // chance of 40, a roll of 39 succeeds and 40 fails.
  if (Context.Rand().Int(100) < EscapeChance || FirstStrike) {
    for (TLcfgUnitItem* u : PartyUnits())
      if (u) u->Action.Kind = TAct::akNone;
    StartPartyEscape();
    return true;
  }
  MessageLines->Setup(0, 0, 320, 32, false);
  SetBattleLine(0, Term(Data(), 4));
  BattleWait(10, 30);
  MessageLines->Close();
  // Each failure raises the chance by 10, so 40 becomes 50 for the next try.
  EscapeChance += 10;
  return false;
}

void TLcfBattleScene::PerformEscape(TLcfgUnitItem& battler) {
  // A failed actor escape turns the action idle and ends the actor's turn.
  if (battler.IsActor()) {
    if (!EscapeRoll()) {
      battler.Action.Variant = 7;
      battler.Pose = psDone;
    }
    return;
  }
  // A fleeing monster leaves the battle at once and fades out.
  PlaySystemSound(SoundEscape);
  battler.Present = false;
  if (auto* m = dynamic_cast<TLcfgMonsterItem*>(&battler)) m->StartDeathFade();
}

// Decides whether the battle is over: no members or none present ends it as an escape, all members
// out starts the defeat countdown, and no living monster starts the victory countdown.
void TLcfBattleScene::CheckEnd() {
  TLcfgPartyInfo& party = Context.ThePartyInfo();
  bool anyPresent = false, allOut = true;
  for (TLcfgUnitItem* u : PartyUnits()) {
    if (!u) continue;
    anyPresent |= u->Present;
    allOut &= u->IsOutOfAction();
  }
  // EndBattle throws, so nothing below runs in that case.
  if (party.MemberCount() == 0 || !anyPresent) EndBattle(brEscape);
  // Once a countdown has started it is not started again.
  if (DefeatPending || VictoryPending) return;
  DefeatPending = allOut;
  if (DefeatPending) {
    EndCountdown = 60;
    return;
  }
  VictoryPending = Troop.LivingCount() == 0;
  if (VictoryPending) {
    EndCountdown = 60;
    SetupMonsterWindow(false);
  }
}

// Runs frames until the message window closes or starts closing.
void TLcfBattleScene::RunMessage() {
  TLcfMessageWindow* message = TheHost().MessageWindow();
  if (!message) return;
  while (message->HasSheet() && message->ClosingStep() == 0) RoundFrame();
}

// Shows the pooled lines page after page until the pool is empty; without a message window the
// pool is discarded.
void TLcfBattleScene::ShowPooledMessages() {
  TLcfMessageWindow* message = TheHost().MessageWindow();
  TLcfMessagePool& pool = Context.Pool();
  if (!message) {
    pool.Clear();
    return;
  }
  Rules.MessageLine = 0;
  while (pool.Count() > 0) {
    Context.Sys().FacePending = 0;
    message->StartMessage();
    // The page takes the queued lines up to the next empty one (four at most).
    if (!message->TakeFromPool(pool)) continue;
    RunMessage();
  }
  message->Close();
}

// EndState 2 puts every living actor in the victory pose while the rewards are shown and given.
void TLcfBattleScene::Victory() {
  EndState = 2;
  Context.Sys().PlayMusic(Context.Sys().VictoryMusic());
  BattleWait(30, 30);
  MessageLines->Close();
  std::vector<TLcfgMonsterItem*> troop;
  for (int i = 0; i < Troop.Count(); ++i) troop.push_back(Troop.Member(i));
  // The rewards are counted over every troop member.
  const TLcfgBattleRules::TRewards rewards = Rules.CountRewards(troop);
  const TLcfDataBase& data = Data();
  TLcfMessagePool& pool = Context.Pool();
  pool.Clear();
  pool.Add(Term(data, 5) + "\\|");
  if (rewards.Exp > 0) pool.Add(Printf("%d", rewards.Exp) + "\x01" + Printf("%s\\.", Term(data, 7).c_str()));
  if (rewards.Gold > 0)
    pool.Add(Printf("%s", Term(data, 8).c_str()) + "\x01" +
             Printf("%d%s%s\\.", rewards.Gold, Term(data, 95).c_str(), Term(data, 9).c_str()));
  for (int32_t item : rewards.Items)
    if (const TLcfItemItem* record = data.Items.Find(item))
      pool.Add(Printf("%s%s\\.", record->Name.c_str(), Term(data, 10).c_str()));
  ShowPooledMessages();
  // Only actors with HP above 0 gain experience.
  for (TLcfgUnitItem* u : PartyUnits())
    if (auto* actor = static_cast<TLcfgPlayerItem*>(u); actor && actor->Hp > 0)
      actor->GainExp(rewards.Exp, true);
  Context.ThePartyInfo().GainGold(rewards.Gold);
  for (int32_t item : rewards.Items) Context.ThePartyInfo().GainItem(item, 1);
  // The second call shows whatever the gains added to the pool.
  ShowPooledMessages();
  EndBattle(brVictory);
}

void TLcfBattleScene::Defeat() {
  EndState = 1;
  Context.Sys().PlayMusic(Context.Sys().GameOverMusic());
  BattleWait(60, 60);
  MessageLines->Close();
  if (TLcfMessageWindow* message = TheHost().MessageWindow()) {
    message->StartMessage();
    message->AddLine(Term(Data(), 6));
    RunMessage();
    message->Close();
  }
  EndBattle(brDefeat);
}

// Records the result, ends battle states, erases the screen and resets the scene, then chooses the
// next scene; it always ends by throwing ELcfBattleEnd.
void TLcfBattleScene::EndBattle(int result) {
  if (ResultTarget) *ResultTarget = static_cast<uint8_t>(result);
  if (Context.Players)
    for (size_t i = 0; i < Context.Actors().Count(); ++i) Context.Actors().ItemAt(i)->EndBattleStates();
  EraseScreen(Context.Sys().Transition(TransitionEraseBattle));
  // The frame count survives the reset so the result and length of the battle can still be read.
  const int64_t frames = FramesRun;
  Reset();
  FramesRun = frames;
  LastResult = result;
  EndState = 3;
  if (Context.Screen) Context.Screen->StartFlash(0, 0, 0, 0, 0, TLcfgScreen::fmOnce);
  TLcfgSystem& system = Context.Sys();
  const TLcfBattle& settings = Data().Battle;
  // Battle tests go to the game-over scene after 30 frames whatever the result.
  if (BattleTestMode) {
    BattleWait(30, 30);
    system.CurrentScene = SceneGameOver;
  } else if (result == brDefeat && !DefeatContinues && (EventBattle || settings.DefeatHandling == 0)) {
    system.CurrentScene = SceneGameOver;
  } else {
    TLcfgPartyInfo& party = Context.ThePartyInfo();
    party.CountBattle();
    if (result == brVictory) party.CountVictory();
    if (result == brEscape) party.CountEscape();
    if (result == brDefeat) party.CountDefeat();
    if (Context.Map) Context.Map->Events.RefreshPages();
    system.CurrentScene = SceneField;
    // The music from before the battle comes back without a fade.
    system.PreBattleMusic.FadeTime = 0;
    system.PlayMusic(system.PreBattleMusic);
    if (OnReturnToField) OnReturnToField(result);
  }
  throw ELcfBattleEnd();
}

// ---------------------------------------------------------------- what the actors ask

int32_t TLcfBattleScene::SkillEffect(const TLcfgUnitItem& user, const TLcfgUnitItem& target,
                                     const TLcfSkillItem& skill) {
  return Rules.SkillEffect(user, target, skill);
}

int32_t TLcfBattleScene::AttackDamage(const TLcfgUnitItem& attacker, const TLcfgUnitItem& target) {
  return Rules.AttackDamage(attacker, target, attacker.IsActor());
}

// Only resting poses are changed: a state pose while a state holds, the defend pose while a defend
// is set, otherwise standing.
void TLcfBattleScene::ChooseBattlePose(TLcfgUnitItem& unit) {
  if (!unit.IsActor()) return;
  if (unit.Pose == psStand || unit.Pose == psState || unit.Pose == psDefend)
    unit.Pose = unit.GetTopState() > 0                                           ? psState
                : unit.Action.Kind == TAct::akAttack && unit.Action.Variant == 2 ? psDefend
                                                                                 : psStand;
}

// ---------------------------------------------------------------- what the rules show

void TLcfBattleScene::PlaySystemSound(int index) {
  if (Context.System) Context.Sys().PlaySound(Context.Sys().SystemSound(index));
}

void TLcfBattleScene::FlashScreen(int red, int green, int blue, int level, int frames) {
  if (Context.Screen) Context.Screen->StartFlash(red, green, blue, level, frames, TLcfgScreen::fmOnce);
}

int TLcfBattleScene::ScreenShakeX() const {
  return Context.Screen ? Context.Screen->ShakeX : 0;
}

int TLcfBattleScene::ScreenShakeY() const {
  return Context.Screen ? Context.Screen->ShakeY : 0;
}

// The pose shown before the hit is kept unless the actor is already damaged, so a second hit does
// not make the damaged pose return to itself.
void TLcfBattleScene::ActorDamaged(TLcfgUnitItem& actor) {
  const int position = Context.ThePartyInfo().PositionOf(actor.ID);
  if (position < 0 || position >= static_cast<int>(Shows.size())) return;
  Shows[position].Counter = 0;
  if (actor.Pose != psDamaged) Shows[position].PreviousPose = actor.Pose;
  actor.Pose = psDamaged;
}

void TLcfBattleScene::ShowMissText(TLcfgUnitItem& target) {
  target.PopupValue = MissPopup;
  target.PopupTimer = TLcfgBattleRules::PopupNew;
}

// ---------------------------------------------------------------- the performance

void TLcfBattleScene::StartPose(TLcfgPlayerItem& actor, int pose) {
  // The counter restarts so the new pose's frames begin at the first.
  const int position = Context.ThePartyInfo().PositionOf(actor.ID);
  if (position >= 0) Shows[position].Counter = 0;
  actor.Pose = pose;
}

// Reads the hand's weapon (hand 1 uses the shield slot, and anything not a weapon counts as none)
// and sets up the hits, weapon graphic and projectile for it.
const TLcfCBADataItem* TLcfBattleScene::SelectHand(TLcfgPlayerItem& actor, TActorShow& show, int hand) {
  const TLcfItemItem* weapon =
      Data().Items.Find(actor.EquipmentAt(hand ? TLcfgPlayerItem::slShield : TLcfgPlayerItem::slWeapon));
  if (weapon && weapon->Type != TLcfItemItem::itWeapon) weapon = nullptr;
  const TLcfCBADataItem* setting = weapon ? weapon->BattlerAnimations.Find(actor.ID) : nullptr;
  show.Hits = Rules.HandHitCount(actor, hand);
  // A ranged weapon that shoots every foe strikes each member of the other side in turn.
  show.RangedAll = setting && setting->Ranged && weapon->WeaponAnimation76 == 3;
  // A weapon that shoots every foe multiplies its hits by the size of the other side: the party
  // when the actor is confused, the troop otherwise.
  if (show.RangedAll) show.Hits *= actor.IsConfused() ? Context.ThePartyInfo().MemberCount() : Troop.Count();
  show.WeaponGraphic = setting && setting->WeaponDisplay == 0 ? setting->WeaponIndex : -1;
  show.WeaponAnimation = setting && setting->WeaponDisplay == 1 ? setting->AnimationID : 0;
  show.ProjectileGraphic = setting && setting->Ranged ? setting->RangedIndex : -1;
  // Ranged speeds 0, 1 and 2 give flights of 40, 80 and 120 steps.
  show.Flight = setting && setting->Ranged ? 40 * (std::clamp(setting->RangedSpeed, 0, 2) + 1) : 0;
  show.Flying = false;
  return setting;
}

bool TLcfBattleScene::Launch(TLcfgPlayerItem& actor, TActorShow& show) {
  // The projectile flies to the living battler the coming hit is aimed at; with none
  // nothing flies and the hit (which finds nobody) comes at once.
  TLcfgUnitItem* target = nullptr;
  if (show.RangedAll) {
    const std::vector<TLcfgUnitItem*> side = actor.IsConfused() ? PartyUnits() : TroopUnits();
    // Strikes go around the side in order, the HitsDone-th member first modulo its size, so a
    // fourth strike on three monsters returns to the first.
    if (!side.empty()) target = side[static_cast<size_t>(show.HitsDone) % side.size()];
    if (target && !target->IsAlive()) target = nullptr;
  } else if (RechooseTarget(actor)) {
    for (TLcfgUnitItem* t : ActionTargets(actor.Action.TargetKind, actor.Action.TargetIndex))
      if (t && t->IsAlive()) {
        target = t;
        break;
      }
  }
  if (!target) return false;
  show.Flying = true;
  // The flight is measured from the step of the launch.
  show.FlightStart = show.Step;
  show.FromX = actor.ScreenX;
  show.FromY = actor.ScreenY;
  show.ToX = target->ScreenX;
  show.ToY = target->ScreenY;
  return true;
}

// Lands one hit of the actor's attack: pays the hand's SP cost, plays the weapon's animation (or
// the actor's unarmed one) and lets the rules resolve the hit.
void TLcfBattleScene::ActorHit(int position) {
  TLcfgPlayerItem* actor = Context.ThePartyInfo().Member(position);
  if (!actor) return;
  TActorShow& show = Shows[position];
  int32_t cost = actor->GetHandWeaponSpCost();
  // A halved cost rounds up: 5 becomes 3.
  if (actor->HasHalfSpCost()) cost = (cost + 1) / 2;
  actor->LoseSp(cost);
  TAct& a = actor->Action;
  const TLcfItemItem* weapon = Data().Items.Find(
      actor->EquipmentAt(show.Hand ? TLcfgPlayerItem::slShield : TLcfgPlayerItem::slWeapon));
  const int32_t animation = weapon && weapon->Type == TLcfItemItem::itWeapon
                                ? weapon->AnimationID
                                : actor->Record().UnarmedAnimation;
  // Ranged-all weapons strike the member at the current index; a fallen member gets no animation
  // or hit, but the hit still counts.
  if (show.RangedAll) {
    const std::vector<TLcfgUnitItem*> side = actor->IsConfused() ? PartyUnits() : TroopUnits();
    const size_t k = side.empty() ? 0 : static_cast<size_t>(show.HitsDone) % side.size();
    if (!side.empty())
      if (TLcfgUnitItem* t = side[k]; t && t->IsAlive()) {
        StartAnimation(actor->IsConfused(), animation, static_cast<int32_t>(k));
        Rules.Hit(*actor, *t, true);
      }
    ++show.HitsDone;
    return;
  }
  // A weapon that attacks all turns any monster target into all monsters; otherwise the target is
  // one monster.
  if (a.TargetKind == TAct::tkOneMonster || a.TargetKind == TAct::tkAllMonsters)
    a.TargetKind = actor->HasAttackAllWeapon() ? TAct::tkAllMonsters : TAct::tkOneMonster;
  if (RechooseTarget(*actor)) {
    const bool single = a.TargetKind == TAct::tkOneActor || a.TargetKind == TAct::tkOneMonster;
    StartAnimation(a.TargetKind == TAct::tkOneActor || a.TargetKind == TAct::tkAllActors, animation,
                   single ? a.TargetIndex : TLcfgBattleAnimation::AllMembers);
  }
  if (a.TargetKind == TAct::tkOneActor || a.TargetKind == TAct::tkOneMonster) {
    if (RechooseTarget(*actor))
      for (TLcfgUnitItem* t : ActionTargets(a.TargetKind, a.TargetIndex)) Rules.Hit(*actor, *t, true);
  } else {
    for (TLcfgUnitItem* t : ActionTargets(a.TargetKind, a.TargetIndex))
      if (t->IsAlive()) Rules.Hit(*actor, *t, true);
  }
  // The target is checked again after the hit, so the next hit moves on from a fallen one.
  RechooseTarget(*actor);
  ++show.HitsDone;
}

// Advances one member's performance by one frame: flash and popup timers, trail, row changes, then
// the current pose's timing and, for sequence poses, the attack or skill steps.
void TLcfBattleScene::UpdateActorShow(int position) {
  TLcfgPlayerItem* actor = Context.ThePartyInfo().Member(position);
  if (!actor || position >= static_cast<int>(Shows.size())) return;
  TActorShow& show = Shows[position];
  if (show.FlashFrames > 0) {
    // The strength shrinks by its share of the frames left: 24 with 16 frames becomes 24 - 24 /
    // 17, about 22.6.
    show.FlashStrength -= show.FlashStrength / (show.FlashFrames + 1);
    --show.FlashFrames;
  } else {
    show.FlashStrength = 0;
  }
  if (actor->ShakeDuration > 0) --actor->ShakeDuration;
  // Popups count down by 4 a frame; DrawPopup shows them while the timer is 1..127.
  if (actor->PopupTimer > 0) actor->PopupTimer = std::max(actor->PopupTimer - 4, 0);
  show.Counter += 2;
  std::move_backward(show.Trail.begin(), show.Trail.end() - 1, show.Trail.end());
  show.Trail[0] = {actor->ScreenX, actor->ScreenY};
  // In the victory display every actor not dead takes the victory pose and nothing else moves.
  if (EndState == 2) {
    if (actor->GetTopState() != TLcfgUnitItem::DeathState) actor->Pose = psVictory;
    return;
  }
  // A row change moves home and screen place together by 24 pixels: toward the monsters into row
  // 0, away from them into row 1. Facing 0 into row 0 shifts x by -24.
  if (actor->RequestedRow != actor->Row) {
    const int toward = actor->Facing ? 1 : -1;  // the side of the monsters
    const int shift = actor->RequestedRow == 0 ? 24 * toward : -24 * toward;
    actor->ScreenX += shift;
    actor->HomeX += shift;
    actor->Row = actor->RequestedRow;
  }
  // With the counter growing by 2, the item and damaged poses last until 60, or 30 frames.
  const int speed = 20;
  switch (actor->Pose) {
    case psItem:
      if (show.Counter >= 3 * speed) actor->Pose = psDone;
      return;
    case psDamaged:
      if (show.Counter >= 3 * speed) {
        const int back = show.PreviousPose;
        actor->Pose =
            back == psFirstHand || back == psSecondHand || back == psSkill || back == psBack ? back : psDone;
      }
      return;
    case psRow:
      actor->Pose = psDone;
      return;
    case psState:
    case psDefend:
      if (actor->ActingStatus == 2) actor->ActingStatus = 0;
      return;
    // The end of a turn: the acting mark clears, a finished performance asks for after-action
    // pages, and the actor rests in its state, defend or standing pose.
    case psDone:
    case psDoneIdle:
      if (actor->ActingStatus == 2) actor->ActingStatus = 0;
      if (show.Performing) {
        show.Performing = false;
        AfterAction = actor;
      }
      actor->Pose = actor->GetTopState() > 0                                             ? psState
                    : actor->Action.Kind == TAct::akAttack && actor->Action.Variant == 2 ? psDefend
                                                                                         : psStand;
      return;
    case psFlee:
      // Fleeing actors move 6 pixels a frame away from the monsters while escape is enabled.
      if (EscapeEnabled) actor->ScreenX += actor->Facing ? -6 : 6;
      return;
    default:
      break;
  }
  // The attack and skill sequence.
  show.Step += 2;
  switch (actor->Pose) {
    case psForward: {
      // The walk is interpolated over 25 steps: home 250 to 226 at step 12 gives 250 + (-24 * 12)
      // / 25 = 239.
      const int s = std::min(show.Step, StepFrames - 1);
      actor->ScreenX = actor->HomeX + (show.TargetX - actor->HomeX) * s / (StepFrames - 1);
      actor->ScreenY = actor->HomeY + (show.TargetY - actor->HomeY) * s / (StepFrames - 1);
      // Jumping lifts the actor by up to 16 pixels at the middle of the walk.
      if (show.Movement == 2) actor->ScreenY -= static_cast<int>(std::sin(M_PI * s / (StepFrames - 1)) * 16);
      // At step 26 the walk ends and the attack or skill starts from step 0.
      if (show.Step >= StepFrames) {
        show.Step = 0;
        StartPose(*actor, show.Kind == 1 ? psSkill : show.Hand ? psSecondHand : psFirstHand);
      }
      break;
    }
    case psFirstHand:
    case psSecondHand: {
      // With no flight, hits start at steps 2, 32 and 62.
      const int start = 2 + HitPeriod(show.Flight) * show.HitsDone;
      if (show.Step == start && show.HitsDone < show.Hits) {
        // Stepping back by 2 makes this frame retry, so the hit starts on the first frame after
        // the last animation ends.
        if (show.HitsDone > 0 && AnimationPlays()) {  // the next hit waits for the last one's animation
          show.Step -= 2;
          break;
        }
        show.Counter = 0;
        if (show.WeaponAnimation > 0) StartAnimation(true, show.WeaponAnimation, position);
        // Without a projectile, or with no living target to fly to, the hit lands at once.
        if (show.Flight <= 0 || !Launch(*actor, show)) ActorHit(position);
      } else if (show.Flying && show.Step == show.FlightStart + show.Flight) {
        show.Flying = false;  // the projectile lands
        ActorHit(position);
      } else if (show.Step >= HitPeriod(show.Flight) * show.Hits && !show.Flying) {
        if (actor->Pose == psFirstHand && actor->TwoWeapons &&
            actor->EquipmentAt(TLcfgPlayerItem::slShield) != 0) {
          const TLcfItemItem* second = Data().Items.Find(actor->EquipmentAt(TLcfgPlayerItem::slShield));
          if (second && second->Type == TLcfItemItem::itWeapon) {
            actor->CurrentHand = show.Hand = 1;
            SelectHand(*actor, show, 1);
            show.HitsDone = 0;
            show.Step = 0;
            StartPose(*actor, psSecondHand);
            break;
          }
        }
        actor->CurrentHand = 0;
        // Setting the step to 26 makes the walk back run from its start.
        show.Step = StepFrames;
        actor->Pose = show.Movement > 0 ? psBack : psDone;
      }
      break;
    }
    case psSkill:
      // Each use (a combo makes several): the animation, then the effect once it has run;
      // a reflected skill first plays again over the actors.
      if (show.Step == 2 + HitLength * show.HitsDone && show.HitsDone < show.Hits) {
        show.Reflected = TAct::tkNone;
        if (const TLcfSkillItem* skill = Data().Skills.Find(show.SkillId); skill && IsNormalSkill(*skill)) {
          const bool revival =
              skill->Scope >= TLcfSkillItem::scSelf && skill->HasState(TLcfgUnitItem::DeathState);
          if (revival || RechooseTarget(*actor)) {
            StartSkillAnimation(*actor, *skill);
            show.ReflectCheckPending = true;
          }
        }
      }
      // (The step runs in twos: the effect comes at the first step from half a use on.)
      if (show.Step >= 2 + HitLength * show.HitsDone + HitLength / 2 && show.HitsDone < show.Hits) {
        if (AnimationPlays()) {  // the skill takes effect once its animation has run
          show.Step -= 2;
          break;
        }
        const TLcfSkillItem* skill = Data().Skills.Find(show.SkillId);
        // The reflection is tested once, after the animation; a reflected skill plays again over
        // the user's side and the effect waits for that animation too.
        if (skill && show.ReflectCheckPending) {
          show.ReflectCheckPending = false;
          show.Reflected = ReflectSkill(*actor, *skill);
          if (show.Reflected != TAct::tkNone) {
            show.Step -= 2;
            break;
          }
        }
        ++show.HitsDone;
        if (skill) {
          // Each use costs SP unless the skill came from an item.
          if (!show.FromItem) actor->LoseSp(actor->SpCost(*skill));
          ApplySkillNow(*actor, *skill, show.Reflected);
        }
      } else if (show.Step >= HitLength * show.Hits) {
        show.Step = StepFrames;
        actor->Pose = show.Movement == 1 || show.Movement == 2 ? psSkillBack
                      : show.Movement > 0                      ? psBack
                                                               : psDone;
      }
      break;
    case psBack:
    case psSkillBack: {
      // The walk back runs over steps 26 to 52; the first frame after step 26 gives s = 2.
      const int s = std::min(show.Step, 2 * StepFrames) - StepFrames;
      actor->ScreenX = show.TargetX + (actor->HomeX - show.TargetX) * s / StepFrames;
      actor->ScreenY = show.TargetY + (actor->HomeY - show.TargetY) * s / StepFrames;
      // At the end the actor is set exactly on its home.
      if (show.Step >= 2 * StepFrames) {
        actor->ScreenX = actor->HomeX;
        actor->ScreenY = actor->HomeY;
        actor->Pose = psDone;
      }
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------- drawing

TGlintSheet* TLcfBattleScene::BattlerSheet(const char* folder, const std::string& name) {
  if (name.empty() || !Context.Assets) return nullptr;
  const std::string key = std::string(folder) + '/' + name;
  auto found = BattlerSheets.find(key);
  if (found == BattlerSheets.end()) {
    auto sheet = std::make_unique<TGlintSheet>();
    sheet->AutoSize = true;
    Context.Assets->LoadPicture(*sheet, folder, name, TStandIn::Nothing);
    sheet->Transparent = true;
    found = BattlerSheets.emplace(key, std::move(sheet)).first;
  }
  return found->second->Width > 0 ? found->second.get() : nullptr;
}

void TLcfBattleScene::DrawMonster(TLcfgMonsterItem& monster) {
  // Blinking hides the monster on 5 of every 10 counter values (5 to 9).
  if (!monster.IsVisible() || monster.Picture.Width <= 0) return;
  if (monster.BlinkCounter % 10 > 4) return;
  TGlintSheet& picture = monster.Facing ? monster.MirrorPicture : monster.Picture;
  // A dying monster fades at 7 per counter unit and an appearing one at 12; transparent monsters
  // are scaled by 160/255, so full opacity becomes 160.
  int opacity = monster.DeathFadeCounter > 0 ? 7 * monster.DeathFadeCounter
                : monster.AppearCounter > 0  ? 12 * monster.AppearCounter
                                             : 255;
  if (monster.Record()->Transparent) opacity = opacity * 160 / 255;
  picture.Opacity = std::min(opacity, 255);
  // The colour control is made the first time the picture is drawn.
  if (!picture.ColorControl1) picture.ColorControl1 = std::make_unique<TGlintColorControl>(picture);
  const int level = static_cast<int>(monster.FlashStrength);
  picture.ColorControl1->SetFlash(monster.FlashRed, monster.FlashGreen, monster.FlashBlue,
                                  std::clamp(level, 0, 31), true);
  ApplyScreenTone(picture, true);
  int y = monster.ScreenY;
  // Levitating monsters bob up to 4 pixels over a 256-unit phase.
  if (monster.Record()->Levitate)
    y -= static_cast<int>(std::trunc(std::sin(monster.Phase * 2 * M_PI / 256) * 4));
  // An appearing monster is zoomed from its centre: 1.5 at counter 10 and 1.95 at counter 1, and 1
  // once the counter reaches 0.
  const double zoom = monster.AppearCounter > 0 ? 1 + (20 - monster.AppearCounter) / 20.0 : 1;
  const int shake =
      ScreenShakeX() + ShakeOffset(monster.ShakeAmplitude, monster.ShakeSpeed, monster.ShakeDuration);
  Screen().ZoomDraw(monster.ScreenX + shake, y + ScreenShakeY(), picture, picture.GetRect(),
                    picture.Width / 2.0, picture.Height / 2.0, zoom);
}

// Draws one present member, with after-images while a moving performance runs, and its weapon
// during an attack pose.
void TLcfBattleScene::DrawActor(int position) {
  TLcfgPlayerItem* actor = Context.ThePartyInfo().Member(position);
  if (!actor || !actor->Present || position >= static_cast<int>(Shows.size())) return;
  const TActorShow& show = Shows[static_cast<size_t>(position)];
  // A performance that moves the actor may leave three fading images on its way.
  if (show.Performing && show.Movement > 0 && show.AfterImage == 1) {
    static constexpr std::array<std::pair<int, int>, 3> images{{{5, 64}, {3, 128}, {1, 192}}};
    for (const auto& [age, opacity] : images) {
      const auto& [x, y] = show.Trail[static_cast<size_t>(age)];
      // Trail points at the actor's current place are skipped, so a still actor shows no
      // after-images.
      if (x != actor->ScreenX || y != actor->ScreenY) DrawActorCell(*actor, position, x, y, opacity);
    }
  }
  DrawActorCell(*actor, position, actor->ScreenX, actor->ScreenY, 255);
  if (actor->Pose == psFirstHand || actor->Pose == psSecondHand) DrawWeapon(*actor, position);
}

// Maps the actor's pose to a cell of its battler animation, picks the frame from the pose counter
// and draws the 48 by 48 cell centred on (x, y).
void TLcfBattleScene::DrawActorCell(TLcfgPlayerItem& actor, int position, int x, int y, int opacity) {
  const TLcfAnimation2Item* animation = Data().BattlerAnimations.Find(
      actor.BattlerAnimation > 0 ? actor.BattlerAnimation : actor.Record().BattlerAnimation);
  if (!animation) return;
  const TActorShow& show = Shows[static_cast<size_t>(position)];
  int pose = 0;
  switch (actor.Pose) {
    case psFirstHand:
      // The first and second hands swap their cells when the actor faces right.
      pose = actor.Facing == 1 ? 2 : 1;
      break;
    case psSecondHand:
      pose = actor.Facing == 1 ? 1 : 2;
      break;
    case 3:
      pose = 1;
      break;
    case psSkillBack:
    case psForward:
      pose = 8;
      break;
    case psSkill: {
      const TLcfSkillItem* skill = Data().Skills.Find(show.SkillId);
      const TLcfCBADataItem* setting = skill ? skill->BattlerAnimations.Find(actor.ID) : nullptr;
      pose = setting ? setting->Pose : 0;
      break;
    }
    case psItem:
      pose = 11;
      break;
    case 7:
      pose = 4;
      break;
    case psDamaged:
      pose = 5;
      break;
    case psState: {
      const TLcfStatusItem* state = Data().States.Find(actor.GetTopState());
      pose = state ? state->BattlerPose : 0;
      break;
    }
    case psDefend:
      pose = 7;
      break;
    case psBack:
    case psFlee:
      pose = 9;
      break;
    case psVictory:
      pose = 10;
      break;
    default:
      pose = 0;
      break;
  }
  // Cells are looked up by pose plus 1.
  const TLcfBattleMyCharacterItem* cell = animation->Poses.Find(pose + 1);
  if (!cell) return;
  TGlintSheet* sheet = BattlerSheet("BattleCharSet", cell->FileName);
  if (!sheet) return;
  int frame;
  const int counter = show.Counter;
  if (actor.Pose == psFirstHand || actor.Pose == psSecondHand) {
    frame = animation->AttackFrame(counter);
  } else if (actor.Pose == psDamaged) {
    static const int map[] = {0, 1, 2, 2};
    // Each frame lasts 20 counter units (10 frames): damaged poses run 0, 1, 2, 2, defend holds on
    // 2, others swing 0, 1, 2, 1.
    frame = map[(counter / 20) % 4];
  } else if (actor.Pose == psDefend) {
    frame = std::min(counter / 20, 2);
  } else {
    static const int map[] = {0, 1, 2, 1};
    frame = map[(counter / 20) % 4];
  }
  sheet->ColorControl1->SetFlash(show.FlashRed, show.FlashGreen, show.FlashBlue,
                                 std::clamp(static_cast<int>(show.FlashStrength), 0, 31), true);
  ApplyScreenTone(*sheet, true);
  sheet->Opacity = opacity;
  const int shake = ScreenShakeX() + ShakeOffset(actor.ShakeAmplitude, actor.ShakeSpeed, actor.ShakeDuration);
  Screen().Draw(x - 24 + shake, y - 24 + ScreenShakeY(), *sheet, Bounds(frame * 48, cell->Row * 48, 48, 48));
  // Opacity goes back to full because after-images and the actor share one sheet.
  sheet->Opacity = 255;
}

void TLcfBattleScene::DrawWeapon(TLcfgPlayerItem& actor, int position) {
  const TActorShow& show = Shows[static_cast<size_t>(position)];
  if (show.WeaponGraphic < 0) return;
  const TLcfAnimation2Item* animation = Data().BattlerAnimations.Find(
      actor.BattlerAnimation > 0 ? actor.BattlerAnimation : actor.Record().BattlerAnimation);
  const TLcfCBAWeaponItem* weapon =
      animation ? animation->Weapons.ItemAt(static_cast<size_t>(show.WeaponGraphic)) : nullptr;
  if (!weapon) return;
  TGlintSheet* sheet = BattlerSheet("BattleWeapon", weapon->FileName);
  if (!sheet) return;
  // The weapon swings with the attack pose's frames, its 64 x 64 cell centred on the actor.
  const int frame = animation->AttackFrame(show.Counter);
  sheet->ColorControl1->SetFlash(show.FlashRed, show.FlashGreen, show.FlashBlue,
                                 std::clamp(static_cast<int>(show.FlashStrength), 0, 31), true);
  ApplyScreenTone(*sheet, true);
  const int shake = ScreenShakeX() + ShakeOffset(actor.ShakeAmplitude, actor.ShakeSpeed, actor.ShakeDuration);
  Screen().Draw(actor.ScreenX - 32 + shake, actor.ScreenY - 32 + ScreenShakeY(), *sheet,
                Bounds(frame * 64, weapon->Row * 64, 64, 64));
}

// Draws a projectile in flight along a straight line from the launch to the target's place at
// launch time.
void TLcfBattleScene::DrawProjectile(int position) {
  TLcfgPlayerItem* actor = Context.ThePartyInfo().Member(position);
  if (!actor || position >= static_cast<int>(Shows.size())) return;
  const TActorShow& show = Shows[static_cast<size_t>(position)];
  if (!show.Flying || show.Flight <= 0 || show.ProjectileGraphic < 0) return;
  const TLcfAnimation2Item* animation = Data().BattlerAnimations.Find(
      actor->BattlerAnimation > 0 ? actor->BattlerAnimation : actor->Record().BattlerAnimation);
  const TLcfCBAWeaponItem* graphic =
      animation ? animation->Weapons.ItemAt(static_cast<size_t>(show.ProjectileGraphic)) : nullptr;
  if (!graphic) return;
  TGlintSheet* sheet = BattlerSheet("BattleWeapon", graphic->FileName);
  if (!sheet) return;
  // A straight flight from the actor to the target, through the row's three frames.
  const int done = std::clamp(show.Step - show.FlightStart, 0, show.Flight);
  const int x = show.FromX + (show.ToX - show.FromX) * done / show.Flight;
  const int y = show.FromY + (show.ToY - show.FromY) * done / show.Flight;
  const int frame = std::min(done * 3 / show.Flight, 2);
  sheet->ColorControl1->Reset(true);
  ApplyScreenTone(*sheet, true);
  Screen().Draw(x - 32 + ScreenShakeX(), y - 32 + ScreenShakeY(), *sheet,
                Bounds(frame * 64, graphic->Row * 64, 64, 64));
}

// Draws a damage number or the miss term on a 48 by 16 sheet above the unit, rising and falling
// with the timer.
void TLcfBattleScene::DrawPopup(const TLcfgUnitItem& unit) {
  if (unit.PopupTimer < 1 || unit.PopupTimer > 127 || !Services.System) return;
  TLcfSystemGraphic& system = *Services.System;
  PopupSheet.Palette = system.SystemSheet.Palette;
  PopupSheet.UpdateColorTable();
  PopupSheet.FillRect(PopupSheet.GetRect(), 0);
  const std::string text = unit.PopupValue == MissPopup ? Term(Data(), 39) : Printf("%d", unit.PopupValue);
  system.DrawText(PopupSheet, 0, 0, text, unit.PopupValue == MissPopup ? 0 : unit.PopupColor);
  // The rise follows half a sine wave over the 1..127 timer: 8 pixels up at timer 64.
  const int rise = static_cast<int>(std::trunc(std::sin(unit.PopupTimer * 2 * M_PI / 256) * 8));
  Screen().Draw(unit.ScreenX - 18, unit.ScreenY - rise, PopupSheet, Bounds(0, 0, 48, 16));
}

// Battler sprites get the screen tone on the second colour control and keep the first for their
// flash; backdrops use the first.
void TLcfBattleScene::ApplyScreenTone(TGlintSheet& sheet, bool secondControl) {
  if (!Context.Screen) return;
  const TLcfgScreen& tone = *Context.Screen;
  TGlintColorControl& control = secondControl ? *sheet.ColorControl2 : *sheet.ColorControl1;
  control.SetTone(tone.TintR(), tone.TintG(), tone.TintB(), tone.TintS(), true);
}

void TLcfBattleScene::DrawBackground() {
  const int sx = ScreenShakeX(), sy = ScreenShakeY();
  if (!FramesShown) {
    if (Backdrop.Width <= 0) return;
    ApplyScreenTone(Backdrop, false);
    Screen().Draw(sx, sy, Backdrop, Backdrop.GetRect());
    return;
  }
  // Both frames tiled in 16-pixel pieces, one piece beyond every edge so that the shake
  // shows no gap.
  for (int f = 0; f < (SecondFrameShown ? 2 : 1); ++f) {
    TLcfgPanorama& frame = *Frames[static_cast<size_t>(f)];
    ApplyScreenTone(frame.Sheet, false);
    for (int row = -1; row <= 15; ++row)
      for (int column = -1; column <= 20; ++column)
        frame.DrawCell(Screen(), column * 16 + sx, row * 16 + sy, sx, sy);
  }
}

// Blends every pixel of the picture drawn so far toward the flash colour by level / 31.
void TLcfBattleScene::DrawScreenFlash() {
  if (!Context.Screen) return;
  const TLcfgScreen& flash = *Context.Screen;
  const int level = flash.FlashL();
  if (level <= 0) return;
  // The battle picture (not the windows) lightens toward the flash colour.
  const int red = flash.FlashR(), green = flash.FlashG() * 2, blue = flash.FlashB();
  TGlintBoard& screen = Screen();
  for (int y = 0; y < screen.Height(); ++y) {
    uint16_t* row = screen.ScanLine(y);
    for (int x = 0; x < screen.Width(); ++x) {
      const int r = Red5(row[x]), g = Green6(row[x]), b = Blue5(row[x]);
      // Red 0 with a flash red of 31 at level 16 becomes 0 + 31 * 16 / 31 = 16.
      row[x] = Rgb565(r + (red - r) * level / 31, g + (green - g) * level / 31, b + (blue - b) * level / 31);
    }
  }
}

// Draws back to front: background, battlers sorted by the y of their feet, projectiles,
// animations, popups, the screen flash, then the windows, the monster cursor and timers on top.
void TLcfBattleScene::Draw() {
  TGlintBoard& screen = Screen();
  screen.Clear();
  DrawBackground();
  struct TEntry {
    int Depth, Number;
    bool Monster;
  };
  std::vector<TEntry> order;
  for (int m = 0; m < Troop.Count(); ++m)
    if (Troop.Member(m)->IsVisible())
      order.push_back({Troop.Member(m)->ScreenY + Troop.Member(m)->PictureHeight() / 2, m, true});
  for (int i = 0; i < Context.ThePartyInfo().MemberCount(); ++i)
    if (TLcfgPlayerItem* a = Context.ThePartyInfo().Member(i)) order.push_back({a->ScreenY + 24, i, false});
  std::stable_sort(order.begin(), order.end(), [&](const TEntry& a, const TEntry& b) {
    if (a.Depth != b.Depth) return a.Depth < b.Depth;
    // Equal depths draw higher numbers first.
    return a.Number > b.Number;
  });
  for (const TEntry& e : order) {
    if (e.Monster)
      DrawMonster(*Troop.Member(e.Number));
    else
      DrawActor(e.Number);
  }
  for (int i = 0; i < Context.ThePartyInfo().MemberCount(); ++i) DrawProjectile(i);
  DrawAnimation(Troop.Animation, false);
  DrawAnimation(PartyAnimation, true);
  for (const TEntry& e : order)
    DrawPopup(e.Monster ? static_cast<const TLcfgUnitItem&>(*Troop.Member(e.Number))
                        : *Context.ThePartyInfo().Member(e.Number));
  // The flash comes before the windows, so they stay unchanged by it.
  DrawScreenFlash();
  StatusWindow->Draw();
  PartyCommandWindow->Draw();
  SkillWindow->Draw();
  ItemWindow->Draw();
  TargetWindow->Draw();
  MonsterWindow->Draw();
  // Layout 2 hides the command window of an actor on auto.
  if (!(Layout() == 2 && CommandWindowActor && CommandWindowActor->BattleAuto)) ActorCommandWindow->Draw();
  if (!ChoosingMonster) MessageLines->Draw();
  if (TLcfMessageWindow* message = TheHost().MessageWindow()) message->Draw();
  if (ChoosingMonster && Services.System && !MonsterList.empty()) {
    const int index = std::clamp(MonsterWindow->CursorIndex, 0, static_cast<int>(MonsterList.size()) - 1);
    TLcfgMonsterItem& m = *Troop.Member(MonsterList[index]);
    Services.System->DrawBattleCursorA(screen, m.ScreenX + m.PictureWidth() / 2, m.ScreenY,
                                       MonsterWindow->FrameCounter);
  }
  TLcfgPartyInfo& party = Context.ThePartyInfo();
  // Timers counting in battle are drawn at x 4 and 276, at y 140.
  for (int t = 0; t < 2 && Services.System; ++t)
    if (party.TimerRunning[t] && party.TimerVisible[t] && party.TimerInBattle[t])
      Services.System->DrawTimer(screen, t == 0 ? 4 : 276, 140, party.TimerFrames[t]);
}

// ---------------------------------------------------------------- battle animations

void TLcfBattleScene::StartAnimation(bool overParty, int32_t animationId, int32_t target) {
  TLcfgBattleAnimation& player = overParty ? PartyAnimation : Troop.Animation;
  // Animations over the party are mirrored when the system setting asks for it.
  const bool mirrored = overParty && Data().System.MirrorAnimations != 0;
  player.Start(Data(), animationId, target, mirrored);
}

void TLcfBattleScene::WaitForAnimations() {
  while (AnimationPlays()) RoundFrame();
}

// AllMembers gives the whole side and an index inside the side gives one member; any other target
// gives none.
std::vector<TLcfgUnitItem*> TLcfBattleScene::AnimationTargets(const TLcfgBattleAnimation& player,
                                                              bool overParty) const {
  std::vector<TLcfgUnitItem*> side = overParty ? PartyUnits() : TroopUnits();
  if (player.Target == TLcfgBattleAnimation::AllMembers) return side;
  if (player.Target >= 0 && player.Target < static_cast<int32_t>(side.size()))
    return {side[static_cast<size_t>(player.Target)]};
  return {};
}

// Applies one animation frame's effects: system sound, screen flash, screen shake (kind 2) or
// target shake (kind 1), and a flash on each target.
void TLcfBattleScene::StepAnimation(TLcfgBattleAnimation& player, bool overParty) {
  const TLcfgBattleAnimation::TStep step = player.Update();
  if (!step.Active) return;
  if (step.SystemSound) PlaySystemSound(step.SystemSound);
  const TAnimationFlash& screen = step.ScreenFlash;
  if (screen.Level > 0) FlashScreen(screen.Red, screen.Green, screen.Blue, screen.Level, 0);
  if (step.Shake == 2 && Context.Screen)
    Context.Screen->StartShake(AnimationShakePower, AnimationShakeSpeed, AnimationShakeFrames, 0);
  const TAnimationFlash& flash = step.TargetFlash;
  if (flash.Level <= 0 && step.Shake != 1) return;
  for (TLcfgUnitItem* unit : AnimationTargets(player, overParty)) {
    if (!unit) continue;
    if (step.Shake == 1) {
      unit->ShakeAmplitude = AnimationShakePower;
      unit->ShakeSpeed = AnimationShakeSpeed;
      unit->ShakeDuration = AnimationShakeFrames;
    }
    if (flash.Level <= 0) continue;
    if (auto* monster = dynamic_cast<TLcfgMonsterItem*>(unit)) {
      monster->StartFlash(flash.Red, flash.Green, flash.Blue, flash.Level, 0);
    } else {
      const int position = Context.ThePartyInfo().PositionOf(unit->ID);
      if (position < 0 || position >= static_cast<int>(Shows.size())) continue;
      TActorShow& show = Shows[static_cast<size_t>(position)];
      show.FlashRed = flash.Red;
      show.FlashGreen = flash.Green;
      show.FlashBlue = flash.Blue;
      show.FlashStrength = flash.Level;
      // Zero frames makes UpdateActorShow clear the flash on the next frame, so an actor's flash
      // lasts only while the animation keeps sending it.
      show.FlashFrames = 0;
    }
  }
}

void TLcfBattleScene::DrawAnimation(TLcfgBattleAnimation& player, bool overParty) {
  const TLcfAnimationItem* record = player.Record();
  // Targets below AllMembers draw nothing here.
  if (!player.Playing || player.AnimationId <= 0 || !record ||
      player.Target < TLcfgBattleAnimation::AllMembers)
    return;
  const int frame = player.Frame();
  const bool large = record->Large != 0;
  // Scope 1 draws once at the screen point (160, 80).
  if (record->Scope == 1) {  // placed on the screen, not on the battlers
    player.Graphic.DrawPattern(Screen(), 160 + ScreenShakeX(), 80 + ScreenShakeY(), frame, large);
    return;
  }
  std::vector<TLcfgUnitItem*> targets = AnimationTargets(player, overParty);
  // Over every member, nearer ones drawn last.
  std::stable_sort(targets.begin(), targets.end(), [](const TLcfgUnitItem* a, const TLcfgUnitItem* b) {
    return a && b && a->ScreenY < b->ScreenY;
  });
  for (TLcfgUnitItem* unit : targets) {
    if (!unit) continue;
    int lift = 0;
    if (overParty) {
      if (!unit->Present) continue;
      // Vertical position 0 draws above the centre and 2 below it: 24 pixels for actors, half the
      // picture's height for monsters.
      lift = record->VerticalPosition == 0 ? -24 : record->VerticalPosition == 2 ? 24 : 0;
    } else {
      auto* monster = static_cast<TLcfgMonsterItem*>(unit);
      // Hidden monsters are skipped only when the animation covers the whole side.
      if (!monster->IsVisible() && player.Target == TLcfgBattleAnimation::AllMembers) continue;
      const int half = monster->PictureHeight() / 2;
      lift = record->VerticalPosition == 0 ? -half : record->VerticalPosition == 2 ? half : 0;
    }
    player.Graphic.DrawPattern(Screen(), unit->ScreenX + ScreenShakeX(),
                               unit->ScreenY + lift + ScreenShakeY(), frame, large);
  }
}
