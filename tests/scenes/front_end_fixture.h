// Shared by the front-end scene tests: a fresh program folder, the recording video device, a
// silent sound device, the input devices with device 0 on the keyboard, default settings,
// and writers of the small pictures, sounds and text packs the scenes load.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "tests/support/temp_folder.h"

namespace sorine::test {

// The keys of device 0's buttons.
enum class Key { kNone, kUp, kDown, kLeft, kRight, kShot, kBomb };

// One text of a text pack: its character id and its pages of lines.
struct PackText {
    std::uint32_t id = 0;
    std::vector<std::vector<std::string>> pages;
};

class FrontEndTest : public ::testing::Test {
protected:
    FrontEndTest();
    ~FrontEndTest() override;

    void SetUp() override;
    void TearDown() override;

    // A plain picture of one colour.
    void WritePicture(const std::string& name, int width, int height,
                      std::uint32_t argb = 0xFF406080u) const;
    void WriteSound(const std::string& name) const;
    void WriteTextPack(const std::string& name, const std::vector<PackText>& texts) const;
    void WriteBytes(const std::string& name, const std::string& bytes) const;
    bool Exists(const std::string& name) const;
    void Remove(const std::string& name) const;

    // Holds `key` down (releasing every other) for the next input update; kNone releases all.
    static void Hold(Key key);
    // One input update as the scene manager makes it before a scene's frame.
    static void UpdateInput(Key key);

    static const std::vector<sorine::testing::RecordedDraw>& Draws();
    static void ClearDraws();

    TempFolder folder_;

private:
    struct Devices;
    std::unique_ptr<Devices> devices_;
};

// The text-pack bytes of `texts` with the lines as given (each gets its zero).
std::string EncodePack(const std::vector<PackText>& texts);
void PutU32(std::string& out, std::uint32_t value);

} // namespace sorine::test
