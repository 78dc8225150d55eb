/*
 * Picks the art set and the text scale for a surface and hands them to the engine. The two scale
 * functions are pure arithmetic on the surface's size; apply compares their answers with what the
 * engine holds and changes only what differs, so repeating it for the same surface is cheap.
 */
#include "app/ContentScale.h"

#include <algorithm>

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Label.h"

namespace contentscale {

namespace {
constexpr float kDesignWidth = 1136;
constexpr float kDesignHeight = 640;
constexpr float kMaxTextScale = 4;
}  // namespace

// The limits are 1420 and 800 pixels and must be exceeded: 1420 x 800 keeps the normal set, 1421 x
// 800 takes the larger one.
float artScaleFor(const eng::Size& drawable) {
    const bool large = drawable.width > kThreshold * kDesignWidth || drawable.height > kThreshold * kDesignHeight;
    return large ? kLargerSetScale : 1;
}

// A 1704 x 800 surface stretches by 1.5 and 1.25, so text is rasterised at 1.5.
float textScaleFor(const eng::Size& drawable) {
    const float stretch = std::max(drawable.width / kDesignWidth, drawable.height / kDesignHeight);
    return std::clamp(stretch, 1.0f, kMaxTextScale);
}

bool apply(const eng::Size& drawable, const std::string& resources) {
    if (drawable.width <= 0 || drawable.height <= 0) return false;
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const float art = artScaleFor(drawable);
    const std::string wanted = art > 1 ? resources + kLargerSetDirectory : "";
    bool changed = false;
    if (wanted != files->getScaledDirectory()) {
        // One known sheet stands for the whole larger set. When it is absent the art directory
        // stays as it was, but the text scale below is still brought up to date.
        if (!wanted.empty() && !files->isFileExist(wanted + "Graphics/image_hud_1.plist")) {
            eng::log("Content scale: no larger art set in %s; drawing the normal one", wanted.c_str());
        } else {
            files->setScaledDirectory(wanted, art);
            eng::log("Content scale: %s art set for a %dx%d surface", art > 1 ? "double-size" : "normal",
                     int(drawable.width), int(drawable.height));
            changed = true;
        }
    }
    const float text = textScaleFor(drawable);
    if (text != eng::Label::getRenderScale()) {
        eng::Label::setRenderScale(text);
        changed = true;
    }
    return changed;
}

}  // namespace contentscale
