// Linked into every test program. System libraries that SDL starts leave buffers allocated at
// exit (D-Bus from the joystick start-up); they are not ours and do not grow.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
