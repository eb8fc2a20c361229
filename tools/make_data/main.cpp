// sorine_make_data OUT_DIR DATA_DIR
// Makes the sample data set: cg.pak, cg2.pak, sound.pak, stage.pak, senario.pak, the text
// packs, ctrldemo.bin, setup.dat, res_btn.bmp and bgm/ with its loop files, all from nothing
// but the sources in DATA_DIR. The output is the same, byte for byte, on every run.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "tools/make_data/art.h"
#include "tools/make_data/font.h"
#include "tools/make_data/scripts.h"
#include "tools/make_data/sounds.h"

using namespace sorine;

namespace {

void Write(const std::string& path, const tools::Bytes& data) {
    if (!tools::WriteFileAtomically(path, data)) {
        art::Fail("cannot write " + path);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sorine_make_data OUT_DIR DATA_DIR\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::string src = argv[2];
    if (!art::ArtFont().ok()) {
        art::Fail("the IPA Gothic font (fonts-ipafont-gothic) is missing");
    }
    ::mkdir(out.c_str(), 0755);
    ::mkdir((out + "/bgm").c_str(), 0755);

    art::DataSet data;
    art::MakePlayerArt(data);
    art::MakeFieldArt(data);
    art::MakeEnemyArt(data);
    art::MakeHudArt(data);
    art::MakeScreenArt(data);
    art::MakeDialogueArt(data);
    art::MakeToolArt(data);
    art::MakeSounds(data);
    art::CompileScripts(data, src);

    Write(out + "/cg.pak", data.cg().Build());
    Write(out + "/cg2.pak", data.cg2().Build());
    Write(out + "/sound.pak", data.sound().Build());
    for (const auto& [path, bytes] : data.loose()) {
        Write(out + "/" + path, bytes);
    }
    art::WriteSetupArchive(data, src, out);
    return 0;
}
