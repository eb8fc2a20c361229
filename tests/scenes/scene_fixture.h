// A program folder with small generated pictures and sounds under every name a run of the
// game scene loads, writers of senario.pak scripts and stage.pak entries, and the devices
// (recording video, manual audio, keyboard input) the scenes run on.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sorine::test {

// Builds the bytes of one scenario script, command by command.
class ScriptBuilder {
public:
    ScriptBuilder& Picture(char letter, std::uint32_t slot, const std::string& name);
    ScriptBuilder& Plate(std::uint32_t slot);
    ScriptBuilder& Show(char letter, std::uint32_t slot, std::uint32_t mode);
    ScriptBuilder& Text(const std::string& text);
    ScriptBuilder& Op(char letter);
    ScriptBuilder& Raw(const std::vector<std::uint8_t>& bytes);
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

struct NamedScript {
    std::string name;
    std::vector<std::uint8_t> bytes;
};
std::vector<std::uint8_t> SenarioPak(const std::vector<NamedScript>& scripts);

// One stage-script event: a category and up to 16 fields, each a number or a text.
struct EventField {
    bool is_text = false;
    float value = 0.0f;
    std::string text;
};
EventField Num(float value);
EventField Txt(const std::string& text);
struct StageEntrySource {
    std::string key;
    std::vector<std::pair<std::uint32_t, std::vector<EventField>>> events;
};
std::vector<std::uint8_t> StagePak(const std::vector<StageEntrySource>& entries);

class SceneTest : public ::testing::Test {
public:
    static void EndDevices();

protected:
    void SetUp() override;
    void TearDown() override;

    static std::string Folder();
    static void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes);
    static void WritePicture(const std::string& name, int width = 16, int height = 16);
    static void RemoveFile(const std::string& name);
    // Holds a key of the keyboard (device 0) for the next update.
    static void Key(int virtual_key, bool down);
    static void ReleaseKeys();
    // One frame as the scene manager runs it: the devices update, then `run`.
    template <class Run> static auto Frame(Run run) {
        UpdateInput();
        return run();
    }
    static void UpdateInput();

private:
    struct Devices;
    static std::unique_ptr<Devices> devices_;
};

} // namespace sorine::test
