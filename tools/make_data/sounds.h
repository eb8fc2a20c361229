// Every sound: effects and voices into sound.pak, music with its loop files under bgm/.
#pragma once

#include "tools/make_data/data_set.h"

namespace sorine::art {

void MakeSounds(DataSet& data);

// The music the stage scripts may name (file names under bgm\).
bool IsMusicName(const std::string& name);

}  // namespace sorine::art
