/*
 * Runs screen transitions and brightness effects on the 320 x 240 screen board for a scene. The
 * scene captures the screen before and after Draw into OldPicture and NewPicture, and
 * RunTransition builds each step from them. Block, blind, stripe and border types copy pieces of
 * the new picture onto the screen, and those pieces stay. Scroll, split, quarter, zoom, mosaic and
 * wave types build every drawn frame anew from both pictures. Fades and flashes change the board's
 * Brightness and redraw through WaitFrameDraw. The public effects end with ClearInput, and Host
 * must be set first because TheHost asserts on it.
 */
#include "scenes/GameScenes.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/Errors.h"
#include "base/GameRandom.h"
#include "state/LGD_System.h"

namespace {
constexpr int W = TLcfScene::ScreenWidth;
constexpr int H = TLcfScene::ScreenHeight;
constexpr TRect FullScreen{0, 0, W, H};

// Places rows [top, bottom) of `source` with their top at screen row y.
void PlaceRows(TGlintBoard& screen, const TGlintBoard& source, int top, int bottom, int y) {
  screen.CopyFrom(0, y, source, TRect{0, top, W, bottom});
}
void PlaceColumns(TGlintBoard& screen, const TGlintBoard& source, int left, int right, int x) {
  screen.CopyFrom(x, 0, source, TRect{left, 0, right, H});
}
// The split effects, across rows or columns. Out: the old picture's halves have moved
// `moved` apart over the middle of the new one; in: the new picture's halves have come
// `moved` in over the old one from the edges.
void PlaceSplit(TGlintBoard& screen, bool rows, bool in, const TGlintBoard& oldPic, const TGlintBoard& newPic,
                int moved) {
  // In: with moved = 30, the new top half (rows 0 to 119) is placed at y -90, so its last 30 rows
  // show at the top; the bottom half starts at 210, and the old rows 30 to 209 stay between them.
  // Out: the old halves go to -30 and 150, and the new rows 90 to 149 fill the gap at 90.
  const auto place = rows ? PlaceRows : PlaceColumns;
  const int full = rows ? H : W, half = full / 2;
  if (in) {
    place(screen, newPic, 0, half, moved - half);
    place(screen, newPic, half, full, full - moved);
    place(screen, oldPic, moved, full - moved, moved);
  } else {
    place(screen, oldPic, 0, half, -moved);
    place(screen, oldPic, half, full, half + moved);
    place(screen, newPic, half - moved, half + moved, half - moved);
  }
}
void CopyRect(TGlintBoard& screen, const TGlintBoard& source, int left, int top, int width, int height) {
  // Same place on both boards; CopyFrom clips the source side, clip the start here
  // so that the destination follows it.
  int right = left + width, bottom = top + height;
  // For example, left -4 with width 8 becomes columns 0 to 3.
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, W);
  bottom = std::min(bottom, H);
  if (right <= left || bottom <= top) return;
  screen.CopyFrom(left, top, source, TRect{left, top, right, bottom});
}

// Nearest-pixel stretch of `rect` of `source` over the whole screen.
void StretchToScreen(TGlintBoard& screen, const TGlintBoard& source, const TRect& rect) {
  int width = rect.Width(), height = rect.Height();
  if (width <= 0 || height <= 0) return;
  int columns[W];
  // Source column for each screen column; a rect 160 wide at left 80 maps screen column 319 to 80
  // + 319 * 160 / 320 = 239.
  for (int x = 0; x < W; ++x) columns[x] = rect.Left + x * width / W;
  for (int y = 0; y < H; ++y) {
    const uint16_t* from = source.ScanLine(rect.Top + y * height / H);
    uint16_t* to = screen.ScanLine(y);
    for (int x = 0; x < W; ++x) to[x] = from[columns[x]];
  }
}
}  // namespace

TGlintBoard& TLcfScene::Screen() {
  return TheHost().Display().Board();
}
// Drawing is skipped while the loop is half of MaxLag frames or more behind.
bool TLcfScene::Lagging() {
  TGlintDraw& display = TheHost().Display();
  return display.Lag() >= display.MaxLag() / 2;
}
void TLcfScene::Present() {
  TheHost().Display().Present();
}
void TLcfScene::Wait() {
  TheHost().Display().Wait();
}
// Refreshes the input twice, so that a press made during an effect does not act after it.
void TLcfScene::ClearInput() {
  TheHost().Input().Flush();
}
// The zoom's focus: the party on the field, else the centre of the screen.
void TLcfScene::ZoomFocus(int& x, int& y) {
  x = 160;
  y = 120;
  if (TheHost().System().CurrentScene == SceneField) TheHost().PartyScreenPosition(x, y);
}

TSceneHost& TLcfScene::TheHost() {
  if (!Host) RaiseAssertion("GameScenes", __LINE__);
  return *Host;
}

TLcfScene::TLcfScene() : OldPicture(W, H), NewPicture(W, H) {}

TLcfScene::~TLcfScene() = default;

void TLcfScene::Reset() {
  OldPicture.Clear();
  NewPicture.Clear();
}

// Drawing and presenting are skipped while lagging, but Wait always runs, so the effect keeps its
// length in frames.
void TLcfScene::WaitFrameDraw() {
  if (!Lagging()) {
    Draw();
    Present();
  }
  Wait();
}

// A step that does not move (zero, negative or not a number) would never end the
// fade; such a fade reaches its end at once.
void TLcfScene::FadeIn(double step) {
  TGlintBoard& screen = Screen();
  // The fraction is kept apart from the integer Brightness so that it adds up. With a step of 3
  // from 0, the values are 3, 6, up to 99, then 102, clamped to 100, which takes 34 frames; a fade
  // that already starts at 100 takes none.
  double value = screen.Brightness;
  while (screen.Brightness < 100) {
    value = step > 0 ? value + step : 100;
    screen.Brightness = value >= 100 ? 100 : static_cast<int>(value);
    WaitFrameDraw();
  }
  // The final picture is drawn and presented even if the last steps were skipped for lag.
  Draw();
  Present();
  ClearInput();
}

void TLcfScene::FadeOut(double step) {
  TGlintBoard& screen = Screen();
  double value = screen.Brightness;
  while (screen.Brightness > 0) {
    value = step > 0 ? value - step : 0;
    screen.Brightness = value <= 0 ? 0 : static_cast<int>(value);
    WaitFrameDraw();
  }
  Draw();
  Present();
  ClearInput();
}

void TLcfScene::CrossFade() {
  TGlintBoard& screen = Screen();
  for (int i = 0; i < Transition::Steps; ++i) {
    if (!Lagging()) {
      // Weights h and 257 - h: the last step reproduces the new picture exactly.
      int h = 256 - static_cast<int>(i * 6.4);
      // At i = 0, h is 256 and k is 1, so (256 * a + b) >> 8 gives the old channel; at i = 20 the
      // weights are 128 and 129.
      int k = 257 - h;
      for (int y = 0; y < H; ++y) {
        const uint16_t* oldRow = OldPicture.ScanLine(y);
        const uint16_t* newRow = NewPicture.ScanLine(y);
        uint16_t* out = screen.ScanLine(y);
        for (int x = 0; x < W; ++x) {
          uint16_t a = oldRow[x], b = newRow[x];
          // Channels are mixed separately in their 5-, 6- and 5-bit fields.
          int r = (h * Red5(a) + k * Red5(b)) >> 8;
          int g = (h * Green6(a) + k * Green6(b)) >> 8;
          int bl = (h * Blue5(a) + k * Blue5(b)) >> 8;
          out[x] = Rgb565(r, g, bl);
        }
      }
      Present();
    }
    Wait();
  }
  ClearInput();
}

std::vector<int> TLcfScene::BlockOrder(uint8_t type, TGameRandom& random) {
  // 80 x 60 blocks of 4 x 4 pixels; order[k] is the block copied k-th, numbered row by row.
  constexpr int Blocks = (W / 4) * (H / 4);  // 4800
  std::vector<int> order(Blocks);
  for (int k = 0; k < Blocks; ++k) order[k] = type == Transition::BlocksFromBottom ? Blocks - 1 - k : k;
  if (type == Transition::RandomBlocks) {
    // Each position is swapped with a random one.
    for (int k = 0; k < Blocks; ++k) std::swap(order[k], order[random.Int(Blocks)]);
  } else {
    // Ten block rows either way: the blocks spread from one edge with a ragged front.
    for (int k = 800; k < 4000; ++k) std::swap(order[k], order[k - 800 + random.Int(1600)]);
  }
  return order;
}

TRect TLcfScene::ZoomSource(TTransitionDirection direction, int step, int focusX, int focusY) {
  int i = step, m = 40 - step;
  if (direction == TTransitionDirection::In) {
    // In grows a 4:3 rect of 8i x 6i, moving its centre from the focus (raised by 8) toward the
    // screen centre. With focus (160, 120) at step 20, this gives the rect (80, 54, 160, 120); at
    // step 0 it is empty and nothing is drawn.
    int cx = (2 * m * focusX + 160 * i) / (80 - i);
    int cy = (120 * i + 2 * m * (focusY - 8)) / (80 - i);
    int left = std::clamp(cx - 4 * i, 0, 320 - 8 * i);
    int top = std::clamp(cy - 3 * i, 0, 240 - 6 * i);
    return Bounds(left, top, 8 * i, 6 * i);
  }
  // Out shrinks the rect to 320 - 8i by 240 - 6i; the clamps keep it on the screen.
  int cx = (2 * i * focusX + 160 * m) / (i + 40);
  int cy = (2 * i * (focusY - 8) + 120 * m) / (i + 40);
  int left = std::clamp(cx + 4 * i - 160, 0, 8 * i);
  int top = std::clamp(cy + 3 * i - 120, 0, 6 * i);
  return Bounds(left, top, 320 - 8 * i, 240 - 6 * i);
}

void TLcfScene::Mosaic(TGlintBoard& screen, const TGlintBoard& source, int blockSize, TGameRandom& random) {
  int a = std::max(blockSize, 1);
  int p = random.Int(a) + a / 2;
  int columns[W];
  // Every column in the same block reads one source column; p shifts the block grid at random on
  // each call. With a = 10 and p = 7, columns 3 to 12 all read column 5.
  for (int x = 0; x < W; ++x) columns[x] = std::clamp(a * ((p + x) / a) - a / 2, 0, W - 1);
  for (int y = 0; y < H; ++y) {
    const uint16_t* from = source.ScanLine(std::clamp(a * ((p + y) / a) - a / 2, 0, H - 1));
    uint16_t* to = screen.ScanLine(y);
    for (int x = 0; x < W; ++x) to[x] = from[columns[x]];
  }
}

void TLcfScene::Wave(TGlintBoard& screen, const TGlintBoard& source, int amplitude) {
  int a = std::max(amplitude, 1);
  for (int y = 0; y < H; ++y) {
    // The phase moves 8 table steps per row and with the amplitude, so each amplitude gives a
    // different wave.
    int index = (16 * a + 8 * y) % 256;
    int offset = static_cast<int>(SinTable(index) * 2 * a);
    offset = std::clamp(offset, -W, W);
    const uint16_t* from = source.ScanLine(y);
    uint16_t* to = screen.ScanLine(y);
    // A negative offset shifts the row right; the uncovered pixels on either side become 0.
    if (offset < 0) {
      int shift = -offset;
      std::fill(to, to + shift, uint16_t{0});
      std::copy(from, from + (W - shift), to + shift);
    } else {
      std::copy(from + offset, from + W, to);
      std::fill(to + (W - offset), to + W, uint16_t{0});
    }
  }
}

void TLcfScene::CopyParts(TTransitionDirection direction, uint8_t type, int i,
                          const std::vector<int>& order) {
  TGlintBoard& screen = Screen();
  const TGlintBoard& source = NewPicture;
  switch (type) {
    case Transition::RandomBlocks:
    case Transition::BlocksFromTop:
    case Transition::BlocksFromBottom:
      // 120 blocks per step, so all 4800 are placed by step 39; block 85 lands at (20, 4).
      if (i < 40) {
        for (int k = 120 * i; k < 120 * i + 120; ++k) {
          int block = order[k];
          CopyRect(screen, source, (block % 80) * 4, (block / 80) * 4, 4, 4);
        }
      }
      break;
    case Transition::Blinds:
      for (int k = 0; k < 60; ++k) {
        // 60 bands of 8 rows; each row of a band is held for 5 steps. At step 12, In copies row 8k
        // + 5 and Out copies row 8k + 2.
        int row = direction == TTransitionDirection::In ? 8 * k + 7 - i / 5 : 8 * k + i / 5;
        CopyRect(screen, source, 0, row, W, 1);
      }
      break;
    case Transition::StripesHorizontal:
      // The top stripes cover rows 0 to 2, 6 to 8 and so on, and the bottom ones cover 237 to 239,
      // 231 to 233 and so on, so together they alternate down the screen.
      CopyRect(screen, source, 0, 6 * i, W, 3);
      CopyRect(screen, source, 0, 237 - 6 * i, W, 3);
      break;
    case Transition::StripesVertical:
      CopyRect(screen, source, 8 * i, 0, 4, H);
      CopyRect(screen, source, 316 - 8 * i, 0, 4, H);
      break;
    case Transition::BorderToCentre:
      // At i = 0 the bottom row 240 and the right column 320 fall off the screen, and CopyRect
      // drops them.
      CopyRect(screen, source, 0, 3 * i, W, 3);
      CopyRect(screen, source, 0, 240 - 3 * i, W, 3);
      CopyRect(screen, source, 4 * i, 0, 4, H);
      CopyRect(screen, source, 320 - 4 * i, 0, 4, H);
      break;
    case Transition::CentreToBorder:
      // A centred rect of 8i x 6i; empty at i = 0.
      CopyRect(screen, source, 160 - 4 * i, 120 - 3 * i, 8 * i, 6 * i);
      break;
    default:
      break;
  }
}

void TLcfScene::Compose(TTransitionDirection direction, uint8_t type, int i) {
  TGlintBoard& screen = Screen();
  const TGlintBoard& oldPic = OldPicture;
  const TGlintBoard& newPic = NewPicture;
  bool in = direction == TTransitionDirection::In;
  switch (type) {
    case Transition::ScrollUp:
      // ScrollUp at i = 10 moves the old picture up 60 rows and puts the new picture's top 60 rows
      // at row 180.
      screen.CopyFrom(0, -6 * i, oldPic, FullScreen);
      screen.CopyFrom(0, 240 - 6 * i, newPic, FullScreen);
      break;
    case Transition::ScrollDown:
      screen.CopyFrom(0, 6 * i - 240, newPic, FullScreen);
      screen.CopyFrom(0, 6 * i, oldPic, FullScreen);
      break;
    case Transition::ScrollLeft:
      screen.CopyFrom(-8 * i, 0, oldPic, FullScreen);
      screen.CopyFrom(320 - 8 * i, 0, newPic, FullScreen);
      break;
    case Transition::ScrollRight:
      screen.CopyFrom(8 * i - 320, 0, newPic, FullScreen);
      screen.CopyFrom(8 * i, 0, oldPic, FullScreen);
      break;
    case Transition::SplitHorizontal:
      PlaceSplit(screen, true, in, oldPic, newPic, 3 * i);
      break;
    case Transition::SplitVertical:
      PlaceSplit(screen, false, in, oldPic, newPic, 4 * i);
      break;
    case Transition::SplitQuarters: {
      // In slides the new picture's quarters from the corners over the old one: dx runs from -160
      // to 0. Out moves the old quarters outward by 4i and 3i over the new one.
      const TGlintBoard& whole = in ? oldPic : newPic;
      const TGlintBoard& parts = in ? newPic : oldPic;
      screen.CopyFrom(0, 0, whole, FullScreen);
      int dx = in ? 4 * i - 160 : -4 * i;
      int dy = in ? 3 * i - 120 : -3 * i;
      screen.CopyFrom(dx, dy, parts, TRect{0, 0, 160, 120});
      screen.CopyFrom(320 - 160 - dx, dy, parts, TRect{160, 0, 320, 120});
      screen.CopyFrom(dx, 240 - 120 - dy, parts, TRect{0, 120, 160, 240});
      screen.CopyFrom(320 - 160 - dx, 240 - 120 - dy, parts, TRect{160, 120, 320, 240});
      break;
    }
    case Transition::Zoom: {
      int x, y;
      ZoomFocus(x, y);
      StretchToScreen(screen, in ? newPic : oldPic, ZoomSource(direction, i, x, y));
      break;
    }
    case Transition::Mosaic:
      // In shrinks the blocks from 41 to 2 pixels; Out grows them from 1 to 40.
      if (in)
        Mosaic(screen, newPic, 41 - i, TheHost().Random());
      else
        Mosaic(screen, oldPic, i + 1, TheHost().Random());
      break;
    case Transition::Wave:
      if (in)
        Wave(screen, newPic, 41 - i);
      else
        Wave(screen, oldPic, i + 1);
      break;
    default:
      break;
  }
}

void TLcfScene::RunTransition(TTransitionDirection direction, uint8_t type) {
  TGlintBoard& screen = Screen();
  if (type == Transition::Instant) {
    // Shown at once, even while lagging.
    screen.CopyFrom(0, 0, NewPicture, FullScreen);
    Present();
    return;
  }
  if (type == Transition::Fade) {
    if (direction == TTransitionDirection::Out)
      FadeOut(3);
    else if (screen.Brightness >= 100)
      CrossFade();
    else
      FadeIn(3);
    return;
  }
  std::vector<int> order;
  // Only the block types need an order; for the others `order` stays empty.
  if (type >= Transition::RandomBlocks && type <= Transition::BlocksFromBottom)
    order = BlockOrder(type, TheHost().Random());
  for (int i = 0; i < Transition::Steps; ++i) {
    // Parts copied onto the screen stay there: they are copied on every step, drawn
    // or not, so that nothing is left out when frames are skipped.
    if (type <= Transition::CentreToBorder) CopyParts(direction, type, i, order);
    if (!Lagging()) {
      // Composed types redraw the whole screen from the two pictures, so skipped frames lose
      // nothing.
      if (type >= Transition::ScrollUp && type <= Transition::Wave) Compose(direction, type, i);
      Present();
    }
    Wait();
  }
}

void TLcfScene::ShowScreen(uint8_t type) {
  TGlintBoard& screen = Screen();
  // Only a fade keeps the current brightness to fade up from; every other type shows the new scene
  // at full brightness.
  if (type != Transition::Fade) screen.Brightness = 100;
  OldPicture.CopyFrom(0, 0, screen, FullScreen);
  Draw();
  NewPicture.CopyFrom(0, 0, screen, FullScreen);
  // Draw has left the new scene on the board, so the old picture is put back and the first step
  // starts from it.
  screen.CopyFrom(0, 0, OldPicture, FullScreen);
  RunTransition(TTransitionDirection::In, type);
  ClearInput();
}

void TLcfScene::EraseScreen(uint8_t type) {
  TGlintBoard& screen = Screen();
  Draw();
  OldPicture.CopyFrom(0, 0, screen, FullScreen);
  // The scene is replaced by a cleared picture.
  NewPicture.Clear();
  RunTransition(TTransitionDirection::Out, type);
  // Drawn again at brightness 0, so the board holds the scene dark, and the next ShowScreen takes
  // it as its old picture.
  screen.Brightness = 0;
  Draw();
  ClearInput();
}

void TLcfScene::Flash() {
  TGlintBoard& screen = Screen();
  for (int round = 0; round < 2; ++round) {
    for (int j = 0; j < 10; ++j) {
      // Each round goes from 200 down to 110 over 10 frames; after two rounds the brightness is
      // set back to 100.
      screen.Brightness = 200 - 10 * j;
      WaitFrameDraw();
    }
  }
  screen.Brightness = 100;
  Draw();
  Present();
  ClearInput();
}
