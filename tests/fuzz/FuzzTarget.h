#pragma once
// One source file per fuzz target. CQ_FUZZ_TARGET(name) opens the body of the
// target: in the fuzz build (CQ_FUZZ_ENTRY defined, one program per target)
// it is libFuzzer's entry point; in the ordinary test build every target is
// registered by name instead, so the replay test can feed it the committed
// seeds and every input a fuzz run has ever found.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

using Entry = int (*)(const uint8_t* data, size_t size);
struct Target {
    const char* name;
    Entry entry;
};
std::vector<Target>& targets();
bool registerTarget(const char* name, Entry entry);

// The engine writes one log line per bad input; at millions of inputs a
// second that is only noise, so the targets run with the log switched off.
void silenceLog();
// A private temporary directory (made on first use, one per process, ending in '/').
const std::string& scratchDir();
// Writes bytes to scratchDir() + name and returns the full path.
std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size);
// Releases what the engine queued for release during one input.
void drainPool();
// Splits data into words at every NUL byte (an argument vector).
std::vector<std::string> splitAtNul(std::string_view data);

}  // namespace fuzz

#if defined(CQ_FUZZ_ENTRY)
#define CQ_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
#else
#define CQ_FUZZ_TARGET(name)                                                                  \
    static int fuzzTarget_##name(const uint8_t* data, size_t size);                           \
    [[maybe_unused]] static const bool fuzzRegistered_##name =                                \
        ::fuzz::registerTarget(#name, fuzzTarget_##name);                                     \
    static int fuzzTarget_##name(const uint8_t* data, size_t size)
#endif
