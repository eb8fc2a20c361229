// Linked into every test program. System libraries that SDL starts leave buffers allocated at
// exit (D-Bus from the joystick start-up); so do GTK and the libraries under it (their type
// system, font configuration and caches live until the process ends). They are not ours and
// do not grow.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libfontconfig.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgio-2.0.so\n"
           "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangocairo-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libcairo.so\n"
           "leak:libharfbuzz.so\n"
           "leak:libX11.so\n"
           "leak:libatk-bridge-2.0.so\n"
           "leak:libatk-1.0.so\n"
           "leak:libgdk_pixbuf-2.0.so\n"
           "leak:libepoxy.so\n"
           "leak:libxkbcommon.so\n";
}
