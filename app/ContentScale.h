#pragma once
#include <string>

#include "engine/base/Types.h"

// One content scale for the whole game: the design stays 1136 x 640, and when
// the surface drawn into is more than 1.25 times that in either direction the
// pictures come from the double-size art set (resources/2x/, the same names)
// and the text is rasterised at the surface's own scale. Layout, hit radii
// and rules never see any of it.
namespace contentscale {

constexpr const char* kLargerSetDirectory = "2x/";
constexpr float kLargerSetScale = 2;
constexpr float kThreshold = 1.25f;

// 2 for a surface of that many pixels that wants the larger set, else 1.
float artScaleFor(const eng::Size& drawable);
// Pixels per design unit for text: the larger of the two stretches, at least
// 1 and at most 4.
float textScaleFor(const eng::Size& drawable);

// Points the engine at the art set and text scale the surface wants;
// resources is the resource directory (ending in '/'). Pictures and sheets
// loaded from now on come from that set; what is on the screen stays until
// its screen is replaced. True when anything changed.
bool apply(const eng::Size& drawable, const std::string& resources);

}  // namespace contentscale
