// Landscapes and scroll tiles of the stages, shared by the stage backgrounds, the loading
// walls, the title and the ending pictures.
#pragma once

#include "tools/make_data/canvas.h"
#include "tools/make_data/data_set.h"

namespace sorine::art {

struct Landscape {
    Rgba sky_top, sky_bottom;
    Rgba glow;          // sun or moon
    float glow_x, glow_y, glow_r;
    Rgba far_hills, near_hills;
    float stars;        // 0..1
    std::uint32_t seed;
};

// A wide scene filling the canvas.
void DrawLandscape(Canvas& c, const Landscape& l);
Landscape StageLandscape(int stage);  // 0..7 in the order of play

// The scroll tiles and emblems named by the stage scripts, and the loading walls kabe01..07.
void MakeStageBackgrounds(DataSet& data);

}  // namespace sorine::art
