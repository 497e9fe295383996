#pragma once
// The shop: the greeting with buy, sell and leave, the goods with their prices, the
// party's inventory to sell from, the quantity with its total, what the party holds
// and wears of the item, and the members who could use it, walking, with a sign of
// whether it would make them stronger.

#include <cstdint>
#include <string>
#include <vector>

#include "scenes/GameScenes.h"
#include "scenes/GameWindows.h"
#include "state/GameContext.h"

class TLcfItemItem;

// The goods on sale; greyed out when the party cannot pay or holds 99.
class TLcfShopBuyItemWindow : public TLcfWindow {
 public:
  TLcfShopBuyItemWindow(TWindowServices& services, TGameContext& context)
      : TLcfWindow(services), Context(context) {}
  std::vector<int32_t> Goods;
  void SetGoods(const std::vector<int32_t>& goods);
  void DrawItem(int32_t x, int32_t y, int32_t index) override;
  // The item under the cursor, 0 if none.
  int32_t CurrentGood() const;

 private:
  TGameContext& Context;
};

// The party's inventory in two columns; greyed out what cannot be sold.
class TLcfShopSellItemWindow : public TLcfWindow {
 public:
  TLcfShopSellItemWindow(TWindowServices& services, TGameContext& context)
      : TLcfWindow(services), Context(context) {}
  // Takes the inventory as it is now, the cursor pulled back onto the last entry.
  void Rebuild();
  void DrawItem(int32_t x, int32_t y, int32_t index) override;
  // The item under the cursor, 0 with an empty inventory.
  int32_t CurrentStock() const;

 private:
  TGameContext& Context;
};

// The quantity of one item and the total price, changed by the direction keys.
class TLcfShopItemNumberWindow : public TLcfWindow {
 public:
  TLcfShopItemNumberWindow(TWindowServices& services, TGameContext& context)
      : TLcfWindow(services), Context(context) {}
  int32_t ItemId = 0;
  int32_t Price = 0;  // per piece as paid or received
  int32_t Quantity = 1;
  int32_t Maximum = 1;
  // Shows an item at quantity 1 (0: the window is emptied).
  void SetItem(int32_t item, int32_t price, int32_t maximum);
  int32_t Total() const { return Quantity * Price; }
  void Refresh() override;
  void Update() override;

 private:
  TGameContext& Context;
};

class TLcfShopScene : public TLcfScene {
 public:
  enum { stBuySell = 0, stBuyOnly = 1, stSellOnly = 2 };
  enum { phChoose = 0, phBuyList, phBuyQuantity, phBought, phSellList, phSellQuantity, phSold };

  TLcfShopScene(TGameContext& context, TWindowServices& services);
  ~TLcfShopScene() override;

  // Set by the shop command before it switches to this scene.
  int32_t ShopType = stBuySell;
  int32_t PhraseSet = 0;
  std::vector<int32_t> Goods;
  uint8_t* DealFlag = nullptr;  // 1 at the start, 0 after each purchase or sale

  bool Started = false;
  uint8_t Phase = phChoose;
  int32_t PauseFrames = 0;
  int32_t ItemBeingSold = 0;
  int32_t TextX = 8;
  int32_t LineChars = 50;

  TLcfHelpWindow HelpWindow;
  TLcfWindow ListFrame;
  TLcfWindow MessageWindow;
  TLcfShopBuyItemWindow GoodsWindow;
  TLcfShopSellItemWindow StockWindow;
  TLcfShopItemNumberWindow NumberWindow;
  TLcfWindow PartyWindow;
  TLcfWindow CountsWindow;
  TLcfGoldWindow GoldWindow;

  void Reset() override;
  void Update() override;
  void Draw() override;

  // The most of an item the party may buy at once: what the gold pays for, up to 99 held.
  static int32_t BuyMaximum(int32_t gold, int32_t price, int32_t held);
  // Whether the party can sell the item at all (its price is above 0).
  static bool Sellable(const TLcfItemItem& item) { return ItemPrice(item) > 0; }
  static int32_t ItemPrice(const TLcfItemItem& item);
  // The sign over a member for an item: -1 none (cannot use it), 0 stronger, 1 no
  // change, 2 weaker, 3 already worn; for equipment only (else -1 for members who
  // cannot use it and 1 for those who can, who walk).
  int MemberSign(int position, int32_t item) const;
  bool MemberQualifies(int position, int32_t item) const;

 private:
  TGameContext& Context;
  TWindowServices& Services;

  void Start();
  void Leave();
  void SetPhase(uint8_t phase, bool again = false);
  void ShowItem(int32_t item);
  void Buy();
  void Sell();
  void PlaySound(int which);
  std::string Phrase(int which) const;
  std::string Cut(const std::string& text) const;
  void DrawFigures(int32_t item);
  const TLcfItemItem* Item(int32_t id) const;
  int32_t ShownItem = -1;
};
