/*
 * Builds and tears down the state that harness runs share: a temporary program folder and one set
 * of devices, both made on first demand and kept between inputs. Functions that need the folder
 * call Folder() first, so harnesses may call them in any order. SorineFuzzFinish undoes it all,
 * dropping cached resources while the devices still exist and deleting the folder last. Parts
 * stands apart and only cuts and joins byte strings.
 */
#include "tests/fuzz/fuzz_env.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "game/engine/boot_log.h"
#include "game/engine/graphics_device.h"
#include "game/engine/input_device.h"
#include "game/engine/math_tables.h"
#include "game/engine/module_path.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sound_device.h"
#include "game/engine/system_settings.h"
#include "platform/testing.h"

namespace sorine::fuzz {
namespace {

namespace fs = std::filesystem;

struct Devices {
    CGraphicsDevice graphics;
    CSoundDevice sound;
    CInputSystem input;
};
std::unique_ptr<Devices> g_devices;

// Null until Folder() makes the folder, and null again after SorineFuzzFinish.
std::string* g_folder = nullptr;

}  // namespace

const std::string& Folder() {
    if (g_folder == nullptr) {
        std::string pattern = (fs::temp_directory_path() / "sorine-fuzz-XXXXXX").string();
        // mkdtemp replaces the X's inside pattern itself, so pattern holds the real path
        // afterwards.
        g_folder = new std::string(::mkdtemp(pattern.data()) != nullptr ? pattern : std::string());
        sorine::testing::SetProgramFolder(*g_folder);
        RestartBootLog();
    }
    return *g_folder;
}

}  // namespace sorine::fuzz

extern "C" void SorineFuzzFinish() {
    using namespace sorine::fuzz;
    CResourceCache::ReleaseAll();
    g_devices.reset();
    sorine::testing::ClearVideoRecord();
    if (g_folder != nullptr) {
        std::error_code ignored;
        // remove_all deletes symbolic links without following them, so the linked sample data
        // stays.
        fs::remove_all(*g_folder, ignored);
        delete g_folder;
        g_folder = nullptr;
    }
}

namespace sorine::fuzz {

void LinkSampleData(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const fs::path target = fs::path(SORINE_TEST_OUT_DIR) / name;
        const fs::path link = fs::path(Folder()) / name;
        std::error_code ec;
        fs::create_directories(link.parent_path(), ec);
        // create_symlink fails when the name exists, so an earlier link or file has to go first.
        fs::remove(link, ec);
        fs::create_symlink(target, link, ec);
    }
}

void WriteFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const fs::path path = fs::path(Folder()) / name;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    // Opening a link for writing would overwrite the sample data it points to.
    fs::remove(path, ec);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void RemoveFile(const std::string& name) {
    std::error_code ec;
    fs::remove(fs::path(Folder()) / name, ec);
}

std::string GamePath(const std::string& name) {
    // Called for its side effect: the program folder must be set before the module path is asked
    // for.
    Folder();
    return CModulePath().Join(name);
}

void StartDevices() {
    if (g_devices) {
        return;
    }
    Folder();
    // The recording and manual back ends are chosen before any device is created.
    sorine::testing::UseRecordingVideo(true);
    sorine::testing::UseManualAudio(true);
    sorine::testing::UseVirtualClock(true);
    InitMathTables();
    CSystemSettings::Reset();
    g_devices = std::make_unique<Devices>();
    if (!g_devices->graphics.Create(800, 600, 1, 32, 0) || !g_devices->sound.Initialize(nullptr, 44100, 2, 16)) {
        std::fprintf(stderr, "fuzz: the devices do not start\n");
        std::abort();
    }
    // UpdateInput presses a key, so device 0 has to read the keyboard.
    CInputSystem::GetDevice(0)->Configure(nullptr, INPUT_MODE_KEYBOARD);
}

void UpdateInput(bool shot) {
    sorine::testing::SetKeyDown('Z', shot);
    CInputSystem::UpdateAll();
}

Parts::Parts(const std::uint8_t* data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = all.find(kMarker, start);
        if (at == std::string_view::npos) {
            // The rest after the last marker is a part even when empty, so there is always at
            // least one: empty input gives one empty part, and n markers give n + 1.
            parts_.emplace_back(all.substr(start));
            break;
        }
        parts_.emplace_back(all.substr(start, at - start));
        start = at + kMarker.size();
    }
}

std::string Parts::Get(std::size_t i) const {
    return i < parts_.size() ? parts_[i] : std::string();
}

// Reverses the split as long as no part contains the marker itself.
std::string Parts::Join(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            out += kMarker;
        }
        out += parts[i];
    }
    return out;
}

}  // namespace sorine::fuzz
