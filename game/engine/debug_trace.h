// Diagnostics that the engine reports on failures (a missing pack entry, a short allocation).
// They are formatted like printf for the compiler's checks, and written nowhere.
#pragma once

inline void DebugTrace(const char* /*format*/, ...) __attribute__((format(printf, 1, 2)));
inline void DebugTrace(const char* /*format*/, ...) {}
