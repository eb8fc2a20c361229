/*
 * Writes tiny pictures and tones into one folder per test run and gives each test devices that
 * work on it. SetUpTestSuite fills the folder once; SetUp then restores removed files, readies the
 * devices and clears the registry and the draw record, and TearDown empties registry and cache.
 * The folder path, the list of removed files and the devices are static, so they outlive a single
 * test.
 */
#include "tests/play/play_resources_fixture.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "game/engine/graphics_device.h"
#include "game/engine/input_device.h"
#include "game/engine/math_tables.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sound_device.h"
#include "game/play/object_registry.h"
#include "tests/support/program_folder.h"

namespace sorine::test {

namespace {

namespace fs = std::filesystem;

// Every picture is a small gradient: the objects draw cells by their own tables, so the
// picture's size only matters to the texture coordinates, which no test reads.
constexpr int kPictureSize = 16;

constexpr std::array<const char*, 36> kPictures = {
    "burst01.bmp",
    "focusline.bmp",
    "particle01.bmp",
    "sorine_cutinbk.bmp",
    "cutinbk2.bmp",
    "sorine_cutin01.bmp",
    "kesi_cutin01.bmp",
    "odra_cutin01.bmp",
    "pirelle_cutin01.bmp",
    "talvenna_cutin01.bmp",
    "morkel_cutin01.bmp",
    "aldwenby_cutin01.bmp",
    "sefa_cutin01.bmp",
    "powerupeffect.bmp",
    "magicefecct01.bmp",
    "magicefecct02.bmp",
    "magicefecct03.bmp",
    "magicefecct04.bmp",
    "magicefecct05.bmp",
    "magic01.bmp",
    "magic02.bmp",
    "magic01a.bmp",
    "magic02a.bmp",
    "bom01.bmp",
    "bom02.bmp",
    "Wing1.bmp",
    "Wing2.bmp",
    "Wing3.bmp",
    "Wing4.bmp",
    "Wing5.bmp",
    "mato.bmp",
    "sorine.bmp",
    "kesi.bmp",
    "Bullet.bmp",
    "laser.bmp",
    "item.bmp",
};

constexpr std::array<const char*, 12> kSounds = {
    "shoot001.ogg",  "aitem001.ogg",  "sorine_01.ogg", "sorine_02.ogg",
    "sorine_03.ogg", "sorine_04.ogg", "sorine_05.ogg", "kesi_01.ogg",
    "kesi_02.ogg",   "kesi_03.ogg",   "kesi_04.ogg",   "kesi_05.ogg",
};

// A function-local static exists from the first call on, which matters because kFixtureEnvironment
// calls this before main. An empty path means that the files are not written yet.
fs::path& FolderPath() {
    static fs::path folder;
    return folder;
}

std::vector<std::string>& RemovedFiles() {
    static std::vector<std::string> removed;
    return removed;
}

// The ending picks the format: names in .bmp become pictures, others a tone. A failed assertion
// leaves only this function, so a calling loop goes on with the next name.
void WriteFile(const std::string& name) {
    const fs::path path = FolderPath() / name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bmp") == 0) {
        // A soft diagonal gradient, so that no two cells look alike.
        WriteBmp24(path, kPictureSize, kPictureSize, [](int x, int y) {
            // With 16 pixels a side the sum is at most 30, so the casts lose nothing.
            return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x),
                                               static_cast<std::uint8_t>(y),
                                               static_cast<std::uint8_t>(x + y)};
        });
        return;
    }
    // Manual audio never advances a buffer, so even a short voice is still playing when a
    // test looks.
    ASSERT_TRUE(WriteToneOgg(path, 660.0, 0.1)) << name;
}

// The pointer exists only so that the registration runs during static initialization, ahead of
// RUN_ALL_TESTS. GoogleTest owns the environment and deletes it.
const ::testing::Environment* const kFixtureEnvironment = ::testing::AddGlobalTestEnvironment(
    new ProgramFolderEnvironment(&PlayResourcesTest::EndDevices, FolderPath()));

} // namespace

Vector3 Point(float x, float y) {
    Vector3 v;
    v.x = x;
    v.y = y;
    return v;
}

// The header only declares this type; the definition must precede devices_, whose destructor needs
// the complete type.
struct PlayResourcesTest::Devices {
    CInputSystem input;
    CSoundDevice sound;
    CGraphicsDevice graphics;
};

std::unique_ptr<PlayResourcesTest::Devices> PlayResourcesTest::devices_;

void PlayResourcesTest::EndDevices() {
    EndProgramDevices(devices_);
}

void PlayResourcesTest::SetUpTestSuite() {
    // GoogleTest calls this once per suite, but suites built on this fixture share the
    // process-wide folder, so only the first one writes.
    if (FolderPath().empty()) {
        FolderPath() = MakeUniqueFolder("play_fixture_");
        for (const char* picture : kPictures) {
            WriteFile(picture);
        }
        for (const char* sound : kSounds) {
            WriteFile(sound);
        }
    }
}

void PlayResourcesTest::SetUp() {
    InitMathTables();
    // Files removed by the last test come back before the devices are used, so a missing-file case
    // cannot leak into this test.
    for (const std::string& name : RemovedFiles()) {
        WriteFile(name);
    }
    RemovedFiles().clear();
    // A fatal failure inside the call would end only the call; the macro also ends SetUp, before
    // Pad() is used without a working input system.
    ASSERT_NO_FATAL_FAILURE(UseProgramDevices(FolderPath(), devices_));
    Pad()->SetMode(INPUT_MODE_CODE_PAD_A);
    CObjectRegistry::ClearAll();
    ClearDraws();
}

void PlayResourcesTest::TearDown() {
    // Objects local to the test body are already destroyed here, so pointers to them must not stay
    // registered for the next test.
    CObjectRegistry::ClearAll();
    CResourceCache::ReleaseAll();
}

// The name is queued even if no such file existed, and the next SetUp then creates it.
void PlayResourcesTest::RemoveFile(const std::string& name) {
    fs::remove(FolderPath() / name);
    RemovedFiles().push_back(name);
}

std::string PlayResourcesTest::Folder() {
    return FolderPath().string();
}

const std::vector<sorine::testing::RecordedDraw>& PlayResourcesTest::Draws() {
    return sorine::testing::GetVideoRecord().draws;
}

// Four vertices make a quad, and one recorded draw may hold several: 8 vertices count as 2, while
// a remainder below 4 is dropped.
int PlayResourcesTest::DrawnQuads() {
    int quads = 0;
    for (const sorine::testing::RecordedDraw& draw : Draws()) {
        quads += static_cast<int>(draw.vertices.size() / 4);
    }
    return quads;
}

void PlayResourcesTest::ClearDraws() {
    sorine::testing::ClearVideoRecord();
}

CInputDevice* PlayResourcesTest::Pad() {
    return CInputSystem::GetDevice(3);
}

// All seven buttons are written on each call, so a missing bit is a release: 9 is 8 + 1, which
// holds up and right and lets go of the other five. The device updates after the last button, so
// it takes in the new state as a whole.
void PlayResourcesTest::SetPadInput(int input_bits) {
    struct Bit {
        int bit;
        int button;
    };
    constexpr std::array<Bit, 7> kBits = {{
        {8, BUTTON_UP},
        {2, BUTTON_DOWN},
        {4, BUTTON_LEFT},
        {1, BUTTON_RIGHT},
        {16, BUTTON_SHOT},
        {32, BUTTON_BOMB},
        {64, BUTTON_SPECIAL},
    }};
    CInputDevice* pad = Pad();
    for (const Bit& b : kBits) {
        pad->SetPadButton(b.button, (input_bits & b.bit) != 0 ? 1 : 0);
    }
    pad->Update();
}

} // namespace sorine::test
