// The --script reader: a user's own file, read before anything runs.
#include <cstdlib>
#include <string>

#include "app/CommandLine.h"
#include "tests/fuzz/FuzzTarget.h"

CQ_FUZZ_TARGET(script) {
    const ScriptParseResult parsed = parseInputScript(std::string(reinterpret_cast<const char*>(data), size));
    // What the front end relies on: a refused script has no events and says
    // why; an accepted one is in frame order within the allowed range.
    if (!parsed.ok && (!parsed.events.empty() || parsed.error.empty())) std::abort();
    int previous = 0;
    for (const ScriptEvent& e : parsed.events) {
        if (e.frame < previous || e.frame > 100'000'000) std::abort();
        previous = e.frame;
    }
    return 0;
}
