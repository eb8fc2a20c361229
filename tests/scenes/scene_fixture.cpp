/*
 * Gives the scene tests a program folder, a set of devices and byte-level writers for the script
 * and stage packs. The first SetUp fills the folder with generated pictures, tones and an ending
 * pack; later ones find the path already set and go straight on to the devices. Path and devices
 * are static, so both outlast a single test, and a global environment registered at load time is
 * handed the function that ends the devices. TearDown drops input, objects and cached resources
 * but leaves folder and devices in place. The pack writers share one little-endian helper and keep
 * no state beyond the bytes they build.
 */
#include "tests/scenes/scene_fixture.h"

#include <array>
#include <filesystem>
#include <fstream>

#include "game/engine/graphics_device.h"
#include "game/engine/input_device.h"
#include "game/engine/math_tables.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sound_device.h"
#include "game/engine/system_settings.h"
#include "game/play/object_registry.h"
#include "platform/testing.h"
#include "tests/support/program_folder.h"
#include "tools/pack_writer.h"
#include "tools/text_pack.h"

namespace sorine::test {

namespace {

namespace fs = std::filesystem;

// Every picture a run loads besides those named by the stage and dialogue scripts.
constexpr std::array<const char*, 69> kPictures = {"sorineedcg.bmp",
                                                   "kesiedcg.bmp",
                                                   "bullet.bmp",
                                                   "laser.bmp",
                                                   "item.bmp",
                                                   "filter.bmp",
                                                   "continue.bmp",
                                                   "gameover.bmp",
                                                   "pirella_hand.bmp",
                                                   "nowloading.bmp",
                                                   "pause_menu.bmp",
                                                   "textwindow.bmp",
                                                   "title_logo.bmp",
                                                   "pause.bmp",
                                                   "chain.bmp",
                                                   "sorine_frame.bmp",
                                                   "kesya_frame.bmp",
                                                   "frame_icon.bmp",
                                                   "frame_score.bmp",
                                                   "burst01.bmp",
                                                   "focusline.bmp",
                                                   "particle01.bmp",
                                                   "sorine_clear.bmp",
                                                   "kesya_clear.bmp",
                                                   "clear_layer.bmp",
                                                   "bonusscore.bmp",
                                                   "rank.bmp",
                                                   "sorine.bmp",
                                                   "kesi.bmp",
                                                   "mato.bmp",
                                                   "bom01.bmp",
                                                   "bom02.bmp",
                                                   "Wing1.bmp",
                                                   "Wing2.bmp",
                                                   "Wing3.bmp",
                                                   "Wing4.bmp",
                                                   "Wing5.bmp",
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
                                                   "cloud01.bmp",
                                                   "cloud02.bmp",
                                                   "cloud03.bmp",
                                                   "cloud04.bmp",
                                                   "kabe01.bmp",
                                                   "kabe02.bmp",
                                                   "kabe03.bmp",
                                                   "kabe04.bmp",
                                                   "kabe05.bmp",
                                                   "kabe06.bmp",
                                                   "kabe07.bmp",
                                                   "tile.bmp"};

// The size is written out, so it has to change along with the list: a larger number would leave
// null pointers at the end, which SetUp would then use as file names. Each name gets a tone made
// with the same arguments, so only the names tell the sounds apart.
constexpr std::array<const char*, 12> kSounds = {"shoot001.ogg",  "aitem001.ogg",  "sorine_01.ogg",
                                                 "sorine_02.ogg", "sorine_03.ogg", "sorine_04.ogg",
                                                 "sorine_05.ogg", "kesi_01.ogg",   "kesi_02.ogg",
                                                 "kesi_03.ogg",   "kesi_04.ogg",   "kesi_05.ogg"};

// Appends the low `bytes` bytes of the value, least significant first: 0x4D42 with 2 gives 42 4D.
// Higher bytes are dropped. The count must not exceed 4, because shifting a 32-bit value by 32 or
// more is undefined.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// Builds an uncompressed 24-bit bitmap in memory: a 14-byte file header, a 40-byte info header and
// then the pixel rows. The headers have no padding between fields, which is why they are put
// together value by value.
std::vector<std::uint8_t> Bmp(int width, int height) {
    // Bitmap rows are padded to a multiple of four bytes. A width of 16 gives 48 bytes and no
    // padding; a width of 5 gives 15, rounded up to 16.
    const int row_bytes = (width * 3 + 3) & ~3;
    std::vector<std::uint8_t> data;
    // Comes out as the letters B and M, since the low byte goes first.
    PutLe(data, 0x4D42, 2);
    // Size of the whole file: a 16 by 16 picture has 54 + 48 * 16 = 822 bytes.
    PutLe(data, static_cast<std::uint32_t>(54 + row_bytes * height), 4);
    PutLe(data, 0, 4);
    // Offset of the first pixel, 14 + 40, followed by the size of the info header itself.
    PutLe(data, 54, 4);
    PutLe(data, 40, 4);
    PutLe(data, static_cast<std::uint32_t>(width), 4);
    // A positive height means that the rows are stored from the bottom up.
    PutLe(data, static_cast<std::uint32_t>(height), 4);
    PutLe(data, 1, 2);
    PutLe(data, 24, 2);
    // Compression, image size, two resolutions and two colour counts. Zero compression means plain
    // pixels, and for those the image size may stay zero.
    for (int i = 0; i < 6; ++i) {
        PutLe(data, 0, 4);
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < row_bytes; ++x) {
            // A gradient that differs from byte to byte, with zeros as padding. At 16 by 16 the
            // values run from 40 to 40 + 47 + 15 = 102, so no colour channel is zero; larger
            // pictures wrap at 256.
            data.push_back(static_cast<std::uint8_t>(x < width * 3 ? 40 + x + y : 0));
        }
    }
    return data;
}

// A function-local static is built on first use, so the initializer of kEnvironment can call this
// safely during start-up. The empty path doubles as the mark that the folder has not been made
// yet.
fs::path& FolderPath() {
    static fs::path folder;
    return folder;
}

// Runs during static initialization, before any test, as googletest needs environments to be added
// before the run starts. The framework owns the object from then on, so nothing here may delete
// it. The path is still empty at this point.
const ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(
    new ProgramFolderEnvironment(&SceneTest::EndDevices, FolderPath()));

} // namespace

// Writes 133 bytes: the letter, a 4-byte slot and a name field of fixed width. Like the other
// commands it returns the builder, so calls can be chained.
ScriptBuilder& ScriptBuilder::Picture(char letter, std::uint32_t slot, const std::string& name) {
    bytes_.push_back(static_cast<std::uint8_t>(letter));
    PutLe(bytes_, slot, 4);
    // The field starts zeroed and takes at most 127 characters, so a terminating zero is left even
    // when a long name is cut.
    std::array<std::uint8_t, 128> field{};
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 127), field.begin());
    bytes_.insert(bytes_.end(), field.begin(), field.end());
    return *this;
}

// Writes 17 bytes: the letter, the slot and twelve zero bytes in place of further operands.
ScriptBuilder& ScriptBuilder::Plate(std::uint32_t slot) {
    bytes_.push_back('M');
    PutLe(bytes_, slot, 4);
    bytes_.insert(bytes_.end(), 12, 0);
    return *this;
}

ScriptBuilder& ScriptBuilder::Show(char letter, std::uint32_t slot, std::uint32_t mode) {
    bytes_.push_back(static_cast<std::uint8_t>(letter));
    PutLe(bytes_, slot, 4);
    PutLe(bytes_, mode, 4);
    return *this;
}

// The length does not count the closing zero: "Hi" becomes T, 2 0 0 0, H, i, 0. An empty text
// still gets its length and its zero.
ScriptBuilder& ScriptBuilder::Text(const std::string& text) {
    bytes_.push_back('T');
    PutLe(bytes_, static_cast<std::uint32_t>(text.size()), 4);
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    bytes_.push_back(0);
    return *this;
}

// For commands that consist of the letter alone, without operands.
ScriptBuilder& ScriptBuilder::Op(char letter) {
    bytes_.push_back(static_cast<std::uint8_t>(letter));
    return *this;
}

// Appends the bytes unchecked, which lets a test write commands the other methods cannot form.
ScriptBuilder& ScriptBuilder::Raw(const std::vector<std::uint8_t>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

// Writes an 8-byte header, the script count and a zero, then for each script its size, a 260-byte
// name and its bytes. One script of 10 bytes gives 8 + 4 + 260 + 10 = 282 bytes.
std::vector<std::uint8_t> SenarioPak(const std::vector<NamedScript>& scripts) {
    std::vector<std::uint8_t> out;
    PutLe(out, static_cast<std::uint32_t>(scripts.size()), 4);
    PutLe(out, 0, 4);
    for (const NamedScript& script : scripts) {
        PutLe(out, static_cast<std::uint32_t>(script.bytes.size()), 4);
        // Names are cut at 259 characters, which keeps a terminating zero in the field.
        std::array<std::uint8_t, 260> name{};
        std::copy_n(script.name.begin(), std::min<std::size_t>(script.name.size(), 259),
                    name.begin());
        out.insert(out.end(), name.begin(), name.end());
        out.insert(out.end(), script.bytes.begin(), script.bytes.end());
    }
    return out;
}

EventField Num(float value) {
    return EventField{false, value, {}};
}
EventField Txt(const std::string& text) {
    return EventField{true, 0.0f, text};
}

// Writes the entry count, then for each entry the size of its events, a 32-byte key, the events
// and a closing value.
std::vector<std::uint8_t> StagePak(const std::vector<StageEntrySource>& entries) {
    std::vector<std::uint8_t> out;
    PutLe(out, static_cast<std::uint32_t>(entries.size()), 4);
    for (const StageEntrySource& entry : entries) {
        // The events are collected apart first, because their total size has to be written ahead
        // of them.
        std::vector<std::uint8_t> events;
        for (const auto& [category, fields] : entry.events) {
            PutLe(events, category, 4);
            for (std::size_t i = 0; i < 16; ++i) {
                // An event is written with exactly 16 fields: missing ones become the number 0,
                // and those past the sixteenth are dropped.
                const EventField field = i < fields.size() ? fields[i] : Num(0.0f);
                // This tag tells a reader how wide the field is: a text takes 32 bytes after it,
                // cut at 31 characters, while a number takes just its float.
                events.push_back(field.is_text ? 1 : 0);
                if (field.is_text) {
                    std::array<std::uint8_t, 32> text{};
                    std::copy_n(field.text.begin(), std::min<std::size_t>(field.text.size(), 31),
                                text.begin());
                    events.insert(events.end(), text.begin(), text.end());
                } else {
                    tools::PutF32(events, field.value);
                }
            }
        }
        // Counts the event bytes alone, neither the key nor the closing value.
        PutLe(out, static_cast<std::uint32_t>(events.size()), 4);
        std::array<std::uint8_t, 32> key{};
        std::copy_n(entry.key.begin(), std::min<std::size_t>(entry.key.size(), 31), key.begin());
        out.insert(out.end(), key.begin(), key.end());
        out.insert(out.end(), events.begin(), events.end());
        PutLe(out, 65535, 4);
    }
    return out;
}

// Members are built in this order and destroyed in reverse, so graphics goes first and input last.
struct SceneTest::Devices {
    CInputSystem input;
    CSoundDevice sound;
    CGraphicsDevice graphics;
};

// Must come after the struct, since destroying the pointer needs the complete type.
std::unique_ptr<SceneTest::Devices> SceneTest::devices_;

void SceneTest::EndDevices() {
    EndProgramDevices(devices_);
}

// Prepares the shared folder once and the static state afresh for each test. A fatal failure in
// here makes googletest skip the test body, though TearDown still runs.
void SceneTest::SetUp() {
    InitMathTables();
    if (FolderPath().empty()) {
        // Set before anything is written, because WriteFile builds its paths from it.
        FolderPath() = MakeUniqueFolder("scene_fixture_");
        for (const char* picture : kPictures) {
            WritePicture(picture);
        }
        const std::vector<tools::TextPackEntry> ending = {{0, {{"end"}}}, {1, {{"end"}}}};
        const tools::Bytes pack = tools::EncodeTextPack(ending);
        WriteFile("ending.pak", std::vector<std::uint8_t>(pack.begin(), pack.end()));
        for (const char* sound : kSounds) {
            ASSERT_TRUE(WriteToneOgg(FolderPath() / sound, 660.0, 0.1));
        }
    }
    // A fatal failure inside a called function returns from that function alone; the macro also
    // ends SetUp, before the lines below use the devices.
    ASSERT_NO_FATAL_FAILURE(UseProgramDevices(FolderPath(), devices_));
    CInputSystem::GetDevice(0)->Configure(nullptr, INPUT_MODE_KEYBOARD);
    CInputSystem::GetDevice(3)->SetMode(INPUT_MODE_CODE_PAD_A);
    ReleaseKeys();
    // Follows ReleaseKeys, so neither update sees a key held over from an earlier test.
    UpdateInput();
    UpdateInput();
    CSystemSettings::Reset();
    CObjectRegistry::ClearAll();
    // Done last, so that nothing recorded during the set-up reaches the test.
    sorine::testing::ClearVideoRecord();
}

// Objects go before the cache, so none is left in the registry when the resources are released.
void SceneTest::TearDown() {
    ReleaseKeys();
    CObjectRegistry::ClearAll();
    CResourceCache::ReleaseAll();
}

std::string SceneTest::Folder() {
    return FolderPath().string();
}

// Creates the folders in the name and replaces an existing file. The folder is shared, so what one
// test writes is still there for the next.
void SceneTest::WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const fs::path path = FolderPath() / name;
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

void SceneTest::WritePicture(const std::string& name, int width, int height) {
    WriteFile(name, Bmp(width, height));
}

// A file that does not exist is no error. A removed picture stays gone for later tests, since
// SetUp writes the set just once.
void SceneTest::RemoveFile(const std::string& name) {
    fs::remove(FolderPath() / name);
}

void SceneTest::Key(int virtual_key, bool down) {
    sorine::testing::SetKeyDown(virtual_key, down);
}

void SceneTest::ReleaseKeys() {
    sorine::testing::ClearInjectedInput();
}

void SceneTest::UpdateInput() {
    CInputSystem::UpdateAll();
}

} // namespace sorine::test
