/*
 * Turns config.txt into the process-wide g_config and checks names and paths taken from outside.
 * ReadSetupConfig fetches the text, ParseSetupConfigText cuts it into lines and keys, and
 * ParseConfigLine stores the tokens of each known key. The source folder has to be set before
 * reading, because setup.dat is looked up there, and the vendor and product lines have to stand
 * above a const_path line that uses them. Byte loops step over Shift-JIS pairs whole, since a
 * trail byte can have the value of a backslash.
 */
#include "setup/setup_config.h"

#include <cstring>
#include <new>

#include "game/engine/text_utils.h"
#include "platform/win32.h"
#include "setup/setup_archive.h"
#include "setup/dialog_kit/setup_error.h"

namespace {

SetupConfig g_config;

// Bytes of `text` up to `limit`, never splitting a Shift-JIS pair.
std::string CutAtCharacter(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    std::size_t i = 0;
    // With a limit of 64, a pair that starts at byte 63 is left out and 63 bytes remain.
    while (i < limit) {
        const std::size_t step = setup::IsSjisLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        if (i + step > limit) {
            break;
        }
        i += step;
    }
    return text.substr(0, i);
}

// A placeholder whose value is not known yet stays.
void ReplacePlaceholder(std::string& text, const std::string& placeholder, const std::string& value) {
    if (!value.empty()) {
        ReplaceEvery(text, placeholder, value);
    }
}

// A missing token and one that does not start with a number both give 0; negative numbers are
// kept.
int AsInt(const std::vector<std::string>& tokens, std::size_t index) {
    return index < tokens.size() ? std::atoi(tokens[index].c_str()) : 0;
}

// Decimal digits into 64 bits; anything negative, malformed or above 1 PiB counts 0.
std::uint64_t AsSize(const std::string& token) {
    constexpr std::uint64_t kLimit = 1ull << 50;
    std::size_t i = 0;
    while (i < token.size() && (token[i] == ' ' || token[i] == '\t')) {
        ++i;
    }
    if (i < token.size() && token[i] == '+') {
        ++i;
    }
    std::uint64_t value = 0;
    bool digits = false;
    // Reading stops at the first other character, so "12MB" gives 12, while "-5" has no leading
    // digits and gives 0.
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        value = value * 10 + static_cast<std::uint64_t>(token[i] - '0');
        digits = true;
        // Checked after each digit: the value is at most 2^50 before the next multiplication by
        // 10, so 64 bits cannot overflow.
        if (value > kLimit) {
            return 0;
        }
    }
    return digits ? value : 0;
}

// Tokens are caption, x, y, width and height in that order. A shorter line resets the fields it
// leaves out to empty or 0.
void SetButton(SetupButtonIndex which, const std::vector<std::string>& tokens) {
    SetupButton& button = g_config.buttons[which];
    button.caption = tokens.empty() ? std::string() : tokens[0];
    button.x = AsInt(tokens, 1);
    button.y = AsInt(tokens, 2);
    button.width = AsInt(tokens, 3);
    button.height = AsInt(tokens, 4);
}

// The components of a Windows-form name, split at '\' and '/' outside Shift-JIS pairs.
std::vector<std::string> Components(const std::string& name) {
    // Starting with one empty part means that leading, trailing and doubled separators show up as
    // empty components: "\a" gives "" and "a". The name checks rely on this.
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (setup::IsSjisLeadByte(c) && i + 1 < name.size()) {
            parts.back() += name.substr(i, 2);
            ++i;
        } else if (c == '\\' || c == '/') {
            parts.emplace_back();
        } else {
            parts.back().push_back(static_cast<char>(c));
        }
    }
    return parts;
}

bool HasControlByte(const std::string& name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (setup::IsSjisLeadByte(c) && i + 1 < name.size()) {
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            return true;
        }
    }
    return false;
}

std::string FullPath(const std::string& path) {
    char buffer[4096];
    // The result is 0 on failure and the needed size when the buffer is too small; both become an
    // empty path, which PathIsInside refuses.
    const DWORD n = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
    return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

}  // namespace

void ReplaceEvery(std::string& text, const std::string& search, const std::string& value) {
    // An empty search text is found at every position, so the loop below would not end.
    if (search.empty()) {
        return;
    }
    for (std::size_t at = text.find(search); at != std::string::npos; at = text.find(search, at + value.size())) {
        text.replace(at, search.size(), value);
    }
}

SetupConfig& InstallerConfig() { return g_config; }

// This clears the source folder and read_ok too, so SetSourceFolder has to run again before the
// next ReadSetupConfig.
void ResetSetupConfig() { g_config = SetupConfig(); }

void SetSourceFolder(const std::string& text) { g_config.source_folder = text; }

namespace {

// No separator is added, so the folder has to end with a backslash already: "C:\App\" with
// "\a.txt" gives "C:\App\a.txt".
std::string FolderPath(const std::string& folder, const std::string& name) {
    return folder + (!name.empty() && name[0] == '\\' ? name.substr(1) : name);
}

}  // namespace

std::string SourcePath(const std::string& name) { return FolderPath(g_config.source_folder, name); }

std::string InstallPath(const std::string& name) { return FolderPath(g_config.install_folder, name); }

std::string PathJoin(const std::string& folder, const std::string& name) {
    return folder + (!name.empty() && name[0] == '\\' ? "" : "\\") + name;
}

std::size_t ReadTextLine(std::string& destination, const char* source) {
    destination.clear();
    std::size_t i = 0;
    while (source[i] != '\0' && source[i] != '\r' && source[i] != '\n') {
        const auto c = static_cast<unsigned char>(source[i]);
        // A lead byte takes its trail byte along, unless the line or the text ends there.
        const bool pair = setup::IsSjisLeadByte(c) && source[i + 1] != '\0' && source[i + 1] != '\r' &&
                          source[i + 1] != '\n';
        const std::size_t step = pair ? 2 : 1;
        // Bytes that no longer fit are still scanned and counted, so the caller moves past the
        // whole line and does not take its tail for a new one.
        if (destination.size() + step <= setup::kMaxLine) {
            destination.append(source + i, step);
        }
        i += step;
    }
    return i;
}

// Runs of separators count as one, so a,,b gives two tokens, while "" in quotes gives an empty
// one. The text "Play, now" 10,20 gives Play, now and 10 and 20. A semicolon ends the line even
// inside quotes.
std::size_t SplitValueTokens(const char* text, std::vector<std::string>& tokens) {
    tokens.clear();
    const auto at = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t i = 0;
    if (setup::IsLineEnd(at(0))) {
        return 0;
    }
    for (;;) {
        // Line ends count as separators too, so without the first test this loop would run past
        // the terminating zero.
        while (!setup::IsLineEnd(at(i)) && setup::IsTokenSeparator(at(i))) {
            ++i;
        }
        if (setup::IsLineEnd(at(i))) {
            break;
        }
        std::string token;
        const bool quoted = at(i) == '"';
        if (quoted) {
            ++i;
        }
        while (!setup::IsLineEnd(at(i)) && (quoted ? at(i) != '"' : !setup::IsTokenSeparator(at(i)))) {
            // A lead byte just before the terminating zero is taken alone; as a pair it would
            // carry the scan beyond the text.
            const bool pair = setup::IsSjisLeadByte(at(i)) && at(i + 1) != '\0';
            const std::size_t step = pair ? 2 : 1;
            if (token.size() + step <= setup::kMaxToken) {
                token.append(text + i, step);
            }
            i += step;
        }
        // The closing quote has to be consumed, or the next round would take it for the opening of
        // another token.
        if (quoted && at(i) == '"') {
            ++i;
        }
        // Tokens beyond the twelfth are scanned but dropped.
        if (tokens.size() < setup::kMaxTokens) {
            tokens.push_back(token);
        }
    }
    return tokens.size();
}

// Values beyond the 32nd are dropped silently; a repeated name is kept as a second pair.
void AddRegistryValue(const std::string& name, const std::string& value) {
    if (g_config.registry_values.size() < SetupConfig::kMaxRegistryValues) {
        g_config.registry_values.push_back({name, value});
    }
}

// Keys match exactly, letter case included, and unknown ones are ignored. A repeated key replaces
// the earlier setting, except registry_value, which adds a pair.
void ParseConfigLine(const std::string& key, const char* rest) {
    std::vector<std::string> tokens;
    SplitValueTokens(rest, tokens);
    const std::string first = tokens.empty() ? std::string() : tokens[0];
    if (key == "caption") {
        g_config.caption = first;
    } else if (key == "vendor") {
        g_config.vendor = first;
    } else if (key == "product") {
        g_config.product = first;
    } else if (key == "const_path") {
        std::string path = first;
        ReplacePlaceholder(path, "%vendor", g_config.vendor);
        ReplacePlaceholder(path, "%product", g_config.product);
        // For an empty path, size() - 1 wraps to the value of npos, which is also what a failed
        // search gives, so emptiness needs its own test. Such a path becomes a single backslash.
        if (sorine::FindLastBackslash(path) != path.size() - 1 || path.empty()) {
            path += '\\';
        }
        g_config.const_path = path;
    } else if (key == "registry_value") {
        // Any other token count drops the line, so a value with blanks or commas has to be quoted.
        if (tokens.size() == 2) {
            AddRegistryValue(tokens[0], tokens[1]);
        }
    } else if (key == "install_size") {
        if (!first.empty()) {
            g_config.install_size = AsSize(first);
        }
    } else if (key == "call_exe") {
        g_config.call_exe = first;
    } else if (key == "window") {
        if (tokens.size() == 2) {
            g_config.window_width = AsInt(tokens, 0);
            g_config.window_height = AsInt(tokens, 1);
        }
    } else if (key == "background") {
        g_config.background = first;
    } else if (key == "pathslctdlg_image") {
        g_config.pathslctdlg_image = first;
    } else if (key == "inst_bg") {
        g_config.inst_bg = first;
    } else if (key == "play_btn") {
        SetButton(BUTTON_PLAY, tokens);
    } else if (key == "setup_btn") {
        SetButton(BUTTON_SETUP, tokens);
    } else if (key == "uninstall_btn") {
        SetButton(BUTTON_UNINSTALL, tokens);
    } else if (key == "exit_btn") {
        SetButton(BUTTON_EXIT, tokens);
    }
}

void ParseSetupConfigText(const char* text) {
    std::size_t pos = 0;
    std::string line;
    for (;;) {
        // Skipping the whole run covers CR LF pairs and blank lines, and leaves ReadTextLine at
        // least one byte to consume, so the loop always advances.
        while (text[pos] == '\r' || text[pos] == '\n') {
            ++pos;
        }
        if (text[pos] == '\0') {
            return;
        }
        pos += ReadTextLine(line, text + pos);
        if (line.empty() || line[0] == ';') {
            continue;
        }
        const std::size_t blank = line.find_first_of(" \t");
        const std::string key = CutAtCharacter(line.substr(0, blank), 64);
        // The rest points into line, so it is valid only until the next ReadTextLine.
        ParseConfigLine(key, blank == std::string::npos ? "" : line.c_str() + blank);
    }
}

bool ReadSetupConfig() {
    CSetupArchive archive(SourcePath("setup.dat"));
    std::vector<BYTE> data;
    if (!archive.ReadEntry("config.txt", data)) {
        return false;
    }
    std::vector<char> text;
    try {
        text.assign(data.begin(), data.end());
        // The parser stops only at a zero byte, which the entry's data need not contain.
        text.push_back('\0');
    } catch (const std::bad_alloc&) {
        ShowSetupError(kSetupReadFailedText, SETUP_ERR_CONFIG_MEMORY);
        return false;
    }
    ParseSetupConfigText(text.data());
    // Set only after parsing, since SetupUsable takes it as proof that the settings were read.
    g_config.read_ok = true;
    return true;
}

bool IsSafeFolderName(const std::string& name) {
    if (name.empty() || HasControlByte(name)) {
        return false;
    }
    const std::vector<std::string> parts = Components(name);
    // More than one component means that the name holds a separator.
    if (parts.size() != 1 || parts[0] == "." || parts[0] == "..") {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (setup::IsSjisLeadByte(static_cast<unsigned char>(name[i])) && i + 1 < name.size()) {
            ++i;
        } else if (name[i] == ':') {
            return false;
        }
    }
    return true;
}

bool SetupUsable() {
    return g_config.read_ok && IsSafeFolderName(g_config.vendor) && IsSafeFolderName(g_config.product);
}

bool IsSafeRelativeName(const std::string& name) {
    if (name.empty() || HasControlByte(name)) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (setup::IsSjisLeadByte(static_cast<unsigned char>(name[i])) && i + 1 < name.size()) {
            ++i;
        } else if (name[i] == ':') {
            return false;  // a drive letter, or a stream name
        }
    }
    // "a\..\b" is refused for its middle part, and "a\" for the empty part after the separator.
    for (const std::string& part : Components(name)) {
        if (part.empty() || part == "." || part == "..") {
            return false;  // also a leading separator: an absolute name
        }
    }
    return true;
}

bool PathIsInside(const std::string& folder, const std::string& path) {
    std::string base = FullPath(folder);
    const std::string full = FullPath(path);
    if (base.empty() || full.empty()) {
        return false;
    }
    // The closing backslash keeps "C:\App" from matching "C:\Apps\a.txt". The size test below
    // makes the folder itself count as outside.
    if (sorine::FindLastBackslash(base) != base.size() - 1) {
        base += '\\';
    }
    // Both are canonical (links resolved, letter case as on disk), so bytes compare exactly.
    return full.size() > base.size() && full.compare(0, base.size(), base) == 0;
}
