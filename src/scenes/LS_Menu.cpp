/*
 * Runs the main menu as a state machine held in MenuState. Update sends each frame to the handler
 * of the current screen, and Draw paints only that screen's windows over the system background
 * colour. ChangeScreen fades out, fills the background, and calls SetupState, which closes every
 * window and builds the new screen's windows before fading in. Choices carry across screens in
 * fields: PendingCommand and ChosenMember from the command screen, ItemInUse and SkillInUse into
 * the target and teleport screens, and the saved list rows and cursors when coming back. Leaving
 * sets CurrentScene to the field, and quitting throws EGlintDrawReset.
 */
#include "scenes/LS_Menu.h"

#include <algorithm>
#include <cstdio>

#include "database/LD_DataBase.h"
#include "database/LD_MapTree.h"
#include "graphics/GlintDraw.h"
#include "resources/GR_System.h"
#include "scenes/LS_SaveFile.h"
#include "state/LGD_BattleRules.h"
#include "state/LGD_Map.h"
#include "state/LGD_Party.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "state/LGD_Teleport.h"

namespace {

// Vocabulary entries of the menu.
constexpr int kHeld = 92, kQuitCommand = 112, kLevelLong = 123, kHpLong = 124, kSpLong = 125, kNormal = 126,
              kExpLabel = 127, kLevelShort = 128, kHpShort = 129, kSpShort = 130, kSpCost = 131,
              kAttack = 132, kWeapon = 136, kQuitQuestion = 151, kQuitYes = 152, kQuitNo = 153;
// Looked up by command type in SetupCommands for types above 0 other than battle mode; entry 0 is
// never read because type 0 uses the quit term.
constexpr int kCommandTerms[] = {0, 106, 107, 108, 110, 118, 119, 120};
constexpr int kItemUsedSound = 11;

std::string Formatted(const char* format, int32_t value) {
  char text[32];
  // snprintf cuts the text to the buffer, and any int32 printed with these short formats fits in
  // 32 bytes.
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Formatted2(const char* format, int32_t a, int32_t b) {
  char text[48];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

bool NormalSkill(const TLcfSkillItem& skill) {
  // stNormal and every type above stSwitch go to the target screen; the types in between go to
  // UseSpecialSkill.
  return skill.Type == TLcfSkillItem::stNormal || skill.Type > TLcfSkillItem::stSwitch;
}

// An item that invokes its skill: a special item, or equipment set to use a skill.
bool InvokesSkill(const TLcfItemItem& item) {
  // Equipment only counts when its type lies in the weapon to accessory range and UseSkill is set.
  return item.Type == TLcfItemItem::itSpecial ||
         (item.UseSkill && item.Type >= TLcfItemItem::itWeapon && item.Type <= TLcfItemItem::itAccessory);
}

// Places a window at the width of its longest text, centred across the screen.
int32_t CentredWidth(const std::vector<std::string>& texts) {
  size_t longest = 0;
  for (const std::string& text : texts) longest = std::max(longest, text.size());
  // Six pixels per character plus 16 for the frame, so a 10-character text gives 76. Callers
  // centre the window at x 160 minus half of this.
  return 6 * static_cast<int32_t>(longest) + 16;
}

}  // namespace

TLcfMenuScene::TLcfMenuScene(TGameContext& context, TLcfSaveFileScene& saveScene, TWindowServices& services)
    : CommandWindow(services),
      GoldWindow(services),
      PartyWindow(services),
      TargetWindow(services),
      TargetNameWindow(services),
      TargetCountWindow(services),
      ItemWindow(services),
      SkillWindow(services),
      TeleportWindow(services),
      EquipHelp(services),
      EquipParameters(services),
      EquipSlots(services),
      EquipItems(services),
      StatusMain(services),
      StatusHp(services),
      StatusParameters(services),
      StatusEquipment(services),
      OrderLeft(services),
      OrderRight(services),
      OrderConfirm(services),
      QuitQuestion(services),
      QuitChoices(services),
      Context(context),
      SaveScene(saveScene),
      Services(services) {}

TLcfMenuScene::~TLcfMenuScene() = default;

// ---------------------------------------------------------------- helpers

std::string TLcfMenuScene::Term(int chunk) const {
  // Gives an empty string without a database.
  return Context.DataBase ? Context.DataBase->Vocabulary.Term(chunk) : std::string();
}

void TLcfMenuScene::PlaySound(int which) {
  if (Context.System) Context.System->PlaySound(Context.System->SystemSound(which));
}

// This helper and the three after it return 0, nullptr or false when party info or input is
// absent.
int TLcfMenuScene::MemberCount() const {
  return Context.PartyInfo ? Context.PartyInfo->MemberCount() : 0;
}

TLcfgPlayerItem* TLcfMenuScene::Member(int position) const {
  return Context.PartyInfo ? Context.PartyInfo->Member(position) : nullptr;
}

bool TLcfMenuScene::Pressed(int button) const {
  return Context.Input && Context.Input->IsPressed(button);
}

bool TLcfMenuScene::Repeated(int button) const {
  return Context.Input && Context.Input->IsRepeated(button);
}

void TLcfMenuScene::RefreshMapEvents() {
  if (Context.Map) Context.Map->Events.RefreshPages();
}

// Item, skill, equipment, status and row need at least one member; save needs SaveAllowed; order
// needs two members. Quit (type 0), battle mode and any other type are always available.
bool TLcfMenuScene::CommandAvailable(int32_t type) const {
  const int members = MemberCount();
  switch (type) {
    case TLcfSystem::mcItem:
    case TLcfSystem::mcSkill:
    case TLcfSystem::mcEquipment:
    case TLcfSystem::mcStatus:
    case TLcfSystem::mcRow:
      return members > 0;
    case TLcfSystem::mcSave:
      return Context.System && Context.System->SaveAllowed;
    case TLcfSystem::mcOrder:
      return members >= 2;
    default:
      return true;
  }
}

void TLcfMenuScene::CloseAll() {
  // Closes all 22 windows, whichever screen opened them, so each screen starts from closed
  // windows.
  for (TLcfWindow* w : std::initializer_list<TLcfWindow*>{
           &CommandWindow,     &GoldWindow,      &PartyWindow, &TargetWindow,   &TargetNameWindow,
           &TargetCountWindow, &ItemWindow,      &SkillWindow, &TeleportWindow, &EquipHelp,
           &EquipParameters,   &EquipSlots,      &EquipItems,  &StatusMain,     &StatusHp,
           &StatusParameters,  &StatusEquipment, &OrderLeft,   &OrderRight,     &OrderConfirm,
           &QuitQuestion,      &QuitChoices})
    w->Close();
}

// ChosenMember is not reset, so it keeps its value until the party window sets it again.
void TLcfMenuScene::Reset() {
  TLcfScene::Reset();
  Started = 0;
  MenuState = msCommand;
  PendingCommand = 0;
  ItemInUse = SkillInUse = 0;
  ItemTopRow = ItemCursor = SkillTopRow = SkillCursor = 0;
  CloseAll();
}

// ---------------------------------------------------------------- start, leave, screens

void TLcfMenuScene::Start() {
  Reset();
  Screen().Clear();
  MenuState = msCommand;
  SetupState(msCommand);
  CommandWindow.SetCursor(0);
  Started = 1;
  FadeIn(20);
}

// Fades out at the given step and presents a blank frame. After the Reset, the next menu visit
// starts over. The scene is then set to the field.
void TLcfMenuScene::Leave(double step) {
  FadeOut(step);
  Screen().Clear();
  Present();
  Reset();
  Context.Sys().CurrentScene = SceneField;
}

// Fills the screen with the background colour between the fade-out and the new screen's setup;
// skipped when the services have no system.
void TLcfMenuScene::ChangeScreen(int32_t state) {
  FadeOut(20);
  if (Services.System) {
    const TGlintPaletteEntry back = Services.System->BackgroundColor();
    Screen().FillRect(Rect(0, 0, ScreenWidth, ScreenHeight), back.Red, back.Green, back.Blue);
  }
  SetupState(state);
  FadeIn(20);
}

void TLcfMenuScene::SetupState(int32_t state) {
  // Read before CloseAll so returning to the command screen puts the cursor back on the same line.
  const int32_t commandCursor = CommandWindow.CursorIndex;
  CloseAll();
  MenuState = state;
  switch (state) {
    case msCommand:
      SetupCommands();
      CommandWindow.SetCursor(commandCursor);
      CommandWindow.SetInputEnabled(true);
      GoldWindow.Setup(0, 208, 88, 32, false);
      GoldWindow.Refresh();
      SetupPartyWindow();
      break;
    case msItem:
      ItemWindow.Setup(0);
      // Two columns per row, so the top row is clamped to 0 through (count - 1) / 2; for example,
      // 7 items allow rows 0 to 3, and an empty list allows only 0.
      ItemWindow.SetTopRow(std::clamp(ItemTopRow, 0, std::max(0, (ItemWindow.ItemCount - 1) / 2)));
      ItemWindow.SetCursor(ItemCursor);
      ItemWindow.SetInputEnabled(true);
      break;
    case msSkill:
      // Builds the skill list for the chosen member's ID, or for 0 when no member is chosen.
      SkillWindow.Setup(Chosen() ? Chosen()->ID : 0, 0);
      SkillWindow.SetTopRow(std::clamp(SkillTopRow, 0, std::max(0, (SkillWindow.ItemCount - 1) / 2)));
      SkillWindow.SetCursor(SkillCursor);
      SkillWindow.SetInputEnabled(true);
      break;
    case msItemTarget:
    case msSkillTarget:
      SetupTarget();
      break;
    case msTeleport:
      SetupTeleport();
      break;
    case msEquipment:
      SetupEquipment();
      break;
    case msStatus:
      SetupStatus();
      break;
    case msOrder:
      SetupOrder();
      break;
    case msQuit:
      SetupQuit();
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- command list and party

void TLcfMenuScene::SetupCommands() {
  Commands.clear();
  std::vector<TLcfListWindow::TLine> lines;
  if (Context.DataBase) {
    const TLcfSystem& system = Context.DataBase->System;
    for (int i = 0; i < system.MenuCommandsCount(); ++i) {
      const int32_t type = system.MenuCommand(i);
      // Command types outside the item to battle-mode range are left out of the list.
      if (type < TLcfSystem::mcItem || type > TLcfSystem::mcBattleMode) continue;
      Commands.push_back(type);
    }
  }
  // The quit entry, type 0, is always the last line.
  Commands.push_back(0);
  for (int32_t type : Commands) {
    int chunk = kQuitCommand;
    // The battle-mode line shows one of two terms depending on BattleWaitMode.
    if (type == TLcfSystem::mcBattleMode)
      chunk = Context.System && Context.System->BattleWaitMode ? 121 : 122;
    else if (type > 0)
      chunk = kCommandTerms[type];
    // Unavailable commands are drawn in colour 3, the rest in colour 0.
    lines.push_back({Term(chunk), CommandAvailable(type) ? 0 : 3});
  }
  const int32_t count = static_cast<int32_t>(lines.size());
  // 16 pixels per line plus 16, so 5 commands give a window 96 pixels high.
  CommandWindow.Setup(0, 0, 88, 16 * count + 16, false);
  CommandWindow.SetLines(std::move(lines));
}

// Brief is the target screen's narrower layout; the full layout adds title and experience. Each
// member is drawn EntryHeight pixels below the previous one. Nothing is drawn without an actor or
// a database.
void TLcfMenuScene::PaintMember(TLcfPaintedWindow& w, int position, bool brief) {
  TLcfgPlayerItem* actor = Member(position);
  if (!actor || !Context.DataBase) return;
  const int32_t y0 = EntryHeight * position;
  const int top = actor->GetTopState();
  // A top state of 0 or less shows the normal term in colour 0.
  const TLcfStatusItem* state = top > 0 ? Context.DataBase->States.Find(top) : nullptr;
  const std::string stateName = state ? state->Name : Term(kNormal);
  const int32_t stateColour = state ? state->Color : 0;
  w.DrawText(64, y0 + 8, actor->GetName(), 0, true);
  w.DrawText(64, y0 + 24, Term(kLevelShort), 1, true);
  w.DrawText(76, y0 + 24, Formatted("%2d", actor->Level), 0, true);
  if (brief) {
    w.DrawText(110, y0 + 24, Term(kHpShort), 1, true);
    w.DrawText(122, y0 + 24, Formatted("%4d", actor->Hp), actor->HpColor(), true);
    w.DrawText(146, y0 + 24, Formatted("/%4d", actor->GetMaxHp()), 0, true);
    w.DrawText(64, y0 + 40, stateName, stateColour, true);
    w.DrawText(110, y0 + 40, Term(kSpShort), 1, true);
    w.DrawText(128, y0 + 40, Formatted("%3d", actor->Sp), actor->SpColor(), true);
    w.DrawText(146, y0 + 40, Formatted("/%4d", actor->GetMaxSp()), 0, true);
    return;
  }
  w.DrawText(152, y0 + 8, actor->GetTitle(), 0, true);
  w.DrawText(106, y0 + 24, stateName, stateColour, true);
  w.DrawText(158, y0 + 24, Term(kHpShort), 1, true);
  w.DrawText(170, y0 + 24, Formatted("%4d", actor->Hp), actor->HpColor(), true);
  w.DrawText(194, y0 + 24, Formatted("/%4d", actor->GetMaxHp()), 0, true);
  // Shows current experience over the amount for the next level; at the maximum level both halves
  // are dashes.
  const std::string exp = actor->Level < actor->GetMaxLevel()
                              ? Formatted2("%7d/%7d", actor->Exp, actor->ExpForLevel(actor->Level + 1))
                              : "-------/-------";
  w.DrawText(64, y0 + 40, exp, 0, true);
  w.DrawText(158, y0 + 40, Term(kSpShort), 1, true);
  w.DrawText(170, y0 + 40, Formatted("%4d", actor->Sp), actor->SpColor(), true);
  w.DrawText(194, y0 + 40, Formatted("/%4d", actor->GetMaxSp()), 0, true);
}

// A window of party entries, 58 pixels each, the cursor over one entry.
static void SetupEntries(TLcfPaintedWindow& w, int32_t members) {
  w.RowHeight = TLcfMenuScene::EntryHeight;
  w.VisibleRows = 4;
  w.ItemLeft = 8;
  w.ItemTop = 4;
  // The item area leaves 24 pixels of the window width unused.
  w.ItemWidth = w.Width - 24;
  w.CursorHeight = TLcfMenuScene::EntryHeight - 8;
  w.ItemCount = members;
  w.CursorIndex = 0;
}

void TLcfMenuScene::SetupPartyWindow() {
  PartyWindow.Setup(88, 0, 232, 240, false);
  SetupEntries(PartyWindow, MemberCount());
  // Paints every member on each Refresh, reading the party anew.
  PartyWindow.Paint = [this](TLcfPaintedWindow& w) {
    for (int i = 0; i < MemberCount(); ++i) PaintMember(w, i, false);
  };
  PartyWindow.Refresh();
}

void TLcfMenuScene::UpdateCommand() {
  CommandWindow.Update();
  PartyWindow.Update();
  GoldWindow.Update();
  // Two stages: first the command list takes input, then, for member commands, the party window
  // picks a member.
  if (CommandWindow.InputEnabled) {
    if (Pressed(InputButton::Cancel)) {
      PlaySound(WindowSound::Cancel);
      Leave(20);
      return;
    }
    if (!Pressed(InputButton::Decision)) return;
    const int32_t line = CommandWindow.CursorIndex;
    // A cursor outside the command list ignores the press.
    if (line < 0 || line >= static_cast<int32_t>(Commands.size())) return;
    const int32_t type = Commands[line];
    if (!CommandAvailable(type)) {
      PlaySound(WindowSound::Buzzer);
      return;
    }
    PlaySound(WindowSound::Decision);
    switch (type) {
      case 0:
        ChangeScreen(msQuit);
        break;
      case TLcfSystem::mcItem:
        ItemTopRow = ItemCursor = 0;
        ChangeScreen(msItem);
        break;
      case TLcfSystem::mcSave:
        Leave(20);
        // Leave sets CurrentScene to the field and resets the menu, so the save scene is
        // configured and CurrentScene overwritten only after it.
        SaveScene.SaveMode = true;
        SaveScene.ReturnToMenu = true;
        Context.Sys().CurrentScene = SceneSaveFile;
        break;
      case TLcfSystem::mcOrder:
        ChangeScreen(msOrder);
        break;
      case TLcfSystem::mcBattleMode:
        // Toggles the mode and rebuilds the lines to relabel it, keeping the cursor on the same
        // line.
        Context.Sys().BattleWaitMode = !Context.Sys().BattleWaitMode;
        SetupCommands();
        CommandWindow.SetCursor(line);
        CommandWindow.SetInputEnabled(true);
        break;
      default:
        // Skill, equipment, status and row wait for a member: the command list stays active but
        // stops taking input.
        PendingCommand = type;
        CommandWindow.SetInputEnabled(false);
        CommandWindow.SetActive(true);
        PartyWindow.SetCursor(0);
        PartyWindow.SetInputEnabled(true);
        break;
    }
    return;
  }
  if (!PartyWindow.InputEnabled) return;
  if (Pressed(InputButton::Cancel)) {
    PlaySound(WindowSound::Cancel);
    PartyWindow.SetActive(false);
    CommandWindow.SetInputEnabled(true);
    return;
  }
  if (!Pressed(InputButton::Decision)) return;
  ChosenMember = PartyWindow.CursorIndex;
  TLcfgPlayerItem* actor = Chosen();
  // A member who cannot act is refused for skills only.
  if (!actor || (PendingCommand == TLcfSystem::mcSkill && !actor->CanAct())) {
    PlaySound(WindowSound::Buzzer);
    return;
  }
  PlaySound(WindowSound::Decision);
  switch (PendingCommand) {
    case TLcfSystem::mcSkill:
      SkillTopRow = SkillCursor = 0;
      ChangeScreen(msSkill);
      return;
    case TLcfSystem::mcEquipment:
      ChangeScreen(msEquipment);
      return;
    case TLcfSystem::mcStatus:
      ChangeScreen(msStatus);
      return;
    case TLcfSystem::mcRow: {
      int front = 0;
      // Counts the front-row members (Row 0). With 3 in front, a front member moves back (1) and a
      // back member moves to front (0); when the actor is the only front member, front is 1 and
      // the actor stays at 0.
      for (int i = 0; i < MemberCount(); ++i) front += Member(i)->Row == 0;
      // The last member in the front row cannot step back.
      actor->Row = front > 1 ? 1 - (actor->Row != 0 ? 1 : 0) : 0;
      PartyWindow.SetActive(false);
      PartyWindow.Refresh();
      CommandWindow.SetInputEnabled(true);
      return;
    }
    default:
      return;
  }
}

// ---------------------------------------------------------------- items and skills

// A list screen's frame: the list moves its cursor, cancel goes back to screen `back`;
// true when a line was chosen.
bool TLcfMenuScene::ListChosen(TLcfWindow& list, int32_t back) {
  // On cancel the screen has already changed when this returns false, so callers simply return;
  // true only on a decision press.
  list.Update();
  if (Pressed(InputButton::Cancel)) {
    PlaySound(WindowSound::Cancel);
    ChangeScreen(back);
    return false;
  }
  return Pressed(InputButton::Decision);
}

void TLcfMenuScene::UpdateItem() {
  if (!ListChosen(ItemWindow, msCommand)) return;
  const int32_t id = ItemWindow.CurrentItemId();
  const TLcfItemItem* item = Context.DataBase ? Context.DataBase->Items.Find(id) : nullptr;
  // An unknown item or one the party cannot use now gets the buzzer.
  if (!item || !Context.ThePartyInfo().CanUseItemNow(id)) {
    PlaySound(WindowSound::Buzzer);
    return;
  }
  PlaySound(WindowSound::Decision);
  ItemInUse = id;
  // The list position is saved before leaving, and SetupState restores it (clamped) when the list
  // is shown again.
  ItemTopRow = ItemWindow.TopRow;
  ItemCursor = ItemWindow.CursorIndex;
  if (InvokesSkill(*item)) {
    SkillInUse = item->SkillID;
    const TLcfSkillItem* skill = Context.DataBase->Skills.Find(SkillInUse);
    // An item whose skill is missing does nothing more after the decision sound, and is not
    // consumed.
    if (!skill) return;
    if (NormalSkill(*skill))
      ChangeScreen(msItemTarget);
    else
      UseSpecialSkill(*skill);
    return;
  }
  // Items that do not invoke a skill act by type; other types do nothing beyond the decision
  // sound.
  switch (item->Type) {
    case TLcfItemItem::itMedicine:
    case TLcfItemItem::itBook:
    case TLcfItemItem::itSeed:
      SkillInUse = 0;
      ChangeScreen(msItemTarget);
      break;
    case TLcfItemItem::itSwitch:
      // A switch item is used up at once, turns its switch on, refreshes map event pages and
      // closes the menu.
      Context.ThePartyInfo().UseItemOnce(id);
      Context.Sys().SetSwitch(item->SwitchID, 1);
      RefreshMapEvents();
      Leave(20);
      break;
    default:
      break;
  }
}

void TLcfMenuScene::UpdateSkill() {
  if (!ListChosen(SkillWindow, msCommand)) return;
  TLcfgPlayerItem* actor = Chosen();
  const int32_t id = SkillWindow.CurrentSkillId();
  const TLcfSkillItem* skill = Context.DataBase ? Context.DataBase->Skills.Find(id) : nullptr;
  if (!actor || !skill || !actor->CanUseSkill(id)) {
    PlaySound(WindowSound::Buzzer);
    return;
  }
  PlaySound(WindowSound::Decision);
  // ItemInUse 0 tells Pay and UseSkillOnTargets to charge SP instead of an item.
  ItemInUse = 0;
  SkillInUse = id;
  SkillTopRow = SkillWindow.TopRow;
  SkillCursor = SkillWindow.CursorIndex;
  if (NormalSkill(*skill))
    ChangeScreen(msSkillTarget);
  else
    UseSpecialSkill(*skill);
}

// Uses up one of the item when the skill came from an item; otherwise the chosen member loses the
// skill's SP cost.
void TLcfMenuScene::Pay(const TLcfSkillItem& skill) {
  if (ItemInUse) {
    Context.ThePartyInfo().UseItemOnce(ItemInUse);
  } else if (TLcfgPlayerItem* actor = Chosen()) {
    actor->LoseSp(actor->SpCost(skill));
  }
}

void TLcfMenuScene::UseSpecialSkill(const TLcfSkillItem& skill) {
  switch (skill.Type) {
    // Teleport is paid only once a destination is picked in UpdateTeleport.
    case TLcfSkillItem::stTeleport:
      ChangeScreen(msTeleport);
      break;
    case TLcfSkillItem::stEscape: {
      Pay(skill);
      // The menu closes (scene back to the field) before the party moves to the escape point.
      Leave(4);
      TLcfgTeleport& list = Context.TeleportList();
      list.TeleportTo(list.EscapePoint());
      break;
    }
    case TLcfSkillItem::stSwitch:
      Pay(skill);
      Context.Sys().SetSwitch(skill.SwitchID, 1);
      RefreshMapEvents();
      Leave(20);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- targets

std::string TLcfMenuScene::SkillCostText(const TLcfSkillItem& skill, int32_t maxSp, bool halfCost,
                                         int32_t& x) {
  // A fixed cost is drawn at x 110, halved by integer division (5 becomes 2). A percent cost is
  // max SP times the percent over 100, or 200 when halved, in 64 bits; for example, 250 SP at 10%
  // halved gives 2500 / 200 = 12. Percents above 99 move to x 104 with three digits.
  if (!skill.SpPercent) {
    x = 110;
    return Formatted("%3d", halfCost ? skill.SpCost / 2 : skill.SpCost);
  }
  const int32_t shown = static_cast<int32_t>(int64_t{maxSp} * skill.SpCostPercent / (halfCost ? 200 : 100));
  if (skill.SpCostPercent > 99) {
    x = 104;
    return Formatted("%3d", shown);
  }
  x = 110;
  return Formatted("%2d", shown);
}

void TLcfMenuScene::SetupTarget() {
  TargetNameWindow.Setup(0, 0, 136, 32, false);
  TargetCountWindow.Setup(0, 32, 136, 32, false);
  TargetWindow.Setup(136, 0, 184, 240, false);
  const int members = MemberCount();
  SetupEntries(TargetWindow, members);
  TargetWindow.Paint = [this](TLcfPaintedWindow& w) {
    for (int i = 0; i < MemberCount(); ++i) PaintMember(w, i, true);
  };
  const TLcfItemItem* item = ItemInUse ? Context.Data().Items.Find(ItemInUse) : nullptr;
  const TLcfSkillItem* skill = SkillInUse ? Context.Data().Skills.Find(SkillInUse) : nullptr;
  bool whole = false, self = false;
  if (skill) {
    // A skill's scope decides whole-party or self targeting. An item without a skill targets the
    // whole party only for entire-party medicine.
    whole = skill->Scope == TLcfSkillItem::scAllAllies;
    self = skill->Scope == TLcfSkillItem::scSelf;
  } else if (item) {
    whole = item->Type == TLcfItemItem::itMedicine && item->EntireParty;
  }
  if (whole) {
    // One cursor over the whole list.
    TargetWindow.RowHeight = EntryHeight * std::max(members, 1);
    TargetWindow.VisibleRows = 1;
    TargetWindow.CursorHeight = TargetWindow.RowHeight - 8;
    TargetWindow.ItemCount = 1;
  }
  TargetWindow.Refresh();
  // A self-target skill fixes the cursor on its user without giving the list input. For an item,
  // the user is the one ItemUser picks; a negative position becomes 0.
  if (self) {
    int32_t at = ChosenMember;
    if (item)
      if (TLcfgPlayerItem* user = ItemUser(*item)) at = Context.ThePartyInfo().PositionOf(user->ID);
    TargetWindow.SetCursor(std::max(at, 0));
    TargetWindow.SetActive(true);
  } else {
    TargetWindow.SetInputEnabled(true);
  }
  RefreshTargetInfo();
}

void TLcfMenuScene::RefreshTargetInfo() {
  const TLcfItemItem* item = ItemInUse ? Context.Data().Items.Find(ItemInUse) : nullptr;
  const TLcfSkillItem* skill = SkillInUse ? Context.Data().Skills.Find(SkillInUse) : nullptr;
  TargetNameWindow.Refresh();
  TargetNameWindow.DrawText(8, 8, item ? item->Name : skill ? skill->Name : std::string(), 0, true);
  TargetCountWindow.Refresh();
  if (item) {
    TargetCountWindow.DrawText(8, 8, Term(kHeld), 1, true);
    // Shows how many of the item the party holds.
    TargetCountWindow.DrawText(116, 8, Formatted("%2d", Context.ThePartyInfo().ItemInInventory(ItemInUse)), 0,
                               true);
  } else if (skill) {
    TLcfgPlayerItem* actor = Chosen();
    int32_t x = 110;
    const std::string cost =
        SkillCostText(*skill, actor ? actor->GetMaxSp() : 0, actor && actor->HasHalfSpCost(), x);
    TargetCountWindow.DrawText(8, 8, Term(kSpCost), 1, true);
    TargetCountWindow.DrawText(x, 8, cost, 0, true);
  }
}

// Returns whether anything changed. A member who may not use the item, or a living member given a
// knocked-out-only item, is left untouched.
bool TLcfMenuScene::ApplyMedicine(TLcfgPlayerItem& member, const TLcfItemItem& item) {
  if (!member.MayUse(item)) return false;
  if (item.KoOnly && member.Hp != 0) return false;
  const bool wasDead = member.Hp == 0;
  bool changed = false;
  // HP to restore is max HP times the percent over 100 plus the flat amount, in 64 bits and
  // clamped; for example, 300 max HP with 10% and +50 gives 80.
  const int32_t hp = ClampSum(int64_t{member.GetMaxHp()} * item.RecoverHpPercent / 100 + item.RecoverHp,
                              INT32_MIN / 2, INT32_MAX / 2);
  if (item.RecoverHpPercent > 0 || item.RecoverHp > 0) changed |= member.Heal(hp) != 0;
  if (item.RecoverSpPercent > 0 || item.RecoverSp > 0) {
    const int32_t sp = ClampSum(int64_t{member.GetMaxSp()} * item.RecoverSpPercent / 100 + item.RecoverSp,
                                INT32_MIN / 2, INT32_MAX / 2);
    changed |= member.GainSp(sp) != 0;
  }
  // State IDs run from 1 to the size of StateTurns; only states both cured by the item and held
  // are removed.
  for (size_t i = 0; i < member.StateTurns.size(); ++i) {
    const int state = static_cast<int>(i) + 1;
    if (!item.HasState(state) || !member.HasState(state)) continue;
    member.RemoveState(state);
    changed |= !member.HasState(state);
  }
  // A member at 0 HP before the item who now has HP gets hp - 1 more (never below 0).
  if (wasDead && member.Hp > 0) {
    member.Heal(std::max(0, hp - 1));
    changed = true;
  }
  return changed;
}

int32_t TLcfMenuScene::SkillEffect(const TLcfgUnitItem& user, const TLcfgUnitItem& target,
                                   const TLcfSkillItem& skill) {
  // The battle's effect value: base, attack and spirit shares, attributes, variance.
  IBattleEffects silent;
  return TLcfgBattleRules(Context, silent).SkillEffect(user, target, skill);
}

// Affects[0] heals HP and Affects[1] restores SP by the same effect value. Either counts only when
// it raised the value.
bool TLcfMenuScene::ApplySkill(TLcfgUnitItem& user, TLcfgUnitItem& target, const TLcfSkillItem& skill) {
  const bool wasDead = target.Hp == 0;
  const int32_t v = SkillEffect(user, target, skill);
  bool affected = false;
  if (skill.Affects[0] && target.Heal(v) > 0) affected = true;
  if (skill.Affects[1] && target.GainSp(v) > 0) affected = true;
  for (size_t i = 0; i < Context.Data().States.Count(); ++i) {
    const int state = Context.Data().States.ItemAt(i)->ID;
    if (!skill.HasState(state)) continue;
    // StateEffect 0 removes each listed state the target has; 1 adds each listed state it lacks.
    if (skill.StateEffect == 0 && target.HasState(state)) {
      target.RemoveState(state);
      // A target revived by the removal gets v - 1 HP when the skill heals HP, or else v percent
      // of max HP minus 1; for example, v 50 with 200 max HP gives 99.
      if (wasDead && target.IsAlive())
        target.Heal(skill.Affects[0] ? v - 1
                                     : static_cast<int32_t>(int64_t{v} * target.GetMaxHp() / 100) - 1);
      affected = true;
    } else if (skill.StateEffect == 1 && !target.HasState(state)) {
      target.AddState(state);
      affected = true;
    }
  }
  return affected;
}

// Picks the highest-level member who may use the item and can act. Ties keep the earlier position;
// nullptr when nobody qualifies.
TLcfgPlayerItem* TLcfMenuScene::ItemUser(const TLcfItemItem& item) const {
  TLcfgPlayerItem* best = nullptr;
  for (int i = 0; i < MemberCount(); ++i) {
    TLcfgPlayerItem* m = Member(i);
    if (m && m->MayUse(item) && m->CanAct() && (!best || m->Level > best->Level)) best = m;
  }
  return best;
}

// Plays only the first timing sound that is not kMusicOff; a missing animation plays nothing.
void TLcfMenuScene::PlaySkillSound(const TLcfSkillItem& skill) {
  const TLcfAnimationItem* animation = Context.Data().Animations.Find(skill.AnimationID);
  if (!animation) return;
  for (size_t i = 0; i < animation->Timings.Count(); ++i) {
    const TLcfSound& sound = animation->Timings.ItemAt(i)->Sound;
    if (sound.Name != kMusicOff) {
      Context.Sys().PlaySound(sound);
      return;
    }
  }
}

void TLcfMenuScene::UseItemOnTarget() {
  TLcfgPartyInfo& party = Context.ThePartyInfo();
  const TLcfItemItem* item = Context.Data().Items.Find(ItemInUse);
  // Also refuses when none of the item is left, for example after the last one was used on an
  // earlier target.
  if (!item || party.ItemInInventory(ItemInUse) <= 0) {
    PlaySound(WindowSound::Buzzer);
    return;
  }
  if (InvokesSkill(*item)) {
    UseSkillOnTargets();
    return;
  }
  TLcfgPlayerItem* member = Member(TargetWindow.CursorIndex);
  bool used = false;
  switch (item->Type) {
    case TLcfItemItem::itMedicine:
      if (item->EntireParty) {
        // Entire-party medicine tries every member and counts as used if any one changed.
        for (int i = 0; i < MemberCount(); ++i) used |= ApplyMedicine(*Member(i), *item);
      } else if (member) {
        used = ApplyMedicine(*member, *item);
      }
      break;
    case TLcfItemItem::itBook:
      if (member && member->MayUse(*item) && member->IsAlive() && !member->HasSkill(item->SkillID)) {
        member->LearnSkill(item->SkillID);
        used = true;
      }
      break;
    case TLcfItemItem::itSeed:
      if (member && member->MayUse(*item) && member->IsAlive()) {
        // Adds the item's six parameter bonuses, one per parameter.
        for (int stat = 0; stat < 6; ++stat) member->ChangeParameter(stat, item->SeedBonus[stat]);
        used = true;
      }
      break;
    default:
      break;
  }
  if (!used) {
    PlaySound(WindowSound::Buzzer);
    return;
  }
  // The item is used up only when it had an effect.
  PlaySound(kItemUsedSound);
  party.UseItemOnce(ItemInUse);
  TargetWindow.Refresh();
  RefreshTargetInfo();
}

void TLcfMenuScene::UseSkillOnTargets() {
  const TLcfSkillItem* skill = Context.Data().Skills.Find(SkillInUse);
  if (!skill) {
    PlaySound(WindowSound::Buzzer);
    return;
  }
  TLcfgPlayerItem* user = nullptr;
  if (ItemInUse) {
    if (const TLcfItemItem* item = Context.Data().Items.Find(ItemInUse)) user = ItemUser(*item);
  } else {
    user = Chosen();
    // A chosen member who can no longer use the skill, for example for lack of SP, is refused.
    if (user && !user->CanUseSkill(SkillInUse)) user = nullptr;
  }
  if (!user) {
    PlaySound(WindowSound::Buzzer);
    return;
  }
  std::vector<TLcfgPlayerItem*> targets;
  // Scopes other than self, one ally and all allies give no targets, so the buzzer sounds.
  switch (skill->Scope) {
    case TLcfSkillItem::scSelf:
      targets.push_back(user);
      break;
    case TLcfSkillItem::scOneAlly:
      if (TLcfgPlayerItem* m = Member(TargetWindow.CursorIndex)) targets.push_back(m);
      break;
    case TLcfSkillItem::scAllAllies:
      for (int i = 0; i < MemberCount(); ++i) targets.push_back(Member(i));
      break;
    default:
      break;
  }
  bool affected = false;
  // Every target gets the skill; |= does not stop at the first success.
  for (TLcfgPlayerItem* target : targets) affected |= ApplySkill(*user, *target, *skill);
  if (!affected) {
    PlaySound(WindowSound::Buzzer);
    return;
  }
  PlaySkillSound(*skill);
  // The cost is paid after the effect, the same way Pay charges it: one item or the user's SP.
  if (ItemInUse)
    Context.ThePartyInfo().UseItemOnce(ItemInUse);
  else
    user->LoseSp(user->SpCost(*skill));
  TargetWindow.Refresh();
  RefreshTargetInfo();
}

void TLcfMenuScene::UpdateTarget() {
  // Cancel returns to the item list or the skill list, matching the target screen.
  if (!ListChosen(TargetWindow, MenuState == msItemTarget ? msItem : msSkill)) return;
  if (MenuState == msItemTarget)
    UseItemOnTarget();
  else
    UseSkillOnTargets();
}

// ---------------------------------------------------------------- teleport list

void TLcfMenuScene::SetupTeleport() {
  TeleportWindow.Columns = 2;
  TeleportWindow.Setup(0, 160, 320, 80, false);
  TeleportPositions.clear();
  std::vector<TLcfListWindow::TLine> lines;
  if (Context.Teleports) {
    for (size_t i = 1; i < Context.Teleports->Count(); ++i) {
      const int32_t map = Context.Teleports->TeleportAt(i).MapId;
      const TLcfMapTreeItem* node = Context.MapTree ? Context.MapTree->Find(map) : nullptr;
      lines.push_back({node ? node->Name : std::string(), 0});
      TeleportPositions.push_back(static_cast<int32_t>(i));
    }
  }
  TeleportWindow.SetLines(std::move(lines));
  TeleportWindow.SetInputEnabled(true);
}

void TLcfMenuScene::UpdateTeleport() {
  // Cancel returns to the item list when an item started the teleport, else to the skill list.
  if (!ListChosen(TeleportWindow, ItemInUse ? msItem : msSkill)) return;
  const int32_t at = TeleportWindow.CursorIndex;
  const TLcfSkillItem* skill = Context.Data().Skills.Find(SkillInUse);
  if (!skill || at < 0 || at >= static_cast<int32_t>(TeleportPositions.size())) {
    PlaySound(WindowSound::Buzzer);
    return;
  }
  Context.Sys().PlaySound(skill->Sound);
  Pay(*skill);
  TLcfgTeleport& list = Context.TeleportList();
  // The destination is copied before Leave resets the menu.
  const TLcfgTeleportItem destination = list.TeleportAt(static_cast<size_t>(TeleportPositions[at]));
  Leave(4);
  list.TeleportTo(destination);
}

// ---------------------------------------------------------------- equipment

void TLcfMenuScene::PaintSlots(TLcfPaintedWindow& w, TLcfgPlayerItem& actor) {
  for (int slot = 0; slot < 5; ++slot) {
    // The second slot reuses the weapon term when the actor holds two weapons; otherwise each slot
    // has its own term.
    const int chunk = slot == 1 && actor.TwoWeapons ? kWeapon : kWeapon + slot;
    w.DrawText(8, 16 * slot + 8, Term(chunk), 1, true);
    const TLcfItemItem* item = Context.Data().Items.Find(actor.EquipmentAt(slot));
    if (item) w.DrawText(68, 16 * slot + 8, item->Name, 0, true);
  }
}

void TLcfMenuScene::PaintEquipParameters(TLcfPaintedWindow& w) {
  TLcfgPlayerItem* actor = Chosen();
  if (!actor) return;
  w.DrawText(8, 8, actor->GetName(), 0, true);
  for (int k = 0; k < 4; ++k) {
    const int32_t y = 24 + 16 * k;
    w.DrawText(8, y, Term(kAttack + k), 1, true);
    w.DrawText(56, y, Formatted("%4d", CurrentStats[k]), 0, true);
    w.DrawText(80, y, "->", 1, true);
    if (!ShowPreview) continue;
    const int32_t v = PreviewStats[k];
    // The preview value is drawn in colour 2 when higher, 3 when lower and 0 when equal.
    w.DrawText(92, y, Formatted("%4d", v), v > CurrentStats[k] ? 2 : v < CurrentStats[k] ? 3 : 0, true);
  }
}

static std::array<int32_t, 4> StatsOf(const TLcfgPlayerItem& actor) {
  return {actor.GetAttack(), actor.GetDefence(), actor.GetSpirit(), actor.GetAgility()};
}

void TLcfMenuScene::SetupEquipment() {
  TLcfgPlayerItem* actor = Chosen();
  if (!actor) return;
  EquipHelp.Setup(0, 0, 320, 32, false);
  EquipParameters.Setup(0, 32, 124, 96, false);
  EquipSlots.Setup(124, 32, 196, 96, false);
  EquipSlots.ItemCount = 5;
  EquipItems.Columns = 2;
  EquipItems.Setup(0, 128, 320, 112, false);
  // The stats before any preview, shown left of the arrow.
  CurrentStats = StatsOf(*actor);
  ShowPreview = false;
  EquipParameters.Paint = [this](TLcfPaintedWindow& w) { PaintEquipParameters(w); };
  EquipSlots.Paint = [this](TLcfPaintedWindow& w) {
    if (TLcfgPlayerItem* a = Chosen()) PaintSlots(w, *a);
  };
  EquipParameters.Refresh();
  EquipSlots.Refresh();
  EquipSlots.SetInputEnabled(true);
  // -1 differs from any cursor, so the item list is rebuilt for the current slot.
  EquipSlotShown = -1;
  BuildEquipItems();
}

void TLcfMenuScene::BuildEquipItems() {
  TLcfgPlayerItem* actor = Chosen();
  if (!actor) return;
  const int slot = EquipSlots.CursorIndex;
  EquipSlotShown = slot;
  EquipItemIds.clear();
  std::vector<TLcfListWindow::TLine> lines;
  // An actor with fixed equipment gets an empty list.
  if (!actor->FixedEquipment) {
    const int count = actor->FittingItemCount(slot);
    for (int n = 0; n + 1 < count; ++n) {
      const int32_t id = actor->FittingItem(slot, n);
      const TLcfItemItem* item = Context.Data().Items.Find(id);
      EquipItemIds.push_back(id);
      lines.push_back({item ? item->Name : std::string(), 0,
                       Formatted(": %2d", Context.ThePartyInfo().ItemInInventory(id)), 120});
    }
    // The final line, with id 0 and no text, stands for removing the slot's item.
    EquipItemIds.push_back(0);
    lines.push_back({});
  }
  EquipItems.CursorIndex = 0;
  EquipItems.TopRow = 0;
  EquipItems.SetLines(std::move(lines));
  const TLcfItemItem* inSlot = Context.Data().Items.Find(actor->EquipmentAt(slot));
  EquipHelp.SetText(inSlot ? inSlot->Description : std::string());
}

void TLcfMenuScene::Preview() {
  TLcfgPlayerItem* actor = Chosen();
  if (!actor) return;
  const int32_t at = EquipItems.CursorIndex;
  const int32_t id = at >= 0 && at < static_cast<int32_t>(EquipItemIds.size()) ? EquipItemIds[at] : 0;
  // Restores the equipment saved before the preview, then fits the candidate to read its stats.
  // The actor keeps the previewed item until UpdateEquipment restores it.
  actor->RestoreEquipment(RememberedEquipment);
  actor->SetEquipment(EquipSlots.CursorIndex, id);
  PreviewStats = StatsOf(*actor);
  ShowPreview = true;
  EquipParameters.Refresh();
  const TLcfItemItem* item = Context.Data().Items.Find(id);
  EquipHelp.SetText(item ? item->Description : std::string());
}

void TLcfMenuScene::SwitchMember(int delta) {
  const int members = MemberCount();
  if (members < 2) return;
  PlaySound(WindowSound::Cursor);
  FadeOut(20);
  // Wraps around; with 4 members, going back from position 0 gives 3.
  ChosenMember = (ChosenMember + delta + members) % members;
  SetupState(MenuState);
  FadeIn(20);
}

void TLcfMenuScene::BackOrSwitchMember() {
  if (Pressed(InputButton::Cancel)) {
    PlaySound(WindowSound::Cancel);
    ChangeScreen(msCommand);
  } else if (Repeated(InputButton::Right)) {
    SwitchMember(1);
  } else if (Repeated(InputButton::Left)) {
    SwitchMember(-1);
  }
}

void TLcfMenuScene::UpdateEquipment() {
  TLcfgPlayerItem* actor = Chosen();
  EquipHelp.Update();
  EquipParameters.Update();
  // Saved before the windows update, to tell whether the item cursor moved this frame.
  const int32_t itemCursor = EquipItems.CursorIndex;
  EquipSlots.Update();
  EquipItems.Update();
  if (!actor) return;
  if (EquipSlots.InputEnabled) {
    if (EquipSlots.CursorIndex != EquipSlotShown) BuildEquipItems();
    if (Pressed(InputButton::Decision)) {
      const TLcfItemItem* inSlot = Context.Data().Items.Find(actor->EquipmentAt(EquipSlots.CursorIndex));
      // Refused when equipment is fixed, the slot holds a cursed item, or a state locks equipment.
      if (actor->FixedEquipment || (inSlot && inSlot->Cursed) || actor->StateLocksEquipment()) {
        PlaySound(WindowSound::Buzzer);
        return;
      }
      PlaySound(WindowSound::Decision);
      // A snapshot of the equipment before previews change it.
      RememberedEquipment = actor->Equipment;
      CurrentStats = StatsOf(*actor);
      EquipSlots.SetInputEnabled(false);
      EquipSlots.SetActive(true);
      EquipItems.SetInputEnabled(true);
      Preview();
    } else {
      BackOrSwitchMember();
    }
    return;
  }
  if (!EquipItems.InputEnabled) return;
  if (EquipItems.CursorIndex != itemCursor) Preview();
  const bool decide = Pressed(InputButton::Decision);
  if (!decide && !Pressed(InputButton::Cancel)) return;
  PlaySound(decide ? WindowSound::Decision : WindowSound::Cancel);
  // Always undoes the preview first, so Equip acts on the real equipment.
  actor->RestoreEquipment(RememberedEquipment);
  if (decide) {
    const int32_t at = EquipItems.CursorIndex;
    actor->Equip(EquipSlots.CursorIndex,
                 at < static_cast<int32_t>(EquipItemIds.size()) ? EquipItemIds[at] : 0);
  }
  ShowPreview = false;
  CurrentStats = StatsOf(*actor);
  EquipItems.SetActive(false);
  EquipParameters.Refresh();
  EquipSlots.Refresh();
  EquipSlots.SetInputEnabled(true);
  BuildEquipItems();
}

// ---------------------------------------------------------------- status view

void TLcfMenuScene::SetupStatus() {
  TLcfgPlayerItem* actor = Chosen();
  if (!actor) return;
  GoldWindow.Setup(0, 208, 124, 32, false);
  GoldWindow.Refresh();
  StatusMain.Setup(0, 0, 124, 208, false);
  StatusMain.Paint = [this](TLcfPaintedWindow& w) {
    TLcfgPlayerItem* a = Chosen();
    if (!a) return;
    // The row stands at 92 unless it would run into the frame ("Front" does).
    const std::string row = a->Row ? "Back" : "Front";
    // x is the smaller of 92 and the width minus 8 minus 6 per character; in the 124-pixel window,
    // "Front" goes to 86 and "Back" to 92.
    w.DrawText(std::min(92, w.Width - 8 - 6 * static_cast<int32_t>(row.size())), 8, row, 0, true);
    w.DrawText(8, 56, "Name", 1, true);
    w.DrawText(44, 72, a->GetName(), 0, true);
    if (const TLcfJobItem* job = a->ClassRecord()) {
      w.DrawText(8, 88, "Class", 1, true);
      w.DrawText(44, 104, job->Name, 0, true);
    }
    w.DrawText(8, 120, "Degree", 1, true);
    w.DrawText(44, 136, a->GetTitle(), 0, true);
    w.DrawText(8, 152, "Status", 1, true);
    const int top = a->GetTopState();
    const TLcfStatusItem* state = top > 0 ? Context.Data().States.Find(top) : nullptr;
    w.DrawText(44, 168, state ? state->Name : Term(kNormal), state ? state->Color : 0, true);
    w.DrawText(8, 184, Term(kLevelLong), 1, true);
    w.DrawText(74, 184, Formatted("%2d", a->Level), 0, true);
  };
  StatusHp.Setup(124, 0, 196, 64, false);
  StatusHp.Paint = [this](TLcfPaintedWindow& w) {
    TLcfgPlayerItem* a = Chosen();
    if (!a) return;
    w.DrawText(8, 8, Term(kHpLong), 1, true);
    w.DrawText(8, 24, Term(kSpLong), 1, true);
    w.DrawText(8, 40, Term(kExpLabel), 1, true);
    w.DrawText(74, 8, Formatted("%4d", a->Hp), a->HpColor(), true);
    w.DrawText(74, 24, Formatted("%4d", a->Sp), a->SpColor(), true);
    w.DrawText(98, 8, Formatted("/%7d", a->GetMaxHp()), 0, true);
    w.DrawText(98, 24, Formatted("/%7d", a->GetMaxSp()), 0, true);
    w.DrawText(56, 40,
               a->Level < a->GetMaxLevel() ? Formatted2("%7d/%7d", a->Exp, a->ExpForLevel(a->Level + 1))
                                           : "-------/-------",
               0, true);
  };
  StatusParameters.Setup(124, 64, 196, 80, false);
  StatusParameters.Paint = [this](TLcfPaintedWindow& w) {
    TLcfgPlayerItem* a = Chosen();
    if (!a) return;
    const std::array<int32_t, 4> stats = StatsOf(*a);
    for (int k = 0; k < 4; ++k) {
      w.DrawText(8, 8 + 16 * k, Term(kAttack + k), 1, true);
      w.DrawText(74, 8 + 16 * k, Formatted("%4d", stats[k]), 0, true);
    }
  };
  StatusEquipment.Setup(124, 144, 196, 96, false);
  StatusEquipment.Paint = [this](TLcfPaintedWindow& w) {
    if (TLcfgPlayerItem* a = Chosen()) PaintSlots(w, *a);
  };
  for (TLcfPaintedWindow* w : {&StatusMain, &StatusHp, &StatusParameters, &StatusEquipment}) w->Refresh();
}

void TLcfMenuScene::UpdateStatus() {
  StatusMain.Update();
  GoldWindow.Update();
  BackOrSwitchMember();
}

// ---------------------------------------------------------------- order

void TLcfMenuScene::SetupOrder() {
  // The left list holds member IDs in current order. Picking one moves it, with its position, to
  // OrderNew and leaves 0 in its place.
  OrderLeftIds.clear();
  for (int i = 0; i < MemberCount(); ++i) OrderLeftIds.push_back(Member(i)->ID);
  OrderNew.clear();
  OrderLeft.Setup(68, 48, 88, 80, false);
  OrderRight.Setup(164, 48, 88, 80, false);
  RefreshOrder();
  OrderLeft.SetCursor(0);
  OrderLeft.SetInputEnabled(true);
}

void TLcfMenuScene::RefreshOrder() {
  auto name = [this](int32_t id) {
    const TLcfgPlayerItem* actor = Context.Players ? Context.Players->Find(id) : nullptr;
    return actor ? actor->GetName() : std::string();
  };
  std::vector<TLcfListWindow::TLine> left, right;
  for (int32_t id : OrderLeftIds) left.push_back({id ? name(id) : std::string(), 0});
  for (const auto& [id, position] : OrderNew) right.push_back({name(id), 0});
  OrderLeft.SetLines(std::move(left));
  OrderRight.SetLines(std::move(right), 1);
}

void TLcfMenuScene::UpdateOrder() {
  OrderLeft.Update();
  OrderConfirm.Update();
  // With the confirm window open, only it takes input. Ok applies the order; Cancel or No rebuilds
  // the order screen from scratch.
  if (OrderConfirm.HasSheet()) {
    const bool decide = Pressed(InputButton::Decision);
    if (decide && OrderConfirm.CursorIndex == 0) {
      PlaySound(WindowSound::Decision);
      TLcfgPartyInfo& party = Context.ThePartyInfo();
      // Removing every picked member and adding them back in pick order makes the pick order the
      // new party order.
      for (const auto& [id, position] : OrderNew) party.RemoveMember(id);
      for (const auto& [id, position] : OrderNew) party.AddMember(id);
      if (Context.Party) Context.Party->RefreshSprite();
      ChangeScreen(msCommand);
    } else if (decide || Pressed(InputButton::Cancel)) {
      PlaySound(WindowSound::Cancel);
      OrderConfirm.Close();
      SetupOrder();
    }
    return;
  }
  if (Pressed(InputButton::Cancel)) {
    // With nothing picked, cancel leaves for the command screen without a cancel sound.
    if (OrderNew.empty()) {
      ChangeScreen(msCommand);
      return;
    }
    PlaySound(WindowSound::Cancel);
    // Undoes the last pick by putting its ID back at its old position.
    const auto [id, position] = OrderNew.back();
    OrderNew.pop_back();
    OrderLeftIds[position] = id;
    RefreshOrder();
    OrderLeft.SetInputEnabled(true);
    return;
  }
  if (!Pressed(InputButton::Decision)) return;
  const int32_t at = OrderLeft.CursorIndex;
  // An empty slot or a cursor outside the list gets the buzzer.
  if (at < 0 || at >= static_cast<int32_t>(OrderLeftIds.size()) || OrderLeftIds[at] == 0) {
    PlaySound(WindowSound::Buzzer);
    return;
  }
  PlaySound(WindowSound::Decision);
  OrderNew.emplace_back(OrderLeftIds[at], at);
  OrderLeftIds[at] = 0;
  RefreshOrder();
  OrderLeft.SetInputEnabled(true);
  // Once every member is picked, the left list stops and the Ok/Cancel window opens.
  if (OrderNew.size() == OrderLeftIds.size()) {
    OrderLeft.SetActive(false);
    OrderConfirm.Setup(120, 144, 80, 48, false);
    OrderConfirm.SetLines({{"Ok", 0}, {"Cancel", 0}});
    OrderConfirm.SetInputEnabled(true);
  }
}

// ---------------------------------------------------------------- quit

void TLcfMenuScene::SetupQuit() {
  const std::string question = Term(kQuitQuestion);
  const int32_t questionWidth = CentredWidth({question});
  // Centred at x 160 minus half the width; a 20-character question gives width 136 at x 92.
  QuitQuestion.Setup(160 - questionWidth / 2, 72, questionWidth, 32, false);
  // The lambda keeps its own copy of the question text for later repaints.
  QuitQuestion.Paint = [question](TLcfPaintedWindow& w) { w.DrawText(8, 8, question, 0, true); };
  QuitQuestion.Refresh();
  const std::string yes = Term(kQuitYes), no = Term(kQuitNo);
  const int32_t choiceWidth = CentredWidth({yes, no});
  QuitChoices.Setup(160 - choiceWidth / 2, 120, choiceWidth, 48, false);
  QuitChoices.SetLines({{yes, 0}, {no, 0}});
  QuitChoices.SetInputEnabled(true);
}

void TLcfMenuScene::UpdateQuit() {
  QuitQuestion.Update();
  QuitChoices.Update();
  const bool decide = Pressed(InputButton::Decision);
  // Choosing the first line quits: the music fades, the screen is cleared, the menu resets and
  // EGlintDrawReset is thrown.
  if (decide && QuitChoices.CursorIndex == 0) {
    PlaySound(WindowSound::Decision);
    Context.Sys().FadeOutMusic(400);
    FadeOut(4);
    Screen().Clear();
    Present();
    Reset();
    throw EGlintDrawReset();
  }
  if (decide || Pressed(InputButton::Cancel)) {
    PlaySound(decide ? WindowSound::Decision : WindowSound::Cancel);
    ChangeScreen(msCommand);
  }
}

// ---------------------------------------------------------------- frame

void TLcfMenuScene::Update() {
  // The first frame after Reset starts the menu on the command screen.
  if (!Started) Start();
  switch (MenuState) {
    case msCommand:
      UpdateCommand();
      break;
    case msItem:
      UpdateItem();
      break;
    case msItemTarget:
    case msSkillTarget:
      UpdateTarget();
      break;
    case msSkill:
      UpdateSkill();
      break;
    case msTeleport:
      UpdateTeleport();
      break;
    case msEquipment:
      UpdateEquipment();
      break;
    case msQuit:
      UpdateQuit();
      break;
    case msStatus:
      UpdateStatus();
      break;
    case msOrder:
      UpdateOrder();
      break;
    default:
      break;
  }
}

void TLcfMenuScene::Draw() {
  // Draws nothing before Start or when the services have no system.
  if (!Started || !Services.System) return;
  TGlintBoard& screen = Screen();
  const TGlintPaletteEntry back = Services.System->BackgroundColor();
  screen.FillRect(Rect(0, 0, ScreenWidth, ScreenHeight), back.Red, back.Green, back.Blue);
  TLcfgPartyInfo* party = Context.PartyInfo;
  auto faces = [&](const TLcfWindow& w, bool byRow) {
    if (!party || !w.HasSheet()) return;
    for (int i = 0; i < MemberCount(); ++i) {
      // In the party window, faces sit 12 pixels in for back-row members and 4 for the front row;
      // in the target window they always sit 8 pixels in.
      const int dx = byRow ? (Member(i)->Row ? 12 : 4) : 8;
      party->DrawMemberFace(screen, i, w.X + dx, w.Y + EntryHeight * i + 8);
    }
  };
  switch (MenuState) {
    case msCommand:
      CommandWindow.Draw();
      GoldWindow.Draw();
      PartyWindow.Draw();
      faces(PartyWindow, true);
      break;
    case msItem:
      ItemWindow.Draw();
      break;
    case msItemTarget:
    case msSkillTarget:
      TargetWindow.Draw();
      TargetNameWindow.Draw();
      TargetCountWindow.Draw();
      faces(TargetWindow, false);
      break;
    case msSkill:
      SkillWindow.Draw();
      break;
    case msTeleport:
      TeleportWindow.Draw();
      break;
    case msEquipment:
      EquipHelp.Draw();
      EquipParameters.Draw();
      EquipSlots.Draw();
      EquipItems.Draw();
      break;
    case msQuit:
      QuitQuestion.Draw();
      QuitChoices.Draw();
      break;
    case msStatus:
      StatusMain.Draw();
      StatusHp.Draw();
      StatusParameters.Draw();
      StatusEquipment.Draw();
      GoldWindow.Draw();
      // The status screen draws only the chosen member's face, at a fixed corner.
      if (party && StatusMain.HasSheet()) party->DrawMemberFace(screen, ChosenMember, 8, 8);
      break;
    case msOrder:
      OrderLeft.Draw();
      OrderRight.Draw();
      OrderConfirm.Draw();
      break;
    default:
      break;
  }
}
