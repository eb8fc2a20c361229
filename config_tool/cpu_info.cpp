#include "config_tool/cpu_info.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#define SORINE_HAS_CPUID 1
#endif

namespace {

// The kernel's name of the processor, for machines without CPUID.
std::string KernelProcessorName() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        std::string key = line.substr(0, colon);
        key.erase(key.find_last_not_of(" \t") + 1);
        if (key == "model name" || key == "Processor" || key == "cpu model" || key == "cpu") {
            std::size_t start = line.find_first_not_of(" \t", colon + 1);
            return start == std::string::npos ? std::string() : line.substr(start);
        }
    }
    return {};
}

}  // namespace

bool CCpuInfo::Probe() {
    std::memset(text_, 0, sizeof text_);
#ifdef SORINE_HAS_CPUID
    unsigned regs[4] = {};
    if (__get_cpuid_max(0, nullptr) != 0) {
        char vendor[kVendorChars] = {};
        char brand[kBrandChars] = {};
        __cpuid(0, regs[0], regs[1], regs[2], regs[3]);
        // The vendor identification reads EBX, EDX, ECX.
        std::memcpy(vendor, &regs[1], 4);
        std::memcpy(vendor + 4, &regs[3], 4);
        std::memcpy(vendor + 8, &regs[2], 4);
        // The brand string only where the highest extended leaf reaches it.
        if (__get_cpuid_max(0x80000000u, nullptr) >= 0x80000004u) {
            for (unsigned leaf = 0; leaf < 3; ++leaf) {
                __cpuid(0x80000002u + leaf, regs[0], regs[1], regs[2], regs[3]);
                std::memcpy(brand + 16 * leaf, regs, 16);
            }
        }
        SetFromCpuid(vendor, brand);
        return true;
    }
#endif
    const std::string name = KernelProcessorName();
    std::memcpy(text_, name.data(), std::min(name.size(), kTextChars));
    return !name.empty();
}

void CCpuInfo::SetFromCpuid(const char* vendor, const char* brand) {
    std::memcpy(text_, vendor, kVendorChars);
    std::memcpy(text_ + kVendorChars, brand, kBrandChars);
    text_[kTextChars] = '\0';
    ShortenToAfterFirstBlanks();
}

// Skip to the first blank, skip the blanks there, move the rest to the start; all inside the
// 60 characters. Without a blank the text stays as read.
void CCpuInfo::ShortenToAfterFirstBlanks() {
    const std::size_t length = strnlen(text_, kTextChars);
    std::size_t i = 0;
    while (i < length && text_[i] != ' ') {
        ++i;
    }
    if (i == length) {
        return;
    }
    while (i < length && text_[i] == ' ') {
        ++i;
    }
    std::memmove(text_, text_ + i, length - i);
    std::memset(text_ + (length - i), 0, sizeof text_ - (length - i));
}
