#include "resources/GR_Assets.h"

#include "graphics/GlintSheet.h"
#include "shell/Errors.h"

// Picture files become readable with the image readers; until they are in, every
// picture counts as missing.
void LoadPictureAsset(TGlintSheet&, const char* folder, const std::string& name, int, int) {
  throw EGameError(std::string("Picture files cannot be read yet: ") + folder + "/" + name);
}
