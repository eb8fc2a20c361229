#include "game/engine/resource_cache.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "game/engine/sound_effect.h"
#include "game/engine/sprite.h"
#include "game/engine/streaming_sound.h"
#include "platform/win32.h"

namespace {

struct Cache {
    std::vector<std::unique_ptr<CSprite>> textures;
    std::vector<std::unique_ptr<CSoundEffect>> voices;
    std::vector<std::unique_ptr<CSoundEffect>> effects;
    std::vector<std::unique_ptr<CStreamingSound>> music;
    int voice_volume = 100;
    int effect_volume = 100;
    int music_volume = 20;
};

// Never destroyed: whatever is still cached at exit must not be freed after the devices are.
Cache& TheCache() {
    static Cache* cache = new Cache;
    return *cache;
}

bool SameName(const std::string& a, const std::string& b) {
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) ==
           CSTR_EQUAL;
}

template <typename T> void Remove(std::vector<std::unique_ptr<T>>& list, const T* object) {
    if (object == nullptr) {
        return;
    }
    auto it = std::find_if(list.begin(), list.end(),
                           [object](const std::unique_ptr<T>& p) { return p.get() == object; });
    if (it != list.end()) {
        list.erase(it);
    }
}

// Deletes front to back, each object out of the list before it goes.
template <typename T> void Empty(std::vector<std::unique_ptr<T>>& list) {
    std::vector<std::unique_ptr<T>> doomed;
    doomed.swap(list);
    for (std::unique_ptr<T>& p : doomed) {
        p.reset();
    }
}

CSoundEffect* LoadInto(std::vector<std::unique_ptr<CSoundEffect>>& list, const std::string& path,
                       int volume) {
    auto effect = std::make_unique<CSoundEffect>();
    if (!effect->Load(path)) {
        return nullptr;
    }
    effect->SetVolume(volume);
    list.push_back(std::move(effect));
    return list.back().get();
}

int Clamp(int volume) {
    return std::clamp(volume, 0, 100);
}

} // namespace

CSprite* CResourceCache::GetTexture(const std::string& path, DWORD colour_key, bool use_colour_key,
                                    bool alpha_from_red) {
    Cache& cache = TheCache();
    for (const std::unique_ptr<CSprite>& sprite : cache.textures) {
        if (SameName(sprite->FileName(), path)) {
            return sprite.get();
        }
    }
    auto sprite = std::make_unique<CSprite>();
    if (!sprite->Load(path, colour_key, use_colour_key, alpha_from_red)) {
        return nullptr;
    }
    cache.textures.push_back(std::move(sprite));
    return cache.textures.back().get();
}

CSoundEffect* CResourceCache::LoadVoice(const std::string& path) {
    return LoadInto(TheCache().voices, path, TheCache().voice_volume);
}

CSoundEffect* CResourceCache::LoadSoundEffect(const std::string& path) {
    return LoadInto(TheCache().effects, path, TheCache().effect_volume);
}

CStreamingSound* CResourceCache::PlayMusic(const std::string& path) {
    Cache& cache = TheCache();
    auto music = std::make_unique<CStreamingSound>();
    // Stored first, so the buffer starts at the music volume: set only after Play, the
    // first block would already be mixed at full volume.
    music->SetVolume(cache.music_volume);
    music->Play(path);
    music->SetVolume(cache.music_volume);
    cache.music.push_back(std::move(music));
    return cache.music.back().get();
}

void CResourceCache::ReleaseTexture(CSprite* sprite) {
    Remove(TheCache().textures, sprite);
}

void CResourceCache::ReleaseVoice(CSoundEffect* voice) {
    Remove(TheCache().voices, voice);
}

void CResourceCache::ReleaseSoundEffect(CSoundEffect* effect) {
    Remove(TheCache().effects, effect);
}

void CResourceCache::ReleaseMusic(CStreamingSound* music) {
    Remove(TheCache().music, music);
}

void CResourceCache::ReleaseTextureByName(const std::string& path) {
    auto& textures = TheCache().textures;
    auto it =
        std::find_if(textures.begin(), textures.end(), [&path](const std::unique_ptr<CSprite>& s) {
            return SameName(s->FileName(), path);
        });
    if (it != textures.end()) {
        textures.erase(it);
    }
}

void CResourceCache::ReleaseAll() {
    Cache& cache = TheCache();
    Empty(cache.textures);
    Empty(cache.voices);
    Empty(cache.effects);
    Empty(cache.music);
}

void CResourceCache::SetVoiceVolume(int volume) {
    Cache& cache = TheCache();
    cache.voice_volume = Clamp(volume);
    for (const auto& voice : cache.voices) {
        voice->SetVolume(cache.voice_volume);
    }
}

void CResourceCache::SetEffectVolume(int volume) {
    Cache& cache = TheCache();
    cache.effect_volume = Clamp(volume);
    for (const auto& effect : cache.effects) {
        effect->SetVolume(cache.effect_volume);
    }
}

void CResourceCache::SetMusicVolume(int volume) {
    Cache& cache = TheCache();
    cache.music_volume = Clamp(volume);
    for (const auto& music : cache.music) {
        music->SetVolume(cache.music_volume);
    }
}

int CResourceCache::GetVoiceVolume() {
    return TheCache().voice_volume;
}

int CResourceCache::GetEffectVolume() {
    return TheCache().effect_volume;
}

int CResourceCache::GetMusicVolume() {
    return TheCache().music_volume;
}
