/*
 * Runs a shop scene over the party's gold and inventory. Start opens every window and picks the
 * first phase from ShopType: a choice of buy, sell or leave, or straight to one list. Each update
 * passes input to the windows of the current phase. A chosen good or stock item opens the quantity
 * window, whose confirmation calls Buy or Sell; these change gold and items and show the done
 * message for 30 frames before returning to the list. While an item is shown, the counts window
 * and the party figures reflect it. The figures walk or turn grey and carry a sign comparing the
 * item with what each member wears.
 */
#include "scenes/LS_Shop.h"

#include <algorithm>
#include <cstdio>

#include "database/LD_DataBase.h"
#include "resources/GR_CharSet.h"
#include "resources/GR_System.h"
#include "state/LGD_Map.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"

namespace {

constexpr int kHeld = 92, kEquipped = 93, kCurrency = 95;
constexpr int kFigureDown = 2;

std::string Formatted(const char* format, int32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

const TLcfItemItem* FindItem(const TGameContext& context, int32_t id) {
  // Gives nullptr for ids of 0 or less and when no database is loaded; every caller treats that as
  // no item.
  return context.DataBase && id > 0 ? context.DataBase->Items.Find(id) : nullptr;
}

int32_t Held(const TGameContext& context, int32_t id) {
  return context.PartyInfo ? context.PartyInfo->ItemInInventory(id) : 0;
}

}  // namespace

// ---------------------------------------------------------------- goods

void TLcfShopBuyItemWindow::SetGoods(const std::vector<int32_t>& goods) {
  Goods = goods;
  // An empty goods list still keeps one cursor line, and CurrentGood then gives 0.
  ItemCount = std::max<int32_t>(1, static_cast<int32_t>(Goods.size()));
  Refresh();
}

void TLcfShopBuyItemWindow::DrawItem(int32_t x, int32_t y, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(Goods.size())) return;
  const TLcfItemItem* item = FindItem(Context, Goods[index]);
  if (!item) return;
  const int32_t gold = Context.PartyInfo ? Context.PartyInfo->Gold : 0;
  // Colour 3 marks a good the party cannot buy now: too little gold, or already MaxItemCount held.
  // These are the same conditions that make Decision buzz in Update.
  const int32_t colour =
      gold < item->Price || Held(Context, item->ID) >= TLcfgPartyInfo::MaxItemCount ? 3 : 0;
  DrawText(x, y, item->Name, colour, false);
  DrawText(x + 132, y, Formatted("%6d", item->Price), colour, false);
}

int32_t TLcfShopBuyItemWindow::CurrentGood() const {
  return CursorIndex >= 0 && CursorIndex < static_cast<int32_t>(Goods.size()) ? Goods[CursorIndex] : 0;
}

// ---------------------------------------------------------------- inventory

void TLcfShopSellItemWindow::Rebuild() {
  ItemCount = Context.PartyInfo ? Context.PartyInfo->ItemEntries() : 0;
  // Keeps the cursor and top row inside a list that shrank after a sale. For example, with 5
  // entries and 2 columns, cursor 6 becomes 4 and top row 3 becomes 2. An empty list resets both
  // to 0.
  if (CursorIndex >= ItemCount) CursorIndex = std::max(ItemCount - 1, 0);
  if (TopRow * Columns >= std::max(ItemCount, 1)) TopRow = std::max(ItemCount - 1, 0) / Columns;
  Refresh();
}

void TLcfShopSellItemWindow::DrawItem(int32_t x, int32_t y, int32_t index) {
  if (!Context.PartyInfo || index < 0 || index >= Context.PartyInfo->ItemEntries()) return;
  const TLcfItemItem* item = FindItem(Context, Context.PartyInfo->ItemIdAt(index));
  if (!item) return;
  const int32_t colour = TLcfShopScene::Sellable(*item) ? 0 : 3;
  DrawText(x, y, item->Name, colour, false);
  DrawText(x + 120, y, Formatted("x %2d", Context.PartyInfo->ItemCountAt(index)), colour, false);
}

int32_t TLcfShopSellItemWindow::CurrentStock() const {
  if (!Context.PartyInfo || CursorIndex < 0 || CursorIndex >= Context.PartyInfo->ItemEntries()) return 0;
  return Context.PartyInfo->ItemIdAt(CursorIndex);
}

// ---------------------------------------------------------------- quantity

void TLcfShopItemNumberWindow::SetItem(int32_t item, int32_t price, int32_t maximum) {
  ItemId = item;
  Price = price;
  Quantity = 1;
  // Maximum is at least 1, so the quantity range 1..Maximum is never empty.
  Maximum = std::max(maximum, 1);
  Refresh();
}

void TLcfShopItemNumberWindow::Refresh() {
  TLcfWindow::Refresh();
  ItemCount = 1;
  ItemLeft = 158;
  ItemTop = 40;
  ItemWidth = 12;
  const TLcfItemItem* item = FindItem(Context, ItemId);
  if (!item) return;
  // Reaching this line needs an item found, and FindItem only finds one when DataBase is set.
  const std::string currency = Context.DataBase->Vocabulary.Term(kCurrency);
  // Right-aligns the currency word to end at x 176, at 6 pixels a byte, with the total in the 48
  // pixels before it.
  const int32_t currencyX = 176 - 6 * static_cast<int32_t>(currency.size());
  DrawText(8, 40, item->Name, 0, true);
  DrawText(140, 40, "x ", 0, true);
  DrawText(158, 40, Formatted("%2d", Quantity), 0, true);
  DrawText(currencyX - 48, 72, Formatted("%8d", Total()), 0, true);
  DrawText(currencyX, 72, currency, 1, true);
}

void TLcfShopItemNumberWindow::Update() {
  TLcfWindow::Update();
  if (!IsOpen() || !InputEnabled || ItemId == 0) return;
  const uint32_t repeated = Services.RepeatedButtons ? Services.RepeatedButtons() : 0;
  auto on = [repeated](int button) { return (repeated & InputButton::Bit(button)) ? 1 : 0; };
  // Right and Left step by 1, Up and Down by 10, and keys held together add up. With Quantity 5
  // and Maximum 12, Up gives 15, which is clamped to 12.
  const int32_t wanted = Quantity + on(InputButton::Right) - on(InputButton::Left) +
                         10 * on(InputButton::Up) - 10 * on(InputButton::Down);
  const int32_t next = std::max(1, std::min(wanted, Maximum));
  if (next == Quantity) return;
  Quantity = next;
  if (Services.PlayCursorSound) Services.PlayCursorSound();
  Refresh();
  DrawCell(0, true);
}

// ---------------------------------------------------------------- the scene

TLcfShopScene::TLcfShopScene(TGameContext& context, TWindowServices& services)
    : HelpWindow(services),
      ListFrame(services),
      MessageWindow(services),
      GoodsWindow(services, context),
      StockWindow(services, context),
      NumberWindow(services, context),
      PartyWindow(services),
      CountsWindow(services),
      GoldWindow(services),
      Context(context),
      Services(services) {}

TLcfShopScene::~TLcfShopScene() = default;

int32_t TLcfShopScene::ItemPrice(const TLcfItemItem& item) {
  return item.Price;
}

int32_t TLcfShopScene::BuyMaximum(int32_t gold, int32_t price, int32_t held) {
  // The quantity is limited by both gold and room left. For example, 250 gold at price 30 with
  // room for 4 more gives min(8, 4) = 4. A price below 1 leaves only the room as the limit.
  const int32_t room = std::max(0, TLcfgPartyInfo::MaxItemCount - held);
  if (price < 1) return std::min(TLcfgPartyInfo::MaxItemCount, room);
  return std::min(gold / price, room);
}

const TLcfItemItem* TLcfShopScene::Item(int32_t id) const {
  return FindItem(Context, id);
}

void TLcfShopScene::PlaySound(int which) {
  if (Context.System) Context.System->PlaySound(Context.System->SystemSound(which));
}

std::string TLcfShopScene::Phrase(int which) const {
  if (!Context.DataBase) return {};
  // The three phrase sets are chunks 41, 54 and 67 onwards.
  const int set = PhraseSet >= 0 && PhraseSet < 3 ? PhraseSet : 0;
  return Context.DataBase->Vocabulary.Term(41 + 13 * set + which);
}

std::string TLcfShopScene::Cut(const std::string& text) const {
  return text.substr(0, static_cast<size_t>(LineChars));
}

void TLcfShopScene::Reset() {
  TLcfScene::Reset();
  Started = false;
  ShownItem = -1;
  for (TLcfWindow* w :
       std::initializer_list<TLcfWindow*>{&HelpWindow, &ListFrame, &MessageWindow, &GoodsWindow, &StockWindow,
                                          &NumberWindow, &PartyWindow, &CountsWindow, &GoldWindow})
    w->Close();
}

void TLcfShopScene::Start() {
  Screen().Clear();
  TLcfgSystem& system = Context.Sys();
  const bool face = system.HasFace();
  // A face shown on the left pushes the shop text to x 80. Any face shortens the lines to 38
  // bytes, against 50 without one.
  TextX = face && !system.FaceRight ? 80 : 8;
  LineChars = face ? 38 : 50;
  HelpWindow.Setup(0, 0, 320, 32, false);
  ListFrame.Setup(0, 32, 320, 128, false);
  MessageWindow.Setup(0, 160, 320, 80, false);
  GoodsWindow.Setup(0, 32, 184, 128, false);
  GoodsWindow.SetGoods(Goods);
  StockWindow.Columns = 2;
  StockWindow.Setup(0, 32, 320, 128, false);
  StockWindow.Rebuild();
  NumberWindow.Setup(0, 32, 184, 128, false);
  NumberWindow.SetItem(0, 0, 1);
  PartyWindow.Setup(184, 32, 136, 48, false);
  CountsWindow.Setup(184, 80, 136, 48, false);
  GoldWindow.Setup(184, 128, 136, 32, false);
  GoldWindow.Refresh();
  Started = true;
  SetPhase(ShopType == stBuyOnly ? phBuyList : ShopType == stSellOnly ? phSellList : phChoose);
  // DealFlag is 1 on entry and is set to 0 by every buy or sell, so after the scene it is 0 only
  // if a deal was made.
  if (DealFlag) *DealFlag = 1;
  // Loads the party's character sheets here so that DrawFigures can find them by name on every
  // frame.
  if (Context.Map && Context.PartyInfo)
    for (int k = 0; k < Context.PartyInfo->MemberCount(); ++k)
      if (const TLcfgPlayerItem* member = Context.PartyInfo->Member(k))
        if (!member->GetCharsetName().empty()) Context.Map->CharSets.Acquire(member->GetCharsetName());
  FadeIn(20);
}

void TLcfShopScene::Leave() {
  FadeOut(20);
  Screen().Clear();
  Present();
  Reset();
  Context.Sys().CurrentScene = SceneField;
}

void TLcfShopScene::SetPhase(uint8_t phase, bool again) {
  Phase = phase;
  for (TLcfWindow* w :
       std::initializer_list<TLcfWindow*>{&MessageWindow, &GoodsWindow, &StockWindow, &NumberWindow})
    w->SetActive(false);
  MessageWindow.Refresh();
  MessageWindow.ItemCount = 0;
  // Indexed by phase, so the order must follow the phase numbers; entry 0 is never read, because
  // the choice phase returns before it.
  static constexpr int kPrompts[] = {0,
                                     TLcfVocabularyShop::BuyPrompt,
                                     TLcfVocabularyShop::BuyAmountPrompt,
                                     TLcfVocabularyShop::Bought,
                                     TLcfVocabularyShop::SellPrompt,
                                     TLcfVocabularyShop::SellAmountPrompt,
                                     TLcfVocabularyShop::Sold};
  if (phase == phChoose) {
    MessageWindow.DrawText(
        TextX, 8, Cut(Phrase(again ? TLcfVocabularyShop::GreetingAgain : TLcfVocabularyShop::Greeting)), 0,
        true);
    const int commands[] = {TLcfVocabularyShop::BuyCommand, TLcfVocabularyShop::SellCommand,
                            TLcfVocabularyShop::LeaveCommand};
    for (int i = 0; i < 3; ++i)
      MessageWindow.DrawText(TextX, 24 + 16 * i, Cut("  " + Phrase(commands[i])), 0, true);
    MessageWindow.ItemLeft = TextX + 6;
    MessageWindow.ItemTop = 24;
    // Narrows the choice cursor when a face takes part of the window.
    MessageWindow.ItemWidth = TextX == 80 || LineChars == 38 ? 220 : 292;
    MessageWindow.ItemCount = 3;
    MessageWindow.SetCursor(0);
    MessageWindow.SetInputEnabled(true);
    HelpWindow.SetText("");
    return;
  }
  MessageWindow.DrawText(TextX, 8, Cut(Phrase(kPrompts[phase])), 0, true);
  switch (phase) {
    case phBuyList:
      GoodsWindow.Refresh();
      GoodsWindow.SetInputEnabled(true);
      ShownItem = -1;
      ShowItem(GoodsWindow.CurrentGood());
      break;
    case phSellList:
      StockWindow.Rebuild();
      StockWindow.SetInputEnabled(true);
      HelpWindow.SetText("");
      ShownItem = -1;
      ShowItem(StockWindow.CurrentStock());
      break;
    case phBuyQuantity:
    case phSellQuantity:
      NumberWindow.SetInputEnabled(true);
      break;
    default:
      break;
  }
}

void TLcfShopScene::ShowItem(int32_t id) {
  // Redraws only when the item changes; callers set ShownItem to -1 to force a redraw after counts
  // change.
  if (id == ShownItem) return;
  ShownItem = id;
  const TLcfItemItem* item = Item(id);
  HelpWindow.SetText(item ? item->Description : std::string());
  CountsWindow.Refresh();
  if (Context.DataBase) {
    CountsWindow.DrawText(8, 8, Context.DataBase->Vocabulary.Term(kHeld), 1, true);
    CountsWindow.DrawText(8, 24, Context.DataBase->Vocabulary.Term(kEquipped), 1, true);
  }
  const int32_t held = item ? Held(Context, id) : 0;
  const int32_t worn = item && Context.PartyInfo ? Context.PartyInfo->ItemEquipped(id) : 0;
  CountsWindow.DrawText(116, 8, Formatted("%2d", held), 0, true);
  CountsWindow.DrawText(116, 24, Formatted("%2d", worn), 0, true);
}

void TLcfShopScene::Buy() {
  TLcfgPartyInfo& party = Context.ThePartyInfo();
  const int32_t n = NumberWindow.Quantity;
  // Gold for n pieces at the number window's unit price; Update already limited n to what the gold
  // and the room allow.
  party.LoseGold(n * NumberWindow.Price);
  party.GainItem(NumberWindow.ItemId, n);
  SetPhase(phBought);
  GoldWindow.Refresh();
  ShownItem = -1;
  ShowItem(NumberWindow.ItemId);
  GoodsWindow.Refresh();
  if (DealFlag) *DealFlag = 0;
  NumberWindow.SetItem(0, 0, 1);
  // Holds the Bought message for 30 frames before Update goes back to the list.
  PauseFrames = 30;
}

void TLcfShopScene::Sell() {
  TLcfgPartyInfo& party = Context.ThePartyInfo();
  const int32_t n = NumberWindow.Quantity;
  party.GainGold(n * NumberWindow.Price);
  party.LoseItem(ItemBeingSold, n);
  SetPhase(phSold);
  GoldWindow.Refresh();
  ShownItem = -1;
  ShowItem(ItemBeingSold);
  StockWindow.Rebuild();
  if (DealFlag) *DealFlag = 0;
  PauseFrames = 30;
}

void TLcfShopScene::Update() {
  if (!Started) Start();
  HelpWindow.Update();
  GoldWindow.Update();
  const TMultiInput& input = TheHost().Input();
  const bool decide = input.IsPressed(InputButton::Decision);
  const bool cancel = input.IsPressed(InputButton::Cancel);
  switch (Phase) {
    case phChoose:
      MessageWindow.Update();
      if (decide) {
        PlaySound(WindowSound::Decision);
        const int32_t choice = MessageWindow.CursorIndex;
        // The third line, Leave, and any other cursor value both leave the shop.
        if (choice == 0)
          SetPhase(phBuyList);
        else if (choice == 1)
          SetPhase(phSellList);
        else
          Leave();
      } else if (cancel) {
        PlaySound(WindowSound::Cancel);
        Leave();
      }
      break;
    case phBuyList: {
      GoodsWindow.Update();
      const int32_t id = GoodsWindow.CurrentGood();
      ShowItem(id);
      if (decide) {
        const TLcfItemItem* item = Item(id);
        const TLcfgPartyInfo& party = Context.ThePartyInfo();
        // Repeats the colour test of the goods list, so a greyed good only buzzes.
        if (item && party.Gold >= item->Price && party.ItemInInventory(id) < TLcfgPartyInfo::MaxItemCount) {
          PlaySound(WindowSound::Decision);
          NumberWindow.SetItem(id, item->Price,
                               BuyMaximum(party.Gold, item->Price, party.ItemInInventory(id)));
          SetPhase(phBuyQuantity);
        } else {
          PlaySound(WindowSound::Buzzer);
        }
      } else if (cancel) {
        PlaySound(WindowSound::Cancel);
        if (ShopType == stBuyOnly)
          Leave();
        else
          SetPhase(phChoose, true);
      }
      break;
    }
    case phBuyQuantity:
    case phSellQuantity:
      NumberWindow.Update();
      if (decide) {
        PlaySound(WindowSound::Decision);
        if (Phase == phBuyQuantity)
          Buy();
        else
          Sell();
      } else if (cancel) {
        PlaySound(WindowSound::Cancel);
        NumberWindow.SetItem(0, 0, 1);
        SetPhase(Phase == phBuyQuantity ? phBuyList : phSellList);
      }
      break;
    case phBought:
    case phSold:
      // Counts the pause down after a deal, then returns to the list of the same kind.
      if (--PauseFrames <= 0) SetPhase(Phase == phBought ? phBuyList : phSellList);
      break;
    case phSellList: {
      StockWindow.Update();
      const int32_t id = StockWindow.CurrentStock();
      ShowItem(id);
      if (decide) {
        // Only what sells for something: a price of 0 or less would give nothing or
        // take gold for each piece.
        const TLcfItemItem* item = Item(id);
        if (item && Sellable(*item)) {
          PlaySound(WindowSound::Decision);
          ItemBeingSold = id;
          // Sells at half price, rounded down: 25 gives 12 a piece. The quantity is limited to the
          // number held.
          NumberWindow.SetItem(id, item->Price / 2, Held(Context, id));
          SetPhase(phSellQuantity);
        } else {
          PlaySound(WindowSound::Buzzer);
        }
      } else if (cancel) {
        PlaySound(WindowSound::Cancel);
        if (ShopType == stSellOnly)
          Leave();
        else
          SetPhase(phChoose, true);
      }
      break;
    }
    default:
      break;
  }
}

bool TLcfShopScene::MemberQualifies(int position, int32_t id) const {
  const TLcfgPlayerItem* member = Context.PartyInfo ? Context.PartyInfo->Member(position) : nullptr;
  const TLcfItemItem* item = Item(id);
  if (!member || !item) return false;
  if (!member->MayUse(*item)) return false;
  // A member who holds two weapons cannot take a shield, even when MayUse allows it.
  return !(item->Type == TLcfItemItem::itShield && member->TwoWeapons);
}

int TLcfShopScene::MemberSign(int position, int32_t id) const {
  const TLcfItemItem* item = Item(id);
  // Only weapon to accessory items get a sign; other items and members who may not use them give
  // -1.
  if (!item || item->Type < TLcfItemItem::itWeapon || item->Type > TLcfItemItem::itAccessory) return -1;
  if (!MemberQualifies(position, id)) return -1;
  TLcfgPlayerItem& member = *Context.PartyInfo->Member(position);
  const int slot = item->Type - TLcfItemItem::itWeapon;
  // Sign 3 marks an item already worn, but a trial sum above or below the current stat sum
  // replaces it with 0 or 2, so 3 only stays when the sums are equal. The slot index assumes the
  // item types from weapon to accessory follow the slot order.
  int kind = member.IsEquipped(id) ? 3 : 1;
  const int32_t now = member.GetAttack() + member.GetDefence() + member.GetSpirit() + member.GetAgility();
  const int32_t tried = member.TrialStatSum(slot, id);
  if (tried > now)
    kind = 0;
  else if (tried < now)
    kind = 2;
  // For a two-weapon member a weapon is also tried in the shield slot, and it counts as better if
  // either hand raises the sum.
  if (item->Type == TLcfItemItem::itWeapon && member.TwoWeapons &&
      member.TrialStatSum(TLcfgPlayerItem::slShield, id) > now)
    kind = 0;
  return kind;
}

void TLcfShopScene::DrawFigures(int32_t id) {
  if (!Context.PartyInfo || !Context.Map || !Services.System) return;
  TLcfCharSetGraphic& sheets = Context.Map->CharSets;
  TGlintBoard& screen = Screen();
  const uint32_t frames = Context.Sys().Frames();
  for (int k = 0; k < Context.PartyInfo->MemberCount(); ++k) {
    const TLcfgPlayerItem* member = Context.PartyInfo->Member(k);
    if (!member) continue;
    // With no item every member walks; with one, only members who qualify walk, and the rest stand
    // grey on frame 1.
    const bool walks = id == 0 || MemberQualifies(k, id);
    const int sheet = member->GetCharsetName().empty() ? -1 : sheets.IndexOf(member->GetCharsetName());
    if (sheet >= 0) {
      // The sheet's flags are shared by everything drawn from it, so they are saved and put back
      // around each figure.
      const bool transparent = sheets.Transparent;
      const bool grey = sheets.Grayscale;
      sheets.Transparent = true;
      sheets.Grayscale = !walks;
      sheets.TransparencyLevel = member->CharsetTransparent() ? 3 : 0;
      // Walking cycles four frames, changing every 12 game frames; shop icons cycle every 8.
      const int frame = walks ? static_cast<int>((frames / 12) % 4) : 1;
      sheets.DrawCharacter(screen, 212 + 32 * k, 68 + 8, sheet, member->GetCharsetIndex(), kFigureDown, frame,
                           0);
      sheets.Transparent = transparent;
      sheets.Grayscale = grey;
      sheets.TransparencyLevel = 0;
    }
    const int kind = id ? MemberSign(k, id) : -1;
    if (kind >= 0)
      Services.System->DrawShopIcon(screen, 208 + 32 * k, 60, static_cast<int>((frames / 8) % 4), kind);
  }
}

void TLcfShopScene::Draw() {
  if (!Started) return;
  HelpWindow.Draw();
  MessageWindow.Draw();
  if (Phase == phChoose) {
    ListFrame.Draw();
  } else {
    if (Phase == phBuyList) GoodsWindow.Draw();
    if (Phase == phBuyQuantity || Phase == phBought || Phase == phSellQuantity || Phase == phSold)
      NumberWindow.Draw();
    if (Phase == phSellList) StockWindow.Draw();
  }
  // The sell list fills the full width, so the side windows and figures are not drawn while it is
  // shown.
  if (Phase != phSellList) {
    PartyWindow.Draw();
    CountsWindow.Draw();
    GoldWindow.Draw();
    int32_t item = 0;
    if (Phase >= phBuyList && Phase <= phBought)
      item = Phase == phBuyList ? GoodsWindow.CurrentGood() : ShownItem;
    if (Phase == phSellQuantity || Phase == phSold) item = ItemBeingSold;
    // ShownItem can be -1 after a reset, so it is raised to 0, which draws plain walking figures
    // with no signs.
    DrawFigures(std::max(item, 0));
  }
  TLcfgSystem& system = Context.Sys();
  if (system.HasFace())
    Screen().Draw(system.FaceRight ? 256 : 16, 176, system.FaceSheet, system.FaceSheet.GetRect());
}
