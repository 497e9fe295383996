/*
 * Drawing helpers for battle art: lit creature bodies, eyes, skies, clouds, and single frames of
 * effect animations, all painted through TArtCanvas colour calls, so each new colour takes a
 * palette entry. The body and the sky turn a continuous value into a band of a colour ramp and let
 * PutDither blend each band into the next by its fraction. DrawEffectCell turns the frame number
 * into a progress t that each effect uses to grow, sweep, thin or move its shape inside a 96 x 96
 * cell. None of these functions keeps state, so the same arguments paint the same pixels.
 */
#include "resources/GR_ArtBattle.h"

#include <algorithm>
#include <cmath>

namespace Art {

// A body lit from the upper left: four shades, dithered between.
void ShadedEllipse(TArtCanvas& c, double cx, double cy, double rx, double ry, TRgb base) {
  // Ramp from light to dark: a highlight 35% of the way to white, the base, then the base at 72%
  // and at 48%.
  const TRgb ramp[4] = {Mix(base, Rgb(255, 255, 255), 0.35), base, Scale(base, 0.72), Scale(base, 0.48)};
  // The bounds reach one pixel past the truncated edges because casts round toward zero; the
  // ellipse test below decides which pixels are drawn.
  for (int y = static_cast<int>(cy - ry) - 1; y <= static_cast<int>(cy + ry) + 1; ++y)
    for (int x = static_cast<int>(cx - rx) - 1; x <= static_cast<int>(cx + rx) + 1; ++x) {
      // u and v are pixel-centre offsets scaled by the radii, so r2 <= 1 means inside the ellipse.
      double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
      double r2 = u * u + v * v;
      if (r2 > 1) continue;
      // At the centre, light = 1.6: band 1, dithered 60% toward the 72% shade. On the upper-left
      // rim (u = -0.6, v = -0.8), 1.6 - 1.302 + 0.6 = 0.898, almost all highlight. On the
      // lower-right rim it would be 3.502, which the clamp brings down to the darkest shade.
      double light = 1.6 + 1.4 * (u * 0.55 + v * 0.75) + r2 * 0.6;  // 0 bright .. 3 dark
      // Clamping below 3 keeps band at 2 or less, so band + 1 still indexes the ramp.
      light = std::clamp(light, 0.0, 2.999);
      int band = static_cast<int>(light);
      c.PutDither(x, y, ramp[band], ramp[std::min(3, band + 1)], light - band);
    }
}

// gap runs from the left edge of one eye to the left edge of the other. Each iris is 2 x 3 inside
// the 4 x 4 white, and its top-left pixel is set back to white as a glint.
void Eyes(TArtCanvas& c, int x, int y, int gap, TRgb iris) {
  for (int s = 0; s < 2; ++s) {
    int ex = x + s * gap;
    c.Fill(ex, y, 4, 4, Rgb(255, 255, 255));
    c.Fill(ex + 1, y + 1, 2, 3, iris);
    c.Put(ex + 1, y + 1, Rgb(255, 255, 255));
  }
}

void SkyGradient(TArtCanvas& c, int bottom, TRgb top, TRgb low) {
  for (int y = 0; y < bottom; ++y)
    for (int x = 0; x < 320; ++x) {
      // u runs from 0 to just under 5 down the rows. At y = bottom / 2, u = 2.5, so the row is
      // half Mix 0.4 and half Mix 0.6.
      double u = 5.0 * y / bottom;
      int band = static_cast<int>(u);
      c.PutDither(x, y, Mix(top, low, band / 5.0), Mix(top, low, (band + 1) / 5.0), u - band);
    }
}

// Four puffs 0.6 * size apart, every second one raised by 0.3 * size, then a flat, wider, bluish
// ellipse lower down to shade the cloud's base.
void Cloud(TArtCanvas& c, int x, int y, int size) {
  for (int k = 0; k < 4; ++k)
    c.FillEllipse(x + k * size * 0.6, y - (k % 2) * size * 0.3, size, size * 0.6, Rgb(248, 248, 255));
  c.FillEllipse(x + size, y + size * 0.35, size * 1.8, size * 0.3, Rgb(216, 224, 248));
}

void DrawEffectCell(TArtCanvas& c, int ox, int oy, TEffect kind, int f, int frames) {
  // The first frame gets t = 1 / frames and the last gets t = 1, so every frame shows some of the
  // effect.
  const double t = (f + 1) / static_cast<double>(frames);
  switch (kind) {
    case TEffect::Slash: {  // a slash, an arc that sweeps and thins.
      {
        for (int y = 0; y < 96; ++y)
          for (int x = 0; x < 96; ++x) {
            // The arc is centred at (72, 72) with radius 52, so it reaches past the cell edge and
            // the loop bounds crop it. Angles start at -pi (straight left) and sweep over the top
            // to -pi + 0.9 * pi * t. The band's half-width falls from 8 * (1.2 - t), about 9 px
            // early, to 1.6 px at t = 1.
            double dx = x - 72.0, dy = y - 72.0;
            double r = std::hypot(dx, dy), a = std::atan2(dy, dx);
            double span = -M_PI + t * M_PI * 0.9;
            double width = 8 * (1.2 - t);
            if (a > -M_PI && a < span && std::fabs(r - 52) < width) {
              double core = std::fabs(r - 52) / width;
              c.Put(ox + x, oy + y,
                    core < 0.4    ? Rgb(255, 255, 255)
                    : core < 0.75 ? Rgb(200, 224, 255)
                                  : Rgb(120, 160, 240));
            }
          }
      }
      break;
    }
    case TEffect::Fire: {  // fire, rising tongues.
      {
        for (int y = 0; y < 96; ++y)
          for (int x = 0; x < 96; ++x) {
            // An ellipse centred at (48, 70) whose radii grow with t. Rows above the centre count
            // v * v at half weight, which stretches the flame upward; rows below are squashed by a
            // weight of 3. The sine terms move the edge threshold differently in each frame so the
            // outline flickers.
            double u = (x - 48.0) / (20 + 16 * t), v = (y - 70.0) / (18 + 30 * t);
            double flick = 0.25 * std::sin(x * 0.4 + f * 1.7) + 0.15 * std::sin(y * 0.3 - f);
            double d = u * u + (v < 0 ? v * v * 0.5 : v * v * 3);
            if (d < 1 + flick) {
              // heat runs from 0 at the centre to 1 at the flickering edge and picks one of four
              // colours from pale yellow to deep red.
              double heat = d / (1 + flick);
              c.Put(ox + x, oy + y,
                    heat < 0.3    ? Rgb(255, 248, 200)
                    : heat < 0.6  ? Rgb(255, 200, 64)
                    : heat < 0.85 ? Rgb(248, 120, 32)
                                  : Rgb(200, 48, 24));
            }
          }
      }
      break;
    }
    case TEffect::Ice: {  // ice, shards growing outward.
      {
        // Seven spokes evenly spaced from an offset of 0.3 rad, each growing from 10 to 42 px.
        // Each spoke is stamped as circles every half pixel, tapering from radius 5 to 0, and its
        // inner 30% is paler.
        for (int k = 0; k < 7; ++k) {
          double a = k * 2 * M_PI / 7 + 0.3;
          double len = 10 + 32 * t;
          for (double s = 0; s < len; s += 0.5) {
            double w = 5 * (1 - s / len);
            double px = 48 + std::cos(a) * s, py = 48 + std::sin(a) * s;
            c.FillCircle(ox + px, oy + py, w, s < len * 0.3 ? Rgb(240, 255, 255) : Rgb(140, 220, 248));
          }
        }
        // The central disc is drawn last, over the roots of the shards.
        c.FillCircle(ox + 48, oy + 48, 6 + 4 * t, Rgb(255, 255, 255));
      }
      break;
    }
    case TEffect::Heal: {  // healing, sparkles rising in a soft green light.
      {
        c.FillEllipse(ox + 48, oy + 70, 30, 10 + 4 * t, Rgb(120, 232, 160));
        c.FillEllipse(ox + 48, oy + 70, 20, 6 + 2 * t, Rgb(200, 255, 216));
        for (int k = 0; k < 9; ++k) {
          // The fixed seed 59 gives each sparkle k the same column (20..75) and the same base
          // height in every frame, so only the rise with t changes between frames.
          int sx = 20 + Hash(k, 0, 59) % 56;
          // Adding 50 * t and wrapping at 80 moves each sparkle up as frames advance and brings it
          // back to the bottom once it passes the top.
          int sy = 80 - static_cast<int>((Hash(k, 1, 59) % 30 + 50 * t)) % 80;
          for (int r = -3; r <= 3; ++r)
            c.Put(ox + sx + r, oy + sy, Rgb(240, 255, 240)), c.Put(ox + sx, oy + sy + r, Rgb(240, 255, 240));
          c.Put(ox + sx, oy + sy, Rgb(255, 255, 255));
        }
      }
      break;
    }
    case TEffect::Impact: {  // an impact, a star that bursts and fades to a ring.
      {
        for (int y = 0; y < 96; ++y)
          for (int x = 0; x < 96; ++x) {
            double dx = x - 48.0, dy = y - 48.0;
            double r = std::hypot(dx, dy), a = std::atan2(dy, dx);
            // |cos(4a)| peaks at eight angles, and raising it to the sixth power sharpens them
            // into points. The radius swings between 55% and 100% of a base that grows from 10 to
            // 40 px.
            double star = (10 + 30 * t) * (0.55 + 0.45 * std::pow(std::fabs(std::cos(a * 4)), 6));
            // The star shows only in frames 0..2.
            if (f < 3 && r < star)
              c.Put(ox + x, oy + y, r < star * 0.5 ? Rgb(255, 255, 220) : Rgb(255, 216, 96));
            // From frame 2 on, a ring about 5 px wide expands to radius 40 * t. In frame 2 it is
            // painted over the star.
            if (f >= 2 && std::fabs(r - 40 * t) < 2.5) c.Put(ox + x, oy + y, Rgb(255, 240, 176));
          }
      }
      break;
    }
  }
}

}  // namespace Art
