/*
 * Converts UTF-8 text to CP932 with iconv, through a 4096-byte buffer emptied into the result
 * after each call.
 */
#include "tools/cp932.h"

#include <iconv.h>

#include <cerrno>

namespace sorine::tools {

bool Utf8ToCp932(const std::string& utf8, std::string& cp932) {
    cp932.clear();
    // "CP932", not "SHIFT_JIS": the latter maps the backslash to the yen sign.
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    std::string in = utf8;
    char* src = in.data();
    std::size_t src_left = in.size();
    bool ok = true;
    char buf[4096];
    while (src_left > 0) {
        char* dst = buf;
        std::size_t dst_left = sizeof buf;
        std::size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
        cp932.append(buf, static_cast<std::size_t>(dst - buf));
        // E2BIG only means that buf is full: iconv has already advanced src and src_left, so the
        // next pass continues from there.
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            ok = false;
            break;
        }
    }
    iconv_close(cd);
    return ok;
}

}  // namespace sorine::tools
