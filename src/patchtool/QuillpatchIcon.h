#pragma once
// The patch tool's window icon: a quill over a stitched patch, drawn as text art in
// QuillpatchIcon.cpp and turned into pixels here, so that it needs no image file.

#include <cstdint>
#include <vector>

namespace Quillpatch {

struct TIconImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Rgba;  // Width * Height pixels, 4 bytes each, rows top to bottom
};

// The icon at its drawn size (32 x 32), or scaled up by a whole factor.
TIconImage QuillpatchIcon(int scale = 1);

}  // namespace Quillpatch
