/*
 * Implements the platform interface on SDL: a window whose renderer scales a 320x240 RGB565
 * texture, keyboard and mouse mapped to virtual-key codes, one game controller and a
 * callback-driven audio device. The constructor starts SDL and builds a table from each virtual
 * key to the scancodes that produce it, which IsKeyDown uses to poll the keyboard state. OpenVideo
 * must run before anything is drawn: it creates the window, renderer and texture, then calls
 * SetScreenMode. SetScreenMode and SetScaling recompute the destination rectangle that Present and
 * DisplayRect use. PumpEvents turns SDL events into the platform's Event list, and it opens or
 * closes the controller as devices come and go.
 */
#include "platform/sdl/SdlPlatform.h"

#include "platform/WindowScaling.h"

#include <SDL.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <stdexcept>
#include <vector>

namespace Platform {
namespace {

// Physical keys to virtual-key codes, so that key tables mean the same keys everywhere.
int VirtualKeyOf(SDL_Scancode code) {
  // Letters are contiguous in both numberings, so an offset from the first code maps the whole
  // range; e.g. SDL_SCANCODE_C is two past A, giving VK::KeyA + 2.
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return VK::KeyA + (code - SDL_SCANCODE_A);
  // SDL orders the digit row 1..9 then 0, while the virtual codes start at 0, hence the +1 here
  // and the separate case for 0: SDL_SCANCODE_3 is 2 past SDL_SCANCODE_1, giving Key0 + 3.
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return VK::Key0 + 1 + (code - SDL_SCANCODE_1);
  if (code == SDL_SCANCODE_0) return VK::Key0;
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return VK::F1 + (code - SDL_SCANCODE_F1);
  // The keypad is handled the same way, with KP_1..KP_9 offset by one and KP_0 as its own case
  // below.
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
    return VK::Numpad0 + 1 + (code - SDL_SCANCODE_KP_1);
  switch (code) {
    case SDL_SCANCODE_KP_0:
      return VK::Numpad0;
    case SDL_SCANCODE_RETURN:
      return VK::Return;
    // The keypad Enter reports the same code as the main Enter, so the game cannot tell them
    // apart.
    case SDL_SCANCODE_KP_ENTER:
      return VK::Return;
    case SDL_SCANCODE_ESCAPE:
      return VK::Escape;
    case SDL_SCANCODE_BACKSPACE:
      return VK::Back;
    case SDL_SCANCODE_TAB:
      return VK::Tab;
    case SDL_SCANCODE_SPACE:
      return VK::Space;
    case SDL_SCANCODE_UP:
      return VK::Up;
    case SDL_SCANCODE_DOWN:
      return VK::Down;
    case SDL_SCANCODE_LEFT:
      return VK::Left;
    case SDL_SCANCODE_RIGHT:
      return VK::Right;
    case SDL_SCANCODE_INSERT:
      return VK::Insert;
    case SDL_SCANCODE_DELETE:
      return VK::Delete;
    case SDL_SCANCODE_HOME:
      return VK::Home;
    case SDL_SCANCODE_END:
      return VK::End;
    case SDL_SCANCODE_PAGEUP:
      return VK::Prior;
    case SDL_SCANCODE_PAGEDOWN:
      return VK::Next;
    case SDL_SCANCODE_LSHIFT:
      return VK::LShift;
    case SDL_SCANCODE_RSHIFT:
      return VK::RShift;
    case SDL_SCANCODE_LCTRL:
      return VK::LControl;
    case SDL_SCANCODE_RCTRL:
      return VK::RControl;
    case SDL_SCANCODE_LALT:
      return VK::LMenu;
    case SDL_SCANCODE_RALT:
      return VK::RMenu;
    case SDL_SCANCODE_KP_PLUS:
      return VK::Add;
    case SDL_SCANCODE_KP_MINUS:
      return VK::Subtract;
    case SDL_SCANCODE_KP_MULTIPLY:
      return VK::Multiply;
    case SDL_SCANCODE_KP_DIVIDE:
      return VK::Divide;
    case SDL_SCANCODE_KP_PERIOD:
      return VK::Decimal;
    case SDL_SCANCODE_NUMLOCKCLEAR:
      return VK::NumLock;
    case SDL_SCANCODE_CAPSLOCK:
      return VK::Capital;
    case SDL_SCANCODE_PAUSE:
      return VK::Pause;
    case SDL_SCANCODE_SCROLLLOCK:
      return VK::Scroll;
    default:
      // 0 means the key has no virtual code; the constructor and PumpEvents both skip such keys.
      return 0;
  }
}

// The generic modifier code of a sided one, or 0.
int GenericOf(int vk) {
  // Lets a query for plain Shift, Control or Alt match either side; the constructor files both
  // sided scancodes under the generic code as well.
  if (vk == VK::LShift || vk == VK::RShift) return VK::Shift;
  if (vk == VK::LControl || vk == VK::RControl) return VK::Control;
  if (vk == VK::LMenu || vk == VK::RMenu) return VK::Menu;
  return 0;
}

// Mouse buttons also have virtual-key codes so IsKeyDown can answer for them; any other button
// gives 0 and its events are dropped.
int MouseVirtualKey(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return VK::LButton;
    case SDL_BUTTON_RIGHT:
      return VK::RButton;
    case SDL_BUTTON_MIDDLE:
      return VK::MButton;
    default:
      return 0;
  }
}

class TSdlPlatform : public TPlatform, public IWindowScaling {
 public:
  explicit TSdlPlatform(const std::string& caption) : FCaption(caption) {
    // Nearest-pixel scaling keeps the 320x240 board sharp when it is enlarged, and the screensaver
    // stays off while the game runs.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    // Video, events and the timer are required; if any of them fails, construction throws with
    // SDL's message.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
      throw std::runtime_error(std::string("cannot open the display: ") + SDL_GetError());
    // Controllers are optional.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    // Virtual-key table: scancode -> code, and each code back to its scancodes.
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
      const int vk = VirtualKeyOf(static_cast<SDL_Scancode>(s));
      if (vk > 0) {
        FScancodes[vk].push_back(static_cast<SDL_Scancode>(s));
        // Every scancode is walked once; e.g. SDL_SCANCODE_LSHIFT is filed under both VK::LShift
        // and VK::Shift, so IsKeyDown(VK::Shift) finds it.
        if (int generic = GenericOf(vk)) FScancodes[generic].push_back(static_cast<SDL_Scancode>(s));
      }
    }
  }

  // Audio is closed first so the callback has stopped before anything else goes. Each handle is
  // released only if it was created, children before their parent: texture, then renderer, then
  // window, then SDL itself.
  ~TSdlPlatform() override {
    CloseAudio();
    if (FPad) SDL_GameControllerClose(FPad);
    if (FTexture) SDL_DestroyTexture(FTexture);
    if (FRenderer) SDL_DestroyRenderer(FRenderer);
    if (FWindow) SDL_DestroyWindow(FWindow);
    SDL_Quit();
  }

  void OpenVideo(bool fullScreen, bool zoom) override {
    // With zoom on, the window starts at the configured scale, lowered to what fits the display.
    const int scale = zoom ? WindowScaleThatFits() : 1;
    FWindow = SDL_CreateWindow(FCaption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * scale,
                               240 * scale, SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!FWindow) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    FRenderer = SDL_CreateRenderer(FWindow, -1, SDL_RENDERER_ACCELERATED);
    // Falls back to the software renderer when no accelerated one can be created.
    if (!FRenderer) FRenderer = SDL_CreateRenderer(FWindow, -1, SDL_RENDERER_SOFTWARE);
    if (!FRenderer) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    // The streaming texture is fixed at 320x240 RGB565, the format of the frames Present uploads.
    FTexture = SDL_CreateTexture(FRenderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, 320, 240);
    if (!FTexture) throw std::runtime_error(std::string("cannot create the screen: ") + SDL_GetError());
    SDL_ShowCursor(SDL_DISABLE);
    // SetScreenMode only stored its flags while FWindow was null; now that the window exists it
    // applies them and computes the display rectangle.
    SetScreenMode(fullScreen, zoom);
  }

  void SetScreenMode(bool fullScreen, bool zoom) override {
    FFullScreen = fullScreen;
    FZoom = zoom;
    // Before OpenVideo only the flags are kept; OpenVideo calls back here to apply them.
    if (!FWindow) return;
    // Linear filtering is used only in full screen with smooth scaling chosen; a window always
    // scales by whole factors, where nearest sampling is exact.
    SDL_SetTextureScaleMode(FTexture, FSmooth && fullScreen ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    if (fullScreen) {
      // Full screen takes the desktop's resolution instead of switching the display mode.
      SDL_SetWindowFullscreen(FWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
      SDL_SetWindowFullscreen(FWindow, 0);
      const int scale = zoom ? WindowScaleThatFits() : 1;
      SDL_SetWindowSize(FWindow, 320 * scale, 240 * scale);
      SDL_SetWindowPosition(FWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    ComputeDisplayRect();
  }

  void SetScaling(int windowScale, bool smooth) override {
    // The windowed zoom factor is kept within 2..4; e.g. 7 becomes 4 and 1 becomes 2.
    FWindowScale = std::clamp(windowScale, 2, 4);
    FSmooth = smooth;
    if (FTexture)
      SDL_SetTextureScaleMode(FTexture, smooth && FFullScreen ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // Re-applies the current mode so that the window size and rectangle follow the new scale.
    if (FWindow) SetScreenMode(FFullScreen, FZoom);
  }

  int LargestWindowScale() const override {
    SDL_Rect usable;
    const int display = FWindow ? SDL_GetWindowDisplayIndex(FWindow) : 0;
    // If the usable bounds cannot be read, 4 is assumed, and a negative display index falls back
    // to display 0. Otherwise the result is how many boards fit once 16x48 pixels are left for the
    // frame, clamped to 1..4; e.g. 1920x1040 usable gives min(1904/320, 992/240) = min(5, 4) = 4.
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0) return 4;
    // Room for the window's frame.
    return std::clamp(std::min((usable.w - 16) / 320, (usable.h - 48) / 240), 1, 4);
  }

  void SetCaption(const std::string& caption) override {
    FCaption = caption;
    if (FWindow) SDL_SetWindowTitle(FWindow, caption.c_str());
  }

  void Present(const uint16_t* pixels, int width, int height, int pitch) override {
    if (!FRenderer) return;
    // Only the top-left 320x240 of a larger frame is used, since the texture has that size.
    SDL_Rect source{0, 0, std::min(width, 320), std::min(height, 240)};
    // The pitch is doubled, the byte size of a uint16_t pixel, because SDL takes the row length in
    // bytes.
    SDL_UpdateTexture(FTexture, &source, pixels, pitch * 2);
    // Recomputed on every frame so that a change in the renderer's output size is picked up before
    // drawing.
    ComputeDisplayRect();
    // The area outside the board is cleared to black, which gives the bars around it in full
    // screen.
    SDL_SetRenderDrawColor(FRenderer, 0, 0, 0, 255);
    SDL_RenderClear(FRenderer);
    SDL_Rect dest{FRect[0], FRect[1], FRect[2], FRect[3]};
    SDL_RenderCopy(FRenderer, FTexture, &source, &dest);
    SDL_RenderPresent(FRenderer);
  }

  void DisplayRect(int& left, int& top, int& width, int& height) const override {
    left = FRect[0];
    top = FRect[1];
    width = FRect[2];
    height = FRect[3];
  }

  bool IsActive() const override {
    if (!FWindow) return true;
    const Uint32 flags = SDL_GetWindowFlags(FWindow);
    // The game counts as active only with input focus and not minimised; with no window yet it
    // counts as active.
    return (flags & SDL_WINDOW_INPUT_FOCUS) && !(flags & SDL_WINDOW_MINIMIZED);
  }

  void PumpEvents(std::vector<Event>& out) override {
    SDL_Event e;
    // Drains every pending event in one call.
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          out.push_back(Event{Event::Type::Quit});
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          const int vk = VirtualKeyOf(e.key.keysym.scancode);
          if (vk == 0) break;
          const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
          const Event::Type type = e.type == SDL_KEYDOWN ? Event::Type::KeyDown : Event::Type::KeyUp;
          // Auto-repeat and whether Alt is held travel with the event.
          out.push_back(Event{type, vk, e.key.repeat != 0, alt});
          break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (int vk = MouseVirtualKey(e.button.button))
            out.push_back(
                Event{e.type == SDL_MOUSEBUTTONDOWN ? Event::Type::MouseDown : Event::Type::MouseUp, vk});
          break;
        case SDL_CONTROLLERDEVICEADDED:
          // While one controller is open, any controller added later is not opened.
          if (!FPad) FPad = SDL_GameControllerOpen(e.cdevice.which);
          break;
        case SDL_CONTROLLERDEVICEREMOVED:
          // The removed device is matched by joystick instance ID, so unplugging some other
          // controller leaves the open one alone.
          if (FPad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(FPad)) == e.cdevice.which) {
            SDL_GameControllerClose(FPad);
            FPad = nullptr;
          }
          break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
          // The controller's button number is passed on unchanged as the event code.
          out.push_back(Event{e.type == SDL_CONTROLLERBUTTONDOWN ? Event::Type::PadDown : Event::Type::PadUp,
                              static_cast<int>(e.cbutton.button)});
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED)
            out.push_back(Event{Event::Type::Activated});
          else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                   e.window.event == SDL_WINDOWEVENT_MINIMIZED)
            out.push_back(Event{Event::Type::Deactivated});
          else if (e.window.event == SDL_WINDOWEVENT_ENTER)
            SDL_ShowCursor(SDL_DISABLE);
          break;
        default:
          break;
      }
    }
  }

  bool IsKeyDown(int virtualKey) const override {
    // Codes outside the table's range are never down, and mouse buttons are answered from the
    // mouse state instead of the keyboard.
    if (virtualKey <= 0 || virtualKey >= VK::Count) return false;
    if (virtualKey == VK::LButton || virtualKey == VK::RButton || virtualKey == VK::MButton)
      return IsMouseButtonDown(virtualKey);
    int count = 0;
    // count bounds the state array, and each scancode is checked against it before use.
    const Uint8* state = SDL_GetKeyboardState(&count);
    auto it = FScancodes.find(virtualKey);
    if (it == FScancodes.end()) return false;
    // A key is down if any of its scancodes is down; e.g. VK::Shift is down with either shift key.
    for (SDL_Scancode s : it->second)
      if (s < count && state[s]) return true;
    return false;
  }

  bool IsMouseButtonDown(int button) const override {
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    if (button == VK::LButton) return buttons & SDL_BUTTON(SDL_BUTTON_LEFT);
    if (button == VK::RButton) return buttons & SDL_BUTTON(SDL_BUTTON_RIGHT);
    if (button == VK::MButton) return buttons & SDL_BUTTON(SDL_BUTTON_MIDDLE);
    return false;
  }

  bool HasGamePad() const override { return FPad != nullptr; }
  int PadAxis(int axis) const override {
    if (!FPad) return 0;
    // Axis numbers 0..3 select left X, left Y, right X and right Y; any other number, or having no
    // controller, reads 0.
    static const SDL_GameControllerAxis axes[] = {SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY,
                                                  SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY};
    if (axis < 0 || axis > 3) return 0;
    return SDL_GameControllerGetAxis(FPad, axes[axis]);
  }
  bool IsPadButtonDown(PadButton button) const override {
    // The PadButton value is cast straight to SDL's button enum, so the two orderings must match.
    return FPad && SDL_GameControllerGetButton(FPad, static_cast<SDL_GameControllerButton>(button));
  }

  uint64_t Milliseconds() override { return SDL_GetTicks64(); }
  // Negative delays become 0 before the conversion to unsigned.
  void Sleep(int milliseconds) override { SDL_Delay(static_cast<Uint32>(std::max(milliseconds, 0))); }
  // Waits up to 100 ms for an event without removing it, so PumpEvents still receives it.
  void WaitEvent() override { SDL_WaitEventTimeout(nullptr, 100); }

  bool OpenAudio(int sampleRate, AudioCallback callback) override {
    // Any device already open is closed first, so calling this again reopens audio with the new
    // settings.
    CloseAudio();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    FAudioCallback = std::move(callback);
    SDL_AudioSpec want{}, have{};
    want.freq = sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    // SDL calls this on its audio thread with a byte count; a stereo 16-bit frame takes 4 bytes,
    // so 4096 bytes reach the game's callback as 1024 frames.
    want.callback = [](void* self, Uint8* stream, int bytes) {
      auto* platform = static_cast<TSdlPlatform*>(self);
      platform->FAudioCallback(reinterpret_cast<int16_t*>(stream), bytes / 4);
    };
    want.userdata = this;
    // Only the frequency may differ from the request, so the format and channel count are exactly
    // as asked; the rate the device chose is kept below.
    FAudioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (FAudioDevice == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    FSampleRate = have.freq;
    // Unpausing the device starts the callbacks.
    SDL_PauseAudioDevice(FAudioDevice, 0);
    return true;
  }

  void CloseAudio() override {
    if (FAudioDevice) {
      SDL_CloseAudioDevice(FAudioDevice);
      FAudioDevice = 0;
      // The audio subsystem is shut down only when a device was open, matching the init in
      // OpenAudio.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    FSampleRate = 0;
  }
  int AudioSampleRate() const override { return FSampleRate; }
  void LockAudio() override {
    // While the device is locked its callback cannot run, so the game can change state the
    // callback reads.
    if (FAudioDevice) SDL_LockAudioDevice(FAudioDevice);
  }
  void UnlockAudio() override {
    if (FAudioDevice) SDL_UnlockAudioDevice(FAudioDevice);
  }

  void MessageBox(const std::string& caption, const std::string& text, MessageKind kind) override {
    const Uint32 flags = kind == MessageKind::Error     ? SDL_MESSAGEBOX_ERROR
                         : kind == MessageKind::Warning ? SDL_MESSAGEBOX_WARNING
                                                        : SDL_MESSAGEBOX_INFORMATION;
    // The message also goes to standard error, and the cursor is shown so that the dialog can be
    // used.
    std::cerr << caption << ": " << text << std::endl;
    SDL_ShowCursor(SDL_ENABLE);
    SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), FWindow);
  }

 private:
  std::string FCaption;
  SDL_Window* FWindow = nullptr;
  SDL_Renderer* FRenderer = nullptr;
  SDL_Texture* FTexture = nullptr;
  SDL_GameController* FPad = nullptr;
  SDL_AudioDeviceID FAudioDevice = 0;
  AudioCallback FAudioCallback;
  int FSampleRate = 0;
  bool FFullScreen = false;
  bool FZoom = false;
  // The windowed zoom factor, kept within 2..4 by SetScaling.
  int FWindowScale = 2;
  bool FSmooth = false;
  // Where the board is drawn, in renderer pixels: left, top, width and height.
  int FRect[4] = {0, 0, 320, 240};
  // Each virtual key mapped to every scancode that counts as that key, built by the constructor.
  std::map<int, std::vector<SDL_Scancode>> FScancodes;

  // The zoom scale, lowered to what fits the display and never below 1.
  int WindowScaleThatFits() const { return std::max(1, std::min(FWindowScale, LargestWindowScale())); }

  // Window: the board at 1x or at the zoomed window's scale. Full screen: the largest
  // whole factor that fits the desktop, or the whole screen with smooth scaling; centred.
  void ComputeDisplayRect() {
    int w = 320, h = 240;
    // The renderer's output size can be larger than the window's size on high-DPI displays.
    if (FRenderer) SDL_GetRendererOutputSize(FRenderer, &w, &h);
    // E.g. a 1920x1080 output gives min(6, 4) = 4 in full screen, so a 1280x960 board is drawn at
    // (320, 60).
    int scale = std::max(1, std::min(w / 320, h / 240));
    // In a window the factor is capped at the zoom scale, or at 1 when zoom is off.
    if (!FFullScreen) scale = std::min(scale, FZoom ? FWindowScale : 1);
    FRect[2] = 320 * scale;
    FRect[3] = 240 * scale;
    // E.g. with smooth scaling on a 1920x1080 screen, the height is min(1080, 1440) = 1080 and the
    // width 1440, so the board is drawn at (240, 0).
    if (FFullScreen && FSmooth && w >= 320 && h >= 240) {
      // Smooth: the whole height (or width) of the screen, in the board's proportions.
      FRect[3] = std::min(h, w * 3 / 4);
      FRect[2] = FRect[3] * 4 / 3;
    }
    FRect[0] = (w - FRect[2]) / 2;
    FRect[1] = (h - FRect[3]) / 2;
  }
};

}  // namespace

// Callers see only TPlatform, because the SDL class is local to this file.
std::unique_ptr<TPlatform> CreateSdlPlatform(const std::string& caption) {
  return std::make_unique<TSdlPlatform>(caption);
}

}  // namespace Platform
