/*
 * Paints a character back to front onto a private canvas, then copies the result to the caller's
 * canvas. DrawFigure turns the pose into a few offsets (head, shoulders, trailing hair, hem) and
 * every part is placed from those, so the parts move together. Later shapes cover earlier ones,
 * which makes the order of calls matter: hair is drawn in two passes around the body and face,
 * then headwear, then the prop. Colours and options come from a Look, and the functions at the end
 * fill one in for each character.
 */
#include "tools/make_data/figure.h"

#include <cmath>
#include <cstring>

namespace sorine::art {

namespace {

// Maps figure units (x -25..25 from the centre line, y 0..80 from the top) to the layer.
struct Frame {
    // Canvas pixels per figure unit. Lengths and radii go through L, positions through X and Y, so
    // one set of numbers serves every size.
    float s;
    float cx;
    // At scale 2 the layer is 100 pixels wide and cx is 50, so u = -25 gives 0 and u = 25 gives
    // 100.
    float X(float u) const { return cx + u * s; }
    float Y(float v) const { return v * s; }
    float L(float len) const { return len * s; }
};

// Called twice per figure with the same hx, hy and trail: first with front false for the mass
// behind the body, then with front true for the crown and fringe over the face. The style changes
// only the back pass; the front is the same for all styles.
void DrawHair(Canvas& c, const Frame& f, const Look& lk, float hx, float hy, float trail, bool front) {
    const Rgba hair = lk.hair;
    const Rgba shade = lk.hair_shade;
    if (!front) {
        switch (lk.hair_style) {
            case HairStyle::Long:
                // Only the lower points take trail, so the roots stay fixed to the head while the
                // ends swing.
                c.Polygon({{f.X(hx - 10.5f), f.Y(hy - 2)},
                           {f.X(hx + 10.5f), f.Y(hy - 2)},
                           {f.X(hx + 12.5f + trail), f.Y(hy + 34)},
                           {f.X(hx + 4 + trail), f.Y(hy + 38)},
                           {f.X(hx - 4 + trail), f.Y(hy + 38)},
                           {f.X(hx - 12.5f + trail), f.Y(hy + 34)}},
                          VGradient(f.Y(hy), f.Y(hy + 38), hair, shade));
                // Strands spread slightly as they fall: for k = 2 the line starts 9 units from the
                // head centre and ends 10.4 units out, plus trail.
                for (int k = -2; k <= 2; ++k) {
                    c.Line(f.X(hx + k * 4.5f), f.Y(hy + 6), f.X(hx + k * 5.2f + trail), f.Y(hy + 35), f.L(0.3f),
                           WithAlpha(shade, 0.6f));
                }
                break;
            case HairStyle::Twin:
                for (int side = -1; side <= 1; side += 2) {
                    // A whole bunch shifts by part of trail, while the tie drawn after it stays
                    // fixed to the head and covers the join.
                    c.EllipsePaint(f.X(hx + side * 13 + trail * 0.6f), f.Y(hy + 15), f.L(4.2f), f.L(15),
                                   VGradient(f.Y(hy), f.Y(hy + 30), hair, shade));
                    c.Disc(f.X(hx + side * 9.5f), f.Y(hy - 4), f.L(2.2f), lk.accent);
                }
                c.Ellipse(f.X(hx), f.Y(hy + 1), f.L(10.5f), f.L(10), shade);
                break;
            case HairStyle::Short:
                c.Ellipse(f.X(hx), f.Y(hy + 2), f.L(11), f.L(11), shade);
                break;
            case HairStyle::Bun:
                // The bun's top is at hy - 15 and the helmet cap's at about hy - 11, so the bun
                // still shows above a helmet.
                c.Disc(f.X(hx), f.Y(hy - 10), f.L(5), shade);
                c.Ellipse(f.X(hx), f.Y(hy + 3), f.L(11), f.L(11.5f), shade);
                break;
        }
        return;
    }
    // Crown of the head and the fringe, with strands that leave the forehead visible.
    c.EllipsePaint(f.X(hx), f.Y(hy - 5.0f), f.L(10.4f), f.L(6.0f), VGradient(f.Y(hy - 11), f.Y(hy + 1), hair, shade));
    // Each pair is a tip's x offset from the head centre and its y offset from hy. Neighbouring
    // tips are at most 4.8 apart and each lock is 5.2 wide at its base, so the bases overlap and
    // leave no gap.
    const float tips[5][2] = {{-8.8f, 3.5f}, {-4.8f, 0.2f}, {0, 1.8f}, {4.8f, 0.2f}, {8.8f, 3.5f}};
    for (const auto& t : tips) {
        c.Polygon({{f.X(hx + t[0] - 2.6f), f.Y(hy - 3)}, {f.X(hx + t[0] + 2.6f), f.Y(hy - 3)}, {f.X(hx + t[0]), f.Y(hy + t[1])}},
                  hair);
    }
    // Side locks run along the edge of the face, which is 9.4 units from its centre, and so hide
    // where skin meets back hair.
    for (int side = -1; side <= 1; side += 2) {
        c.Capsule(f.X(hx + side * 9.4f), f.Y(hy - 3), f.X(hx + side * 10.0f + trail * 0.2f), f.Y(hy + 9), f.L(1.7f), hair);
    }
    // A soft sheen across the crown.
    c.Shape(f.X(hx - 7), f.Y(hy - 9), f.X(hx + 7), f.Y(hy - 5),
            [=](float x, float y) {
                // Dividing by the radii turns the ellipse into a unit circle; multiplying by the
                // short radius brings the result back to pixels. This is exact straight above and
                // below the centre and approximate elsewhere, which is enough for a soft edge.
                const float u = (x - f.X(hx - 1)) / f.L(6), v = (y - f.Y(hy - 7)) / f.L(1.3f);
                return (std::sqrt(u * u + v * v) - 1.0f) * f.L(1.3f);
            },
            Solid(WithAlpha(Hex(0xFFFFFFFF), 0.35f)), f.L(0.8f));
}

// Runs after the front hair so that it sits on top of it. All positions hang from hx and hy, so
// headwear follows lean and bob with the head.
void DrawHeadwear(Canvas& c, const Frame& f, const Look& lk, float hx, float hy, float trail) {
    switch (lk.headwear) {
        case Headwear::None:
            break;
        case Headwear::WitchHat:
            // The tip takes trail with the opposite sign to the hair: at lean 1 and sway 0, trail
            // is -4, so the tip goes to hx + 8 while the hair ends shift 4 units the other way.
            // The plume of the helmet does the same.
            c.Polygon({{f.X(hx - 7.5f), f.Y(hy - 7)}, {f.X(hx + 7.5f), f.Y(hy - 7)}, {f.X(hx + 4 - trail), f.Y(hy - 21)}},
                      VGradient(f.Y(hy - 21), f.Y(hy - 7), lk.dress, lk.dress_shade));
            // The brim is drawn over the base of the cone, and the band after it, so neither joint
            // shows.
            c.Ellipse(f.X(hx), f.Y(hy - 7), f.L(14.5f), f.L(2.8f), lk.dress_shade);
            c.Rect(f.X(hx - 7), f.Y(hy - 9.5f), f.X(hx + 7), f.Y(hy - 7.5f), lk.accent);
            c.Disc(f.X(hx + 4 - trail), f.Y(hy - 21), f.L(1.4f), lk.accent);
            break;
        case Headwear::Crown:
            c.Polygon({{f.X(hx - 6), f.Y(hy - 8)},
                       {f.X(hx - 6), f.Y(hy - 13)},
                       {f.X(hx - 3), f.Y(hy - 10)},
                       {f.X(hx), f.Y(hy - 15)},
                       {f.X(hx + 3), f.Y(hy - 10)},
                       {f.X(hx + 6), f.Y(hy - 13)},
                       {f.X(hx + 6), f.Y(hy - 8)}},
                      lk.accent);
            c.Disc(f.X(hx), f.Y(hy - 10), f.L(1.2f), Hex(0xFFE0304A));
            break;
        case Headwear::Horns:
            for (int side = -1; side <= 1; side += 2) {
                c.Capsule(f.X(hx + side * 6), f.Y(hy - 7), f.X(hx + side * 9), f.Y(hy - 13), f.L(1.8f), lk.accent);
                c.Capsule(f.X(hx + side * 9), f.Y(hy - 13), f.X(hx + side * 13), f.Y(hy - 15), f.L(1.2f), lk.accent);
            }
            break;
        case Headwear::Hood:
            c.Ellipse(f.X(hx), f.Y(hy - 4), f.L(12), f.L(9), lk.dress_shade);
            c.Ellipse(f.X(hx), f.Y(hy - 6), f.L(10.5f), f.L(6.5f), lk.dress);
            break;
        case Headwear::Tiara:
            c.Capsule(f.X(hx - 7), f.Y(hy - 6), f.X(hx + 7), f.Y(hy - 6), f.L(0.9f), lk.accent);
            c.Polygon({{f.X(hx - 2), f.Y(hy - 6)}, {f.X(hx), f.Y(hy - 10)}, {f.X(hx + 2), f.Y(hy - 6)}}, lk.accent);
            c.Disc(f.X(hx), f.Y(hy - 7), f.L(1.1f), Hex(0xFF60D0FF));
            break;
        case Headwear::Ribbon:
            for (int side = -1; side <= 1; side += 2) {
                c.Polygon({{f.X(hx + side * 1), f.Y(hy - 9)}, {f.X(hx + side * 7), f.Y(hy - 13)}, {f.X(hx + side * 6), f.Y(hy - 6)}},
                          lk.accent);
            }
            c.Disc(f.X(hx), f.Y(hy - 9), f.L(1.6f), Scale(lk.accent, 0.8f));
            break;
        case Headwear::Helmet:
            // An open-faced helm: a cap over the crown and guards down the cheeks.
            c.EllipsePaint(f.X(hx), f.Y(hy - 5.5f), f.L(11), f.L(5.6f), VGradient(f.Y(hy - 12), f.Y(hy), Hex(0xFFE8ECF4), Hex(0xFF8890A8)));
            for (int side = -1; side <= 1; side += 2) {
                c.Capsule(f.X(hx + side * 9.6f), f.Y(hy - 3), f.X(hx + side * 9.0f), f.Y(hy + 6), f.L(1.8f), Hex(0xFFB8C0D0));
            }
            c.Capsule(f.X(hx - 10.5f), f.Y(hy - 1.5f), f.X(hx + 10.5f), f.Y(hy - 1.5f), f.L(0.9f), lk.accent);
            c.Polygon({{f.X(hx - 1.5f), f.Y(hy - 10.5f)}, {f.X(hx + 1.5f), f.Y(hy - 10.5f)}, {f.X(hx + 4 - trail), f.Y(hy - 18)}}, lk.accent);
            break;
    }
}

// Props are placed from the hand position that the arm step worked out, so they follow the arm
// pose without knowing it. They are drawn last and may cover the face or dress.
void DrawProp(Canvas& c, const Frame& f, const Look& lk, float hand_x, float hand_y, const Pose& pose) {
    switch (lk.prop) {
        case Prop::None:
            break;
        case Prop::Staff:
            c.Capsule(f.X(hand_x), f.Y(hand_y - 22), f.X(hand_x + 1), f.Y(hand_y + 20), f.L(1.0f), Hex(0xFF7A5030));
            // The glow grows with the aura, from 6 units at aura 0 to 10 at aura 1, and goes down
            // before the knob so the knob stays crisp.
            c.Glow(f.X(hand_x), f.Y(hand_y - 23), f.L(6 + pose.aura * 4), WithAlpha(lk.accent, 0.8f), 1.6f);
            c.Disc(f.X(hand_x), f.Y(hand_y - 23), f.L(2.2f), Mix(lk.accent, Hex(0xFFFFFFFF), 0.5f));
            break;
        case Prop::Sword:
            c.Capsule(f.X(hand_x), f.Y(hand_y), f.X(hand_x + 2), f.Y(hand_y - 24), f.L(1.1f), Hex(0xFFDDE6F0));
            c.Capsule(f.X(hand_x - 3), f.Y(hand_y - 1), f.X(hand_x + 3), f.Y(hand_y - 1), f.L(0.9f), lk.accent);
            break;
        case Prop::Lance:
            c.Capsule(f.X(hand_x), f.Y(hand_y + 14), f.X(hand_x + 1), f.Y(hand_y - 26), f.L(0.9f), Hex(0xFFB0B8C8));
            // The head starts at hand_y - 24, below the shaft's end at hand_y - 26, so the two
            // overlap and leave no gap.
            c.Polygon({{f.X(hand_x - 2.5f), f.Y(hand_y - 24)}, {f.X(hand_x + 3.5f), f.Y(hand_y - 24)}, {f.X(hand_x + 1), f.Y(hand_y - 33)}},
                      Hex(0xFFE8F0FF));
            break;
        case Prop::Book:
            c.RoundRect(f.X(hand_x - 4), f.Y(hand_y - 5), f.X(hand_x + 4), f.Y(hand_y + 5), f.L(0.8f), Solid(lk.accent));
            c.Rect(f.X(hand_x - 3), f.Y(hand_y - 4), f.X(hand_x + 3), f.Y(hand_y + 4), Hex(0xFFF4ECD8));
            c.Line(f.X(hand_x), f.Y(hand_y - 4), f.X(hand_x), f.Y(hand_y + 4), f.L(0.5f), Scale(lk.accent, 0.7f));
            break;
        case Prop::Orb:
            // Unlike the other props this one ignores hand_x and floats on the centre line, taking
            // only its height from the hand.
            c.Glow(f.X(0), f.Y(hand_y - 4), f.L(9), WithAlpha(lk.accent, 0.9f), 1.5f);
            c.Disc(f.X(0), f.Y(hand_y - 4), f.L(3), Mix(lk.accent, Hex(0xFFFFFFFF), 0.6f));
            break;
    }
}

}  // namespace

void DrawFigure(Canvas& canvas, const Look& lk, const Pose& pose, float x, float y, float scale, float outline) {
    const int w = static_cast<int>(std::lround(50 * scale));
    const int h = static_cast<int>(std::lround(80 * scale));
    // A separate layer lets the outline wrap this figure alone and not whatever the caller's
    // canvas already holds.
    Canvas c(w, h);
    // The centre comes from the rounded width, so the figure stays centred when 50 * scale is not
    // whole.
    const Frame f{scale, w / 2.0f};
    const float lean = pose.lean;
    const float bob = pose.bob;
    // The head shifts further than the shoulders, which use 1.6 per unit of lean below, so the
    // body tilts into the movement instead of sliding.
    const float hx = lean * 2.5f;          // head centre x
    const float hy = 22 + bob;             // head centre y
    // Hair, cape and hem lag behind: lean 1 with sway 0 gives -4, and sway 1 eases that to -2.5.
    const float trail = -lean * 4 + pose.sway * 1.5f;
    const Rgba white = Hex(0xFFFFFFFF);

    if (pose.aura > 0) {
        c.Glow(f.X(0), f.Y(44), f.L(30), WithAlpha(Mix(lk.accent, white, 0.5f), 0.55f * pose.aura), 1.4f);
    }
    if (lk.wings) {
        for (int side = -1; side <= 1; side += 2) {
            // Sway opens and closes the wings: at 1 the outer tips are at heights 16 and 42, at -1
            // at 20 and 38, before bob.
            const float flap = pose.sway * 2;
            c.Polygon({{f.X(side * 3 + hx * 0.5f), f.Y(36 + bob)},
                       {f.X(side * 24), f.Y(18 + bob - flap)},
                       {f.X(side * 22), f.Y(30 + bob)},
                       {f.X(side * 24), f.Y(40 + bob + flap)},
                       {f.X(side * 14), f.Y(50 + bob)}},
                      WithAlpha(lk.wing, lk.wing.a * 0.9f));
            c.Line(f.X(side * 4), f.Y(36 + bob), f.X(side * 22), f.Y(22 + bob - flap), f.L(0.7f), WithAlpha(white, 0.7f));
        }
    }
    if (lk.cape) {
        // The cape's shoulders follow the head and bob, but its lower edge stays at height 66 and
        // moves only sideways with trail.
        c.Polygon({{f.X(hx * 0.6f - 8), f.Y(31 + bob)},
                   {f.X(hx * 0.6f + 8), f.Y(31 + bob)},
                   {f.X(16 + trail), f.Y(66)},
                   {f.X(-16 + trail), f.Y(66)}},
                  VGradient(f.Y(30), f.Y(66), Scale(lk.accent, 0.85f), Scale(lk.accent, 0.5f)));
    }
    // Back hair goes over the wings and cape but under the legs, dress and arms that follow.
    DrawHair(c, f, lk, hx, hy, trail, false);

    // Legs and shoes.
    const Rgba stocking = lk.armour ? Hex(0xFF9098B0) : Mix(lk.dress_shade, white, 0.75f);
    for (int side = -1; side <= 1; side += 2) {
        // Leg heights leave out bob, so the feet stay planted while the upper body rises and
        // falls; lean slides the feet a little further than the hips.
        const float lx = side * 3.8f + lean * 0.8f;
        c.Capsule(f.X(lx), f.Y(60), f.X(lx + lean * 1.5f), f.Y(74), f.L(2.4f), stocking);
        c.Ellipse(f.X(lx + lean * 1.5f), f.Y(75.5f), f.L(3.1f), f.L(2.0f), Scale(lk.dress_shade, 0.6f));
    }

    // Dress: shoulders, waist and a flared hem that swings against the movement.
    const float bx = lean * 1.6f;
    const float hem = trail * 0.6f;
    // Shoulder and waist points carry bob and the hem points do not, so the skirt stretches to
    // absorb the motion. The middle hem point is 1.5 units lower than the corners, which rounds
    // the edge.
    c.Polygon({{f.X(bx - 6.5f), f.Y(31 + bob)},
               {f.X(bx + 6.5f), f.Y(31 + bob)},
               {f.X(bx + 5), f.Y(43 + bob)},
               {f.X(13.5f + hem), f.Y(62)},
               {f.X(hem), f.Y(63.5f)},
               {f.X(-13.5f + hem), f.Y(62)},
               {f.X(bx - 5), f.Y(43 + bob)}},
              VGradient(f.Y(31 + bob), f.Y(63), lk.dress, lk.dress_shade));
    // Folds of the skirt, faint, fanning from the waist.
    for (int k = -2; k <= 2; ++k) {
        // The centre fold is left out, leaving two on each side.
        if (k == 0) {
            continue;
        }
        c.Line(f.X(bx + k * 1.8f), f.Y(45 + bob), f.X(k * 4.6f + hem), f.Y(60), f.L(0.35f), WithAlpha(lk.dress_shade, 0.55f));
    }
    // Hem trim, belt and collar.
    c.Capsule(f.X(-13 + hem), f.Y(61.4f), f.X(13 + hem), f.Y(61.4f), f.L(0.9f), lk.accent);
    c.Capsule(f.X(bx - 5), f.Y(42.5f + bob), f.X(bx + 5), f.Y(42.5f + bob), f.L(1.0f), lk.accent);
    c.Polygon({{f.X(bx - 4), f.Y(31 + bob)}, {f.X(bx + 4), f.Y(31 + bob)}, {f.X(bx), f.Y(36 + bob)}}, white);
    c.Disc(f.X(bx), f.Y(36 + bob), f.L(1.3f), lk.accent);
    if (lk.armour) {
        // The breastplate shares its centre with the collar's brooch and comes after it, so it
        // covers the brooch.
        c.EllipsePaint(f.X(bx), f.Y(36 + bob), f.L(6.5f), f.L(5), VGradient(f.Y(31), f.Y(41), Hex(0xFFF0F4FF), Hex(0xFF8A94AE)));
        for (int side = -1; side <= 1; side += 2) {
            c.Ellipse(f.X(bx + side * 7), f.Y(32.5f + bob), f.L(3.2f), f.L(2.4f), Hex(0xFFC8D0E0));
        }
    }

    // Arms: resting at the sides, held forward to shoot, raised to cast.
    float hand_x[2], hand_y[2];
    for (int i = 0; i < 2; ++i) {
        const int side = i == 0 ? -1 : 1;
        const float sx = bx + side * 6.5f, sy = 32.5f + bob;
        float tx, ty;
        // The value of arms is compared with thresholds and not blended, so 1.5 gives the same
        // pose as 1. Raised hands take a fixed distance from the centre line and ignore lean; the
        // other two poses follow the shoulders.
        if (pose.arms >= 2) {
            tx = side * 14.5f;
            ty = 19 + bob;
        } else if (pose.arms >= 1) {
            tx = bx + side * 4.5f;
            ty = 40 + bob;
        } else {
            tx = bx + side * 9.5f - lean * 1.2f;
            ty = 47 + bob;
        }
        // The elbow is the midpoint of shoulder and hand, pushed 1.5 units outward so the arm
        // bends. At rest with no lean or bob, the right shoulder (6.5, 32.5) and hand (9.5, 47)
        // give an elbow at (9.5, 39.75).
        const float ex = (sx + tx) / 2 + side * 1.5f, ey = (sy + ty) / 2;
        c.Capsule(f.X(sx), f.Y(sy), f.X(ex), f.Y(ey), f.L(2.2f), lk.dress);
        c.Capsule(f.X(ex), f.Y(ey), f.X(tx), f.Y(ty), f.L(1.9f), Mix(lk.dress, white, 0.35f));
        c.Disc(f.X(tx), f.Y(ty), f.L(1.9f), lk.skin);
        // Index 1 is the hand on the right of the picture, the one passed to DrawProp.
        hand_x[i] = tx;
        hand_y[i] = ty;
    }
    // This light belongs to the forward pose alone; it sits between the two hands, which are 4.5
    // units either side of bx at the same height.
    if (pose.arms >= 1 && pose.arms < 2) {
        c.Glow(f.X(bx), f.Y(40 + bob), f.L(7), WithAlpha(Mix(lk.accent, white, 0.6f), 0.9f), 1.3f);
    }

    // Head and face.
    c.Capsule(f.X(hx * 0.7f), f.Y(hy + 6), f.X(bx), f.Y(31 + bob), f.L(2.2f), lk.skin);
    c.EllipsePaint(f.X(hx), f.Y(hy), f.L(9.4f), f.L(9.6f), VGradient(f.Y(hy - 9), f.Y(hy + 10), lk.skin, Scale(lk.skin, 0.94f)));
    const float ey = hy + 2.2f;
    // The features slide further than the head, so the face seems to turn: at lean 1 the head
    // centre is at 2.5 and the eyes at -0.3 and 7.1.
    const float look = lean * 0.9f;
    for (int side = -1; side <= 1; side += 2) {
        const float ex = hx + side * 3.7f + look;
        // A closed eye is a single line; the iris, highlight, upper lash and blush below are
        // skipped with it.
        if (pose.eyes_closed) {
            c.Capsule(f.X(ex - 1.8f), f.Y(ey + 0.6f), f.X(ex + 1.8f), f.Y(ey + 0.6f), f.L(0.45f), Scale(lk.eyes, 0.4f));
            continue;
        }
        c.Ellipse(f.X(ex), f.Y(ey), f.L(2.0f), f.L(2.8f), Hex(0xFF2A1E2A));
        // The iris is smaller than the dark shape and set 0.3 lower, leaving a rim of 0.8 units
        // above and 0.2 below, like a shadow from the lid.
        c.EllipsePaint(f.X(ex), f.Y(ey + 0.3f), f.L(1.6f), f.L(2.3f),
                       VGradient(f.Y(ey - 2), f.Y(ey + 2.5f), Scale(lk.eyes, 0.55f), Mix(lk.eyes, white, 0.25f)));
        // The highlight is offset to the same side in both eyes, not mirrored, as light from one
        // direction would be.
        c.Disc(f.X(ex - 0.6f), f.Y(ey - 1.0f), f.L(0.7f), white);
        c.Capsule(f.X(ex - 2.1f), f.Y(ey - 2.3f), f.X(ex + 2.1f), f.Y(ey - 2.9f + side * 0.3f), f.L(0.45f), Hex(0xFF2A1E2A));
        c.Ellipse(f.X(hx + side * 5.8f + look), f.Y(hy + 5.0f), f.L(1.6f), f.L(0.8f), WithAlpha(Hex(0xFFFF7A8A), 0.35f));
    }
    c.Capsule(f.X(hx + look - 0.9f), f.Y(hy + 6.0f), f.X(hx + look + 0.9f), f.Y(hy + 6.0f), f.L(0.35f), Hex(0xFFB04050));
    // The fringe must come after the face, or the skin would cover it.
    DrawHair(c, f, lk, hx, hy, trail, true);
    DrawHeadwear(c, f, lk, hx, hy, trail);
    DrawProp(c, f, lk, hand_x[1], hand_y[1], pose);

    // Outlining waits until every part is down, so the line follows the finished silhouette and
    // not each shape. The width is passed unscaled, in canvas pixels.
    if (outline > 0) {
        c.Outline(outline, Hex(0xFF281C30));
    }
    // The position is rounded to whole pixels, so the finished layer is copied without resampling.
    canvas.Draw(c, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

// Fields not set here keep the defaults of Look, among them the skin colour, no prop and no wings.
Look SorineLook() {
    Look l;
    l.hair = Hex(0xFFDDE8FF);
    l.hair_shade = Hex(0xFF8EA6E0);
    l.dress = Hex(0xFFFFFFFF);
    l.dress_shade = Hex(0xFF7FA8F0);
    l.accent = Hex(0xFF3A6EE8);
    l.eyes = Hex(0xFF3C8CF0);
    l.hair_style = HairStyle::Long;
    l.headwear = Headwear::Tiara;
    l.cape = true;
    return l;
}

Look KesiLook() {
    Look l;
    l.hair = Hex(0xFFF0506A);
    l.hair_shade = Hex(0xFF9A1E3C);
    l.dress = Hex(0xFF3A2848);
    l.dress_shade = Hex(0xFF1C1226);
    l.accent = Hex(0xFFF2B640);
    l.eyes = Hex(0xFFE8A020);
    l.hair_style = HairStyle::Twin;
    l.headwear = Headwear::WitchHat;
    return l;
}

// `name` must not be null, since it goes straight to strcmp. Matching is exact and case-sensitive,
// and any other string, such as "Odra", falls through to the last look.
Look BossLook(const char* name) {
    Look l;
    auto is = [&](const char* n) { return std::strcmp(name, n) == 0; };
    if (is("odra")) {
        l.hair = Hex(0xFFFF9A3C);
        l.hair_shade = Hex(0xFFB04A18);
        l.dress = Hex(0xFFD8462E);
        l.dress_shade = Hex(0xFF6E1A14);
        l.accent = Hex(0xFFFFD040);
        l.eyes = Hex(0xFFFFB020);
        l.hair_style = HairStyle::Short;
        l.headwear = Headwear::Horns;
        l.wings = true;
        // The top byte is alpha: 0xE0 is about 0.88, which DrawFigure multiplies by 0.9, so the
        // wings are painted at about 0.79.
        l.wing = Hex(0xE0B03A28);
    } else if (is("sefa")) {
        l.hair = Hex(0xFF9CF0C0);
        l.hair_shade = Hex(0xFF3AA078);
        l.dress = Hex(0xFFF4FFF8);
        l.dress_shade = Hex(0xFF70C8A0);
        l.accent = Hex(0xFF30C080);
        l.eyes = Hex(0xFF20A070);
        l.hair_style = HairStyle::Long;
        l.headwear = Headwear::Ribbon;
        l.wings = true;
        l.wing = Hex(0xD0F0FFFF);
    } else if (is("pirelle")) {
        l.hair = Hex(0xFFFFB0D8);
        l.hair_shade = Hex(0xFFC05A94);
        l.dress = Hex(0xFFE870A8);
        l.dress_shade = Hex(0xFF8A2858);
        l.accent = Hex(0xFFFFF0F8);
        l.eyes = Hex(0xFFD04090);
        l.hair_style = HairStyle::Bun;
        l.headwear = Headwear::Helmet;
        l.armour = true;
        l.prop = Prop::Lance;
    } else if (is("talvenna")) {
        l.hair = Hex(0xFF5A7CF0);
        l.hair_shade = Hex(0xFF24307A);
        l.dress = Hex(0xFF2E3C78);
        l.dress_shade = Hex(0xFF121A3C);
        l.accent = Hex(0xFF7CE8FF);
        l.eyes = Hex(0xFF60E0FF);
        l.hair_style = HairStyle::Long;
        l.headwear = Headwear::None;
        l.armour = true;
        l.prop = Prop::Sword;
        l.cape = true;
    } else if (is("morkel")) {
        l.hair = Hex(0xFFB88CF0);
        l.hair_shade = Hex(0xFF5A3090);
        l.dress = Hex(0xFF4A2A6E);
        l.dress_shade = Hex(0xFF1E1030);
        l.accent = Hex(0xFFB0FF60);
        l.eyes = Hex(0xFF90F040);
        l.hair_style = HairStyle::Short;
        l.headwear = Headwear::Hood;
        l.prop = Prop::Orb;
    } else {  // aldwenby
        l.hair = Hex(0xFFFFE7A0);
        l.hair_shade = Hex(0xFFC09A40);
        l.dress = Hex(0xFFF6F0E0);
        l.dress_shade = Hex(0xFFB89A5A);
        l.accent = Hex(0xFFE0A020);
        l.eyes = Hex(0xFFC08020);
        l.hair_style = HairStyle::Long;
        l.headwear = Headwear::Crown;
        l.prop = Prop::Staff;
        l.cape = true;
    }
    return l;
}

}  // namespace sorine::art
