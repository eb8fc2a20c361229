#include "tests/cast/boss_fixture.h"

#include "game/engine/graphics_device.h"
#include "game/engine/math_tables.h"
#include "game/engine/random.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sound_device.h"
#include "game/engine/system_settings.h"
#include "game/play/effect_list.h"
#include "game/play/hud.h"
#include "game/play/object_registry.h"
#include "game/play/score.h"
#include "platform/testing.h"
#include "tools/bmp_writer.h"
#include "tools/ogg_writer.h"
#include "tools/pack_writer.h"
#include "tools/picture.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <random>
#include <vector>

namespace sorine::cast::boss_test {

namespace {

namespace fs = std::filesystem;

// WriteFile looks names up here, so a picture missing from the table would be written as a tone
// instead.
struct PictureFile {
    const char* name;
    int width;
    int height;
};

// One line per picture, so that each boss adds its own.
constexpr PictureFile kPictures[] = {
    {"odra.bmp", 450, 320},
    {"odra_a.bmp", 450, 320},
    {"odra_magic.bmp", 180, 90},
    {"burst01.bmp", 512, 192},
    {"Bullet.bmp", 512, 512},
    {"laser.bmp", 64, 64},
    {"item.bmp", 100, 100},
    {"odra_cutin01.bmp", 540, 260},
    {"cutinbk2.bmp", 540, 260},
    {"pirell.bmp", 450, 400},
    {"pirell_a.bmp", 450, 400},
    {"pirelle_magic.bmp", 180, 90},
    {"pirella_hand.bmp", 256, 128},
    {"pirelle_cutin01.bmp", 540, 260},
    {"talvenna.bmp", 450, 400},
    {"talvenna_a.bmp", 450, 400},
    {"talvenna_magic.bmp", 180, 90},
    {"talvenna_cutin01.bmp", 540, 260},
    {"sefa.bmp", 450, 320},
    {"sefa_a.bmp", 450, 320},
    {"sefa_cutin01.bmp", 540, 260},
};

constexpr const char* kSounds[] = {
    "odra_01.ogg",    "odra_02.ogg",    "odra_03.ogg",    "odra_04.ogg",
    "Defeating.ogg",  "Defeating02.ogg",
    "pirelle_01.ogg", "pirelle_02.ogg", "pirelle_03.ogg", "pirelle_04.ogg",
    "talvenna_01.ogg", "talvenna_02.ogg", "talvenna_03.ogg", "talvenna_04.ogg",
    "sefa_01.ogg", "sefa_02.ogg", "sefa_03.ogg", "sefa_04.ogg",
};

// An empty path means the folder has not been made yet; SetUpTestSuite and the final cleanup both
// test for that.
fs::path& Folder() {
    static fs::path folder;
    return folder;
}

// Names deleted by a test, kept until the next SetUp writes them again. GoogleTest builds a new
// fixture object per test, so a member could not carry them over.
std::vector<std::string>& Removed() {
    static std::vector<std::string> removed;
    return removed;
}

void WriteFile(const std::string& name) {
    const fs::path path = Folder() / name;
    for (const PictureFile& picture : kPictures) {
        if (name == picture.name) {
            tools::Picture image(picture.width, picture.height, 0xFF8080C0u);
            tools::Bytes bytes;
            ASSERT_TRUE(tools::EncodeBmp(image, 24, bytes)) << name;
            ASSERT_TRUE(tools::WriteFileAtomically(path.string(), bytes)) << name;
            return;
        }
    }
    // No picture matched, so the name is taken as a sound: 0.2 s at 22050 Hz mono, which is 4410
    // samples.
    tools::OggSettings settings;
    settings.channels = 1;
    settings.sample_rate = 22050;
    ASSERT_TRUE(tools::WriteOggFile(path.string(), tools::SineTone(440.0, 0.2, settings), settings))
        << name;
}

// Members are destroyed in reverse order, so graphics goes before sound.
struct Devices {
    CSoundDevice sound;
    CGraphicsDevice graphics;
};

std::unique_ptr<Devices>& DevicesHolder() {
    static std::unique_ptr<Devices> devices;
    return devices;
}

class FolderCleanup : public ::testing::Environment {
public:
    // Runs once after the last test. Cached resources are released while the devices still exist,
    // and only then are the devices destroyed.
    void TearDown() override {
        CResourceCache::ReleaseAll();
        DevicesHolder().reset();
        if (!Folder().empty()) {
            // The error_code overload keeps a failed deletion from throwing out of the teardown.
            std::error_code ignored;
            fs::remove_all(Folder(), ignored);
        }
    }
};

// Registered during static initialization, before the tests run. GoogleTest takes ownership of the
// object, so it must not be deleted here.
const ::testing::Environment* const kCleanup =
    ::testing::AddGlobalTestEnvironment(new FolderCleanup);

// A file added back by hand is not written again by SetUp, which knows only its own files.
void ForgetRemoved(const std::string& name) {
    auto& removed = Removed();
    removed.erase(std::remove(removed.begin(), removed.end(), name), removed.end());
}

} // namespace

StandInPlayer::StandInPlayer(float x, float y) {
    position.x = x;
    position.y = y;
    state = OBJ_ACTIVE;
    registryKind = KIND_PLAYER;
}

// Counts the call and reports no hit, so a test can read how often it was tested through touches.
bool StandInPlayer::HitTest(HitShape*) {
    ++touches;
    return false;
}

void BossTest::SetUpTestSuite() {
    // The folder is shared across suites, so a second suite using this fixture leaves the existing
    // files alone.
    if (!Folder().empty()) {
        return;
    }
    std::random_device random;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // Clock ticks plus a random number keep test processes running at the same time out of each
    // other's folders.
    Folder() = fs::temp_directory_path() /
               ("boss_fixture_" + std::to_string(stamp) + "_" + std::to_string(random()));
    fs::create_directories(Folder());
    for (const PictureFile& picture : kPictures) {
        WriteFile(picture.name);
    }
    for (const char* sound : kSounds) {
        WriteFile(sound);
    }
}

void BossTest::SetUp() {
    InitMathTables();
    // WriteFile does not touch the list, so looping over it here is valid; it is cleared only
    // afterwards.
    for (const std::string& name : Removed()) {
        WriteFile(name);
    }
    Removed().clear();
    sorine::testing::SetProgramFolder(Folder().string());
    sorine::testing::UseRecordingVideo(true);
    // Another suite of this program may have made the devices already.
    if (DevicesHolder() == nullptr && GetD3DDevice() == nullptr) {
        sorine::testing::UseManualAudio(true);
        DevicesHolder() = std::make_unique<Devices>();
        ASSERT_TRUE(DevicesHolder()->graphics.Create(800, 600, 1, 32, 0));
        ASSERT_TRUE(DevicesHolder()->sound.Initialize(nullptr, 44100, 2, 16));
    }
    CObjectRegistry::ClearAll();
    CEffectList::Clear();
    ResetGameScore();
    BossState = BOSS_NONE;
    CSystemSettings::SetCutIn(1);
    SetLevel(0);
    // A fixed seed makes each test start from the same random sequence.
    RandomGenerator.Seed(4321);
}

void BossTest::TearDown() {
    // The registry was given a raw pointer to the player, so it is cleared before player_ and the
    // kinds are destroyed.
    CObjectRegistry::ClearAll();
    CEffectList::Clear();
    kind_.reset();
    otherKind_.reset();
    player_.reset();
    CResourceCache::ReleaseAll();
}

void BossTest::RemoveFile(const std::string& name) {
    fs::remove(Folder() / name);
    // Recorded even if no such file existed, since fs::remove just returns false then; the next
    // SetUp writes it either way.
    Removed().push_back(name);
}

void BossTest::AddPicture(const std::string& name, int width, int height) {
    // Taken off the list first, or the next SetUp would overwrite this picture with the stock one.
    // The file stays for later tests.
    ForgetRemoved(name);
    tools::Picture image(width, height, 0xFF8080C0u);
    tools::Bytes bytes;
    ASSERT_TRUE(tools::EncodeBmp(image, 24, bytes)) << name;
    ASSERT_TRUE(tools::WriteFileAtomically((Folder() / name).string(), bytes)) << name;
}

void BossTest::AddSound(const std::string& name) {
    ForgetRemoved(name);
    tools::OggSettings settings;
    settings.channels = 1;
    settings.sample_rate = 22050;
    ASSERT_TRUE(tools::WriteOggFile((Folder() / name).string(),
                                    tools::SineTone(440.0, 0.2, settings), settings))
        << name;
}

void BossTest::SetLevel(int level) {
    CSystemSettings::SetLevel(level);
}

CBossOdra* BossTest::SpawnOdra(int delay) {
    kind_ = std::make_unique<CBossOdraKind>();
    // Spawning is tried only after a successful load. On failure the caller gets null, though
    // kind_ stays set and Step still updates it.
    if (!kind_->Load() || !kind_->SpawnDelayed(delay)) {
        return nullptr;
    }
    return kind_->Newest();
}

void BossTest::AddPlayer(float x, float y) {
    player_ = std::make_unique<StandInPlayer>(x, y);
    // The registry gets a plain pointer; player_ keeps ownership.
    CObjectRegistry::Add(KIND_PLAYER, player_.get());
}

// One frame: bosses move first, then bullets and items, and removals are applied last, after the
// updates have finished.
void BossTest::Step() {
    if (kind_) {
        kind_->UpdateAll();
    }
    if (otherKind_) {
        otherKind_->UpdateAll();
    }
    CObjectRegistry::UpdateBulletsAndItems();
    CObjectRegistry::ApplyRemovals();
}

bool BossTest::StepUntilState(CBossOdra* boss, int state, int limit) {
    // The cast selects the CGameObject overload; without it this function would call itself
    // forever.
    return StepUntilState(static_cast<CGameObject*>(boss), state, limit);
}

bool BossTest::StepUntilState(CGameObject* boss, int state, int limit) {
    // The state is checked before each step, so a boss already there costs no frame. With limit 3
    // at most three steps run, and the check after the loop covers the result of the third. The
    // boss must stay alive throughout, as its state is read after each step.
    for (int i = 0; i < limit; ++i) {
        if (boss->state == state) {
            return true;
        }
        Step();
    }
    return boss->state == state;
}

} // namespace sorine::cast::boss_test
