/*
 * Builds a shell link in memory, then stores it through the link's second interface, IPersistFile.
 * Save runs Create, writes the file and releases everything on success and failure alike, so one
 * object can write several shortcuts in turn.
 */
#include "setup/shortcut_writer.h"

#include <vector>

#include "game/engine/text_utils.h"

bool CShortcutWriter::Create(const std::string& target, const std::string& arguments) {
    const std::size_t slash = sorine::FindLastBackslash(target);
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const HRESULT init = CoInitialize(nullptr);
    if (init == E_INVALIDARG || init == E_OUTOFMEMORY || init == E_UNEXPECTED) {
        return false;
    }
    // S_FALSE, COM already initialised on this thread, gets here too and needs its CoUninitialize
    // as well.
    initialised_ = true;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link_)))) {
        link_ = nullptr;
        return false;
    }
    if (link_->SetPath(target.c_str()) != S_OK || link_->SetWorkingDirectory(folder.c_str()) != S_OK ||
        link_->SetArguments(arguments.c_str()) != S_OK) {
        return false;
    }
    if (FAILED(link_->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file_)))) {
        file_ = nullptr;
        return false;
    }
    return true;
}

void CShortcutWriter::Release() {
    // Both interfaces must go before CoUninitialize, and the cleared fields make a second call, as
    // from the destructor, do nothing.
    if (file_ != nullptr) {
        file_->Release();
        file_ = nullptr;
    }
    if (link_ != nullptr) {
        link_->Release();
        link_ = nullptr;
    }
    if (initialised_) {
        CoUninitialize();
        initialised_ = false;
    }
}

bool CShortcutWriter::Save(const std::string& file, const std::string& target, const std::string& arguments) {
    if (!Create(target, arguments)) {
        Release();
        return false;
    }
    WCHAR wide[MAX_PATH] = {};
    // A path that does not fit MAX_PATH gives 0 and nothing is saved.
    const int n = MultiByteToWideChar(CP_ACP, 0, file.c_str(), -1, wide, MAX_PATH);
    const bool saved = n > 0 && SUCCEEDED(file_->Save(wide, TRUE));
    Release();
    return saved;
}
