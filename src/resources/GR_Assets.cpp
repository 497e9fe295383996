#include "resources/GR_Assets.h"

#include "graphics/GlintSheet.h"
#include "base/AssetLookup.h"

void LoadPictureAsset(TGlintSheet& sheet, const char* folder, const std::string& name, int originX,
                      int originY) {
  // An empty name is no picture: the sheet is cleared. A name that is not found
  // resolves to a path that does not exist, so the reader reports the missing file.
  sheet.LoadFromFile(FindAsset(name, folder, TAssetKind::Picture), originX, originY, true);
}
