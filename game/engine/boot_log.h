// bootlog.txt beside the program: the start-up reports of the graphics and sound devices,
// one printf-style line per call, each ending in CR LF. The first line of a run empties it.
#pragma once

void WriteBootLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace sorine {

// Starts a new run as far as the boot log knows: the next line empties the file again and the
// program folder is looked up afresh. For tests.
void RestartBootLog();

}  // namespace sorine
