#pragma once
// The demo's pictures are drawn on the canvas of the resources layer (the same one the
// stand-ins of missing pictures use) and written as PNG files.

#include <string>

#include "resources/GR_ArtCanvas.h"

using namespace Art;

// Creates the parent folders and writes the picture; raises std::runtime_error.
void SavePicture(const TArtCanvas& canvas, const std::string& root, const std::string& relative);
