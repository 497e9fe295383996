#pragma once
// Characters: anything that stands on a map cell and may move (map events, the party,
// the vehicles). For now the speed and frequency tables that every character reads.
//
// Speed and frequency come from event pages, move routes, script commands and save
// files, so any value may arrive. They index small tables: every setter and every
// loader of a speed or frequency passes it through ClampSpeed / ClampFrequency, and
// the accessors below clamp again, so an odd value moves like the nearest real one.

#include <cstdint>

namespace CharacterTables {

constexpr int32_t MinSpeed = 1, MaxSpeed = 6;
constexpr int32_t MinFrequency = 1, MaxFrequency = 8;

int32_t ClampSpeed(int32_t speed);
int32_t ClampFrequency(int32_t frequency);

// Per-frame progress of a step and of a jump, in 1/256 cell (speed 4: a step in 8 frames).
int32_t StepAdvance(int32_t speed);
int32_t JumpAdvance(int32_t speed);
// Frames between animation frames while moving and while standing, and between the
// quarter turns of a spinning character.
int32_t MovingAnimationInterval(int32_t speed);
int32_t StandingAnimationInterval(int32_t speed);
int32_t SpinInterval(int32_t speed);
// Frames a character stands between two moves at a frequency.
int32_t FrequencyWait(int32_t frequency);

// The party's camera pans take the same speeds 1..6: the pan step per frame in 1/16 pixel.
int32_t PanSpeed(int32_t speed);
// A pan step as saved (any value may come from a file): kept within the table's
// range, so that a pan always advances and never overshoots by more than a fast pan.
int32_t ClampPanStep(int32_t step);

}  // namespace CharacterTables
