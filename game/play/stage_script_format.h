// The two file forms of a stage script, kept apart from the file access so that the parsing
// can be driven from memory: the binary entries of stage.pak and the lines of stage.bin.
#pragma once

#include "game/play/stage_script.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sorine {

using StageEventList = std::vector<std::unique_ptr<StageEvent>>;

// A forward-only byte stream. Both calls fail rather than deliver or pass fewer bytes than
// asked, so a truncated file is always noticed.
class StageByteSource {
public:
    virtual ~StageByteSource() = default;
    virtual bool Read(void* out, std::size_t n) = 0;
    virtual bool Skip(std::uint64_t n) = 0;
};

// Finds the entry `name` and appends its events, the end-marker event last. False when the
// entry is missing, the data end early or an event runs past the entry's size; events may
// have been appended by then (the caller drops them).
bool ReadStagePackEntry(StageByteSource& in, const std::string& name, StageEventList& out);

// Appends the event of one stage.bin line (without its line break), if the line has one.
void ParseStageLine(std::string_view line, StageEventList& out);

// Cuts a stream of text into whole lines, however long, and parses each.
class StageTextReader {
public:
    explicit StageTextReader(StageEventList& out) : out_(out) {}
    void Feed(const char* data, std::size_t n);
    // The last line, when the text does not end in a line break.
    void Finish();

private:
    StageEventList& out_;
    std::string line_;
};

// A numeric field: the longest decimal prefix by the "C" rules, 0.0 when there is none.
float ParseStageNumber(std::string_view field);

} // namespace sorine
