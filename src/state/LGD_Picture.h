#pragma once
// Pictures that event scripts place over the map: 126 of them (more for games that number
// them higher, see TLcfgPicture), each with a position, a
// magnification, two transparencies (upper and lower half), a colour tone and a rotation
// or waver, all of which glide to new values over a number of frames. Higher numbers
// are drawn over lower ones.

#include <cstdint>
#include <string>

#include "graphics/GlintSheet.h"
#include "records/Catalog.h"
#include "state/GameContext.h"

class TLcfgScreen;

class TLcfgPictureItem : public TCatalogItem {
 public:
  enum TEffect { peNone = 0, peRotation = 1, peWaver = 2 };

  // Saved fields (Name is the file in the "Picture" folder; empty: erased).
  double OriginX = 0, OriginY = 0;
  double X = 0, Y = 0;
  uint8_t ScrollsWithMap = 0;
  double Magnification = 100;
  double UpperTransparency = 0, LowerTransparency = 0;
  uint8_t TransparentColour = 0;
  double Red = 100, Green = 100, Blue = 100, Saturation = 100;
  int32_t Effect = 0;
  double EffectStrength = 0;
  double TargetX = 0, TargetY = 0;
  int32_t TargetMagnification = 100;
  int32_t TargetUpperTransparency = 0, TargetLowerTransparency = 0;
  int32_t TargetRed = 100, TargetGreen = 100, TargetBlue = 100, TargetSaturation = 100;
  int32_t TargetEffectStrength = 0;
  int32_t FramesLeft = 0;
  double Angle = 0;  // 1/256 turns
  int32_t WaverPhase = 0;

  // Not saved: the upper half (the whole picture without a transparent colour) and the
  // lower half.
  TGlintSheet Upper, Lower;
  // Where pictures are loaded from (the context's assets); set by the list.
  TGameContext* Context = nullptr;

  TLcfgPictureItem();
  const TCatalogFields* Fields() const override;

  void ShowPicture(const std::string& name, double x, double y, bool scrollsWithMap, double magnification,
                   double upperTransparency, double lowerTransparency, bool transparentColour, double red,
                   double green, double blue, double saturation, int32_t effect, double strength);
  void MovePicture(double x, double y, int32_t magnification, int32_t upperTransparency,
                   int32_t lowerTransparency, int32_t red, int32_t green, int32_t blue, int32_t saturation,
                   int32_t effect, int32_t strength, int32_t frames);
  void ErasePicture();
  void LoadImage();
  void UpdatePicture();
  // flash: the screen's current flash (the tone is the picture's own).
  void DrawPicture(TGlintBoard& board, const TLcfgScreen* screen);

  bool IsShown() const { return !Name.empty(); }
  // The map scrolled by d (1/16 pixel): a map-bound picture keeps its place on the map.
  void Shift(double dx, double dy);
};

class TLcfgPicture : public TCatalogOf<TLcfgPictureItem> {
 public:
  // Numbers 1..PictureCount always exist. Some games number their pictures higher: a
  // show command makes such a picture (up to MaxPictureNumber), and from then on it is
  // saved, updated and drawn like the others, in the order of its number.
  static constexpr int32_t PictureCount = 126;
  static constexpr int32_t MaxPictureNumber = 1000;

  TGameContext* Context = nullptr;

  TLcfgPicture();
  // Sets the context of the list and its pictures.
  void Attach(TGameContext* context);
  void Reset() override;
  void LoadFromStream(TLcfReadStream& stream) override;

  // The picture with that number: nullptr outside 1..MaxPictureNumber and for a number
  // above PictureCount that was never shown.
  TLcfgPictureItem* Picture(int32_t number) const;
  // As Picture, but a number in PictureCount+1..MaxPictureNumber is made when missing.
  TLcfgPictureItem* PictureToShow(int32_t number);
  static bool IsValidNumber(int32_t number) { return number >= 1 && number <= MaxPictureNumber; }
  void UpdateAll();
  void DrawAll(TGlintBoard& board, const TLcfgScreen* screen);
  void EraseAll();
  void ScrollDown(int32_t d) { ShiftAll(0, -d * 0.0625); }
  void ScrollUp(int32_t d) { ShiftAll(0, d * 0.0625); }
  void ScrollRight(int32_t d) { ShiftAll(-d * 0.0625, 0); }
  void ScrollLeft(int32_t d) { ShiftAll(d * 0.0625, 0); }

 private:
  void MakeItems();
  void ShiftAll(double dx, double dy);
  // Calls f for every picture that scripts can use, in ascending number.
  template <class F>
  void ForEachUsable(F f) const;
};
