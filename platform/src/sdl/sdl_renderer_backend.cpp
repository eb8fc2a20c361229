#include <SDL.h>
#include <sched.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <thread>
#include <unordered_map>

#include "platform/d3d9.h"
#include "platform/src/d3d/render_backend.h"
#include "platform/src/d3d/video_hooks.h"
#include "platform/src/sdl/triangle_fill.h"
#include "platform/src/sdl/window_internal.h"

namespace sorine::platform {
namespace {

// Threads filling a large run of triangles, the caller's included.
constexpr int kFillThreads = 8;
// Triangles prepared on several threads from this many on; rows filled in bands from this many.
constexpr std::size_t kPreparedTogether = 1024;
constexpr std::int64_t kBandedRows = 1024;
constexpr std::int32_t kSdls = INT32_MIN;

SDL_BlendFactor FactorOf(DWORD blend) {
    switch (blend) {
    case D3DBLEND_ZERO: return SDL_BLENDFACTOR_ZERO;
    case D3DBLEND_ONE: return SDL_BLENDFACTOR_ONE;
    case D3DBLEND_SRCCOLOR: return SDL_BLENDFACTOR_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return SDL_BLENDFACTOR_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return SDL_BLENDFACTOR_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return SDL_BLENDFACTOR_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    default: return SDL_BLENDFACTOR_ONE;
    }
}

// The built-in modes every renderer has, where one is exactly the pair asked for.
bool StandardMode(DWORD src, DWORD dest, SDL_BlendMode& mode) {
    if (src == D3DBLEND_ONE && dest == D3DBLEND_ZERO) {
        mode = SDL_BLENDMODE_NONE;
    } else if (src == D3DBLEND_SRCALPHA && dest == D3DBLEND_INVSRCALPHA) {
        mode = SDL_BLENDMODE_BLEND;
    } else if (src == D3DBLEND_SRCALPHA && dest == D3DBLEND_ONE) {
        mode = SDL_BLENDMODE_ADD;
    } else if (src == D3DBLEND_ZERO && dest == D3DBLEND_SRCCOLOR) {
        mode = SDL_BLENDMODE_MOD;
    } else {
        return false;
    }
    return true;
}

// Where the renderer has no custom modes (the software one), the nearest built-in one.
SDL_BlendMode NearestMode(DWORD dest) {
    if (dest == D3DBLEND_ONE) {
        return SDL_BLENDMODE_ADD;
    }
    return dest == D3DBLEND_ZERO ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
}

SDL_ScaleMode ScaleModeOf(DWORD filter) {
    switch (filter) {
    case D3DTEXF_LINEAR: return SDL_ScaleModeLinear;
    case D3DTEXF_ANISOTROPIC: return SDL_ScaleModeBest;
    default: return SDL_ScaleModeNearest;
    }
}

class SdlBackend final : public RenderBackend {
public:
    // With `back_surface` the renderer is SDL's software renderer drawing into that surface,
    // which Present copies to the window's surface; else the window's renderer draws into
    // the `back_buffer` texture.
    SdlBackend(HWND window, SDL_Window* sdl_window, SDL_Renderer* renderer, SDL_Texture* back_buffer,
               SDL_Surface* back_surface, int width, int height)
        : window_(window), sdl_window_(sdl_window), renderer_(renderer), back_buffer_(back_buffer),
          back_surface_(back_surface), width_(width), height_(height) {
        SDL_RendererInfo info;
        software_ = back_surface != nullptr ||
                    (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0);
    }

    ~SdlBackend() override {
        if (back_surface_ != nullptr) {
            // Not the window's: it and its textures stay until destroyed here.
            for (auto& [id, texture] : textures_) {
                SDL_DestroyTexture(texture.sdl);
            }
            SDL_DestroyRenderer(renderer_);
            SDL_FreeSurface(back_surface_);
            return;
        }
        if (!Alive()) {
            return;  // destroying the window took the renderer and its textures with it
        }
        for (auto& [id, texture] : textures_) {
            SDL_DestroyTexture(texture.sdl);
        }
        SDL_DestroyTexture(back_buffer_);
        SDL_DestroyRenderer(renderer_);
    }

    int CreateTexture(int width, int height) override {
        if (!Alive()) {
            return 0;
        }
        // Only our own triangle fill locks textures, on the software back surface; elsewhere a
        // streaming texture would make SDL keep a second copy of every picture in memory.
        const int access = back_surface_ != nullptr ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
        SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, access, width, height);
        if (texture == nullptr) {
            return 0;
        }
        textures_[++last_id_] = Entry{texture, width, height, SDL_BLENDMODE_INVALID, SDL_ScaleModeNearest};
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        return last_id_;
    }

    void DestroyTexture(int id) override {
        auto it = textures_.find(id);
        if (it != textures_.end()) {
            if (Alive()) {
                SDL_DestroyTexture(it->second.sdl);
            }
            textures_.erase(it);
        }
    }

    void UploadTexture(int id, const std::uint32_t* argb) override {
        auto it = textures_.find(id);
        if (it != textures_.end() && Alive()) {
            SDL_UpdateTexture(it->second.sdl, nullptr, argb, it->second.width * 4);
        }
    }

    void Clear(std::uint32_t argb) override {
        if (!Alive()) {
            return;
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, (argb >> 16) & 255, (argb >> 8) & 255, argb & 255, argb >> 24);
        SDL_RenderClear(renderer_);
    }

    void Draw(int texture_id, const std::vector<DrawVertex>& vertices, const std::vector<int>& indices,
              const DrawState& state) override {
        if (vertices.empty() || indices.empty() || !Alive()) {
            return;
        }
        Entry* entry = nullptr;
        auto it = textures_.find(texture_id);
        if (it != textures_.end()) {
            entry = &it->second;
            SetBlend(*entry, state);
            const SDL_ScaleMode scale = ScaleModeOf(state.filter);
            if (scale != entry->scale) {
                entry->scale = scale;
                SDL_SetTextureScaleMode(entry->sdl, scale);
            }
        }
        ToRendererCentres(vertices);
        // Upright quads are drawn as exactly the pixels Direct3D covers, their cell spread over
        // them; the software renderer does that through its much faster scaled copy, in the
        // same order as the triangles around them.
        std::size_t run_start = 0;
        std::size_t t = 0;
        while (t + 6 <= indices.size()) {
            UprightQuad quad;
            if (!FindUprightQuad(vertices, &indices[t], quad)) {
                t += 3;
                continue;
            }
            if (software_ && entry != nullptr && quad.one_colour) {
                DrawTriangles(entry, shifted_, indices.data() + run_start, t - run_start);
                CopyQuad(*entry, quad, vertices[static_cast<std::size_t>(indices[t])].argb);
                run_start = t + 6;
            } else {
                SnapQuad(&indices[t], quad);
            }
            t += 6;
        }
        DrawTriangles(entry, shifted_, indices.data() + run_start, indices.size() - run_start);
    }

    void Present() override {
        if (!Alive()) {
            return;
        }
        if (back_surface_ != nullptr) {
            PresentSurface();
            return;
        }
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        int out_w = 0;
        int out_h = 0;
        SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
        // Full screen keeps the picture's shape, centred with bars.
        SDL_Rect dest{0, 0, out_w, out_h};
        if (out_w * height_ > out_h * width_) {
            dest.w = out_h * width_ / height_;
            dest.x = (out_w - dest.w) / 2;
        } else {
            dest.h = out_w * height_ / width_;
            dest.y = (out_h - dest.h) / 2;
        }
        SDL_RenderCopy(renderer_, back_buffer_, nullptr, &dest);
        SDL_RenderPresent(renderer_);
        SDL_SetRenderTarget(renderer_, back_buffer_);
    }

    bool ReadBackBuffer(std::vector<std::uint32_t>& pixels, int& width, int& height) override {
        if (!Alive()) {
            return false;
        }
        pixels.assign(static_cast<std::size_t>(width_) * height_, 0);
        width = width_;
        height = height_;
        if (back_surface_ != nullptr) {
            SDL_RenderFlush(renderer_);
            for (int y = 0; y < height_; ++y) {
                std::memcpy(pixels.data() + static_cast<std::size_t>(y) * width_,
                            static_cast<const std::uint8_t*>(back_surface_->pixels) + y * back_surface_->pitch,
                            static_cast<std::size_t>(width_) * 4);
            }
            return true;
        }
        return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                    width_ * 4) == 0;
    }

private:
    struct Entry {
        SDL_Texture* sdl;
        int width;
        int height;
        SDL_BlendMode blend;
        SDL_ScaleMode scale;
    };

    bool Alive() const { return SdlWindowOf(window_) == sdl_window_; }

    // Full-window picture with bars, as the window renderer's present makes it.
    void PresentSurface() {
        SDL_RenderFlush(renderer_);
        SDL_Surface* screen = SDL_GetWindowSurface(sdl_window_);
        if (screen == nullptr) {
            return;
        }
        SDL_Rect dest{0, 0, screen->w, screen->h};
        if (screen->w * height_ > screen->h * width_) {
            dest.w = screen->h * width_ / height_;
            dest.x = (screen->w - dest.w) / 2;
        } else {
            dest.h = screen->w * height_ / width_;
            dest.y = (screen->h - dest.h) / 2;
        }
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
        if (dest.w == width_ && dest.h == height_) {
            SDL_BlitSurface(back_surface_, nullptr, screen, &dest);
        } else {
            SDL_BlitScaled(back_surface_, nullptr, screen, &dest);
        }
        SDL_UpdateWindowSurface(sdl_window_);
    }

    // The software renderer's triangles: those our fill takes go straight into the back
    // surface, in order with SDL's (flushed first); the rest SDL draws.
    void DrawTriangles(Entry* entry, const std::vector<DrawVertex>& vertices, const int* indices, std::size_t count) {
        if (back_surface_ == nullptr || entry == nullptr || !GetVideoHooks().own_triangle_fill) {
            DrawSdlTriangles(entry, vertices, indices, count);
            return;
        }
        const FillBlend blend = entry->blend == SDL_BLENDMODE_NONE    ? FillBlend::kNone
                                : entry->blend == SDL_BLENDMODE_BLEND ? FillBlend::kBlend
                                : entry->blend == SDL_BLENDMODE_ADD   ? FillBlend::kAdd
                                : entry->blend == SDL_BLENDMODE_MOD   ? FillBlend::kMod
                                                                      : FillBlend::kNone;
        if (entry->blend != SDL_BLENDMODE_NONE && blend == FillBlend::kNone) {
            DrawSdlTriangles(entry, vertices, indices, count);
            return;
        }
        void* texels = nullptr;
        int texel_pitch = 0;
        if (SDL_LockTexture(entry->sdl, nullptr, &texels, &texel_pitch) != 0) {
            DrawSdlTriangles(entry, vertices, indices, count);
            return;
        }
        const FillTexture texture{static_cast<const std::uint32_t*>(texels), texel_pitch / 4, entry->width,
                                  entry->height};
        const FillSurface target{static_cast<std::uint32_t*>(back_surface_->pixels), back_surface_->pitch / 4,
                                 back_surface_->w, back_surface_->h};
        // Every triangle's setup first (on several threads when there are many), then in
        // order: ours into the surface, the rest to SDL, flushed before ours that follow.
        const std::size_t triangles = count / 3;
        if (setups_.size() < triangles) {  // never smaller: growing again would clear them all
            setups_.resize(triangles);
            rows_.resize(triangles);
        }
        const auto prepare = [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                const int* at = indices + 3 * i;
                const DrawVertex& a = vertices[static_cast<std::size_t>(at[0])];
                const DrawVertex& b = vertices[static_cast<std::size_t>(at[1])];
                const DrawVertex& c = vertices[static_cast<std::size_t>(at[2])];
                // An edge along x or y may be half of a rectangle that SDL draws as a copy.
                const bool slanted = a.x != b.x && b.x != c.x && c.x != a.x && a.y != b.y && b.y != c.y && c.y != a.y;
                const FillVertex corners[3] = {{a.x, a.y, a.u, a.v}, {b.x, b.y, b.u, b.v}, {c.x, c.y, c.u, c.v}};
                FillSetup& setup = setups_[i];
                if (slanted && a.argb == b.argb && a.argb == c.argb &&
                    PrepareTriangle(target, texture, corners, a.argb, blend, setup)) {
                    rows_[i] = FillRowRange{setup.y0, setup.y1};
                } else {
                    rows_[i] = FillRowRange{kSdls, kSdls};
                }
            }
        };
        if (triangles >= kPreparedTogether) {
            Bands().ForEach(triangles, kPreparedTogether / 2, prepare);
        } else {
            prepare(0, triangles);
        }
        std::size_t run = 0;  // the first triangle SDL has not been given
        bool flushed = false;
        std::size_t pending = 0;  // ours waiting: [pending, run / 3), all ours
        for (std::size_t i = 0; i < triangles; ++i) {
            if (rows_[i].top == kSdls) {
                continue;
            }
            const std::size_t t = 3 * i;
            if (!flushed || run < t) {
                FillPending(target, texture, pending, run / 3);
                DrawSdlTriangles(entry, vertices, indices + run, t - run);
                SDL_RenderFlush(renderer_);
                flushed = true;
                pending = i;
            }
            ++GetVideoHooks().own_fills;
            pending_rows_ += std::max(rows_[i].bottom - rows_[i].top, 0);
            run = t + 3;
        }
        FillPending(target, texture, pending, run / 3);
        SDL_UnlockTexture(entry->sdl);
        DrawSdlTriangles(entry, vertices, indices + run, count - run);
    }

    FillBands& Bands() {
        if (bands_ == nullptr) {
            // The processors this process may run on, not all the machine has: workers
            // beyond them would only take turns with the caller.
            int threads = static_cast<int>(std::thread::hardware_concurrency());
            cpu_set_t set;
            if (sched_getaffinity(0, sizeof set, &set) == 0) {
                threads = CPU_COUNT(&set);
            }
            bands_ = std::make_unique<FillBands>(std::clamp(threads, 1, kFillThreads));
        }
        return *bands_;
    }

    // The setups [first, end), all ours, in bands on several threads when there is enough to fill.
    void FillPending(const FillSurface& target, const FillTexture& texture, std::size_t first, std::size_t end) {
        if (end > first) {
            if (pending_rows_ >= kBandedRows) {
                Bands().Fill(target, texture, setups_.data() + first, rows_.data() + first, end - first);
            } else {
                for (std::size_t i = first; i < end; ++i) {
                    FillRows(target, texture, setups_[i], rows_[i].top, rows_[i].bottom);
                }
            }
        }
        pending_rows_ = 0;
    }

    // Only the vertices the triangles use: SDL checks every vertex it is given.
    void DrawSdlTriangles(Entry* entry, const std::vector<DrawVertex>& vertices, const int* indices,
                          std::size_t count) {
        if (count == 0) {
            return;
        }
        if (entry != nullptr && !uv_in_range_) {
            return;  // SDL refuses a textured draw if any of the call's vertices is off the texture
        }
        int low = indices[0];
        int high = indices[0];
        for (std::size_t i = 1; i < count; ++i) {
            low = std::min(low, indices[i]);
            high = std::max(high, indices[i]);
        }
        // Indices from the first vertex used; as they are when that is the first of all.
        const int* local = indices;
        if (low != 0) {
            local_indices_.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                local_indices_[i] = indices[i] - low;
            }
            local = local_indices_.data();
        }
        // Colours only for what SDL is given, unless all were made: our own fill reads the
        // packed ones.
        const std::size_t used = static_cast<std::size_t>(high - low) + 1;
        const SDL_Color* colours = colours_.data() + low;
        if (!all_colours_) {
            if (colours_.size() < used) {
                colours_.resize(used);
            }
            for (std::size_t i = 0; i < used; ++i) {
                const std::uint32_t c = vertices[static_cast<std::size_t>(low) + i].argb;
                colours_[i] = SDL_Color{static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8),
                                        static_cast<Uint8>(c), static_cast<Uint8>(c >> 24)};
            }
            colours = colours_.data();
        }
        const int stride = static_cast<int>(sizeof(DrawVertex));
        const DrawVertex& first = vertices[static_cast<std::size_t>(low)];
        SDL_RenderGeometryRaw(renderer_, entry != nullptr ? entry->sdl : nullptr, &first.x, stride,
                              colours, static_cast<int>(sizeof(SDL_Color)), &first.u, stride,
                              static_cast<int>(used), local, static_cast<int>(count), 4);
    }

    // Two triangles (a, b, c) and (a, c, d) making an unrotated, unmirrored rectangle whose
    // texture coordinates follow its edges. `covered` holds the pixels Direct3D fills: those
    // whose centres, at whole coordinates there, lie within the top and left edges and before
    // the bottom and right ones.
    struct UprightQuad {
        const DrawVertex* corner; // a: top left
        const DrawVertex* opposite; // c: bottom right
        SDL_FRect covered;
        bool one_colour;
    };

    static bool FindUprightQuad(const std::vector<DrawVertex>& v, const int* i, UprightQuad& quad) {
        const DrawVertex& a = v[static_cast<std::size_t>(i[0])];
        const DrawVertex& b = v[static_cast<std::size_t>(i[1])];
        const DrawVertex& c = v[static_cast<std::size_t>(i[2])];
        const DrawVertex& a2 = v[static_cast<std::size_t>(i[3])];
        const DrawVertex& c2 = v[static_cast<std::size_t>(i[4])];
        const DrawVertex& d = v[static_cast<std::size_t>(i[5])];
        const auto same = [](const DrawVertex& p, const DrawVertex& q) {
            return p.x == q.x && p.y == q.y && p.u == q.u && p.v == q.v && p.argb == q.argb;
        };
        if (!same(a, a2) || !same(c, c2)) {
            return false;
        }
        if (a.y != b.y || b.x != c.x || c.y != d.y || d.x != a.x || a.v != b.v || b.u != c.u || c.v != d.v ||
            d.u != a.u || !(b.x > a.x) || !(c.y > b.y) || !(b.u > a.u) || !(c.v > b.v)) {
            return false;
        }
        const float left = std::ceil(a.x);
        const float top = std::ceil(a.y);
        quad.corner = &a;
        quad.opposite = &c;
        quad.covered = SDL_FRect{left, top, std::ceil(c.x) - left, std::ceil(c.y) - top};
        quad.one_colour = a.argb == b.argb && a.argb == d.argb;
        return true;
    }

    void CopyQuad(const Entry& entry, const UprightQuad& quad, std::uint32_t argb) {
        const float w = static_cast<float>(entry.width);
        const float h = static_cast<float>(entry.height);
        const DrawVertex& a = *quad.corner;
        const DrawVertex& far = *quad.opposite;
        SDL_Rect source{static_cast<int>(std::lround(a.u * w)), static_cast<int>(std::lround(a.v * h)), 0, 0};
        source.w = static_cast<int>(std::lround(far.u * w)) - source.x;
        source.h = static_cast<int>(std::lround(far.v * h)) - source.y;
        if (source.w <= 0 || source.h <= 0 || quad.covered.w <= 0.0f || quad.covered.h <= 0.0f) {
            return;
        }
        SDL_SetTextureColorMod(entry.sdl, static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8),
                               static_cast<Uint8>(argb));
        SDL_SetTextureAlphaMod(entry.sdl, static_cast<Uint8>(argb >> 24));
        SDL_RenderCopyF(renderer_, entry.sdl, &source, &quad.covered);
        SDL_SetTextureColorMod(entry.sdl, 255, 255, 255);
        SDL_SetTextureAlphaMod(entry.sdl, 255);
    }

    // Direct3D puts the pixel centres of pre-transformed vertices at whole coordinates, SDL's
    // renderer at half ones: a tile ending at x 10.5 covers pixel 10 there but not here, and
    // tiles a non-whole step apart would leave a column uncovered between them.
    // One pass: the shifted copy, and the texture coordinates checked as SDL checks them,
    // over the whole call (a NaN passes).
    void ToRendererCentres(const std::vector<DrawVertex>& vertices) {
        const std::size_t n = vertices.size();
        if (shifted_.size() < n) {
            shifted_.resize(n);
        }
        const DrawVertex* in = vertices.data();
        DrawVertex* out = shifted_.data();
        bool outside = false;
        // Without our fill every vertex goes to SDL: its colours are made in the same pass.
        all_colours_ = back_surface_ == nullptr;
        if (all_colours_) {
            if (colours_.size() < n) {
                colours_.resize(n);
            }
            SDL_Color* colours = colours_.data();
            for (std::size_t i = 0; i < n; ++i) {
                const DrawVertex& v = in[i];
                outside |= v.u < 0.0f || v.v < 0.0f || v.u > 1.0f || v.v > 1.0f;
                out[i] = DrawVertex{v.x + 0.5f, v.y + 0.5f, v.argb, v.u, v.v};
                const std::uint32_t c = v.argb;
                colours[i] = SDL_Color{static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8),
                                       static_cast<Uint8>(c), static_cast<Uint8>(c >> 24)};
            }
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                const DrawVertex& v = in[i];
                outside |= v.u < 0.0f || v.v < 0.0f || v.u > 1.0f || v.v > 1.0f;
                out[i] = DrawVertex{v.x + 0.5f, v.y + 0.5f, v.argb, v.u, v.v};
            }
        }
        uv_in_range_ = !outside;
    }

    // An upright quad goes on whole coordinates instead, its corners on the edges of the
    // covered pixels: each pixel then samples its own texel centre, so a sprite at whole
    // coordinates keeps crisp pixels.
    void SnapQuad(const int* i, const UprightQuad& quad) {
        const float left = quad.covered.x;
        const float top = quad.covered.y;
        const float right = left + quad.covered.w;
        const float bottom = top + quad.covered.h;
        const float xs[6] = {left, right, right, left, right, left};
        const float ys[6] = {top, top, bottom, top, bottom, bottom};
        for (int k = 0; k < 6; ++k) {
            DrawVertex& v = shifted_[static_cast<std::size_t>(i[k])];
            v.x = xs[k];
            v.y = ys[k];
        }
    }

    void SetBlend(Entry& entry, const DrawState& state) {
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        if (state.blend_enabled && !StandardMode(state.src_blend, state.dest_blend, mode)) {
            mode = SDL_ComposeCustomBlendMode(FactorOf(state.src_blend), FactorOf(state.dest_blend),
                                              SDL_BLENDOPERATION_ADD, FactorOf(state.src_blend),
                                              FactorOf(state.dest_blend), SDL_BLENDOPERATION_ADD);
        }
        if (mode == entry.blend) {
            return;
        }
        if (SDL_SetTextureBlendMode(entry.sdl, mode) != 0) {
            mode = NearestMode(state.dest_blend);
            SDL_SetTextureBlendMode(entry.sdl, mode);
        }
        entry.blend = mode;
    }

    HWND window_;
    SDL_Window* sdl_window_;
    SDL_Renderer* renderer_;
    SDL_Texture* back_buffer_;
    SDL_Surface* back_surface_;
    bool software_ = false;
    int width_;
    int height_;
    int last_id_ = 0;
    std::unordered_map<int, Entry> textures_;
    std::vector<SDL_Color> colours_;
    std::vector<DrawVertex> shifted_;
    std::vector<int> local_indices_;
    bool uv_in_range_ = true;
    // Every vertex of the draw has its colour in colours_ (else only those of the last SDL draw).
    bool all_colours_ = false;
    // The triangles of a draw made ready for our fill, and the rows each fills (kSdls: SDL's).
    std::vector<FillSetup> setups_;
    std::vector<FillRowRange> rows_;
    std::int64_t pending_rows_ = 0;
    std::unique_ptr<FillBands> bands_;
};

}  // namespace

std::unique_ptr<RenderBackend> CreateSdlBackend(HWND window, int width, int height, bool windowed,
                                                bool accelerated, bool vsync) {
    SDL_Window* sdl_window = SdlWindowOf(window);
    if (sdl_window == nullptr) {
        return nullptr;
    }
    // Without the hint SDL stops batching draws whenever SDL_RENDER_DRIVER names a renderer.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // The software renderer draws into the window surface; left to itself SDL makes that
    // surface through an OpenGL context (a whole GL driver and its threads) only to show it.
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool software = !accelerated || (named != nullptr && SDL_strcasecmp(named, "software") == 0);
    if (software) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // The software renderer draws into a surface of our own, whose pixels the triangle
        // fill writes too; presenting copies it to the window's surface.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (renderer == nullptr || SDL_GetWindowSurface(sdl_window) == nullptr) {
            if (renderer != nullptr) {
                SDL_DestroyRenderer(renderer);
            }
            SDL_FreeSurface(surface);
            return nullptr;
        }
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
        if (!windowed) {
            SDL_SetWindowFullscreen(sdl_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        return std::make_unique<SdlBackend>(window, sdl_window, renderer, nullptr, surface, width, height);
    }
    const Uint32 flags = (accelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE) |
                         SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* renderer = SDL_CreateRenderer(sdl_window, -1, flags);
    if (renderer == nullptr) {
        return nullptr;
    }
    SDL_Texture* back_buffer = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_TARGET, width, height);
    if (back_buffer == nullptr || SDL_SetRenderTarget(renderer, back_buffer) != 0) {
        if (back_buffer != nullptr) {
            SDL_DestroyTexture(back_buffer);
        }
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    if (!windowed) {
        SDL_SetWindowFullscreen(sdl_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    return std::make_unique<SdlBackend>(window, sdl_window, renderer, back_buffer, nullptr, width, height);
}

}  // namespace sorine::platform
