#pragma once
#include <string>

#include "engine/base/Types.h"

namespace eng {

class RenderTarget;

// Where a window sits on the desktop: the plain window's place and size, kept
// while it is fullscreen so that it comes back there.
struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool fullscreen = false;
};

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
    // Frames presented so far (a window; 0 where nothing is presented).
    virtual long presentedFrames() const { return 0; }
    // Writes the last drawn frame as PNG; false (and a log line) on failure.
    virtual bool saveScreenshot(const std::string& path) = 0;
    virtual bool isHeadless() const = 0;
    // Pixels drawn into (larger than the frame size on a high-density screen).
    virtual Size getDrawableSize() const { return getFrameSize(); }
    virtual bool isFullscreen() const { return false; }
    virtual void setFullscreen(bool on) { (void)on; }
    virtual WindowPlacement getPlacement() const {
        const Size frame = getFrameSize();
        return {0, 0, int(frame.width), int(frame.height), false};
    }
    // One pixel of the last drawn frame, in target pixels (origin top left);
    // false when the backend cannot read back or the point is outside.
    virtual bool readPixel(int x, int y, Color4B* out) { (void)x; (void)y; (void)out; return false; }
};

}  // namespace eng
