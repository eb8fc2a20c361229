// Saving a whole file so that an interrupted save never loses the old one: the bytes go to a
// temporary file in the same folder, which then replaces the old file in one rename.
#pragma once

#include <cstddef>
#include <string>

namespace sorine {

// `path` in the system's Windows form. False (and the old file untouched) on any failure.
bool WriteFileReplacing(const std::string& path, const void* data, std::size_t size);

}  // namespace sorine
