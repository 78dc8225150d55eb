#pragma once
#include <memory>
#include <string>

#include "engine/backend/Backend.h"

namespace eng {

// SDL window with an accelerated renderer (software fallback), resizable, F11
// fullscreen, mouse and touch as touches, Escape / AC back as the back key.
std::unique_ptr<Backend> createWindowBackend(const std::string& title, int width, int height,
                                             bool vsync);

}  // namespace eng
