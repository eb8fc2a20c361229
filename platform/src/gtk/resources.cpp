/*
 * Keeps the program's dialog templates and bitmaps in maps by id and prepares them for GTK, along
 * with the font names and font sizes that dialogs need. RegisterProgramResources fills the maps
 * with copies and then installs the window table; lookups for an id that was not registered give
 * null. Bitmaps stay as file bytes and are decoded anew at each load, so two loads never share a
 * surface.
 */
#include <cstring>
#include <deque>
#include <map>

#include "platform/src/gtk/gtk_windows.h"
#include "platform/src/text_codec.h"

namespace sorine::platform::gtk {
namespace {

// A template with its own copies of every text it points to.
struct StoredTemplate {
    DialogTemplate tmpl;
    // A deque does not move its elements when it grows at the end, so the pointers returned by
    // Keep stay valid. In a vector, a short string held inside its own object would move and leave
    // them dangling.
    std::deque<std::string> texts;

    const char* Keep(const char* text) {
        if (text == nullptr) {
            return nullptr;
        }
        texts.emplace_back(text);
        return texts.back().c_str();
    }
};

// Registering an id again frees the earlier StoredTemplate, and with it any pointer FindTemplate
// gave out for that id.
std::map<int, std::unique_ptr<StoredTemplate>>& Templates() {
    static std::map<int, std::unique_ptr<StoredTemplate>> templates;
    return templates;
}

std::map<UINT, std::vector<unsigned char>>& Bitmaps() {
    static std::map<UINT, std::vector<unsigned char>> bitmaps;
    return bitmaps;
}

// Assembles the little-endian value byte by byte, so the address needs no alignment: 36 00 00 00
// in hex gives 54.
std::uint32_t U32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// An uncompressed BMP file of 8, 24 or 32 bits; null for anything else or a short file.
cairo_surface_t* DecodeBmp(const std::vector<unsigned char>& file) {
    // 54 bytes are the 14-byte file header plus the 40-byte info header, which covers the fixed
    // offsets read below.
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') {
        return nullptr;
    }
    const std::uint32_t data_offset = U32(&file[10]);
    const std::uint32_t header_size = U32(&file[14]);
    const auto width = static_cast<std::int32_t>(U32(&file[18]));
    const auto raw_height = static_cast<std::int32_t>(U32(&file[22]));
    const std::uint16_t bits = U16(&file[28]);
    const std::uint32_t compression = U32(&file[30]);
    std::uint32_t palette_count = U32(&file[46]);
    // The bounds on both signs of the height come before it is negated, so the negation cannot
    // overflow, and they keep the size products small.
    if (header_size < 40 || width <= 0 || width > 8192 || raw_height == 0 || raw_height > 8192 ||
        raw_height < -8192 || compression != 0 || (bits != 8 && bits != 24 && bits != 32)) {
        return nullptr;
    }
    const int height = raw_height < 0 ? -raw_height : raw_height;
    // BMP rows are padded to four bytes. A width of 5 at 24 bits is 120 bits, and (120 + 31) / 32
    // * 4 gives 16 bytes for 15 bytes of pixels.
    const std::size_t row_bytes = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    // The offset is compared first because the unsigned subtraction after it would otherwise wrap.
    if (data_offset > file.size() || file.size() - data_offset < row_bytes * height) {
        return nullptr;
    }
    // A count of zero means the full palette of 256 entries.
    if (bits == 8 && palette_count == 0) {
        palette_count = 256;
    }
    const std::size_t palette_at = 14 + header_size;
    // The palette must end before the pixels start; since the pixels were found to lie inside the
    // file, so does the palette.
    if (bits == 8 && (palette_count > 256 || palette_at + palette_count * 4 > data_offset)) {
        return nullptr;
    }
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    cairo_surface_flush(image);
    unsigned char* out = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < height; ++y) {
        // A positive height means the rows are stored bottom-up: with a height of 3, output row 0
        // comes from file row 2. A negative height means top-down.
        const int source_row = raw_height < 0 ? y : height - 1 - y;
        const unsigned char* in = &file[data_offset + row_bytes * static_cast<std::size_t>(source_row)];
        auto* dest = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(stride) * y);
        for (int x = 0; x < width; ++x) {
            const unsigned char* bgr = nullptr;
            if (bits == 8) {
                const unsigned index = in[x];
                // An index past the palette becomes opaque black instead of reading beyond the
                // table.
                if (index >= palette_count) {
                    dest[x] = 0xFF000000u;
                    continue;
                }
                bgr = &file[palette_at + index * 4];
            } else {
                bgr = in + static_cast<std::size_t>(x) * (bits / 8);
            }
            dest[x] = 0xFF000000u | (static_cast<std::uint32_t>(bgr[2]) << 16) |
                      (static_cast<std::uint32_t>(bgr[1]) << 8) | bgr[0];
        }
    }
    // Cairo must be told that the pixels were written directly, just as the flush above had to
    // come before the writing.
    cairo_surface_mark_dirty(image);
    return image;
}

}  // namespace

const DialogTemplate* FindTemplate(int id) {
    auto it = Templates().find(id);
    return it != Templates().end() ? &it->second->tmpl : nullptr;
}

// The caller owns the returned surface and releases it with cairo_surface_destroy.
cairo_surface_t* LoadBitmapResource(UINT id) {
    auto it = Bitmaps().find(id);
    return it != Bitmaps().end() ? DecodeBmp(it->second) : nullptr;
}

// Maps the two Japanese Windows faces to IPA fonts, with the fixed-pitch one also standing in for
// a null or empty name. Other names pass through as UTF-8.
std::string HostFontFamily(const char* cp932_face) {
    const std::string face = Cp932ToUtf8(cp932_face != nullptr ? cp932_face : "");
    if (face.empty() || face == u8"ＭＳ ゴシック") {
        return "IPAGothic";
    }
    if (face == u8"ＭＳ Ｐゴシック") {
        return "IPAPGothic";
    }
    return face;
}

// Windows' rule: the average width of the 52 Latin letters, rounded, and the font's height.
void MeasureBaseUnits(const std::string& family, int points, int& base_x, int& base_y) {
    // Measured sizes are kept for the life of the process under keys such as "IPAGothic/9".
    static std::map<std::string, std::pair<int, int>> known;
    const std::string key = family + "/" + std::to_string(points);
    if (auto it = known.find(key); it != known.end()) {
        base_x = it->second.first;
        base_y = it->second.second;
        return;
    }
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    // This needs a default screen, so GTK must have started. GDK gives a negative resolution when
    // none is set, and 96 dpi then applies.
    double dpi = gdk_screen_get_resolution(gdk_screen_get_default());
    pango_cairo_context_set_resolution(context, dpi > 0 ? dpi : 96.0);
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, family.c_str());
    pango_font_description_set_size(description, points * PANGO_SCALE);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", -1);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    PangoFontMetrics* metrics = pango_context_get_metrics(context, description, nullptr);
    const int height = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(metrics) +
                                         pango_font_metrics_get_descent(metrics));
    pango_font_metrics_unref(metrics);
    g_object_unref(layout);
    pango_font_description_free(description);
    g_object_unref(context);
    // Dividing by 26 gives twice the average width of 52 letters, and adding 1 before halving
    // rounds it. A width of 338 gives 13, then 14 / 2 = 7.
    base_x = logical.width > 0 ? (logical.width / 26 + 1) / 2 : 6;
    base_y = height > 0 ? height : 12;
    known[key] = {base_x, base_y};
}

}  // namespace sorine::platform::gtk

namespace sorine {

void RegisterProgramResources(const ProgramResources& resources) {
    using namespace sorine::platform::gtk;
    for (const DialogTemplate& tmpl : resources.dialogs) {
        auto stored = std::make_unique<StoredTemplate>();
        // This copy still points at the caller's texts until the Keep calls below replace the
        // caption, the font face and the control texts.
        stored->tmpl = tmpl;
        stored->tmpl.caption = stored->Keep(tmpl.caption);
        stored->tmpl.font_face = stored->Keep(tmpl.font_face);
        for (DialogControlTemplate& control : stored->tmpl.controls) {
            control.text = stored->Keep(control.text);
        }
        Templates()[tmpl.id] = std::move(stored);
    }
    for (const StringResource& text : resources.strings) {
        RegisterStringResource(text.id, text.text);
    }
    for (const BitmapResource& bitmap : resources.bitmaps) {
        const auto* bytes = static_cast<const unsigned char*>(bitmap.bmp);
        // Null data is stored as an empty file, which DecodeBmp rejects by its length, so loading
        // that id gives null.
        Bitmaps()[bitmap.id] = bytes != nullptr ? std::vector<unsigned char>(bytes, bytes + bitmap.size)
                                                : std::vector<unsigned char>();
    }
    // A dialog program: its windows and message boxes are ours from now on.
    InstallForeignWindows();
}

}  // namespace sorine
