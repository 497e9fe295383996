// Pictures: the glide of a move over frames, the rounding of the targets a show takes,
// rotation and waver switched off, map-bound pictures under scrolling, the drawing order
// and halves, numbers outside the list, and the saved list (with the extra pictures
// some games' files hold).
#include "state/LGD_Picture.h"

#include <gtest/gtest.h>

#include "records/RecordBytes.h"
#include "records/StreamUtils.h"
#include "state/LGD_Screen.h"

namespace {

// A picture shown without a file, given a w x h image of one colour index 1.
void GiveImage(TLcfgPictureItem& picture, int w, int h, uint8_t red, uint8_t green, uint8_t blue) {
  for (TGlintSheet* sheet : {&picture.Upper, &picture.Lower}) {
    sheet->SetSize(w, h);
    sheet->SetPaletteEntry(1, red, green, blue);
    std::fill(sheet->Pixels.begin(), sheet->Pixels.end(), 1);
    sheet->UpdateColorTable();
    sheet->Transparent = picture.TransparentColour != 0;
  }
  if (picture.TransparentColour) {
    picture.Lower.FillRect(Rect(0, 0, w, h / 2), 0);
    picture.Upper.FillRect(Rect(0, h / 2, w, h), 0);
  }
}

void Show(TLcfgPictureItem& picture, double x, double y, bool scrolls = false, bool transparentColour = false,
          double upper = 0, double lower = 0, int32_t effect = 0, double strength = 0) {
  picture.ShowPicture("P", x, y, scrolls, 100, upper, lower, transparentColour, 100, 100, 100, 100, effect,
                      strength);
}

void Move(TLcfgPictureItem& picture, double x, double y, int32_t frames, int32_t effect = 0,
          int32_t strength = 0) {
  picture.MovePicture(x, y, 100, 0, 0, 100, 100, 100, 100, effect, strength, frames);
}

}  // namespace

TEST(Picture, AMoveGlidesByWhatIsLeftOverTheFramesLeft) {
  struct TCase {
    double from, to;
    int32_t frames;
    std::vector<double> after;  // X after each update
  };
  const TCase cases[] = {
      {0, 100, 10, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100}},
      {0, 100, 0, {100, 100}},
      {50, -10, 3, {30, 10, -10}},
      {0, 1, 4, {0.25, 0.5, 0.75, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " in " << c.frames);
    TLcfgPictureItem picture;
    Show(picture, c.from, 0);
    Move(picture, c.to, 0, c.frames);
    for (double expected : c.after) {
      picture.UpdatePicture();
      EXPECT_NEAR(picture.X, expected, 1e-9);
    }
    EXPECT_EQ(picture.X, c.to);  // exactly, once the frames ran out
  }
  // Every glided value lands on its target on the same frame.
  TLcfgPictureItem picture;
  Show(picture, 0, 0);
  picture.MovePicture(10, 20, 200, 50, 70, 0, 30, 60, 90, 0, 0, 7);
  for (int i = 0; i < 7; ++i) picture.UpdatePicture();
  EXPECT_EQ(picture.Y, 20);
  EXPECT_EQ(picture.Magnification, 200);
  EXPECT_EQ(picture.UpperTransparency, 50);
  EXPECT_EQ(picture.LowerTransparency, 70);
  EXPECT_EQ(picture.Red, 0);
  EXPECT_EQ(picture.Saturation, 90);
}

TEST(Picture, AShowTakesItsTargetsRoundedHalfToEven) {
  TLcfgPictureItem picture;
  picture.ShowPicture("P", 3.5, 4.5, false, 100.5, 2.5, 3.5, true, 99.5, 0.5, 1.5, 100, 2, 4.5);
  EXPECT_EQ(picture.TargetX, 3.5);  // positions keep their fraction
  EXPECT_EQ(picture.TargetMagnification, 100);
  EXPECT_EQ(picture.TargetUpperTransparency, 2);
  EXPECT_EQ(picture.TargetLowerTransparency, 4);
  EXPECT_EQ(picture.TargetRed, 100);
  EXPECT_EQ(picture.TargetGreen, 0);
  EXPECT_EQ(picture.TargetBlue, 2);
  EXPECT_EQ(picture.TargetEffectStrength, 4);
  // Without an effect the strength is 0 whatever was given.
  picture.ShowPicture("P", 0, 0, false, 100, 0, 0, false, 100, 100, 100, 100, 0, 9);
  EXPECT_EQ(picture.EffectStrength, 0);
}

TEST(Picture, ARotationSwitchedOffFinishesItsTurnAndAWaverDiesAway) {
  TLcfgPictureItem picture;
  Show(picture, 0, 0, false, false, 0, 0, TLcfgPictureItem::peRotation, 8);
  // Strength 8: one turn in 32 frames.
  for (int i = 0; i < 32; ++i) picture.UpdatePicture();
  EXPECT_EQ(picture.Angle, 256);
  for (int i = 0; i < 4; ++i) picture.UpdatePicture();
  EXPECT_EQ(picture.Angle, 288);
  Move(picture, 0, 0, 0);  // effect 0
  EXPECT_EQ(picture.Effect, TLcfgPictureItem::peNone);
  int frames = 0;
  while (picture.Angle != 0 && frames < 100) {
    picture.UpdatePicture();
    ++frames;
  }
  // From 32 into its second turn it turns 28 more frames and stands upright.
  EXPECT_EQ(frames, 28);
  for (int i = 0; i < 40; ++i) picture.UpdatePicture();
  EXPECT_EQ(picture.Angle, 0);

  TLcfgPictureItem waver;
  Show(waver, 0, 0, false, false, 0, 0, TLcfgPictureItem::peWaver, 6);
  Move(waver, 0, 0, 3);
  EXPECT_EQ(waver.Effect, TLcfgPictureItem::peWaver);
  EXPECT_EQ(waver.TargetEffectStrength, 0);
  waver.UpdatePicture();
  EXPECT_EQ(waver.EffectStrength, 4);
  waver.UpdatePicture();
  waver.UpdatePicture();
  EXPECT_EQ(waver.EffectStrength, 0);
  EXPECT_EQ(waver.WaverPhase, 24);
  // A new effect takes its strength at once.
  Move(waver, 0, 0, 3, TLcfgPictureItem::peRotation, 5);
  EXPECT_EQ(waver.Effect, TLcfgPictureItem::peRotation);
  EXPECT_EQ(waver.EffectStrength, 5);
}

TEST(Picture, MapBoundPicturesKeepTheirPlaceOnTheMapWhileMoving) {
  TLcfgPicture list;
  TLcfgPictureItem& bound = *list.Picture(1);
  TLcfgPictureItem& fixed = *list.Picture(2);
  Show(bound, 160, 120, true);
  Show(fixed, 160, 120, false);
  list.ScrollRight(16);
  list.ScrollDown(32);
  EXPECT_EQ(bound.X, 159);
  EXPECT_EQ(bound.Y, 118);
  EXPECT_EQ(fixed.X, 160);
  // A move of a map-bound picture: the scrolling during the move carries on into the target.
  Move(bound, 200, 118, 4);
  bound.UpdatePicture();
  list.ScrollLeft(16 * 4);
  EXPECT_EQ(bound.TargetX, 204);
  for (int i = 0; i < 3; ++i) bound.UpdatePicture();
  EXPECT_EQ(bound.X, 204);
  // A second move counts from where the picture is, keeping the remaining offset.
  Move(bound, 100, 100, 2);
  EXPECT_EQ(bound.TargetX, 100);
}

TEST(Picture, HigherNumbersCoverLowerOnesAndHalvesTakeTheirOwnTransparency) {
  TLcfgPicture list;
  TLcfgPictureItem& nine = *list.Picture(9);
  TLcfgPictureItem& ten = *list.Picture(10);
  Show(nine, 10, 10);
  Show(ten, 10, 10);
  GiveImage(nine, 8, 8, 255, 0, 0);
  GiveImage(ten, 8, 8, 0, 0, 255);
  TGlintBoard board(40, 40);
  list.DrawAll(board, nullptr);
  EXPECT_EQ(board.Pixel(10, 10), Rgb565(0, 0, 31));
  EXPECT_EQ(board.Pixel(6, 6), Rgb565(0, 0, 31));
  EXPECT_EQ(board.Pixel(14, 14), 0);
  ten.ErasePicture();
  board.Clear();
  list.DrawAll(board, nullptr);
  EXPECT_EQ(board.Pixel(10, 10), Rgb565(31, 0, 0));

  // With the transparent colour the lower half takes its own transparency; without it
  // the lower transparency is ignored.
  for (bool halves : {true, false}) {
    SCOPED_TRACE(halves);
    TLcfgPicture pictures;
    TLcfgPictureItem& p = *pictures.Picture(1);
    Show(p, 10, 10, false, halves, 0, 100);
    GiveImage(p, 8, 8, 0, 255, 0);
    TGlintBoard out(40, 40);
    pictures.DrawAll(out, nullptr);
    EXPECT_EQ(out.Pixel(10, 7), Rgb565(0, 63, 0));
    EXPECT_EQ(out.Pixel(10, 12), halves ? 0 : Rgb565(0, 63, 0));
  }
  // The screen's shake moves pictures sideways.
  TLcfgScreen screen;
  screen.ShakeX = 5;
  board.Clear();
  list.DrawAll(board, &screen);
  EXPECT_EQ(board.Pixel(6, 10), 0);
  EXPECT_EQ(board.Pixel(14, 10), Rgb565(31, 0, 0));

  // A picture numbered above 126 covers the others.
  TLcfgPictureItem& high = *list.PictureToShow(300);
  Show(high, 10, 10);
  GiveImage(high, 8, 8, 0, 255, 0);
  Show(*list.Picture(126), 10, 10);
  GiveImage(*list.Picture(126), 8, 8, 0, 0, 255);
  board.Clear();
  list.DrawAll(board, nullptr);
  EXPECT_EQ(board.Pixel(10, 10), Rgb565(0, 63, 0));
}

TEST(Picture, TheListHasNumbersOneTo126AndKeepsWhatAFileHoldsBeyond) {
  TLcfgPicture list;
  EXPECT_EQ(list.Picture(0), nullptr);
  EXPECT_EQ(list.Picture(127), nullptr);  // not made until shown
  EXPECT_EQ(list.Picture(-1), nullptr);
  EXPECT_EQ(list.PictureToShow(0), nullptr);
  EXPECT_EQ(list.PictureToShow(TLcfgPicture::MaxPictureNumber + 1), nullptr);
  ASSERT_NE(list.Picture(126), nullptr);
  EXPECT_EQ(list.Picture(126)->ID, 126);

  Show(*list.Picture(5), 12.25, 30, true);
  Move(*list.Picture(5), 40, 50, 9, TLcfgPictureItem::peWaver, 3);
  list.Picture(5)->UpdatePicture();
  const std::string saved = Save(list);
  TLcfgPicture loaded;
  Load(loaded, saved);
  EXPECT_EQ(Save(loaded), saved);
  const TLcfgPictureItem& five = *loaded.Picture(5);
  EXPECT_EQ(five.Name, "P");
  EXPECT_EQ(five.FramesLeft, 8);
  EXPECT_EQ(five.TargetX, 40);
  EXPECT_EQ(five.Effect, TLcfgPictureItem::peWaver);
  EXPECT_EQ(five.WaverPhase, 8);

  // A file with pictures 1, 300 and 5000: all come back on saving, numbers 1..126 all
  // exist, 300 is used like the others, 5000 (beyond any script's reach) only kept.
  TLcfWriteStream file;
  WritePackedInt(file, 3);
  WritePackedInt(file, 1);
  file.WriteBytes(Record({{1, "A"}}));
  WritePackedInt(file, 300);
  file.WriteBytes(Record({{1, "B"}}));
  WritePackedInt(file, 5000);
  file.WriteBytes(Record({{1, "C"}}));
  TLcfgPicture wide;
  Load(wide, file.Take());
  EXPECT_EQ(wide.Picture(1)->Name, "A");
  ASSERT_NE(wide.Picture(126), nullptr);
  EXPECT_EQ(wide.Picture(126)->Name, "");
  ASSERT_NE(wide.Picture(300), nullptr);
  EXPECT_EQ(wide.Picture(300)->Name, "B");
  EXPECT_EQ(wide.Picture(5000), nullptr);
  ASSERT_NE(wide.Find(5000), nullptr);
  wide.EraseAll();
  EXPECT_EQ(wide.Picture(300)->Name, "");
  EXPECT_EQ(wide.Find(5000)->Name, "C");
  TLcfgPicture again;
  Load(again, Save(wide));
  EXPECT_EQ(again.Find(5000)->Name, "C");
  EXPECT_EQ(again.PictureToShow(300), again.Picture(300));
}
