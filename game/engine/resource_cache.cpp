#include "game/engine/resource_cache.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "game/engine/ogg_decoder.h"
#include "game/engine/sound_effect.h"
#include "game/engine/sprite.h"
#include "game/engine/streaming_sound.h"
#include "game/engine/text_utils.h"
#include "platform/win32.h"

namespace {

// The textures under each folded name, in list order, so the front is the first match a
// walk of the list would find. Stage set-up asks for the bullet sheets once per pool.
using TextureIndex = std::unordered_map<std::string, std::vector<CSprite*>>;

struct Cache {
    std::vector<std::unique_ptr<CSprite>> textures;
    TextureIndex texture_index;
    std::vector<std::unique_ptr<CSoundEffect>> voices;
    std::vector<std::unique_ptr<CSoundEffect>> effects;
    // The folded file name of each effect, by effect: a new effect of a file that another
    // live effect came from shares its decoded sound.
    std::unordered_map<const CSoundEffect*, std::string> effect_names;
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

std::string KeyOf(const std::string& path) {
    return CaseFoldedName(path.c_str());
}

void Unindex(TextureIndex& index, CSprite* sprite) {
    auto it = index.find(KeyOf(sprite->FileName()));
    if (it == index.end()) {
        return;
    }
    std::vector<CSprite*>& same = it->second;
    same.erase(std::remove(same.begin(), same.end(), sprite), same.end());
    if (same.empty()) {
        index.erase(it);
    }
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

// A live effect loaded from the file of `key`, or null.
const CSoundEffect* EffectOf(const Cache& cache, const std::string& key) {
    for (const std::unique_ptr<CSoundEffect>& effect : cache.effects) {
        auto it = cache.effect_names.find(effect.get());
        if (it != cache.effect_names.end() && it->second == key) {
            return effect.get();
        }
    }
    return nullptr;
}

int Clamp(int volume) {
    return std::clamp(volume, 0, 100);
}

} // namespace

CSprite* CResourceCache::GetTexture(const std::string& path, DWORD colour_key, bool use_colour_key,
                                    bool alpha_from_red) {
    Cache& cache = TheCache();
    std::string key = KeyOf(path);
    auto it = cache.texture_index.find(key);
    if (it != cache.texture_index.end()) {
        return it->second.front();
    }
    auto sprite = std::make_unique<CSprite>();
    if (!sprite->Load(path, colour_key, use_colour_key, alpha_from_red)) {
        return nullptr;
    }
    cache.texture_index[KeyOf(sprite->FileName())].push_back(sprite.get());
    cache.textures.push_back(std::move(sprite));
    return cache.textures.back().get();
}

CSoundEffect* CResourceCache::LoadVoice(const std::string& path) {
    return LoadInto(TheCache().voices, path, TheCache().voice_volume);
}

CSoundEffect* CResourceCache::LoadSoundEffect(const std::string& path) {
    Cache& cache = TheCache();
    std::string key = KeyOf(path);
    CSoundEffect* effect = nullptr;
    // A file that is gone fails as it would without the sharing.
    const CSoundEffect* source = EffectOf(cache, key);
    if (source != nullptr && COggDecoder::Exists(path)) {
        auto copy = std::make_unique<CSoundEffect>();
        if (copy->LoadCopyOf(*source)) {
            copy->SetVolume(cache.effect_volume);
            cache.effects.push_back(std::move(copy));
            effect = cache.effects.back().get();
        }
    }
    if (effect == nullptr) {
        effect = LoadInto(cache.effects, path, cache.effect_volume);
    }
    if (effect != nullptr) {
        cache.effect_names[effect] = std::move(key);
    }
    return effect;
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
    Cache& cache = TheCache();
    const bool listed =
        std::any_of(cache.textures.begin(), cache.textures.end(),
                    [sprite](const std::unique_ptr<CSprite>& p) { return p.get() == sprite; });
    if (listed) {
        Unindex(cache.texture_index, sprite);
        Remove(cache.textures, sprite);
    }
}

void CResourceCache::ReleaseVoice(CSoundEffect* voice) {
    Remove(TheCache().voices, voice);
}

void CResourceCache::ReleaseSoundEffect(CSoundEffect* effect) {
    Cache& cache = TheCache();
    if (cache.effect_names.erase(effect) != 0) {
        Remove(cache.effects, effect);
    }
}

void CResourceCache::ReleaseMusic(CStreamingSound* music) {
    Remove(TheCache().music, music);
}

void CResourceCache::ReleaseTextureByName(const std::string& path) {
    Cache& cache = TheCache();
    auto it = cache.texture_index.find(KeyOf(path));
    if (it != cache.texture_index.end()) {
        CSprite* first = it->second.front();
        Unindex(cache.texture_index, first);
        Remove(cache.textures, static_cast<const CSprite*>(first));
    }
}

void CResourceCache::ReleaseAll() {
    Cache& cache = TheCache();
    cache.texture_index.clear();
    Empty(cache.textures);
    Empty(cache.voices);
    cache.effect_names.clear();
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
