// Every fuzz target, fed the committed seeds and every input a fuzz run has
// found (tests/fuzz/regressions/<target>/): a finding, once mended, stays
// mended in the ordinary suite and under the sanitizers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/fuzz/FuzzTarget.h"

namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FuzzReplay, EveryTargetTakesItsSeedsAndFindings) {
    ASSERT_FALSE(fuzz::targets().empty());
    const fs::path root = fs::path(CQ_SOURCE_DIR) / "tests" / "fuzz";
    for (const fuzz::Target& target : fuzz::targets()) {
        int inputs = 0;
        for (const char* kind : {"seeds", "regressions"}) {
            const fs::path dir = root / kind / target.name;
            if (!fs::is_directory(dir)) continue;
            for (const auto& entry : fs::directory_iterator(dir)) {
                if (!entry.is_regular_file()) continue;
                SCOPED_TRACE(entry.path().string());
                const std::string bytes = readBytes(entry.path());
                EXPECT_EQ(target.entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
                ++inputs;
            }
        }
        // The empty input is the first thing any fuzzer tries.
        EXPECT_EQ(target.entry(nullptr, 0), 0) << target.name;
        EXPECT_GT(inputs, 0) << target.name << " has no seeds";
    }
}

}  // namespace
