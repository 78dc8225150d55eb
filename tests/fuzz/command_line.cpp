// The desktop command line; words are separated by NUL bytes in the input.
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/CommandLine.h"
#include "tests/fuzz/FuzzTarget.h"

CQ_FUZZ_TARGET(command_line) {
    const auto args = fuzz::splitAtNul(std::string_view(reinterpret_cast<const char*>(data), size));
    const CommandLineResult result = parseCommandLine(args, "resources");
    const CommandLineOptions& o = result.options;
    if (result.action == CommandLineResult::Action::USAGE_ERROR && result.error.empty()) std::abort();
    if (result.action == CommandLineResult::Action::RUN) {
        // Values the front end uses without checking them again.
        if (o.level < 0 || o.level > 48 || o.frames < 0 || o.seedSeconds < 0) std::abort();
        if (o.resourcesDir.empty()) std::abort();
    }
    return 0;
}
