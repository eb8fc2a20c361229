// The scenario scripts of the dialogues and captions: a small text form assembled into the
// command bytes of the scenario window, and the senario.pak archive that holds them.
//
// Text form (CP932 bytes), one command per line; '#' starts a comment line:
//   @ <script name>        begins a script
//   G <slot> <picture>     portrait slot loads a picture
//   F <slot> <picture>     name plate slot loads a picture
//   M <slot>               shows one name plate
//   D <slot> <mode>        shows a portrait with a transition
//   E <slot> <mode>        greys a portrait and changes its transition
//   T <text>               a text page ("\N" breaks the line)
//   W | C | Q              darken the field | pause (end of stage) | end
#pragma once

#include <string>
#include <vector>

#include "tools/pack_writer.h"

namespace sorine::tools {

struct ScenarioScript {
    std::string name;
    Bytes bytes;
};

// False, with `error` naming the line, for an unknown command, a slot outside 0..31, a mode
// outside 0..6, a picture name over 127 bytes, a text over 2046 bytes, or a script that does
// not end with C or Q.
bool AssembleScenarios(const std::string& text, std::vector<ScenarioScript>& scripts, std::string& error);

// u32 count, u32 0, then per script u32 size, name[260], the bytes.
Bytes EncodeSenarioPak(const std::vector<ScenarioScript>& scripts);

}  // namespace sorine::tools
