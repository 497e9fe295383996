#pragma once
// The system graphic: the window skin ("System"), the battle interface picture
// ("System2"), the optional screen frame ("Frame"), the extra glyphs and the font.
// It draws windows, cursors and text into window sheets (which share the skin's
// palette, since indices are copied as they are) and small interface pieces
// (arrows, timer, gauges, battle cursors and numbers, ...) onto a board.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "graphics/GlintSheet.h"
#include "resources/GR_Font.h"

class TLcfSystemGraphic {
 public:
  TLcfSystemGraphic();
  ~TLcfSystemGraphic();
  TLcfSystemGraphic(const TLcfSystemGraphic&) = delete;
  TLcfSystemGraphic& operator=(const TLcfSystemGraphic&) = delete;

  TGlintSheet SystemSheet;     // 160 x 80, the window skin
  TGlintSheet ExFontSheet;     // 156 x 48, the extra glyphs (13 x 4 cells of 12 x 12)
  TLcfGlyph TextBoard;         // the cell of the character being drawn
  bool Tiled = false;          // window background tiled (else stretched)
  bool SecondFont = false;     // mincho instead of gothic
  TGlintSheet System2Sheet;    // 80 x 96, transparent: battle cursors, gauges, digits
  TGlintSheet GaugeBackSheet;  // 80 x 16, transparent, opacity 96: rows 64..79 of System2
  TGlintSheet FrameSheet;      // 320 x 240, transparent: the screen overlay
  TLcfFont Font;

  // Loads a picture of a folder ("System", "System2" or "Frame") into a sheet, taking
  // it from (originX, originY) of the picture; errors are raised. Set by the owner
  // (asset lookup and the image readers).
  using TPictureLoader = std::function<void(TGlintSheet& sheet, const std::string& folder,
                                            const std::string& name, int originX, int originY)>;
  TPictureLoader Loader;

  // Loads the skin, the battle interface picture and, when a name is given, the
  // screen frame through the loader.
  void Load(const std::string& systemName, const std::string& system2Name, const std::string& frameName);
  // Load, then the background mode and the font: what a change of skin asks for.
  void ApplySkin(const std::string& systemName, const std::string& system2Name, const std::string& frameName,
                 bool tiled, bool secondFont);
  // The same from pictures in memory (frame may be null: no screen frame).
  void LoadFromBitmaps(const TGlintBitmap& system, const TGlintBitmap& system2, const TGlintBitmap* frame);

  void SetFont(bool second);
  // The code page of the game's text: lead bytes and decoding follow it.
  void SetCodePage(int codePage) { Font.SetCodePage(codePage); }
  int CodePage() const { return Font.CodePage(); }

  // The colour of skin pixel (0, 32): the background of menu-type scenes.
  TGlintPaletteEntry BackgroundColor() const;
  // Skin pixel (16, 32): the index of the text shadow, 0 for none.
  uint8_t ShadowIndex() const;

  // Drawing into a window sheet that uses the skin's palette.
  void DrawWindow(TGlintSheet& sheet, int x, int y, int width, int height);
  void DrawBackground(TGlintSheet& sheet, int x, int y, int width, int height);
  void DrawFrame(TGlintSheet& sheet, int x, int y, int width, int height);
  void DrawCursor(TGlintSheet& sheet, const TRect& rect, int animationFrame);
  void DrawText(TGlintSheet& sheet, int x, int y, std::string_view text, int colour);

  // Drawing onto a board (the screen board in the game).
  void DrawUpArrow(TGlintBoard& board, int x, int y);
  void DrawDownArrow(TGlintBoard& board, int x, int y);
  void DrawAirshipShadow(TGlintBoard& board, int x, int y, int strength);
  void DrawTimer(TGlintBoard& board, int x, int y, int frames);
  void DrawShopIcon(TGlintBoard& board, int x, int y, int step, int kind);
  void DrawGauge(TGlintBoard& board, int x, int y, int style, int length);
  void DrawGaugeBack(TGlintBoard& board, int x, int y, int length);
  void DrawBattleCursorA(TGlintBoard& board, int x, int y, int frameCounter);
  void DrawBattleCursorB(TGlintBoard& board, int x, int y, int frameCounter);
  void DrawBattleNumber(TGlintBoard& board, int x, int y, int value);
  void DrawScreenFrame(TGlintBoard& board);

  // The frame of the battle cursors' 0, 1, 2, 1 cycle (a new frame every 20).
  static int BattleCursorFrame(int frameCounter);

 private:
  bool FrameLoaded = false;
  std::array<TLcfGlyph, 52> ExGlyphs{};
  void BuildExGlyphs();
  // Draws a skin piece onto a sheet with index 0 skipped.
  void DrawSkinPiece(TGlintSheet& sheet, int x, int y, int sx, int sy, int w, int h);
  // Draws a skin piece onto a board, index 0 skipped.
  void DrawSkinOnBoard(TGlintBoard& board, int x, int y, const TRect& source);
  void TransferText(TGlintSheet& sheet, int x, int y, int colour);
};
