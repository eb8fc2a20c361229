// Loading of the play field's pictures and sounds by bare file name: every file is looked up
// in the program folder, through the resource cache that owns what it hands out.
#pragma once

#include "game/engine/resource_cache.h"
#include "game/engine/sprite.h"
#include "platform/win_types.h"

namespace sorine::play {

constexpr DWORD kColourKeyGreen = 0xFF00FF00u;

// Null when the picture is missing.
CSprite* LoadPicture(const char* name, bool colour_key, bool alpha_from_red);
// Null when the sound is missing.
CSoundEffect* LoadEffectSound(const char* name);
CSoundEffect* LoadVoiceSound(const char* name);

} // namespace sorine::play
