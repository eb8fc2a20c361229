/*
 * Lets the user pick a folder through the Win32 shell interface, using a GTK file chooser or, when
 * a test has set a script, a prepared answer with no window. Both routes register a window whose
 * handler receives the messages the caller's callback sends back, report BFFM_INITIALIZED and
 * selection changes to that callback, and build the result with Finish. The result is a malloc'ed
 * item list that SHGetPathFromIDListA reads and the allocator from SHGetMalloc frees. The
 * process-wide ChooserScript holds the script and also records titles and status texts when the
 * real chooser runs.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/shlobj.h"
#include "platform/src/gtk/gtk_windows.h"
#include "platform/src/posix/host_path.h"
#include "platform/src/text_codec.h"
#include "platform/testing_dialogs.h"

// Our item list: one folder in the layer's Windows form.
struct ITEMIDLIST {
    std::uint32_t tag;
    char path[MAX_PATH];
};

namespace sorine::platform::gtk {
namespace {

// MakeList stamps this on each list, and SHGetPathFromIDListA refuses a list that does not carry
// it.
constexpr std::uint32_t kListTag = 0x464E5253u;

// While active is set, an empty answer plays the part of a user who cancels. The two vectors are
// logs and are filled whether or not a script is active.
struct ChooserScript {
    bool active = false;
    std::optional<std::string> answer;
    std::vector<std::string> status_texts;
    std::vector<testing::ShownFolderChooser> shown;
};

ChooserScript& Script() {
    static ChooserScript script;
    return script;
}

// The one instance is a static that is never destroyed, so the reference counts are constant and
// Release frees nothing. Free must stay paired with the malloc in MakeList, because callers
// release their item lists through it.
class ShellAllocator final : public IMalloc {
public:
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    void* Alloc(std::size_t size) override { return std::malloc(size); }
    void Free(void* block) override { std::free(block); }
};

LPITEMIDLIST MakeList(const std::string& cp932_path) {
    auto* list = static_cast<ITEMIDLIST*>(std::malloc(sizeof(ITEMIDLIST)));
    if (list == nullptr) {
        return nullptr;
    }
    list->tag = kListTag;
    // Longer paths are cut so that the terminator always fits in the fixed array.
    const std::size_t n = std::min<std::size_t>(cp932_path.size(), MAX_PATH - 1);
    std::memcpy(list->path, cp932_path.data(), n);
    list->path[n] = '\0';
    return list;
}

// The drive a host folder lies on gives its letter ("D:\..."); the home folder is C:.
std::string WindowsFormOf(const std::string& host_folder) {
    const Drive* best = nullptr;
    const std::vector<Drive> drives = Drives();
    for (const Drive& drive : drives) {
        const std::string& root = drive.root;
        // The character after the root must be a slash, so a drive at /mnt/d contains /mnt/d/music
        // but not /mnt/data. The root "/" contains every folder.
        const bool inside = host_folder == root || root == "/" ||
                            (host_folder.compare(0, root.size(), root) == 0 && host_folder.size() > root.size() &&
                             host_folder[root.size()] == '/');
        // The longest matching root wins, so a drive mounted below another takes precedence over
        // the outer one.
        if (inside && (best == nullptr || root.size() > best->root.size())) {
            // Points into the local drives vector, which must therefore stay unchanged until the
            // end of the function.
            best = &drive;
        }
    }
    if (best == nullptr) {
        return ToWindowsPath(host_folder);
    }
    std::string rest = best->root == "/" ? host_folder : host_folder.substr(best->root.size());
    // With letter D and root /mnt/d, the folder /mnt/d/music gives "/music" and finally
    // "D:\music". The root itself leaves nothing over, and the added slash makes it "D:\" rather
    // than a bare "D:".
    std::string out = std::string(1, best->letter) + ":" + (rest.empty() || rest[0] != '/' ? "/" + rest : rest);
    for (char& c : out) {
        if (c == '/') {
            c = '\\';
        }
    }
    return Utf8ToCp932(out);
}

std::string LastComponent(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 3 && trimmed.back() == '\\') {
        trimmed.pop_back();
    }
    const std::size_t cut = trimmed.rfind('\\');
    return cut == std::string::npos ? trimmed : trimmed.substr(cut + 1);
}

// The callback is optional, and its return value is dropped here. RunChooser calls lpfn directly
// for BFFM_VALIDATEFAILEDA because there the answer matters.
void Callback(const BROWSEINFOA& info, HWND window, UINT message, LPARAM value) {
    if (info.lpfn != nullptr) {
        info.lpfn(window, message, value, info.lParam);
    }
}

// The list lives only for the duration of the callback, which must copy the path if it wants to
// keep it.
void SelectionChanged(const BROWSEINFOA& info, HWND window, const std::string& cp932_path) {
    LPITEMIDLIST list = MakeList(cp932_path);
    Callback(info, window, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(list));
    std::free(list);
}

bool IsFolder(const std::string& host) {
    struct stat st {};
    // stat follows symbolic links, so a link to a folder counts as a folder; a missing or empty
    // path does not.
    return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

LPITEMIDLIST Finish(BROWSEINFOA& info, const std::string& cp932_path) {
    if (info.pszDisplayName != nullptr) {
        const std::string name = LastComponent(cp932_path);
        // The caller's buffer has no length of its own and must hold MAX_PATH bytes.
        const std::size_t n = std::min<std::size_t>(name.size(), MAX_PATH - 1);
        std::memcpy(info.pszDisplayName, name.data(), n);
        info.pszDisplayName[n] = '\0';
    }
    return MakeList(cp932_path);
}

// Lives on RunChooser's stack, so the signal handler that receives it is disconnected before that
// function returns.
struct ChooserContext {
    BROWSEINFOA* info;
    HWND window;
};

void OnSelectionChanged(GtkFileChooser* chooser, gpointer data) {
    const auto* context = static_cast<ChooserContext*>(data);
    gchar* file = gtk_file_chooser_get_filename(chooser);
    // With nothing selected inside the folder, the folder being viewed counts as the selection.
    if (file == nullptr) {
        file = gtk_file_chooser_get_current_folder(chooser);
    }
    if (file != nullptr) {
        SelectionChanged(*context->info, context->window, WindowsFormOf(file));
        g_free(file);
    }
}

LPITEMIDLIST RunChooser(BROWSEINFOA& info, Window& window) {
    GtkWidget* chooser = gtk_file_chooser_dialog_new(
        ToUtf8(info.lpszTitle != nullptr ? info.lpszTitle : "").c_str(), GtkWindowOf(info.hwndOwner),
        GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, u8"キャンセル", GTK_RESPONSE_CANCEL, "OK", GTK_RESPONSE_ACCEPT,
        nullptr);
    gtk_window_set_modal(GTK_WINDOW(chooser), TRUE);
    gtk_window_set_position(GTK_WINDOW(chooser), GTK_WIN_POS_CENTER_ON_PARENT);
    // The chooser sizes itself from its saved state when it maps, which without a desktop
    // session can exceed the screen; a fixed size that fits is set after it.
    g_signal_connect_after(chooser, "map", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
        constexpr int kWidth = 640;
        constexpr int kHeight = 440;
        gtk_window_resize(GTK_WINDOW(widget), kWidth, kHeight);
        // Centred on the screen first: on 1024 by 768 this gives 192, 164. A transient parent
        // replaces that with its own centre.
        int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
        int y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
        if (GtkWindow* parent = gtk_window_get_transient_for(GTK_WINDOW(widget))) {
            int px = 0;
            int py = 0;
            int pw = 0;
            int ph = 0;
            gtk_window_get_position(parent, &px, &py);
            gtk_window_get_size(parent, &pw, &ph);
            x = px + (pw - kWidth) / 2;
            y = py + (ph - kHeight) / 2;
        }
        // A parent smaller than the chooser can push the result off screen: at x 10 and width 400
        // it would be 10 - 120 = -110, which is raised to 0.
        gtk_window_move(GTK_WINDOW(widget), std::max(0, x), std::max(0, y));
    }), nullptr);
    // Windows starts at the top of the drives; the home folder (C:) stands in for it.
    const std::string home = HomeFolder().empty() ? "/" : HomeFolder();
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), home.c_str());
    window.outer = chooser;
    GtkWidget* status = nullptr;
    if ((info.ulFlags & BIF_STATUSTEXT) != 0) {
        status = gtk_label_new("");
        gtk_label_set_ellipsize(GTK_LABEL(status), PANGO_ELLIPSIZE_MIDDLE);
        gtk_label_set_xalign(GTK_LABEL(status), 0.0f);
        gtk_widget_show(status);
        gtk_file_chooser_set_extra_widget(GTK_FILE_CHOOSER(chooser), status);
    }
    // Must be in place before BFFM_INITIALIZED is sent, because the callback may answer that
    // message at once with messages of its own. The captured widgets are valid only until the
    // chooser is destroyed; SHBrowseForFolderA forgets the window right after RunChooser returns.
    window.handler = [&info, chooser, status](UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        // Only the two text messages carry a string here. For BFFM_ENABLEOK the same value is a
        // flag, so the pointer must not be read outside those cases.
        const char* text = reinterpret_cast<const char*>(lparam);
        switch (message) {
        case BFFM_SETSTATUSTEXTA:
            if (status != nullptr) {
                gtk_label_set_text(GTK_LABEL(status), ToUtf8(text != nullptr ? text : "").c_str());
            }
            // Logged even when the caller did not ask for a status line and there is no label to
            // show it.
            Script().status_texts.emplace_back(text != nullptr ? text : "");
            return 0;
        case BFFM_ENABLEOK:
            gtk_dialog_set_response_sensitive(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT, lparam != 0);
            return 0;
        case BFFM_SETSELECTIONA:
            // A nonzero wparam says that lparam is a path string. The other form, an item list, is
            // ignored.
            if (wparam != 0 && text != nullptr) {
                if (std::optional<std::string> host = ToHostPath(text)) {
                    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), host->c_str());
                }
            }
            return 0;
        default:
            return 0;
        }
    };
    ChooserContext context{&info, window.handle};
    gtk_widget_realize(chooser);
    Callback(info, window.handle, BFFM_INITIALIZED, 0);
    // Connected after the BFFM_INITIALIZED call, so selection changes raised during that call are
    // not reported to the callback.
    g_signal_connect(chooser, "selection-changed", G_CALLBACK(OnSelectionChanged), &context);
    LPITEMIDLIST result = nullptr;
    // Each accepted response is checked before the chooser closes. Cancelling, or closing the
    // window, ends the loop with a null result.
    while (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
        gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
        if (file == nullptr) {
            file = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser));
        }
        const std::string host = file != nullptr ? file : "";
        g_free(file);
        if ((info.ulFlags & BIF_VALIDATE) != 0 && !IsFolder(host)) {
            const std::string typed = WindowsFormOf(host);
            // A nonzero answer from the callback means the user may try again. With a zero answer
            // or no callback, the chooser closes and the result stays null, as if cancelled.
            if (info.lpfn != nullptr &&
                info.lpfn(window.handle, BFFM_VALIDATEFAILEDA, reinterpret_cast<LPARAM>(typed.c_str()), info.lParam) != 0) {
                continue;  // the callback keeps the chooser open
            }
            break;
        }
        result = Finish(info, WindowsFormOf(host));
        break;
    }
    // Done before the destruction, so that no late selection change reaches the callback while the
    // widget is being taken apart.
    g_signal_handlers_disconnect_by_data(chooser, &context);
    gtk_widget_destroy(chooser);
    return result;
}

}  // namespace
}  // namespace sorine::platform::gtk

using namespace sorine::platform::gtk;

LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* info) {
    if (info == nullptr) {
        return nullptr;
    }
    InstallForeignWindows();
    ChooserScript& script = Script();
    // Recorded before the route is chosen, so scripted and real choosers are both logged. The
    // title is copied, since the caller's string need not outlive the call.
    script.shown.push_back(sorine::testing::ShownFolderChooser{info->lpszTitle != nullptr ? info->lpszTitle : "",
                                                               info->ulFlags, info->hwndOwner});
    // The callback receives this window's handle in both routes and uses it to send messages to
    // whichever handler is installed.
    Window& window = *NewWindow(WindowKind::kChooser);
    const HWND handle = window.handle;
    window.parent = info->hwndOwner;
    LPITEMIDLIST result = nullptr;
    if (script.active) {
        window.handler = [](UINT message, WPARAM, LPARAM lparam) -> LRESULT {
            if (message == BFFM_SETSTATUSTEXTA) {
                const char* text = reinterpret_cast<const char*>(lparam);
                Script().status_texts.emplace_back(text != nullptr ? text : "");
            }
            return 0;
        };
        // Mirrors the real order of events: initialisation, then the selection, then the result. A
        // script without an answer stops after the first step and returns null.
        Callback(*info, handle, BFFM_INITIALIZED, 0);
        if (script.answer) {
            SelectionChanged(*info, handle, *script.answer);
            result = Finish(*info, *script.answer);
        }
    } else if (EnsureGtk()) {
        result = RunChooser(*info, window);
    }
    Forget(handle);
    return result;
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR path) {
    if (path == nullptr) {
        return FALSE;
    }
    // Emptied before the list is checked, so a refused list leaves the caller with an empty string
    // instead of old contents.
    path[0] = '\0';
    if (list == nullptr || list->tag != kListTag) {
        return FALSE;
    }
    // The copy has no length check against the destination, so the caller must supply MAX_PATH
    // bytes; MakeList guarantees the terminator.
    std::memcpy(path, list->path, std::strlen(list->path) + 1);
    return TRUE;
}

HRESULT SHGetMalloc(IMalloc** allocator) {
    static ShellAllocator shared;
    if (allocator == nullptr) {
        return E_INVALIDARG;
    }
    *allocator = &shared;
    return S_OK;
}

namespace sorine::testing {

// Starts a fresh log of status texts but keeps the list of shown choosers, which only
// ClearFolderChooser empties.
void ScriptFolderChooser(std::optional<std::string> answer) {
    Script().active = true;
    Script().answer = std::move(answer);
    Script().status_texts.clear();
}

void ClearFolderChooser() {
    Script().active = false;
    Script().answer.reset();
    Script().status_texts.clear();
    Script().shown.clear();
}

// Returns the live log, not a copy: later choosers append to it, and setting or clearing a script
// empties it.
const std::vector<std::string>& FolderChooserStatusTexts() { return Script().status_texts; }

const std::vector<ShownFolderChooser>& ShownFolderChoosers() { return Script().shown; }

}  // namespace sorine::testing
