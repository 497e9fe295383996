#pragma once
// The extra glyphs of window text ("$A".."$Z", "$a".."$z"): 52 small icons of
// 12 x 12, our own art, built into the program.

#include <cstddef>

#include "graphics/GlintBitmap.h"

constexpr int ExFontGlyphCount = 52;
constexpr int ExFontColumns = 13;
constexpr int ExFontRows = 4;

// 0..51 for "A".."Z", "a".."z"; -1 for anything else.
int ExFontIndex(char letter);
// The 12 rows of text art of a glyph ('#' ink, '.' empty), or nullptr.
const char* const* ExFontGlyphArt(int index);
// The 156 x 48 picture of all glyphs, 8 bits per pixel: index 0 black, 1 white ink.
void BuildExFontBitmap(TGlintBitmap& bitmap);
