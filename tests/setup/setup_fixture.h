// What the installer's tests share: a temporary home folder (HOME and the XDG folders), a
// source folder with a setup.dat made from the test's entries, empty settings, and message
// boxes recorded instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/testing.h"
#include "platform/win32.h"
#include "setup/setup_config.h"
#include "tests/support/temp_home.h"
#include "tools/pack_writer.h"

namespace sorine::test {

class SetupTest : public ::testing::Test {
protected:
    SetupTest() {
        ResetSetupConfig();
        source_ = home_ / "cdrom";
        std::filesystem::create_directories(source_);
        SetSourceFolder(sorine::testing::WindowsPath(source_) + "\\");
        sorine::testing::ScriptMessageBoxes(IDOK);
    }
    ~SetupTest() override { ResetSetupConfig(); }

    void WriteArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
        sorine::tools::PackWriter pack;
        for (const auto& [name, data] : entries) {
            pack.Add(name, data);
        }
        ASSERT_TRUE(pack.WriteFile(source_ + "/setup.dat"));
    }
    // Texts of the boxes shown so far.
    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& box : sorine::testing::GetShownMessageBoxes()) {
            texts.push_back(box.text);
        }
        return texts;
    }
    static void ClearBoxes(int answer = IDOK) { sorine::testing::ScriptMessageBoxes(answer); }
    // The Windows form ("C:\...") of a folder below the temporary home, with its backslash.
    static std::string Win(const std::string& host) { return sorine::testing::WindowsPath(host); }

    TempHome home_;
    std::string source_;
};

}  // namespace sorine::test
