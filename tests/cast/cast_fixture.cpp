/*
 * Keeps one generated program folder for the whole test run and brings shared game state back to
 * the same start around each test. SetUpTestSuite fills the folder once, and SetUp rewrites
 * whatever RemoveFile took away before it hands the folder to the devices. The folder path, the
 * removed names and the devices are static, so they outlive a single test, and the environment
 * object ends the devices through EndDevices.
 */
#include "tests/cast/cast_fixture.h"

#include "game/engine/graphics_device.h"
#include "game/engine/math_tables.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sound_device.h"
#include "game/engine/system_settings.h"
#include "game/play/effect_list.h"
#include "game/play/object_registry.h"
#include "game/play/score.h"
#include "tests/support/program_folder.h"

#include <array>
#include <cstdint>
#include <filesystem>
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

fs::path& FolderPath() {
    static fs::path folder;
    return folder;
}

std::vector<std::string>& RemovedFiles() {
    static std::vector<std::string> removed;
    return removed;
}

// Picks the format by looking the name up in kPictures; a name not found there is written as a
// tone. The assertion returns only from this function, so callers carry on with the next file.
void WriteFile(const std::string& name) {
    const fs::path path = FolderPath() / name;
    for (const Picture& picture : kPictures) {
        if (name == picture.name) {
            sorine::test::WriteBmp24(path, picture.width, picture.height, [](int x, int y) {
                // The casts wrap at 256, so x = 100 gives 300 - 256 = 44 in the first byte.
                return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x * 3),
                                                   static_cast<std::uint8_t>(y * 5),
                                                   static_cast<std::uint8_t>(128 + x)};
            });
            return;
        }
    }
    ASSERT_TRUE(sorine::test::WriteToneOgg(path, 440.0, 0.5)) << name;
}

// Runs at static initialization, ahead of RUN_ALL_TESTS, while the folder path is still empty;
// GoogleTest owns the object.
const ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(
    new sorine::test::ProgramFolderEnvironment(&CastTest::EndDevices, FolderPath()));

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

// Overwrites lastRadius on each call, so it holds the first circle of the latest shape, or 0 for a
// shape without circles.
bool StandInPlayer::HitTest(HitShape* shape) {
    touches += 1;
    lastRadius = shape->circleCount > 0 ? shape->circleRadii[0] : 0.0f;
    return false;
}

// Defined ahead of devices_, whose unique_ptr needs the complete type to delete it; graphics is
// destroyed before sound.
struct CastTest::Devices {
    CSoundDevice sound;
    CGraphicsDevice graphics;
};

std::unique_ptr<CastTest::Devices> CastTest::devices_;

void CastTest::EndDevices() { sorine::test::EndProgramDevices(devices_); }

// GoogleTest calls this once for each suite that inherits it; the path set by the first call makes
// later calls return early.
void CastTest::SetUpTestSuite() {
    if (!FolderPath().empty()) {
        return;
    }
    FolderPath() = sorine::test::MakeUniqueFolder("cast_fixture_");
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
    ASSERT_NO_FATAL_FAILURE(sorine::test::UseProgramDevices(FolderPath(), devices_));
    CObjectRegistry::ClearAll();
    CEffectList::Clear();
    ResetGameScore();
    SetLevel(0);
}

void CastTest::TearDown() {
    CObjectRegistry::ClearAll();
    CEffectList::Clear();
    // A picture left in the cache could hide from the next test that its file was removed.
    CResourceCache::ReleaseAll();
}

void CastTest::RemoveFile(const std::string& name) {
    fs::remove(FolderPath() / name);
    RemovedFiles().push_back(name);
}

void CastTest::SetLevel(int level) { CSystemSettings::SetLevel(level); }

}  // namespace sorine::cast::test
