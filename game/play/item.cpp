/*
 * Moves, draws and hands out one pickup. Spawn sets the motion and registers the item; Update then
 * lets it fall, or steers it to the player once autoCollect is set. It ends either below the field
 * or in HitTest, which adds its values to the shape for the hitter to read. Both ends mark it dead
 * and queue its removal, so the registry list stays intact while it is being walked.
 */
#include "game/play/item.h"

#include "game/engine/math_tables.h"
#include "game/engine/module_path.h"
#include "game/engine/resource_cache.h"
#include "game/engine/saturate.h"
#include "game/engine/sprite.h"
#include "game/play/batch_guard.h"
#include "game/play/object_registry.h"

#include <algorithm>
#include <array>

namespace {

struct ItemValue {
    int score;
    int power;
    int bombs;
    int lives;
};

// Indexed by kind, so the rows must keep the order of the ITEM constants.
constexpr std::array<ItemValue, 4> ITEM_VALUES = {{
    {100, 0, 0, 0},  // ITEM_SCORE
    {10, 1, 0, 0},   // ITEM_POWER
    {1000, 0, 1, 0}, // ITEM_BOMB
    {1000, 0, 0, 1}, // ITEM_LIFE
}};

constexpr float HOMING_SPEED = 7.5f;
// Angles have 4096 steps to the circle, so this is 22.5 degrees per update.
constexpr int HOMING_TURN_LIMIT = 256;
constexpr float FALL_SPEED = 5.0f;
constexpr float FALL_STEP = 0.5f;
constexpr float POP_SPEED = -5.0f;
constexpr float PICKUP_EXTRA_RADIUS = 12.0f;

} // namespace

bool CItem::Load() {
    texture = CResourceCache::GetTexture(CModulePath().Join("item.bmp"), 0xFF00FF00u, true, false);
    return texture != nullptr;
}

void CItem::Spawn(const Vector3& from, const Vector3& given, int itemKind) {
    if (itemKind == ITEM_NONE) {
        return;
    }
    autoCollect = 0;
    position = from;
    velocity.x = 0.0f;
    // Only the z speed of the caller is used; x starts at 0 and y at the pop speed.
    velocity.z = given.z;
    velocity.y = POP_SPEED;
    // A kind outside the table would index past it when picked up or drawn.
    kind = std::clamp(itemKind, ITEM_SCORE, ITEM_LIFE);
    state = OBJ_ACTIVE;
    animationCounter = 0;
    heading = 1024;
    // If the item ended earlier this frame, Add also cancels the queued removal, which would
    // otherwise drop the restarted item.
    CObjectRegistry::Add(KIND_ITEM, this);
}

void CItem::Update() {
    if (!IsActive()) {
        return;
    }
    if (autoCollect != 0) {
        if (CGameObject* player = CObjectRegistry::GetFirst(KIND_PLAYER)) {
            // The mask and the fold below give the shorter way round. From heading 4000 to 100 the
            // difference becomes 196, not -3900. From 100 to 3900 it is 3800, folded to -296 and
            // limited to -256, which gives heading 3940.
            int turn = (AngleOf(player->position.x - position.x, player->position.y - position.y) -
                        heading) &
                       4095;
            if (turn > 2048) {
                turn -= 4096;
            }
            turn = std::clamp(turn, -HOMING_TURN_LIMIT, HOMING_TURN_LIMIT);
            heading = (heading + turn) & 4095;
            velocity.x = HOMING_SPEED * AngleCos(heading);
            velocity.y = HOMING_SPEED * AngleSin(heading);
        }
    } else if (velocity.y < FALL_SPEED) {
        // From -5 the speed reaches 0 after 10 updates, 22.5 pixels up, and stays at 5 after 20.
        velocity.y += FALL_STEP;
    }
    position.x += velocity.x;
    position.z += velocity.z;
    position.y += velocity.y;
    if (position.y >= ITEM_REMOVAL_Y) {
        state = OBJ_DEAD;
        CObjectRegistry::Remove(KIND_ITEM, this);
    }
    animationCounter = (animationCounter + 1) % 16;
}

void CItem::Draw() {
    if (!IsActive() || texture == nullptr) {
        return;
    }
    // Four columns of four updates: counter 9 shows column 2. The row is the kind.
    const LONG left = (animationCounter / 4) * ITEM_CELL_SIZE;
    const LONG top = kind * ITEM_CELL_SIZE;
    const RECT cell = {left, top, left + ITEM_CELL_SIZE, top + ITEM_CELL_SIZE};
    FlushIfFull(texture);
    texture->DrawScaledCentered(SaturatingInt(position.x), SaturatingInt(position.y), &cell, 1.0f,
                                1.0f, 0xFFFFFFFFu);
}

CItem::CItem() {
    // HitTest measures from the centre with this extra radius. A smaller reach would make the
    // registry skip shapes that should collect the item, so change both together.
    hitReach = PICKUP_EXTRA_RADIUS;
}

bool CItem::HitTest(HitShape* shape) {
    // An item picked up earlier this frame stays listed until the removals are applied.
    if (!IsActive() || !HitsCircles(*shape, PICKUP_EXTRA_RADIUS)) {
        return false;
    }
    const ItemValue& value = ITEM_VALUES[kind];
    shape->pickedScore += value.score;
    shape->pickedPower += value.power;
    shape->pickedBombs += value.bombs;
    shape->pickedLives += value.lives;
    // Dead at once, so a second shape in the same frame cannot collect it again.
    state = OBJ_DEAD;
    CObjectRegistry::Remove(KIND_ITEM, this);
    return true;
}
