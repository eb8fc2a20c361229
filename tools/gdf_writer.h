// Encodes pictures in the game's own GDF format: a 24-byte header ("GDF\0", width, height,
// bits, flags, reserved), a 1024-byte palette for 8-bit pictures, then rows top-down without
// padding, LZSS-packed when flag bit 0 is set.
#pragma once

#include "tools/pack_writer.h"
#include "tools/picture.h"

namespace sorine::tools {

// Same colour rules as EncodeBmp; false when an 8-bit picture has more than 256 colours.
bool EncodeGdf(const Picture& picture, int bits, bool compressed, Bytes& out);

}  // namespace sorine::tools
