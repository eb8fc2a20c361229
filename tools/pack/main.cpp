// sorine_pack: writes a pack archive from files.
//   sorine_pack OUT.pak FILE[=NAME]...
// Each entry is named NAME, or the file's own name without its folder.
#include "tools/pack_writer.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sorine_pack OUT.pak FILE[=NAME]...\n");
        return 2;
    }
    sorine::tools::PackWriter pack;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        std::string path = arg;
        std::string name;
        std::size_t eq = arg.find('=');
        if (eq != std::string::npos) {
            path = arg.substr(0, eq);
            name = arg.substr(eq + 1);
        } else {
            std::size_t slash = arg.find_last_of('/');
            name = slash == std::string::npos ? arg : arg.substr(slash + 1);
        }
        sorine::tools::Bytes data;
        if (!sorine::tools::ReadWholeFile(path, data)) {
            std::fprintf(stderr, "sorine_pack: cannot read %s\n", path.c_str());
            return 1;
        }
        pack.Add(name, data);
    }
    if (!pack.WriteFile(argv[1])) {
        std::fprintf(stderr, "sorine_pack: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
