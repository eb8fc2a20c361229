// Encodes pictures as BMP files the way the game's loader reads them: bottom-up rows padded to
// four bytes, nothing after the last row; 8-bit (256-entry palette), 24-bit or 32-bit with alpha.
#pragma once

#include "tools/pack_writer.h"
#include "tools/picture.h"

namespace sorine::tools {

// 24 and 32 bits always succeed. 8 bits needs at most 256 distinct colours (alpha is dropped);
// the palette lists them in order of first appearance, the rest of it black. False otherwise.
bool EncodeBmp(const Picture& picture, int bits, Bytes& out);

}  // namespace sorine::tools
