// The property-list reader, and every conversion a caller may ask of what it
// returns: levels, sheets and marker positions all come through here.
#include <string>

#include "engine/assets/PlistReader.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

// Touches every value the way the game's readers do; depth-bounded because
// the reader's own nesting limit is what is under test, not this walk's.
void visitValue(const eng::Value& value, int depth) {
    (void)value.asInt();
    (void)value.asFloat();
    (void)value.asDouble();
    (void)value.asBool();
    (void)value.asString();
    if (depth > 64) return;
    for (const eng::Value& v : value.asValueVector()) visitValue(v, depth + 1);
    for (const auto& [key, v] : value.asValueMap()) visitValue(v, depth + 1);
}

}  // namespace

CQ_FUZZ_TARGET(plist) {
    std::string reason;
    const eng::Value root = eng::parsePlist(reinterpret_cast<const char*>(data), size, &reason);
    visitValue(root, 0);
    return 0;
}
