// A temporary home folder for one test: HOME, XDG_CONFIG_HOME and XDG_DATA_HOME point into a
// fresh folder (removed at the end) and are put back afterwards, so nothing reaches the real
// home folder.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

#include "tests/support/temp_folder.h"

namespace sorine::test {

class TempHome {
public:
    TempHome() {
        for (const char* name : kVariables) {
            const char* value = ::getenv(name);
            saved_[Index(name)] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
        }
        ::setenv("HOME", folder_.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder_ / ".config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder_ / ".local/share").c_str(), 1);
    }
    ~TempHome() {
        for (const char* name : kVariables) {
            const auto& value = saved_[Index(name)];
            if (value) {
                ::setenv(name, value->c_str(), 1);
            } else {
                ::unsetenv(name);
            }
        }
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& path() const { return folder_.path(); }
    std::string operator/(const std::string& name) const { return folder_ / name; }
    const TempFolder& folder() const { return folder_; }

private:
    static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};
    static int Index(const char* name) {
        for (int i = 0; i < 3; ++i) {
            if (std::string(kVariables[i]) == name) {
                return i;
            }
        }
        return 0;
    }

    TempFolder folder_;
    std::optional<std::string> saved_[3];
};

}  // namespace sorine::test
