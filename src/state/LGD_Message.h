#pragma once
// What the game state and the interpreter know of the message window: the pool of
// queued lines (battle and level-up texts) and the operations and settings of the
// one window that shows event text. The window itself is drawn by the scenes; the
// running game hands its object to the state through the context.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

// Lines of text waiting for the message window (battle and level-up messages).
class TLcfMessagePool {
 public:
  int Count() const { return static_cast<int>(Lines.size()); }
  void Clear() { Lines.clear(); }
  void Add(const std::string& line) { Lines.push_back(line); }
  // Returns and removes the first line ("" when empty).
  std::string Pop();

 private:
  std::deque<std::string> Lines;
};

// The message window as the interpreter fills it and waits for it.
class IMessageWindow {
 public:
  virtual ~IMessageWindow() = default;

  // Settings the interpreter writes after `StartMessage`, which clears them.
  // Choice cancel: 0 = not allowed, otherwise cancelling stores CancelResult - 1.
  int32_t CancelResult = 0;
  // Receives the index of the chosen item (or the cancel value).
  std::function<void(int32_t)> ChoiceResult;
  // Number input: digit count (0 = none) and the variable that receives the value.
  int32_t NumberDigits = 0;
  int32_t NumberVariable = 0;
  // With InnCheck set, choosing item 0 with less gold than InnPrice is refused.
  uint8_t InnCheck = 0;
  int32_t InnPrice = 0;
  // The window is open from an earlier message (a new one opens without animation).
  bool AlreadyShown = false;

  // A new message: the window opens (in the field where the options put it), empty.
  virtual void StartMessage() = 0;
  // A one-line battle message at the top of the screen.
  virtual void StartBattleLine() = 0;
  // Adds a line (ignored past four); codes for variables and names are expanded now.
  virtual void AddLine(const std::string& text) = 0;
  // Adds a line that is a choice.
  virtual void AddChoice(const std::string& text) = 0;
  virtual int LineCount() const = 0;
  virtual void ShowGold() = 0;
  // Hides the window at once, or lets it shrink away.
  virtual void Close() = 0;
  virtual void StartClose() = 0;
  // The window has pixels: it is opening, open or closing.
  virtual bool HasSheet() const = 0;
  // The step of its closing animation, 0 when it is not closing.
  virtual int32_t ClosingStep() const = 0;

  // Moves queued lines into the window until it holds four: an empty line ends the
  // page when the window already holds text and is dropped otherwise. True when the
  // window holds lines afterwards.
  bool TakeFromPool(TLcfMessagePool& pool);
};
