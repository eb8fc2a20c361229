// A texture with a batch of screen-space textured quads: every draw call appends one quad,
// Flush sends the whole batch in one indexed draw with the sprite's blend mode. Nothing
// flushes by itself; a full batch drops further quads until the next flush.
#pragma once

#include <string>
#include <vector>

#include "game/engine/graphics_device.h"
#include "game/engine/texture_base.h"

// Pre-transformed vertex: D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1.
struct SpriteVertex {
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};
static_assert(sizeof(SpriteVertex) == 28, "the device reads 28-byte vertices");

class CSprite : public CTextureBase {
public:
    CSprite() = default;
    ~CSprite();

    // Empties the batch. At most 16384 quads (16-bit indices); a failure leaves capacity 0.
    bool AllocateBatch(int capacity);
    bool Load(const std::string& path, DWORD colour_key, bool use_colour_key, bool alpha_from_red);

    // Positions are screen pixels; a null source is the whole image; the colour multiplies
    // the texels.
    void Draw(int x, int y, const RECT* source, DWORD colour);
    void DrawScaled(int x, int y, const RECT* source, float scale_x, float scale_y, DWORD colour);
    void DrawScaledCentered(int x, int y, const RECT* source, float scale_x, float scale_y, DWORD colour);
    void DrawRotated(int x, int y, const RECT* source, int angle, DWORD colour);
    void DrawRotatedScaled(int x, int y, const RECT* source, float scale_x, float scale_y, int angle,
                           DWORD colour);
    // Pivot at the middle of the left edge (beams and lasers).
    void DrawRotatedFromEdge(int x, int y, const RECT* source, float scale_x, float scale_y, int angle,
                             DWORD colour);
    // The quad turned in 3-D (radians) and seen in perspective, centred on (x, y).
    void DrawTilted(int x, int y, const RECT* source, float scale_x, float scale_y, float yaw, float pitch,
                    float roll, DWORD colour);

    void AppendQuads(const SpriteVertex* vertices, int count);
    void Flush();

    int blendMode = BLEND_ALPHA;

    int Capacity() const { return capacity_; }
    int VertexCount() const { return vertex_count_; }
    const SpriteVertex* Vertices() const { return vertices_.data(); }

private:
    RECT WholeImage() const { return RECT{0, 0, image_width_, image_height_}; }
    // Texture coordinates of a source rectangle into the four vertices (tl, tr, br, bl).
    void SetTexCoords(SpriteVertex (&quad)[4], const RECT& source, bool clamp) const;
    // The next four vertices of the batch, counted as an append; null when it is full.
    SpriteVertex* NextQuad();
    void AppendRotated(const float (&cx)[4], const float (&cy)[4], int angle, int x, int y, const RECT& source,
                       DWORD colour);

    std::vector<WORD> indices_;
    int vertex_count_ = 0;
    std::vector<SpriteVertex> vertices_;
    int capacity_ = 0;
    int appends_since_flush_ = 0;
    int peak_appends_ = 0;
};
