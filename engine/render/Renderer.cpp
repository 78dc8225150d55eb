/*
 * Quads gather in one vertex buffer until the texture or blend mode changes or flush is called,
 * and each run goes to the target as one indexed draw. Quads held by addQuad join the same path
 * through endDrawGroup. Draw groups must be closed before endFrame, which flushes only the vertex
 * buffer. Without a target the counts still run.
 */
#include "engine/render/Renderer.h"

namespace eng {

namespace {
constexpr size_t kInitialQuads = 4096;
constexpr size_t kInitialHeldQuads = 256;
}

Renderer::Renderer(RenderTarget* target) : target_(target) {
    vertices_.reserve(kInitialQuads * 4);
    held_.reserve(kInitialHeldQuads);
    ensureIndices(kInitialQuads);
}

// The index pattern is the same for every batch, so it is written once and
// only grows.
void Renderer::ensureIndices(size_t quads) {
    size_t have = indices_.size() / 6;
    if (have >= quads) return;
    indices_.reserve(quads * 6);
    for (size_t q = have; q < quads; ++q) {
        int base = int(q * 4);
        // Quad 1 has base 4 and gets 4, 5, 6 and 6, 5, 7: two triangles sharing the bottom-right
        // to top-left edge.
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
    }
}

void Renderer::beginFrame(const Color4B& clearColor) {
    stats_ = {};
    vertices_.clear();
    held_.clear();
    groupDepth_ = overlayDepth_ = overlayDepthOutside_ = 0;
    batchTexture_ = nullptr;
    if (target_) target_->beginFrame(clearColor);
}

void Renderer::addQuad(Texture2D* texture, BlendMode blend, const Vertex corners[4]) {
    if (groupDepth_ > 0 && overlayDepth_ > 0) {
        held_.push_back({texture, blend, {corners[0], corners[1], corners[2], corners[3]}});
        return;
    }
    batchQuad(texture, blend, corners);
}

void Renderer::beginDrawGroup() {
    if (groupDepth_++ > 0) return;
    overlayDepthOutside_ = overlayDepth_;
    // Restarting at zero keeps an overlay opened around the group from holding back everything in
    // it.
    overlayDepth_ = 0;
}

void Renderer::endDrawGroup() {
    // An unmatched end is ignored; an inner one only lowers the depth.
    if (groupDepth_ == 0 || --groupDepth_ > 0) return;
    for (const HeldQuad& quad : held_) batchQuad(quad.texture, quad.blend, quad.corners);
    held_.clear();
    overlayDepth_ = overlayDepthOutside_;
}

void Renderer::batchQuad(Texture2D* texture, BlendMode blend, const Vertex corners[4]) {
    // The old run must go out before batchTexture_ and batchBlend_ change, because flush draws
    // with them.
    if (!vertices_.empty() && (texture != batchTexture_ || blend != batchBlend_)) flush();
    batchTexture_ = texture;
    batchBlend_ = blend;
    vertices_.insert(vertices_.end(), corners, corners + 4);
    ++stats_.quads;
}

void Renderer::flush() {
    if (vertices_.empty()) return;
    size_t quads = vertices_.size() / 4;
    ensureIndices(quads);
    if (target_)
        target_->drawGeometry(batchTexture_, batchBlend_, vertices_.data(), int(vertices_.size()), indices_.data(),
                              int(quads * 6));
    ++stats_.drawCalls;
    vertices_.clear();
}

void Renderer::endFrame() {
    flush();
    if (target_) target_->endFrame();
    lastStats_ = stats_;
}

}  // namespace eng
