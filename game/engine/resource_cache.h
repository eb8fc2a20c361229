// Owner of every picture sprite, voice, sound effect and music stream that scenes and play
// objects load, and of the three category volumes. Pictures are shared by file name; sounds
// are not (each load is a new object). Everything is freed at each scene switch.
#pragma once

#include <string>

#include "platform/win_types.h"

class CSprite;
class CSoundEffect;
class CStreamingSound;

class CResourceCache {
public:
    // The sprite already loaded under `path` (compared without case; the key and flags of
    // this call are then ignored), else a new one; null when it cannot be loaded.
    static CSprite* GetTexture(const std::string& path, DWORD colour_key, bool use_colour_key,
                               bool alpha_from_red);
    // A new effect at the voice or effect volume; null when it cannot be loaded.
    static CSoundEffect* LoadVoice(const std::string& path);
    static CSoundEffect* LoadSoundEffect(const std::string& path);
    // A new stream, playing at the music volume; kept and returned also when the file is
    // missing (it then stays silent).
    static CStreamingSound* PlayMusic(const std::string& path);

    // Free one object; null or an object not in the cache changes nothing.
    static void ReleaseTexture(CSprite* sprite);
    static void ReleaseVoice(CSoundEffect* voice);
    static void ReleaseSoundEffect(CSoundEffect* effect);
    static void ReleaseMusic(CStreamingSound* music);
    static void ReleaseTextureByName(const std::string& path);
    // Textures, voices, effects, then music, each list from its front.
    static void ReleaseAll();

    // Clamped to 0..100 and applied at once to every loaded object of the category.
    static void SetVoiceVolume(int volume);
    static void SetEffectVolume(int volume);
    static void SetMusicVolume(int volume);
    static int GetVoiceVolume();
    static int GetEffectVolume();
    static int GetMusicVolume();
};
