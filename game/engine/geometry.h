// The geometric tests of the play field: rectangle overlap, segment crossing, quad rotation.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

// Rectangles with exclusive right and bottom edges: sharing an edge is not overlapping.
int RectsOverlap(const RECT& a, const RECT& b);

struct Segment {
    float x1, y1, x2, y2;
};
// Touching ends count as crossing, and so do any two segments on one line.
bool SegmentsIntersect(const Segment& a, const Segment& b);

// Four x coordinates, then four y coordinates.
struct Quad {
    float x[4];
    float y[4];
};
// Rotates the points about the origin by the angle (4096 steps per turn), in place.
void RotateQuad(Quad& quad, std::int32_t angle);
