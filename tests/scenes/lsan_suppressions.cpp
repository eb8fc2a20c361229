// SDL's joystick start-up leaves a buffer of the system D-Bus library allocated at exit; it is
// not ours and not a growing leak.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
