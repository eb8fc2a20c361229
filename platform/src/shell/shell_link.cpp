// The shell link class: a desktop entry written atomically where the link is saved.
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "platform/shobjidl.h"
#include "platform/src/com/com_classes.h"
#include "platform/src/posix/host_path.h"
#include "platform/src/text_codec.h"
#include "platform/win_kernel.h"

// Implements a COM shell link whose setters only store strings, and whose Save turns them into a
// desktop entry on disk. Save validates and converts every path first, builds the whole text in
// memory, and only then writes it through a temporary file and a rename. Both interfaces live on
// one object with one reference count. The target must be set before Save; folder and arguments
// are optional. The file also provides the CP932 to wide-character conversion that callers can use
// to make the wide file name Save takes.
const CLSID CLSID_ShellLink = {0x5a3c0201u, 0x0c0f, 0x4e11, {0x80, 0x00, 0x53, 0x4f, 0x52, 0x49, 0x4e, 0x45}};
const IID IID_IShellLinkA = {0x5a3c0202u, 0x0c0f, 0x4e11, {0x80, 0x00, 0x53, 0x4f, 0x52, 0x49, 0x4e, 0x45}};
const IID IID_IPersistFile = {0x5a3c0203u, 0x0c0f, 0x4e11, {0x80, 0x00, 0x53, 0x4f, 0x52, 0x49, 0x4e, 0x45}};

namespace sorine::platform {
namespace {

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// A string value of a desktop entry: backslashes doubled (line breaks are refused earlier).
std::string ValueEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// One argument of Exec, always quoted: inside the quotes '"', '`', '$' and '\' take a
// backslash, and '%' is doubled so it is no field code.
std::string QuoteArgument(const std::string& argument) {
    std::string out = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            out.push_back('\\');
        }
        if (c == '%') {
            out.push_back('%');
        }
        out.push_back(c);
    }
    return out + "\"";
}

// Expects UTF-8, where no byte of a multi-byte character can equal a space, tab or quote. An empty
// pair of quotes yields an empty argument, and runs of blanks yield none.
std::vector<std::string> SplitArguments(const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    bool quoted = false, any = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any) {
                out.push_back(current);
            }
            current.clear();
            any = false;
        } else {
            current.push_back(c);
            any = true;
        }
    }
    if (any) {
        out.push_back(current);
    }
    return out;
}

std::string FromWide(LPCOLESTR wide) {
    // With a length of -1 the count includes the terminator, which the final substr cuts off
    // again. A failed conversion gives an empty string, which Save refuses.
    const int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) {
        return std::string();
    }
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, -1, out.data(), n, nullptr, nullptr);
    return out.substr(0, out.find('\0'));
}

bool WriteWhole(const std::string& host_path, const std::string& text) {
    const std::size_t slash = host_path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : host_path.substr(0, slash);
    // The temporary file sits in the target's own folder, so the rename stays within one file
    // system and replaces the old link in a single step; readers see the old entry or the complete
    // new one.
    std::string temp = folder + "/.link-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return false;
    }
    // mkstemp creates the file readable by its owner only; this opens it for reading by others.
    bool ok = ::fchmod(fd, 0644) == 0;
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A short write advances and loops for the rest. A result of 0 counts as failure, or the
        // loop might never end.
        ok = n > 0;
        done += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    // close comes first in the expression so the descriptor is released even after a failed write;
    // its own error also stops the rename.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), host_path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
    }
    return ok;
}

class ShellLink final : public IShellLinkA, public IPersistFile {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        // IUnknown is answered through IShellLinkA each time, because the object has two IUnknown
        // bases and COM identity needs one stable pointer.
        if (iid == IID_IUnknown || iid == IID_IShellLinkA) {
            *out = static_cast<IShellLinkA*>(this);
        } else if (iid == IID_IPersistFile) {
            *out = static_cast<IPersistFile*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        // The count is kept in a local, since the member no longer exists after the delete.
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    HRESULT SetPath(LPCSTR target) override { return Store(target_, target); }
    HRESULT SetWorkingDirectory(LPCSTR folder) override { return Store(folder_, folder); }
    HRESULT SetArguments(LPCSTR arguments) override { return Store(arguments_, arguments); }

    HRESULT Save(LPCOLESTR file, BOOL /*remember*/) override {
        if (file == nullptr || target_.empty()) {
            return E_INVALIDARG;
        }
        const std::string link = FromWide(file);
        // A desktop entry is one line per key: a line break would smuggle in keys of its own.
        if (HasLineBreak(link) || HasLineBreak(target_) || HasLineBreak(folder_) || HasLineBreak(arguments_)) {
            return E_INVALIDARG;
        }
        auto host_link = ToHostPath(link);
        auto host_target = ToHostPath(target_);
        if (link.empty() || !host_link || !host_target) {
            return E_INVALIDARG;
        }
        std::string name = link.substr(link.find_last_of("\\/") == std::string::npos ? 0 : link.find_last_of("\\/") + 1);
        // "Game.lnk" becomes "Game", in any letter case. A name that is just ".lnk" is kept, so
        // the entry's name does not end up empty.
        if (name.size() > 4 && AsciiCaseEqual(std::string_view(name).substr(name.size() - 4), ".lnk")) {
            name.resize(name.size() - 4);
        }
        std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
        text += "Name=" + ValueEscape(Cp932ToUtf8(name)) + "\n";
        std::string exec = QuoteArgument(*host_target);
        // Each argument is split out and quoted separately, so a blank inside one cannot divide it
        // when the entry is launched.
        for (const std::string& argument : SplitArguments(Cp932ToUtf8(arguments_))) {
            exec += " " + QuoteArgument(argument);
        }
        // Two layers of escaping, in this order: the Exec quoting first, then the escaping of
        // string values. A '$' in an argument becomes \$ and then \\$ in the file; a reader undoes
        // them in reverse.
        text += "Exec=" + ValueEscape(exec) + "\n";
        if (!folder_.empty()) {
            auto host_folder = ToHostPath(folder_);
            // Still ahead of any writing, so a refused folder leaves an existing link untouched.
            if (!host_folder) {
                return E_INVALIDARG;
            }
            text += "Path=" + ValueEscape(*host_folder) + "\n";
        }
        text += "Terminal=false\n";
        return WriteWhole(*host_link, text) ? S_OK : E_FAIL;
    }

private:
    // Copies the text, so the caller's buffer may go away afterwards. Null is refused and the
    // earlier value stays; an empty string is accepted and clears the field.
    static HRESULT Store(std::string& field, LPCSTR value) {
        if (value == nullptr) {
            return E_INVALIDARG;
        }
        field = value;
        return S_OK;
    }

    // Starts at one for the creator, who must release that reference even after obtaining others
    // through QueryInterface.
    std::atomic<ULONG> references_{1};
    std::string target_;
    std::string folder_;
    std::string arguments_;
};

}  // namespace

// Null when memory runs out. The cast picks the same IUnknown that QueryInterface returns.
IUnknown* NewShellLink() { return static_cast<IShellLinkA*>(new (std::nothrow) ShellLink()); }

}  // namespace sorine::platform

// Converts from CP932 whatever code page is passed. An out_size of 0 only asks for the needed
// length in characters, and failures return 0 with the last error set.
int MultiByteToWideChar(UINT /*code_page*/, DWORD /*flags*/, LPCSTR text, int count, LPWSTR out, int out_size) {
    if (text == nullptr || out_size < 0 || (out_size > 0 && out == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A negative count includes the terminator: "abc" gives 4 characters with -1, but 3 and no
    // terminator with a count of 3.
    const std::size_t bytes = count < 0 ? std::strlen(text) + 1 : static_cast<std::size_t>(count);
    iconv_t cd = iconv_open("WCHAR_T", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::vector<WCHAR> wide;
    std::size_t i = 0;
    while (i < bytes) {
        // One character at a time: a byte that does not decode becomes '?'.
        const std::size_t length =
            sorine::platform::IsCp932LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < bytes ? 2 : 1;
        char* src = const_cast<char*>(text + i);
        std::size_t src_left = length;
        WCHAR c = 0;
        char* dst = reinterpret_cast<char*>(&c);
        std::size_t dst_left = sizeof c;
        // The bytes 0x82 0xA0 go in as a pair and give one character. A pair that does not decode
        // is skipped whole and gives a single '?'; the converter is reset so the failure cannot
        // affect the next character.
        if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1) || dst_left != 0) {
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            c = L'?';
        }
        wide.push_back(c);
        i += length;
    }
    iconv_close(cd);
    if (out_size == 0) {
        return static_cast<int>(wide.size());
    }
    // Checked before copying, so a buffer that is too small is left unchanged instead of being
    // partly filled.
    if (wide.size() > static_cast<std::size_t>(out_size)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(out, wide.data(), wide.size() * sizeof(WCHAR));
    return static_cast<int>(wide.size());
}
