/*
 * Creates fonts with FreeType from faces found by fontconfig, and answers metric and glyph queries
 * about them. CreateFontA maps the face name to an installed family, takes the shared face from
 * OpenFace and gives the font a size object of its own. GetGlyphOutlineA has RenderGlyph fill the
 * font's one-glyph cache and copies from there. Since fonts can share a face, a font's size must
 * be activated before the face loads a glyph for it.
 */
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/src/gdi/gdi_objects.h"
#include "platform/src/text_codec.h"

namespace sorine::platform {

struct FontFace {
    FT_Face face = nullptr;
    ~FontFace() {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
    }
};

namespace {

// Initialised on first use; a failure is remembered as null and not tried again. The library is
// not shut down here, so faces destroyed at exit can still call into it.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return library;
}

// The faces the programs name, mapped to the Gothic faces installed with the game.
// The names are compared as UTF-8: a plain literal here would be CP932 bytes.
std::string HostFamily(const std::string& utf8_face) {
    if (utf8_face == u8"ＭＳ ゴシック" || utf8_face.empty()) {
        return "IPAGothic";
    }
    if (utf8_face == u8"ＭＳ Ｐゴシック") {
        return "IPAPGothic";
    }
    return utf8_face;
}

// Our own configuration, freed at exit, rather than the library's process-wide one.
FcConfig* Config() {
    static std::unique_ptr<FcConfig, void (*)(FcConfig*)> config(FcInitLoadConfigAndFonts(), &FcConfigDestroy);
    return config.get();
}

// The map owns the faces for the rest of the run, so fonts may hold plain pointers to them. A
// family that could not be opened is stored as null, which spares a repeated search.
FontFace* OpenFace(const std::string& family) {
    static std::map<std::string, std::unique_ptr<FontFace>> faces;
    auto known = faces.find(family);
    if (known != faces.end()) {
        return known->second.get();
    }
    if (Library() == nullptr || Config() == nullptr) {
        return nullptr;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcConfigSubstitute(Config(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Fontconfig returns the closest font it has, so a family that is not installed normally still
    // yields a face.
    FcPattern* match = FcFontMatch(Config(), pattern, &result);
    FcPatternDestroy(pattern);
    std::unique_ptr<FontFace> face;
    if (match != nullptr) {
        FcChar8* file = nullptr;
        int index = 0;
        // A font collection keeps several faces in one file, and the index picks the matched one.
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // The file name belongs to the match pattern, so the face has to be opened before the
        // pattern is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FT_Face ft = nullptr;
            if (FT_New_Face(Library(), reinterpret_cast<const char*>(file), index, &ft) == 0) {
                face = std::make_unique<FontFace>();
                face->face = ft;
            }
        }
        FcPatternDestroy(match);
    }
    FontFace* raw = face.get();
    faces[family] = std::move(face);
    return raw;
}

// FreeType measures in 1/64 pixel. Rounding goes up: 64 gives 1 and 65 gives 2.
LONG Ceil26(FT_Pos v) { return static_cast<LONG>((v + 63) >> 6); }

// The pixel strength of synthetic bold: about one pixel at 24 pixels.
FT_Pos BoldStrength(const Font& font) { return std::max<FT_Pos>(32, font.height * 64 / 24); }

// Without this the face would still have the size of whichever font used it last.
bool Activate(Font& font) {
    return font.face != nullptr && FT_Activate_Size(static_cast<FT_Size>(font.size)) == 0;
}

// Goes through UTF-8: 0x82A0 becomes E3 81 82, which decodes to 0x3042. A result of 0 means there
// is no usable character; that includes four-byte sequences, which are not decoded.
UINT CodePointOf(UINT code) {
    char bytes[2];
    std::size_t n = 0;
    if (code > 0xFF) {
        bytes[n++] = static_cast<char>(code >> 8);
    }
    bytes[n++] = static_cast<char>(code & 0xFF);
    const std::string utf8 = Cp932ToUtf8(std::string_view(bytes, n));
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    if (utf8.empty()) {
        return 0;
    }
    if (s[0] < 0x80) {
        return s[0];
    }
    if ((s[0] & 0xE0) == 0xC0 && utf8.size() >= 2) {
        return ((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu);
    }
    if ((s[0] & 0xF0) == 0xE0 && utf8.size() >= 3) {
        return ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
    }
    return 0;
}

bool RenderGlyph(Font& font, UINT code) {
    if (font.cached_code == code) {
        return true;
    }
    // The cache is marked empty before any work, so a failure further down cannot leave the old
    // code standing for data that no longer belongs to it.
    font.cached_code = 0xFFFFFFFFu;
    if (!Activate(font)) {
        return false;
    }
    FT_Face face = font.face->face;
    const UINT cp = CodePointOf(code);
    // Embedded bitmaps are skipped so that the glyph comes as an outline, which can be emboldened
    // and rendered in grey.
    if (cp == 0 || FT_Load_Char(face, cp, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) {
        return false;
    }
    FT_GlyphSlot slot = face->glyph;
    FT_Pos extra_advance = 0;
    if (font.bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline_Embolden(&slot->outline, BoldStrength(font));
        // Emboldening changes the outline but not the advance, so the advance is widened
        // separately to keep bold letters apart.
        extra_advance = BoldStrength(font);
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        return false;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    const int width = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    const int pitch = (width + 3) & ~3;
    font.cached_levels.assign(static_cast<std::size_t>(pitch) * rows, 0);
    for (int y = 0; y < rows; ++y) {
        // FreeType's rows have their own pitch, unrelated to the four-byte padding used in the
        // cache.
        const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        // Coverage 0..255 is scaled to 0..16: 255 gives 4207 / 255 = 16, and 128 gives 2175 / 255
        // = 8.
        for (int x = 0; x < width; ++x) {
            // 65 gray levels would be GGO_GRAY8; GRAY4 has 17: 0..16.
            font.cached_levels[static_cast<std::size_t>(y) * pitch + x] =
                static_cast<std::uint8_t>((src[x] * 16 + 127) / 255);
        }
    }
    font.cached_width = width;
    font.cached_rows = rows;
    // A blank glyph reports a 1 x 1 black box although its level buffer is empty. The advance is
    // rounded to the nearest pixel: 500/64 gives (500 + 32) >> 6 = 8.
    font.cached_metrics = GLYPHMETRICS{static_cast<UINT>(std::max(width, 1)),
                                       static_cast<UINT>(std::max(rows, 1)),
                                       POINT{slot->bitmap_left, slot->bitmap_top},
                                       static_cast<SHORT>((slot->advance.x + extra_advance + 32) >> 6), 0};
    font.cached_code = code;
    return true;
}

}  // namespace

// The size is null if CreateFontA gave up early. The face is left alone, as it belongs to
// OpenFace's map.
Font::~Font() {
    if (size != nullptr) {
        FT_Done_Size(static_cast<FT_Size>(size));
    }
}

// Made on first use and kept. It stays null if creation failed, which GetTextMetricsA and
// GetGlyphOutlineA test for.
Font* DefaultFont() {
    static Font* font = reinterpret_cast<Font*>(
        CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_MODERN, ""));
    return font;
}

}  // namespace sorine::platform

using namespace sorine::platform;

HFONT CreateFontA(int height, int width, int, int, int weight, DWORD italic, DWORD, DWORD,
                  DWORD charset, DWORD, DWORD, DWORD, DWORD pitch_and_family, LPCSTR face_name) {
    auto font = std::make_unique<Font>();
    font->face = OpenFace(HostFamily(Cp932ToUtf8(face_name != nullptr ? face_name : "")));
    if (font->face == nullptr) {
        return nullptr;
    }
    FT_Size size = nullptr;
    if (FT_New_Size(font->face->face, &size) != 0) {
        return nullptr;
    }
    // Stored before the next step that can fail, so that the font's destructor frees it on an
    // early return.
    font->size = size;
    // FT_Request_Size changes the face's active size, so the new one must be made active first or
    // another font's size would be altered.
    FT_Activate_Size(size);
    const int pixels = height == 0 ? 16 : std::abs(height);
    FT_Size_RequestRec request{};
    // A positive height is the cell (ascent + descent), a negative one the em square.
    request.type = height > 0 ? FT_SIZE_REQUEST_TYPE_CELL : FT_SIZE_REQUEST_TYPE_NOMINAL;
    // The request is in 1/64 pixel, so 16 pixels are 1024. A width of 0 lets FreeType derive it
    // from the height.
    request.height = static_cast<FT_Long>(pixels) * 64;
    request.width = static_cast<FT_Long>(std::abs(width)) * 64;
    if (FT_Request_Size(font->face->face, &request) != 0) {
        return nullptr;
    }
    font->height = pixels;
    font->weight = weight == 0 ? FW_NORMAL : weight;
    font->bold = font->weight >= FW_SEMIBOLD;
    const FT_Size_Metrics& m = size->metrics;
    TEXTMETRICA& tm = font->metrics;
    tm.tmAscent = Ceil26(m.ascender);
    // FreeType's descender is negative below the baseline, whereas tmDescent counts downwards as a
    // positive number.
    tm.tmDescent = Ceil26(-m.descender);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // What the cell has beyond the em square: a cell of 20 with an em of 16 leaves 4.
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - static_cast<LONG>(m.y_ppem));
    const LONG bold_extra = font->bold ? Ceil26(BoldStrength(*font)) : 0;
    tm.tmMaxCharWidth = Ceil26(m.max_advance) + bold_extra;
    tm.tmAveCharWidth = static_cast<LONG>(m.x_ppem / 2) + bold_extra;
    tm.tmWeight = font->weight;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = italic != 0 ? 1 : 0;
    // Only the family bits are kept; 0x31 becomes 0x30.
    tm.tmPitchAndFamily = static_cast<BYTE>(pitch_and_family & 0xF0);
    tm.tmCharSet = static_cast<BYTE>(charset);
    // From here the caller owns the font, until DeleteObject. The handle carries a GdiObject
    // pointer because that is what SelectObject and DeleteObject read it as.
    return reinterpret_cast<HFONT>(static_cast<GdiObject*>(font.release()));
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr || metrics == nullptr) {
        return FALSE;
    }
    Font* font = context->font != nullptr ? context->font : DefaultFont();
    if (font == nullptr) {
        return FALSE;
    }
    *metrics = font->metrics;
    return TRUE;
}

// Asking for the size and then for the bits renders the glyph once, since the second call finds it
// in the cache. Success with GGO_METRICS is 0, and failure is GDI_ERROR.
DWORD GetGlyphOutlineA(HDC dc, UINT code, UINT format, GLYPHMETRICS* metrics, DWORD size,
                       LPVOID buffer, const MAT2*) {
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr || metrics == nullptr ||
        (format != GGO_GRAY4_BITMAP && format != GGO_METRICS)) {
        return GDI_ERROR;
    }
    Font* font = context->font != nullptr ? context->font : DefaultFont();
    if (font == nullptr || !RenderGlyph(*font, code)) {
        return GDI_ERROR;
    }
    *metrics = font->cached_metrics;
    if (format == GGO_METRICS) {
        return 0;
    }
    const DWORD needed = static_cast<DWORD>(font->cached_levels.size());
    // Without a buffer the answer is the size needed. For a blank glyph that is 0, which is not an
    // error.
    if (needed == 0 || buffer == nullptr || size == 0) {
        return needed;
    }
    if (size < needed) {
        return GDI_ERROR;
    }
    std::memcpy(buffer, font->cached_levels.data(), needed);
    return needed;
}
