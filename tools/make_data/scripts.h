// The hand-written sources of data/ compiled into their archives: stage.pak, senario.pak,
// the three text packs, ctrldemo.bin, and setup.dat with config.txt and install.txt.
#pragma once

#include <string>

#include "tools/make_data/data_set.h"

namespace sorine::art {

// Adds stage.pak, senario.pak, prologue.pak, ending.pak, staff.pak and ctrldemo.bin as loose
// files, after checking that every picture and music the scripts name is made.
void CompileScripts(DataSet& data, const std::string& data_dir);

// setup.dat, written last: its install_size counts the archives already in `out_dir`.
void WriteSetupArchive(DataSet& data, const std::string& data_dir, const std::string& out_dir);

}  // namespace sorine::art
