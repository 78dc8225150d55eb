#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace eng {

class Texture2D;
enum class ResolutionPolicy;

enum class BlendMode : uint8_t { ALPHA, ADDITIVE, NONE };

struct Vertex {
    float x, y;        // design units
    uint8_t r, g, b, a;
    float u, v;        // 0..1 across the texture, v down
};

// Where batched geometry ends up: the SDL renderer in the game, a counting
// target in tests and benchmarks.
class RenderTarget {
public:
    virtual ~RenderTarget() = default;
    virtual void beginFrame(const Color4B& clearColor) = 0;
    // texture may be null (solid colour). Vertices are in design units; the
    // target maps them to its pixels. indices: 6 per quad.
    virtual void drawGeometry(Texture2D* texture, BlendMode blend, const Vertex* vertices,
                              int vertexCount, const int* indices, int indexCount) = 0;
    virtual void endFrame() = 0;
    // Design size mapped onto the target's full pixel area.
    virtual void setDesignSize(const Size& designSize) = 0;
    // How the design area is fitted when the aspect ratios differ (default:
    // stretched in both directions).
    virtual void setResolutionPolicy(ResolutionPolicy) {}
};

// Collects textured quads in draw order and submits each run of equal
// (texture, blend mode) as one call. Buffers are kept between frames.
//
// Quads added inside an overlay that is inside a draw group are held back and
// drawn when the outermost group ends, after the rest of the group, in the
// order they came: labels over pictures of one sheet then draw as one run of
// the sheet and one of the label page instead of alternating.
class Renderer {
public:
    explicit Renderer(RenderTarget* target = nullptr);
    void setTarget(RenderTarget* target) { target_ = target; }
    RenderTarget* getTarget() const { return target_; }

    void beginFrame(const Color4B& clearColor = Color4B(0, 0, 0, 255));
    // Four corners in order: bottom-left, bottom-right, top-left, top-right.
    void addQuad(Texture2D* texture, BlendMode blend, const Vertex corners[4]);
    // Nest like brackets (Node::visit pairs them). Overlays count from the
    // outermost group in: outside any group they change nothing.
    void beginDrawGroup();
    void endDrawGroup();
    void beginOverlay() { ++overlayDepth_; }
    void endOverlay() {
        if (overlayDepth_ > 0) --overlayDepth_;
    }
    void flush();
    void endFrame();

    struct Stats {
        int drawCalls = 0;
        int quads = 0;
    };
    const Stats& lastFrameStats() const { return lastStats_; }
    const Stats& currentStats() const { return stats_; }

private:
    struct HeldQuad {
        Texture2D* texture;
        BlendMode blend;
        Vertex corners[4];
    };
    void batchQuad(Texture2D* texture, BlendMode blend, const Vertex corners[4]);
    void ensureIndices(size_t quads);
    RenderTarget* target_;
    Texture2D* batchTexture_ = nullptr;
    BlendMode batchBlend_ = BlendMode::ALPHA;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<HeldQuad> held_;
    int groupDepth_ = 0, overlayDepth_ = 0, overlayDepthOutside_ = 0;
    Stats stats_, lastStats_;
};

}  // namespace eng
