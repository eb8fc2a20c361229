/*
 * Builds 32-bit BMP files in memory and keeps them in a temporary program folder, next to an 800
 * by 600 graphics device on the recording backend. The constructor switches backend and folder
 * before it creates the device, and the destructor undoes this in reverse. Install and Remove
 * empty the resource cache before they touch the files, so that the next load has to read the
 * folder again.
 */
#include "tests/play/play_pictures.h"

#include "game/engine/resource_cache.h"
#include "platform/testing.h"
#include "platform/testing_video.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

namespace sorine::test {

namespace {

// Writes the lowest byte first, the order BMP headers use on any host: 54 in four bytes becomes 36
// 00 00 00 in hex.
void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

constexpr const char* PICTURES[] = {"Bullet.bmp",     "laser.bmp",        "item.bmp",
                                    "chain.bmp",      "sorine_frame.bmp", "kesya_frame.bmp",
                                    "frame_icon.bmp", "frame_score.bmp"};

} // namespace

// 32-bit, bottom-up, one grey level; the contents never matter to these tests.
std::string MakePicture(int width, int height) {
    std::string out = "BM";
    const std::uint32_t size = static_cast<std::uint32_t>(width * height * 4);
    PutLe(out, 54 + size, 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    PutLe(out, 40, 4);
    PutLe(out, static_cast<std::uint32_t>(width), 4);
    PutLe(out, static_cast<std::uint32_t>(height), 4);
    PutLe(out, 1, 2);
    PutLe(out, 32, 2);
    // The info header has 16 of its 40 bytes so far; these 24 zeros complete it, so the pixels
    // start at offset 54 as announced.
    out.append(24, '\0');
    out.append(size, '\x80');
    return out;
}

PlayPictures::PlayPictures() {
    testing::UseRecordingVideo(true);
    testing::SetProgramFolder(folder_.path());
    device_ = std::make_unique<CGraphicsDevice>();
    EXPECT_TRUE(device_->Create(800, 600, 1, 32, 3));
}

PlayPictures::~PlayPictures() {
    // Cached resources go while the device still exists.
    CResourceCache::ReleaseAll();
    device_.reset();
    testing::SetProgramFolder("");
    testing::UseRecordingVideo(false);
}

void PlayPictures::Install() {
    CResourceCache::ReleaseAll();
    for (const char* name : PICTURES) {
        folder_.Write(name, MakePicture(128, 64));
    }
    testing::ClearVideoRecord();
}

void PlayPictures::Remove(const char* name) {
    CResourceCache::ReleaseAll();
    std::filesystem::remove(folder_ / name);
}

} // namespace sorine::test
