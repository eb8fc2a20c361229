// sorine_make_data OUT_DIR DATA_DIR
// Makes the sample data set: cg.pak, cg2.pak, sound.pak, stage.pak, senario.pak, the text
// packs, ctrldemo.bin, setup.dat, res_btn.bmp and bgm/ with its loop files, all from nothing
// but the sources in DATA_DIR. The output is the same, byte for byte, on every run.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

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

    // The groups are independent: each fills its own set on its own thread, and the sets are
    // merged in a fixed order, so the archives come out the same on every run.
    using Group = void (*)(art::DataSet&);
    const Group groups[] = {art::MakePlayerArt, art::MakeFieldArt,    art::MakeEnemyArt, art::MakeHudArt,
                            art::MakeScreenArt, art::MakeDialogueArt, art::MakeToolArt,  art::MakeSounds};
    constexpr std::size_t kGroups = sizeof groups / sizeof groups[0];
    std::vector<art::DataSet> parts(kGroups);
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < kGroups; ++i) {
        workers.emplace_back([&, i] { groups[i](parts[i]); });
    }
    for (std::thread& t : workers) {
        t.join();
    }
    art::DataSet data;
    for (const art::DataSet& part : parts) {
        data.Merge(part);
    }
    art::CompileScripts(data, src);

    Write(out + "/cg.pak", data.BuildPack(art::Pack::Cg));
    Write(out + "/cg2.pak", data.BuildPack(art::Pack::Cg2));
    Write(out + "/sound.pak", data.BuildSoundPack());
    for (const auto& [path, bytes] : data.loose()) {
        Write(out + "/" + path, bytes);
    }
    art::WriteSetupArchive(data, src, out);
    return 0;
}
