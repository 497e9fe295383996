#pragma once
// The stand-in painters of each kind of picture, for GR_StandIns.cpp.

#include <string>

#include "resources/GR_ArtFigures.h"
#include "resources/GR_StandIns.h"

namespace StandIns {

// Two asset names are the same file (letter case and '\' aside).
bool SameName(const std::string& a, const std::string& b);

void DrawChipSet(const TSource& source, const std::string& name, TGlintBitmap& bitmap);
void DrawCharSet(const TSource& source, const std::string& name, TGlintBitmap& bitmap);
void DrawFaceSet(const TSource& source, const std::string& name, TGlintBitmap& bitmap);
void DrawBattler(const TSource& source, const std::string& name, TGlintBitmap& bitmap);
void DrawMonster(const TSource& source, const std::string& name, TGlintBitmap& bitmap);
void DrawAnimationSheet(const TSource& source, const std::string& name, int cell, TGlintBitmap& bitmap);
void DrawBackdrop(const std::string& name, TGlintBitmap& bitmap);
void DrawPanorama(const std::string& name, TGlintBitmap& bitmap);
void DrawTitle(const TSource& source, const std::string& name, bool gameOver, TGlintBitmap& bitmap);

// The look of character `index` of sheet `name`: the same for the sheet, the face and
// the battler of one actor.
Art::TLook LookOf(const std::string& sheet, int index);

}  // namespace StandIns
