// The display adapter's name and memory from the OpenGL renderer of a hidden SDL window: the
// renderer string, and the memory where the driver has a query for it.
#include "platform/src/sdl/display_adapter.h"

#include <SDL.h>

#include <cstring>
#include <future>
#include <mutex>

#include "platform/src/sdl/sdl_core.h"

namespace sorine::platform {
namespace {

using Adapter = std::optional<sorine::testing::DisplayAdapter>;

constexpr unsigned kGlRenderer = 0x1F01;
constexpr unsigned kGpuMemoryDedicatedNvx = 0x9047;  // in KiB
constexpr int kRendererVideoMemoryMesa = 0x8187;     // in MiB

using GetStringFn = const unsigned char* (*)(unsigned);
using GetIntegervFn = void (*)(unsigned, int*);
using QueryRendererIntegerFn = int (*)(int, unsigned*);

// Needs a current GL context, which AskRenderer provides. Tries the NVX extension first, then the
// Mesa query, and returns nullopt when neither gives a figure above zero.
std::optional<unsigned> MemoryMegabytes() {
    if (SDL_GL_ExtensionSupported("GL_NVX_gpu_memory_info")) {
        auto get = reinterpret_cast<GetIntegervFn>(SDL_GL_GetProcAddress("glGetIntegerv"));
        int kib = 0;
        if (get != nullptr) {
            get(kGpuMemoryDedicatedNvx, &kib);
            // `kib` keeps its 0 if the query writes nothing, and the Mesa query is then tried.
            // 8388608 KiB becomes 8192.
            if (kib > 0) {
                return static_cast<unsigned>(kib / 1024);
            }
        }
    }
    // GLX only: another window system's loader may hand out anything for a GLX name.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0) {
        auto query = reinterpret_cast<QueryRendererIntegerFn>(
            SDL_GL_GetProcAddress("glXQueryCurrentRendererIntegerMESA"));
        unsigned mib = 0;
        if (query != nullptr && query(kRendererVideoMemoryMesa, &mib) && mib > 0) {
            return mib;
        }
    }
    return std::nullopt;
}

Adapter AskRenderer() {
    if (!EnsureSdl(SDL_INIT_VIDEO)) {
        return std::nullopt;
    }
    // A GL context needs a window to be created on, even though nothing is drawn.
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (window == nullptr) {
        return std::nullopt;
    }
    Adapter adapter;
    if (SDL_GLContext context = SDL_GL_CreateContext(window)) {
        auto get = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* name = get != nullptr ? get(kGlRenderer) : nullptr;
        // Without a renderer name the result stays empty, and the memory is not even asked for.
        if (name != nullptr && *name != '\0') {
            adapter.emplace();
            adapter->description = reinterpret_cast<const char*>(name);
            if (std::optional<unsigned> mib = MemoryMegabytes()) {
                adapter->memory_text = std::to_string(*mib) + " MB";
            }
        }
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
    return adapter;
}

std::mutex g_mutex;
std::shared_future<Adapter> g_probe;
bool g_injected = false;
Adapter g_injected_adapter;

}  // namespace

void StartDisplayAdapterProbe() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_probe.valid()) {
        // Starts the work on a thread of its own, so the caller need not wait for SDL and the
        // driver. A second call finds g_probe valid and starts nothing.
        g_probe = std::async(std::launch::async, AskRenderer).share();
    }
}

Adapter DisplayAdapterFacts() {
    std::shared_future<Adapter> probe;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // An injected value wins over the probe and does not start one, even when that value is
        // empty.
        if (g_injected) {
            return g_injected_adapter;
        }
        if (!g_probe.valid()) {
            // No prefetch took place, so the probe is deferred and runs on the thread that first
            // calls get().
            g_probe = std::async(std::launch::deferred, AskRenderer).share();
        }
        // Copied so that get() can block without holding g_mutex; otherwise the setters and other
        // callers would wait for the probe.
        probe = g_probe;
    }
    return probe.get();
}

}  // namespace sorine::platform

namespace sorine {

void PrefetchDisplayAdapter() { platform::StartDisplayAdapterProbe(); }

}  // namespace sorine

namespace sorine::testing {

// An empty `adapter` is a result in itself, that of a machine where none was found, which is why
// g_injected is kept separately.
void SetDisplayAdapter(const std::optional<DisplayAdapter>& adapter) {
    std::lock_guard<std::mutex> lock(sorine::platform::g_mutex);
    sorine::platform::g_injected = true;
    sorine::platform::g_injected_adapter = adapter;
}

// Leaves g_probe alone, so a result already found is returned again without a new probe.
void ClearDisplayAdapter() {
    std::lock_guard<std::mutex> lock(sorine::platform::g_mutex);
    sorine::platform::g_injected = false;
    sorine::platform::g_injected_adapter.reset();
}

}  // namespace sorine::testing
