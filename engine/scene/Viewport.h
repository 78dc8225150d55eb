#pragma once
#include <algorithm>

#include "engine/base/Types.h"

namespace eng {

enum class ResolutionPolicy { EXACT_FIT, SHOW_ALL, NO_BORDER };

// Where the design area lands in a frame of window pixels. The Director maps
// touches through it and the render target draws through it, so both agree.
struct Viewport {
    float scaleX, scaleY, offsetX, offsetY;  // window pixel = offset + design * scale
};

// `design` must have a positive width and height. A frame side of zero keeps
// the scale of 1 on that axis.
inline Viewport viewportFor(const Size& frame, const Size& design, ResolutionPolicy policy) {
    float sx = frame.width > 0 ? frame.width / design.width : 1;
    float sy = frame.height > 0 ? frame.height / design.height : 1;
    if (policy == ResolutionPolicy::SHOW_ALL) sx = sy = std::min(sx, sy);
    if (policy == ResolutionPolicy::NO_BORDER) sx = sy = std::max(sx, sy);
    return {sx, sy, (frame.width - design.width * sx) / 2, (frame.height - design.height * sy) / 2};
}

}  // namespace eng
