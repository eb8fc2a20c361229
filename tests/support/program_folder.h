// What the resource fixtures share: a program folder made once per test program, the pictures
// and sounds generated into it, the devices the game loads them on, and an environment that
// ends those devices and removes the folder after the last test.
#pragma once

#include "game/engine/graphics_device.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sound_device.h"
#include "platform/testing.h"
#include "tools/ogg_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace sorine::test {

// A new folder in the temporary directory, named `prefix`, a clock stamp and a random number.
inline std::filesystem::path MakeUniqueFolder(const std::string& prefix) {
    std::random_device random;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        (prefix + std::to_string(stamp) + "_" + std::to_string(random()));
    std::filesystem::create_directories(folder);
    return folder;
}

// A 24-bit bottom-up picture; `pixel(x, y)` gives each pixel's bytes in file order.
template <class Pixel>
void WriteBmp24(const std::filesystem::path& path, int width, int height, Pixel pixel) {
    const auto put = [](std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    };
    const int row_bytes = (width * 3 + 3) & ~3;
    std::vector<std::uint8_t> data;
    put(data, 0x4D42, 2);
    put(data, static_cast<std::uint32_t>(54 + row_bytes * height), 4);
    put(data, 0, 4);
    put(data, 54, 4);
    put(data, 40, 4);
    put(data, static_cast<std::uint32_t>(width), 4);
    put(data, static_cast<std::uint32_t>(height), 4);
    put(data, 1, 2);
    put(data, 24, 2);
    put(data, 0, 4);
    put(data, static_cast<std::uint32_t>(row_bytes * height), 4);
    put(data, 2835, 4);
    put(data, 2835, 4);
    put(data, 0, 4);
    put(data, 0, 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::array<std::uint8_t, 3> bytes = pixel(x, y);
            data.insert(data.end(), bytes.begin(), bytes.end());
        }
        for (int pad = width * 3; pad < row_bytes; ++pad) {
            data.push_back(0);
        }
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(data.data()),
               static_cast<std::streamsize>(data.size()));
}

// A mono 22050 Hz sine tone.
inline bool WriteToneOgg(const std::filesystem::path& path, double frequency, double seconds) {
    tools::OggSettings settings;
    settings.channels = 1;
    settings.sample_rate = 22050;
    return tools::WriteOggFile(path.string(), tools::SineTone(frequency, seconds, settings),
                               settings);
}

// Points the game at `folder` on the recording video. The first call also makes `devices`, a
// struct with a `graphics` and a `sound` device, kept for the whole program.
template <class Devices>
void UseProgramDevices(const std::filesystem::path& folder, std::unique_ptr<Devices>& devices) {
    sorine::testing::SetProgramFolder(folder.string());
    sorine::testing::UseRecordingVideo(true);
    if (devices != nullptr) {
        return;
    }
    // Sounds advance only when pulled, so a voice that was started is still playing.
    sorine::testing::UseManualAudio(true);
    devices = std::make_unique<Devices>();
    ASSERT_TRUE(devices->graphics.Create(800, 600, 1, 32, 0));
    ASSERT_TRUE(devices->sound.Initialize(nullptr, 44100, 2, 16));
}

template <class Devices> void EndProgramDevices(std::unique_ptr<Devices>& devices) {
    CResourceCache::ReleaseAll();
    devices.reset();
}

// Ends a fixture's devices while the rest of the process still stands, then removes its
// folder (empty when no test made it).
class ProgramFolderEnvironment : public ::testing::Environment {
public:
    ProgramFolderEnvironment(void (*end_devices)(), const std::filesystem::path& folder)
        : end_devices_(end_devices), folder_(&folder) {}

    void TearDown() override {
        end_devices_();
        if (!folder_->empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(*folder_, ignored);
        }
    }

private:
    void (*end_devices_)();
    const std::filesystem::path* folder_;
};

}  // namespace sorine::test
