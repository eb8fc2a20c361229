// The picture groups of the generator, one function per group.
#pragma once

#include <string>

#include "tools/make_data/data_set.h"

namespace sorine::art {

void MakePlayerArt(DataSet& data);    // heroines, bombs, shot effects, cut-ins, magic circles
void MakeFieldArt(DataSet& data);     // bullets, items, bursts, clouds, stage backgrounds
void MakeEnemyArt(DataSet& data);     // small enemies, bosses, their silhouettes and circles
void MakeHudArt(DataSet& data);       // HUD frames, digits, chain popup
void MakeScreenArt(DataSet& data);    // logo, title, menus, character select
void MakeResultArt(DataSet& data);    // pause, continue, result, name entry, ending
void MakeDialogueArt(DataSet& data);  // portraits and name plates, text window
void MakeToolArt(DataSet& data);      // the key dialog's buttons and the installer's pictures
// The configuration tool's support banner (its bitmap resource, built into the program).
tools::Picture MakeSupportBanner();

// Shared pieces.
// A magic circle: rings, runes and a star of `points` points (none for 0), in `colour`,
// drawn additively.
void DrawMagicCircle(Canvas& c, float cx, float cy, float r, const Rgba& colour, int points, std::uint32_t seed);
// Columns of light in cells of `cw` x 300, five a row, two rows: seven warm-up cells, then
// three burning ones (the bombs and the beam pillar).
Canvas BombColumns(int cw, const Rgba& core, const Rgba& edge, bool feathers);
// Mask of an alpha picture for the "alpha from red" option: white where the picture is.
tools::Picture Silhouette(const Canvas& c);

}  // namespace sorine::art

namespace sorine::art {

// Text with an outline, drawn through a small layer so the outline stays cheap. `x` is the
// left edge, or the centre when `centred`; `baseline` is the text's baseline.
void Label(Canvas& c, float x, float baseline, const std::u32string& text, float size, const Paint& paint,
           float bold = 0.0f, float outline = 0.0f, const Rgba& outline_colour = Hex(0xFF1A1424), bool centred = false);

}  // namespace sorine::art
