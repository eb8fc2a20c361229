// Everything the generator makes, gathered by name before it is written: pictures for the two
// picture packs, sounds for sound.pak, music and loose files, and the script archives.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/make_data/canvas.h"
#include "tools/pack_writer.h"

namespace sorine::art {

enum class Encoding {
    Bmp8,       // palette (masks and flat pictures)
    Bmp24,      // opaque, and colour-keyed pictures
    Bmp32,      // real alpha
    Gdf24,      // GDF, plain
    GdfLzss24,  // GDF, LZSS-packed
    GdfLzss32,
    GdfLzss8,
};

enum class Pack { Cg, Cg2, Loose, Setup };

class DataSet {
public:
    // Aborts the generator with a message when the encoding refuses the picture.
    void AddPicture(const std::string& name, const tools::Picture& picture, Encoding enc, Pack pack = Pack::Cg);
    void AddSound(const std::string& name, const tools::Bytes& ogg);
    // A loose file under the output folder ("bgm/title.ogg", "ctrldemo.bin").
    void AddLoose(const std::string& path, const tools::Bytes& data);
    void AddLoose(const std::string& path, const std::string& data);

    bool Has(const std::string& picture_name) const;
    bool HasLoose(const std::string& path) const { return loose_.count(path) != 0; }

    // Appends everything of `other`, after what this set already holds.
    void Merge(const DataSet& other);

    tools::Bytes BuildPack(Pack pack) const;  // Cg, Cg2 or Setup
    tools::Bytes BuildSoundPack() const;
    const std::map<std::string, tools::Bytes>& loose() const { return loose_; }

private:
    struct Entry {
        std::string name;
        tools::Bytes data;
        Pack pack;
    };
    std::vector<Entry> pictures_;
    std::vector<Entry> sounds_;
    std::map<std::string, tools::Bytes> loose_;
};

[[noreturn]] void Fail(const std::string& why);

}  // namespace sorine::art
