/*
 * Runs the Win32 file, path, search and folder calls against real files in temporary folders. Each
 * test makes its files through the folder helper or through WriteAll, turns the host path into its
 * Windows form with WindowsPath, and then checks results both through the API and on disk. The
 * tests for the home folder and the program folder change process-wide settings and put them back
 * at the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/testing.h"
#include "platform/win32.h"
#include "tests/support/temp_folder.h"

namespace {

using sorine::test::TempFolder;
using sorine::testing::WindowsPath;

// Makes one read of at most 256 bytes, so longer files come back cut. A file that cannot be opened
// gives the marker text, which keeps it apart from an empty file, read as an empty string.
std::string ReadAll(const std::string& windows_path) {
    HANDLE h = CreateFileA(windows_path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return "<no file>";
    }
    char buf[256];
    DWORD got = 0;
    ReadFile(h, buf, sizeof buf, &got, nullptr);
    CloseHandle(h);
    return std::string(buf, got);
}

// Creates the file or empties an existing one, then writes everything in one call. The result is
// true only when every byte was written.
bool WriteAll(const std::string& windows_path, const std::string& bytes) {
    HANDLE h = CreateFileA(windows_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD put = 0;
    BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
    CloseHandle(h);
    return ok && put == bytes.size();
}

TEST(KernelPaths, WindowsFormFindsFilesWithoutRegardToCase) {
    TempFolder dir;
    dir.Write("Data/Sub/Bullet.bmp", "bmp");
    std::string root = WindowsPath(dir.path());
    // The Windows form must be free of forward slashes, since the tests append further names with
    // backslashes.
    EXPECT_EQ(root.find('/'), std::string::npos);
    // Folder names and file name all differ in case from those on disk, so each part of the path
    // has to be matched without case.
    EXPECT_EQ(ReadAll(root + "\\data\\SUB\\bullet.BMP"), "bmp");
    EXPECT_EQ(ReadAll(root + "\\Data\\Sub\\Bullet.bmp"), "bmp");
    // A new file goes into the existing folder found without case, under the name given.
    ASSERT_TRUE(WriteAll(root + "\\DATA\\sub\\New.txt", "n"));
    EXPECT_EQ(dir.Read("Data/Sub/New.txt"), "n");
}

TEST(KernelPaths, ShiftJisNameWithBackslashTrailByte) {
    // In CP932 "表" is 0x95 0x5C: its trail byte is a backslash and must not split the name.
    TempFolder dir;
    dir.Write(u8"表/ソ.txt", "sjis");
    std::string name = "\\表\\ソ.txt";
    // Byte 0 is the separator and bytes 1 and 2 are the first character. The check stops the test
    // if narrow strings were not compiled as CP932, as the path would then hold no backslash trail
    // byte and prove nothing.
    ASSERT_EQ(static_cast<unsigned char>(name[2]), 0x5C);
    EXPECT_EQ(ReadAll(WindowsPath(dir.path()) + name), "sjis");
}

TEST(KernelPaths, HomeFolderIsDriveC) {
    TempFolder dir;
    const char* old_home = std::getenv("HOME");
    std::string saved = old_home ? old_home : "";
    // The new value has to count from the next call on, so the home folder cannot be one
    // remembered from earlier.
    setenv("HOME", dir.path().c_str(), 1);
    dir.Write("games/a.dat", "home");
    EXPECT_EQ(WindowsPath(dir.path() + "/games"), "C:\\games");
    EXPECT_EQ(ReadAll("C:\\Games\\A.DAT"), "home");
    EXPECT_EQ(ReadAll("c:\\games\\a.dat"), "home");
    EXPECT_EQ(GetDriveTypeA("C:\\"), DRIVE_FIXED);
    EXPECT_NE(GetLogicalDrives() & (1u << 2), 0u);
    setenv("HOME", saved.c_str(), 1);
}

TEST(KernelPaths, ProgramSuffixExeFallsBackToTheBareName) {
    TempFolder dir;
    dir.Write("setup", "elf");
    // Only "setup" exists, and opening "setup.exe" reaches it.
    EXPECT_EQ(ReadAll(WindowsPath(dir.path()) + "\\setup.exe"), "elf");
}

TEST(KernelPaths, ModuleFileNameUsesTheProgramFolderOverride) {
    TempFolder dir;
    sorine::testing::SetProgramFolder(dir.path());
    char buf[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
    std::string path(buf, n);
    // The returned length leaves out the terminator.
    ASSERT_EQ(n, std::strlen(buf));
    std::string folder = WindowsPath(dir.path());
    EXPECT_EQ(path.substr(0, folder.size() + 1), folder + "\\");
    // Exactly one name follows the folder: no backslash comes after the one that joins them.
    EXPECT_EQ(path.find('\\', folder.size() + 1), std::string::npos);
    // A buffer too small gets a cut, terminated copy and the buffer size back.
    char small[4];
    // Four bytes hold three characters and the terminator. The full buffer size as the result is
    // how a caller learns that the path was cut.
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 4u);
    EXPECT_EQ(small[3], '\0');
    sorine::testing::SetProgramFolder("");
}

TEST(KernelFiles, DispositionsAndErrors) {
    TempFolder dir;
    std::string root = WindowsPath(dir.path());
    HANDLE h = CreateFileA((root + "\\missing").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           0, nullptr);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    ASSERT_TRUE(WriteAll(root + "\\f", "0123456789"));
    ASSERT_TRUE(WriteAll(root + "\\f", "abc"));  // CREATE_ALWAYS truncates
    EXPECT_EQ(ReadAll(root + "\\f"), "abc");

    // CREATE_NEW must refuse an existing file, whereas the CREATE_ALWAYS in WriteAll replaces it.
    h = CreateFileA((root + "\\f").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);

    // A folder never opens as a file.
    h = CreateFileA(root.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
}

TEST(KernelFiles, ShortReadAtEndSucceedsAndSeeksMove) {
    TempFolder dir;
    dir.Write("f", "0123456789");
    HANDLE h = CreateFileA((WindowsPath(dir.path()) + "\\f").c_str(), GENERIC_READ, 0, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(h, nullptr), 10u);
    EXPECT_EQ(SetFilePointer(h, 4, nullptr, FILE_BEGIN), 4u);
    // Relative to the current position: 4 + 2 = 6.
    EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_CURRENT), 6u);
    char buf[8] = {};
    // A value no read here could return, so the check shows that the count was written.
    DWORD got = 99;
    EXPECT_TRUE(ReadFile(h, buf, 8, &got, nullptr));
    // From offset 6 of 10 only four bytes are left. The read still succeeds and reports the
    // shorter count.
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(std::string(buf, got), "6789");
    EXPECT_TRUE(ReadFile(h, buf, 8, &got, nullptr));
    // At the end of the file a read succeeds with zero bytes; that, and not an error, is how Win32
    // signals the end.
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(SetFilePointer(h, -3, nullptr, FILE_END), 7u);
    // 7 - 20 would land before the start of the file, so the move is refused.
    EXPECT_EQ(SetFilePointer(h, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(h));  // a closed handle is refused, not followed
    EXPECT_FALSE(ReadFile(h, buf, 1, &got, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(KernelFiles, MoveDeleteCopyAndFolders) {
    TempFolder dir;
    std::string root = WindowsPath(dir.path());
    ASSERT_TRUE(WriteAll(root + "\\a", "new"));
    ASSERT_TRUE(WriteAll(root + "\\b", "old"));
    // Without the replace flag an existing target blocks the move and the source stays, which the
    // next move relies on.
    EXPECT_FALSE(MoveFileExA((root + "\\a").c_str(), (root + "\\b").c_str(), 0));
    // The target is given as "B" but must find and replace the existing "b"; otherwise two files
    // differing only in case would be left.
    EXPECT_TRUE(MoveFileExA((root + "\\a").c_str(), (root + "\\B").c_str(),
                            MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(dir.Read("b"), "new");
    EXPECT_EQ(GetFileAttributesA((root + "\\a").c_str()), INVALID_FILE_ATTRIBUTES);

    EXPECT_TRUE(CreateDirectoryA((root + "\\Sub").c_str(), nullptr));
    // "sub" counts as the existing "Sub", though the host file system may tell them apart.
    EXPECT_FALSE(CreateDirectoryA((root + "\\sub").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(GetFileAttributesA((root + "\\SUB").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(CopyFileA((root + "\\b").c_str(), (root + "\\sub\\c").c_str(), TRUE));
    // The last argument, TRUE, means fail if the target exists, so the same copy works once and is
    // then refused.
    EXPECT_FALSE(CopyFileA((root + "\\b").c_str(), (root + "\\sub\\c").c_str(), TRUE));
    EXPECT_EQ(dir.Read("Sub/c"), "new");
    EXPECT_FALSE(RemoveDirectoryA((root + "\\sub").c_str()));  // not empty
    EXPECT_FALSE(DeleteFileA((root + "\\sub").c_str()));       // a folder is no file
    EXPECT_TRUE(DeleteFileA((root + "\\sub\\C").c_str()));
    // The folder is empty by now, and a trailing backslash does not hinder its removal.
    EXPECT_TRUE(RemoveDirectoryA((root + "\\sub\\").c_str()));

    EXPECT_TRUE(SetFileAttributesA((root + "\\b").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesA((root + "\\b").c_str()), FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(SetFileAttributesA((root + "\\b").c_str(), FILE_ATTRIBUTE_NORMAL));
    // NORMAL is reported only when no other attribute is set, so this shows that READONLY is gone.
    EXPECT_EQ(GetFileAttributesA((root + "\\b").c_str()), FILE_ATTRIBUTE_NORMAL);
}

TEST(KernelFiles, FindListsAFolderInOrder) {
    TempFolder dir;
    dir.Write("b.txt", "12");
    dir.Write("A.TXT", "1");
    dir.Write("c.dat", "");
    std::string pattern = WindowsPath(dir.path()) + "\\*.txt";
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // The first match arrives with FindFirstFileA, so the loop only adds the later ones.
    std::string names = data.cFileName;
    while (FindNextFileA(find, &data)) {
        names += std::string(",") + data.cFileName;
    }
    // Read before FindClose, which could change the last error.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(find));
    // "A.TXT" matches the lower-case pattern, and c.dat is left out.
    EXPECT_EQ(names, "A.TXT,b.txt");

    find = FindFirstFileA((WindowsPath(dir.path()) + "\\*.*").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // Starts at 1 for the entry FindFirstFileA has already returned.
    int count = 1;
    while (FindNextFileA(find, &data)) {
        ++count;
    }
    FindClose(find);
    EXPECT_EQ(count, 5);  // ".", ".." and the three files
}

TEST(KernelFolders, TempPathEndsInBackslashAndFreeSpaceAnswers) {
    char buf[MAX_PATH];
    DWORD n = GetTempPathA(sizeof buf, buf);
    ASSERT_GT(n, 0u);
    ASSERT_LT(n, sizeof buf);
    EXPECT_EQ(buf[n - 1], '\\');
    // On success the length leaves out the terminator; when the buffer is too small, the size
    // needed includes it, hence n + 1.
    EXPECT_EQ(GetTempPathA(1, buf), n + 1);  // too small: the size needed
    ULARGE_INTEGER free_bytes{};
    EXPECT_TRUE(GetDiskFreeSpaceExA(buf, &free_bytes, nullptr, nullptr));
    EXPECT_GT(free_bytes.QuadPart, 0u);
}

}  // namespace
