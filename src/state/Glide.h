#pragma once

// The screen's tint and the pictures move toward their targets over a number of frames:
// each frame a 1/n part of what is left, n being the frames left plus one. With no frames
// left the step is the whole way: the target itself, free of rounding.
inline void GlideToward(double& value, double target, double n) {
  value = n == 1 ? target : value + (target - value) / n;
}
