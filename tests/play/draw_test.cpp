/*
 * Checks where bullets, lasers and items land on screen, by putting pool objects in a known state,
 * calling CObjectRegistry::DrawBulletsAndItems and reading the resulting vertices back. Small
 * draws are inspected while they still sit in a sprite's batch, while the overflow test counts
 * quads in the recorded video draws after flushing. The fixture installs its pictures before each
 * test body creates a pool.
 */
#include "game/play/bullet_pool.h"
#include "game/play/object_registry.h"
#include "tests/play/play_pictures.h"
#include "tests/play/play_test_support.h"

#include "game/engine/sprite.h"
#include "platform/testing_video.h"

#include <gtest/gtest.h>

using sorine::test::At;
using sorine::testing::GetVideoRecord;

namespace {

class DrawTest : public sorine::test::RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        pictures_.Install();
    }
    sorine::test::PlayPictures pictures_;
};

struct Centre {
    float x, y;
};

// Averages the four corners of one quad. Quads lie back to back, so quad 1 starts at vertex 4. The
// index is not checked here, so callers assert VertexCount first.
Centre QuadCentre(const CSprite& sprite, int quad) {
    const SpriteVertex* v = sprite.Vertices() + 4 * quad;
    return {(v[0].x + v[1].x + v[2].x + v[3].x) / 4.0f, (v[0].y + v[1].y + v[2].y + v[3].y) / 4.0f};
}

} // namespace

TEST_F(DrawTest, BulletsDrawAtTheirWholePixelUnlessWaiting) {
    CBulletPool pool;
    ASSERT_TRUE(pool.Create(3, KIND_ENEMY_BULLET));
    CBullet* shown = pool.Take();
    // The fractions show which way positions go: 100.7 must be drawn at 100, where rounding would
    // give 101.
    shown->Fire(At(100.7f, 200.2f), 0, 0);
    shown->SetGraphic(5);
    CBullet* waiting = pool.Take();
    waiting->Fire(At(300, 300), 0, 10);
    CBullet* laser = pool.Take();
    laser->FireLaser(At(50, 60), 1024, 32, 8, 60, 90);
    laser->laserColour = 0x80FF0000u;

    CObjectRegistry::DrawBulletsAndItems();
    const CSprite& bullets = *shown->bulletSprite;
    ASSERT_EQ(bullets.VertexCount(), 4);
    const Centre c = QuadCentre(bullets, 0);
    EXPECT_FLOAT_EQ(c.x, 100.0f);
    EXPECT_FLOAT_EQ(c.y, 200.0f);
    // A laser is drawn from its first frame, from its edge at the muzzle.
    const CSprite& lasers = *laser->laserSprite;
    ASSERT_EQ(lasers.VertexCount(), 4);
    const SpriteVertex* v = lasers.Vertices();
    // Vertices 0 and 3 bound the edge where the laser starts, so their midpoint is the firing
    // position (50, 60). A quad centred on the muzzle would fail here.
    EXPECT_FLOAT_EQ((v[0].x + v[3].x) / 2.0f, 50.0f);
    EXPECT_FLOAT_EQ((v[0].y + v[3].y) / 2.0f, 60.0f);
    EXPECT_EQ(v[0].colour, 0x80FF0000u);
}

TEST_F(DrawTest, AFullBulletOrItemBatchIsFlushedRatherThanDropped) {
    CBulletPool pool;
    ASSERT_TRUE(pool.Create(600, KIND_ENEMY_BULLET));
    for (int i = 0; i < 600; ++i) {
        CBullet* b = pool.Take();
        // Firing twice lets one slot supply both a bullet and an item: Vanish ends the first shot
        // and leaves its item, and the second Fire makes the bullet drawable again.
        b->Fire(At(100, 100), 0, 0);
        b->Vanish(true, false); // and drop its item, so the item batch fills too
        b->Fire(At(100, 100), 0, 0);
    }
    CSprite& bullets = *pool.At(0)->bulletSprite;
    CSprite& items = *pool.At(0)->item.texture;
    const int capacity = bullets.Capacity();
    // With room for 600 quads no batch would overflow and the test would prove nothing.
    ASSERT_LT(capacity, 600);
    sorine::testing::ClearVideoRecord();
    CObjectRegistry::DrawBulletsAndItems();
    // The last, partly filled batches reach the video record only through these flushes.
    bullets.Flush();
    items.Flush();
    int bulletQuads = 0;
    int itemQuads = 0;
    for (const auto& draw : GetVideoRecord().draws) {
        // Four vertices make a quad. The first recorded draw is taken to be the bullets' texture,
        // so this count relies on a bullet batch going out first.
        const int quads = static_cast<int>(draw.vertices.size() / 4);
        (draw.texture == GetVideoRecord().draws.front().texture ? bulletQuads : itemQuads) += quads;
    }
    EXPECT_EQ(bulletQuads, 600);
    EXPECT_EQ(itemQuads, 600);
    // 600 quads exceed one batch, so each of the two textures needs at least two draws. Four in
    // total means exactly two each.
    EXPECT_EQ(GetVideoRecord().draws.size(), 4u);
}

TEST_F(DrawTest, ItemsDrawTheirKindAndAnimationCellCentred) {
    CBulletPool pool;
    ASSERT_TRUE(pool.Create(1, KIND_ENEMY_BULLET));
    CItem& item = pool.At(0)->item;
    item.Spawn(At(200.9f, 300.0f), Vector3(), ITEM_BOMB);
    for (int i = 0; i < 9; ++i) {
        item.Update(); // counter 9: animation frame 2
    }
    // Leaves the item as the sole registered object, so its sprite holds a single quad.
    CObjectRegistry::ClearAll();
    CObjectRegistry::Add(KIND_ITEM, &item);
    CObjectRegistry::DrawBulletsAndItems();
    const CSprite& sprite = *item.texture;
    ASSERT_EQ(sprite.VertexCount(), 4);
    const SpriteVertex* v = sprite.Vertices();
    const Centre c = QuadCentre(sprite, 0);
    EXPECT_FLOAT_EQ(c.x, 200.0f);
    // The nine updates may have moved the item, so the expected y is its current position cut to a
    // whole pixel.
    EXPECT_FLOAT_EQ(c.y, static_cast<float>(static_cast<int>(item.position.y)));
    EXPECT_FLOAT_EQ(v[1].x - v[0].x, 25.0f);
    // Multiplying by 128 turns u back into pixels: frame 2 times the 25-pixel cell width is 50.
    EXPECT_FLOAT_EQ(v[0].u * 128.0f, 50.0f);
    EXPECT_FLOAT_EQ(v[0].v * 64.0f, 50.0f);
}
