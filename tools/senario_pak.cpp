/*
 * Assembles the text form of scenario scripts into command bytes and packs the finished scripts
 * into one archive. AssembleScenarios reads line by line: an @ line closes the script before it
 * and opens a new one, and every other command checks its operands before appending a letter and
 * fixed-layout fields to the current script. The first error stops the work, with scripts gathered
 * so far left in the output. EncodeSenarioPak then writes the scripts in order without checking
 * them again.
 */
#include "tools/senario_pak.h"

#include <cstdlib>
#include <sstream>

namespace sorine::tools {

namespace {

constexpr int kSlots = 32;
constexpr int kModes = 7;
constexpr std::size_t kPictureField = 128;
constexpr std::size_t kMaxText = 2046;

std::string Trim(const std::string& s) {
    // Stripping \r here lets files with CRLF line ends parse like those with LF alone.
    std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) {
        return "";
    }
    std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Accepts a decimal number only if it fills the whole string and lies in lo..hi; `v` is untouched
// otherwise.
bool ParseInt(const std::string& s, int lo, int hi, int& v) {
    if (s.empty()) {
        return false;
    }
    char* end = nullptr;
    long n = std::strtol(s.c_str(), &end, 10);
    // A text like "12x" stops strtol at the x and is refused. A number too large for long comes
    // back as the limit of long and fails the range test.
    if (*end != '\0' || n < lo || n > hi) {
        return false;
    }
    v = static_cast<int>(n);
    return true;
}

}  // namespace

bool AssembleScenarios(const std::string& text, std::vector<ScenarioScript>& scripts, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int line_no = 0;
    ScenarioScript* current = nullptr;
    // The last byte of a T command is its terminating zero, so "ends with C or Q" is judged
    // on the last command letter, remembered here.
    char last_command = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(line_no) + ": " + why;
        return false;
    };
    // Runs at each new @ line and once at the end of the text. With no script open it passes, so a
    // text of only comments is valid and yields no scripts.
    auto close_script = [&]() {
        if (current != nullptr && last_command != 'C' && last_command != 'Q') {
            error = "script " + current->name + " does not end with C or Q";
            return false;
        }
        return true;
    };
    while (std::getline(in, raw)) {
        ++line_no;
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const char cmd = line[0];
        std::string args = Trim(line.substr(1));
        if (cmd == '@') {
            if (!close_script()) {
                return false;
            }
            // 259 bytes is the longest name that fits the archive's 260-byte field with its NUL,
            // so names are refused here rather than cut later.
            if (args.empty() || args.size() > 259) {
                return fail("bad script name");
            }
            scripts.push_back({args, {}});
            // Growing the vector can move its elements, so the pointer is taken afresh after each
            // push_back and not used across one.
            current = &scripts.back();
            // Without this reset, an empty script would pass the ending check on its predecessor's
            // last letter.
            last_command = 0;
            continue;
        }
        if (current == nullptr) {
            return fail("command before the first script");
        }
        Bytes& b = current->bytes;
        // Operands split at white space, so a picture name cannot contain a space. The T command
        // uses `args` directly and keeps its inner spaces.
        std::istringstream words(args);
        std::string a1, a2;
        words >> a1 >> a2;
        int slot = 0;
        int mode = 0;
        switch (cmd) {
            case 'G':
            case 'F':
                // A name below 128 bytes leaves room for the NUL, so PutFixedString never cuts it.
                // The whole command takes 1 + 4 + 128 = 133 bytes.
                if (!ParseInt(a1, 0, kSlots - 1, slot) || a2.empty() || a2.size() >= kPictureField) {
                    return fail("expected a slot and a picture name");
                }
                b.push_back(static_cast<std::uint8_t>(cmd));
                PutU32(b, static_cast<std::uint32_t>(slot));
                PutFixedString(b, a2, kPictureField);
                break;
            case 'M':
                if (!ParseInt(a1, 0, kSlots - 1, slot)) {
                    return fail("expected a slot");
                }
                b.push_back('M');
                PutU32(b, static_cast<std::uint32_t>(slot));
                // Twelve zero bytes follow the slot, making the command 17 bytes long.
                b.insert(b.end(), 12, 0);
                break;
            case 'D':
            case 'E':
                if (!ParseInt(a1, 0, kSlots - 1, slot) || !ParseInt(a2, 0, kModes - 1, mode)) {
                    return fail("expected a slot and a mode");
                }
                b.push_back(static_cast<std::uint8_t>(cmd));
                PutU32(b, static_cast<std::uint32_t>(slot));
                PutU32(b, static_cast<std::uint32_t>(mode));
                break;
            case 'T':
                if (args.empty() || args.size() > kMaxText) {
                    return fail("a text must hold 1 to 2046 bytes");
                }
                b.push_back('T');
                // The stored length leaves out the terminating zero: "Hello" gives T, the length
                // 5, five bytes and a zero, 10 bytes in all.
                PutU32(b, static_cast<std::uint32_t>(args.size()));
                PutBytes(b, args.data(), args.size());
                b.push_back(0);
                break;
            case 'W':
            case 'C':
            case 'Q':
                if (!args.empty()) {
                    return fail("this command takes no operands");
                }
                b.push_back(static_cast<std::uint8_t>(cmd));
                break;
            default:
                return fail(std::string("unknown command ") + cmd);
        }
        last_command = cmd;
    }
    // The last script has no @ line after it, so its ending is checked here.
    return close_script();
}

Bytes EncodeSenarioPak(const std::vector<ScenarioScript>& scripts) {
    Bytes out;
    PutU32(out, static_cast<std::uint32_t>(scripts.size()));
    PutU32(out, 0);
    for (const ScenarioScript& s : scripts) {
        // The size comes before the name here, the reverse of the order PackWriter uses.
        PutU32(out, static_cast<std::uint32_t>(s.bytes.size()));
        PutFixedString(out, s.name, 260);
        PutBytes(out, s.bytes.data(), s.bytes.size());
    }
    return out;
}

}  // namespace sorine::tools
