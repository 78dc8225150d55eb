#pragma once
#include <string>

#include "engine/base/Types.h"

namespace eng {

class RenderTarget;

// A window or the headless surface: frame size, events, render target.
class Backend {
public:
    virtual ~Backend() = default;
    virtual void setFrameSize(int width, int height) = 0;
    virtual Size getFrameSize() const = 0;
    // Turns pending system events into touches (design units), the back key,
    // F11, background / foreground. False once the user closed the window.
    virtual bool pollEvents() = 0;
    virtual RenderTarget* getRenderTarget() = 0;
    virtual void present() = 0;
    // Writes the last drawn frame as PNG; false (and a log line) on failure.
    virtual bool saveScreenshot(const std::string& path) = 0;
    virtual bool isHeadless() const = 0;
};

}  // namespace eng
