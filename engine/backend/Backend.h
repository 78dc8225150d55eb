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
    // One pixel of the last drawn frame, in target pixels (origin top left);
    // false when the backend cannot read back or the point is outside.
    virtual bool readPixel(int x, int y, Color4B* out) { (void)x; (void)y; (void)out; return false; }
};

}  // namespace eng
