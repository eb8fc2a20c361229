// The install script install.txt run one action per step: "copy name" (the same relative name
// in the source and the install folder), "mkdir name", "end". Names that would leave their
// folders are refused; every file that could not be installed is remembered by name, and
// every file and folder made is recorded for the uninstaller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "setup/file_copier.h"

class CInstallScript {
public:
    explicit CInstallScript(std::string text);

    // One action: a chunk of the open copy, else the next line. False when a copy just failed.
    bool Step();
    bool Done() const { return done_; }
    std::uint64_t BytesCopied() const { return copier_.Total(); }

    // Names (as the script gives them) of the files not installed and the lines refused.
    const std::vector<std::string>& Failures() const { return failures_; }
    // Relative names of the files written and the folders made, in order.
    const std::vector<std::string>& Files() const { return files_; }
    const std::vector<std::string>& Folders() const { return folders_; }

private:
    void RunLine(const std::string& line);
    void Copy(const std::string& name);
    void MakeFolder(const std::string& name);

    std::string text_;
    std::size_t position_ = 0;
    bool done_ = false;
    CFileCopier copier_;
    std::string copying_;  // the name being copied
    std::vector<std::string> failures_;
    std::vector<std::string> files_;
    std::vector<std::string> folders_;
};

// The progress bar: bytes shown are the bytes copied, at most install_size; with an
// install_size of 0 there is nothing to wait for and the bar is full.
std::uint64_t BytesShown(std::uint64_t copied, std::uint64_t install_size);
int ProgressBarWidth(std::uint64_t shown, std::uint64_t install_size, int width);
int ProgressPercent(std::uint64_t shown, std::uint64_t install_size);
