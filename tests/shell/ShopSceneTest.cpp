// The shop run in the headless program on the demo game: buying with the gold checks
// and the quantity, selling at half price, what cannot be sold, and the shop types.
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "database/LD_Item.h"
#include "scenes/LS_Shop.h"
#include "shell/SceneRun.h"
#include "state/LGD_PartyInfo.h"
#include "state/SaveData.h"

namespace {

TLcfShopScene& Shop(TGameMain& main) {
  return *dynamic_cast<TLcfShopScene*>(main.Scene(SceneShop));
}

// The shop is open at frame 26. Goods: Potion (20), Lamp Sword (120), Star Charm (200).
class ShopScene : public TSceneRun {
 protected:
  uint8_t Deal = 7;
  int32_t Gold = 0, Potions = 0, Keys = 0;
  std::function<void(TGameMain&)> Open(int32_t type, int32_t gold) {
    after = [this](TGameMain& main) {
      Gold = main.SaveData().PartyInfo.Gold;
      Potions = main.SaveData().PartyInfo.ItemInInventory(1);
      Keys = main.SaveData().PartyInfo.ItemInInventory(12);
    };
    return [this, type, gold](TGameMain& main) {
      TLcfShopScene& shop = Shop(main);
      shop.ShopType = type;
      shop.PhraseSet = 1;
      shop.Goods = {1, 4, 11};
      shop.DealFlag = &Deal;
      main.SaveData().PartyInfo.GainGold(gold);
      main.SaveData().PartyInfo.GainItem(12, 1);  // the cave key: price 0
    };
  }
};

}  // namespace

// Buy; Down to the sword (too dear: buzzer); Up to the potion; Up (+10, held at what
// 100 gold pays: 5) and Left (4); buy. After the pause, back to the choice, then Sell,
// the first entry (the potions), Left at 1 stays 1, Right: 2; sell at 10 each; the key
// next to it cannot be sold. Leave.
TEST_F(ShopScene, BuyingAndSellingWithTheGoldAndQuantityLimits) {
  Run(SceneShop,
      "30 tap Enter\n32 tap Down\n34 tap Enter\n36 tap Up\n38 tap Enter\n40 tap Up\n42 tap Left\n"
      "44 tap Enter\n80 tap X\n82 tap Down\n84 tap Enter\n86 tap Enter\n88 tap Left\n90 tap Right\n92 tap "
      "Enter\n"
      "130 tap Right\n132 tap Enter\n134 tap X\n136 tap X\n",
      160, Open(TLcfShopScene::stBuySell, 100), {28, 43, 60, 87, 133});
  EXPECT_EQ(Gold, 100 - 4 * 20 + 2 * 10);
  EXPECT_EQ(Potions, 2);
  EXPECT_EQ(Keys, 1) << "a thing of no price is not sold";
  EXPECT_EQ(Deal, 0);
  EXPECT_EQ(LastScene, SceneField);
  ExpectMatchesGolden(Shots[28], "shell/golden/shop_greeting.png");
  ExpectMatchesGolden(Shots[43], "shell/golden/shop_buy_quantity.png");
  ExpectMatchesGolden(Shots[87], "shell/golden/shop_sell_quantity.png");
}

TEST_F(ShopScene, CancellingTheListOfABuyOnlyShopLeavesAtOnce) {
  Run(SceneShop, "30 tap X\n", 50, Open(TLcfShopScene::stBuyOnly, 0));
  EXPECT_EQ(LastScene, SceneField);
  EXPECT_EQ(Deal, 1) << "no deal was made";
  Run(SceneShop, "30 tap Enter\n40 tap X\n", 60, Open(TLcfShopScene::stBuySell, 0));
  EXPECT_EQ(LastScene, SceneShop) << "a list of a buy-and-sell shop goes back to the choice";
}

TEST(ShopRules, HowManyMayBeBought) {
  struct {
    int32_t Gold, Price, Held, Maximum;
  } cases[] = {
      {100, 20, 0, 5}, {100, 20, 97, 2}, {0, 0, 10, 89}, {5, -3, 0, 99}, {19, 20, 0, 0}, {999999, 1, 99, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TLcfShopScene::BuyMaximum(c.Gold, c.Price, c.Held), c.Maximum)
        << c.Gold << " gold, price " << c.Price << ", " << c.Held << " held";
}

TEST(ShopRules, OnlyItemsPricedAboveNothingSell) {
  for (const auto& [price, sells] : {std::pair{7, true}, {1, true}, {0, false}, {-5, false}}) {
    TLcfItemItem item;
    item.Price = price;
    EXPECT_EQ(TLcfShopScene::Sellable(item), sells) << price;
  }
}
