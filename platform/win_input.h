// The keyboard: virtual-key codes and GetAsyncKeyState, as this system calls them. Letters and
// digits are their ASCII capitals ('Z', '0').
#pragma once

#include "platform/win_types.h"

constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_NUMPAD1 = 0x61;
constexpr int VK_NUMPAD2 = 0x62;
constexpr int VK_NUMPAD3 = 0x63;
constexpr int VK_NUMPAD4 = 0x64;
constexpr int VK_NUMPAD5 = 0x65;
constexpr int VK_NUMPAD6 = 0x66;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;

// Top bit (0x8000) set while the key is down, read from SDL's keyboard state as of the last
// event pump (the game window's message loop pumps). Without a window every key reads up.
SHORT GetAsyncKeyState(int virtual_key);
