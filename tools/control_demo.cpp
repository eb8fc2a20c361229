/*
 * Turns a text script of button holds into a stream of input bytes. Each line is split into words,
 * ButtonBit maps its letters to bits that are OR-ed together, and the result is repeated once per
 * frame; a caption line appends a 0 byte instead. The caption total can only be checked after the
 * last line.
 */
#include "tools/control_demo.h"

#include <cstdlib>
#include <sstream>

namespace sorine::tools {

namespace {

int ButtonBit(char c) {
    switch (c) {
        case 'R': return 1;
        case 'D': return 2;
        case 'L': return 4;
        case 'U': return 8;
        case 'S': return 16;
        case 'B': return 32;
        case 'X': return 64;
        case '-': return 0;
        default: return -1;
    }
}

}  // namespace

bool CompileControlDemo(const std::string& text, int captions, Bytes& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int line_no = 0;
    int marks = 0;
    out.clear();
    while (std::getline(in, line)) {
        ++line_no;
        std::istringstream words(line);
        std::string buttons, frames;
        words >> buttons >> frames;
        if (buttons.empty() || buttons[0] == '#') {
            continue;
        }
        if (buttons == "caption") {
            out.push_back(0);
            ++marks;
            continue;
        }
        int bits = 0;
        for (char c : buttons) {
            int b = ButtonBit(c);
            if (b < 0) {
                error = "line " + std::to_string(line_no) + ": unknown button " + std::string(1, c);
                return false;
            }
            bits |= b;
        }
        const long n = std::strtol(frames.c_str(), nullptr, 10);
        if (n <= 0 || n > 100000) {
            error = "line " + std::to_string(line_no) + ": expected a frame count";
            return false;
        }
        // An idle mask of 0 would read as a caption mark, so it is swapped here: "- 3" appends
        // three 0x80 bytes, "UR 2" two bytes of 9 (8 | 1).
        out.insert(out.end(), static_cast<std::size_t>(n), static_cast<std::uint8_t>(bits == 0 ? kDemoIdle : bits));
    }
    // The empty test must come before back(), which needs at least one byte.
    if (marks != captions || out.empty() || out.back() != 0) {
        error = "the stream must hold exactly " + std::to_string(captions) + " captions, the last at its end";
        return false;
    }
    return true;
}

}  // namespace sorine::tools
