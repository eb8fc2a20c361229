// gamecfg.dat: the 30-byte record of display and joypad choices that the configuration tool
// writes and the game reads once at start-up. Every field is one byte.
#pragma once

#include <string>

#include "platform/win_types.h"

struct GameConfig {
    BYTE reserved0;    // not read by the game; written back as read
    BYTE windowed;     // 1 window, 0 full screen
    BYTE padMap1[12];  // first joypad: entry k is the physical input for logical input k
    BYTE padMap2[12];  // second joypad
    BYTE colorDepth;   // 0: 16-bit colour, else 32-bit
    BYTE reserved27;
    BYTE reserved28;
    BYTE showFps;      // non-zero: the FPS counter is shown
};
static_assert(sizeof(GameConfig) == 30, "the record is the file");

// Windowed, identity maps, 16-bit colour, no FPS counter.
GameConfig DefaultGameConfig();

// Reads the first 30 bytes over the defaults (so bytes a short file lacks keep their
// defaults). False, with the defaults in `config`, when the file does not open.
bool ReadGameConfig(const std::string& path, GameConfig& config);
// The whole record in one write, replacing the old file only once it is complete.
bool WriteGameConfig(const std::string& path, const GameConfig& config);
