#include "database/LD_Animation.h"

#include <algorithm>

void TLcfAnimationCellItem::Reset() {
  Visible = 1;
  Cell = X = Y = 0;
  Zoom = Red = Green = Blue = Gray = 100;
  Transparency = 0;
}

void TLcfAnimationCellItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  switch (field) {
    case 1:
      DescribeByte(d, &Visible, 1, "Visible");
      break;
    case 2:
      DescribeInt(d, &Cell, 0, "Cell");
      break;
    case 3:
      DescribeInt(d, &X, 0, "X");
      break;
    case 4:
      DescribeInt(d, &Y, 0, "Y");
      break;
    case 5:
      DescribeInt(d, &Zoom, 100, "Zoom");
      break;
    case 6:
      DescribeInt(d, &Red, 100, "Red");
      break;
    case 7:
      DescribeInt(d, &Green, 100, "Green");
      break;
    case 8:
      DescribeInt(d, &Blue, 100, "Blue");
      break;
    case 9:
      DescribeInt(d, &Gray, 100, "Gray");
      break;
    case 10:
      DescribeInt(d, &Transparency, 0, "Transparency");
      break;
  }
}

void TLcfAnimationPatternItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  if (field == 1) DescribeList(d, &Cells, "Cells");
}

void TLcfAnimationTimingItem::Reset() {
  Frame = 0;
  Sound.Reset();
  FlashScope = 0;
  FlashRed = FlashGreen = FlashBlue = FlashStrength = 31;
  Shake = 0;
}

void TLcfAnimationTimingItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  switch (field) {
    case 1:
      DescribeInt(d, &Frame, 0, "Frame");
      break;
    case 2:
      DescribeRecord(d, &Sound, "Sound");
      break;
    case 3:
      DescribeFixed(d, &FlashScope, 1, "FlashScope");
      break;
    case 4:
      DescribeInt(d, &FlashRed, 31, "FlashRed");
      break;
    case 5:
      DescribeInt(d, &FlashGreen, 31, "FlashGreen");
      break;
    case 6:
      DescribeInt(d, &FlashBlue, 31, "FlashBlue");
      break;
    case 7:
      DescribeInt(d, &FlashStrength, 31, "FlashStrength");
      break;
    case 8:
      DescribeInt(d, &Shake, 0, "Shake");
      break;
  }
}

void TLcfAnimationItem::Reset() {
  Name.clear();
  FileName.clear();
  Large = 0;
  Timings.Clear();
  Scope = 0;
  VerticalPosition = 2;
  Frames.SetCount(20);
}

void TLcfAnimationItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  switch (field) {
    case 1:
      DescribeString(d, &Name, true, "Name");
      break;
    case 2:
      DescribeString(d, &FileName, true, "FileName");
      break;
    case 3:
      DescribeByte(d, &Large, 0, "Large");
      break;
    case 6:
      DescribeList(d, &Timings, "Timings");
      break;
    case 9:
      DescribeFixed(d, &Scope, 1, "Scope");
      break;
    case 10:
      DescribeFixed(d, &VerticalPosition, 1, "VerticalPosition");
      break;
    case 12:
      DescribeList(d, &Frames, "Frames");
      break;
  }
}
