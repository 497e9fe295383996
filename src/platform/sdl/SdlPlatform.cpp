#include "platform/sdl/SdlPlatform.h"
