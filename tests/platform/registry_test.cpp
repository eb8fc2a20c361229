/*
 * Exercises the registry calls against a throwaway home folder and checks both the answers and the
 * file the keys end up in. Each test makes its TempHome before the first registry call, so what it
 * stores or plants lies under that folder. Create, SetSz and Opens wrap the create, write and
 * probe calls, and a handle that Create returns has to be closed by the test. The tests go from a
 * round trip in mixed letter case, through size queries and deletion, to a built-in key and a
 * partly damaged file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/win32.h"
#include "platform/winreg.h"
#include "tests/support/temp_home.h"

namespace {

using sorine::test::TempHome;

// EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand in a
// function that has a result.
HKEY Create(const char* path, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, disposition),
              ERROR_SUCCESS);
    return key;
}

// The size passed counts the terminating zero, so "0123456789" is stored as 11 bytes, the number
// the size queries below expect.
LONG SetSz(HKEY key, const char* name, const std::string& text) {
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
}

bool Opens(const char* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

TEST(Registry, KeysAndValuesSurviveInTheFileWithoutRegardToCase) {
    TempHome home;
    DWORD disposition = 0;
    HKEY key = Create("Software\\Acme\\Tool", &disposition);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    EXPECT_EQ(SetSz(key, "Path", "C:\\Acme\\Tool\\"), ERROR_SUCCESS);
    // Blanks separate the fields of a line in the file and % starts an escape there, so this text
    // comes back whole only if both are escaped on writing.
    EXPECT_EQ(SetSz(key, "名前", "値 with blanks%"), ERROR_SUCCESS);
    RegCloseKey(key);

    // Intermediate keys were made; names match in any letter case.
    EXPECT_TRUE(Opens("Software"));
    EXPECT_TRUE(Opens("SOFTWARE\\acme"));
    // This handle stays open while the value is rewritten through another one, which shows that
    // both reach the same key.
    HKEY again = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\ACME\\tool", 0, KEY_READ, &again), ERROR_SUCCESS);
    char buffer[64] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueExA(again, "PATH", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, std::strlen("C:\\Acme\\Tool\\") + 1);  // with its terminating zero
    EXPECT_STREQ(buffer, "C:\\Acme\\Tool\\");
    // The size is the capacity going in and the byte count coming out. The first query left 14 in
    // it, too few for the next text.
    size = sizeof buffer;
    ASSERT_EQ(RegQueryValueExA(again, "名前", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "値 with blanks%");

    // Creating an existing key opens it; the file holds one copy of it.
    HKEY same = Create("software\\acme\\TOOL", &disposition);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    EXPECT_EQ(SetSz(same, "path", "D:\\x\\"), ERROR_SUCCESS);
    RegCloseKey(same);
    size = sizeof buffer;
    ASSERT_EQ(RegQueryValueExA(again, "Path", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "D:\\x\\");
    RegCloseKey(again);

    const std::string file = home / ".config/corvane_sorine/registry";
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask strips the file type bits and leaves the permissions: read and write for the owner
    // alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Nothing else was left in the folder (the replacement is renamed into place).
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(home / ".config/corvane_sorine")) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(Registry, QueriesAndDeletesFollowWindowsRules) {
    TempHome home;
    HKEY key = Create("Software\\Acme\\Tool");
    ASSERT_EQ(SetSz(key, "Path", "0123456789"), ERROR_SUCCESS);

    // A buffer too small fails and tells the size needed; a null buffer asks for it.
    char small[4] = {'x', 'x', 'x', 'x'};
    DWORD size = sizeof small;
    EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 11u);
    // The failed query must not copy even the first part of the text.
    EXPECT_EQ(small[0], 'x');
    // With a null buffer a capacity of 0 is no error: the call succeeds and reports 11.
    size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 11u);
    EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

    // A key with subkeys stays; once they are gone it can be deleted.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Acme"), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(Opens("Software\\Acme\\Tool"));
    // The handle from Create is still open here, and the deletion goes ahead regardless.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\ACME\\tool"), ERROR_SUCCESS);
    EXPECT_FALSE(Opens("Software\\Acme\\Tool"));
    EXPECT_TRUE(Opens("Software\\Acme"));
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Acme\\Tool"), ERROR_FILE_NOT_FOUND);
    // The handle of a deleted key no longer reaches values.
    EXPECT_EQ(SetSz(key, "Path", "x"), ERROR_KEY_DELETED);
    RegCloseKey(key);
    EXPECT_FALSE(Opens("Software\\Other"));
}

TEST(Registry, ProgramsShellFolderIsTheDataHomesApplicationsFolder) {
    TempHome home;
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                            0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    char buffer[1024] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueExA(key, "Programs", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    // The temporary home appears as the root of C:, which gives its .local/share/applications
    // folder this spelling.
    EXPECT_STREQ(buffer, "C:\\.local\\share\\applications");
    // The write is refused although the key was opened with KEY_ALL_ACCESS.
    EXPECT_EQ(SetSz(key, "Programs", "C:\\elsewhere"), ERROR_ACCESS_DENIED);
    RegCloseKey(key);
    // Answered, never stored.
    EXPECT_FALSE(std::filesystem::exists(home / ".config/corvane_sorine/registry"));
}

TEST(Registry, DamagedLinesAreSkippedAndTheRestIsRead) {
    TempHome home;
    // A value line belongs to the key line above it, so the orphan has no owner. %zz is no
    // hexadecimal escape, and Short lacks its further fields. Path is the one good value, its %00
    // being the terminating zero.
    home.folder().Write(".config/corvane_sorine/registry",
                        "value orphan 1 x\n"
                        "key Software\\Acme\\Tool\n"
                        "value Path 1 C:\\ok\\%00\n"
                        "value Bad 1 %zz\n"
                        "value Short\n"
                        "garbage line\n");
    EXPECT_TRUE(Opens("Software\\Acme"));  // the parent of a listed key exists
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Acme\\Tool", 0, KEY_READ, &key), ERROR_SUCCESS);
    char buffer[32] = {};
    DWORD size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "C:\\ok\\");
    size = sizeof buffer;
    // A bad escape drops the whole value, so the name reads as absent instead of giving
    // half-decoded data.
    EXPECT_EQ(RegQueryValueExA(key, "Bad", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

}  // namespace
