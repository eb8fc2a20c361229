/*
 * Builds two small text files in memory as strings with CR LF line ends; the script lines are
 * written that way directly, while the hand-written settings first pass through WithCrLf.
 */
#include "tools/setup_data.h"

namespace sorine::tools {

namespace {

std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Dropping each CR first keeps an existing CR LF from becoming CR CR LF.
        if (c == '\r') {
            continue;
        }
        if (c == '\n') {
            out += "\r\n";
        } else {
            out.push_back(c);
        }
    }
    // Closes an unterminated last line, so that install_size starts on its own line.
    if (!out.empty() && out.back() != '\n') {
        out += "\r\n";
    }
    return out;
}

}  // namespace

std::string MakeInstallScript(const std::vector<std::string>& folders, const std::vector<std::string>& files) {
    std::string out = "; install script\r\n";
    for (const std::string& f : folders) {
        out += "mkdir " + f + "\r\n";
    }
    for (const std::string& f : files) {
        out += "copy " + f + "\r\n";
    }
    out += "end\r\n";
    return out;
}

std::string MakeSetupConfig(const std::string& settings, unsigned long long bytes) {
    return WithCrLf(settings) + "install_size " + std::to_string(bytes) + "\r\n";
}

}  // namespace sorine::tools
