/*
 * Transforms the rectangle's corners on the CPU and queues them without a texture; since the
 * colour travels per vertex, neighbouring solid quads of different colours still share one draw
 * call.
 */
#include "engine/render/SolidQuad.h"

#include "engine/render/Renderer.h"

namespace eng {

void addSolidQuad(Renderer& renderer, const AffineTransform& transform, const Size& size, const Color3B& color,
                  uint8_t alpha) {
    const Vec2 local[4] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
    Vertex corners[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = transform.apply(local[i]);
        corners[i] = Vertex{p.x, p.y, color.r, color.g, color.b, alpha, 0, 0};
    }
    renderer.addQuad(nullptr, BlendMode::ALPHA, corners);
}

}  // namespace eng
