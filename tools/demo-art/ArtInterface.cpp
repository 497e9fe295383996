// The window skin, the battle interface picture, the title and the game-over pictures.
#include <algorithm>
#include <cmath>

#include "ArtParts.h"

using namespace Colours;

namespace {

// Digits for the 8 x 16 cells of the timer and of battle numbers: 5 x 7 glyphs drawn
// twice as tall, with an outline.
void Digit(TArtCanvas& c, int ox, int oy, char digit, TRgb top, TRgb bottom, TRgb outline) {
  TArtCanvas glyph(8, 16);
  glyph.Text(1, 1, std::string(1, digit), Rgb(255, 255, 255));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) {
      int sy = 1 + (y - 1) / 2;
      if (y >= 1 && y < 15 && glyph.At(x, sy) != 0) c.Put(ox + x, oy + y, Mix(top, bottom, (y - 1) / 13.0));
    }
  c.Outline(ox, oy, 8, 16, outline);
}

void OutlinedText(TArtCanvas& c, int x, int y, const std::string& text, TRgb fill, TRgb edge, int scale,
                  int spacing = 1) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (dx || dy)
        c.Text(x + dx * std::max(1, scale / 2), y + dy * std::max(1, scale / 2), text, edge, scale, spacing);
  c.Text(x, y, text, fill, scale, spacing);
}

void MakeWindowSkin(const std::string& root) {
  TArtCanvas c(160, 80);
  // Background: deep blue, lighter at the top, dithered.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) c.PutDither(x, y, Rgb(40, 64, 152), Rgb(16, 24, 80), y / 31.0);
  // Frame: a silver bevel with rounded corners; its middle stays transparent.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      int d = std::min(std::min(x, 31 - x), std::min(y, 31 - y));
      bool corner = (std::min(x, 31 - x) + std::min(y, 31 - y)) < 2;
      if (corner) continue;
      TRgb col;
      if (d == 0)
        col = Rgb(24, 24, 40);
      else if (d == 1)
        col = Rgb(232, 236, 248);
      else if (d == 2)
        col = Rgb(168, 176, 200);
      else if (d == 3)
        col = Rgb(40, 44, 80);
      else
        continue;
      c.Put(32 + x, y, col);
    }
  // Arrows inside the frame square: up at (40, 8), down at (40, 16).
  for (int r = 0; r < 4; ++r) {
    c.Fill(48 - r - 1, 10 + r, 2 * r + 2, 1, Rgb(248, 248, 255));
    c.Fill(48 - r - 1, 21 - r, 2 * r + 2, 1, Rgb(248, 248, 255));
  }
  c.Outline(40, 8, 16, 8, Rgb(24, 24, 40));
  c.Outline(40, 16, 16, 8, Rgb(24, 24, 40));
  // Cursor, two frames: a rounded highlight, brighter in the second.
  for (int f = 0; f < 2; ++f)
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        int d = std::min(std::min(x, 31 - x), std::min(y, 31 - y));
        if (std::min(x, 31 - x) + std::min(y, 31 - y) < 1) continue;
        TRgb col = d == 0   ? (f ? Rgb(255, 255, 255) : Rgb(200, 216, 255))
                   : d == 1 ? Rgb(120, 152, 232)
                            : (f ? Rgb(88, 120, 216) : Rgb(72, 100, 200));
        c.Put(64 + 32 * f + x, y, col);
      }
  // Shop icons: kind 0 better (green up), 1 worse (red down), 2 same (white bars), 3 equipped (gold E).
  for (int step = 0; step < 4; ++step) {
    int bob = step == 1 ? -1 : step == 3 ? 1 : 0;
    int ox = 128 + 8 * step;
    for (int r = 0; r < 3; ++r) {
      c.Fill(ox + 3 - r, 1 + r + bob + 1, 2 * r + 2, 1, Rgb(96, 232, 96));
      c.Fill(ox + 3 - r, 8 + 6 - r + bob - 1, 2 * r + 2, 1, Rgb(240, 88, 72));
    }
    c.Fill(ox + 3, 4 + bob + 1, 2, 2, Rgb(96, 232, 96));
    c.Fill(ox + 3, 8 + 2 + bob - 1, 2, 2, Rgb(240, 88, 72));
    c.Fill(ox + 1, 16 + 2, 6, 1, Rgb(240, 240, 240));
    c.Fill(ox + 1, 16 + 5, 6, 1, Rgb(240, 240, 240));
    TRgb gold = step % 2 ? Rgb(255, 232, 120) : Rgb(232, 192, 64);
    c.Fill(ox + 2, 25, 4, 1, gold), c.Fill(ox + 2, 27, 3, 1, gold), c.Fill(ox + 2, 29, 4, 1, gold);
    c.Fill(ox + 2, 25, 1, 5, gold);
  }
  // Menu background colour and the text shadow.
  c.Put(0, 32, Rgb(8, 12, 40));
  c.Put(16, 32, Rgb(12, 12, 24));
  // Timer digits and colon.
  for (int d = 0; d < 10; ++d)
    Digit(c, 32 + 8 * d, 32, static_cast<char>('0' + d), Rgb(255, 255, 255), Rgb(176, 196, 240),
          Rgb(16, 16, 32));
  Digit(c, 112, 32, ':', Rgb(255, 255, 255), Rgb(176, 196, 240), Rgb(16, 16, 32));
  // Airship shadow: a soft outer ellipse and a darker core.
  c.FillEllipse(136, 40, 7, 3.5, Rgb(24, 24, 32));
  c.FillEllipse(152, 40, 4, 2, Rgb(8, 8, 16));
  // Twenty text colours, each a top-to-bottom gradient in its 16 x 16 cell.
  const TRgb colours[20][2] = {
      {Rgb(255, 255, 255), Rgb(208, 216, 232)}, {Rgb(160, 200, 255), Rgb(96, 144, 232)},
      {Rgb(255, 200, 96), Rgb(232, 128, 48)},   {Rgb(168, 168, 176), Rgb(112, 112, 124)},
      {Rgb(255, 240, 128), Rgb(224, 176, 48)},  {Rgb(255, 128, 112), Rgb(208, 48, 48)},
      {Rgb(168, 248, 152), Rgb(72, 192, 88)},   {Rgb(144, 248, 248), Rgb(48, 184, 208)},
      {Rgb(255, 184, 224), Rgb(224, 104, 168)}, {Rgb(216, 168, 255), Rgb(144, 88, 224)},
      {Rgb(255, 255, 176), Rgb(240, 232, 96)},  {Rgb(208, 255, 160), Rgb(152, 224, 80)},
      {Rgb(128, 160, 255), Rgb(64, 88, 216)},   {Rgb(224, 184, 136), Rgb(168, 120, 72)},
      {Rgb(216, 96, 96), Rgb(144, 32, 40)},     {Rgb(120, 216, 192), Rgb(48, 144, 128)},
      {Rgb(224, 216, 255), Rgb(176, 160, 232)}, {Rgb(255, 216, 192), Rgb(240, 160, 128)},
      {Rgb(232, 232, 240), Rgb(160, 168, 184)}, {Rgb(96, 96, 104), Rgb(48, 48, 56)},
  };
  for (int k = 0; k < 20; ++k) {
    int ox = 16 * (k % 10), oy = 48 + 16 * (k / 10);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) c.PutDither(ox + x, oy + y, colours[k][0], colours[k][1], (y - 4) / 11.0);
  }
  SavePicture(c, root, "System/Midnight.png");
}

void MakeSystem2(const std::string& root) {
  TArtCanvas c(80, 96);
  // Cursor A: a gold arrow pointing down, bobbing; cursor B: closing corner brackets.
  for (int f = 0; f < 3; ++f) {
    int ox = 16 * f;
    for (int r = 0; r < 6; ++r)
      c.Fill(ox + 8 - (6 - r), 4 + f + r, 2 * (6 - r), 1, r < 2 ? Rgb(255, 240, 160) : Rgb(240, 192, 64));
    c.Fill(ox + 6, f, 4, 4, Rgb(240, 192, 64));
    c.Outline(ox, 0, 16, 16, Ink);
    int in = 1 + f;
    TRgb b = Rgb(255, 120, 120);
    for (int s = 0; s < 4; ++s) {
      int cx = s % 2 ? 15 - in : in, cy = 16 + (s / 2 ? 15 - in : in);
      int dx = s % 2 ? -1 : 1, dy = s / 2 ? -1 : 1;
      for (int k = 0; k < 4; ++k) c.Put(ox + cx + dx * k, cy, b), c.Put(ox + cx, cy + dy * k, b);
    }
    c.Outline(ox, 16, 16, 16, Ink);
  }
  // Gauges: style 0 (time gauge) and 1 (a second colour), then the faint back gauge.
  auto gauge = [&](int y, TRgb frame, TRgb inside, TRgb partial, TRgb full) {
    // Left cap: the rounded end at its right edge.
    c.Fill(12, y + 5, 4, 6, frame);
    c.Fill(13, y + 4, 3, 1, frame), c.Fill(13, y + 11, 3, 1, frame);
    c.Fill(14, y + 6, 2, 4, inside);
    // Body.
    c.Fill(16, y + 4, 16, 1, frame), c.Fill(16, y + 11, 16, 1, frame);
    c.Fill(16, y + 5, 16, 6, inside);
    // Right cap.
    c.Fill(32, y + 5, 4, 6, frame);
    c.Fill(32, y + 4, 3, 1, frame), c.Fill(32, y + 11, 3, 1, frame);
    c.Fill(32, y + 6, 2, 4, inside);
    // Fills: only the bar's inside rows.
    for (int x = 0; x < 16; ++x) {
      c.Put(48 + x, y + 6, Mix(partial, Rgb(255, 255, 255), 0.5));
      c.Fill(48 + x, y + 7, 1, 3, partial);
      c.Put(64 + x, y + 6, Rgb(255, 255, 255));
      c.Fill(64 + x, y + 7, 1, 3, full);
    }
  };
  gauge(32, Rgb(232, 232, 240), Rgb(24, 24, 48), Rgb(96, 200, 255), Rgb(255, 224, 96));
  gauge(48, Rgb(232, 232, 240), Rgb(24, 24, 48), Rgb(120, 232, 120), Rgb(255, 120, 96));
  gauge(64, Rgb(160, 160, 176), Rgb(48, 48, 64), Rgb(120, 120, 160), Rgb(160, 160, 200));
  for (int d = 0; d < 10; ++d)
    Digit(c, 8 * d, 80, static_cast<char>('0' + d), Rgb(255, 255, 255), Rgb(255, 224, 160), Rgb(40, 16, 16));
  SavePicture(c, root, "System2/Battle.png");
}

void MakeTitle(const std::string& root) {
  TArtCanvas c(320, 240);
  // Dusk sky: deep blue at the top to warm orange at the horizon, dithered.
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      double t = y / 160.0;
      TRgb a, b;
      double u;
      if (t < 0.5)
        a = Rgb(16, 20, 64), b = Rgb(72, 56, 136), u = t / 0.5;
      else if (t < 0.85)
        a = Rgb(72, 56, 136), b = Rgb(216, 104, 112), u = (t - 0.5) / 0.35;
      else
        a = Rgb(216, 104, 112), b = Rgb(252, 184, 104), u = std::min(1.0, (t - 0.85) / 0.15);
      u *= 4;
      int band = static_cast<int>(u);
      c.PutDither(x, y, Mix(a, b, band / 4.0), Mix(a, b, (band + 1) / 4.0), u - band);
    }
  for (int i = 0; i < 90; ++i) {
    int x = Hash(i, 1, 31) % 320, y = Hash(i, 2, 31) % 90;
    c.Put(x, y, i % 7 == 0 ? Rgb(255, 255, 255) : Rgb(200, 200, 240));
  }
  // A crescent moon in the corner clear of the title: the lit disc less a bite, so the
  // sky shows through the bite.
  for (int y = 10; y < 40; ++y)
    for (int x = 14; x < 44; ++x)
      if (std::hypot(x - 28, y - 24) <= 12.5 && std::hypot(x - 34, y - 20) > 10.5)
        c.Put(x, y, Rgb(255, 244, 214));
  // Far and near hills.
  for (int x = 0; x < 320; ++x) {
    int far = 150 + static_cast<int>(14 * std::sin(x * 0.03) + 8 * std::sin(x * 0.071 + 1));
    int near = 178 + static_cast<int>(10 * std::sin(x * 0.02 + 2) + 5 * std::sin(x * 0.09));
    for (int y = far; y < 240; ++y) c.Put(x, y, Rgb(88, 64, 120));
    for (int y = near; y < 240; ++y) c.Put(x, y, y < near + 2 ? Rgb(64, 72, 96) : Rgb(36, 40, 64));
  }
  // A castle on the hill with lit windows.
  auto block = [&](int x, int y, int w, int h) { c.Fill(x, y, w, h, Rgb(28, 24, 48)); };
  block(188, 120, 64, 60);
  block(180, 96, 16, 84);
  block(244, 100, 16, 80);
  block(208, 84, 24, 40);
  for (int k = 0; k < 4; ++k) block(180 + k * 4 + (k % 2) * 0, 92, 2, 4), block(244 + k * 4, 96, 2, 4);
  for (int r = 0; r < 12; ++r) c.Fill(220 - r, 72 + r, 2 * r + 1, 1, Rgb(28, 24, 48));
  c.Fill(219, 62, 1, 10, Rgb(28, 24, 48));
  c.Fill(220, 62, 6, 3, Rgb(216, 64, 64));
  for (auto [wx, wy] :
       {std::pair{186, 110}, {186, 130}, {250, 116}, {214, 96}, {222, 96}, {200, 140}, {236, 140}})
    c.Fill(wx, wy, 2, 4, Rgb(255, 208, 96));
  c.FillEllipse(220, 170, 7, 10, Rgb(20, 16, 32));
  // A lantern on a post in the foreground, glowing.
  for (int y = 150; y < 240; ++y)
    for (int x = 20; x < 120; ++x) {
      double d = std::hypot(x - 70, (y - 168) * 1.2);
      if (d < 44 && c.RgbAt(x, y) == Rgb(36, 40, 64))
        c.PutDither(x, y, Rgb(36, 40, 64), Rgb(96, 80, 72), 1 - d / 44);
    }
  c.Fill(69, 170, 3, 70, Rgb(20, 16, 28));
  c.Fill(62, 152, 17, 2, Rgb(20, 16, 28));
  c.Fill(64, 154, 13, 15, Rgb(20, 16, 28));
  c.Fill(66, 156, 9, 11, Rgb(255, 208, 96));
  c.Fill(68, 158, 5, 7, Rgb(255, 248, 200));
  // Title.
  const std::string title = "LANTERN VALE";
  int w = TArtCanvas::TextWidth(title, 3, 3);
  OutlinedText(c, (320 - w) / 2 + 2, 30 + 3, title, Rgb(16, 12, 32), Rgb(16, 12, 32), 3, 3);
  OutlinedText(c, (320 - w) / 2, 30, title, Rgb(255, 224, 120), Rgb(96, 40, 24), 3, 3);
  for (int x = (320 - w) / 2; x < (320 + w) / 2; ++x)
    for (int y = 30; y < 51; ++y)
      if (c.RgbAt(x, y) == Rgb(255, 224, 120) && y > 40) c.Put(x, y, Rgb(240, 160, 64));
  const std::string sub = "A TASSEL DEMO";
  OutlinedText(c, (320 - TArtCanvas::TextWidth(sub)) / 2, 62, sub, Rgb(232, 232, 255), Rgb(24, 20, 56), 1);
  SavePicture(c, root, "Title/Lantern.png");
}

void MakeGameOver(const std::string& root) {
  TArtCanvas c(320, 240);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      double d = std::hypot((x - 160) / 160.0, (y - 120) / 120.0);
      c.PutDither(x, y, Rgb(56, 8, 16), Rgb(8, 4, 8), std::min(1.0, d * 0.9));
    }
  // A sword stuck in the ground, its blade broken.
  c.Fill(120, 190, 80, 3, Rgb(40, 24, 24));
  c.Fill(157, 136, 6, 54, Rgb(176, 184, 200));
  c.Fill(157, 136, 2, 54, Rgb(232, 236, 248));
  c.Fill(146, 130, 28, 5, Rgb(200, 160, 64));
  c.Fill(158, 112, 4, 18, Rgb(96, 56, 32));
  c.FillCircle(160, 110, 3, Rgb(200, 160, 64));
  c.Line(157, 136, 163, 142, Rgb(56, 8, 16));
  c.Outline(140, 100, 40, 95, Rgb(8, 4, 8));
  const std::string text = "GAME OVER";
  int w = TArtCanvas::TextWidth(text, 4, 4);
  OutlinedText(c, (320 - w) / 2, 52, text, Rgb(232, 48, 48), Rgb(24, 4, 8), 4, 4);
  SavePicture(c, root, "GameOver/Fallen.png");
}

}  // namespace

void MakeInterface(const std::string& root) {
  MakeWindowSkin(root);
  MakeSystem2(root);
  MakeTitle(root);
  MakeGameOver(root);
}
