// The commands for the screen and the pictures: erasing and showing the screen, tint,
// flash, shake, the camera, weather, battle animations on the map, and showing, moving
// and erasing pictures. Durations come in tenths of a second (6 frames each).

#include <algorithm>
#include <climits>

#include "interpreter/ScriptCommands.h"
#include "state/LGD_Map.h"
#include "state/LGD_Party.h"
#include "state/LGD_Picture.h"
#include "state/LGD_Screen.h"
#include "state/LGD_System.h"

using namespace ScriptCommands;

namespace {

// Slots of the system's transition list, used when an erase or show line gives a negative p0.
constexpr int kTeleportErase = 0, kTeleportShow = 1;

// The product is taken in 64 bits and clamped to the int32 range. 15 tenths give 90 frames, and
// 400,000,000 tenths give 2,400,000,000, which is cut to 2,147,483,647.
int32_t Frames(int32_t tenths) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{tenths} * 6, INT32_MIN, INT32_MAX));
}

void WaitFor(TCommandCall& c, int32_t frames) {
  // At least one frame is waited, so a duration of 0 or below still holds the script for one step.
  // RunMapFrame and RunParallel count WaitCount down by one each call.
  c.Scripter.WaitCount = std::max(1, frames);
}

// Null when the context has no screen; every screen command below that needs it returns early.
TLcfgScreen* Screen(TCommandCall& c) {
  return c.Context().Screen;
}

void CloseMessage(TCommandCall& c) {
  if (IMessageWindow* window = c.Interpreter.Window()) window->Close();
}

void EraseScreen(TCommandCall& c) {
  CloseMessage(c);
  TScriptHost& host = c.Interpreter.TheHost();
  // If the host reports the screen already erased, nothing more happens. Any message window is
  // still closed first.
  if (host.ScreenErased()) return;
  const int32_t p0 = c.Param(0);
  // A negative p0 uses the configured teleport-erase transition; any other value is passed on as
  // the transition.
  host.EraseScreenWith(p0 < 0 ? c.Context().Sys().Transition(kTeleportErase) : p0);
}

void ShowScreen(TCommandCall& c) {
  CloseMessage(c);
  const int32_t p0 = c.Param(0);
  // There is no already-shown test here, and a negative p0 uses the teleport-show transition.
  c.Interpreter.TheHost().ShowScreenWith(p0 < 0 ? c.Context().Sys().Transition(kTeleportShow) : p0);
}

void TintScreen(TCommandCall& c) {
  TLcfgScreen* screen = Screen(c);
  if (!screen) return;
  const int32_t frames = Frames(c.Param(4));
  screen->StartTint(c.Param(0), c.Param(1), c.Param(2), c.Param(3), frames);
  // The wait flag is p5, and the wait lasts as long as the tint, with at least 1 frame.
  if (c.Param(5)) WaitFor(c, frames);
}

void FlashScreen(TCommandCall& c) {
  TLcfgScreen* screen = Screen(c);
  if (!screen) return;
  // Lines with fewer than 7 params have no mode and act as mode 0.
  const int32_t mode = c.Line.ParamCount() >= 7 ? c.Param(6) : 0;
  const int32_t frames = Frames(c.Param(4));
  switch (mode) {
    case 0:
      // Mode 0 flashes once and may wait (p5). Mode 1 repeats without waiting, mode 2 stops the
      // flash, and other modes do nothing.
      screen->StartFlash(c.Param(0), c.Param(1), c.Param(2), c.Param(3), frames, TLcfgScreen::fmOnce);
      if (c.Param(5)) WaitFor(c, frames);
      break;
    case 1:
      screen->StartFlash(c.Param(0), c.Param(1), c.Param(2), c.Param(3), frames, TLcfgScreen::fmRepeat);
      break;
    case 2:
      screen->StopFlash();
      break;
    default:
      break;
  }
}

void ShakeScreen(TCommandCall& c) {
  TLcfgScreen* screen = Screen(c);
  if (!screen) return;
  // The mode is p4 on lines with at least 5 params, otherwise 0.
  const int32_t mode = c.Line.ParamCount() >= 5 ? c.Param(4) : 0;
  switch (mode) {
    case 0: {
      // Only a one-time shake has a duration and a wait (p3).
      const int32_t frames = Frames(c.Param(2));
      screen->StartShake(c.Param(0), c.Param(1), frames, 0);
      if (c.Param(3)) WaitFor(c, frames);
      break;
    }
    case 1:
      // A continuing shake passes ContinuingShake as its duration and ignores the wait flag.
      screen->StartShake(c.Param(0), c.Param(1), TLcfgScreen::ContinuingShake, 1);
      break;
    case 2:
      screen->StopShake();
      break;
    default:
      break;
  }
}

void PanScreen(TCommandCall& c) {
  TLcfgParty& party = c.Context().TheParty();
  // Modes 0 and 1 only switch camera following and return, so they never wait. Mode 2 pans by p1
  // and p2 with p3, mode 3 resets with p3, and other modes do nothing.
  switch (c.Param(0)) {
    case 0:
      party.CameraFollows = 0;
      return;
    case 1:
      party.CameraFollows = 1;
      return;
    case 2:
      party.PanCamera(c.Param(1), c.Param(2), c.Param(3));
      break;
    case 3:
      party.ResetCamera(c.Param(3));
      break;
    default:
      return;
  }
  // The wait is the party's remaining pan frames, not a Frames() conversion. When 0 frames remain,
  // WaitCount is 0 and no wait happens.
  if (c.Param(4)) c.Scripter.WaitCount = party.PanFramesLeft();
}

void Weather(TCommandCall& c) {
  if (TLcfgScreen* screen = Screen(c)) screen->SetWeather(c.Param(0), c.Param(1));
}

void ShowAnimation(TCommandCall& c) {
  TLcfgScreen* screen = Screen(c);
  if (!screen) return;
  int32_t target = c.Param(1);
  // ThisEvent is replaced by the id of the event whose frame is running.
  if (target == TEventInterpreter::ThisEvent) target = c.Frame.EventId;
  screen->ShowAnimation(c.Param(0), false, c.Param(3) != 0, target);
  // With p2 set, the script waits for the frame count of animation p0.
  if (c.Param(2)) c.Scripter.WaitCount = screen->AnimationFrames(c.Param(0));
}

// ---------------------------------------------------------------- pictures

// The picture of p0 (made when a show command needs it); a number outside the list is
// reported and the command does nothing (a stray number in one script must not end the
// game). Moving or erasing a high number that was never shown does nothing.
TLcfgPictureItem* PictureOf(TCommandCall& c, bool show = false) {
  TLcfgPicture* pictures = c.Context().Pictures;
  if (!pictures) return nullptr;
  const int32_t number = c.Param(0);
  // A show command may create the picture through PictureToShow, while move and erase only look it
  // up.
  if (TLcfgPicture::IsValidNumber(number))
    return show ? pictures->PictureToShow(number) : pictures->Picture(number);
  c.Interpreter.Report("picture " + std::to_string(number) + " does not exist (1 to " +
                       std::to_string(TLcfgPicture::MaxPictureNumber) + "): command " +
                       std::to_string(c.Line.Code) + " ignored (" + c.Frame.Origin.Describe(c.Frame.EventId) +
                       ", line " + std::to_string(c.Index + 1) + ")");
  return nullptr;
}

// The position of a show or move line: (p2, p3), or the variables p2 and p3 when p1 is set.
void PicturePosition(TCommandCall& c, int32_t& x, int32_t& y) {
  if (c.Param(1) != 0) {
    const TLcfgSystem& system = c.Context().Sys();
    x = system.GetVariable(c.Param(2));
    y = system.GetVariable(c.Param(3));
  } else {
    x = c.Param(2);
    y = c.Param(3);
  }
}

void ShowPicture(TCommandCall& c) {
  TLcfgPictureItem* picture = PictureOf(c, true);
  if (!picture) return;
  int32_t x, y;
  PicturePosition(c, x, y);
  // The p14 value is used only when the line has more than 15 params. Otherwise p6 is passed
  // twice, so a 15-param line gives lower the same value as p6.
  const int32_t lower = c.Line.ParamCount() > 15 ? c.Param(14) : c.Param(6);
  picture->ShowPicture(c.Line.Text, x, y, c.Param(4) != 0, c.Param(5), c.Param(6), lower, c.Param(7) != 0,
                       c.Param(8), c.Param(9), c.Param(10), c.Param(11), c.Param(12), c.Param(13));
}

void MovePicture(TCommandCall& c) {
  TLcfgPictureItem* picture = PictureOf(c);
  if (!picture) return;
  int32_t x, y;
  PicturePosition(c, x, y);
  // For a move, p16 is read only past 16 params; otherwise p6 is used. The duration comes from p14
  // and the wait flag from p15.
  const int32_t lower = c.Line.ParamCount() > 16 ? c.Param(16) : c.Param(6);
  const int32_t frames = Frames(c.Param(14));
  picture->MovePicture(x, y, c.Param(5), c.Param(6), lower, c.Param(8), c.Param(9), c.Param(10), c.Param(11),
                       c.Param(12), c.Param(13), frames);
  // The wait uses the same frame count as the move, with at least 1 frame.
  if (c.Param(15)) WaitFor(c, frames);
}

void ErasePicture(TCommandCall& c) {
  if (TLcfgPictureItem* picture = PictureOf(c)) picture->ErasePicture();
}

}  // namespace

// Binds the screen and picture command codes to their handlers.
void AddScreenCommands(TCommandTable& t) {
  t.Set(11010, EraseScreen);
  t.Set(11020, ShowScreen);
  t.Set(11030, TintScreen);
  t.Set(11040, FlashScreen);
  t.Set(11050, ShakeScreen);
  t.Set(11060, PanScreen);
  t.Set(11070, Weather);
  t.Set(11210, ShowAnimation);
  t.Set(11110, ShowPicture);
  t.Set(11120, MovePicture);
  t.Set(11130, ErasePicture);
}
