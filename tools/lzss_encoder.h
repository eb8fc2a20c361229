// LZSS packer for the game's decoder: a 4096-byte ring that starts zero-filled with the write
// position at 4078, flag bytes consumed from the low bit (1 = literal), and references of two
// bytes holding a 12-bit ring position and a length of 3 to 18.
#pragma once

#include "tools/pack_writer.h"

namespace sorine::tools {

Bytes LzssEncode(const Bytes& input);

// The reference decoder of the format, for tests and self-checks: decodes exactly `size`
// bytes, reading no further than the end of `packed` (missing input yields zeros).
Bytes LzssDecodeForCheck(const Bytes& packed, std::size_t size);

}  // namespace sorine::tools
