// The Windows GDI: desktop depth, device contexts, DIB sections, blits, fonts and glyph outlines, as this system calls them.
#pragma once

#include "platform/win_types.h"
