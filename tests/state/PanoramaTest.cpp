// The panorama: parallax of a wide picture against the map, half-speed looping, the
// automatic scroll's speeds, the wrapped piece under a cell, and the map state that
// configures it and moves it when the display scrolls.
#include "state/LGD_Panorama.h"

#include <gtest/gtest.h>

#include "records/RecordBytes.h"
#include "state/FieldFixture.h"

namespace {

// A picture of w x h whose pixel (x, y) has index 1 + (x + y * w) % 200.
void GiveImage(TLcfgPanorama& panorama, int w, int h) {
  panorama.ImageWidth = w;
  panorama.ImageHeight = h;
  panorama.Sheet.SetSize(w + 16, h + 16);
  for (int y = 0; y < h + 16; ++y)
    for (int x = 0; x < w + 16; ++x)
      panorama.Sheet.ScanLine(y)[x] = static_cast<uint8_t>(1 + ((x % w) + (y % h) * w) % 200);
  for (int i = 1; i <= 200; ++i) panorama.Sheet.SetPaletteEntry(i, static_cast<uint8_t>(i), 0, 0);
  panorama.Sheet.UpdateColorTable();
}

}  // namespace

TEST(Panorama, AWidePictureFollowsTheMapAsFarAsItReaches) {
  struct TCase {
    int mapWidth, imageWidth;
    int32_t displayX, offsetX;
  };
  const TCase cases[] = {
      {40, 640, 0, 0},         {40, 640, 1000, 2000},      // twice the display: 320 pixels at the right edge
      {40, 640, 5120, 10240},  {40, 480, 5120, 160 * 32},  // only its excess width
      {60, 640, 10240, 10240},                             // a longer map: 320 pixels over 640 of scrolling
      {20, 640, 0, 0},                                     // a map that does not scroll
      {40, 320, 5120, 0},                                  // a picture as wide as the screen stays put
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mapWidth << " " << c.imageWidth << " " << c.displayX);
    TFieldFixture field(c.mapWidth, 15);
    TLcfgPanorama panorama;
    panorama.Context = &field.Context;
    panorama.Configure("", true, false, false, false, false, 0, 0, false, false, c.mapWidth, 15, true, false);
    GiveImage(panorama, c.imageWidth, 240);
    field.Map.DisplayX = c.displayX;
    panorama.FollowMap();
    EXPECT_EQ(panorama.OffsetX, c.offsetX);
  }
}

TEST(Panorama, ALoopingPictureScrollsAtHalfTheMapsSpeedAndByItself) {
  TLcfgPanorama panorama;
  panorama.Configure("", true, true, true, true, true, 1, -8, false, false, 20, 15, true, false);
  GiveImage(panorama, 64, 48);
  panorama.ScrollRight(16 * 10);     // ten pixels of map
  EXPECT_EQ(panorama.OffsetX, 160);  // five pixels
  panorama.ScrollLeft(16 * 20);
  EXPECT_EQ(panorama.OffsetX, 64 * 32 - 160);  // wraps within the picture
  panorama.ScrollDown(32);
  EXPECT_EQ(panorama.OffsetY, 32);
  // Speed 1 moves 1/32 pixel a frame against its sign, speed -8 two pixels with it.
  panorama.SetOffsetX(0);
  panorama.SetOffsetY(0);
  panorama.AutoScroll();
  EXPECT_EQ(panorama.OffsetX, 64 * 32 - 1);
  EXPECT_EQ(panorama.OffsetY, 64);
  // Without looping the automatic scroll does nothing.
  panorama.LoopsHorizontally = 0;
  panorama.OffsetX = 100;
  panorama.AutoScroll();
  EXPECT_EQ(panorama.OffsetX, 100);
}

TEST(Panorama, ACellShowsTheWrappedPieceAndDoesNotShake) {
  TLcfgPanorama panorama;
  panorama.Configure("", true, true, true, false, false, 0, 0, false, false, 20, 15, true, false);
  GiveImage(panorama, 40, 30);
  panorama.SetOffsetX(36 * 32);  // 36 pixels: a cell at x = 0 starts 4 pixels before the picture's end
  TGlintBoard board(320, 240);
  panorama.DrawCell(board, 0, 0, 0, 0);
  const TGlintSheet& sheet = panorama.Sheet;
  EXPECT_EQ(board.Pixel(3, 0), sheet.ColorTable[sheet.ScanLine(0)[39]]);
  EXPECT_EQ(board.Pixel(4, 0), sheet.ColorTable[sheet.ScanLine(0)[0]]);
  EXPECT_EQ(board.Pixel(15, 15), sheet.ColorTable[sheet.ScanLine(15)[11]]);
  // The tiles shake by 3: the cell drawn 3 pixels right shows the same piece of the picture.
  TGlintBoard shaken(320, 240);
  panorama.DrawCell(shaken, 3, 0, 3, 0);
  EXPECT_EQ(shaken.Pixel(6, 0), board.Pixel(3, 0));
  // Disabled or without a picture: nothing.
  panorama.Enabled = 0;
  TGlintBoard none(320, 240);
  panorama.DrawCell(none, 0, 0, 0, 0);
  EXPECT_EQ(none.Pixel(0, 0), 0);
}

TEST(Panorama, TheMapConfiguresItAndMovesItWhenTheDisplayScrolls) {
  TFieldFixture field(40, 30);
  field.Stored.PanoramaUsed = 1;
  field.Stored.PanoramaLoopX = 1;
  TLcfgPanorama panorama;
  panorama.Context = &field.Context;
  field.Context.Panorama = &panorama;
  field.Map.ChangePanorama("Sky", 1, 0, 1, 3, 0, 0);
  EXPECT_EQ(panorama.Name, "Sky");
  EXPECT_TRUE(panorama.Enabled);
  EXPECT_TRUE(panorama.LoopsHorizontally);
  EXPECT_TRUE(panorama.AutoScrollsHorizontally);
  EXPECT_EQ(panorama.HorizontalSpeed, 3);
  EXPECT_EQ(panorama.MapWidth, 40);
  EXPECT_GT(panorama.ImageWidth, 0);  // a stand-in when the picture cannot be loaded
  const int32_t before = panorama.OffsetX;
  ASSERT_TRUE(field.Map.ScrollRight(64));
  EXPECT_EQ(panorama.OffsetX, (before + 64) % (panorama.ImageWidth * 32));
  // The vertical axis follows the display (a picture no taller than the screen: 0).
  ASSERT_TRUE(field.Map.ScrollDown(64));
  EXPECT_EQ(panorama.OffsetY, 0);
}

TEST(Panorama, ASavedSectionIsCarriedAlongAsItWasRead) {
  TLcfgPanorama panorama;
  EXPECT_EQ(Save(panorama), Bytes({0}));
  const std::string stored = Record({{2, Packed(256)}});
  Load(panorama, stored);
  EXPECT_EQ(Save(panorama), stored);
  panorama.Reset();
  EXPECT_EQ(Save(panorama), Bytes({0}));
}
