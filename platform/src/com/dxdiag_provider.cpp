// The system-report provider: containers built from the facts of this machine when the
// provider is initialised. Only the display adapter exists here; everything else a reader
// might ask for is simply absent.
#include <atomic>
#include <cwchar>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/dxdiag.h"
#include "platform/src/com/com_classes.h"
#include "platform/src/sdl/display_adapter.h"

namespace sorine::platform {
namespace {

// UTF-8 to wide text (code points), the form of the properties.
std::wstring Widen(const std::string& utf8) {
    std::wstring out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells how many bytes follow: 110xxxxx one, 1110xxxx two, 11110xxx three. A
        // byte that cannot start a character, such as 0x80, gives -1.
        const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // A bad lead byte, or a sequence cut off by the end of the text, becomes one question
        // mark. Moving on by a single byte lets decoding resume at the next valid lead.
        if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= utf8.size())) {
            out += L'?';
            ++i;
            continue;
        }
        // The mask drops the length bits of the lead byte. For C3 A9 it leaves 3, and the loop
        // makes (3 << 6) | 0x29 = 0xE9.
        unsigned long c = extra == 0 ? b : (b & (0x3Fu >> extra));
        for (int k = 1; k <= extra; ++k) {
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        }
        out += static_cast<wchar_t>(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// One level of the report. Children are a vector because readers enumerate them by index, so
// insertion order is the visible order; texts are only looked up by name.
struct Node {
    std::vector<std::pair<std::wstring, std::shared_ptr<Node>>> children;
    std::map<std::wstring, std::wstring> texts;
};

// Reference counting for both COM classes here. Objects must come from new, since the last Release
// deletes them; the virtual destructor makes that deletion reach the derived members.
template <class Interface>
class RefCounted : public Interface {
public:
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

protected:
    virtual ~RefCounted() = default;
    HRESULT Answer(REFIID iid, REFIID own, void** out) {
        if (out == nullptr) {
            return E_POINTER;
        }
        // Success adds a reference for the caller; an unknown id clears *out.
        if (iid == own || iid == IID_IUnknown) {
            AddRef();
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }

private:
    std::atomic<ULONG> references_{1};
};

// A read-only view of one node. It shares ownership, so it stays usable after the provider is
// released or initialised again.
class Container final : public RefCounted<IDxDiagContainer> {
public:
    explicit Container(std::shared_ptr<Node> node) : node_(std::move(node)) {}

    HRESULT QueryInterface(REFIID iid, void** out) override { return Answer(iid, IID_IDxDiagContainer, out); }

    HRESULT EnumChildContainerNames(DWORD index, LPWSTR name, DWORD chars) override {
        // An index past the last child gives an error, which is how a reader counting upwards
        // finds the end.
        if (name == nullptr || chars == 0 || index >= node_->children.size()) {
            return E_INVALIDARG;
        }
        const std::wstring& child = node_->children[index].first;
        // The size in chars includes the terminator, and longer names are cut without an error:
        // with room for 10, "DxDiag_DisplayDevices" comes back as "DxDiag_Di".
        const std::size_t n = std::min<std::size_t>(child.size(), chars - 1);
        std::wmemcpy(name, child.data(), n);
        name[n] = L'\0';
        return S_OK;
    }

    HRESULT GetChildContainer(LPCWSTR name, IDxDiagContainer** child) override {
        if (name == nullptr || child == nullptr) {
            return E_INVALIDARG;
        }
        *child = nullptr;
        for (const auto& [child_name, node] : node_->children) {
            // Each match makes a new container with one reference, which the caller must release.
            if (child_name == name) {
                *child = new Container(node);
                return S_OK;
            }
        }
        return E_INVALIDARG;
    }

    HRESULT GetProp(LPCWSTR name, VARIANT* value) override {
        if (name == nullptr || value == nullptr) {
            return E_INVALIDARG;
        }
        auto it = node_->texts.find(name);
        if (it == node_->texts.end()) {
            return E_INVALIDARG;
        }
        // The old content of value is overwritten and not freed. The string is a fresh copy that
        // belongs to the caller, who can free it with VariantClear.
        value->vt = VT_BSTR;
        value->bstrVal = SysAllocString(it->second.c_str());
        return S_OK;
    }

private:
    std::shared_ptr<Node> node_;
};

class Provider final : public RefCounted<IDxDiagProvider> {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override { return Answer(iid, IID_IDxDiagProvider, out); }

    HRESULT Initialize(DXDIAG_INIT_PARAMS* params) override {
        if (params == nullptr || params->dwDxDiagHeaderVersion != DXDIAG_DX9_SDK_VERSION) {
            return E_INVALIDARG;
        }
        // Starts a new tree on each call; containers handed out earlier keep the old one.
        root_ = std::make_shared<Node>();
        // Without adapter facts the root stays empty and the call still succeeds.
        if (auto adapter = DisplayAdapterFacts()) {
            auto device = std::make_shared<Node>();
            device->texts[L"szDescription"] = Widen(adapter->description);
            // If the memory size is not known the property is left out, so GetProp fails for it.
            if (adapter->memory_text) {
                device->texts[L"szDisplayMemoryLocalized"] = Widen(*adapter->memory_text);
            }
            auto devices = std::make_shared<Node>();
            devices->children.emplace_back(L"0", device);
            root_->children.emplace_back(L"DxDiag_DisplayDevices", devices);
        }
        return S_OK;
    }

    HRESULT GetRootContainer(IDxDiagContainer** root) override {
        // Before a successful Initialize there is no root, and the caller gets null with E_FAIL.
        if (root == nullptr) {
            return E_POINTER;
        }
        *root = root_ ? new Container(root_) : nullptr;
        return root_ ? S_OK : E_FAIL;
    }

private:
    std::shared_ptr<Node> root_;
};

}  // namespace

IUnknown* NewDxDiagProvider() { return new Provider; }

}  // namespace sorine::platform
