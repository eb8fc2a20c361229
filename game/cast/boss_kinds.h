// Puts the boss kinds into the roster's factory table; the program calls it once at start-up,
// beside the small enemies' registration.
#pragma once

namespace sorine::cast {

void RegisterBossKinds();

} // namespace sorine::cast
