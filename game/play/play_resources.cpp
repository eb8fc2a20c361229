/*
 * Turns a bare file name into a path in the program folder and asks the resource cache for the
 * picture, sound or voice; callers must not delete the result, since the cache owns it.
 */
#include "game/play/play_resources.h"

#include <string>

#include "game/engine/module_path.h"

namespace sorine::play {

namespace {

std::string ProgramFile(const char* name) {
    const CModulePath folder;
    return folder.Join(name);
}

} // namespace

CSprite* LoadPicture(const char* name, bool colour_key, bool alpha_from_red) {
    return CResourceCache::GetTexture(ProgramFile(name), kColourKeyGreen, colour_key,
                                      alpha_from_red);
}

CSoundEffect* LoadEffectSound(const char* name) {
    return CResourceCache::LoadSoundEffect(ProgramFile(name));
}

CSoundEffect* LoadVoiceSound(const char* name) {
    return CResourceCache::LoadVoice(ProgramFile(name));
}

} // namespace sorine::play
