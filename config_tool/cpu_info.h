// The processor line of the system report: the CPUID vendor identification and brand string,
// shortened to what follows their first run of blanks.
#pragma once

#include <cstddef>

class CCpuInfo {
public:
    static constexpr std::size_t kVendorChars = 12;
    static constexpr std::size_t kBrandChars = 48;
    static constexpr std::size_t kTextChars = kVendorChars + kBrandChars;

    // CPUID where the processor has it; elsewhere the processor's name as the kernel reports
    // it, kept as read. False when neither answers (the text is then empty).
    bool Probe();
    // As Probe, from the given CPUID bytes (12 and 48, not terminated): the same shortening.
    void SetFromCpuid(const char* vendor, const char* brand);
    const char* Brand() const { return text_; }

private:
    void ShortenToAfterFirstBlanks();

    char text_[kTextChars + 1] = {};
};
