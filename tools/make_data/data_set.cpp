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
    pictures_.push_back(name);
    switch (pack) {
        case Pack::Cg: cg_.Add(name, data); break;
        case Pack::Cg2: cg2_.Add(name, data); break;
        case Pack::Loose: loose_[name] = data; break;
    }
}

void DataSet::AddSound(const std::string& name, const tools::Bytes& ogg) { sound_.Add(name, ogg); }

void DataSet::AddLoose(const std::string& path, const tools::Bytes& data) { loose_[path] = data; }

void DataSet::AddLoose(const std::string& path, const std::string& data) {
    loose_[path] = tools::Bytes(data.begin(), data.end());
}

bool DataSet::Has(const std::string& picture_name) const {
    return std::find(pictures_.begin(), pictures_.end(), picture_name) != pictures_.end();
}

std::vector<std::string> DataSet::PictureNames() const { return pictures_; }

}  // namespace sorine::art
