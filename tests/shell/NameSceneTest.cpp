// Name input run in the headless program on the demo game, and the cursor's rules on
// the character grid.
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "scenes/LS_Name.h"
#include "shell/SceneRun.h"
#include "state/LGD_Player.h"
#include "state/SaveData.h"

namespace {

TLcfNameScene& NameScene(TGameMain& main) {
  return *dynamic_cast<TLcfNameScene*>(main.Scene(SceneName));
}

// The scene is open at frame 26.
class NameInput : public TSceneRun {
 protected:
  std::string Name, Typed;
  int32_t Column = -1, Row = -1;
  std::function<void(TGameMain&)> Open(bool keep) {
    after = [this](TGameMain& main) {
      Name = main.SaveData().Actors.Find(2)->GetName();
      Typed = NameScene(main).NameWindow.Name;
      Column = NameScene(main).CharWindow.Column;
      Row = NameScene(main).CharWindow.Row;
    };
    return [keep](TGameMain& main) {
      TLcfNameScene& scene = NameScene(main);
      scene.ActorId = 2;
      scene.KeepName = keep;
    };
  }
};

}  // namespace

// A, B, C; Cancel takes back the last two bytes (A is left); Right twice and E. Then
// a name of one letter confirmed: Up from row 0 lands on row 8, Left from column 0
// passes over the empty column 9 onto the confirm cell.
TEST_F(NameInput, TypingCancellingAndConfirming) {
  Run(SceneName,
      "30 tap Enter\n32 tap Right\n34 tap Enter\n36 tap Right\n38 tap Enter\n40 tap X\n"
      "42 tap Right\n44 tap Right\n46 tap Enter\n48 tap Down\n",
      58, Open(false), {57});
  EXPECT_EQ(Typed, "AE");
  ExpectMatchesGolden(Shots[57], "shell/golden/name_input.png");
  Run(SceneName, "30 tap Enter\n32 tap Up\n34 tap Left\n36 tap Enter\n", 60, Open(false));
  EXPECT_EQ(Name, "A") << "the confirm cell is (8, 8)";
  EXPECT_EQ(LastScene, SceneField);
}

TEST_F(NameInput, ConfirmingAnEmptyNameShowsTheCurrentOneAndStays) {
  // Up from (0, 0) lands on (0, 8); Left from there on (8, 8), the confirm cell.
  Run(SceneName, "30 tap Up\n32 tap Left\n34 tap Enter\n", 50, Open(false));
  EXPECT_EQ(Typed, "Ilse");
  EXPECT_EQ(LastScene, SceneName);
}

TEST_F(NameInput, ATwoByteCodeAtTenBytesMakesTwelveAndMovesToConfirm) {
  // Keep "Ilse", add six letters (10 bytes); switch page (Up, Left, Left: the switch
  // cell), Down and six times Left to "$A" on row 0 and choose it.
  std::string keys;
  int frame = 30;
  for (int i = 0; i < 6; ++i, frame += 2) keys += std::to_string(frame) + " tap Enter\n";
  keys += std::to_string(frame) + " tap Up\n" + std::to_string(frame + 2) + " tap Left\n" +
          std::to_string(frame + 4) + " tap Left\n" + std::to_string(frame + 6) + " tap Enter\n" +
          std::to_string(frame + 8) + " tap Down\n";
  keys += "60 tap Left\n62 tap Left\n64 tap Left\n66 tap Left\n68 tap Left\n70 tap Left\n72 tap Enter\n";
  Run(SceneName, keys, 76, Open(true));
  EXPECT_EQ(Typed, "IlseAAAAAA$A");
  EXPECT_EQ(Column, 8);
  EXPECT_EQ(Row, 8);
}

TEST(NameRules, TheCursorPassesOverCellsThatCannotBeChosen) {
  struct {
    int Direction;  // 0 down, 1 left, 2 right, 3 up
    int32_t Column, Row, ToColumn, ToRow;
  } cases[] = {
      {2, 6, 8, 8, 8}, {2, 8, 8, 0, 8}, {1, 0, 8, 8, 8}, {0, 7, 7, 6, 8},
      {0, 9, 7, 8, 8}, {3, 3, 0, 3, 8}, {1, 0, 4, 9, 4},
  };
  TWindowServices services;
  TLcfNameInputWindow window(services);
  for (const auto& c : cases) {
    int32_t column = c.Column, row = c.Row;
    window.Step(c.Direction, column, row);
    EXPECT_EQ(column, c.ToColumn) << c.Direction << " from " << c.Column << "," << c.Row;
    EXPECT_EQ(row, c.ToRow) << c.Direction << " from " << c.Column << "," << c.Row;
  }
}

TEST(NameRules, PagesOfTheCodePage) {
  EXPECT_EQ(TLcfNameInputWindow::PagesFor(1252), 2);
  const auto letters = TLcfNameInputWindow::PageCells(1252, 0);
  const auto glyphs = TLcfNameInputWindow::PageCells(1252, 1);
  EXPECT_EQ(letters[86], "<Spec>");
  EXPECT_EQ(glyphs[86], "<Norm>");
  EXPECT_EQ(letters[57], "\xF1");
  EXPECT_EQ(glyphs[0], "$A");
  EXPECT_EQ(glyphs[60], "$");
  EXPECT_EQ(glyphs[14], "") << "the zero byte is not offered";
  // A Japanese game gets hiragana and katakana, each character two bytes of its page.
  ASSERT_EQ(TLcfNameInputWindow::PagesFor(932), 4);
  const auto kana = TLcfNameInputWindow::PageCells(932, 2);
  EXPECT_EQ(kana[0], "\x82\xa0");  // a
  EXPECT_EQ(kana[86], "<Next>");
  EXPECT_EQ(TLcfNameInputWindow::PageCells(932, 3)[86], "<Norm>");
  EXPECT_EQ(TLcfNameInputWindow::PageCells(949, 2)[0], "\xb0\xa1");  // ga
}
