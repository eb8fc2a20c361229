#include "tests/play/play_resources_fixture.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "game/engine/graphics_device.h"
#include "game/engine/input_device.h"
#include "game/engine/math_tables.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sound_device.h"
#include "game/play/object_registry.h"
#include "platform/testing_audio.h"
#include "tools/ogg_writer.h"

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

void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// A 24-bit picture with a soft diagonal gradient, so that no two cells look alike.
void WriteBmp(const fs::path& path, int width, int height) {
    const int row_bytes = (width * 3 + 3) & ~3;
    std::vector<std::uint8_t> data;
    PutLe(data, 0x4D42, 2);
    PutLe(data, static_cast<std::uint32_t>(54 + row_bytes * height), 4);
    PutLe(data, 0, 4);
    PutLe(data, 54, 4);
    PutLe(data, 40, 4);
    PutLe(data, static_cast<std::uint32_t>(width), 4);
    PutLe(data, static_cast<std::uint32_t>(height), 4);
    PutLe(data, 1, 2);
    PutLe(data, 24, 2);
    PutLe(data, 0, 4);
    PutLe(data, static_cast<std::uint32_t>(row_bytes * height), 4);
    PutLe(data, 2835, 4);
    PutLe(data, 2835, 4);
    PutLe(data, 0, 4);
    PutLe(data, 0, 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            data.push_back(static_cast<std::uint8_t>(x));
            data.push_back(static_cast<std::uint8_t>(y));
            data.push_back(static_cast<std::uint8_t>(x + y));
        }
        for (int pad = width * 3; pad < row_bytes; ++pad) {
            data.push_back(0);
        }
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(data.data()),
               static_cast<std::streamsize>(data.size()));
}

fs::path& FolderPath() {
    static fs::path folder;
    return folder;
}

std::vector<std::string>& RemovedFiles() {
    static std::vector<std::string> removed;
    return removed;
}

void WriteFile(const std::string& name) {
    const fs::path path = FolderPath() / name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bmp") == 0) {
        WriteBmp(path, kPictureSize, kPictureSize);
        return;
    }
    // Manual audio never advances a buffer, so even a short voice is still playing when a
    // test looks.
    tools::OggSettings settings;
    settings.channels = 1;
    settings.sample_rate = 22050;
    ASSERT_TRUE(tools::WriteOggFile(path.string(), tools::SineTone(660.0, 0.1, settings), settings))
        << name;
}

// Ends the devices while the rest of the process still stands, and removes the folder.
class FixtureEnvironment : public ::testing::Environment {
public:
    void TearDown() override;
};

} // namespace

Vector3 Point(float x, float y) {
    Vector3 v;
    v.x = x;
    v.y = y;
    return v;
}

struct PlayResourcesTest::Devices {
    CInputSystem input;
    CSoundDevice sound;
    CGraphicsDevice graphics;
};

std::unique_ptr<PlayResourcesTest::Devices> PlayResourcesTest::devices_;

namespace {

const ::testing::Environment* const kFixtureEnvironment =
    ::testing::AddGlobalTestEnvironment(new FixtureEnvironment);

void FixtureEnvironment::TearDown() {
    PlayResourcesTest::EndDevices();
    if (!FolderPath().empty()) {
        std::error_code ignored;
        fs::remove_all(FolderPath(), ignored);
    }
}

} // namespace

void PlayResourcesTest::EndDevices() {
    CResourceCache::ReleaseAll();
    devices_.reset();
}

void PlayResourcesTest::SetUpTestSuite() {
    if (FolderPath().empty()) {
        std::random_device random;
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        FolderPath() = fs::temp_directory_path() /
                       ("play_fixture_" + std::to_string(stamp) + "_" + std::to_string(random()));
        fs::create_directories(FolderPath());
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
    for (const std::string& name : RemovedFiles()) {
        WriteFile(name);
    }
    RemovedFiles().clear();
    sorine::testing::SetProgramFolder(FolderPath().string());
    sorine::testing::UseRecordingVideo(true);
    if (devices_ == nullptr) {
        // Sounds advance only when pulled, so a voice that was started is still playing.
        sorine::testing::UseManualAudio(true);
        devices_ = std::make_unique<Devices>();
        ASSERT_TRUE(devices_->graphics.Create(800, 600, 1, 32, 0));
        ASSERT_TRUE(devices_->sound.Initialize(nullptr, 44100, 2, 16));
    }
    Pad()->SetMode(INPUT_MODE_CODE_PAD_A);
    CObjectRegistry::ClearAll();
    ClearDraws();
}

void PlayResourcesTest::TearDown() {
    CObjectRegistry::ClearAll();
    CResourceCache::ReleaseAll();
}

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
