/*
 * Collects facts about the machine and formats them as the text shown in the settings dialog.
 * BuildSystemReport joins two halves: GatherSystemFacts asks the system, and FormatSystemReport
 * turns the resulting SystemFacts into text without asking anything itself. The display part goes
 * through DxDiag over COM, so COM must be initialised on the thread beforehand. A missing detail
 * is replaced by a placeholder, while a failure to reach the first display device marks the whole
 * display part as unread.
 */
#include "config_tool/system_report.h"

#include <cstdio>
#include <cstring>

#include "config_tool/cpu_info.h"

namespace {

const char kUnknown[] = "不明";

// Cut to length - 1 bytes, never between the two bytes of a character.
void CopyCut(const char* text, char* buffer, std::size_t length) {
    // length must be at least 1, or length - 1 wraps round. With length 3, the bytes 41 82 A0 give
    // only 41, because the two-byte character would need a third byte before the terminator; with
    // length 4 all three fit.
    std::size_t n = 0;
    while (text[n] != '\0') {
        const unsigned char b = static_cast<unsigned char>(text[n]);
        // These are the Shift-JIS lead byte ranges. A lead byte right before the terminator counts
        // as one byte, so the scan cannot step over the end.
        const std::size_t step = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && text[n + 1] != '\0' ? 2 : 1;
        if (n + step > length - 1) {
            break;
        }
        n += step;
    }
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

// The release of every interface this scope took, on each way out.
template <class T>
class Held {
public:
    Held() = default;
    ~Held() {
        // The pointer is still null when the call that should have filled it failed or was never
        // reached.
        if (p_ != nullptr) {
            p_->Release();
        }
    }
    // A copy would release the same interface twice.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    // Hands out the slot for an out parameter. It does not release an earlier pointer, so fill
    // each object only once.
    T** Out() { return &p_; }
    T* operator->() const { return p_; }
    T* get() const { return p_; }

private:
    T* p_ = nullptr;
};

struct VersionName {
    DWORD major;
    DWORD minor;
    int platform;  // -1: any
    const char* text;
};
// The first match wins, so the 4.0 row for platform 2 must stay before the 4.0 row for any
// platform; otherwise NT 4.0 would be reported as Windows 95.
constexpr VersionName kVersionNames[] = {
    {5, 2, -1, "-OS-\r\nWindows Server 2003 "},
    {5, 1, -1, "-OS-\r\nWindows XP "},
    {5, 0, -1, "-OS-\r\nWindows 2000 "},
    {4, 0, 2, "-OS-\r\nWindows NT4.0 "},
    {4, 0, -1, "-OS-\r\nWindows 95 "},
    {4, 90, -1, "-OS-\r\nWindows Me "},
    {4, 10, -1, "-OS-\r\nWindows 98 "},
};

std::string OsPart(const OSVERSIONINFOA& os) {
    char text[128];
    std::snprintf(text, sizeof text, "-OS-\r\n Major:%d Mainor:%d PlatformId:%d ",
                  static_cast<int>(os.dwMajorVersion), static_cast<int>(os.dwMinorVersion),
                  static_cast<int>(os.dwPlatformId));
    // The raw numbers remain as the text for a version that the table does not list.
    std::string part = text;
    for (const VersionName& v : kVersionNames) {
        if (v.major == os.dwMajorVersion && v.minor == os.dwMinorVersion &&
            (v.platform < 0 || static_cast<DWORD>(v.platform) == os.dwPlatformId)) {
            part = v.text;
            break;
        }
    }
    // The bounded length keeps the read inside szCSDVersion even if it has no terminator.
    return part + std::string(os.szCSDVersion, strnlen(os.szCSDVersion, sizeof os.szCSDVersion));
}

}  // namespace

HRESULT GetDxDiagString(IDxDiagContainer* container, LPCWSTR name, char* buffer, int length) {
    if (container == nullptr || buffer == nullptr || length <= 0) {
        return E_INVALIDARG;
    }
    VARIANT value;
    VariantInit(&value);
    HRESULT hr = container->GetProp(name, &value);
    if (FAILED(hr)) {
        return hr;
    }
    // Only string properties are accepted; a value of another type is cleared first, so that
    // whatever it owns is freed.
    if (value.vt != VT_BSTR) {
        VariantClear(&value);
        return E_INVALIDARG;
    }
    // The first call only measures. The -1 makes the size include the terminator, and a failed
    // measurement still leaves one zero byte, which yields an empty string.
    const int needed = WideCharToMultiByte(CP_ACP, 0, value.bstrVal, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(needed > 0 ? needed : 1), '\0');
    WideCharToMultiByte(CP_ACP, 0, value.bstrVal, -1, text.data(), needed, nullptr, nullptr);
    // The string belongs to the variant, so it is cleared only after the conversion has read it.
    VariantClear(&value);
    CopyCut(text.c_str(), buffer, static_cast<std::size_t>(length));
    return S_OK;
}

HRESULT GetDxDiagInt(IDxDiagContainer* container, LPCWSTR name, int* value) {
    if (container == nullptr || value == nullptr) {
        return E_INVALIDARG;
    }
    VARIANT v;
    VariantInit(&v);
    HRESULT hr = container->GetProp(name, &v);
    if (FAILED(hr)) {
        return hr;
    }
    if (v.vt != VT_UI4) {
        VariantClear(&v);
        return E_INVALIDARG;
    }
    *value = static_cast<int>(v.ulVal);
    // A VT_UI4 value lies in the variant itself, so nothing needs clearing on this path.
    return S_OK;
}

// Reads digits up to the first other character: "256.0 MB" gives 256, and an empty text or one
// that starts with a letter gives 0.
int LeadingMegabytes(const char* memory_text) {
    int value = 0;
    for (const char* p = memory_text; *p >= '0' && *p <= '9'; ++p) {
        // A driver's absurd figure must not overflow.
        if (value > (0x7FFFFFFF - 9) / 10) {
            // Keeps the digits read so far. The limit is 214748363, so "9999999999" stops after
            // nine digits and returns 999999999.
            break;
        }
        value = value * 10 + (*p - '0');
    }
    return value;
}

bool QueryDxDiag(DxDiagResult& result) {
    IDxDiagProvider* provider = nullptr;
    if (FAILED(CoCreateInstance(CLSID_DxDiagProvider, nullptr, CLSCTX_INPROC_SERVER, IID_IDxDiagProvider,
                                reinterpret_cast<void**>(&provider)))) {
        return false;
    }
    const bool read = ReadDxDiag(provider, result);
    // By now ReadDxDiag has returned and its containers are released, so the provider goes last.
    provider->Release();
    return read;
}

// Initialize must succeed before the root container is requested. False can still leave
// result.version filled, so callers should use the result only when this returns true.
bool ReadDxDiag(IDxDiagProvider* provider, DxDiagResult& result) {
    DXDIAG_INIT_PARAMS params{};
    params.dwSize = sizeof params;
    params.dwDxDiagHeaderVersion = DXDIAG_DX9_SDK_VERSION;
    params.bAllowWHQLChecks = FALSE;
    params.pReserved = nullptr;
    if (FAILED(provider->Initialize(&params))) {
        return false;
    }
    Held<IDxDiagContainer> root;
    if (FAILED(provider->GetRootContainer(root.Out()))) {
        return false;
    }
    Held<IDxDiagContainer> system;
    if (SUCCEEDED(root->GetChildContainer(L"DxDiag_SystemInfo", system.Out()))) {
        int major = 0;
        int minor = 0;
        char letter[16] = {};
        if (FAILED(GetDxDiagInt(system.get(), L"dwDirectXVersionMajor", &major))) {
            major = 0;
        }
        if (FAILED(GetDxDiagInt(system.get(), L"dwDirectXVersionMinor", &minor))) {
            minor = 0;
        }
        if (FAILED(GetDxDiagString(system.get(), L"szDirectXVersionLetter", letter, sizeof letter))) {
            letter[0] = '\0';
        }
        // Version 9, 0 and letter "c" give "9.0 c"; a part that could not be read shows as 0 or as
        // nothing.
        std::snprintf(result.version, sizeof result.version, "%d.%d %s", major, minor, letter);
    } else {
        CopyCut(kUnknown, result.version, sizeof result.version);
    }
    Held<IDxDiagContainer> devices;
    if (FAILED(root->GetChildContainer(L"DxDiag_DisplayDevices", devices.Out()))) {
        return false;
    }
    WCHAR first[256] = {};
    Held<IDxDiagContainer> device;
    // Only index 0 is asked for, so on a machine with several adapters the report describes the
    // first one.
    if (FAILED(devices->EnumChildContainerNames(0, first, 256)) ||
        FAILED(devices->GetChildContainer(first, device.Out()))) {
        return false;
    }
    if (FAILED(GetDxDiagString(device.get(), L"szDescription", result.description, sizeof result.description))) {
        CopyCut(kUnknown, result.description, sizeof result.description);
    }
    char memory[100] = {};
    if (FAILED(GetDxDiagString(device.get(), L"szDisplayMemoryLocalized", memory, sizeof memory))) {
        // The substitute goes through the same parser and comes out as 0.
        CopyCut("0MB", memory, sizeof memory);
    }
    result.memory_mb = LeadingMegabytes(memory);
    return true;
}

SystemFacts GatherSystemFacts() {
    SystemFacts facts;
    // GetVersionExA checks this size to learn which structure it was given, so it must be set
    // before the call.
    facts.os.dwOSVersionInfoSize = sizeof facts.os;
    GetVersionExA(&facts.os);
    CCpuInfo cpu;
    // The result can be ignored, because a failed probe leaves an empty text and the report then
    // shows a blank processor line.
    cpu.Probe();
    facts.processor = cpu.Brand();
    MEMORYSTATUS memory{};
    GlobalMemoryStatus(&memory);
    facts.available_memory = memory.dwAvailPhys;
    facts.total_memory = memory.dwTotalPhys;
    facts.display_read = QueryDxDiag(facts.display);
    return facts;
}

std::string FormatSystemReport(const SystemFacts& facts) {
    std::string report = OsPart(facts.os);
    report += "\r\n-CPU-\r\n";
    report += facts.processor;
    // Whole byte counts: a machine with more than 2 GiB must not read negative.
    char line[512];
    std::snprintf(line, sizeof line, "\r\n-メモリ-\r\n%llu / %llu [Byte]", facts.available_memory,
                  facts.total_memory);
    report += line;
    // One flag covers both sections, so without a display device the DirectX version is shown as
    // unknown even if it was read.
    if (facts.display_read) {
        std::snprintf(line, sizeof line, "\r\n-VRAM-\r\n%s(%d MB)", facts.display.description,
                      facts.display.memory_mb);
        report += line;
        report += "\r\n-DirectX-\r\n";
        report += facts.display.version;
    } else {
        report += "\r\n-VRAM-\r\n不明";
        report += "\r\n-DirectX-\r\n不明";
    }
    report += "\r\n\r\n---------------------------------------";
    report += "\r\nバグ・不具合報告などは\r\ndebug.txtも参照し報告して下さい";
    return report;
}

std::string BuildSystemReport() { return FormatSystemReport(GatherSystemFacts()); }
