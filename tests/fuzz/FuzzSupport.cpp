/*
 * Keeps the list of fuzz targets and gives their bodies shared helpers for logging, scratch files,
 * the release pool and word splitting. Targets add themselves during static initialisation, and
 * the replay test later walks the list. The scratch directory is made on first use and removed at
 * exit.
 */
#include "tests/fuzz/FuzzTarget.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"

namespace fuzz {

// A function-local static, so it exists however early another source file registers its target.
std::vector<Target>& targets() {
    static std::vector<Target> list;
    return list;
}

bool registerTarget(const char* name, Entry entry) {
    targets().push_back({name, entry});
    return true;
}

void silenceLog() {
    // CQ_FUZZ_LOG=1 keeps the log, to see what the engine made of a finding.
    if (std::getenv("CQ_FUZZ_LOG")) return;
    eng::setLogSink([](const std::string&) {});
}

namespace {
struct ScratchDir {
    std::string path;
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cq-fuzz-XXXXXX").string();
        // mkdtemp() fills in the X's in place.
        if (mkdtemp(pattern.data())) path = pattern + "/";
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};
}  // namespace

const std::string& scratchDir() {
    static ScratchDir dir;
    return dir.path;
}

std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = scratchDir() + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

void drainPool() {
    // Releasing objects may queue more, hence several rounds, but at most 8.
    for (int i = 0; i < 8 && eng::AutoreleasePool::getInstance().size() > 0; ++i)
        eng::AutoreleasePool::getInstance().clear();
}

std::vector<std::string> splitAtNul(std::string_view data) {
    std::vector<std::string> words;
    size_t start = 0;
    // Runs one past the end to close the last word: empty input gives one empty word.
    for (size_t i = 0; i <= data.size(); ++i) {
        if (i == data.size() || data[i] == '\0') {
            words.emplace_back(data.substr(start, i - start));
            start = i + 1;
        }
    }
    return words;
}

}  // namespace fuzz
