// Loading sheets from picture files.

#include <exception>

#include "graphics/GlintImage.h"
#include "graphics/GlintSheet.h"

void TGlintSheet::LoadFromFile(const std::string& fileName, int originX, int originY, bool raiseErrors) {
  Clear();
  if (fileName.empty()) return;
  try {
    TGlintBitmap bitmap;
    LoadImageFile(bitmap, fileName);
    LoadFromBitmap(bitmap, originX, originY);
  } catch (const std::exception&) {
    Clear();  // whatever happened half-way, a failed load leaves the sheet cleared
    if (raiseErrors) throw;
  }
}

void TGlintSheet::LoadFromFile(const std::string& fileName, bool raiseErrors) {
  LoadFromFile(fileName, 0, 0, raiseErrors);
}
