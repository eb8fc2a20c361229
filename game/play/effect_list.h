// The process-wide list of running effect objects (bursts and the like). It owns nothing: it
// updates and draws its objects until they end, then forgets them.
#pragma once

#include <array>

class CGameObject;
class CSprite;

class CEffectList {
public:
    // burst01.bmp, focusline.bmp, particle01.bmp, in this order; the caller holds the array.
    using Textures = std::array<CSprite*, 3>;

    // Empties the list and loads the three textures; false at the first missing one.
    static bool LoadTextures(Textures& textures);
    static void Clear();
    // No check for an object that is already listed.
    static void Add(CGameObject* object);
    // Drops every object found inactive and updates the others; an object that ends during its
    // own update stays listed until the next call.
    static void UpdateAll();
    // Draws every listed object, then flushes the three textures (also with an empty list).
    static void DrawAll(const Textures& textures);

    static int GetCount();
    static CGameObject* GetAt(int index);
};
