/*
 * Folds keyboard keys, mouse buttons and the game controller into the logical button bits of
 * InputButton. Sample polls the devices into FCurrentState and ORs newly held bits into the atomic
 * FPendingPresses; HandleEvent adds presses from down events between samples through the same two
 * fields. Update, once per frame, turns these into the Held and Pressed masks, and RepeatStep and
 * DirectionStep then derive Repeated and Direction from that snapshot, so they must run after it.
 * The rebinding functions read configuration text into the key table that KeyButtons and
 * KeyboardButtons search.
 */
#include "input/MultiInput.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdlib>

#include "base/TextHelpers.h"

using Platform::PadButton;
using namespace InputButton;

TMultiInput::TMultiInput(Platform::TPlatform& platform) : FPlatform(platform) {
  SetDefaultKeys();
  InitJoystick();
}

void TMultiInput::SetDefaultKeys() {
  for (auto& row : FKeyTable) row.fill(0);
  // Writes the keys into consecutive slots starting at 0; the rest stay 0, which the lookups skip
  // as unbound. Cancel's list fills all 8 slots of its row.
  auto set = [this](int row, std::initializer_list<int> keys) {
    int slot = 0;
    for (int key : keys) FKeyTable[row][slot++] = static_cast<uint8_t>(key);
  };
  set(Down, {VK::Down, VK::Numpad0 + 2, 'J'});
  set(Left, {VK::Left, VK::Numpad0 + 4, 'H'});
  set(Right, {VK::Right, VK::Numpad0 + 6, 'L'});
  set(Up, {VK::Up, VK::Numpad0 + 8, 'K'});
  set(Decision, {VK::Space, VK::Return, 'Z'});
  set(Cancel, {VK::Escape, VK::Numpad0, VK::Insert, 'X', 'C', 'V', 'B', 'N'});
  // Each digit row gets its keypad key and its main-row key; for example, row Digit0 + 3 = 13
  // holds Numpad0 + 3 and Key0 + 3.
  for (int d = 0; d < 10; ++d) set(Digit0 + d, {VK::Numpad0 + d, VK::Key0 + d});
  set(Plus, {VK::Add});
  set(Minus, {VK::Subtract});
  set(Multiply, {VK::Multiply});
  set(Divide, {VK::Divide});
  set(Decimal, {VK::Decimal});
}

void TMultiInput::InitJoystick() {
  FNoJoystick = !FPlatform.HasGamePad();
  // Axes are reported in -32768..32767; the limits work on the unsigned range
  // 0..65535 with a dead zone of a quarter of the half range around the centre.
  const unsigned minimum = 0, maximum = 65535;
  unsigned centre = (maximum + minimum) / 2;
  // centre = 32767 and dead = 32767 * 25 / 100 = 8191, so the limits are 24576 and 40958.
  unsigned dead = ((maximum - minimum) / 2) * 25 / 100;
  FJoyXLow = FJoyYLow = centre - dead;
  FJoyXHigh = FJoyYHigh = centre + dead;
}

uint32_t TMultiInput::KeyButtons(int virtualKey) const {
  uint32_t bits = 0;
  // Code 0 marks an empty slot in the table, so it matches no row, and neither does a code out of
  // range.
  if (virtualKey <= 0 || virtualKey >= VK::Count) return 0;
  for (int row = 0; row < KeyRows; ++row) {
    for (uint8_t key : FKeyTable[row]) {
      // A key bound to several rows sets the bits of all of them.
      if (key != 0 && key == virtualKey) bits |= Bit(row);
    }
  }
  return bits;
}

uint32_t TMultiInput::KeyboardButtons(bool altHeld) const {
  uint32_t bits = 0;
  if (!altHeld) {
    for (int row = 0; row < KeyRows; ++row) {
      for (uint8_t key : FKeyTable[row]) {
        // One held key is enough for the row; the break skips its remaining slots.
        if (key != 0 && FPlatform.IsKeyDown(key)) {
          bits |= Bit(row);
          break;
        }
      }
    }
  }
  // The modifiers and the mouse count while Alt is held as well.
  if (FPlatform.IsMouseButtonDown(VK::LButton)) bits |= Bit(Decision);
  if (FPlatform.IsMouseButtonDown(VK::RButton)) bits |= Bit(Cancel);
  if (FPlatform.IsKeyDown(VK::Shift) || FPlatform.IsKeyDown(VK::LShift) || FPlatform.IsKeyDown(VK::RShift))
    bits |= Bit(Shift);
  if (FPlatform.IsKeyDown(VK::Control) || FPlatform.IsKeyDown(VK::LControl) ||
      FPlatform.IsKeyDown(VK::RControl))
    bits |= Bit(Ctrl);
  return bits;
}

// The controller's face and shoulder buttons stand for the joystick buttons of the
// table: A and X are buttons 1 and 3 (decision), B is button 2 (cancel), Y and the
// shoulders are buttons 4 to 6 (Shift). The d-pad adds to the stick's directions.
uint32_t TMultiInput::PadButtonBits(PadButton button) {
  switch (button) {
    case PadButton::A:
    case PadButton::X:
      return Bit(Decision);
    case PadButton::B:
      return Bit(Cancel);
    case PadButton::Y:
    case PadButton::LeftShoulder:
    case PadButton::RightShoulder:
      return Bit(Shift);
    case PadButton::DPadDown:
      return Bit(Down);
    case PadButton::DPadLeft:
      return Bit(Left);
    case PadButton::DPadRight:
      return Bit(Right);
    case PadButton::DPadUp:
      return Bit(Up);
    default:
      return 0;
  }
}

uint32_t TMultiInput::JoystickButtons() const {
  if (FNoJoystick) return 0;
  uint32_t bits = 0;
  auto axis = [this](int n) {
    // Shifts the signed axis into 0..65535 to match the limits from InitJoystick: a reading of
    // -8193 becomes 24575, which is below 24576 and counts as Left.
    return static_cast<unsigned>(std::clamp(FPlatform.PadAxis(n), -32768, 32767) + 32768);
  };
  unsigned x = axis(0), y = axis(1);
  if (x < FJoyXLow) bits |= Bit(Left);
  if (x > FJoyXHigh) bits |= Bit(Right);
  if (y < FJoyYLow) bits |= Bit(Up);
  if (y > FJoyYHigh) bits |= Bit(Down);
  for (int b = 0; b < static_cast<int>(PadButton::Count); ++b) {
    auto button = static_cast<PadButton>(b);
    if (FPlatform.IsPadButtonDown(button)) bits |= PadButtonBits(button);
  }
  return bits;
}

void TMultiInput::Sample() {
  FSampled = true;
  if (!FPlatform.IsActive()) {
    FCurrentState = 0;
    FPendingPresses.store(0);
    FHeld = FPressed = FRepeated = 0;
    return;
  }
  // Controllers come and go while the game runs; the one present now counts.
  FNoJoystick = !FPlatform.HasGamePad();
  uint32_t previous = FCurrentState;
  bool alt =
      FPlatform.IsKeyDown(VK::Menu) || FPlatform.IsKeyDown(VK::LMenu) || FPlatform.IsKeyDown(VK::RMenu);
  uint32_t state = JoystickButtons() | KeyboardButtons(alt);
  FCurrentState = state;
  // Only bits that were not held at the previous sample count as presses; pending presses
  // accumulate until Update takes them.
  FPendingPresses.fetch_or(state & ~previous);
}

void TMultiInput::SampleIfDue(uint64_t milliseconds) {
  // Also samples on the first call and whenever the clock value goes backwards. With the last
  // sample at 100, a call at 109 does nothing and a call at 110 samples.
  if (!FSampled || milliseconds < FLastSample || milliseconds - FLastSample >= SampleInterval) {
    Sample();
    FLastSample = milliseconds;
  }
}

void TMultiInput::HandleEvent(const Platform::Event& event) {
  using Type = Platform::Event::Type;
  // Going to the background forgets everything at once, without waiting for the
  // next sample: the wait may block until the window is back in front.
  if (event.Kind == Type::Deactivated || !FPlatform.IsActive()) {
    FCurrentState = 0;
    FPendingPresses.store(0);
    FHeld = FPressed = FRepeated = 0;
    return;
  }
  uint32_t bits = 0;
  switch (event.Kind) {
    case Type::KeyDown:
      // Auto-repeated key-downs are not new presses.
      if (event.Repeat) return;
      if (event.Code == VK::Shift || event.Code == VK::LShift || event.Code == VK::RShift) {
        bits = Bit(Shift);
      } else if (event.Code == VK::Control || event.Code == VK::LControl || event.Code == VK::RControl) {
        bits = Bit(Ctrl);
      } else if (!event.Alt) {
        bits = KeyButtons(event.Code);
      }
      break;
    case Type::MouseDown:
      if (event.Code == VK::LButton) bits = Bit(Decision);
      if (event.Code == VK::RButton) bits = Bit(Cancel);
      break;
    case Type::PadDown:
      // Codes outside the controller's button range are ignored.
      if (FPlatform.HasGamePad() && event.Code >= 0 && event.Code < static_cast<int>(PadButton::Count))
        bits = PadButtonBits(static_cast<PadButton>(event.Code));
      break;
    default:
      return;
  }
  // A button that the last sample already saw held had its press counted then. The
  // others are marked held until the next sample, so that the sample does not count
  // the same press a second time in a later frame.
  uint32_t fresh = bits & ~FCurrentState;
  FCurrentState |= fresh;
  FPendingPresses.fetch_or(fresh);
}

void TMultiInput::Update() {
  FHeld = FCurrentState;
  // exchange reads and empties the pending presses in one atomic step, so a press added
  // concurrently lands in this frame or the next and is never lost.
  FPressed = FPendingPresses.exchange(0);
  RepeatStep();
  DirectionStep();
}

void TMultiInput::Flush() {
  // The second call finds the pending presses already taken, so Pressed ends empty unless a press
  // arrives between the two calls.
  Update();
  Update();
}

void TMultiInput::RepeatStep() {
  if (FPressed != 0) {
    FRepeatCounter = 1;
    // The highest newly pressed button takes over the repeat: Pressed = 0x11 (Down and Decision)
    // gives 31 - 27 = 4, which is Decision.
    FRepeatButton = 31 - std::countl_zero(FPressed);
  }
  FRepeated = 0;
  if (FRepeatCounter == 0 || (FHeld & Bit(FRepeatButton)) == 0) return;
  uint32_t interval = static_cast<uint32_t>(FRepeatInterval);
  // Counter 1 is the frame of the press. Later repeats come once the counter reaches 6 * interval
  // and is a multiple of it; with interval 4 that is 24, 28, 32 and so on.
  if (FRepeatCounter == 1 || (FRepeatCounter >= 6 * interval && FRepeatCounter % interval == 0))
    FRepeated = Bit(FRepeatButton);
  ++FRepeatCounter;
  // A button held for years keeps repeating instead of the count wrapping to 0.
  if (FRepeatCounter >= 0x40000000u) FRepeatCounter -= 0x20000000u;
}

void TMultiInput::DirectionStep() {
  int dy = 0, dx = 0;
  if (FHeld & Bit(Down)) ++dy;
  if (FHeld & Bit(Up)) --dy;
  if (FHeld & Bit(Left)) --dx;
  if (FHeld & Bit(Right)) ++dx;
  // When both axes are held, the one added second wins: holding Down and then adding Right leaves
  // preference 0, so dy is dropped and Right is kept.
  if (dx != 0 && dy != 0) {
    if (FAxisPreference == 0)
      dy = 0;
    else
      dx = 0;
  } else if (dx != 0) {
    FAxisPreference = 1;
  } else if (dy != 0) {
    FAxisPreference = 0;
  }
  // The result is 2, 4, 6 or 8 for down, left, right or up, and 0 for none; after the step above
  // at most one axis is left.
  FDirection = dy > 0 ? 2 : dx < 0 ? 4 : dx > 0 ? 6 : dy < 0 ? 8 : 0;
}

// ------------------------------------------------------------ key rebinding

namespace {
struct TNamedCode {
  const char* Name;
  int Code;
};

constexpr TNamedCode RowNames[] = {
    {"down", Down},         {"left", Left},     {"right", Right},     {"up", Up},     {"decision", Decision},
    {"cancel", Cancel},     {"shift", Shift},   {"ctrl", Ctrl},       {"plus", Plus}, {"minus", Minus},
    {"multiply", Multiply}, {"divide", Divide}, {"decimal", Decimal},
};

}  // namespace

int InputRowByName(const std::string& name) {
  // The folded name is compared with the lower-case table entries.
  std::string key = FoldAsciiCase(name);
  for (const auto& entry : RowNames) {
    if (key == entry.Name) return entry.Code;
  }
  // Digit rows are named digit0 to digit9; for example, "Digit7" gives Digit0 + 7 = 17.
  if (key.size() == 6 && key.compare(0, 5, "digit") == 0 && std::isdigit(static_cast<unsigned char>(key[5])))
    return Digit0 + (key[5] - '0');
  return -1;
}

std::string InputRowName(int row) {
  static const char* const names[] = {
      "Down",   "Left",   "Right",  "Up",     "Decision", "Cancel", "",       "",       "Shift",
      "Ctrl",   "Digit0", "Digit1", "Digit2", "Digit3",   "Digit4", "Digit5", "Digit6", "Digit7",
      "Digit8", "Digit9", "Plus",   "Minus",  "Multiply", "Divide", "Decimal"};
  return row >= 0 && row < InputButton::Count ? names[row] : "";
}

bool SetKeyRowFromText(TMultiInput& input, const std::string& rowName, const std::string& value,
                       std::string& error) {
  int row = InputRowByName(rowName);
  if (row < 0) {
    error = "unknown button \"" + rowName + "\"";
    return false;
  }
  std::vector<int> codes;
  // KeySlots is passed as the limit. On failure the table is not touched, because SetKeyRow is
  // only reached below.
  if (!ParseKeyNames(value, TMultiInput::KeySlots, codes, error)) {
    error += " for " + rowName;
    return false;
  }
  // Slots after the parsed codes stay 0, which the lookups treat as unbound.
  TMultiInput::TKeyRow keys{};
  for (size_t i = 0; i < codes.size(); ++i) keys[i] = static_cast<uint8_t>(codes[i]);
  input.SetKeyRow(row, keys);
  return true;
}

std::vector<std::string> ApplyKeyBindings(TMultiInput& input,
                                          const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<std::string> errors;
  // Entries are applied in order, so a later entry for the same row replaces an earlier one; a
  // rejected entry does not stop the rest.
  for (const auto& [name, value] : entries) {
    std::string error;
    if (!SetKeyRowFromText(input, name, value, error)) errors.push_back(error);
  }
  return errors;
}
