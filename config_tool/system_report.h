// The plain-text report of this machine shown in the settings dialog: operating system,
// processor, physical memory, display adapter with its memory, DirectX version.
#pragma once

#include <string>

#include "platform/dxdiag.h"
#include "platform/win32.h"

// What the system-report provider answered.
struct DxDiagResult {
    char version[100] = {};      // "%d.%d %s", or "不明" without the system part
    int memory_mb = 0;           // the memory text's leading digits
    char description[204] = {};  // the adapter, "不明" when unreadable
};

// True when the display part could be read. COM must be initialised by the caller.
bool QueryDxDiag(DxDiagResult& result);
// The same reading from a provider already made (released by the caller).
bool ReadDxDiag(IDxDiagProvider* provider, DxDiagResult& result);
// A VT_BSTR property as CP932 text, cut to length - 1 and terminated; another type is
// E_INVALIDARG.
HRESULT GetDxDiagString(IDxDiagContainer* container, LPCWSTR name, char* buffer, int length);
// A VT_UI4 property; another type is E_INVALIDARG.
HRESULT GetDxDiagInt(IDxDiagContainer* container, LPCWSTR name, int* value);
// The decimal value of the text's leading digits (0 when it starts with anything else).
int LeadingMegabytes(const char* memory_text);

// Everything the report is made of, gathered or (in tests) given.
struct SystemFacts {
    OSVERSIONINFOA os{};
    std::string processor;
    unsigned long long available_memory = 0;
    unsigned long long total_memory = 0;
    bool display_read = false;
    DxDiagResult display;
};

SystemFacts GatherSystemFacts();
// CR LF line ends, CP932.
std::string FormatSystemReport(const SystemFacts& facts);
std::string BuildSystemReport();
