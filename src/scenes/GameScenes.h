#pragma once
// The base of every screen mode of the game, and the screen effects all of them
// share. The frame loop drives one scene at a time: it calls the scene's `Update`
// once per frame and its `Draw` on the frames that are drawn. A scene starts itself
// inside its first `Update`, and leaves by doing its closing effect, resetting itself
// and assigning the next scene's number.
//
// The effects run their own small frame loops on the screen board and return when
// they are over; each takes a fixed number of frames whatever the machine's speed.

#include <cstdint>
#include <functional>
#include <vector>

#include "base/GameRandom.h"
#include "graphics/GlintDraw.h"
#include "graphics/GlintSheet.h"
#include "input/MultiInput.h"

class TLcfgSystem;
class TLcfMessageWindow;
struct TWindowServices;
struct TGameContext;

enum TSceneNumber : uint8_t {
  SceneField = 0,
  SceneMenu = 1,
  SceneBattle = 2,
  SceneShop = 3,
  SceneName = 4,
  SceneSaveFile = 5,
  SceneTitle = 6,
  SceneGameOver = 7,
  SceneDebug = 8,
  SceneCount = 9
};

// What scenes need of the running program; its owner (TGameMain) provides it and
// hands it to every scene when the scene takes its slot. Scenes include nothing of the
// shell: whatever else of the program they use comes through here.
class TSceneHost {
 public:
  virtual ~TSceneHost() = default;
  virtual TGlintDraw& Display() = 0;
  virtual TMultiInput& Input() = 0;
  virtual TLcfgSystem& System() = 0;
  virtual TGameRandom& Random() = 0;
  // The run-time state and what it reaches: the game's data, the audio requests, the
  // game's assets, the message window and pool (state/GameContext.h).
  virtual TGameContext& Context() = 0;
  // The one message window, which the field and the battle update and draw.
  virtual TLcfMessageWindow* MessageWindow() { return nullptr; }
  // What the windows a scene makes reach of the game (pass it to their constructors).
  virtual TWindowServices& WindowServices() = 0;
  // A scene ran one more frame inside its own loop (waits and choices that draw and
  // wait themselves): the frame counts for screenshots and frame limits.
  virtual void NestedFrame() {}
  // The party's position on the screen, in pixels, while the field shows it (the zoom
  // effect closes in on it); left unchanged otherwise.
  virtual void PartyScreenPosition(int& x, int& y) {
    (void)x;
    (void)y;
  }
  // A key read directly from the keyboard (F9 and F10 in test play).
  virtual bool IsKeyDown(int virtualKey) {
    (void)virtualKey;
    return false;
  }
  // Runs scene `number` in a frame loop of its own (input, update, draw unless lagging,
  // wait) until it switches to another scene; the caller has made it current.
  virtual void RunNestedScene(int number) { (void)number; }
  // The program has a scene object for that number.
  virtual bool HasScene(int number) const {
    (void)number;
    return false;
  }
};

// What the frame loop asks of a scene. Scenes switch only by assigning CurrentScene.
class IGameScene {
 public:
  virtual ~IGameScene() = default;
  virtual void Update() = 0;
  virtual void Draw() = 0;
  virtual void Reset() = 0;
  // The program the scene runs in; given when the scene takes its slot.
  virtual void SetHost(TSceneHost* host) { (void)host; }
  // Drawn this frame even when the frame loop lags (a closing message window's last step).
  virtual bool DrawsWhileLagging() const { return false; }
};

enum class TTransitionDirection { In, Out };

// Transition types (one byte): 0 fade, 1-3 random blocks, 4 blinds, 5-6 stripes,
// 7-8 border/centre, 9-12 scrolls, 13-15 splits, 16 zoom, 17 mosaic, 18 wave,
// 19 instant; 20 and above change nothing for the effect's 41 frames.
namespace Transition {
constexpr uint8_t Fade = 0, RandomBlocks = 1, BlocksFromTop = 2, BlocksFromBottom = 3, Blinds = 4;
constexpr uint8_t StripesHorizontal = 5, StripesVertical = 6, BorderToCentre = 7, CentreToBorder = 8;
constexpr uint8_t ScrollUp = 9, ScrollDown = 10, ScrollLeft = 11, ScrollRight = 12;
constexpr uint8_t SplitHorizontal = 13, SplitVertical = 14, SplitQuarters = 15;
constexpr uint8_t Zoom = 16, Mosaic = 17, Wave = 18, Instant = 19, None = 20;
constexpr int Steps = 41;  // frames of every stepped effect and of the cross-fade
}  // namespace Transition

class TLcfScene : public IGameScene {
 public:
  static constexpr int ScreenWidth = 320;
  static constexpr int ScreenHeight = 240;

  TLcfScene();
  virtual ~TLcfScene();
  TLcfScene(const TLcfScene&) = delete;
  TLcfScene& operator=(const TLcfScene&) = delete;

  // Back to the not-started state. Overrides call this first.
  void Reset() override;
  // Draws the scene onto the screen board; repeatable, changes no game state.
  void Draw() override = 0;

  // The picture a transition starts from, and the one it ends on.
  TGlintBoard OldPicture;
  TGlintBoard NewPicture;

  // One frame: draw and present unless lagging, then wait.
  void WaitFrameDraw();
  void FadeIn(double step);
  void FadeOut(double step);
  void CrossFade();
  void RunTransition(TTransitionDirection direction, uint8_t type);
  // Draws the scene and brings it on screen with the effect.
  void ShowScreen(uint8_t type);
  // Takes the scene off screen with the effect; the screen ends black.
  void EraseScreen(uint8_t type);
  // A white flash decaying to normal over 20 frames.
  void Flash();

  // Effect helpers, public for their tests.
  // Writes `source` onto the screen in blocks of `blockSize` pixels (one random draw).
  static void Mosaic(TGlintBoard& screen, const TGlintBoard& source, int blockSize, TGameRandom& random);
  // Writes `source` onto the screen with each row shifted along a sine of `amplitude`.
  static void Wave(TGlintBoard& screen, const TGlintBoard& source, int amplitude);
  // The order in which the random-block effects (types 1-3) copy the 4800 blocks.
  static std::vector<int> BlockOrder(uint8_t type, TGameRandom& random);
  // The zoom effect's source rectangle at `step`, for the focus point (x, y).
  static TRect ZoomSource(TTransitionDirection direction, int step, int focusX, int focusY);

  void SetHost(TSceneHost* host) override { Host = host; }
  TSceneHost* SceneHost() const { return Host; }

 protected:
  TSceneHost& TheHost();
  TGlintBoard& Screen();
  bool Lagging();
  void Present();
  void Wait();
  void ClearInput();

 private:
  TSceneHost* Host = nullptr;
  void ZoomFocus(int& x, int& y);
  void CopyParts(TTransitionDirection direction, uint8_t type, int step, const std::vector<int>& order);
  void Compose(TTransitionDirection direction, uint8_t type, int step);
};
