// The control demo's input stream, ctrldemo.bin: one frame input byte per frame, a 0 byte
// after each stretch of play (it starts the next caption).
//
// Text form: "caption" ends a stretch; "<buttons> <frames>" holds buttons for that many
// frames, buttons being letters U D L R (directions), S (shot), B (bomb), X (special), or "-"
// for none; '#' starts a comment.
#pragma once

#include <string>

#include "tools/pack_writer.h"

namespace sorine::tools {

// Bit 128 is no button at all: it keeps an idle frame from reading as a caption start.
constexpr std::uint8_t kDemoIdle = 0x80;

// False, with `error`, for a bad line, or when the stream does not hold exactly `captions`
// caption marks with the last byte one of them.
bool CompileControlDemo(const std::string& text, int captions, Bytes& out, std::string& error);

}  // namespace sorine::tools
