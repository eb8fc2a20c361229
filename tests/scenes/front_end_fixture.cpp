/*
 * Gives each front-end scene test its own program folder, a recording video device, manual audio
 * and default settings, and undoes all of it afterwards. SetUp puts the platform into test mode
 * before it creates the devices, and TearDown goes the other way. In between, a test writes the
 * files its scene loads, steps the input with one held key at a time and looks at the recorded
 * draws.
 */
#include "tests/scenes/front_end_fixture.h"

#include <filesystem>

#include "game/engine/boot_log.h"
#include "game/engine/graphics_device.h"
#include "game/engine/input_device.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sound_device.h"
#include "game/engine/system_settings.h"
#include "game/scenes/text_pack.h"
#include "tests/engine/graphics_fixture.h"
#include "platform/win32.h"
#include "tools/ogg_writer.h"

namespace sorine::test {

// Appends the low byte first whatever the host's byte order: 0x0102 becomes 02 01 00 00.
void PutU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// Each text's tokens are built in a separate string because their length has to be written ahead
// of them.
std::string EncodePack(const std::vector<PackText>& texts) {
    std::string out;
    PutU32(out, static_cast<std::uint32_t>(texts.size()));
    for (const PackText& text : texts) {
        std::string tokens;
        for (const auto& page : text.pages) {
            for (const std::string& line : page) {
                PutU32(tokens, TEXT_LINE);
                // The length counts the closing zero, so "hi" is stored as 3 and an empty line as
                // 1.
                PutU32(tokens, static_cast<std::uint32_t>(line.size() + 1));
                tokens += line;
                tokens.push_back('\0');
            }
            PutU32(tokens, TEXT_PAGE);
        }
        PutU32(tokens, TEXT_END);
        // The size covers the four id bytes as well as the tokens, but not itself. One page with
        // the line "hi" gives 11 + 4 + 4 = 19 token bytes, so 23 is written.
        PutU32(out, static_cast<std::uint32_t>(tokens.size() + 4));
        PutU32(out, text.id);
        out += tokens;
    }
    return out;
}

struct FrontEndTest::Devices {
    CGraphicsDevice graphics;
    CSoundDevice sound;
    CInputSystem input;
};

FrontEndTest::FrontEndTest() = default;

// Defined here, where Devices is complete, because the unique_ptr must be able to delete it.
FrontEndTest::~FrontEndTest() = default;

void FrontEndTest::SetUp() {
    sorine::testing::SetProgramFolder(folder_.path());
    RestartBootLog();
    sorine::testing::UseRecordingVideo(true);
    sorine::testing::UseManualAudio(true);
    CSystemSettings::Reset();
    devices_ = std::make_unique<Devices>();
    // A failed assertion here ends SetUp and skips the test body, but TearDown still runs.
    ASSERT_TRUE(devices_->graphics.Create(800, 600, 1, 32, 0));
    ASSERT_TRUE(devices_->sound.Initialize(nullptr, 44100, 2, 16));
    CInputSystem::GetDevice(0)->Configure(nullptr, INPUT_MODE_KEYBOARD);
    UpdateInput(Key::kNone);
    ClearDraws();
}

void FrontEndTest::TearDown() {
    // The cache is emptied while the devices still exist.
    CResourceCache::ReleaseAll();
    devices_.reset();
    sorine::testing::ClearInjectedInput();
    CSystemSettings::Reset();
    sorine::testing::UseManualAudio(false);
    sorine::testing::UseRecordingVideo(false);
    sorine::testing::SetProgramFolder("");
    RestartBootLog();
}

void FrontEndTest::WritePicture(const std::string& name, int width, int height,
                                std::uint32_t argb) const {
    const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, argb);
    folder_.Write(name, MakeBmp(width, height, 24, pixels));
}

void FrontEndTest::WriteSound(const std::string& name) const {
    tools::OggSettings settings;
    settings.channels = 1;
    settings.sample_rate = 22050;
    std::filesystem::create_directories(std::filesystem::path(folder_ / name).parent_path());
    // A failure returns from this helper only; the calling test runs on and is marked as failed.
    ASSERT_TRUE(
        tools::WriteOggFile(folder_ / name, tools::SineTone(440.0, 0.05, settings), settings))
        << name;
}

void FrontEndTest::WriteTextPack(const std::string& name,
                                 const std::vector<PackText>& texts) const {
    folder_.Write(name, EncodePack(texts));
}

void FrontEndTest::WriteBytes(const std::string& name, const std::string& bytes) const {
    folder_.Write(name, bytes);
}

bool FrontEndTest::Exists(const std::string& name) const {
    return std::filesystem::exists(folder_ / name);
}

void FrontEndTest::Remove(const std::string& name) const {
    std::filesystem::remove(folder_ / name);
}

void FrontEndTest::Hold(Key key) {
    struct Binding {
        Key key;
        int code;
    };
    constexpr Binding kBindings[] = {{Key::kUp, VK_UP},     {Key::kDown, VK_DOWN},
                                     {Key::kLeft, VK_LEFT}, {Key::kRight, VK_RIGHT},
                                     {Key::kShot, 'Z'},     {Key::kBomb, 'X'}};
    for (const Binding& b : kBindings) {
        // Every key in the table is set on each call, so the previous one is released; kNone
        // matches no entry and releases all six. Keys outside the table keep their state.
        sorine::testing::SetKeyDown(b.code, b.key == key);
    }
}

void FrontEndTest::UpdateInput(Key key) {
    Hold(key);
    CInputSystem::UpdateAll();
}

const std::vector<sorine::testing::RecordedDraw>& FrontEndTest::Draws() {
    return sorine::testing::GetVideoRecord().draws;
}

void FrontEndTest::ClearDraws() {
    sorine::testing::ClearVideoRecord();
}

} // namespace sorine::test
