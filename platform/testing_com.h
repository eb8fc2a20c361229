// Test hooks of the COM family: the display adapter the system-report provider sees.
// Never used by the programs themselves.
#pragma once

#include <optional>
#include <string>

namespace sorine::testing {

// Texts in UTF-8. No memory text: the driver reports none (the property is absent).
struct DisplayAdapter {
    std::string description;
    std::optional<std::string> memory_text;
};
// From now on the provider sees this adapter, or none (no renderer answered).
void SetDisplayAdapter(const std::optional<DisplayAdapter>& adapter);
// Back to asking the real renderer.
void ClearDisplayAdapter();

}  // namespace sorine::testing
