/*
 * Checks the DxDiag COM objects of the platform layer and the conversion of wide text to CP932. A
 * test first sets or removes the display adapter through a testing hook, then takes a provider
 * through creation and initialisation to its root container, and walks from there to the display
 * devices and their properties. Initialisation has to come before the root is asked for. Each
 * interface pointer obtained is a reference that the test releases itself. Property texts arrive
 * as wide strings and pass through the same conversion that the last test checks alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/dxdiag.h"
#include "platform/testing.h"

namespace {

struct ProviderFixture : ::testing::Test {
    // The adapter is set for the whole process, so it is cleared here for the tests that follow.
    void TearDown() override { sorine::testing::ClearDisplayAdapter(); }

    // The initialised provider's root, or null.
    IDxDiagContainer* Root() {
        IDxDiagProvider* provider = nullptr;
        EXPECT_EQ(CoCreateInstance(CLSID_DxDiagProvider, nullptr, CLSCTX_INPROC_SERVER, IID_IDxDiagProvider,
                                   reinterpret_cast<void**>(&provider)),
                  S_OK);
        if (provider == nullptr) {
            return nullptr;
        }
        IDxDiagContainer* root = nullptr;
        EXPECT_EQ(provider->GetRootContainer(&root), E_FAIL);  // not yet initialised
        // The structure's size is right and its header version is not, so the refusal below is due
        // to the version. The same provider must still accept a second, correct call.
        DXDIAG_INIT_PARAMS params{sizeof(DXDIAG_INIT_PARAMS), 110, FALSE, nullptr};
        EXPECT_EQ(provider->Initialize(&params), E_INVALIDARG);
        params.dwDxDiagHeaderVersion = DXDIAG_DX9_SDK_VERSION;
        EXPECT_EQ(provider->Initialize(&params), S_OK);
        EXPECT_EQ(provider->GetRootContainer(&root), S_OK);
        provider->Release();  // the containers outlive the provider
        return root;
    }
};

std::string Text(IDxDiagContainer* c, const wchar_t* name) {
    VARIANT v;
    VariantInit(&v);
    if (FAILED(c->GetProp(name, &v))) {
        return "<none>";
    }
    EXPECT_EQ(v.vt, VT_BSTR);
    char buf[256] = {};
    // The length -1 makes the conversion run up to and include the terminating zero, so `buf` can
    // be returned as a C string.
    WideCharToMultiByte(CP_ACP, 0, v.bstrVal, -1, buf, sizeof buf, nullptr, nullptr);
    VariantClear(&v);
    EXPECT_EQ(v.vt, VT_EMPTY);
    return buf;
}

TEST(ComClasses, OnlyTheSystemsOwnClassesAreMade) {
    // A value other than null, so that the check below proves the failed call cleared the output
    // pointer.
    void* out = reinterpret_cast<void*>(1);
    const CLSID unknown = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &out), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(out, nullptr);
    IUnknown* outer = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_DxDiagProvider, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&outer)),
              S_OK);
    // A non-null second argument asks for aggregation, which this class refuses. Any live object
    // will do as the outer one.
    EXPECT_EQ(CoCreateInstance(CLSID_DxDiagProvider, outer, CLSCTX_INPROC_SERVER, IID_IUnknown, &out),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(outer->QueryInterface(IID_IDxDiagContainer, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // A count of 0 shows that the failed calls above left no extra reference behind.
    EXPECT_EQ(outer->Release(), 0u);
    EXPECT_EQ(CoCreateInstance(CLSID_DxDiagProvider, nullptr, CLSCTX_INPROC_SERVER, IID_IDxDiagProvider, nullptr),
              E_POINTER);
}

TEST_F(ProviderFixture, TheAdapterIsTheOnlyFactAndItsMemoryOnlyWhenReported) {
    sorine::testing::SetDisplayAdapter(sorine::testing::DisplayAdapter{"llvmpipe (LLVM 15, 256 bits) \xF0\x9F\x98\x80", "512 MB"});
    IDxDiagContainer* root = Root();
    ASSERT_NE(root, nullptr);
    IDxDiagContainer* none = reinterpret_cast<IDxDiagContainer*>(1);
    EXPECT_EQ(root->GetChildContainer(L"DxDiag_SystemInfo", &none), E_INVALIDARG);  // no DirectX here
    EXPECT_EQ(none, nullptr);
    IDxDiagContainer* devices = nullptr;
    ASSERT_EQ(root->GetChildContainer(L"DxDiag_DisplayDevices", &devices), S_OK);
    wchar_t name[8];
    ASSERT_EQ(devices->EnumChildContainerNames(0, name, 8), S_OK);
    EXPECT_EQ(std::wstring(name), L"0");
    // The single adapter is device 0, so index 1 is past the end and stops an enumeration.
    EXPECT_EQ(devices->EnumChildContainerNames(1, name, 8), E_INVALIDARG);
    IDxDiagContainer* device = nullptr;
    ASSERT_EQ(devices->GetChildContainer(name, &device), S_OK);
    // The emoji has no CP932 form and becomes '?'.
    EXPECT_EQ(Text(device, L"szDescription"), "llvmpipe (LLVM 15, 256 bits) ?");
    EXPECT_EQ(Text(device, L"szDisplayMemoryLocalized"), "512 MB");
    EXPECT_EQ(Text(device, L"dwDirectXVersionMajor"), "<none>");
    device->Release();
    devices->Release();

    // The first root is still held while the adapter changes. A new provider has to report the new
    // adapter, here one without a memory size.
    sorine::testing::SetDisplayAdapter(sorine::testing::DisplayAdapter{"renderer", std::nullopt});
    IDxDiagContainer* root2 = Root();
    ASSERT_NE(root2, nullptr);
    ASSERT_EQ(root2->GetChildContainer(L"DxDiag_DisplayDevices", &devices), S_OK);
    ASSERT_EQ(devices->GetChildContainer(L"0", &device), S_OK);
    EXPECT_EQ(Text(device, L"szDescription"), "renderer");
    EXPECT_EQ(Text(device, L"szDisplayMemoryLocalized"), "<none>");
    device->Release();
    devices->Release();
    root->Release();
    root2->Release();
}

TEST_F(ProviderFixture, WithoutARendererThereAreNoDisplayDevices) {
    sorine::testing::SetDisplayAdapter(std::nullopt);
    IDxDiagContainer* root = Root();
    ASSERT_NE(root, nullptr);
    IDxDiagContainer* devices = nullptr;
    EXPECT_EQ(root->GetChildContainer(L"DxDiag_DisplayDevices", &devices), E_INVALIDARG);
    wchar_t name[8];
    EXPECT_EQ(root->EnumChildContainerNames(0, name, 8), E_INVALIDARG);
    root->Release();
}

TEST(WideText, ConvertsToCp932WithSizeQueriesAndShortBuffers) {
    const wchar_t* text = L"環境設定 OK";
    const std::string expected = "環境設定 OK";
    // A null buffer of size 0 asks for the size needed. Four kanji of two bytes, a space and two
    // letters make 11 bytes, and the terminator makes 12.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr),
              static_cast<int>(expected.size() + 1));
    char buf[32];
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, buf, sizeof buf, nullptr, nullptr),
              static_cast<int>(expected.size() + 1));
    EXPECT_EQ(std::string(buf), expected);
    // With an explicit length of two characters the result is 2 * 2 = 4 bytes, and no terminator
    // is counted.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 2, buf, sizeof buf, nullptr, nullptr), 4);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, buf, 4, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    BOOL defaulted = FALSE;
    // The emoji is one unit where wchar_t has 32 bits, so the three units become three bytes. The
    // caller's "*" takes the place of the default '?', and `defaulted` reports that it was used.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"a\U0001F600b", 3, buf, sizeof buf, "*", &defaulted), 3);
    EXPECT_EQ(std::string(buf, 3), "a*b");
    EXPECT_TRUE(defaulted);
}

}  // namespace
