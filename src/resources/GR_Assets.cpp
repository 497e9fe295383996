#include "resources/GR_Assets.h"

#include "graphics/GlintSheet.h"
#include "shell/Errors.h"

// Placeholder until picture files can be read.
void LoadPictureAsset(TGlintSheet&, const char*, const std::string& name, int, int) {
  throw EGameError("cannot load " + name);
}
