#pragma once
// What the families of commands share: value operands, the branch byte of a line's
// level, and the new choice of the map events' pages after a change they may depend on.

#include <cstdint>
#include <functional>

#include "interpreter/LGD_Scripter.h"

class TGameRandom;
class TLcfgPlayerItem;

namespace ScriptCommands {

// The value of the system state's current scene while the field runs.
constexpr uint8_t FieldScene = 0;

// A branch body that has run: the cases after it are passed over.
constexpr uint8_t BodyRan = 255;

// The branch byte of the line's level (a shared scratch byte for indents out of range).
uint8_t& BranchByte(TCommandCall& c);

// Where a later answer to the line (a choice, the inn's question) goes: the branch byte
// of the line's level in this frame, if the frame is still there when it comes.
std::function<void(int32_t)> AnswerIntoBranch(TCommandCall& c);

// V(i, j): the value p_j when p_i is 0, the variable p_j when p_i is 1, else 0.
int32_t ValueOperand(const TCommandCall& c, int i, int j);

// Switches, variables, items, the party or the timers changed: every map event
// chooses its page again.
void RefreshPages(TGameContext& context);

// The first and last ID of the range forms of the switch and variable commands
// (p0 = 1 the range p1 ... p2, 2 the ID in variable p1, else p1 alone), cut to
// 1 ... ceiling. False when nothing is left.
bool IdRange(const TCommandCall& c, int32_t ceiling, int32_t& first, int32_t& last);

// A uniform random integer between a and b inclusive, in either order.
int64_t RandomBetween(TGameRandom& random, int32_t a, int32_t b);

// The actor with this ID, or nullptr.
TLcfgPlayerItem* Actor(TGameContext& context, int32_t id);

}  // namespace ScriptCommands
