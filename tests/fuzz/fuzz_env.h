// The world a harness reads in: a private program folder (removed at exit) holding the build's
// sample data as links, into which the harness writes the file under test, and, for the
// harnesses that run scenes, the devices the tests use (recording video, manual audio, the
// keyboard as device 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace sorine::fuzz {

// The host path of the program folder; made, and set as the program folder, on first use.
const std::string& Folder();
// Links these names of the sample data (build/out) into the folder.
void LinkSampleData(std::initializer_list<const char*> names);
// Replaces `name` in the folder with these bytes (a link to the sample data is removed first).
void WriteFile(const std::string& name, const std::uint8_t* data, std::size_t size);
void RemoveFile(const std::string& name);
// The game's path of a file of the folder ("C:\...\name").
std::string GamePath(const std::string& name);
// Devices for scene runs, made once.
void StartDevices();
// Presses nothing, or the shot button (confirms and speeds most waits), for the next frame.
void UpdateInput(bool shot);

// Splits an input into parts at a 4-byte marker, so one harness can take several files.
class Parts {
public:
    Parts(const std::uint8_t* data, std::size_t size);
    // The i-th part (empty past the last).
    std::string Get(std::size_t i) const;
    std::size_t Count() const { return parts_.size(); }
    static constexpr std::string_view kMarker{"\xF5\xA7\x1C\x00", 4};
    // Joins parts with the marker (the seed maker builds inputs this way).
    static std::string Join(const std::vector<std::string>& parts);

private:
    std::vector<std::string> parts_;
};

}  // namespace sorine::fuzz
