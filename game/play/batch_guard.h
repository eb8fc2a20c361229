// Bullets and items must never vanish from the screen because their shared batch is full:
// their draw routines flush a full batch first. Every other sprite keeps the batch's rule of
// dropping what does not fit.
#pragma once

#include "game/engine/sprite.h"

inline void FlushIfFull(CSprite* sprite) {
    if (sprite->VertexCount() >= sprite->Capacity() * 4) {
        sprite->Flush();
    }
}
