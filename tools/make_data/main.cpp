// sorine_make_data OUT_DIR DATA_DIR
// sorine_make_data --resource NAME SYMBOL OUT_CPP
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
#include "tools/bmp_writer.h"

using namespace sorine;

namespace {

void Write(const std::string& path, const tools::Bytes& data) {
    if (!tools::WriteFileAtomically(path, data)) {
        art::Fail("cannot write " + path);
    }
}

// A program's bitmap resource as a C++ source: the BMP file's bytes in SYMBOL, its size in
// SYMBOL + "Size".
int WriteResource(const std::string& name, const std::string& symbol, const std::string& path) {
    if (name != "cfg_banner") {
        std::fprintf(stderr, "unknown resource %s\n", name.c_str());
        return 2;
    }
    if (!art::ArtFont().ok()) {
        art::Fail("the IPA Gothic font (fonts-ipafont-gothic) is missing");
    }
    tools::Bytes bmp;
    if (!tools::EncodeBmp(art::MakeSupportBanner(), 24, bmp)) {
        art::Fail("cannot encode " + name);
    }
    std::string text = "// Made by sorine_make_data from " + name + "; not edited by hand.\n#include <cstddef>\n\n";
    text += "extern const unsigned char " + symbol + "[];\nextern const std::size_t " + symbol + "Size;\n";
    text += "const unsigned char " + symbol + "[] = {";
    for (std::size_t i = 0; i < bmp.size(); ++i) {
        text += (i % 20 == 0 ? "\n    " : " ") + std::to_string(bmp[i]) + ",";
    }
    text += "\n};\nconst std::size_t " + symbol + "Size = sizeof " + symbol + ";\n";
    Write(path, tools::Bytes(text.begin(), text.end()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--resource") {
        return WriteResource(argv[2], argv[3], argv[4]);
    }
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
