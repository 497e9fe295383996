#pragma once
#include <memory>

#include "platform/Platform.h"

namespace Platform {
// The desktop back end: an SDL window (or full screen), keyboard, mouse, game
// controller and audio device.
std::unique_ptr<TPlatform> CreateSdlPlatform(const std::string& caption);
}  // namespace Platform
