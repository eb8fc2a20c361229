// The kernel functions the installer stands on: drive types, the private temporary folder,
// permission bits through a template file, links, canonical paths and the ".lnk" rule.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/testing.h"
#include "platform/win32.h"
#include "tests/support/temp_home.h"

namespace {

using sorine::test::TempFolder;
using sorine::test::TempHome;
using sorine::testing::WindowsPath;

// Asks the classifying function directly, so no such file system has to be mounted. The removable
// flag does not decide alone: udf is passed as removable and still counts as a CD-ROM.
TEST(InstallerKernel, OnlyLocalDiskFileSystemsAreFixedDrives) {
    struct Case {
        const char* type;
        bool removable;
        UINT expected;
    };
    const Case cases[] = {
        {"ext4", false, DRIVE_FIXED},      {"btrfs", false, DRIVE_FIXED},     {"xfs", false, DRIVE_FIXED},
        {"overlay", false, DRIVE_FIXED},   {"vfat", true, DRIVE_REMOVABLE},   {"exfat", true, DRIVE_REMOVABLE},
        {"tmpfs", false, DRIVE_RAMDISK},   {"nfs4", false, DRIVE_REMOTE},     {"cifs", false, DRIVE_REMOTE},
        {"fuse.sshfs", false, DRIVE_REMOTE}, {"iso9660", false, DRIVE_CDROM}, {"udf", true, DRIVE_CDROM},
        {"proc", false, DRIVE_UNKNOWN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sorine::testing::DriveTypeOfFileSystem(c.type, c.removable), c.expected) << c.type;
    }
}

TEST(InstallerKernel, AFakeDriveTableAnswersTheDriveFunctions) {
    // An entry is a letter, a drive type, the free bytes and a flag. The flag is set for F alone,
    // whose free-space call fails below although the drive is listed as fixed.
    sorine::testing::SetFakeDrives({{'C', DRIVE_FIXED, 60ull << 20, false},
                                    {'E', DRIVE_CDROM, 0, false},
                                    {'F', DRIVE_FIXED, 0, true}});
    // Bit 0 stands for A, so C, E and F are bits 2, 4 and 5, giving 0x34.
    EXPECT_EQ(GetLogicalDrives(), (1u << 2) | (1u << 4) | (1u << 5));
    EXPECT_EQ(GetDriveTypeA("C:\\"), DRIVE_FIXED);
    EXPECT_EQ(GetDriveTypeA("e:\\"), DRIVE_CDROM);
    // D is not in the table, and a letter without a drive is reported as having no root, not as
    // unknown.
    EXPECT_EQ(GetDriveTypeA("D:\\"), DRIVE_NO_ROOT_DIR);
    ULARGE_INTEGER free_bytes{};
    EXPECT_TRUE(GetDiskFreeSpaceExA("C:\\", &free_bytes, nullptr, nullptr));
    EXPECT_EQ(free_bytes.QuadPart, 60ull << 20);
    EXPECT_FALSE(GetDiskFreeSpaceExA("F:\\", &free_bytes, nullptr, nullptr));
    // An empty table brings the real drives back, which the checks below and later tests rely on.
    sorine::testing::SetFakeDrives({});
    // The real table: C is the home folder, on this machine's disk.
    EXPECT_NE(GetLogicalDrives() & (1u << 2), 0u);
    EXPECT_TRUE(GetDiskFreeSpaceExA("C:\\", &free_bytes, nullptr, nullptr));
}

TEST(InstallerKernel, PrivateTemporaryFolderIsOursAlone) {
    TempFolder tmp;
    const char* old = ::getenv("TMPDIR");
    // Copied before setenv runs, since changing the environment may invalidate the pointer getenv
    // returned.
    const std::string saved = old != nullptr ? old : "";
    ::setenv("TMPDIR", tmp.path().c_str(), 1);

    char buffer[MAX_PATH];
    ASSERT_GT(GetPrivateTempPathA(MAX_PATH, buffer), 0u);
    // The user id in the name keeps users who share one temporary folder apart.
    const std::string host = tmp / ("corvane_sorine-" + std::to_string(::getuid()));
    EXPECT_EQ(std::string(buffer), WindowsPath(host) + "\\");
    struct stat st {};
    // lstat does not follow links, so a link to a folder would fail the S_ISDIR check below.
    ASSERT_EQ(::lstat(host.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Loosened permissions are tightened again; a link planted in its place is refused.
    ::chmod(host.c_str(), 0777);
    ASSERT_GT(GetPrivateTempPathA(MAX_PATH, buffer), 0u);
    ::lstat(host.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ::rmdir(host.c_str());
    // The link points to a real folder, so the refusal is due to the link itself and not to a
    // missing target.
    std::filesystem::create_directory(tmp / "elsewhere");
    ::symlink((tmp / "elsewhere").c_str(), host.c_str());
    EXPECT_EQ(GetPrivateTempPathA(MAX_PATH, buffer), 0u);

    // A variable that was unset is removed again, because set but empty is a different state.
    if (old != nullptr) {
        ::setenv("TMPDIR", saved.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
}

TEST(InstallerKernel, ATemplateFileLendsItsPermissionBits) {
    TempFolder dir;
    dir.Write("program", "#!/bin/sh\n");
    ::chmod((dir / "program").c_str(), 0751);
    HANDLE source = CreateFileA(WindowsPath(dir / "program").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(source, INVALID_HANDLE_VALUE);
    // The last argument is the template handle, so the source has to stay open until this call is
    // done.
    HANDLE copy = CreateFileA(WindowsPath(dir / "copy").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, source);
    ASSERT_NE(copy, INVALID_HANDLE_VALUE);
    CloseHandle(copy);
    CloseHandle(source);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "copy").c_str(), &st), 0);
    // A new file under the common umask 022 would get 0644, so 0751, with its execute bits, shows
    // that the template was used.
    EXPECT_EQ(st.st_mode & 0777, 0751u);
    // CopyFileA keeps them too.
    ASSERT_TRUE(CopyFileA(WindowsPath(dir / "program").c_str(), WindowsPath(dir / "copy2").c_str(), TRUE));
    ::stat((dir / "copy2").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0751u);
}

TEST(InstallerKernel, LinksAnswerForThemselves) {
    TempFolder dir;
    dir.Write("real/file.txt", "x");
    ::symlink((dir / "real").c_str(), (dir / "dirlink").c_str());
    ::symlink((dir / "real/file.txt").c_str(), (dir / "filelink").c_str());
    ::symlink((dir / "nowhere").c_str(), (dir / "dangling").c_str());
    // The attributes describe the link, with the directory bit added when its target is a folder.
    EXPECT_EQ(GetFileAttributesA(WindowsPath(dir / "dirlink").c_str()),
              FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA(WindowsPath(dir / "filelink").c_str()), FILE_ATTRIBUTE_REPARSE_POINT);
    // A link without a target still exists, so it must not answer INVALID_FILE_ATTRIBUTES.
    EXPECT_EQ(GetFileAttributesA(WindowsPath(dir / "dangling").c_str()), FILE_ATTRIBUTE_REPARSE_POINT);
    EXPECT_EQ(GetFileAttributesA(WindowsPath(dir / "real").c_str()), FILE_ATTRIBUTE_DIRECTORY);

    WIN32_FIND_DATAA found{};
    HANDLE find = FindFirstFileA((WindowsPath(dir.path()) + "\\*.*").c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    int links = 0;
    // FindFirstFileA has already delivered an entry, so the body runs before the first
    // FindNextFileA.
    do {
        links += (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? 1 : 0;
    } while (FindNextFileA(find, &found));
    FindClose(find);
    // None of the three link names contains a dot, so this also shows that "*.*" matches names
    // without an extension.
    EXPECT_EQ(links, 3);
}

TEST(InstallerKernel, FullPathsAreCanonical) {
    TempHome home;
    std::filesystem::create_directories(home / "a/b");
    ::symlink((home / "a").c_str(), (home / "alias").c_str());
    char buffer[MAX_PATH];
    LPSTR file = nullptr;
    // The link alias resolves to a, then b\.. cancels out. The folder new does not exist, so a
    // path with missing parts is still made canonical.
    ASSERT_GT(GetFullPathNameA("C:\\alias\\b\\..\\new\\x.txt", MAX_PATH, buffer, &file), 0u);
    EXPECT_STREQ(buffer, "C:\\a\\new\\x.txt");
    // The pointer leads to the last name inside the buffer.
    EXPECT_STREQ(file, "x.txt");
    // C: is the home folder here, so the first ".." from C:\a reaches its root and the second
    // leaves the drive for the parent folder. The closing backslash is kept.
    ASSERT_GT(GetFullPathNameA("C:\\a\\..\\..\\", MAX_PATH, buffer, nullptr), 0u);
    EXPECT_EQ(std::string(buffer), WindowsPath(std::filesystem::path(home.path()).parent_path().string()) + "\\");
    ASSERT_GT(GetFullPathNameA((WindowsPath(home.path()) + "\\a\\.").c_str(), MAX_PATH, buffer, nullptr), 0u);
    // The home folder's own path comes back in its drive C form, and the trailing dot goes.
    EXPECT_STREQ(buffer, "C:\\a");
}

TEST(InstallerKernel, LinkNamesMeetTheirDesktopEntries) {
    TempHome home;
    home.folder().Write("menu/Game.desktop", "[Desktop Entry]\n");
    // Only Game.desktop is on disk, so the ".lnk" name has to be mapped to it.
    EXPECT_EQ(GetFileAttributesA("C:\\menu\\Game.lnk"), FILE_ATTRIBUTE_NORMAL);
    // The mapping ignores case for both name and extension, and deleting the link name removes the
    // desktop entry.
    EXPECT_TRUE(DeleteFileA("C:\\menu\\GAME.LNK"));
    EXPECT_FALSE(std::filesystem::exists(home / "menu/Game.desktop"));
}

}  // namespace
