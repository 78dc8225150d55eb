#pragma once
#include <cstddef>
#include <string>

#include "engine/assets/Value.h"

namespace eng {

// Parses an XML property list. On failure returns a null Value and sets reason.
// The root element of <plist> is returned as it is (dict, array or a scalar).
Value parsePlist(const char* data, size_t size, std::string* reason);

}  // namespace eng
