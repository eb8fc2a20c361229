/*
 * Interprets the install script in small steps, so that a caller on a timer stays responsive. Each
 * Step continues the open copy if there is one; otherwise it reads and runs the next line.
 * Finished files, folders made and failures collect in lists that later feed the manifest and the
 * completion message. The file also holds the arithmetic that turns copied bytes into a bar width
 * and a percentage.
 */
#include "setup/install_script.h"

#include <algorithm>
#include <utility>

#include "platform/win32.h"
#include "setup/folder_tree.h"
#include "setup/setup_config.h"

CInstallScript::CInstallScript(std::string text) : text_(std::move(text)) {
    // The text is read up to its first NUL, as a C string would be.
    text_ = text_.substr(0, text_.find('\0'));
}

// Returns false only when a copy under way breaks off. Later calls still go on with the script, so
// one bad file does not end the install.
bool CInstallScript::Step() {
    if (done_) {
        return true;
    }
    // -1 is a failed copy and 1 a chunk that went through; any other result means nothing is being
    // copied, and the next line is read. A copier no longer open after a chunk has finished its
    // file, which is recorded only then.
    switch (copier_.CopyChunk()) {
    case -1:
        failures_.push_back(copying_);
        return false;
    case 1:
        if (!copier_.IsOpen()) {
            files_.push_back(copying_);
        }
        return true;
    default: break;
    }
    while (position_ < text_.size() && (text_[position_] == '\r' || text_[position_] == '\n')) {
        ++position_;
    }
    if (position_ >= text_.size()) {
        // A script without "end" ends with its text.
        done_ = true;
        return true;
    }
    std::string line;
    // The return value is how far the line reached in the text, so position_ moves on to the next
    // one. A comment line uses up a whole step.
    position_ += ReadTextLine(line, text_.c_str() + position_);
    if (!line.empty() && line[0] != ';') {
        RunLine(line);
    }
    return true;
}

void CInstallScript::RunLine(const std::string& line) {
    const std::size_t blank = line.find_first_of(" \t");
    const std::string command = line.substr(0, blank);
    std::vector<std::string> tokens;
    // A command without a blank, such as "end", has no arguments and yields an empty name. Unknown
    // commands are ignored.
    SplitValueTokens(blank == std::string::npos ? "" : line.c_str() + blank, tokens);
    const std::string name = tokens.empty() ? std::string() : tokens[0];
    if (command == "copy") {
        Copy(name);
    } else if (command == "mkdir") {
        MakeFolder(name);
    } else if (command == "end") {
        done_ = true;
    }
}

void CInstallScript::Copy(const std::string& name) {
    const std::string target = InstallPath(name);
    const std::string source = SourcePath(name);
    // The same relative name is used on both sides, so both full paths must stay inside their
    // folders. A refused name is recorded before anything is opened.
    if (!IsSafeRelativeName(name) || !PathIsInside(InstallerConfig().install_folder, target) ||
        !PathIsInside(InstallerConfig().source_folder, source)) {
        failures_.push_back(name);
        return;
    }
    // Step takes the name from here when the copy finishes or fails in a later call.
    copying_ = name;
    if (!copier_.Open(target, source)) {
        failures_.push_back(name);
    } else if (!copier_.IsOpen()) {
        files_.push_back(name);  // an empty file, complete at once
    }
}

void CInstallScript::MakeFolder(const std::string& name) {
    const std::string folder = InstallPath(name);
    if (!IsSafeRelativeName(name) || !PathIsInside(InstallerConfig().install_folder, folder)) {
        failures_.push_back(name);
        return;
    }
    // Receives only the folders that were really created; one that existed before is not recorded,
    // and uninstall leaves it.
    std::vector<std::string> made;
    CreateFolderTree(folder, &made);
    // Recorded relative to the install folder, shallowest first.
    const std::string& base = InstallerConfig().install_folder;
    for (const std::string& full : made) {
        // Keeps folders below the install folder: with the base "C:\App\", "C:\App\data\img" is
        // recorded as "data\img". The install folder and anything above it are left out.
        if (full.size() > base.size() && full.compare(0, base.size(), base) == 0) {
            std::string relative = full.substr(base.size());
            // Uninstall adds its own backslash to these names, so they are stored without one.
            while (!relative.empty() && relative.back() == '\\') {
                relative.pop_back();
            }
            folders_.push_back(relative);
        }
    }
}

std::uint64_t BytesShown(std::uint64_t copied, std::uint64_t install_size) { return std::min(copied, install_size); }

int ProgressBarWidth(std::uint64_t shown, std::uint64_t install_size, int width) {
    if (width <= 0) {
        return 0;
    }
    // An install of size zero counts as complete, which also avoids dividing by zero.
    if (install_size == 0) {
        return width;
    }
    // Multiplying first keeps the fraction: 1 of 4 bytes at width 200 gives 200 / 4 = 50, while 1
    // / 4 would already be 0. The min keeps the result within width.
    const std::uint64_t part = std::min(shown, install_size) * static_cast<std::uint64_t>(width) / install_size;
    return static_cast<int>(part);
}

int ProgressPercent(std::uint64_t shown, std::uint64_t install_size) {
    if (install_size == 0) {
        return 100;
    }
    return static_cast<int>(std::min(shown, install_size) * 100 / install_size);
}
