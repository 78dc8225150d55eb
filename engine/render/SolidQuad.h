#pragma once
#include <cstdint>

#include "engine/base/Types.h"

namespace eng {

class Renderer;

// Queues an untextured, alpha-blended rectangle of `size` (from the origin of
// the space `transform` maps to the world) in one colour.
void addSolidQuad(Renderer& renderer, const AffineTransform& transform, const Size& size, const Color3B& color,
                  uint8_t alpha);

}  // namespace eng
