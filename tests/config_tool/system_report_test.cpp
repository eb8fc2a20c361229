/*
 * Checks the text of the system report and the readers that feed it with processor and display
 * data. Fixed values from Facts go through FormatSystemReport for exact comparison, while
 * BuildSystemReport and Probe run on the real machine and are checked more loosely. Display data
 * comes either from an injected adapter, which is shared state and has to be cleared after use, or
 * from ReadDxDiag walking fake containers that live on the test's stack.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "config_tool/cpu_info.h"
#include "config_tool/system_report.h"
#include "platform/testing.h"

namespace {

// Leaves memory and display at their defaults, which format as 0 / 0 and as unknown. The csd text
// has to fit szCSDVersion with its terminator, since strcpy does not check the length.
SystemFacts Facts(DWORD major, DWORD minor, DWORD platform, const char* csd) {
    SystemFacts facts;
    facts.os.dwOSVersionInfoSize = sizeof facts.os;
    facts.os.dwMajorVersion = major;
    facts.os.dwMinorVersion = minor;
    facts.os.dwPlatformId = platform;
    std::strcpy(facts.os.szCSDVersion, csd);
    facts.processor = "Intel(R) Pentium(R) 4 CPU 2.80GHz";
    return facts;
}

// Cuts before the line break that precedes the processor heading. If the heading were absent, find
// would give npos and the whole report would come back, failing the comparison with a readable
// text.
std::string OsPart(const std::string& report) { return report.substr(0, report.find("\r\n-CPU-")); }

TEST(SystemReport, TheWholeTextWithMemoryAbove4GiB) {
    SystemFacts facts = Facts(6, 0, 2, "Debian GNU/Linux 12 (bookworm)");
    // The two sizes catch 32-bit arithmetic: 3000000000 is above the signed limit of 2147483647,
    // and 8589934592 is 2 to the power 33, which would be cut to 0.
    facts.available_memory = 3000000000ull;
    facts.total_memory = 8589934592ull;
    facts.display_read = true;
    std::strcpy(facts.display.description, "llvmpipe (LLVM 15.0.6, 256 bits)");
    facts.display.memory_mb = 24102;
    std::strcpy(facts.display.version, "不明");
    EXPECT_EQ(FormatSystemReport(facts),
              "-OS-\r\n Major:6 Mainor:0 PlatformId:2 Debian GNU/Linux 12 (bookworm)"
              "\r\n-CPU-\r\nIntel(R) Pentium(R) 4 CPU 2.80GHz"
              "\r\n-メモリ-\r\n3000000000 / 8589934592 [Byte]"
              "\r\n-VRAM-\r\nllvmpipe (LLVM 15.0.6, 256 bits)(24102 MB)"
              "\r\n-DirectX-\r\n不明"
              "\r\n\r\n---------------------------------------"
              "\r\nバグ・不具合報告などは\r\ndebug.txtも参照し報告して下さい");
}

// The platform number counts as well as the version: 4.0 is NT4.0 on platform 2 but 95 on platform
// 1. Pairs without a name, such as 6.1 and 4.3, fall back to the numeric line, and the service
// pack text follows in either case.
TEST(SystemReport, KnownVersionsReplaceTheNumericLine) {
    const struct {
        DWORD major, minor, platform;
        const char* os;
    } cases[] = {
        {5, 2, 2, "-OS-\r\nWindows Server 2003 SP1"},
        {5, 1, 2, "-OS-\r\nWindows XP SP1"},
        {5, 0, 2, "-OS-\r\nWindows 2000 SP1"},
        {4, 0, 2, "-OS-\r\nWindows NT4.0 SP1"},
        {4, 0, 1, "-OS-\r\nWindows 95 SP1"},
        {4, 90, 1, "-OS-\r\nWindows Me SP1"},
        {4, 10, 1, "-OS-\r\nWindows 98 SP1"},
        {6, 1, 2, "-OS-\r\n Major:6 Mainor:1 PlatformId:2 SP1"},
        {4, 3, 1, "-OS-\r\n Major:4 Mainor:3 PlatformId:1 SP1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OsPart(FormatSystemReport(Facts(c.major, c.minor, c.platform, "SP1"))), c.os)
            << c.major << "." << c.minor;
    }
}

TEST(SystemReport, AnUnreadDisplayShowsUnknownTwice) {
    // display_read is left unset here, so both the adapter and the DirectX version read as
    // unknown.
    const std::string report = FormatSystemReport(Facts(6, 0, 2, ""));
    EXPECT_NE(report.find("\r\n-メモリ-\r\n0 / 0 [Byte]\r\n-VRAM-\r\n不明\r\n-DirectX-\r\n不明\r\n\r\n---"),
              std::string::npos);
}

TEST(SystemReport, TheRealMachineAnswers) {
    // Only the adapter is fixed; the other parts come from the machine running the test, so the
    // checks below look at a prefix, the display lines and the presence of a processor name.
    sorine::testing::SetDisplayAdapter(sorine::testing::DisplayAdapter{"test renderer", "256 MB"});
    const std::string report = BuildSystemReport();
    sorine::testing::ClearDisplayAdapter();
    EXPECT_EQ(report.rfind("-OS-\r\n", 0), 0u);
    EXPECT_NE(report.find("\r\n-VRAM-\r\ntest renderer(256 MB)\r\n-DirectX-\r\n不明"), std::string::npos);
    // With an empty name, the line break before the next heading would directly follow the one
    // after -CPU-.
    EXPECT_EQ(report.find("-CPU-\r\n\r\n"), std::string::npos) << "a processor name is shown";
}

TEST(CpuInfo, KeepsWhatFollowsTheFirstRunOfBlanks) {
    // Builds the 48 bytes of a processor's brand text, padded with zeros. The string is made with
    // an explicit length, so the padding stays and data() points at a full 48 bytes even for an
    // empty text.
    const auto brand = [](const char* text) {
        char b[48];
        std::memset(b, 0, sizeof b);
        std::memcpy(b, text, std::min<std::size_t>(std::strlen(text), sizeof b));
        return std::string(b, sizeof b);
    };
    const struct {
        const char* vendor;
        std::string brand;
        std::string expected;
    } cases[] = {
        // Leading blanks: the vendor and the blanks go.
        {"GenuineIntel", brand("              Intel(R) Pentium(R) 4 CPU 2.80GHz"), "Intel(R) Pentium(R) 4 CPU 2.80GHz"},
        // Without them the first word goes with the vendor it is joined to.
        {"AuthenticAMD", brand("AMD EPYC 7B13 64-Core Processor"), "EPYC 7B13 64-Core Processor"},
        // No brand string (an old processor): no blank, the text is what was read.
        {"GenuineIntel", brand(""), "GenuineIntel"},
        // 60 characters without a blank or a terminator: the scan stays inside them.
        {"GenuineIntel", std::string(48, 'x'), "GenuineIntel" + std::string(48, 'x')},
        {"GenuineIntel", std::string(48, ' '), ""},
    };
    for (const auto& c : cases) {
        CCpuInfo cpu;
        // Vendor and brand are joined before the scan. In the rows with 48 filled bytes there is
        // no terminator after the brand, so the length has to bound the reading.
        cpu.SetFromCpuid(c.vendor, c.brand.data());
        EXPECT_EQ(cpu.Brand(), c.expected) << c.brand;
    }
    CCpuInfo real;
    EXPECT_TRUE(real.Probe());
    // The real name is not known in advance, so the checks cover the rules that hold for each
    // processor: not empty, no leading blank and within kTextChars.
    ASSERT_NE(real.Brand()[0], '\0');
    EXPECT_NE(real.Brand()[0], ' ');
    EXPECT_LE(std::strlen(real.Brand()), CCpuInfo::kTextChars);
}

// Reading stops at the first character that is not a digit, so "64.0 MB" gives 64, "1,024 MB"
// gives 1 and "MB 64" gives 0. Fourteen nines give 999999999, which still fits a 32-bit int.
TEST(DxDiagQuery, MemoryTextsGiveTheirLeadingDigits) {
    const struct {
        const char* text;
        int mb;
    } cases[] = {{"64.0 MB", 64}, {"1,024 MB", 1}, {"MB 64", 0}, {"", 0}, {"0MB", 0}, {"24102 MB", 24102},
                 {"99999999999999 MB", 999999999}};
    for (const auto& c : cases) {
        EXPECT_EQ(LeadingMegabytes(c.text), c.mb) << c.text;
    }
}

class DxDiagFixture : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves the test early, so an injected adapter does not reach the
    // next test.
    void TearDown() override { sorine::testing::ClearDisplayAdapter(); }
};

TEST_F(DxDiagFixture, TheProvidersAdapterWithFallbacks) {
    using sorine::testing::DisplayAdapter;
    const struct {
        std::optional<std::string> memory;
        int mb;
    } cases[] = {{"64.0 MB", 64}, {"1,024 MB", 1}, {"VRAM 64 MB", 0}, {std::nullopt, 0}};
    for (const auto& c : cases) {
        sorine::testing::SetDisplayAdapter(DisplayAdapter{"Adapter", c.memory});
        DxDiagResult result;
        ASSERT_TRUE(QueryDxDiag(result));
        EXPECT_EQ(result.memory_mb, c.mb) << c.memory.value_or("<none>");
        EXPECT_STREQ(result.description, "Adapter");
        EXPECT_STREQ(result.version, "不明");  // no DirectX on this machine
    }
    // A description longer than its 204 bytes is cut, never inside a character.
    sorine::testing::SetDisplayAdapter(DisplayAdapter{"a" + [] {
        // Each character is three bytes here, 451 bytes in all with the "a", but two bytes in the
        // result. 1 + 2 * 101 = 203 bytes and the terminator fill the 204 exactly.
        std::string s;
        for (int i = 0; i < 150; ++i) s += "\xE7\x92\xB0";  // 環
        return s;
    }(), std::nullopt});
    DxDiagResult result;
    ASSERT_TRUE(QueryDxDiag(result));
    EXPECT_EQ(std::strlen(result.description), 203u);  // "a" and 101 two-byte characters
    EXPECT_EQ(std::string(result.description, 3), "a環");

    // With no adapter the query itself fails. The default facts then must not print a size, since
    // "(0 MB)" would look like a measured value.
    sorine::testing::SetDisplayAdapter(std::nullopt);
    DxDiagResult none;
    EXPECT_FALSE(QueryDxDiag(none));
    EXPECT_EQ(FormatSystemReport(SystemFacts{}).find("(0 MB)"), std::string::npos);
}

// A provider of the kind another machine has: a system part with typed properties.
class FakeContainer final : public IDxDiagContainer {
public:
    // The pointers are not owned; the containers have to outlive each use of this one.
    std::map<std::wstring, FakeContainer*> children;
    std::map<std::wstring, VARIANT> props;

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The counts are constant and nothing is deleted, because these objects are locals of the
    // test. Code that releases them cannot end their lifetime.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // Counts index down while walking the map, so children come in name order: index 1 skips the
    // first name and returns the second. An index past the end gives E_INVALIDARG, which tells the
    // caller that there are no more.
    HRESULT EnumChildContainerNames(DWORD index, LPWSTR name, DWORD chars) override {
        for (const auto& [n, c] : children) {
            if (index-- == 0) {
                std::wcsncpy(name, n.c_str(), chars);
                return S_OK;
            }
        }
        return E_INVALIDARG;
    }
    HRESULT GetChildContainer(LPCWSTR name, IDxDiagContainer** child) override {
        auto it = children.find(name);
        *child = it == children.end() ? nullptr : it->second;
        return *child != nullptr ? S_OK : E_INVALIDARG;
    }
    HRESULT GetProp(LPCWSTR name, VARIANT* value) override {
        auto it = props.find(name);
        if (it == props.end()) {
            return E_INVALIDARG;
        }
        *value = it->second;
        // The caller gets a string of its own that it can free. The stored one points at a literal
        // and must not be freed.
        if (value->vt == VT_BSTR) {
            value->bstrVal = SysAllocString(it->second.bstrVal);
        }
        return S_OK;
    }
};

class FakeProvider final : public IDxDiagProvider {
public:
    FakeContainer* root = nullptr;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // Accepts only the DirectX 9 header version, so ReadDxDiag has to pass that value.
    HRESULT Initialize(DXDIAG_INIT_PARAMS* params) override {
        return params->dwDxDiagHeaderVersion == DXDIAG_DX9_SDK_VERSION ? S_OK : E_INVALIDARG;
    }
    HRESULT GetRootContainer(IDxDiagContainer** out) override {
        *out = root;
        return S_OK;
    }
};

VARIANT Uint(ULONG v) {
    VARIANT x;
    x.vt = VT_UI4;
    x.ulVal = v;
    return x;
}
// The literal has no BSTR length prefix, so it may be read only up to its terminator. GetProp
// turns it into a real BSTR before handing it out.
VARIANT Text(const wchar_t* t) {
    VARIANT x;
    x.vt = VT_BSTR;
    x.bstrVal = const_cast<BSTR>(t);
    return x;
}

// Major 9, a minor of the wrong type that counts as 0 and the letter c give "9.0 c". A number in
// place of the description gives the unknown text, while the memory text is still read, so one bad
// property does not spoil the others.
TEST(DxDiagQuery, TheSystemPartGivesTheVersionAndTypesAreChecked) {
    FakeContainer root, system, devices, device;
    root.children[L"DxDiag_SystemInfo"] = &system;
    root.children[L"DxDiag_DisplayDevices"] = &devices;
    devices.children[L"Card"] = &device;
    system.props[L"dwDirectXVersionMajor"] = Uint(9);
    system.props[L"dwDirectXVersionMinor"] = Text(L"0");  // the wrong type reads as unreadable
    system.props[L"szDirectXVersionLetter"] = Text(L"c");
    device.props[L"szDescription"] = Uint(5);
    device.props[L"szDisplayMemoryLocalized"] = Text(L"128.0 MB");
    FakeProvider provider;
    provider.root = &root;
    DxDiagResult result;
    ASSERT_TRUE(ReadDxDiag(&provider, result));
    EXPECT_STREQ(result.version, "9.0 c");
    EXPECT_STREQ(result.description, "不明");
    EXPECT_EQ(result.memory_mb, 128);

    int value = -1;
    EXPECT_EQ(GetDxDiagInt(&system, L"szDirectXVersionLetter", &value), E_INVALIDARG);
    EXPECT_EQ(GetDxDiagInt(&system, L"dwDirectXVersionMajor", &value), S_OK);
    EXPECT_EQ(value, 9);
    // Room for three characters and the terminator: "abcdef" is cut to "abc" and the call still
    // returns S_OK.
    char text[4];
    EXPECT_EQ(GetDxDiagString(&system, L"dwDirectXVersionMajor", text, sizeof text), E_INVALIDARG);
    system.props[L"szDirectXVersionLetter"] = Text(L"abcdef");
    EXPECT_EQ(GetDxDiagString(&system, L"szDirectXVersionLetter", text, sizeof text), S_OK);
    EXPECT_STREQ(text, "abc");

    // Without properties the numbers become 0 and the letter empty, which leaves the blank at the
    // end of "0.0 ". A missing version is not a failure, but a missing display device is, as the
    // last check shows.
    system.props.clear();
    ASSERT_TRUE(ReadDxDiag(&provider, result));
    EXPECT_STREQ(result.version, "0.0 ");
    devices.children.clear();
    EXPECT_FALSE(ReadDxDiag(&provider, result));
}

}  // namespace
