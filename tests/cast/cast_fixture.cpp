#include "tests/cast/cast_fixture.h"

#include "game/engine/graphics_device.h"
#include "game/engine/math_tables.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sound_device.h"
#include "game/engine/system_settings.h"
#include "game/play/effect_list.h"
#include "game/play/object_registry.h"
#include "game/play/score.h"
#include "platform/testing.h"
#include "tools/ogg_writer.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace sorine::cast::test {

namespace {

namespace fs = std::filesystem;

struct Picture {
    const char* name;
    int width;
    int height;
};

constexpr std::array<Picture, 16> kPictures = {{
    {"Enemy01.bmp", 144, 39},   {"Enemy01_a.bmp", 144, 39}, {"Enemy02.bmp", 144, 39},
    {"Enemy02_a.bmp", 144, 39}, {"zako01.bmp", 120, 30},    {"zako01_a.bmp", 120, 30},
    {"zako02.bmp", 120, 36},    {"zako02_a.bmp", 120, 36},  {"knight01.bmp", 300, 200},
    {"knight01_a.bmp", 300, 200}, {"knight02.bmp", 270, 180}, {"knight02_a.bmp", 270, 180},
    {"burst01.bmp", 512, 192},  {"item.bmp", 100, 100},     {"Bullet.bmp", 512, 512},
    {"laser.bmp", 64, 64},
}};

constexpr std::array<const char*, 2> kSounds = {"Defeating.ogg", "Defeating02.ogg"};

void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void WriteBmp(const fs::path& path, int width, int height) {
    const int rowBytes = (width * 3 + 3) & ~3;
    std::vector<std::uint8_t> data;
    PutLe(data, 0x4D42, 2);
    PutLe(data, static_cast<std::uint32_t>(54 + rowBytes * height), 4);
    PutLe(data, 0, 4);
    PutLe(data, 54, 4);
    PutLe(data, 40, 4);
    PutLe(data, static_cast<std::uint32_t>(width), 4);
    PutLe(data, static_cast<std::uint32_t>(height), 4);
    PutLe(data, 1, 2);
    PutLe(data, 24, 2);
    PutLe(data, 0, 4);
    PutLe(data, static_cast<std::uint32_t>(rowBytes * height), 4);
    PutLe(data, 2835, 4);
    PutLe(data, 2835, 4);
    PutLe(data, 0, 4);
    PutLe(data, 0, 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            data.push_back(static_cast<std::uint8_t>(x * 3));
            data.push_back(static_cast<std::uint8_t>(y * 5));
            data.push_back(static_cast<std::uint8_t>(128 + x));
        }
        for (int pad = width * 3; pad < rowBytes; ++pad) {
            data.push_back(0);
        }
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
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
    for (const Picture& picture : kPictures) {
        if (name == picture.name) {
            WriteBmp(path, picture.width, picture.height);
            return;
        }
    }
    tools::OggSettings settings;
    settings.channels = 1;
    settings.sample_rate = 22050;
    ASSERT_TRUE(tools::WriteOggFile(path.string(), tools::SineTone(440.0, 0.5, settings), settings))
        << name;
}

class FixtureEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        CastTest::EndDevices();
        if (!FolderPath().empty()) {
            std::error_code ignored;
            fs::remove_all(FolderPath(), ignored);
        }
    }
};

const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new FixtureEnvironment);

}  // namespace

Vector3 Point(float x, float y) {
    Vector3 v;
    v.x = x;
    v.y = y;
    return v;
}

StageEvent EnemyEvent(int type, std::initializer_list<float> values) {
    StageEvent event;
    event.category = STAGE_CAT_ENEMY;
    event.isText.fill(0);
    event.value.fill(0.0f);
    event.value[0] = static_cast<float>(type);
    std::size_t i = 1;
    for (float v : values) {
        event.value[i++] = v;
    }
    return event;
}

StandInPlayer::StandInPlayer(float x, float y) {
    position = Point(x, y);
    state = OBJ_ACTIVE;
    registryKind = KIND_PLAYER;
}

bool StandInPlayer::HitTest(HitShape* shape) {
    touches += 1;
    lastRadius = shape->circleCount > 0 ? shape->circleRadii[0] : 0.0f;
    return false;
}

struct CastTest::Devices {
    CSoundDevice sound;
    CGraphicsDevice graphics;
};

std::unique_ptr<CastTest::Devices> CastTest::devices_;

void CastTest::EndDevices() {
    CResourceCache::ReleaseAll();
    devices_.reset();
}

void CastTest::SetUpTestSuite() {
    if (!FolderPath().empty()) {
        return;
    }
    std::random_device random;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    FolderPath() = fs::temp_directory_path() /
                   ("cast_fixture_" + std::to_string(stamp) + "_" + std::to_string(random()));
    fs::create_directories(FolderPath());
    for (const Picture& picture : kPictures) {
        WriteFile(picture.name);
    }
    for (const char* sound : kSounds) {
        WriteFile(sound);
    }
}

void CastTest::SetUp() {
    InitMathTables();
    for (const std::string& name : RemovedFiles()) {
        WriteFile(name);
    }
    RemovedFiles().clear();
    sorine::testing::SetProgramFolder(FolderPath().string());
    sorine::testing::UseRecordingVideo(true);
    if (devices_ == nullptr) {
        sorine::testing::UseManualAudio(true);
        devices_ = std::make_unique<Devices>();
        ASSERT_TRUE(devices_->graphics.Create(800, 600, 1, 32, 0));
        ASSERT_TRUE(devices_->sound.Initialize(nullptr, 44100, 2, 16));
    }
    CObjectRegistry::ClearAll();
    CEffectList::Clear();
    ResetGameScore();
    SetLevel(0);
}

void CastTest::TearDown() {
    CObjectRegistry::ClearAll();
    CEffectList::Clear();
    CResourceCache::ReleaseAll();
}

void CastTest::RemoveFile(const std::string& name) {
    fs::remove(FolderPath() / name);
    RemovedFiles().push_back(name);
}

void CastTest::SetLevel(int level) { CSystemSettings::SetLevel(level); }

}  // namespace sorine::cast::test
