#pragma once
#include <memory>

#include "engine/backend/Backend.h"

namespace eng {

// No window: an SDL software renderer on a width x height surface.
std::unique_ptr<Backend> createHeadlessBackend(int width = 1136, int height = 640);

}  // namespace eng
