#pragma once
// The tests draw with the program's own built-in skin.

#include "resources/GR_BuiltinSkin.h"

namespace DemoSkin = BuiltinSkin;
