// The installer's members of setup.dat: the install script that copies the programs and the
// archives, and config.txt with the size the copy needs.
#pragma once

#include <string>
#include <vector>

namespace sorine::tools {

// install.txt: "mkdir" for each folder, then "copy" for each file (names relative to the
// install folder, '\' between folders), then "end"; CR LF line ends.
std::string MakeInstallScript(const std::vector<std::string>& folders, const std::vector<std::string>& files);

// config.txt: the hand-written settings with an install_size line of `bytes` appended; every
// line end becomes CR LF.
std::string MakeSetupConfig(const std::string& settings, unsigned long long bytes);

}  // namespace sorine::tools
