#pragma once
// The main menu: the commands the database lists (items, skills, equipment, save,
// status, row, order, the battle wait mode) and the quit line, the party with its
// figures and faces, and the screens behind the commands. Items and skills used here
// act on the actors and the party's inventory; teleports, escapes and switch items
// leave for the field.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "scenes/GameScenes.h"
#include "scenes/GameWindows.h"
#include "state/GameContext.h"

class TLcfSaveFileScene;
class TLcfItemItem;
class TLcfSkillItem;
class TLcfgPlayerItem;
class TLcfgUnitItem;

class TLcfMenuScene : public TLcfScene {
 public:
  enum TMenuState {
    msCommand = 0,
    msItem = 1,
    msItemTarget = 2,
    msSkill = 3,
    msSkillTarget = 4,
    msTeleport = 5,
    msEquipment = 6,
    msQuit = 7,
    msStatus = 8,
    msOrder = 9
  };
  static constexpr int EntryHeight = 58;  // one member in the party and target windows

  TLcfMenuScene(TGameContext& context, TLcfSaveFileScene& saveScene, TWindowServices& services);
  ~TLcfMenuScene() override;

  uint8_t Started = 0;
  int32_t MenuState = msCommand;

  // The command window's lines: menu command types, 0 for the quit line.
  std::vector<int32_t> Commands;
  int32_t PendingCommand = 0;  // the command waiting for the party window's choice
  int32_t ChosenMember = 0;    // party position chosen for skills, equipment, status
  int32_t ItemInUse = 0;
  int32_t SkillInUse = 0;
  int32_t ItemTopRow = 0, ItemCursor = 0, SkillTopRow = 0, SkillCursor = 0;

  TLcfListWindow CommandWindow;
  TLcfGoldWindow GoldWindow;
  TLcfPaintedWindow PartyWindow;
  TLcfPaintedWindow TargetWindow, TargetNameWindow, TargetCountWindow;
  TLcfItemWindow ItemWindow;
  TLcfSkillWindow SkillWindow;
  TLcfListWindow TeleportWindow;
  std::vector<int32_t> TeleportPositions;  // list position of each teleport entry
  // Equipment screen.
  TLcfHelpWindow EquipHelp;
  TLcfPaintedWindow EquipParameters, EquipSlots;
  TLcfListWindow EquipItems;
  std::vector<int32_t> EquipItemIds;  // the item of each entry, 0 the blank one
  std::array<uint16_t, 5> RememberedEquipment{};
  std::array<int32_t, 4> CurrentStats{}, PreviewStats{};
  bool ShowPreview = false;
  int32_t EquipSlotShown = -1;
  // Status view.
  TLcfPaintedWindow StatusMain, StatusHp, StatusParameters, StatusEquipment;
  // Order screen.
  TLcfListWindow OrderLeft, OrderRight, OrderConfirm;
  std::vector<int32_t> OrderLeftIds;                  // by old position, 0 once moved
  std::vector<std::pair<int32_t, int32_t>> OrderNew;  // actor and its old position
  // Quit confirmation.
  TLcfPaintedWindow QuitQuestion;
  TLcfListWindow QuitChoices;

  void Reset() override;
  void Update() override;
  void Draw() override;

  // Whether a command type can be chosen now (0 is the quit line).
  bool CommandAvailable(int32_t type) const;
  // The text and place of a skill's cost in the target screen. A percentage's "%" at
  // the end of its format prints nothing, so the number stands alone.
  static std::string SkillCostText(const TLcfSkillItem& skill, int32_t maxSp, bool halfCost, int32_t& x);
  // A medicine on one member; true when it changed something.
  static bool ApplyMedicine(TLcfgPlayerItem& member, const TLcfItemItem& item);
  // A skill used on the field on one target; true when it affected the target.
  bool ApplySkill(TLcfgUnitItem& user, TLcfgUnitItem& target, const TLcfSkillItem& skill);
  // The effect value of a skill of `user` on `target`, with its variance.
  int32_t SkillEffect(const TLcfgUnitItem& user, const TLcfgUnitItem& target, const TLcfSkillItem& skill);
  // The member who uses a skill item: the highest level among those who may use the
  // item and can act (the first of equal levels); nullptr when nobody can.
  TLcfgPlayerItem* ItemUser(const TLcfItemItem& item) const;

 private:
  TGameContext& Context;
  TLcfSaveFileScene& SaveScene;
  TWindowServices& Services;

  void Start();
  void Leave(double step);
  void ChangeScreen(int32_t state);
  bool ListChosen(TLcfWindow& list, int32_t back);
  void SetupState(int32_t state);
  void CloseAll();
  void PlaySound(int which);
  std::string Term(int chunk) const;
  int MemberCount() const;
  TLcfgPlayerItem* Member(int position) const;
  TLcfgPlayerItem* Chosen() const { return Member(ChosenMember); }
  bool Pressed(int button) const;
  bool Repeated(int button) const;
  void RefreshMapEvents();

  void SetupCommands();
  void SetupPartyWindow();
  void PaintMember(TLcfPaintedWindow& window, int position, bool brief);
  void UpdateCommand();
  void UpdateItem();
  void UpdateTarget();
  void UpdateSkill();
  void UpdateTeleport();
  void UpdateEquipment();
  void UpdateStatus();
  void UpdateOrder();
  void UpdateQuit();

  void SetupTarget();
  void RefreshTargetInfo();
  void UseItemOnTarget();
  void UseSkillOnTargets();
  void UseSpecialSkill(const TLcfSkillItem& skill);
  void Pay(const TLcfSkillItem& skill);
  void PlaySkillSound(const TLcfSkillItem& skill);

  void SetupEquipment();
  void BuildEquipItems();
  void PaintEquipParameters(TLcfPaintedWindow& window);
  void PaintSlots(TLcfPaintedWindow& window, TLcfgPlayerItem& actor);
  void Preview();
  void SwitchMember(int delta);
  // Cancel goes back to the commands; Right and Left show the next and previous member.
  void BackOrSwitchMember();

  void SetupStatus();
  void SetupOrder();
  void RefreshOrder();
  void SetupQuit();
  void SetupTeleport();
};
