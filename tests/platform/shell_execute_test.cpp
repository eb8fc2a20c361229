/*
 * Starts real child processes through ShellExecuteA and checks what reached them. WriteRecorder
 * plants a script that saves its working folder and arguments, and WaitForFile polls for that
 * record, since the call returns before the child is done. The address tests also point PATH at
 * the temporary folder, which decides whether an xdg-open can be found.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/shellapi.h"
#include "platform/testing.h"
#include "tests/support/temp_folder.h"

namespace {

using sorine::test::TempFolder;
using sorine::testing::WindowsPath;

// The returned handle is really a number: above 32 means started, anything else is an error code.
std::intptr_t Code(HINSTANCE result) { return reinterpret_cast<std::intptr_t>(result); }

// A program that writes its working folder and each argument, one a line, next to itself.
void WriteRecorder(const TempFolder& dir, const std::string& name) {
    // The record is written under a .part name and then renamed, so once the .out file exists it
    // is complete. /bin/mv is given by full path because some tests replace PATH.
    dir.Write(name, "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" > \"$0.part\" && /bin/mv \"$0.part\" \"$0.out\"\n");
    ::chmod((dir / name).c_str(), 0755);
}

// Waits at most 500 times 10 ms, about five seconds. If the file never comes, the result is an
// empty string and the caller's comparison fails.
std::string WaitForFile(const std::string& path) {
    for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// PATH pointed at one folder for the length of a test.
class ScopedPath {
public:
    explicit ScopedPath(const std::string& folder) {
        // The old value is copied before setenv, which may invalidate the pointer getenv gave.
        const char* old = ::getenv("PATH");
        had_ = old != nullptr;
        old_ = had_ ? old : "";
        ::setenv("PATH", folder.c_str(), 1);
    }
    // Runs also when an ASSERT leaves the test early. A PATH that was unset before is unset again,
    // not left empty.
    ~ScopedPath() {
        if (had_) {
            ::setenv("PATH", old_.c_str(), 1);
        } else {
            ::unsetenv("PATH");
        }
    }

private:
    bool had_;
    std::string old_;
};

TEST(ShellExecute, StartsTheProgramWithAnArgumentVectorInTheGivenFolder) {
    TempFolder dir;
    WriteRecorder(dir, "child");
    // Writing a file inside it is what makes the "work" folder.
    dir.Write("work/keep", "");
    const std::string folder = WindowsPath(dir.path());
    // "child.exe" finds "child"; nothing in the parameters reaches a shell.
    HINSTANCE r = ShellExecuteA(nullptr, "open", (folder + "\\child.exe").c_str(),
                                "-S \"C:\\a b\\\"  $(touch\tpwned) ;x", (folder + "\\work").c_str(), SW_SHOW);
    EXPECT_GT(Code(r), 32);
    EXPECT_EQ(WaitForFile(dir / "child.out"),
              dir / "work" + "\n-S\nC:\\a b\\\n$(touch\npwned)\n;x\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "work/pwned"));
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

TEST(ShellExecute, ParametersArriveAsUtf8AndComeBackAsTheCommandLine) {
    TempFolder dir;
    WriteRecorder(dir, "child");
    const std::string folder = WindowsPath(dir.path());
    ASSERT_GT(Code(ShellExecuteA(nullptr, nullptr, (folder + "\\child").c_str(), "-S C:\\ゲーム\\", nullptr, SW_SHOW)), 32);
    const std::string out = WaitForFile(dir / "child.out");
    // Looks for the argument between line ends, because the first line holds a working folder this
    // test did not choose.
    EXPECT_NE(out.find("\nC:\\\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0\\\n"), std::string::npos) << out;
    const char* argv[] = {"setup", "-S", "C:\\\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0\\"};
    EXPECT_EQ(sorine::CommandLineFromArguments(3, argv), "-S C:\\ゲーム\\");
    // The first element is the program's own name and is left out, so a lone name gives an empty
    // line.
    EXPECT_EQ(sorine::CommandLineFromArguments(1, argv), "");
}

TEST(ShellExecute, FailuresReturn32OrLess) {
    TempFolder dir;
    WriteRecorder(dir, "child");
    dir.Write("plain.txt", "not a program");
    dir.Write("folder/x", "");
    const std::string folder = WindowsPath(dir.path());
    struct Case {
        const char* operation;
        std::string file;
        std::string directory;
        std::intptr_t expected;
    };
    // A missing program and a missing working folder give different codes. A file that cannot be
    // executed and a folder both count as access denied, and "print" has no association even for a
    // good program.
    const Case cases[] = {
        {"open", folder + "\\missing.exe", "", SE_ERR_FNF},
        {"open", folder + "\\nofolder\\child", "", SE_ERR_FNF},
        {"open", "", "", SE_ERR_FNF},
        {"open", folder + "\\child", folder + "\\nofolder", SE_ERR_PNF},
        {"open", folder + "\\plain.txt", "", SE_ERR_ACCESSDENIED},
        {"open", folder + "\\folder", "", SE_ERR_ACCESSDENIED},
        {"print", folder + "\\child", "", SE_ERR_NOASSOC},
    };
    for (const Case& c : cases) {
        HINSTANCE r = ShellExecuteA(nullptr, c.operation, c.file.c_str(), nullptr,
                                    c.directory.empty() ? nullptr : c.directory.c_str(), SW_SHOW);
        EXPECT_EQ(Code(r), c.expected) << c.file << " in " << c.directory;
    }
    // Two of the cases name the working recorder, and neither may have started it.
    EXPECT_FALSE(std::filesystem::exists(dir / "child.out"));
}

TEST(ShellExecute, AnAddressGoesWholeToXdgOpen) {
    TempFolder dir;
    WriteRecorder(dir, "xdg-open");
    ScopedPath path(dir.path());
    const char* addresses[] = {"https://www.example.com/?a=1&b=$(x) y", "HTTP://www.example.com/", "file:///tmp/a b"};
    for (const char* address : addresses) {
        // Without this the wait would accept the record of the previous address.
        std::filesystem::remove(dir / "xdg-open.out");
        ASSERT_GT(Code(ShellExecuteA(nullptr, "open", address, "ignored", nullptr, SW_SHOWNORMAL)), 32);
        const std::string out = WaitForFile(dir / "xdg-open.out");
        // Dropping the first line, the working folder, must leave exactly the address: one
        // argument despite its blank, and no trace of "ignored".
        EXPECT_EQ(out.substr(out.find('\n') + 1), std::string(address) + "\n");
    }
}

TEST(ShellExecute, AnAddressWithoutXdgOpenHasNoAssociation) {
    TempFolder dir;
    // The folder is empty, so an xdg-open installed on the machine is not found.
    ScopedPath path(dir.path());
    EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", "https://www.example.com/", nullptr, nullptr, SW_SHOWNORMAL)),
              SE_ERR_NOASSOC);
}

}  // namespace
