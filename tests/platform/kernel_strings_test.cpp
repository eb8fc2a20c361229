#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/win32.h"

namespace {

TEST(CompareStringA, FoldsAsciiOnlyAndStepsOverTrailBytes) {
    struct Case {
        const char* a;
        const char* b;
        DWORD flags;
        int expected;
    };
    // "ａ" is 0x82 0x81 and "Ａ" 0x82 0x60: full-width letters do not fold. "ソ" is 0x83 0x5C
    // and "\\" alone is 0x5C; "ヘ" is 0x83 0x77, whose trail byte is 'w', and must not fold
    // into 0x83 0x57 ("W" as trail, "ジ").
    const Case cases[] = {
        {"title.ogg", "TITLE.OGG", NORM_IGNORECASE, CSTR_EQUAL},
        {"title.ogg", "TITLE.OGG", 0, CSTR_GREATER_THAN},
        {"abc", "abd", NORM_IGNORECASE, CSTR_LESS_THAN},
        {"ab", "abc", NORM_IGNORECASE, CSTR_LESS_THAN},
        {"", "", NORM_IGNORECASE, CSTR_EQUAL},
        {"ａ", "Ａ", NORM_IGNORECASE, CSTR_GREATER_THAN},
        {"ヘ", "\x83W", NORM_IGNORECASE, CSTR_GREATER_THAN},
        {"ソa", "ソA", NORM_IGNORECASE, CSTR_EQUAL},
        {"[", "{", NORM_IGNORECASE, CSTR_LESS_THAN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, c.flags, c.a, -1, c.b, -1), c.expected)
            << c.a << " vs " << c.b;
    }
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, "abcX", 3, "ABCY", 3),
              CSTR_EQUAL);
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, nullptr, -1, "a", -1), 0);
}

TEST(Wsprintf, FormatsAndCutsAt1024) {
    char out[1100];
    EXPECT_EQ(wsprintfA(out, "FPS:%d", 60), 6);
    EXPECT_STREQ(out, "FPS:60");
    EXPECT_EQ(wsprintfA(out, "[%s(%d)] 0x%08X", "a.pak", 3, 0xBEEFu), 21);
    EXPECT_STREQ(out, "[a.pak(3)] 0x0000BEEF");
    std::string longer(2000, 'x');
    EXPECT_EQ(wsprintfA(out, "%s", longer.c_str()), 1024);
    EXPECT_EQ(std::string(out).size(), 1024u);
    EXPECT_EQ(lstrlenA(out), 1024);
    EXPECT_EQ(lstrlenA(""), 0);
}

}  // namespace

namespace {

TEST(SystemReport, VersionAndMemoryAnswer) {
    OSVERSIONINFOA info{};
    EXPECT_FALSE(GetVersionExA(&info));  // the size field must be filled in
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_GT(info.dwMajorVersion, 0u);
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_LT(std::string(info.szCSDVersion).size(), sizeof info.szCSDVersion);
    MEMORYSTATUS memory{};
    GlobalMemoryStatus(&memory);
    EXPECT_GT(memory.dwTotalPhys, 0u);
    EXPECT_LE(memory.dwAvailPhys, memory.dwTotalPhys);
    // Whole sizes, not cut at 4 GiB: the kernel's own figure.
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    unsigned long long kib = 0;
    while (meminfo >> key >> kib && key != "MemTotal:") {
        meminfo.ignore(256, '\n');
    }
    EXPECT_EQ(memory.dwTotalPhys / 1024, kib);
}

}  // namespace
