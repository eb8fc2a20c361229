// HKEY_CURRENT_USER in one file of our own. Every call reads the file afresh and every change
// writes a new file beside it and renames it over the old one, under an advisory lock on the
// folder, so two programs never lose each other's changes and a crash never leaves half a file.
//
// File format (ASCII, one record a line): "key <path>", then its values as
// "value <name> <type> <data>". Fields are escaped: '%', blanks, control bytes and bytes above
// 0x7E are written as %XX; an empty field is "%-". Lines that do not parse are skipped.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/src/posix/host_path.h"
#include "platform/src/text_codec.h"
#include "platform/winreg.h"

namespace sorine::platform {
namespace {

// Serves registry calls from a text file that is read again for each lookup or change. A Reg
// function other than RegCloseKey turns its handle into a path with KeyPath, then, unless the path
// alone settles the answer, takes StoreLock and gets a Store of keys and values from Load.
// Functions that change the Store hand it to Save before the lock goes. Handles map to paths and
// not to Key objects, so a key deleted by another program shows up as a missing path. The Shell
// Folders key is answered from code and refuses writes.
struct Value {
    std::string name;
    DWORD type = REG_NONE;
    std::string data;
};

struct Key {
    std::string path;  // components joined with '\', as first created
    std::vector<Value> values;
};

using Store = std::vector<Key>;

constexpr const char* kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Guards the two handle variables below within this process, while StoreLock covers other
// processes. The Reg functions take this mutex first and the file lock second; keep that order
// everywhere to avoid a deadlock.
std::mutex g_mutex;
std::map<std::uintptr_t, std::string> g_open_keys;
std::uintptr_t g_next_key = 0x1000;

// --- names ----------------------------------------------------------------------------------

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// ASCII letters fold; the trail byte of a double-byte character is compared as it is.
bool NamesEqual(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // A trail byte can fall in the letter range: 0x83 0x41 and 0x83 0x61 are two different
        // characters, and folding the second byte would make them equal.
        if (IsCp932LeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) {
                return false;
            }
            ++i;
        } else if (Fold(a[i]) != Fold(b[i])) {
            return false;
        }
    }
    return true;
}

// Empty components are dropped, so leading, trailing and doubled separators vanish: "\A\\B\" gives
// A and B.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string current;
    for (std::size_t i = 0; i < path.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        // Some CP932 characters have 0x5C, the code of the backslash, as their trail byte, for
        // example 0x83 0x5C. Copying both bytes together keeps such a character from being cut
        // into two components.
        if (IsCp932LeadByte(c) && i + 1 < path.size()) {
            current += path.substr(i, 2);
            ++i;
        } else if (c == '\\') {
            if (!current.empty()) {
                parts.push_back(current);
            }
            current.clear();
        } else {
            current.push_back(static_cast<char>(c));
        }
    }
    if (!current.empty()) {
        parts.push_back(current);
    }
    return parts;
}

std::string JoinPath(const std::vector<std::string>& parts, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count && i < parts.size(); ++i) {
        out += (i == 0 ? "" : "\\") + parts[i];
    }
    return out;
}

std::string Normalise(const std::string& path) {
    std::vector<std::string> parts = SplitPath(path);
    return JoinPath(parts, parts.size());
}

// A plain string comparison is enough only because stored paths and those built by Child have been
// through Normalise.
bool PathsEqual(const std::string& a, const std::string& b) { return NamesEqual(a, b); }

// `child` lies below `parent` (not equal).
bool IsBelow(const std::string& child, const std::string& parent) {
    if (parent.empty()) {
        return !child.empty();
    }
    // The separator test keeps "SoftwareX" from counting as below "Software": the byte at index 8
    // must be a backslash with at least one more byte after it.
    return child.size() > parent.size() + 1 && child[parent.size()] == '\\' &&
           NamesEqual(child.substr(0, parent.size()), parent);
}

// --- the file -------------------------------------------------------------------------------

std::string StoreFolder() { return ConfigHome() + "/corvane_sorine"; }
std::string StoreFile() { return StoreFolder() + "/registry"; }

// The output holds no blanks or line breaks, which lets Parse split a line with >>. The text "a b"
// with its terminating zero becomes "a%20b%00".
std::string Escape(const std::string& field) {
    if (field.empty()) {
        // An empty field would vanish when the line is split. "%-" cannot be mistaken for data,
        // since a real '%' is written as "%25".
        return "%-";
    }
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (char ch : field) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '%' || c <= 0x20 || c >= 0x7F) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Returns nullopt for a '%' without two hex digits after it, such as "%4" at the end of a field,
// and Parse then skips the record.
std::optional<std::string> Unescape(const std::string& field) {
    if (field == "%-") {
        return std::string();
    }
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '%') {
            out.push_back(field[i]);
            continue;
        }
        int hi = i + 1 < field.size() ? HexDigit(field[i + 1]) : -1;
        int lo = i + 2 < field.size() ? HexDigit(field[i + 2]) : -1;
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return out;
}

// Returns a pointer into the vector, so a later push_back or erase on the store can leave it
// dangling; look the key up again after a change.
Key* FindKey(Store& store, const std::string& path) {
    for (Key& key : store) {
        if (PathsEqual(key.path, path)) {
            return &key;
        }
    }
    return nullptr;
}

// Repeated key lines merge into one key, and for a repeated value name the last line wins, so the
// Store holds one entry per name, compared without case.
Store Parse(std::istream& in) {
    Store store;
    Key* current = nullptr;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string tag;
        fields >> tag;
        if (tag == "key") {
            std::string raw;
            auto path = (fields >> raw) ? Unescape(raw) : std::nullopt;
            // Cleared before the path is checked, so the values under an unreadable key line are
            // dropped instead of being added to the key before it.
            current = nullptr;
            if (!path || Normalise(*path).empty()) {
                continue;
            }
            std::string normal = Normalise(*path);
            current = FindKey(store, normal);
            if (current == nullptr) {
                store.push_back({normal, {}});
                current = &store.back();
            }
        } else if (tag == "value" && current != nullptr) {
            std::string raw_name, raw_type, raw_data;
            if (!(fields >> raw_name >> raw_type >> raw_data)) {
                continue;
            }
            auto name = Unescape(raw_name);
            auto data = Unescape(raw_data);
            char* end = nullptr;
            unsigned long type = std::strtoul(raw_type.c_str(), &end, 10);
            if (!name || !data || end == raw_type.c_str() || *end != '\0') {
                continue;
            }
            bool replaced = false;
            for (Value& v : current->values) {
                if (NamesEqual(v.name, *name)) {
                    v = {*name, static_cast<DWORD>(type), *data};
                    replaced = true;
                }
            }
            if (!replaced) {
                current->values.push_back({*name, static_cast<DWORD>(type), *data});
            }
        }
    }
    // Every key's parents exist, whatever the file said.
    for (std::size_t i = 0; i < store.size(); ++i) {
        // The loop uses indexes, not iterators, because push_back below may move the vector.
        // Parents appended here are visited too, but their own parents are in the store by then,
        // since n runs from the shortest prefix up.
        std::vector<std::string> parts = SplitPath(store[i].path);
        for (std::size_t n = 1; n < parts.size(); ++n) {
            std::string parent = JoinPath(parts, n);
            if (FindKey(store, parent) == nullptr) {
                store.push_back({parent, {}});
            }
        }
    }
    return store;
}

std::string Serialise(const Store& store) {
    std::string out = "# HKEY_CURRENT_USER of the Corvane Sorine programs; rewritten whole on every change.\n";
    for (const Key& key : store) {
        out += "key " + Escape(key.path) + "\n";
        for (const Value& v : key.values) {
            out += "value " + Escape(v.name) + " " + std::to_string(v.type) + " " + Escape(v.data) + "\n";
        }
    }
    return out;
}

bool MakeFolders(const std::string& folder) {
    std::string current;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = folder.find('/', pos + 1);
        current = folder.substr(0, pos);
        if (current.empty()) {
            continue;
        }
        if (::mkdir(current.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    // EEXIST was accepted above, and it also comes back when a plain file has the name, so the end
    // result is checked to be a folder.
    struct stat st;
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder's advisory lock, held for one read or one read-modify-write.
class StoreLock {
public:
    explicit StoreLock(bool exclusive) {
        if (exclusive) {
            MakeFolders(StoreFolder());
        }
        // The lock sits on the folder because Save replaces the file: a lock on the old file would
        // not hold off a program that opens the new one.
        fd_ = ::open(StoreFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ >= 0) {
            while (::flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
            }
        }
    }
    ~StoreLock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    int fd_ = -1;
};

// The caller holds StoreLock across this and the Save that may follow; otherwise another program's
// change made in between would be overwritten.
Store Load() {
    std::ifstream in(StoreFile(), std::ios::binary);
    return in ? Parse(in) : Store{};
}

bool Save(const Store& store) {
    const std::string folder = StoreFolder();
    if (!MakeFolders(folder)) {
        return false;
    }
    // The temporary file must be in the same folder, as rename replaces a file in one step only
    // within one file system.
    std::string temp = folder + "/registry.XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return false;
    }
    const std::string text = Serialise(store);
    bool ok = ::fchmod(fd, 0600) == 0;
    for (std::size_t done = 0; ok && done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        done += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    // The data reaches the disk before the rename, so the final name does not come to point at
    // contents that are still unwritten.
    ok = ok && ::fsync(fd) == 0;
    // close stands on the left so that it runs even when an earlier step failed.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), StoreFile().c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
    }
    return ok;
}

// --- handles --------------------------------------------------------------------------------

std::optional<std::string> KeyPath(HKEY key) {
    // An empty path means the root and nullopt an unknown or closed handle, so callers must test
    // the optional and not the string. Needs g_mutex held.
    if (key == HKEY_CURRENT_USER) {
        return std::string();
    }
    auto it = g_open_keys.find(reinterpret_cast<std::uintptr_t>(key));
    if (it == g_open_keys.end()) {
        return std::nullopt;
    }
    return it->second;
}

// A null or empty `sub_key` names the parent itself, so opening one yields a second handle to the
// same key.
std::string Child(const std::string& parent, LPCSTR sub_key) {
    std::string sub = sub_key != nullptr ? Normalise(sub_key) : std::string();
    if (parent.empty()) {
        return sub;
    }
    return sub.empty() ? parent : parent + "\\" + sub;
}

bool IsShellFolders(const std::string& path) { return PathsEqual(path, kShellFolders); }

// Ids only count up, 0x1000, 0x1004 and so on, so a closed handle is refused instead of meaning
// some newer key. Each call makes a new handle, even for a path already open, and each handle
// needs its own RegCloseKey. Needs g_mutex held.
HKEY NewHandle(const std::string& path) {
    std::uintptr_t id = g_next_key;
    g_next_key += 4;
    g_open_keys[id] = path;
    return reinterpret_cast<HKEY>(id);
}

bool KeyExists(Store& store, const std::string& path) {
    return path.empty() || IsShellFolders(path) || FindKey(store, path) != nullptr;
}

std::string ProgramsFolder() {
    std::string folder = ToWindowsPath(DataHome() + "/applications");
    return folder;
}

}  // namespace
}  // namespace sorine::platform

using namespace sorine::platform;

LONG RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD /*options*/, REGSAM /*access*/, PHKEY result) {
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    std::lock_guard<std::mutex> guard(g_mutex);
    auto parent = KeyPath(key);
    if (!parent) {
        return ERROR_INVALID_HANDLE;
    }
    StoreLock lock(false);
    Store store = Load();
    // The handle may have outlived its key, which another handle or program can delete in the
    // meantime.
    if (!KeyExists(store, *parent)) {
        return ERROR_KEY_DELETED;
    }
    std::string path = Child(*parent, sub_key);
    if (!KeyExists(store, path)) {
        return ERROR_FILE_NOT_FOUND;
    }
    if (Key* found = FindKey(store, path)) {
        path = found->path;
    }
    *result = NewHandle(path);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD /*reserved*/, LPSTR /*key_class*/,
                     DWORD /*options*/, REGSAM /*access*/, LPSECURITY_ATTRIBUTES /*security*/,
                     PHKEY result, LPDWORD disposition) {
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    std::lock_guard<std::mutex> guard(g_mutex);
    auto parent = KeyPath(key);
    if (!parent) {
        return ERROR_INVALID_HANDLE;
    }
    std::string path = Child(*parent, sub_key);
    if (IsShellFolders(path) || IsBelow(path, kShellFolders)) {
        return ERROR_ACCESS_DENIED;
    }
    StoreLock lock(true);
    Store store = Load();
    if (!KeyExists(store, *parent)) {
        return ERROR_KEY_DELETED;
    }
    bool created = false;
    std::string actual;  // the path in the letter case its keys were made with
    // Walks from the top and adds each missing level. With "Software" in the file, "SOFTWARE\Foo"
    // reuses "Software" and creates "Software\Foo".
    for (const std::string& part : SplitPath(path)) {
        std::string prefix = actual.empty() ? part : actual + "\\" + part;
        if (Key* found = FindKey(store, prefix)) {
            actual = found->path;
        } else {
            store.push_back({prefix, {}});
            actual = prefix;
            created = true;
        }
    }
    // Opening an existing key leaves the file untouched. If Save fails, no handle is given out.
    if (created && !Save(store)) {
        return ERROR_ACCESS_DENIED;
    }
    if (disposition != nullptr) {
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    *result = NewHandle(actual);
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    std::lock_guard<std::mutex> guard(g_mutex);
    if (key == HKEY_CURRENT_USER) {
        return ERROR_SUCCESS;
    }
    return g_open_keys.erase(reinterpret_cast<std::uintptr_t>(key)) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD /*reserved*/, LPDWORD type, LPBYTE data,
                      LPDWORD size) {
    std::lock_guard<std::mutex> guard(g_mutex);
    auto path = KeyPath(key);
    if (!path) {
        return ERROR_INVALID_HANDLE;
    }
    if (data != nullptr && size == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    const std::string wanted = name != nullptr ? name : "";
    std::optional<Value> found;
    if (IsShellFolders(*path)) {
        if (NamesEqual(wanted, "Programs")) {
            std::string folder = ProgramsFolder();
            // size() + 1 takes in the terminating zero from c_str(), as REG_SZ data includes its
            // terminator: a path of 20 bytes is returned as 21.
            found = Value{"Programs", REG_SZ, std::string(folder.c_str(), folder.size() + 1)};
        }
    } else {
        StoreLock lock(false);
        Store store = Load();
        // The root holds no values, so a query on it ends in ERROR_FILE_NOT_FOUND, not
        // ERROR_KEY_DELETED.
        Key* k = path->empty() ? nullptr : FindKey(store, *path);
        if (!path->empty() && k == nullptr) {
            return ERROR_KEY_DELETED;
        }
        if (k != nullptr) {
            for (const Value& v : k->values) {
                if (NamesEqual(v.name, wanted)) {
                    found = v;
                }
            }
        }
    }
    if (!found) {
        return ERROR_FILE_NOT_FOUND;
    }
    if (type != nullptr) {
        *type = found->type;
    }
    const auto needed = static_cast<DWORD>(found->data.size());
    if (data == nullptr) {
        if (size != nullptr) {
            *size = needed;
        }
        return ERROR_SUCCESS;
    }
    // Too small a buffer is left untouched and `size` reports what is needed: for 21 bytes into
    // 10, the caller gets ERROR_MORE_DATA and 21.
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, found->data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD /*reserved*/, DWORD type, const BYTE* data,
                    DWORD size) {
    std::lock_guard<std::mutex> guard(g_mutex);
    auto path = KeyPath(key);
    if (!path) {
        return ERROR_INVALID_HANDLE;
    }
    if (data == nullptr && size != 0) {
        return ERROR_INVALID_PARAMETER;
    }
    // Values go into keys; the root and the answered shell folders take none.
    if (path->empty() || IsShellFolders(*path)) {
        return ERROR_ACCESS_DENIED;
    }
    StoreLock lock(true);
    Store store = Load();
    Key* k = FindKey(store, *path);
    if (k == nullptr) {
        return ERROR_KEY_DELETED;
    }
    // A null name and an empty one both mean the key's unnamed value, which is saved as "%-".
    Value value{name != nullptr ? name : "", type,
                std::string(reinterpret_cast<const char*>(data), data != nullptr ? size : 0)};
    bool replaced = false;
    for (Value& v : k->values) {
        if (NamesEqual(v.name, value.name)) {
            v.type = value.type;
            v.data = value.data;
            replaced = true;
        }
    }
    if (!replaced) {
        k->values.push_back(value);
    }
    return Save(store) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LONG RegDeleteKeyA(HKEY key, LPCSTR sub_key) {
    std::lock_guard<std::mutex> guard(g_mutex);
    auto parent = KeyPath(key);
    if (!parent) {
        return ERROR_INVALID_HANDLE;
    }
    std::string path = Child(*parent, sub_key);
    if (path.empty() || IsShellFolders(path)) {
        return ERROR_ACCESS_DENIED;
    }
    StoreLock lock(true);
    Store store = Load();
    Key* k = FindKey(store, path);
    if (k == nullptr) {
        return ERROR_FILE_NOT_FOUND;
    }
    // A key with subkeys is refused. Deleting it would leave children for which Parse makes the
    // parent again on the next read.
    for (const Key& other : store) {
        if (IsBelow(other.path, k->path)) {
            return ERROR_ACCESS_DENIED;
        }
    }
    // Subtracting data() turns the pointer into an index, as erase takes an iterator. Open handles
    // to the key stay in the table and get ERROR_KEY_DELETED from a later read or write of a
    // value.
    store.erase(store.begin() + (k - store.data()));
    return Save(store) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}
