#pragma once
// What a back end with a real screen offers beyond TPlatform: the zoomed window's
// whole scale and smooth scaling in full screen. Back ends without a screen (headless)
// do not have it; the shell asks for it with a dynamic_cast.

namespace Platform {

class IWindowScaling {
 public:
  virtual ~IWindowScaling() = default;
  // The zoomed window's scale (2..4), and how full screen scales the board: by whole
  // steps, or smoothly to the screen's height.
  virtual void SetScaling(int windowScale, bool smooth) = 0;
  // The largest whole scale of the board a window on this desktop can show.
  virtual int LargestWindowScale() const = 0;
};

}  // namespace Platform
