/*
 * Loads the settings record over a set of defaults, and saves it through the replacing writer.
 */
#include "game/engine/game_config.h"

#include "game/engine/atomic_file.h"
#include "platform/win32.h"

GameConfig DefaultGameConfig() {
    GameConfig config{};
    config.windowed = 1;
    for (BYTE k = 0; k < 12; ++k) {
        config.padMap1[k] = k;
        config.padMap2[k] = k;
    }
    return config;
}

bool ReadGameConfig(const std::string& path, GameConfig& config) {
    config = DefaultGameConfig();
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    BYTE bytes[sizeof(GameConfig)];
    DWORD got = 0;
    if (ReadFile(h, bytes, sizeof bytes, &got, nullptr)) {
        auto* record = reinterpret_cast<BYTE*>(&config);
        // Only the bytes that arrived are copied: a 10-byte file sets the fields up to padMap1[7],
        // and padMap1[8] onward keeps the identity map. A failed read leaves the defaults and
        // still returns true.
        for (DWORD i = 0; i < got; ++i) {
            record[i] = bytes[i];
        }
    }
    CloseHandle(h);
    return true;
}

bool WriteGameConfig(const std::string& path, const GameConfig& config) {
    return sorine::WriteFileReplacing(path, &config, sizeof config);
}
