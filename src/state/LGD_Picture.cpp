/*
 * Keeps the state of each picture that scripts place and the list that owns them. ShowPicture sets
 * every value and makes its targets equal to it, MovePicture sets only the targets and a frame
 * count, UpdatePicture glides each value toward its target once per frame, and DrawPicture renders
 * the Upper and Lower sheets with the screen's flash and shake. TLcfgPicture always holds numbers
 * 1..126 and walks its pictures in ascending number, so higher numbers are updated and drawn after
 * lower ones. A picture loads its image only through Context, which the list hands to each item it
 * makes, attaches or loads.
 */
#include "state/LGD_Picture.h"

#include <algorithm>
#include <cmath>

#include "resources/GR_Assets.h"
#include "state/Glide.h"
#include "state/LGD_Screen.h"

TLcfgPictureItem::TLcfgPictureItem() {
  Upper.AutoSize = Lower.AutoSize = true;
  Reset();
}

const TCatalogFields* TLcfgPictureItem::Fields() const {
  using Self = TLcfgPictureItem;
  // Each entry pairs a saved chunk number with its member and default; the defaults are those of
  // the header's initialisers, such as 100 for Magnification and the four colour values.
  static const TCatalogFields fields{
      LCF_STRING(1, Name),
      LCF_REAL(2, OriginX, 0),
      LCF_REAL(3, OriginY, 0),
      LCF_REAL(4, X, 0),
      LCF_REAL(5, Y, 0),
      LCF_BYTE(6, ScrollsWithMap, 0),
      LCF_REAL(7, Magnification, 100),
      LCF_REAL(8, UpperTransparency, 0),
      LCF_BYTE(9, TransparentColour, 0),
      LCF_REAL(11, Red, 100),
      LCF_REAL(12, Green, 100),
      LCF_REAL(13, Blue, 100),
      LCF_REAL(14, Saturation, 100),
      LCF_INT(15, Effect, 0),
      LCF_REAL(16, EffectStrength, 0),
      LCF_REAL(18, LowerTransparency, 0),
      LCF_REAL(31, TargetX, 0),
      LCF_REAL(32, TargetY, 0),
      LCF_INT(33, TargetMagnification, 100),
      LCF_INT(34, TargetUpperTransparency, 0),
      LCF_INT(35, TargetLowerTransparency, 0),
      LCF_INT(41, TargetRed, 100),
      LCF_INT(42, TargetGreen, 100),
      LCF_INT(43, TargetBlue, 100),
      LCF_INT(44, TargetSaturation, 100),
      LCF_INT(46, TargetEffectStrength, 0),
      LCF_INT(51, FramesLeft, 0),
      LCF_REAL(52, Angle, 0),
      LCF_INT(53, WaverPhase, 0),
  };
  return &fields;
}

void TLcfgPictureItem::ShowPicture(const std::string& name, double x, double y, bool scrollsWithMap,
                                   double magnification, double upperTransparency, double lowerTransparency,
                                   bool transparentColour, double red, double green, double blue,
                                   double saturation, int32_t effect, double strength) {
  Name = name;
  X = OriginX = x;
  Y = OriginY = y;
  ScrollsWithMap = scrollsWithMap ? 1 : 0;
  Magnification = magnification;
  UpperTransparency = upperTransparency;
  LowerTransparency = lowerTransparency;
  TransparentColour = transparentColour ? 1 : 0;
  Red = red;
  Green = green;
  Blue = blue;
  Saturation = saturation;
  Effect = effect;
  // Without an effect the strength is stored as 0, so UpdatePicture's branch for a switched-off
  // rotation does not turn a new picture that has no effect.
  EffectStrength = effect == peNone ? 0 : strength;
  // The targets start equal to the current values, so a new picture stands still until MovePicture
  // changes them; the integer targets take the rounded doubles.
  TargetX = X;
  TargetY = Y;
  TargetMagnification = RoundEven(Magnification);
  TargetUpperTransparency = RoundEven(UpperTransparency);
  TargetLowerTransparency = RoundEven(LowerTransparency);
  TargetRed = RoundEven(Red);
  TargetGreen = RoundEven(Green);
  TargetBlue = RoundEven(Blue);
  TargetSaturation = RoundEven(Saturation);
  TargetEffectStrength = RoundEven(EffectStrength);
  // A picture shown over an old one carries none of its frame count, angle or waver phase.
  FramesLeft = 0;
  Angle = 0;
  WaverPhase = 0;
  // LoadImage reads Name and TransparentColour, so it runs after both are set.
  LoadImage();
}

void TLcfgPictureItem::MovePicture(double x, double y, int32_t magnification, int32_t upperTransparency,
                                   int32_t lowerTransparency, int32_t red, int32_t green, int32_t blue,
                                   int32_t saturation, int32_t effect, int32_t strength, int32_t frames) {
  if (ScrollsWithMap) {
    // The new target keeps what the map's scrolling added to the last one.
    OriginX = X;
    OriginY = Y;
    // Example: X at 100 and still gliding to TargetX 120, then moved to x 50, gives OriginX 100
    // and TargetX 70.
    TargetX = x + TargetX - OriginX;
    TargetY = y + TargetY - OriginY;
  } else {
    TargetX = x;
    TargetY = y;
  }
  TargetMagnification = magnification;
  TargetUpperTransparency = upperTransparency;
  TargetLowerTransparency = lowerTransparency;
  TargetRed = red;
  TargetGreen = green;
  TargetBlue = blue;
  TargetSaturation = saturation;
  // The same effect again only retargets its strength; waver to none keeps the waver and fades its
  // strength to 0; rotation to none switches Effect off at once but keeps EffectStrength, which
  // UpdatePicture uses to finish the turn; any other new effect starts at full strength with no
  // glide; none to none changes nothing.
  if (effect == Effect && effect != peNone) {
    TargetEffectStrength = strength;
  } else if (Effect == peWaver && effect == peNone) {
    TargetEffectStrength = 0;  // the waver dies away
  } else if (Effect == peRotation && effect == peNone) {
    Effect = peNone;  // the rotation finishes its turn
  } else if (effect != peNone) {
    Effect = effect;
    EffectStrength = strength;
    TargetEffectStrength = strength;
  }
  FramesLeft = frames;
}

void TLcfgPictureItem::ErasePicture() {
  // Only the name and the sheets go; the other values stay, and DrawPicture skips the picture
  // because Lower has no size.
  Name.clear();
  Upper.SetSize(0, 0);
  Lower.SetSize(0, 0);
}

void TLcfgPictureItem::LoadImage() {
  // An empty name loads nothing and leaves both sheets empty.
  if (Name.empty()) {
    Upper.SetSize(0, 0);
    Lower.SetSize(0, 0);
    return;
  }
  if (Context && Context->Assets) {
    // Both sheets load the same file; they are cut into halves only below, with a transparent
    // colour.
    Context->Assets->LoadPicture(Upper, "Picture", Name, TStandIn::Nothing);
    Context->Assets->LoadPicture(Lower, "Picture", Name, TStandIn::Nothing);
  }
  Upper.Transparent = Lower.Transparent = TransparentColour != 0;
  // The cut needs both sheets to have the same size, since one height serves both. With height
  // 101, half is 50: Lower is filled with 0 over its first 50 rows and Upper from row 50 on; a
  // picture one row high leaves Lower untouched.
  if (TransparentColour && Upper.Height == Lower.Height && Upper.Width == Lower.Width) {
    // Each sheet keeps one half, so that the halves take their own transparencies.
    const int h = Upper.Height, half = h / 2;
    if (half > 0) Lower.FillRect(Rect(0, 0, Lower.Width, half), 0);
    Upper.FillRect(Rect(0, half, Upper.Width, h), 0);
  }
}

void TLcfgPictureItem::UpdatePicture() {
  // FramesLeft drops before n is taken, so n counts the frames left including this one: after a
  // move over 3 frames the updates use n 3, 2 and 1, then 1 from there on.
  if (FramesLeft > 0) --FramesLeft;
  const double n = FramesLeft + 1.0;
  const auto glide = [n](double& value, double target) { GlideToward(value, target, n); };
  glide(X, TargetX);
  glide(Y, TargetY);
  glide(Magnification, TargetMagnification);
  glide(UpperTransparency, TargetUpperTransparency);
  glide(LowerTransparency, TargetLowerTransparency);
  glide(Red, TargetRed);
  glide(Green, TargetGreen);
  glide(Blue, TargetBlue);
  glide(Saturation, TargetSaturation);
  // Rotation and waver glide their strength like the other values; rotation then adds the strength
  // to the angle each frame, so strength 8 turns the picture by 8/256 of a turn per frame.
  if (Effect == peRotation) {
    glide(EffectStrength, TargetEffectStrength);
    Angle += EffectStrength;
  } else if (Effect == peWaver) {
    glide(EffectStrength, TargetEffectStrength);
    // The phase steps by 8 through unsigned arithmetic, so it wraps round instead of overflowing.
    WaverPhase = static_cast<int32_t>(static_cast<uint32_t>(WaverPhase) + 8u);
  } else if (Effect == peNone && EffectStrength >= 1) {
    // A rotation that was switched off turns on until it stands upright again.
    const double s = std::min(std::trunc(EffectStrength), 1e9);
    const double m = std::trunc(256 / s);
    // While more frames are left than a turn takes, or the angle is past upright, the angle keeps
    // turning, first reduced below 256; once it reaches 256 it snaps to 0 and the condition stops
    // holding. Example: strength 32 gives m 8; with FramesLeft 0 an angle of 232 becomes 264 and
    // then 0.
    if (m < FramesLeft || Angle > 0) {
      Angle -= std::trunc(Angle / 256) * 256;
      Angle += EffectStrength;
      if (m >= FramesLeft && Angle >= 256) Angle = 0;
    }
  }
  // Saves and scripts may hold anything: keep the angle a number the drawing can take.
  if (!std::isfinite(Angle) || std::fabs(Angle) > 1e9) Angle = 0;
}

void TLcfgPictureItem::DrawPicture(TGlintBoard& board, const TLcfgScreen* screen) {
  // Lower has no size after ErasePicture or an empty name, which skips the picture.
  if (Lower.Width <= 0 || Lower.Height <= 0) return;
  // Without a screen the picture is drawn with no flash and no shake.
  const int flashRed = screen ? screen->FlashR() : 0, flashGreen = screen ? screen->FlashG() : 0;
  const int flashBlue = screen ? screen->FlashB() : 0, flashLevel = screen ? screen->FlashL() : 0;
  const int shakeX = screen ? screen->ShakeX : 0;
  // Saves and scripts may hold any number: drawing takes positions and zooms that fit
  // the blitter's integers (far beyond the screen either way).
  const int cx = RoundEven(std::clamp(X, -1e6, 1e6)) + shakeX, cy = RoundEven(std::clamp(Y, -1e6, 1e6));
  // Magnification is a percentage: 100 draws at 1.0 and 250 at 2.5, held to 0..100 times.
  const double z = std::clamp(Magnification, 0.0, 10000.0) / 100.0;
  // The angle is folded into 0..255, negatives included: -1 becomes 255 and 300 becomes 44.
  const int angle = ((RoundEven(std::fmod(Angle, 1e9)) % 256) + 256) % 256;
  auto draw = [&](TGlintSheet& sheet, double transparency) {
    // Tone values are percentages held to 0..200 before the colour control takes them.
    const auto percent = [](double value) { return RoundEven(std::clamp(value, 0.0, 200.0)); };
    sheet.ColorControl1->SetAll(percent(Red), percent(Green), percent(Blue), percent(Saturation), flashRed,
                                flashGreen, flashBlue, flashLevel, true);
    // Transparency 0 gives opacity 255 and 100 gives 0.
    sheet.Opacity = RoundEven(255 - transparency * 255 / 100);
    const double hw = sheet.Width / 2, hh = sheet.Height / 2;
    // No effect and an upright angle take the plain zoom; a switched-off rotation still turning
    // goes through RotateDraw; an Effect outside the three values draws nothing.
    if (Effect == peNone && angle == 0) {
      board.ZoomDraw(cx, cy, sheet, sheet.GetRect(), hw, hh, z);
    } else if (Effect == peRotation || Effect == peNone) {
      board.RotateDraw(cx, cy, sheet, sheet.GetRect(), hw, hh, angle, z);
    } else if (Effect == peWaver) {
      // The waver's amplitude is four times its strength.
      const int amplitude = RoundEven(std::clamp(EffectStrength * 4, -1e6, 1e6));
      board.WaverDraw(cx, cy, sheet, sheet.GetRect(), hw, hh, amplitude, 32, WaverPhase, z);
    }
  };
  draw(Upper, UpperTransparency);
  // Lower is drawn only with a transparent colour; without one Upper holds the whole picture and
  // Lower is not cut.
  if (TransparentColour) draw(Lower, LowerTransparency);
}

void TLcfgPictureItem::Shift(double dx, double dy) {
  // Moving position, target and origin together keeps a glide in progress on the same path
  // relative to the map.
  if (!ScrollsWithMap) return;
  X += dx;
  TargetX += dx;
  OriginX += dx;
  Y += dy;
  TargetY += dy;
  OriginY += dy;
}

// ---------------------------------------------------------------- the list

TLcfgPicture::TLcfgPicture() : TCatalogOf("Picture") {
  // The constructor fills 1..126 at once, so Picture finds every low number from the start.
  MakeItems();
}

template <class F>
void TLcfgPicture::ForEachUsable(F f) const {
  // The first ID above MaxPictureNumber ends the walk; pictures kept beyond it are never updated,
  // drawn, erased or shifted.
  for (size_t i = 0; i < Count(); ++i) {
    auto* picture = static_cast<TLcfgPictureItem*>(ItemAt(i));
    if (picture->ID > MaxPictureNumber) break;
    if (picture->ID >= 1) f(*picture);
  }
}

void TLcfgPicture::Attach(TGameContext* context) {
  // The list's own Context is set too, so later MakeItems and PictureToShow pass it to new
  // pictures.
  Context = context;
  ForEachUsable([context](TLcfgPictureItem& picture) { picture.Context = context; });
}

void TLcfgPicture::MakeItems() {
  // Clear drops every picture, including any numbered above 126, before 1..126 are made again with
  // the current Context.
  Clear();
  for (int32_t id = 1; id <= PictureCount; ++id) GetOrCreate(id)->Context = Context;
}

void TLcfgPicture::Reset() {
  MakeItems();
}

void TLcfgPicture::LoadFromStream(TLcfReadStream& stream) {
  // Files may hold pictures numbered above 126; those up to MaxPictureNumber are used like
  // the others, any beyond are kept as they were read and written back, never shown.
  MakeItems();
  try {
    TCatalog::LoadFromStream(stream);
  } catch (...) {
    MakeItems();  // the numbers 1..126 always exist
    throw;
  }
  // A stream without some of 1..126 still leaves them all present; the ones made here get their
  // Context in the loop below.
  for (int32_t id = 1; id <= PictureCount; ++id) GetOrCreate(id);
  // Sheets are not saved, so every usable picture reloads its image from its saved name here.
  ForEachUsable([this](TLcfgPictureItem& picture) {
    picture.Context = Context;
    picture.LoadImage();
  });
}

TLcfgPictureItem* TLcfgPicture::Picture(int32_t number) const {
  return IsValidNumber(number) ? Find(number) : nullptr;
}

TLcfgPictureItem* TLcfgPicture::PictureToShow(int32_t number) {
  if (!IsValidNumber(number)) return nullptr;
  TLcfgPictureItem* picture = GetOrCreate(number);
  // A picture made here above 126 needs the list's Context before ShowPicture loads its image.
  picture->Context = Context;
  return picture;
}

void TLcfgPicture::UpdateAll() {
  // Ascending order means higher numbers are drawn over lower ones, as DrawAll passes the same
  // board to each in turn.
  ForEachUsable([](TLcfgPictureItem& picture) { picture.UpdatePicture(); });
}

void TLcfgPicture::DrawAll(TGlintBoard& board, const TLcfgScreen* screen) {
  ForEachUsable([&](TLcfgPictureItem& picture) { picture.DrawPicture(board, screen); });
}

void TLcfgPicture::EraseAll() {
  ForEachUsable([](TLcfgPictureItem& picture) { picture.ErasePicture(); });
}

void TLcfgPicture::ShiftAll(double dx, double dy) {
  ForEachUsable([=](TLcfgPictureItem& picture) { picture.Shift(dx, dy); });
}
