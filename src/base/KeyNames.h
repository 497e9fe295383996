#pragma once
// Keys by code and by name. Codes are the Windows virtual-key codes, so that the key
// tables of the input unit mean the same physical keys on every back end; names are
// what input scripts and the user's key bindings write.

#include <string>
#include <string_view>
#include <vector>

namespace VK {
constexpr int LButton = 0x01, RButton = 0x02, MButton = 0x04;
constexpr int Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11, Menu = 0x12;
constexpr int Pause = 0x13, Capital = 0x14, Escape = 0x1B, Space = 0x20, Prior = 0x21, Next = 0x22;
constexpr int End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28;
constexpr int Insert = 0x2D, Delete = 0x2E;
constexpr int Key0 = 0x30;  // '0'..'9' = 0x30..0x39, 'A'..'Z' = 0x41..0x5A
constexpr int KeyA = 0x41;
constexpr int Numpad0 = 0x60;  // 0x60..0x69
constexpr int Multiply = 0x6A, Add = 0x6B, Separator = 0x6C, Subtract = 0x6D, Decimal = 0x6E, Divide = 0x6F;
constexpr int F1 = 0x70;  // F1..F24 = 0x70..0x87
constexpr int F4 = 0x73, F5 = 0x74, F9 = 0x78, F10 = 0x79, F12 = 0x7B;
constexpr int NumLock = 0x90, Scroll = 0x91;
constexpr int LShift = 0xA0, RShift = 0xA1, LControl = 0xA2, RControl = 0xA3, LMenu = 0xA4, RMenu = 0xA5;
constexpr int Count = 256;
}  // namespace VK

// The code of a key name, or 0 when it names no key. Case does not matter. Names:
// A..Z, 0..9, F1..F24, Up, Down, Left, Right, Enter (Return), Space, Escape (Esc),
// Tab, Backspace, Insert, Delete, Home, End, PageUp, PageDown, Pause, CapsLock,
// NumLock, ScrollLock, Shift, Ctrl (Control), Alt, LShift, RShift, LCtrl, RCtrl,
// Num0..Num9 (Numpad0..Numpad9), NumAdd, NumSubtract, NumMultiply, NumDivide,
// NumDecimal (NumpadPlus, NumpadMinus, NumpadMultiply, NumpadDivide, NumpadDecimal),
// or a code written 0xN or 0xNN (1..255).
int KeyCodeFromName(std::string_view name);

// A list of keys as the user writes it ("Tab, F7"): names or codes as KeyCodeFromName
// reads them, separated by spaces, tabs, commas or line breaks. Alt is refused (while it
// is held the game keys are silent). False with a reason in `error` ("unknown key \"X\"",
// "more than N keys") and `keys` untouched when a word is no key or there are more than
// maxKeys; a repeated key counts once.
bool ParseKeyNames(std::string_view text, size_t maxKeys, std::vector<int>& keys, std::string& error);
