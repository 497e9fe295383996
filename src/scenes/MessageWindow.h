#pragma once
// The message window: up to four lines of event text typed out a step per frame,
// with inline codes for colour, speed, pauses, instant display and closing, an
// optional face on either side, then a choice list or a number input. One window
// serves the whole program; the interpreter fills it and waits until it closes.
// The gold window can be shown with it.
//
// Codes are a backslash and a letter (either case); a numeric argument is "[n]".
// When a line is added: \V[n] becomes variable n, \N[n] actor n's name (\N[0] the
// first party member's), "\_" a narrow space. While typing: \C[n] colour, \S[n]
// speed, "\." and "\|" pauses of a quarter and a whole second, "\!" waits for a key,
// "\>" and "\<" start and end instant display, "\^" closes without a key, "\$"
// shows the gold window and "\\" prints a backslash.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scenes/GameWindows.h"

class TLcfMessageWindow : public TLcfWindow, public IMessageWindow {
 public:
  static constexpr int MaxLines = 4;
  static constexpr int Colours = 20;
  static constexpr int MaxSpeed = 20;
  // More digits would not fit the variable that receives the number.
  static constexpr int MaxDigits = 9;

  explicit TLcfMessageWindow(TWindowServices& services);

  std::unique_ptr<TLcfGoldWindow> GoldWindow;
  std::vector<std::string> Lines;  // expanded when added
  int32_t LineIndex = 0;           // the line being typed
  int32_t CharPos = 0;             // byte position in it
  int32_t PenX = 0;                // pixel offset of the next character
  int32_t Position = 2;            // 0 top, 1 middle, 2 bottom
  int32_t TextColor = 0;
  int32_t TextSpeed = 1;
  int32_t WaitFrames = 0;
  bool WaitForKey = false;
  bool AutoClose = false;
  bool Instant = false;
  int32_t NumberValue = 0;

  // The message operations the interpreter uses.
  void StartMessage() override;
  void StartBattleLine() override;
  void AddLine(const std::string& text) override;
  void AddChoice(const std::string& text) override;
  int LineCount() const override { return static_cast<int>(Lines.size()); }
  void ShowGold() override;
  void Close() override;
  void StartClose() override;
  bool HasSheet() const override { return TLcfWindow::HasSheet(); }
  int32_t ClosingStep() const override { return CloseStep; }

  void Update() override;
  void Draw() override;

  // All lines typed.
  bool Typed() const { return LineIndex >= LineCount(); }
  // The number of digits of the number input, at most MaxDigits.
  int32_t Digits() const { return std::clamp(NumberDigits, 0, MaxDigits); }
  // The digits have the cursor.
  bool NumberInputActive() const { return NumberDigits > 0 && Active; }
  // The text of a line as the window holds it: codes for variables and names
  // replaced, "\_" as the narrow-space byte.
  std::string Expand(std::string_view text) const;
  // The argument of a code: at `pos` a "[", digits and a "]" give the number and
  // `pos` moves past them; anything else gives -1 and leaves `pos`.
  static int32_t NumericArgument(std::string_view text, size_t& pos, int codePage);

 private:
  void ResetMessage();
  bool FaceShown() const;
  bool FaceOnLeft() const;
  int CodePage() const;
  uint32_t Pressed() const;
  void Sound(int kind) const;
  // One frame of typing.
  void Type();
  void FinishTyping();
  // The keys once everything is typed.
  void Answer();
  void ChangeDigit(int delta);
  void DrawDigits();
};
