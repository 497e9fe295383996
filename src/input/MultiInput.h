#pragma once
// Keyboard, mouse buttons and the first game controller folded into 25 logical
// buttons. The devices are sampled every 10 ms while the frame loop waits, and every
// key-down event counts as a press on its own, so that a tap shorter than a sample
// period is never lost. Once per frame `Update` takes the snapshot every consumer
// works with during that frame.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"

// Logical buttons: bit n of a mask stands for button n.
namespace InputButton {
constexpr int Down = 0, Left = 1, Right = 2, Up = 3, Decision = 4, Cancel = 5;
constexpr int Shift = 8, Ctrl = 9;
constexpr int Digit0 = 10;  // Digit0 + d for d = 0..9
constexpr int Plus = 20, Minus = 21, Multiply = 22, Divide = 23, Decimal = 24;
constexpr int Count = 25;
constexpr uint32_t Bit(int button) {
  return uint32_t{1} << button;
}
}  // namespace InputButton

class TMultiInput {
 public:
  static constexpr int KeyRows = InputButton::Count;
  static constexpr int KeySlots = 8;
  static constexpr int SampleInterval = 10;  // milliseconds
  using TKeyRow = std::array<uint8_t, KeySlots>;

  explicit TMultiInput(Platform::TPlatform& platform);

  // The table of `SetDefaultKeys`; the rows of the table may be changed afterwards.
  void SetDefaultKeys();
  const TKeyRow& KeyRow(int row) const { return FKeyTable.at(row); }
  void SetKeyRow(int row, const TKeyRow& keys) { FKeyTable.at(row) = keys; }
  // Measures the game controller's dead zone, or marks it absent (until a sample
  // finds one plugged in).
  void InitJoystick();

  // Reads the devices now: the held state, and presses since the previous sample.
  void Sample();
  // Samples when at least `SampleInterval` ms have passed since the last sample (the
  // frame loop's wait calls it every round).
  void SampleIfDue(uint64_t milliseconds);
  // Counts a device's down event as a press even when it is released before the
  // next sample.
  void HandleEvent(const Platform::Event& event);

  // Once per frame: the snapshot, then the repeat and direction steps.
  void Update();
  // Two updates: presses made during a screen effect are dropped.
  void Flush();

  uint32_t Held() const { return FHeld; }
  uint32_t Pressed() const { return FPressed; }
  uint32_t Repeated() const { return FRepeated; }
  int Direction() const { return FDirection; }
  bool IsHeld(int button) const { return (FHeld & InputButton::Bit(button)) != 0; }
  bool IsPressed(int button) const { return (FPressed & InputButton::Bit(button)) != 0; }
  bool IsRepeated(int button) const { return (FRepeated & InputButton::Bit(button)) != 0; }

  int RepeatInterval() const { return FRepeatInterval; }
  bool HasJoystick() const { return !FNoJoystick; }

 private:
  uint32_t KeyboardButtons(bool altHeld) const;
  uint32_t KeyButtons(int virtualKey) const;
  uint32_t JoystickButtons() const;
  static uint32_t PadButtonBits(Platform::PadButton button);
  void RepeatStep();
  void DirectionStep();

  Platform::TPlatform& FPlatform;
  bool FNoJoystick = true;
  int FRepeatInterval = 4;
  std::array<TKeyRow, KeyRows> FKeyTable{};
  unsigned FJoyXLow = 0, FJoyXHigh = 0, FJoyYLow = 0, FJoyYHigh = 0;

  // Written by sampling and device events, handed over by `Update`.
  uint32_t FCurrentState = 0;
  std::atomic<uint32_t> FPendingPresses{0};
  uint64_t FLastSample = 0;
  bool FSampled = false;

  uint32_t FHeld = 0, FPressed = 0, FRepeated = 0;
  int FDirection = 0;
  int FRepeatButton = 0;
  uint32_t FRepeatCounter = 0;
  int FAxisPreference = 0;  // 0: vertical was added last, 1: horizontal
};

// Key rebinding from the user configuration. `rowName` is a logical button name
// (Down, Left, Right, Up, Decision, Cancel, Shift, Ctrl, Digit0..Digit9, Plus, Minus,
// Multiply, Divide, Decimal; case does not matter); `value` lists up to 8 keys
// separated by spaces or commas, each a key name or code as `KeyCodeFromName` reads
// it (base/KeyNames.h), but not Alt. An empty value unbinds the row. Returns false with a
// message in `error` (and leaves the table unchanged) when the entry is not valid.
bool SetKeyRowFromText(TMultiInput& input, const std::string& rowName, const std::string& value,
                       std::string& error);
// Applies every entry of a key section; returns one message per rejected entry.
std::vector<std::string> ApplyKeyBindings(TMultiInput& input,
                                          const std::vector<std::pair<std::string, std::string>>& entries);
// Row number of a logical button name, or -1.
int InputRowByName(const std::string& name);
// Name of a row ("Down", "Digit3" ...), or "" for the rows without a button.
std::string InputRowName(int row);
