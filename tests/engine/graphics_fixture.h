// Shared by the graphics tests: a Direct3D device on the recording backend in a fresh program
// folder, and small writers of BMP and GDF files made from ARGB pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/engine/boot_log.h"
#include "game/engine/graphics_device.h"
#include "platform/testing.h"
#include "platform/testing_video.h"
#include "tests/support/temp_folder.h"

namespace sorine::test {

inline void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// Bottom-up rows padded to 4 bytes; 8-bit files take their palette from the first 256
// distinct colours (alpha dropped).
inline std::string MakeBmp(int width, int height, int bits, const std::vector<std::uint32_t>& argb) {
    std::vector<std::uint32_t> palette;
    std::string rows;
    const int stride = ((width * bits / 8) + 3) & ~3;
    for (int y = height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = argb[static_cast<std::size_t>(y) * width + x];
            if (bits == 8) {
                std::size_t index = 0;
                while (index < palette.size() && palette[index] != (p & 0xFFFFFF)) {
                    ++index;
                }
                if (index == palette.size()) {
                    palette.push_back(p & 0xFFFFFF);
                }
                row.push_back(static_cast<char>(index));
            } else {
                PutLe(row, p, bits / 8);
            }
        }
        row.resize(static_cast<std::size_t>(stride), '\0');
        rows += row;
    }
    const std::uint32_t header = bits == 8 ? 54 + 1024 : 54;
    std::string out = "BM";
    PutLe(out, header + static_cast<std::uint32_t>(rows.size()), 4);
    PutLe(out, 0, 4);
    PutLe(out, header, 4);
    PutLe(out, 40, 4);
    PutLe(out, static_cast<std::uint32_t>(width), 4);
    PutLe(out, static_cast<std::uint32_t>(height), 4);
    PutLe(out, 1, 2);
    PutLe(out, static_cast<std::uint32_t>(bits), 2);
    out.append(24, '\0');
    if (bits == 8) {
        palette.resize(256, 0);
        for (std::uint32_t c : palette) {
            PutLe(out, c, 4);
        }
    }
    return out + rows;
}

// GDF with raw pixels, or with `stream` as the LZSS-compressed pixel data when given.
inline std::string MakeGdf(int width, int height, int bits, const std::vector<std::uint32_t>& argb,
                           const std::string* stream = nullptr) {
    std::string out("GDF\0", 4);
    PutLe(out, static_cast<std::uint32_t>(width), 4);
    PutLe(out, static_cast<std::uint32_t>(height), 4);
    PutLe(out, static_cast<std::uint32_t>(bits), 4);
    PutLe(out, stream != nullptr ? 1 : 0, 4);
    PutLe(out, 0, 4);
    std::vector<std::uint32_t> palette;
    std::string pixels;
    for (std::uint32_t p : argb) {
        if (bits == 8) {
            std::size_t index = 0;
            while (index < palette.size() && palette[index] != (p & 0xFFFFFF)) {
                ++index;
            }
            if (index == palette.size()) {
                palette.push_back(p & 0xFFFFFF);
            }
            pixels.push_back(static_cast<char>(index));
        } else {
            PutLe(pixels, p, bits / 8);
        }
    }
    if (bits == 8) {
        palette.resize(256, 0);
        for (std::uint32_t c : palette) {
            PutLe(out, c, 4);
        }
    }
    return out + (stream != nullptr ? *stream : pixels);
}

// An LZSS stream of literals only: a flag byte of ones before every eight bytes.
inline std::string LiteralStream(const std::string& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        const std::size_t n = std::min<std::size_t>(8, bytes.size() - i);
        out.push_back(static_cast<char>((1u << n) - 1));
        out += bytes.substr(i, n);
    }
    return out;
}

// A Direct3D device on the recording backend, made in a fresh program folder.
class RecordingDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::UseRecordingVideo(true);
        testing::SetProgramFolder(folder_.path());
        RestartBootLog();
    }
    void TearDown() override {
        testing::SetProgramFolder("");
        RestartBootLog();
        testing::UseRecordingVideo(false);
    }
    void TearDownDevice() { device_.reset(); }
    void MakeDevice(int depth = 32) {
        device_ = std::make_unique<CGraphicsDevice>();
        ASSERT_TRUE(device_->Create(800, 600, 1, depth, 3));
    }

    TempFolder folder_;
    std::unique_ptr<CGraphicsDevice> device_;
};

}  // namespace sorine::test
