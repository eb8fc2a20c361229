// What a harness defines: one input at a time, as bytes. The driver (fuzz_driver.cpp) replays a
// corpus through it and mutates; AFL++ runs it once per file.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Optional: one-time set-up before the first input.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
