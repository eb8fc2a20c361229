/*
 * Reads paged text into entries and encodes them as length-prefixed token streams. ParseTextPack
 * gathers lines in one open page, which moves into the newest entry at a blank line, at the next
 * '@' line or at the end of the input. EncodeTextPack then walks entries, pages and lines in
 * order.
 */
#include "tools/text_pack.h"

#include <cstdlib>
#include <sstream>

namespace sorine::tools {

namespace {
constexpr std::uint32_t kLine = 0x80000002u;
constexpr std::uint32_t kPage = 0x80000001u;
constexpr std::uint32_t kEnd = 0x80000003u;
constexpr std::size_t kMaxLineBytes = 255;  // 256 with the zero
}  // namespace

bool ParseTextPack(const std::string& text, std::size_t max_lines, std::vector<TextPackEntry>& entries,
                   std::string& error) {
    std::istringstream in(text);
    std::string line;
    int line_no = 0;
    std::vector<std::string> page;
    // Does nothing when no line is pending, so a run of blank lines never makes an empty page.
    auto end_page = [&]() {
        if (!page.empty()) {
            entries.back().pages.push_back(page);
            page.clear();
        }
    };
    while (std::getline(in, line)) {
        ++line_no;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Skipped before the blank-line test, so a comment between two lines does not split their
        // page.
        if (!line.empty() && line[0] == '#') {
            continue;
        }
        if (line.size() >= 1 && line[0] == '@') {
            if (!entries.empty()) {
                end_page();
            }
            TextPackEntry e;
            // strtoul skips the space after '@' and gives 0 when no digits follow.
            e.id = static_cast<std::uint32_t>(std::strtoul(line.c_str() + 1, nullptr, 10));
            entries.push_back(e);
            continue;
        }
        if (line.empty()) {
            if (!entries.empty()) {
                end_page();
            }
            continue;
        }
        if (entries.empty()) {
            error = "line " + std::to_string(line_no) + ": text before the first entry";
            return false;
        }
        // Must come after the blank-line test, or the cleared line would end the page instead of
        // joining it.
        if (line == "\\") {
            line.clear();
        }
        if (line.size() > kMaxLineBytes) {
            error = "line " + std::to_string(line_no) + " is longer than 255 bytes";
            return false;
        }
        page.push_back(line);
        if (page.size() > max_lines) {
            error = "line " + std::to_string(line_no) + ": a page holds at most " + std::to_string(max_lines) +
                    " lines";
            return false;
        }
    }
    if (!entries.empty()) {
        end_page();
    }
    return true;
}

Bytes EncodeTextPack(const std::vector<TextPackEntry>& entries) {
    Bytes out;
    PutU32(out, static_cast<std::uint32_t>(entries.size()));
    for (const TextPackEntry& e : entries) {
        Bytes tokens;
        for (const auto& page : e.pages) {
            for (const std::string& line : page) {
                PutU32(tokens, kLine);
                // The length counts the closing zero: "abc" is written as 4, then its three bytes
                // and the zero.
                PutU32(tokens, static_cast<std::uint32_t>(line.size() + 1));
                PutBytes(tokens, line.data(), line.size());
                tokens.push_back(0);
            }
            PutU32(tokens, kPage);
        }
        PutU32(tokens, kEnd);
        // The 4 covers the id but not this length field. One page holding "abc" makes 12 + 4 + 4 =
        // 20 token bytes, so 24 is written.
        PutU32(out, static_cast<std::uint32_t>(4 + tokens.size()));
        PutU32(out, e.id);
        PutBytes(out, tokens.data(), tokens.size());
    }
    return out;
}

}  // namespace sorine::tools
