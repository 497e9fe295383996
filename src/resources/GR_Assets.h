#pragma once
// Loading the pictures of the graphic resources by asset name.

#include <string>

class TGlintSheet;

// Resolves `name` among the picture files of `folder` (game folder, then the shared
// package) and loads it into the sheet, its (originX, originY) at the sheet's corner;
// raises the loader's error when it fails.
void LoadPictureAsset(TGlintSheet& sheet, const char* folder, const std::string& name, int originX = 0,
                      int originY = 0);
