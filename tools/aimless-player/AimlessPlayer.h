#pragma once
// The aimless player: an input script for a headless run that wanders as a player who
// does not know the game would. It walks in random directions for random stretches,
// stands still now and then, and presses Decision (Enter) and Cancel (Escape) at random
// moments, so that people are talked to, messages read on, choices made and menus
// opened and closed. During an opening it only presses Decision, so that the title's
// first command (a new game) is chosen rather than another one.
//
// The script depends on the options alone (its own generator, the same on every
// machine and standard library), so a seed names one walk for good.

#include <cstdint>
#include <string>

struct TAimlessOptions {
  uint64_t Seed = 1;
  int Frames = 3600;  // no event at or after this frame; every key is up by then
  int Opening = 600;  // frames at the start with nothing but Decision
};

// The input script (the format of `tassel --input`), lines in time order, starting with
// a comment that names the options.
std::string AimlessScript(const TAimlessOptions& options);
