/*
 * Gathers the generated assets in memory, encoding each picture as it arrives, and builds archives
 * from them on request. Pictures and sounds sit in vectors that keep the order of adding, while
 * loose files sit in a map keyed by path, where a later write replaces an earlier one. A bad or
 * repeated picture ends the whole program through Fail, so no caller gets an error back.
 */
#include "tools/make_data/data_set.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tools/bmp_writer.h"
#include "tools/gdf_writer.h"

namespace sorine::art {

void Fail(const std::string& why) {
    std::fprintf(stderr, "sorine_make_data: %s\n", why.c_str());
    std::exit(1);
}

void DataSet::AddPicture(const std::string& name, const tools::Picture& picture, Encoding enc, Pack pack) {
    // Size is checked before any encoding, so 1x64 stops here and 2x2048 passes.
    if (picture.width < 2 || picture.height < 2 || picture.width > 2048 || picture.height > 2048) {
        Fail(name + ": pictures are 2..2048 pixels a side");
    }
    if (Has(name)) {
        Fail(name + " is made twice");
    }
    tools::Bytes data;
    bool ok = false;
    switch (enc) {
        case Encoding::Bmp8: ok = tools::EncodeBmp(picture, 8, data); break;
        case Encoding::Bmp24: ok = tools::EncodeBmp(picture, 24, data); break;
        case Encoding::Bmp32: ok = tools::EncodeBmp(picture, 32, data); break;
        case Encoding::Gdf24: ok = tools::EncodeGdf(picture, 24, false, data); break;
        case Encoding::GdfLzss24: ok = tools::EncodeGdf(picture, 24, true, data); break;
        case Encoding::GdfLzss32: ok = tools::EncodeGdf(picture, 32, true, data); break;
        case Encoding::GdfLzss8: ok = tools::EncodeGdf(picture, 8, true, data); break;
    }
    if (!ok) {
        Fail(name + ": the picture does not fit its encoding");
    }
    // A loose picture is stored twice: in loose_ as a file, and in pictures_ below so that Has
    // still catches a second picture of that name.
    if (pack == Pack::Loose) {
        loose_[name] = data;
    }
    pictures_.push_back({name, data, pack});
}

void DataSet::AddSound(const std::string& name, const tools::Bytes& ogg) { sounds_.push_back({name, ogg, Pack::Loose}); }

void DataSet::AddLoose(const std::string& path, const tools::Bytes& data) { loose_[path] = data; }

void DataSet::AddLoose(const std::string& path, const std::string& data) {
    loose_[path] = tools::Bytes(data.begin(), data.end());
}

bool DataSet::Has(const std::string& picture_name) const {
    return std::any_of(pictures_.begin(), pictures_.end(), [&](const Entry& e) { return e.name == picture_name; });
}

// Picture names must not overlap between the two sets, but a loose path held by both ends up with
// the bytes of `other`.
void DataSet::Merge(const DataSet& other) {
    for (const Entry& e : other.pictures_) {
        if (Has(e.name)) {
            Fail(e.name + " is made twice");
        }
        pictures_.push_back(e);
    }
    sounds_.insert(sounds_.end(), other.sounds_.begin(), other.sounds_.end());
    for (const auto& [path, bytes] : other.loose_) {
        loose_[path] = bytes;
    }
}

tools::Bytes DataSet::BuildPack(Pack pack) const {
    tools::PackWriter w;
    // Entries go in by order of adding; those tagged for another destination are passed over.
    for (const Entry& e : pictures_) {
        if (e.pack == pack) {
            w.Add(e.name, e.data);
        }
    }
    return w.Build();
}

tools::Bytes DataSet::BuildSoundPack() const {
    tools::PackWriter w;
    for (const Entry& e : sounds_) {
        w.Add(e.name, e.data);
    }
    return w.Build();
}

}  // namespace sorine::art
