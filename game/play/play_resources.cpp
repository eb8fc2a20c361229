#include "game/play/play_resources.h"

#include "game/engine/module_path.h"

namespace sorine::play {

CSprite* LoadPicture(const char* name, bool colour_key, bool alpha_from_red) {
    return CResourceCache::GetTexture(CModulePath::Join(name), kColourKeyGreen, colour_key,
                                      alpha_from_red);
}

CSoundEffect* LoadEffectSound(const char* name) {
    return CResourceCache::LoadSoundEffect(CModulePath::Join(name));
}

CSoundEffect* LoadVoiceSound(const char* name) {
    return CResourceCache::LoadVoice(CModulePath::Join(name));
}

}  // namespace sorine::play
