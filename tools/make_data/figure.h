// The characters of the game drawn from a handful of shapes: one routine for the heroines and
// the bosses at every size, from 50x80 sprite cells to full-height portraits.
#pragma once

#include "tools/make_data/canvas.h"

namespace sorine::art {

enum class HairStyle { Long, Twin, Short, Bun };
enum class Headwear { None, WitchHat, Crown, Horns, Hood, Tiara, Ribbon, Helmet };
enum class Prop { None, Staff, Sword, Book, Orb, Lance };

struct Look {
    Rgba skin = Hex(0xFFFBE3D6);
    Rgba hair, hair_shade;
    Rgba dress, dress_shade;
    Rgba accent;
    Rgba eyes;
    HairStyle hair_style = HairStyle::Long;
    Headwear headwear = Headwear::None;
    Prop prop = Prop::None;
    bool cape = false;
    bool wings = false;
    Rgba wing = Hex(0xE0FFFFFF);
    bool armour = false;
};

struct Pose {
    float lean = 0;   // -1 moving left .. 1 moving right
    float arms = 0;   // 0 resting, 1 held forward (shooting), 2 raised (casting)
    float aura = 0;   // 0..1 light around the body (bombs, casting)
    float bob = 0;    // vertical offset in cell units
    float sway = 0;   // -1..1 hair and hem swing
    bool eyes_closed = false;
};

// Draws the figure into a cell whose top-left is (x, y), `scale` canvas pixels per cell unit;
// the unscaled figure stands in a 50x80 cell. An outline is added when `outline` > 0.
void DrawFigure(Canvas& canvas, const Look& look, const Pose& pose, float x, float y, float scale,
                float outline = 1.0f);

// The two heroines and the bosses.
Look SorineLook();
Look KesiLook();
Look BossLook(const char* name);  // odra, sefa, pirelle, talvenna, morkel, aldwenby

}  // namespace sorine::art
