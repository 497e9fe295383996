#pragma once
// Screenshots: a board written as a true-colour PNG file (each 5- or 6-bit channel
// widened to 8 bits by repeating its top bits).

#include <string>
#include <vector>

#include "graphics/GlintSheet.h"

// PNG bytes of a board.
std::vector<uint8_t> EncodeBoardPng(const TGlintBoard& board);
// Writes the PNG through a temporary file renamed over the target; false on failure.
bool WriteBoardPng(const TGlintBoard& board, const std::string& fileName);
